// Table export and import: the writer's bytes and the reader's rules.
#include "Common/System/ExcelExportReader.h"
#include "Common/System/ExcelExportWriter.h"

#include "Common/System/Exception.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ExcelExportTest : public testing::Test
{
protected:
    CString Path(const char* name) const { return (tree.Root() / name).c_str(); }
    // Goes through a real file and returns its raw contents, so the tests compare line ends and
    // tabs exactly.
    std::string Saved(const cExcelExportWriter& writer)
    {
        writer.Save(Path("export.txt"));
        return tree.Read("export.txt");
    }
    // A reader over `content` written to a file.
    cExcelExportReader Read(const std::string& content)
    {
        tree.Write("import.txt", content);
        return cExcelExportReader(Path("import.txt"));
    }

    cTempTree tree;
};

// Two fixed lines come before the titles, each cell is followed by a tab, the last one included,
// and lines end in CR LF.
TEST_F(ExcelExportTest, WriterBytes)
{
    cExcelExportWriter writer;
    EXPECT_EQ(writer.AddColumn("A"), 0);
    EXPECT_EQ(writer.AddColumn("B"), 1);
    writer.SetString(0, "A", "a1");
    writer.SetString(0, 1, "b1");
    EXPECT_EQ(Saved(writer), "Keep the first two lines\r\nBefore titles!\r\nA\tB\t\r\na1\tb1\t\r\n");
    // Saving leaves the writer as it was.
    EXPECT_EQ(Saved(writer), "Keep the first two lines\r\nBefore titles!\r\nA\tB\t\r\na1\tb1\t\r\n");
}

TEST_F(ExcelExportTest, CellTexts)
{
    cExcelExportWriter writer;
    writer.AddColumn("Value");
    writer.SetFloat(0, "Value", 0.5f);
    writer.SetBool(1, "Value", true);
    writer.SetBool(2, "Value", false);
    writer.SetInt(3, "Value", -42);
    // A line break makes the writer put the cell in quotes; a tab or a quote mark alone does not,
    // as the next text shows.
    writer.SetString(4, "Value", "two\nlines");
    writer.SetString(5, "Value", "tab\there \"as is\"");
    const char* expected[] = {"0.500000", "YES", "NO", "-42", "\"two\nlines\"", "tab\there \"as is\""};
    for (int row = 0; row < 6; ++row)
        EXPECT_STREQ(writer.GetRow(row)[0], expected[row]) << row;
    // The stored cell keeps its bare LF, and only the saved file has CR LF in its place.
    EXPECT_NE(Saved(writer).find("\"two\r\nlines\"\t\r\n"), std::string::npos);
}

TEST_F(ExcelExportTest, UnknownTitleThrowsAndStoresNothing)
{
    cExcelExportWriter writer;
    writer.AddColumn("Speed");
    try
    {
        writer.SetInt(0, "speed", 3); // titles are exact
        FAIL() << "no exception";
    }
    catch (const cColumnNotFoundException& error)
    {
        EXPECT_STREQ(error.GetMessage(), "speed");
    }
    // The title has to be looked up before the row is made, or the failed call would leave an
    // empty row 0 behind.
    EXPECT_EQ(writer.GetRowCount(), 0);
}

TEST_F(ExcelExportTest, RowsGrowToTheCellSet)
{
    cExcelExportWriter writer;
    // Setting row 3, column 5 creates rows 0 to 3, but only row 3 gets cells, six of them. With no
    // columns added, the saved title line is empty too, which gives four blank lines before the
    // row with x.
    writer.SetString(3, 5, "x");
    ASSERT_EQ(writer.GetRowCount(), 4);
    EXPECT_EQ(writer.GetRow(0).GetCount(), 0);
    EXPECT_EQ(writer.GetRow(3).GetCount(), 6);
    EXPECT_EQ(Saved(writer), "Keep the first two lines\r\nBefore titles!\r\n\r\n\r\n\r\n\r\n\t\t\t\t\tx\t\r\n");

    cExcelExportWriter sized;
    sized.AddColumn("A");
    sized.AddColumn("B");
    sized.SetString(0, 0, "old");
    sized.SetRowCount(0);
    // Rows made by SetRowCount get one cell for each column, here 2. Going through zero first
    // shows that "old" does not come back.
    sized.SetRowCount(2);
    EXPECT_EQ(sized.GetRow(0).GetCount(), 2);
    EXPECT_STREQ(sized.GetRow(0)[0], ""); // nothing left over from before
}

