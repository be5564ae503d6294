// The game-logic tables: loading and saving, the read-only attribute, and
// the lookups that units, screens and the AI make.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/ThrownMessage.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// A unit as the tables see it: its experience and its activity.
class cTableTestUnit : public cObject
{
    // The tables are handed this unit as a cObject and know nothing of its type, so the names
    // under which DeclareClass registers the properties are what matters.
    DECLARE_CLASS(cTableTestUnit, cObject);

public:
    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("XP", &cTableTestUnit::GetXP, &cTableTestUnit::SetXP);
        c.AddProperty("Activity", &cTableTestUnit::GetActivity, &cTableTestUnit::SetActivity);
    }
    // The row-field macro supplies the getter and setter that DeclareClass refers to, with 0 as
    // the starting value.
    VANTREL_ROW_FIELD(int, XP, 0);
    VANTREL_ROW_FIELD(int, Activity, 0);
};

IMPLEMENT_CLASS(cTableTestUnit);

namespace
{
// A 4 x 4 "TerrainType" map of 10-unit cells that clamps like the byte map.
class cTestTerrainMap : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10.0f; }
    float GetCellHeight() const override { return 10.0f; }
    // The row comes first in the array, so y is the first index. Cell (-5, 1) becomes (0, 1) and
    // reads 1.
    int GetValue(int x, int y) const override { return cells[std::clamp(y, 0, 3)][std::clamp(x, 0, 3)]; }
    // Two cells are there for edge cases: (2, 2) holds 0x101, whose low byte is 1, and (3, 2)
    // holds 9, a type that the test table has no row for.
    int cells[4][4] = {{0, 1, 2, 0}, {1, 1, 1, 1}, {2, 2, 0x101, 9}, {0, 0, 0, 0}};
};

cTestTerrainMap g_TestMap;
// Switched off to act as if no level were loaded. It outlives a single test, so whoever clears it
// must set it again.
bool g_HasMap = true;
const cTerrainTypeMap* TestMapSource() { return g_HasMap ? &g_TestMap : nullptr; }

// A row section as the table writer stores it: the name is the row's "Name" item.
std::string Row(const char* name, const char* className, const std::string& items)
{
    // The Name item is written here, so items must not contain it, and each item passed in must
    // bring its own line end. Otherwise the closing brace would land on the last item's line.
    return std::string("[") + name + " : " + className + "]\r\n{\r\nName = \"" + name + "\"\r\n" + items + "}\r\n";
}

class GameTablesTest : public testing::Test
{
protected:
    // The sources and the multipliers are static and would carry over into the next test, and a
    // test may have set a source that lives on its own stack.
    void TearDown() override
    {
        cTerrainTable::SetTerrainTypeMapSource(nullptr);
        cGlobalParameters::SetGameParameterSource(nullptr);
        cGlobalParameters::ResetEnemyMuls();
    }

    void WriteXPTable()
    {
        // Thresholds out of order: 0, 100, 50, 300.
        m_Tree.Write("Inf/Gamelogic/UnitXPTable.inf",
                     Row("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\n") +
                         Row("Regular", "cUnitXP", "Level = 2\r\nMinXP = 100\r\nAccuracyModifier = 1.5\r\n") +
                         Row("Seasoned", "cUnitXP", "Level = 3\r\nMinXP = 50\r\n") +
                         Row("Veteran", "cUnitXP", "Level = 4\r\nMinXP = 300\r\n"));
    }

