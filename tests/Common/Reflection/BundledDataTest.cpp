// The data files shipped with the game: every table loads, every parameter
// the code asks for exists, and every text the tables name has an English text.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/System/LanguageServer.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
class BundledDataTest : public testing::Test
{
protected:
    // The English text of a "#i...#" display name, or "" when it has none.
    static std::string EnglishOf(const CString& displayedName)
    {
        // A missing text is not reported by a return value: the server puts a message into the
        // expanded text, so that phrase is searched for. The languages file and the language must
        // be set before this is called.
        const std::string text = Str(cLanguageServer::Instance()->ExpandTextIds(displayedName));
        return text.find("not found in hash map") == std::string::npos ? text : "";
    }

    // As a member, the guard is in place before each test body starts and is released after it
    // ends.
    cDataRootGuard m_Root{std::filesystem::path(VANTREL_DATA_DIR)};
};
} // namespace

TEST_F(BundledDataTest, EveryParameterTheGameAsksForExists)
{
    cGlobalParameters global;
    global.Load(cGlobalParameters::kGlobalFileName);
    const char* const names[] = {
        "pathmap_max_heightdiff", "EDITOR_CAMERA_DISTANCE_MAX", "EDITOR_CAMERA_DISTANCE_MIN",
        "GAME_CAMERA_DISTANCE_MAX", "GAME_CAMERA_DISTANCE_MIN", "EDITOR_CAMERA_PITCH_MAX", "EDITOR_CAMERA_PITCH_MIN",
        "GAME_CAMERA_PITCH_MAX", "GAME_CAMERA_PITCH_MIN", "SCROLL_CONSTRAINT", "CAMERA_MAX_PITCH_ADDER",
        "CAMERA_PITCH_START", "CAMERA_PITCH_MIN", "MinSquadPlacementDistance", "BigWarMusicUnitNumber",
        "VCSightMusicDelay", "NoSoundTimeMinInSecond", "NoSoundTimeMaxInSecond", "damage_higherlevel_multiplier",
        "damage_higherlevel_multiplier2", "firing_time_interval", "terraindefence_lose_range",
        "activitydefence_lose_range", "terraindefence_lose_value", "fpbonus_invisible_attacker", "unit_seen",
        "fpbonus_aim_mul", "fpbonus_aim_max", "trap_detection_squad_stopper_range", "soldier_damagesoundrange",
        "trap_detection_interval", "stamina_damage_percent", "stamina_tired", "stamina_exhausted", "min_visibility",
        "squad_attackperiod", "enemy_marker_visibility", "enemy_marker_visibility_fade", "MULTI_MAX_SQUAD_NUMBER",
        "FirePowerLevel1", "FirePowerLevel2", "FirePowerLevel3", "FirePowerLevel4", "popup_message_fade_time",
        "popup_message_display_time", "popup_message_wait_time", "enemy_fp_mul_0", "enemy_hp_mul_0",
        "enemy_fp_mul_1", "enemy_hp_mul_1", "enemy_fp_mul_2", "enemy_hp_mul_2"};
    // EXPECT goes on after a failure, so one run lists every missing name.
    for (const char* name : names)
        EXPECT_NE(global.Find(name), nullptr) << name;
    EXPECT_TRUE(global.Find("unit_seen")->GetDescription().GetLength() > 0);

    // The sound parameters are in a file of their own, loaded into a second object so that a name
    // found in the global file cannot stand in for it.
    cGlobalParameters sound;
    sound.Load(cGlobalParameters::kSoundFileName);
    EXPECT_NE(sound.Find("delay_default"), nullptr);
}

