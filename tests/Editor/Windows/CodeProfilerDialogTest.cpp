// The profiler window without a display: the tree of rows and its figures,
// rows kept between refreshes with a late block placed below its parent,
// nothing while hidden, and the double clicks by column.
#include "Editor/Windows/CodeProfilerDialog.h"

#include "Common/Reflection/CodeProfiler.h"
#include "Common/System/ManualClock.h"
#include "Platform/Framework/GridCtrl.h"

#include <gtest/gtest.h>

namespace
{
// 128 ticks per millisecond: a millisecond of work shows as 100.0.
constexpr uint64_t kProfilerStampsPerSecond = 128000;

class CodeProfilerDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        render = profiler.GetBlock("Render");
        sky = new cCodeProfilerBlock("Sky", render);
        profiler.AddBlock(sky);
        ASSERT_TRUE(dialog.Create());
        grid = dialog.GetGrid();
        ASSERT_NE(grid, nullptr);
    }

    // `ms` milliseconds of work in a scope of the block, in one frame.
    void Frame(cCodeProfilerBlock* block, uint32_t ms)
    {
        const uint64_t start = clock.stamps;
        profiler.OpenScope(block);
        clock.Advance(ms, kProfilerStampsPerSecond);
        profiler.CloseScope(block, start);
        profiler.EndFrame();
    }

    std::vector<CString> Names() const
    {
        std::vector<CString> names;
        for (int row = 1; row < grid->GetRows(); ++row)
            names.push_back(grid->GetCellText(row, cCodeProfilerDialog::eName));
        return names;
    }

    int RowNamed(const char* name) const
    {
        for (int row = 1; row < grid->GetRows(); ++row)
            if (grid->GetCellText(row, cCodeProfilerDialog::eName) == name)
                return row;
        return -1;
    }

    void DoubleClick(int col)
    {
        grid->SetCol(col);
        dialog.OnDoubleClick();
    }

    cManualClock clock;
    cCodeProfiler profiler{1000.0f / kProfilerStampsPerSecond};
    cCodeProfilerDialog dialog{profiler};
    CGridCtrl* grid = nullptr;
    cCodeProfilerBlock* render = nullptr;
    cCodeProfilerBlock* sky = nullptr;
};

TEST_F(CodeProfilerDialogTest, HiddenWindowDoesNotRefresh)
{
    Frame(render, 2);
    dialog.Refresh();
    EXPECT_EQ(grid->GetRows(), 0);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_EQ(render->interval, 2 * 128); // the figures wait for a shown window
}

TEST_F(CodeProfilerDialogTest, RefreshShowsTheTreeWithFiguresPerFrame)
{
    dialog.Show(true);
    ASSERT_TRUE(dialog.IsShown());
    Frame(render, 1);
    Frame(render, 3);
    profiler.TakeSnapshots();
    dialog.Refresh();

    ASSERT_EQ(grid->GetCols(), cCodeProfilerDialog::eColumnCount);
    EXPECT_EQ(grid->GetFixedRows(), 1);
    const char* headers[] = {"Name", "Value", "Count", "Peak", "Total", "Avg", "Snap"};
    for (int col = 0; col < cCodeProfilerDialog::eColumnCount; ++col)
        EXPECT_EQ(grid->GetCellText(0, col), headers[col]);
    EXPECT_EQ(grid->GetColWidth(cCodeProfilerDialog::eName), cCodeProfilerDialog::kNameWidth);
    EXPECT_EQ(Names(), (std::vector<CString>{"Root", "Render", "Sky"}));
    EXPECT_EQ(grid->GetRowOutlineLevel(1), 0);
    EXPECT_EQ(grid->GetRowOutlineLevel(3), 2);
    EXPECT_TRUE(grid->GetIsSubtotal(2));

    const char* figures[] = {"200.0", "2", "300.0", "400.0", "200.0", "400.0"};
    for (int col = cCodeProfilerDialog::eValue; col < cCodeProfilerDialog::eColumnCount; ++col)
        EXPECT_EQ(grid->GetCellText(2, col), figures[col - 1]) << headers[col];
    // The refresh started a new interval.
    EXPECT_EQ(*profiler.GetFrameCounter(), 0);
    EXPECT_EQ(render->interval, 0);

    // No frame since: the interval divides by one; a block that never ended
    // a frame averages to its total.
    render->interval = 128;
    auto* late = new cCodeProfilerBlock("Late", profiler.GetRoot());
    profiler.AddBlock(late);
    late->total = 5 * 128;
    dialog.Refresh();
    EXPECT_EQ(grid->GetCellText(RowNamed("Render"), cCodeProfilerDialog::eValue), "100.0");
    EXPECT_EQ(grid->GetCellText(RowNamed("Late"), cCodeProfilerDialog::eAverage), "500.0");
}

TEST_F(CodeProfilerDialogTest, ALateBlockGetsItsRowBelowItsParent)
{
    dialog.Show(true);
    dialog.Refresh();
    auto* lateRoot = new cCodeProfilerBlock("Late", profiler.GetRoot());
    profiler.AddBlock(lateRoot);
    auto* lateRender = new cCodeProfilerBlock("Clouds", render);
    profiler.AddBlock(lateRender);
    dialog.Refresh();
    // Each new row sits directly below its parent, above the earlier siblings,
    // and the rows below it moved down with their figures.
    EXPECT_EQ(Names(), (std::vector<CString>{"Root", "Late", "Render", "Clouds", "Sky"}));
    sky->interval = 3 * 128;
    dialog.Refresh();
    EXPECT_EQ(grid->GetCellText(RowNamed("Sky"), cCodeProfilerDialog::eValue), "300.0");
    EXPECT_EQ(grid->GetRows(), 6);
}

TEST_F(CodeProfilerDialogTest, CountShowsTheLow32BitsAndIsCleared)
{
    dialog.Show(true);
    render->SetCount((uint64_t{1} << 32) + 7);
    dialog.Refresh();
    EXPECT_EQ(grid->GetCellText(RowNamed("Render"), cCodeProfilerDialog::eCount), "7");
    EXPECT_EQ(*render->GetCount(), 0);
}

TEST_F(CodeProfilerDialogTest, DoubleClicksByColumn)
{
    dialog.Show(true);
    Frame(render, 2);
    dialog.Refresh();
    Frame(render, 1);

    DoubleClick(cCodeProfilerDialog::eSnapshot);
    EXPECT_EQ(*render->GetSnapshot(), 128);
    DoubleClick(cCodeProfilerDialog::ePeak);
    EXPECT_EQ(render->peak, 0);
    DoubleClick(cCodeProfilerDialog::eTotal);
    EXPECT_EQ(render->total, 0);
    EXPECT_EQ(render->frames, 0);
    DoubleClick(cCodeProfilerDialog::eValue); // no meaning: nothing changes
    EXPECT_EQ(render->interval, 128);

    DoubleClick(cCodeProfilerDialog::eName);
    EXPECT_EQ(grid->GetRows(), 1);
    dialog.Refresh();
    EXPECT_EQ(Names(), (std::vector<CString>{"Root", "Render", "Sky"}));
}

TEST_F(CodeProfilerDialogTest, HidingStopsTheRefresh)
{
    dialog.Show(true);
    dialog.Show(false);
    EXPECT_FALSE(dialog.IsShown());
    dialog.Refresh();
    EXPECT_EQ(grid->GetRows(), 0);
}
} // namespace
