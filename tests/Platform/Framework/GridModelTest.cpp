/*
 * Checks the grid model without a window, by calling it directly and reading back rows, cells,
 * outline, selection, sorting, drop-down list and change reports. Tests that need an outline go
 * through Fill, which puts one fixed header row above the given rows, so the first entry of a list
 * is row 1. Column reads one column back below the fixed rows. The reporting tests use
 * cCountingGrid, whose overridden hooks record what the model announces, and compare those records
 * before and after switching redraw off and on.
 */
#include "Platform/Framework/GridModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counts the changes it reports, as a window showing it would redraw.
class cCountingGrid : public cGridModel
{
public:
    int changes = 0;
    std::vector<int> shown;
    std::vector<cGridRange> cells;

protected:
    // The three hooks keep separate records, so a test can tell a report about the whole grid from
    // one about a range of cells.
    void OnModelChanged() override { ++changes; }
    void OnCellsChanged(const cGridRange& range) override { cells.push_back(range); }
    void OnShowCell(int row, int) override { shown.push_back(row); }
};

// A header and the rows of an outline: "text:level" each.
void Fill(cGridModel& grid, const std::vector<std::pair<const char*, int>>& rows)
{
    // The header row exists before it is declared fixed, and later rows are appended below it.
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetCols(2);
    grid.SetCellText(0, 0, "Name");
    for (const auto& [text, level] : rows)
    {
        grid.AddItem(text);
        // AddItem without a position appends, so the new row is the last one: with the header in
        // place, the first entry becomes row 1.
        const int row = grid.GetRows() - 1;
        grid.SetIsSubtotal(row, true);
        grid.SetRowOutlineLevel(row, level);
    }
}

std::vector<std::string> Column(const cGridModel& grid, int col)
{
    std::vector<std::string> texts;
    // Starts below the fixed rows, so a header is left out; with no fixed rows it starts at row 0.
    for (int row = grid.GetFixedRows(); row < grid.GetRows(); ++row)
        texts.push_back(grid.GetCellText(row, col).GetString());
    return texts;
}
} // namespace

TEST(GridModel, RowsTakeTabSeparatedCellsWhereTheyAreInserted)
{
    cGridModel grid;
    grid.SetCols(3);
    // Four parts meet three columns: a, b and c are stored and d has no cell to go to.
    EXPECT_TRUE(grid.AddItem("a\tb\tc\td"));
    // Position 0 puts x above a; position 1 then puts m between them, which gives x, m, a.
    EXPECT_TRUE(grid.AddItem("x", 0));
    EXPECT_TRUE(grid.AddItem("m\tn", 1));
    // A position outside the rows is refused with false and adds nothing, so the count below is
    // still 3.
    EXPECT_FALSE(grid.AddItem("far", 9));
    EXPECT_FALSE(grid.AddItem("far", -2));
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"x", "m", "a"}));
    EXPECT_EQ(grid.GetCellText(2, 2), "c") << "parts past the last column are dropped";
    EXPECT_EQ(grid.GetCellText(1, 2), "");
    EXPECT_EQ(grid.GetCellText(7, 0), "") << "outside the grid: empty";

    // Narrowing to one column discards the b in row 2; widening again must not bring it back.
    grid.SetCols(1);
    grid.SetCols(2);
    EXPECT_EQ(grid.GetCellText(2, 1), "") << "a column that went comes back empty";
    grid.RemoveItem(1);
    // Only two rows are left by now, so row 5 does not exist and the call changes nothing.
    grid.RemoveItem(5);
    EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"x", "a"}));
}