// The reader finds "a" for the title "A", whereas the writer matches titles exactly.
TEST_F(ExcelExportTest, ReadsBackWhatTheWriterSaved)
{
    cExcelExportWriter writer;
    writer.AddColumn("A");
    writer.AddColumn("B");
    writer.SetString(0, "A", "a1");
    writer.SetString(0, "B", "b1");
    writer.Save(Path("export.txt"));
    cExcelExportReader reader(Path("export.txt"));
    EXPECT_EQ(reader.GetColumnCount(), 3);
    EXPECT_EQ(reader.GetRowCount(), 1);
    EXPECT_STREQ(reader.GetString(0, "a"), "a1");
    EXPECT_STREQ(reader.GetString(0, "B"), "b1");
    // The TAB before the header's line end makes a third column with no name.
    EXPECT_EQ(reader.GetColumnIndex(""), 2);
    EXPECT_STREQ(reader.GetString(0, 2), "");
}

TEST_F(ExcelExportTest, HeaderNamesIgnoreCaseAndTrailingBlanks)
{
    cExcelExportReader reader = Read("n\r\nn\r\nSpeed \tName\r\n12\tJeep\r\n");
    EXPECT_EQ(reader.GetColumnIndex("speed"), 0);
    EXPECT_EQ(reader.GetColumnIndex("SPEED"), 0);
    // Trailing blanks are removed from the names in the file but not from the name asked for, so
    // this one matches nothing.
    EXPECT_EQ(reader.GetColumnIndex("Speed "), -1);
    EXPECT_EQ(reader.GetInt(0, "SPEED"), 12);
    // A name that is no column gives empty values.
    EXPECT_STREQ(reader.GetString(0, "Armour"), "");
    EXPECT_EQ(reader.GetInt(0, "Armour"), 0);
    EXPECT_EQ(reader.GetFloat(0, "Armour"), 0.0f);
    EXPECT_FALSE(reader.GetBool(0, "Armour"));
}

// Just an empty cell and "no" in any case are false. Other text is true, even "0".
TEST_F(ExcelExportTest, Flags)
{
    cExcelExportReader reader = Read("n\r\nn\r\nFlag\r\nno\r\nNo\r\nNO\r\nyes\r\n1\r\n0\r\nmaybe\r\n\r\n");
    const bool expected[] = {false, false, false, true, true, true, true, false};
    ASSERT_EQ(reader.GetRowCount(), 8);
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(reader.GetBool(row, "flag"), expected[row]) << row;
}

TEST_F(ExcelExportTest, CellsOfUnevenLinesAndQuotes)
{
    cExcelExportReader reader =
        Read("n\r\nn\r\nA\tB\tC\r\n\"x\"\t1.5\t\"y\"\r\nshort\r\n1\t2\t3\t4\r\n\"\t\"two\r\nlines\"\r\nlast without CR");
    ASSERT_EQ(reader.GetRowCount(), 5);
    EXPECT_STREQ(reader.GetString(0, "a"), "x");
    EXPECT_FLOAT_EQ(reader.GetFloat(0, "b"), 1.5f);
    EXPECT_STREQ(reader.GetString(0, "c"), "y"); // the last cell of its line too
    EXPECT_STREQ(reader.GetString(1, "a"), "short");
    EXPECT_STREQ(reader.GetString(1, "b"), "");
    EXPECT_STREQ(reader.GetString(1, "c"), "");
    EXPECT_STREQ(reader.GetString(2, "c"), "3"); // the surplus 4 is dropped
    EXPECT_STREQ(reader.GetString(3, "a"), "");  // a lone quote
    // A quoted line end splits the cell.
    EXPECT_STREQ(reader.GetString(3, "b"), "\"two");
    EXPECT_STREQ(reader.GetString(4, "a"), "lines\"");
}

TEST_F(ExcelExportTest, BadFiles)
{
    EXPECT_THROW(cExcelExportReader(Path("missing.txt")), cException);
    tree.Write("empty.txt", "");
    EXPECT_THROW(cExcelExportReader(Path("empty.txt")), cException);
    // Too few lines for a header and a row: no rows, nothing read past the end.
    cExcelExportReader shortFile = Read("n\r\nn\r");
    // There is no complete line after the two skipped ones, so the reader has neither titles nor
    // rows.
    EXPECT_EQ(shortFile.GetRowCount(), 0);
    // A small file that claims an enormous table is refused.
    std::string hostile = "n\r\nn\r\n" + std::string(20000, '\t') + "\r\n" + std::string(20000, '\r');
    // About 40 KB of tabs and line ends would describe some 20000 columns by 20000 rows, or 400
    // million cells.
    tree.Write("hostile.txt", hostile);
    EXPECT_THROW(cExcelExportReader(Path("hostile.txt")), cException);

    // Loading again replaces the table.
    cExcelExportReader reader = Read("n\r\nn\r\nA\r\n1\r\n");
    tree.Write("second.txt", "skip\r\nB\tC\r\n2\t3\r\n4\t5\r\n");
    // The second argument is the number of lines before the titles. This file has one such line,
    // while the other tables here have two.
    reader.Load(Path("second.txt"), 1);
    EXPECT_EQ(reader.GetColumnIndex("a"), -1);
    EXPECT_EQ(reader.GetRowCount(), 2);
    EXPECT_EQ(reader.GetInt(1, "c"), 5);
}
} // namespace