    // Must be declared before m_Root, which is built from its path. Destruction runs the other
    // way, so the data root is given back before the tree goes.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(GameTablesTest, ExperienceThresholdsFollowFileOrder)
{
    WriteXPTable();
    cUnitXPTable table;
    EXPECT_TRUE(table.readOnly) << "built read-only";
    table.Load(cUnitXPTable::kFileName);
    EXPECT_FALSE(table.readOnly) << "a load takes the file's attribute";
    ASSERT_EQ(table.GetRowCount(), 4);
    struct
    {
        int xp;
        int level;
    } const cases[] = {{-5, 1}, {0, 1}, {60, 1}, {99, 1}, {100, 3}, {299, 3}, {300, 4}, {100000, 4}};
    // The results fit a walk that stops at the first row whose MinXP is above the value and takes
    // the row before it. 60 stops at Regular (100) and gives level 1, although Seasoned asks for
    // just 50. 100 passes Regular and Seasoned, stops at Veteran (300) and gives level 3. A value
    // below the first threshold still gets the first row. Sorting the rows would change these
    // answers.
    for (const auto& c : cases)
        EXPECT_EQ(table.FindByXP(c.xp)->GetLevel(), c.level) << "xp " << c.xp;
    // Level 2 is Regular, the second row. The row at position 2 is Seasoned, whose section sets no
    // modifier, so mixing up key and position would show here.
    EXPECT_FLOAT_EQ(table.Get(2)->GetAccuracyModifier(), 1.5f) << "key lookups follow Level";

    cTableTestUnit unit;
    unit.SetXP(350);
    EXPECT_EQ(table.GetForUnit(&unit)->GetLevel(), 4);
}

TEST_F(GameTablesTest, EmptyOrShortTablesAreSafe)
{
    m_Tree.Write("one.inf", Row("Only", "cUnitXP", "Level = 7\r\nMinXP = 500\r\n"));
    m_Tree.Write("none.inf", "; no rows\r\n");
    cUnitXPTable table;
    table.Load("one.inf");
    // The threshold of 500 is not reached by 0, yet the single row is returned.
    EXPECT_EQ(table.FindByXP(0)->GetLevel(), 7) << "one row always answers";
    table.Load("none.inf");
    // Units ask every tick: raised at the first meeting, then null.
    cDataErrors::NewRun();
    // The order of the two calls matters: the first throws and uses up the report, the second
    // returns null quietly. The new run started above makes this the first meeting, whatever
    // earlier tests raised.
    EXPECT_EQ(ThrownMessage([&] { table.FindByXP(0); }), "The unit XP table has no rows");
    EXPECT_EQ(table.FindByXP(0), nullptr);
    // Row positions are checked at both ends: 0 is already past the end of an empty table, and -1
    // lies before it.
    EXPECT_EQ(table.GetRow(0), nullptr);
    EXPECT_EQ(table.GetRow(-1), nullptr);
}

TEST_F(GameTablesTest, ReloadKeepsOnlyTheSecondFilesRows)
{
    WriteXPTable();
    m_Tree.Write("other.inf", Row("Elite", "cUnitXP", "Level = 9\r\nMinXP = 0\r\n"));
    cUnitXPTable table;
    table.Load(cUnitXPTable::kFileName);
    table.Load("other.inf");
    ASSERT_EQ(table.GetRowCount(), 1);
    EXPECT_EQ(table.RowAt(0)->GetLevel(), 9);
    // The key lookup is emptied along with the rows, so level 1 of the first file is not found.
    // Find answers a missing key with null instead of throwing.
    EXPECT_EQ(table.Find(1), nullptr);
}

TEST_F(GameTablesTest, MissingFileThrowsItsNameExceptForTheGoalsTable)
{
    cTerrainTable terrain;
    try
    {
        terrain.Load(cTerrainTable::kFileName);
        FAIL() << "no exception";
    }
    catch (const cFileNotFoundException& error)
    {
        // The message is the bare path with backslashes, as in kFileName, not the full path in the
        // temporary tree.
        EXPECT_EQ(Str(error.GetMessage()), "Inf\\Gamelogic\\TerrainTable.inf");
        EXPECT_EQ(Str(error.GetKind()), "Simple Exception");
    }
    EXPECT_EQ(terrain.GetRowCount(), 0);

    cGoalsPriorityTable goals;
    // For this table a missing file is not an error: it ends up empty and writable, so rows can be
    // added.
    EXPECT_NO_THROW(goals.Load(cGoalsPriorityTable::kFileName));
    EXPECT_EQ(goals.GetRowCount(), 0);
    EXPECT_FALSE(goals.readOnly);
}

TEST_F(GameTablesTest, ActivityRowsByValueWithDefaults)
{
    m_Tree.Write("Inf/Gamelogic/UnitActivityTable.inf",
                 Row("Firing", "cUnitActivity", "DisplayedName = \"#iFiring#\"\r\nActivity = 4\r\nDefenceModifier = 0.5\r\n") +
                     Row("Idle", "cUnitActivity", "DisplayedName = \"#iIdle#\"\r\nActivity = 0\r\n"));
    cUnitActivityTable table;
    table.Load(cUnitActivityTable::kFileName);
    cTableTestUnit unit;
    // Rows are found by their Activity value, not by position: 4 gives Firing, the first of just
    // two rows.
    unit.SetActivity(4);
    EXPECT_EQ(Str(table.GetForUnit(&unit)->GetDisplayedName()), "#iFiring#");
    EXPECT_FLOAT_EQ(table.GetForUnit(&unit)->GetDefenceModifier(), 0.5f);
    EXPECT_FLOAT_EQ(table.GetForUnit(&unit)->GetStaminaChange(), 1.0f) << "an omitted factor keeps 1.0";
    // No row has the value 6. GetForUnit throws here instead of falling back to another row, so
    // the file must cover every activity its units can have.
    unit.SetActivity(6);
    EXPECT_THROW(table.GetForUnit(&unit), cItemNotFoundException);
}

TEST_F(GameTablesTest, ActivityEnumerationText)
{
    // Each entry has the form "#value;value - name|", including the bar after the last one. The 12
    // and 21 characters compared are exactly the first and last entries, and eight bars mean the
    // values 0 to 7.
    const std::string text = Str(cUnitActivityEnum().GetText());
    EXPECT_EQ(text.substr(0, 12), "#0;0 - Idle|");
    EXPECT_EQ(text.substr(text.size() - 21), "#7;7 - Laying&Firing|");
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 8);
}

