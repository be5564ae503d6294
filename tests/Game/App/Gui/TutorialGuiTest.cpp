// The main menu's Tutorial in the program's game form on a copy of the
// bundled data tree, drawing in a window under Xvfb: the player leaves the
// legal screen with Escape and clicks the button. The tutorial level plays
// without a box: the game view shows it, the menu and its background are
// gone, and the level's script hands out its objectives, starts the radio's
// first lesson and brings the view to the player's riflemen.
#include "Common/Prism/PrismScreen.h"
#include "Common/System/StringUtils.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/Audio/Messages.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/ScreenCover.h"
#include "TestSupport/StdString.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kTutorialGameForm = "[Default]\n{\nEditorMode = 0\nLevel = \"levels/demo.level\"\nDebugMode = 0\n"
                                          "FmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\nXResolution = 800\n"
                                          "YResolution = 600\n}\n";

class TutorialGuiTest : public BundledAppTest
{
};
} // namespace

TEST_F(TutorialGuiTest, TheMainMenusTutorialButtonPlaysTheTutorialLevelWithoutABox)
{
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenu(kTutorialGameForm));
    ASSERT_TRUE(FramesUntil([&] { return Dialog<cScreenCover>().GetFade().GetFadeState() == 0.0f; }))
        << "the menu's veil lifts";

    Click("MainMenu", "Tutorial");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    ASSERT_NE(Game().GetWorld(), nullptr);
    // The path as one spelling: forward slashes, lower case.
    EXPECT_EQ(Str(ToLower(ReplaceCharacters(Frame()->GetLastFilePath(), "\\", '/'))), "levels/tutorial.level");
    EXPECT_STREQ(Game().GetWorld()->GetLevelID(), "Tutorial");
    EXPECT_EQ(Game().GetState(), cGame::ePlay);
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_FALSE(Active("MainMenu"));
    EXPECT_FALSE(Active("BackgroundScreen"));

    // The level's script runs in play: its two objectives, the radio's
    // welcome, and the view brought to the player's riflemen, each of them
    // in the frame.
    cWorld& world = *Game().GetWorld();
    EXPECT_TRUE(FramesUntil([&] {
        return world.GetMissionObjectives()->GetCount() == 2 && Game().GetMessages()->IsPlaying();
    })) << "the tutorial's script hands out its objectives and starts the radio";
    const cSquad& recruits = Find<cSquad>(world, kPlayersRiflemen);
    ASSERT_GT(recruits.GetMemberCount(), 0);
    EXPECT_TRUE(FramesUntil([&] {
        for (int m = 0; m < recruits.GetMemberCount(); ++m)
        {
            tVec3<float> chest = recruits.GetMember(m)->GetPos();
            chest.z += kBodyHeight;
            int x = 0, y = 0;
            if (!DevicePoint(world, chest, x, y))
                return false;
        }
        return true;
    })) << "the player's riflemen come into view";
    EXPECT_EQ(boxes, std::vector<std::string>{});
}
