// Tab-separated tables: header, cells, quotes and line ends.
#include "Common/System/Exception.h"
#include "Common/System/TabTable.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class TabTable : public testing::Test
{
protected:
    // Every row as its cells joined by «|», rows joined by «/».
    static std::string Rows(const cTabTable& table)
    {
        std::string out;
        for (int r = 0; r < table.GetRowCount(); ++r)
        {
            // Separators go between entries, so a row without cells shows up as two slashes in a
            // row.
            out += r ? "/" : "";
            const cTabTable::cRow& row = *table.GetRow(r);
            for (int c = 0; c < row.GetCellCount(); ++c)
                out += (c ? "|" : "") + std::string(row.GetCellAt(c));
        }
        return out;
    }

    static std::vector<int> Columns(const cTabTable& table, std::initializer_list<const char*> names)
    {
        std::vector<int> columns;
        for (const char* name : names)
        {
            // Starting from -1, which is no valid index, keeps a missing name apart from column 0.
            int column = -1;
            table.FindColumn(name, column);
            columns.push_back(column);
        }
        return columns;
    }

    // The tree comes first because the guard takes its root and must be destroyed before it.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};

TEST_F(TabTable, HeaderNamesTheColumns)
{
    m_Tree.Write("a.txt", "A\tB\t\r\n");
    m_Tree.Write("b.txt", "A\t\tB\r\n");
    m_Tree.Write("c.txt", "ID\tName\tID\r\n1\tx\t2\r\n");
    // A tab at the end of the header opens no further column, so the empty name is not found.
    EXPECT_EQ(Columns(cTabTable("a.txt", true), {"A", "B", ""}), (std::vector<int>{0, 1, -1}));
    // An empty name between two tabs does count and takes index 1, which moves B to 2. Names are
    // matched by case, so "a" is missing.
    EXPECT_EQ(Columns(cTabTable("b.txt", true), {"A", "", "B", "a"}), (std::vector<int>{0, 1, 2, -1}));
    cTabTable repeated("c.txt", true);
    // When a name occurs twice, the first column answers.
    EXPECT_EQ(repeated.GetRow(0)->GetCell("ID"), "1");
}

TEST_F(TabTable, ReadsCellsByColumnName)
{
    m_Tree.Write("Inf/MissionObjectives.txt",
                 "ID\tLEVEL_ID\tShort\tLong\r\n"
                 "1\tm01\tTake the bridge\t\"Hold it, then \"\"wait\"\"\"\r\n"
                 "2\tm01\t\"Quoted\"\t\r\n"
                 "x\t\r\n"
                 "\r\n"
                 "3\t\t\tLast");
    // The name differs from the written one in case and in the kind of slash, and must still find
    // the file.
    cTabTable table("inf\\missionobjectives.txt", true);
    // The blank line counts as a row, and so does the last line although no line end follows it.
    ASSERT_EQ(table.GetRowCount(), 5);
    EXPECT_EQ(table.GetRow(0)->GetCell("Short"), "Take the bridge");
    // A cell with doubled quotes inside stays as it was written, outer quotes included, whereas
    // the plain "Quoted" in the next row loses its pair.
    EXPECT_EQ(table.GetRow(0)->GetCell("Long"), "\"Hold it, then \"\"wait\"\"\"");
    EXPECT_EQ(table.GetRow(1)->GetCell("Short"), "Quoted");
    // The tab at the end of the line adds no fourth cell. Asking for that column by name still
    // works and gives an empty text, because the header knows it.
    EXPECT_EQ(table.GetRow(1)->GetCellCount(), 3);
    EXPECT_EQ(table.GetRow(1)->GetCell("Long"), "");
    EXPECT_EQ(table.GetRow(2)->GetCellCount(), 1);
    EXPECT_EQ(table.GetRow(2)->GetCell("Long"), "");
    EXPECT_EQ(table.GetRow(3)->GetCellCount(), 0);
    EXPECT_EQ(Rows(table), "1|m01|Take the bridge|\"Hold it, then \"\"wait\"\"\"/2|m01|Quoted/x//3|||Last");
    // An index beyond the row or below zero also gives an empty text instead of failing.
    EXPECT_EQ(table.GetRow(4)->GetCellAt(7), "");
    EXPECT_EQ(table.GetRow(4)->GetCellAt(-1), "");
    // Unlike a short row, a name absent from the header throws. The exception is caught by hand so
    // that its message can be compared too.
    try
    {
        table.GetRow(0)->GetCell("short");
        ADD_FAILURE() << "a missing column was found";
    }
    catch (const cItemNotFoundException& error)
    {
        EXPECT_EQ(error.GetMessage(), "Item 'short' not found int HashMap");
    }
}

// CR LF, CR and, in a file without any CR, LF end lines alike; in a file
// with CR line ends a LF is a byte of its cell, as a spreadsheet writes a
// line break within a cell.
TEST_F(TabTable, LineEndsOfEveryKindReadAlikeAndALineFeedAmongCrLinesStaysInItsCell)
{
    const struct
    {
        std::string text;
        std::string rows;
    } cases[] = {
        {"ID\tActor\r\n7\tSgt\r\n8\tPvt\r\n", "7|Sgt/8|Pvt"},
        {"ID\tActor\n7\tSgt\n8\tPvt\n", "7|Sgt/8|Pvt"},
        {"ID\tActor\r7\tSgt\r8\tPvt", "7|Sgt/8|Pvt"},
        {"ID\tActor\r\n7\tSgt\nmajor\r\n8\tPvt", "7|Sgt\nmajor/8|Pvt"},
        {"ID\tActor\tNote\r\n7\t\"Sgt\nmajor\"\tx\r\n8\tPvt\r\n", "7|Sgt\nmajor|x/8|Pvt"},
    };
    for (const auto& c : cases)
    {
        // Each case overwrites the same file, and the new table then reads it afresh.
        m_Tree.Write("kit.txt", c.text);
        cTabTable table("kit.txt", true);
        EXPECT_EQ(Rows(table), c.rows) << c.text;
        // Finding Pvt in row 1 confirms that a line feed kept in row 0 did not start a row of its
        // own.
        EXPECT_EQ(table.GetRow(1)->GetCell("Actor"), "Pvt") << c.text;
    }
}

TEST_F(TabTable, HeaderOnlyAndHeaderlessTables)
{
    m_Tree.Write("header.txt", "A\tB\r");
    // The carriage return that ends the header does not begin an empty row.
    cTabTable header("header.txt", true);
    EXPECT_EQ(header.GetRowCount(), 0);
    EXPECT_EQ(Columns(header, {"B"}), std::vector<int>{1});

    m_Tree.Write("plain.txt", "A\tB\r\n\"C\"\tD\r\n");
    // With false the first line is data and no column has a name, so cells can be reached by index
    // while a look-up by name throws.
    cTabTable plain("plain.txt", false);
    EXPECT_EQ(Rows(plain), "A|B/C|D");
    EXPECT_THROW(plain.GetRow(0)->GetCell("A"), cItemNotFoundException);
}

TEST_F(TabTable, MissingOrEmptyFilesAreFileErrors)
{
    m_Tree.Write("empty.txt", "");
    // A file without any bytes fails just as a missing one does, whereas a header alone gives a
    // valid table with no rows.
    EXPECT_THROW(cTabTable("empty.txt", true), cFileException);
    EXPECT_THROW(cTabTable("missing.txt", true), cFileException);
}
} // namespace