TEST_F(GameTablesTest, TerrainByPositionFollowsFileOrderAndClampsToTheEdge)
{
    // IDs listed 2, 0, 1: positions follow the file, keys follow ID.
    m_Tree.Write("Inf/Gamelogic/TerrainTable.inf",
                 Row("Marsh", "cTerrainTableEntry", "ID = 2\r\nDisplayedName = \"#iMarsh#\"\r\nVisibleInRangeLaying = 5\r\n") +
                     Row("Open", "cTerrainTableEntry", "ID = 0\r\nDisplayedName = \"#iOpen#\"\r\n") +
                     Row("Road", "cTerrainTableEntry", "ID = 1\r\nDisplayedName = \"#iRoad#\"\r\nDefenceModifier = 0.8\r\n"));
    cTerrainTable table;
    table.Load(cTerrainTable::kFileName);
    // GetEntryAt asks this source for the map, so it must be set before the first lookup by
    // position.
    cTerrainTable::SetTerrainTypeMapSource(&TestMapSource);

    struct
    {
        float x, y;
        const char* name;
    } const cases[] = {
        {5, 5, "Marsh"},     // cell (0, 0) holds 0: the first row
        {15, 5, "Open"},     // 1
        {25, 9.9f, "Road"},  // 2
        {-50, 15, "Open"},   // outside: clamped to (0, 1), which holds 1
        {999, 999, "Marsh"}, // clamped to (3, 3)
        {29, 25, "Open"},    // 0x101: only the low byte counts
    };
    // A position is divided by the cell size of 10, and the cell's value is used as a row
    // position. For (25, 9.9) that is cell (2, 0), which holds 2 and so gives the third row, Road.
    for (const auto& c : cases)
        EXPECT_EQ(Str(table.GetEntryAt({c.x, c.y, 0.0f})->GetName()), c.name) << c.x << "," << c.y;
    EXPECT_EQ(Str(table.Get(2)->GetName()), "Marsh") << "ID 2, though terrain type 2 is Road";
    // Height plays no part: the flat point and a position 300 units down give the same entry.
    EXPECT_EQ(table.GetEntryAtPoint({25.0f, 5.0f}), table.GetEntryAt({25.0f, 5.0f, -300.0f}));

    // The shortcuts go through the same lookup: (25, 5) is Road and (5, 5) is Marsh. Marsh sets
    // its laying range but no standing range, so the latter shows the default of 50.
    EXPECT_EQ(Str(table.GetTerrainTextAt({25, 5, 0})), "#iRoad#");
    EXPECT_FLOAT_EQ(table.GetDefenceModifierAt({25, 5, 0}), 0.8f);
    EXPECT_FLOAT_EQ(table.GetVisibleInRangeLayingAt({5, 5, 0}), 5.0f);
    EXPECT_FLOAT_EQ(table.GetVisibleInRangeStandingAt({5, 5, 0}), 50.0f);

    g_HasMap = false;
    EXPECT_EQ(Str(table.GetEntryAt({25, 5, 0})->GetName()), "Marsh") << "no map: the first row";
    g_HasMap = true;

    // Units ask on every shot and sight check: a type without a row is
    // raised at its first meeting, then the first row serves; without a map
    // (no level) the first row serves with one warning.
    cDataErrors::NewRun();
    // (35, 25) is cell (3, 2), which holds 9, while the table has three rows. The first call
    // throws and the second falls back to Marsh.
    EXPECT_EQ(ThrownMessage([&] { table.GetEntryAt({35, 25, 0}); }), "Terrain type 9 has no row in the terrain table");
    EXPECT_EQ(Str(table.GetEntryAt({35, 25, 0})->GetName()), "Marsh") << "then the first row";
    cTerrainTable loaded;
    loaded.Load(cTerrainTable::kFileName);
    std::vector<std::string> warnings;
    // The tap writes into a local vector through a reference, so it must be taken off the log
    // before the test ends. It is set after the load, so it sees only what the lookups write.
    WarningLog.SetLineTap([&warnings](const CString& line) { warnings.push_back(Str(line)); });
    g_HasMap = false;
    // Two lookups without a map, to show that the warning is not repeated.
    for (int again = 0; again < 2; ++again)
        loaded.GetEntryAt({35, 25, 0});
    g_HasMap = true;
    WarningLog.SetLineTap(nullptr);
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"No TerrainType map: the terrain is taken as the first terrain table row"}));
}