TEST(GridModel, CellPropertiesApplyToRangesGivenInEitherOrder)
{
    cGridModel grid;
    grid.SetRows(3);
    grid.SetCols(3);
    // A range is row, column, row, column. This one names its lower right corner first, and still
    // fills the four cells from (1,1) to (2,2).
    grid.SetCellText({2, 2, 1, 1}, "v");
    grid.SetCellAlignment({0, 0, 0, 2}, kGridAlignCenterCenter);
    grid.SetCellChecked({1, 0, 1, 0}, kGridChecked);
    grid.SetCellBackColor({0, 0, 9, 9}, 0x0000FF);
    EXPECT_EQ(grid.GetCellText(1, 1), "v");
    EXPECT_EQ(grid.GetCellText(2, 2), "v");
    EXPECT_EQ(grid.GetCellText(0, 0), "");
    EXPECT_EQ(grid.GetCellAlignment(0, 2), kGridAlignCenterCenter);
    EXPECT_EQ(grid.GetCellAlignment(1, 2), kGridAlignDefault);
    EXPECT_EQ(grid.GetCellChecked(1, 0), kGridChecked);
    EXPECT_EQ(grid.GetCellChecked(2, 0), kGridNoCheck);
    EXPECT_EQ(grid.GetCellBackColor(2, 2), 0x0000FFu) << "a range past the grid is cut to it";

    struct cCase
    {
        const char* text;
        double value;
    };
    // The whole text has to be a number, though spaces around it are allowed: " -3 " gives -3,
    // while "12abc" gives 0 and not 12.
    const cCase values[] = {{"12.5", 12.5}, {" -3 ", -3.0}, {"1e3", 1000.0}, {"12abc", 0.0}, {"", 0.0}, {"x", 0.0}};
    for (const cCase& c : values)
    {
        grid.SetCellText(0, 0, c.text);
        EXPECT_EQ(grid.GetCellValue(0, 0), c.value) << c.text;
    }
}

TEST(GridModel, CollapsedNodesHideTheirBranch)
{
    cGridModel grid;
    // With the header as row 0, Root is row 1, A is 2, A1 and A2 are 3 and 4, B is 5 and B1 is 6.
    // Row 3 has no children because the row after it is on its own level.
    Fill(grid, {{"Root", 1}, {"A", 2}, {"A1", 3}, {"A2", 3}, {"B", 2}, {"B1", 3}});
    EXPECT_TRUE(grid.HasChildren(1));
    EXPECT_TRUE(grid.HasChildren(2));
    EXPECT_FALSE(grid.HasChildren(3));
    grid.SetIsCollapsed(2, kGridCollapsed);
    // Asks the grid afresh at each call, so the same helper serves after every collapse and
    // expansion.
    const auto hidden = [&] {
        std::vector<bool> rows;
        for (int row = 0; row < grid.GetRows(); ++row)
            rows.push_back(grid.IsRowHidden(row));
        return rows;
    };
    // Collapsing A hides rows 3 and 4 but not A itself; B in row 5 is back on A's level and ends
    // the branch.
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, true, true, false, false}));
    grid.SetIsCollapsed(1, kGridCollapsed);
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, true, true, true, true, true}));
    grid.SetIsCollapsed(1, kGridExpanded);
    EXPECT_EQ(hidden(), (std::vector<bool>{false, false, false, true, true, false, false}))
        << "an inner collapsed node stays collapsed under a reopened one";
    EXPECT_EQ(grid.GetIsCollapsed(2), kGridCollapsed);
    grid.SetIsCollapsed(2, 7);
    EXPECT_EQ(grid.GetIsCollapsed(2), kGridExpanded) << "anything but collapsed expands";
}