TEST_F(BundledDataTest, TablesLoadWithTheirRows)
{
    cUnitXPTable xp;
    xp.Load(cUnitXPTable::kFileName);
    // Stops on an empty table, because row 0 is read next.
    ASSERT_GE(xp.GetRowCount(), 1);
    // A unit with no experience must already have a row, and it must be the first.
    EXPECT_EQ(xp.FindByXP(0), xp.RowAt(0));

    cUnitActivityTable activities;
    activities.Load(cUnitActivityTable::kFileName);
    cGoalsPriorityTable goals;
    goals.Load(cGoalsPriorityTable::kFileName);
    EXPECT_GT(goals.GetRowCount(), 0);
    // Squads look their goals up by event name without ".Eval"; the task
    // goal lets computer squads run their scripted tasks.
    for (int row = 0; row < goals.GetRowCount(); ++row)
    {
        const std::string name = Str(goals.RowAt(row)->GetName());
        // rfind from position 0 finds the prefix at the very start or not at all, so 0 means the
        // name begins with "Goal.".
        EXPECT_EQ(name.rfind("Goal.", 0), 0u) << name;
        EXPECT_FALSE(name.ends_with(".Eval") || name.ends_with(".Exec")) << name;
    }
    EXPECT_NE(goals.Find("Goal.RunTask_All_A"), nullptr);

    // File first, then language, and both before the first EnglishOf, which otherwise has no
    // English texts to look in.
    cLanguageServer::Instance()->SetLanguagesFile("Text/GameTexts.inf");
    cLanguageServer::Instance()->SetLanguage("English");
    // Activities are looked up by number, and each number from 0 to 7 must have a row with an
    // English name.
    for (int activity = 0; activity < 8; ++activity)
    {
        // The row is dereferenced on the next line, so a missing one has to end the test here.
        ASSERT_NE(activities.Find(activity), nullptr) << "activity " << activity;
        EXPECT_NE(EnglishOf(activities.Find(activity)->GetDisplayedName()), "") << activity;
    }

    // The seven terrain kinds, in terrain-type order.
    cTerrainTable terrain;
    terrain.Load(cTerrainTable::kFileName);
    const char* const kinds[] = {"#iOpen#", "#iRoad#", "#iElephantGrass#", "#iRicePaddy#",
                                 "#iBushes#", "#iRough#", "#iMarsh#"};
    // The row's index is the terrain type, so the count has to be right before rows 0 to 6 are
    // read. Two swapped rows would fail below even though every kind is there.
    ASSERT_EQ(terrain.GetRowCount(), 7);
    for (int type = 0; type < 7; ++type)
    {
        EXPECT_EQ(Str(terrain.RowAt(type)->GetDisplayedName()), kinds[type]);
        EXPECT_NE(EnglishOf(terrain.RowAt(type)->GetDisplayedName()), "") << kinds[type];
    }
}

// The bundled tables are stored in the writer's own form: loading one and
// saving it unchanged gives back its bytes, so the editor's save of a table
// shows only what was edited.
TEST(BundledTables, SaveBackByteForByte)
{
    const std::filesystem::path bundled = std::filesystem::path(VANTREL_DATA_DIR);
    cTempTree copy;
    // Works on a copy, since the saves below write next to the originals and must not touch the
    // shipped data.
    std::filesystem::copy(bundled / "inf", copy.Root() / "inf", std::filesystem::copy_options::recursive);
    // Declared after the tree, so the guard is released before the tree is destroyed.
    cDataRootGuard root{copy.Root()};
    // Generic, because the table classes differ in type and share no more here than Load and Save
    // by file name.
    const auto saveBack = [](auto& table, const char* fileName) {
        table.Load(fileName);
        // The ending is added to the full name: "a.inf" becomes "a.inf.saved". The loop below
        // finds the file by its last extension, and taking that off gives "a.inf" back.
        table.Save(CString(fileName) + ".saved");
    };
    cGlobalParameters global, sound;
    saveBack(global, cGlobalParameters::kGlobalFileName);
    saveBack(sound, cGlobalParameters::kSoundFileName);
    cUnitXPTable xp;
    saveBack(xp, cUnitXPTable::kFileName);
    cUnitActivityTable activities;
    saveBack(activities, cUnitActivityTable::kFileName);
    cGoalsPriorityTable goals;
    saveBack(goals, cGoalsPriorityTable::kFileName);
    cTerrainTable terrain;
    saveBack(terrain, cTerrainTable::kFileName);

    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(copy.Root() / "inf/Gamelogic"))
    {
        if (entry.path().extension() != ".saved")
            continue;
        const std::filesystem::path original = std::filesystem::path(entry.path()).replace_extension();
        // Read takes paths below the tree's root, so both absolute paths are made relative to it
        // first.
        EXPECT_EQ(copy.Read(std::filesystem::relative(entry.path(), copy.Root()).string()),
                  copy.Read(std::filesystem::relative(original, copy.Root()).string()))
            << original.filename();
        ++compared;
    }
    // One for each saveBack call above. A table that was not saved, or was saved in another
    // folder, would otherwise go without a comparison.
    EXPECT_EQ(compared, 6);
}