TEST_F(GameTablesTest, ReadOnlyAttributeOfTheFileIsKept)
{
    m_Tree.Write("Inf/Gamelogic/GoalsPriorityTable.inf", Row("Attack", "cGoalsPriority", "Agressive = 5\r\n"));
    const std::filesystem::path file = m_Tree.Root() / "Inf/Gamelogic/GoalsPriorityTable.inf";
    cGoalsPriorityTable goals;
    goals.Load(cGoalsPriorityTable::kFileName);
    EXPECT_FALSE(goals.readOnly);

    // All three write permissions go, since any one that stayed could leave the file writable.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                           std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // The same table is loaded again, so the attribute is read on each load and not kept from the
    // first one.
    goals.Load(cGoalsPriorityTable::kFileName);
    EXPECT_TRUE(goals.readOnly);
    EXPECT_TRUE(goals.GetReadOnly());
    // Makes the file writable again so that the temporary tree can be deleted; Windows refuses to
    // delete a read-only file. The checks above do not end the test on failure, so this line is
    // still reached.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

TEST_F(GameTablesTest, GoalsTableGrowsAndSaves)
{
    m_Tree.Write("Inf/Gamelogic/GoalsPriorityTable.inf",
                 Row("Attack", "cGoalsPriority", "Agressive = 5\r\nCautious = 1\r\n") +
                     Row("Defend", "cGoalsPriority", "Defensive = 4\r\n") + Row("Hide", "cGoalsPriority", ""));
    cGoalsPriorityTable goals;
    goals.Load(cGoalsPriorityTable::kFileName);
    EXPECT_EQ(goals.Get("Attack")->GetAgressive(), 5);
    // Keys are compared with case, and Get throws for a missing one.
    EXPECT_THROW(goals.Get("attack"), cItemNotFoundException);

    // AddRow returns the new row count, 4, while the new name uses the zero-based position, 3. The
    // row can be found by that name at once, without a reload.
    EXPECT_EQ(goals.AddRow(), 4);
    EXPECT_EQ(Str(goals.RowAt(3)->GetName()), "new element3");
    EXPECT_EQ(goals.Get("new element3"), goals.RowAt(3));

    goals.Save(cGoalsPriorityTable::kFileName);
    // Saving over an existing file leaves a second one beside it, under the same name with ".back"
    // added.
    EXPECT_NE(m_Tree.Read("Inf/Gamelogic/GoalsPriorityTable.inf.back").find("[Attack"), std::string::npos);
    cGoalsPriorityTable reloaded;
    reloaded.Load(cGoalsPriorityTable::kFileName);
    ASSERT_EQ(reloaded.GetRowCount(), 4);
    EXPECT_EQ(reloaded.Get("Attack")->GetCautious(), 1);
    EXPECT_EQ(reloaded.Get("Defend")->GetDefensive(), 4);
    EXPECT_EQ(Str(reloaded.RowAt(3)->GetName()), "new element3");

    // A fresh XP table is built read-only. AddRow reports the refusal by returning 0 and leaves
    // the table empty.
    cUnitXPTable xp;
    EXPECT_EQ(xp.AddRow(), 0);
    EXPECT_EQ(xp.GetRowCount(), 0);
}

// The file is not read whole: its error names it and the section.
TEST_F(GameTablesTest, ASectionOfAnotherClassIsTheFilesError)
{
    // The good row comes first on purpose: it is read before the wrong one stops the load, which
    // gives the count of 1 below.
    m_Tree.Write("mixed.inf", Row("Attack", "cGoalsPriority", "Agressive = 5\r\n") +
                                  Row("Wrong", "cUnitXP", "Level = 1\r\n"));
    cGoalsPriorityTable goals;
    // cUnitXP is a known class, just not this table's row class, so the load throws. A failed load
    // does not empty the table, and a caller that catches the error is left with part of the file.
    EXPECT_EQ(ThrownMessage([&] { goals.Load("mixed.inf"); }),
              "File Error: mixed.inf\nDetail: Section Wrong : cUnitXP is not a row of this table");
    EXPECT_EQ(goals.GetRowCount(), 1) << "the rows read stay";
}

// A row of a class this program does not have (another version's, or a
// mistyped name) shows the serializer's box, once in a run, and is skipped;
// the other rows are read, in either form. Written back, the file would lose
// the row: no save replaces it, which the editor form tells once, naming the
// file.
TEST_F(GameTablesTest, ARowOfAnUnknownClassIsSkippedAfterItsBoxAndNoSaveReplacesTheFile)
{
    // The unknown row stands between two good ones, which shows that reading goes on after it.
    const std::string text = Row("Attack", "cGoalsPriority", "Agressive = 5\r\n") + Row("Ghost", "cNoSuchClass", "") +
                             Row("Defend", "cGoalsPriority", "Defensive = 4\r\n");
    m_Tree.Write("Inf/Gamelogic/GoalsPriorityTable.inf", text);
    const std::string unknown = "Class cNoSuchClass Not Found In ClassRegistry! Maybe removed from project!!";
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        // Starts the once-in-a-run count afresh, so that the second pass shows its boxes again.
        cDataErrors::NewRun();
        cDataErrors::Start(editorForm);
        const cShownBoxes shown;
        cGoalsPriorityTable goals;
        // Loads twice to show that the box appears once and that the second load does not double
        // the rows.
        for (int load = 0; load < 2; ++load)
            EXPECT_EQ(ThrownMessage([&] { goals.Load(cGoalsPriorityTable::kFileName); }), "");
        ASSERT_EQ(goals.GetRowCount(), 2) << "the rows around it are read";
        EXPECT_EQ(goals.Get("Attack")->GetAgressive(), 5);
        EXPECT_EQ(goals.Get("Defend")->GetDefensive(), 4);
        // The table now differs from the file, so a save that went through would change the text
        // compared below.
        EXPECT_EQ(goals.AddRow(), 3);
        goals.Save(cGoalsPriorityTable::kFileName);
        EXPECT_EQ(m_Tree.Read("Inf/Gamelogic/GoalsPriorityTable.inf"), text) << "the row is not lost by a save";
        std::vector<std::string> expected = {"Error: " + unknown};
        // In the editor form the held-back save adds a second box that names the file. When
        // played, the save is skipped without one.
        if (editorForm)
            expected.push_back("Vantrel: File Error: Inf\\Gamelogic\\GoalsPriorityTable.inf\nDetail: " + unknown);
        EXPECT_EQ(shown.boxes, expected);
    }
    // The loop ends in editor form, and both the form and the list of unread files are shared by
    // the whole program, so they are put back for later tests.
    cDataErrors::Start(false);
    cUnreadFiles::Forget();
}