TEST(GridModel, TheCurrentRowAndTheSelectionStayOnRows)
{
    cGridModel grid;
    EXPECT_EQ(grid.GetRow(), -1);
    Fill(grid, {{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}});
    EXPECT_EQ(grid.GetRow(), 1) << "the first row under the header";

    // The corners are (4,1) and (2,0). The current row comes from the corner given first, while
    // GetSelection returns the range in ascending order.
    grid.Select({4, 1, 2, 0});
    EXPECT_EQ(grid.GetRow(), 4) << "the first corner is current";
    const cGridRange selection = grid.GetSelection();
    EXPECT_EQ(selection.row1, 2);
    EXPECT_EQ(selection.row2, 4);
    EXPECT_EQ(selection.col1, 0);
    EXPECT_EQ(selection.col2, 1);
    EXPECT_EQ(grid.GetSelectedRows(), 3);
    EXPECT_EQ(grid.GetSelectedRow(0), 2);
    EXPECT_EQ(grid.GetSelectedRow(2), 4);
    EXPECT_EQ(grid.GetSelectedRow(3), -1);

    // Takes row 2 out of rows 2 to 4 and leaves two selected; SetRow then replaces the selection
    // with its single row.
    grid.SetRowSelected(2, false);
    EXPECT_EQ(grid.GetSelectedRows(), 2);
    grid.SetRow(3);
    EXPECT_EQ(grid.GetSelectedRows(), 1);
    EXPECT_TRUE(grid.IsRowSelected(3));

    // Row 4 lies below the current row 3, so its removal does not move the current row. Removing
    // row 3 itself does.
    grid.RemoveItem(4);
    grid.RemoveItem(3);
    EXPECT_EQ(grid.GetRow(), 2) << "a removed current row passes to the row above";
    grid.SetRows(1);
    EXPECT_EQ(grid.GetRow(), 0) << "only the header is left";
    // A row outside the grid leaves no current row, the same -1 an empty grid gives.
    grid.SetRow(17);
    EXPECT_EQ(grid.GetRow(), -1);
}

TEST(GridModel, SortOrdersTheSelectedRowsByTheSelectedColumns)
{
    cGridModel grid;
    grid.SetCols(3);
    // The last column numbers the rows in their first order, so reading it after the sort shows
    // where each row went.
    const char* rows[] = {"Name\tClass\tx", "b\tZ\t1", "B\ta\t2", "a\tq\t3", "b\tz\t4", "A\tq\t5"};
    int data[6];
    for (int i = 0; i < 6; ++i)
    {
        grid.AddItem(rows[i]);
        data[i] = i;
        // The address of data[i] serves as a mark for row i; the array lives until the end of the
        // test, as the grid holds these pointers.
        grid.SetRowData(i, &data[i]);
    }
    grid.SetFixedRows(1);
    // Rows 1 to 5 are sorted by column 0, then column 1. Rows 3 and 5 tie as a/q and come first,
    // row 2 is b/a, and rows 1 and 4 tie as b/z: 3, 5, 2, 1, 4.
    grid.Select({1, 0, 5, 1});
    grid.Sort();
    EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"3", "5", "2", "1", "4"}))
        << "case does not count; equal rows keep their order";
    EXPECT_EQ(grid.GetRowData(1), &data[3]) << "row data travels with its row";
    EXPECT_EQ(grid.GetCellText(0, 0), "Name") << "the header is not in the selection";
}

TEST(GridModel, TheDropDownListOffersItemsAndTheirData)
{
    cGridModel grid;
    // An item written as #20;Twenty shows Twenty and carries 20 as its data; Plain carries none.
    // The leading separator adds no item, so three are counted.
    grid.SetComboList("|#1;One|#20;Twenty|Plain");
    EXPECT_EQ(grid.GetComboCount(), 3);
    EXPECT_EQ(grid.GetComboItemText(1), "Twenty");
    EXPECT_EQ(grid.GetComboItemText(2), "Plain");
    EXPECT_EQ(grid.GetComboData(), "") << "nothing picked";
    grid.SetComboIndex(1);
    EXPECT_EQ(grid.GetComboData(), "20");
    grid.SetComboIndex(2);
    EXPECT_EQ(grid.GetComboData(), "");
    grid.SetComboList("#0;None|#1;Aim|");
    ASSERT_EQ(grid.GetComboCount(), 2) << "the closing separator adds no empty item";
    grid.SetComboIndex(1);
    EXPECT_EQ(grid.GetComboData(), "1");
    grid.SetComboList("...");
    EXPECT_EQ(grid.GetComboIndex(), -1) << "a new list forgets the pick";
    grid.SetComboList("");
    EXPECT_EQ(grid.GetComboCount(), 0);
}

