// The in-game menu's objectives screen on the demo level: it lists the
// level's own objectives still in progress, in the level's order, and
// neither one the player has completed nor any of another level.
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/MissionLists.h"
#include "TestSupport/StdString.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
using DetailedObjectivesGuiTest = BundledAppTest;
} // namespace

TEST_F(DetailedObjectivesGuiTest, TheMenusObjectivesListTheLevelsObjectivesStillInProgress)
{
    cWorld& world = PlayTheDemoWithoutRain();
    // What the demo's script does first.
    world.ActivateStartingObjectives();
    cActiveMissionObjectives& objectives = *world.GetMissionObjectives();
    ASSERT_EQ(objectives.GetCount(), 3);
    objectives.Complete("DEMO_ARMOUR");

    Key(VK_ESCAPE);
    ASSERT_TRUE(Active(cInGameOptions::kName)) << "Escape opens the menu";
    Click(cInGameOptions::kName, "DetailedObjectivesButton");
    ASSERT_TRUE(Reaches(cDetailedObjectives::kName));
    const std::string shown = Str(Dialog<cDetailedObjectives>().GetListText());

    const cMissionObjectiveList& table = *Game().GetMissionObjectives();
    ASSERT_GT(table.GetCount(), objectives.GetCount()) << "the game's table holds other levels' objectives";
    const auto at = [&](const char* id) { return shown.find(Str(table.Find(id)->GetLongDescription())); };
    ASSERT_NE(at("DEMO_DESTROY"), std::string::npos) << shown;
    ASSERT_NE(at("DEMO_KEEP"), std::string::npos) << shown;
    EXPECT_LT(at("DEMO_DESTROY"), at("DEMO_KEEP")) << "in the level's order";
    EXPECT_EQ(at("DEMO_ARMOUR"), std::string::npos) << "completed: " << shown;
    for (int i = 0; i < table.GetCount(); ++i)
    {
        const cMissionObjective& listed = *table.GetAt(i);
        if (!objectives.Find(listed.GetID()))
            EXPECT_EQ(shown.find(Str(listed.GetLongDescription())), std::string::npos)
                << Str(listed.GetID()) << " is another level's: " << shown;
    }
    CloseLikeAPlayer();
}