TEST_F(GameTablesTest, GlobalParameterValues)
{
    m_Tree.Write("Inf/Gamelogic/GlobalParameters.inf",
                 Row("unit_seen", "cGlobalParameter", "Description = \"seen\"\r\nValue = 2.5\r\n") +
                     Row("no_value", "cGlobalParameter", "") +
                     Row("unit_seen", "cGlobalParameter", "Value = 9\r\n"));
    cGlobalParameters parameters;
    parameters.Load(cGlobalParameters::kGlobalFileName);
    // The name appears twice, with 2.5 and then 9; the later row does not replace the earlier one
    // in the lookup.
    EXPECT_FLOAT_EQ(cGlobalParameters::GetValue(parameters, "unit_seen"), 2.5f) << "the first of two";
    // A row that gives no Value counts as 1, unlike a missing row, which throws.
    EXPECT_FLOAT_EQ(cGlobalParameters::GetValue(parameters, "no_value"), 1.0f);
    try
    {
        cGlobalParameters::GetValue(parameters, "UNIT_SEEN");
        FAIL() << "case counts";
    }
    catch (const cItemNotFoundException& error)
    {
        // The inner sentence is passed on as the item's name, so the final message holds both
        // texts.
        EXPECT_EQ(Str(error.GetMessage()), "Item 'Global parameter UNIT_SEEN not found' not found int HashMap");
    }
}