TEST(GridModel, ChangesMadeWhileRedrawIsOffAreReportedOnceAfterwards)
{
    cCountingGrid grid;
    grid.SetCols(1);
    EXPECT_EQ(grid.changes, 1);
    grid.SetRedraw(false);
    // Five added rows and one new column width make six changes, which are reported as one when
    // redraw comes back.
    for (int i = 0; i < 5; ++i)
        grid.AddItem("row");
    grid.SetColWidth(0, 2000);
    EXPECT_EQ(grid.changes, 1);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.changes, 2);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.changes, 2) << "nothing left to report";
    EXPECT_EQ(grid.GetColWidth(0), 2000);

    grid.ShowCell(3, 0);
    // The grid has rows 0 to 4, so row 9 is neither reported nor remembered, and the shown row
    // stays 3.
    grid.ShowCell(9, 0);
    EXPECT_EQ(grid.shown, (std::vector<int>{3}));
    EXPECT_EQ(grid.GetShownRow(), 3);
}

TEST(GridModel, ContentChangesReportTheirCellsOnlyAndOnlyWhenSomethingChanged)
{
    cCountingGrid grid;
    grid.SetCols(3);
    grid.AddItem("a\tb");
    grid.AddItem("c");
    // Taken after the columns and rows are in place, because those changes are counted too.
    const int changes = grid.changes;
    grid.SetCellText(1, 1, "d");
    grid.SetCellText(1, 1, "d");
    // Column 2 of rows 0 and 1 is one range and gives one report, not one for each cell.
    grid.SetCellChecked(cGridRange{0, 2, 1, 2}, kGridChecked);
    grid.SetCellBackColor(cGridRange{0, 0, 0, 0}, kGridDefaultColour);
    EXPECT_EQ(grid.changes, changes) << "no row, column or outline changed";
    ASSERT_EQ(grid.cells.size(), 2u) << "the same text and the same colour report nothing";
    EXPECT_EQ(grid.cells[0].row1, 1);
    EXPECT_EQ(grid.cells[0].col1, 1);
    EXPECT_EQ(grid.cells[1].row2, 1);
    grid.SetRedraw(false);
    // With redraw off, a new text is not reported as a cell; it is folded into the single model
    // change that follows.
    grid.SetCellText(0, 0, "z");
    EXPECT_EQ(grid.cells.size(), 2u);
    grid.SetRedraw(true);
    EXPECT_EQ(grid.changes, changes + 1) << "while redraw was off: one change of everything";
}

TEST(GridModel, HiddenRowsAreFoundInOnePassAsOneByOne)
{
    cGridModel grid;
    // Rows 1 to 8 are a to h, with the header as row 0.
    Fill(grid, {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 2}, {"e", 1}, {"f", 2}, {"g", 3}, {"h", 1}});
    grid.SetIsCollapsed(2, kGridCollapsed); // b: hides c
    grid.SetIsCollapsed(5, kGridCollapsed); // e: hides f, g
    grid.SetIsCollapsed(6, kGridCollapsed); // f, itself hidden
    // Holds one entry for each row, header included, so it can be indexed by row number and
    // compared with IsRowHidden.
    const std::vector<bool> hidden = grid.GetHiddenRows();
    for (int row = 0; row < grid.GetRows(); ++row)
        EXPECT_EQ(hidden[row], grid.IsRowHidden(row)) << row;
    // Row 3 is c, under the collapsed b; row 4 is d, on b's own level, and ends that branch. Row 7
    // is g, two levels below the collapsed e, and row 8 is h, on e's level.
    EXPECT_TRUE(hidden[3]);
    EXPECT_FALSE(hidden[4]);
    EXPECT_TRUE(hidden[7]);
    EXPECT_FALSE(hidden[8]);
}
