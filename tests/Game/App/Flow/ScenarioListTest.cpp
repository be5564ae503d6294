/*
 * Checks how a scan turns the .world files under the data root's levels folder into a sorted list
 * of multiplayer scenarios. The fixture points the data root at a temporary tree, so a test writes
 * its files first, scans, and then compares the list flattened to strings. The last two tests do
 * without the fixture: one makes the properties object by its class name and reads its defaults,
 * the other scans the bundled data.
 */
#include "Game/App/Flow/ScenarioProps.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The multiplayer text is pasted in as a whole line, so it must bring its own line break; an empty
// string leaves the property out altogether.
std::string World(const char* description, const char* multiplayer)
{
    return std::string("[ScenarioProps : cScenarioProps]\n{\n") + multiplayer + "Description = \"" + description +
           "\"\nTotalMoney = 250\n}\n";
}

class ScenarioListTest : public testing::Test
{
protected:
    // Joins description and level file with a space, so that one vector comparison covers order,
    // count and both fields.
    std::vector<std::string> Listed() const
    {
        std::vector<std::string> listed;
        for (int i = 0; i < list.GetCount(); ++i)
            listed.push_back(Str(list.GetAt(i)->GetDescription()) + " " + Str(list.GetAt(i)->GetLevelFileRef()));
        return listed;
    }

    cTempTree tree;
    // Declared after the tree because it takes the tree's path when built; members are destroyed
    // in reverse, so the guard goes before the tree.
    cDataRootGuard root{tree.Root()};
    cScenarioList list;
};
} // namespace

TEST_F(ScenarioListTest, MultiplayerLevelsAreListedByDescription)
{
    tree.Write("levels/Canyon.world", World("B", "IsMultiplayer = 1\n"));
    // Listed as my.map.level: only the last extension is replaced.
    tree.Write("levels/my.map.world", World("A", "IsMultiplayer = 1\n"));
    // 1.7 still counts as multiplayer; the 0 and the absent property below do not.
    tree.Write("levels/Zeta.world", World("C", "IsMultiplayer = 1.7\n"));
    tree.Write("levels/Alone.world", World("D", "IsMultiplayer = 0\n"));
    tree.Write("levels/Quiet.world", World("E", ""));
    // The class is right but the section has another name, and the file is not listed.
    tree.Write("levels/Plain.world", "[Other : cScenarioProps]\n{\nIsMultiplayer = 1\n}\n");
    tree.Write("levels/Saved.world", "[World : cWorld]\n{\nLevelID = \"Saved\"\n" +
                                         World("F", "IsMultiplayer = 1\n") + "}\n");
    tree.Write("levels/Canyon.level", "not a .world file");
    list.ScanScenarios();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"A levels/my.map.level", "B levels/Canyon.level",
                                                  "C levels/Zeta.level", "F levels/Saved.level"}))
        << "at the file's root or, as the editor saves levels, inside the world's section";
    EXPECT_EQ(list.GetAt(0)->GetTotalMoney(), 250);

    list.ScanScenarios();
    EXPECT_EQ(list.GetCount(), 4) << "a new scan starts empty";
}

TEST_F(ScenarioListTest, EqualDescriptionsGoBeforeTheEarlierOnes)
{
    tree.Write("levels/a.world", World("Same", "IsMultiplayer = 1\n"));
    tree.Write("levels/b.world", World("Same", "IsMultiplayer = 1\n"));
    list.ScanScenarios();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Same levels/b.level", "Same levels/a.level"}));
}

// A level the reader cannot read raises its error, naming the file, to the
// start-up that scans (the editor form's way: MissingDataGame).
TEST_F(ScenarioListTest, ALevelTheReaderCannotReadRaisesItsError)
{
    tree.Write("levels/Good.world", World("Fine", "IsMultiplayer = 1\n"));
    // The first text has a doubled equals sign and no closing brace. The second holds zero bytes,
    // so its length of 8 is given; otherwise the string would end at the first zero.
    for (const std::string& broken : {std::string("[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = = 1\n"),
                                      std::string("\xAD\xA5\xFF\xFF\x08\x00\x00\x00", 8)})
    {
        tree.Write("levels/Broken.world", broken);
        std::string raised;
        try
        {
            list.ScanScenarios();
        }
        catch (const cException& error)
        {
            raised = Str(error.GetMessage());
        }
        // Without an exception the text stays empty and the search fails too.
        EXPECT_NE(raised.find("Broken.world"), std::string::npos) << raised;
    }
}

TEST(ScenarioPropsTest, MadeByClassNameWithItsDefaults)
{
    std::unique_ptr<cObject> made(cClass::FindClass("cScenarioProps")->CreateObject());
    const auto* props = ObjectCast<cScenarioProps>(made.get());
    ASSERT_NE(props, nullptr);
    EXPECT_FALSE(props->GetIsMultiplayer());
    EXPECT_EQ(props->GetTotalMoney(), 100);
    EXPECT_EQ(Str(props->GetDescription()), "Ez egy multiplayer palya.");
}

TEST(BundledScenarios, TheValleyIsTheNetworkGamesFieldWithItsPicture)
{
    const cDataRootGuard data{VANTREL_DATA_DIR};
    cScenarioList list;
    list.ScanScenarios();
    ASSERT_EQ(list.GetCount(), 1) << "the campaign's missions are not network games' fields";
    cScenarioProps& demo = *list.GetAt(0);
    EXPECT_EQ(Str(demo.GetLevelFileRef()), "levels/valley.level");
    EXPECT_EQ(Str(demo.GetLevelName()), "Valley skirmish");
    EXPECT_NE(Str(demo.GetDescription()), cScenarioProps::kDefaultDescription);
    const std::filesystem::path picture = std::filesystem::path(VANTREL_DATA_DIR) / Str(demo.GetImageName());
    EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << picture;
}