TEST_F(GameTablesTest, DifficultyMultipliersAreReadOnceUntilReset)
{
    m_Tree.Write("Inf/Gamelogic/GlobalParameters.inf",
                 Row("enemy_fp_mul_0", "cGlobalParameter", "Value = 0.5\r\n") +
                     Row("enemy_fp_mul_2", "cGlobalParameter", "Value = 2\r\n") +
                     Row("enemy_hp_mul_0", "cGlobalParameter", "Value = 0.75\r\n"));
    // Stands in for the running game. The level can be changed between calls, which shows when the
    // multipliers are read again.
    struct cSource : cGameParameterSource
    {
        const cGlobalParameters* GetGlobalParameters() const override { return parameters; }
        int GetDifficultyLevel() const override { return level; }
        const cGlobalParameters* parameters = nullptr;
        int level = 0;
    } source;
    cGlobalParameters parameters;
    parameters.Load(cGlobalParameters::kGlobalFileName);
    source.parameters = &parameters;

    // The neutral 1 given without a source is not kept: the next call, with a source set, reads
    // 0.5 from the table.
    EXPECT_FLOAT_EQ(cGlobalParameters::GetEnemyFpMul(), 1.0f) << "no game: neutral";
    cGlobalParameters::SetGameParameterSource(&source);
    // The difficulty level ends the parameter's name: level 0 reads enemy_fp_mul_0.
    EXPECT_FLOAT_EQ(cGlobalParameters::GetEnemyFpMul(), 0.5f);
    EXPECT_FLOAT_EQ(cGlobalParameters::GetEnemyHpMul(), 0.75f);
    source.level = 2;
    EXPECT_FLOAT_EQ(cGlobalParameters::GetEnemyFpMul(), 0.5f) << "kept for the run";
    // Without the reset the 0.5 read at level 0 would stay, as the check above shows; now
    // enemy_fp_mul_2 is read and gives 2.
    cGlobalParameters::ResetEnemyMuls();
    EXPECT_FLOAT_EQ(cGlobalParameters::GetEnemyFpMul(), 2.0f);
    // The file has no enemy_hp_mul_2. With a game present a missing multiplier throws and does not
    // fall back to 1, so each level needs both rows.
    EXPECT_THROW(cGlobalParameters::GetEnemyHpMul(), cItemNotFoundException);
}
