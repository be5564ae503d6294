// The code profiler: scopes, the per-frame fold, the window's report, the
// calibration against the millisecond counter and the "TimerLog.txt" of a
// capture.
#include "Common/Reflection/CodeProfiler.h"

#include "Common/System/ManualClock.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

namespace
{
// 128 ticks per millisecond: one tick is exactly 1/128 ms, so a millisecond
// of measured work shows as 100 display units.
constexpr uint64_t kStampsPerSecond = 128000;
constexpr int64_t kStampsPerMs = 128;
constexpr float kCalibration = 1.0f / kStampsPerMs;

// A clock that runs only while it is read: every reading moves the
// time-stamp counter on by a sixteenth of a millisecond, and the millisecond
// counter follows it, as a busy-waiting loop sees the real clocks.
class cPolledClock : public cSystemClock
{
public:
    cPolledClock() : m_Previous(InstallSystemClock(this)) {}
    ~cPolledClock() override { InstallSystemClock(m_Previous); }
    cPolledClock(const cPolledClock&) = delete;
    cPolledClock& operator=(const cPolledClock&) = delete;

    uint64_t ReadTimeStampCounter() const override { return m_Stamps += kStep; }
    uint32_t GetMilliseconds() const override { return uint32_t((m_Stamps += kStep) / kStampsPerMs); }


private:
    static constexpr uint64_t kStep = kStampsPerMs / 16;
    mutable uint64_t m_Stamps = 1000 * kStampsPerMs;
    const cSystemClock* m_Previous;
};

class CodeProfilerTest : public testing::Test
{
protected:
    // Runs `ms` milliseconds of work in a scope of `block`; every clock moves.
    void Measure(cCodeProfilerBlock* block, uint32_t ms)
    {
        const uint64_t start = clock.stamps;
        profiler.OpenScope(block);
        clock.Advance(ms, kStampsPerSecond);
        profiler.CloseScope(block, start);
    }

    cManualClock clock;
    cCodeProfiler profiler{kCalibration};
};

TEST_F(CodeProfilerTest, BlocksByName)
{
    EXPECT_EQ(profiler.FindBlockIndex("Root"), 0);
    EXPECT_EQ(profiler.FindBlockIndex("AI"), -1);
    cCodeProfilerBlock* ai = profiler.GetBlock("AI");
    EXPECT_EQ(ai->parent, profiler.GetRoot());
    EXPECT_EQ(profiler.GetBlock("AI"), ai);
    EXPECT_EQ(profiler.FindBlockIndex("AI"), 1);
    auto* path = new cCodeProfilerBlock("Path", ai);
    EXPECT_EQ(profiler.AddBlock(path), 2);
    ASSERT_EQ(ai->children.GetCount(), 1);
    EXPECT_EQ(ai->children[0], path);
    EXPECT_GT(path->id, ai->id);
}

TEST_F(CodeProfilerTest, FrameFoldsScopesIntoStatistics)
{
    cCodeProfilerBlock* block = profiler.GetBlock("Render");
    Measure(block, 3);
    Measure(block, 2);
    EXPECT_EQ(block->frameTime, 5 * kStampsPerMs);
    EXPECT_EQ(block->count, 2);
    profiler.EndFrame();
    EXPECT_EQ(block->interval, 5 * kStampsPerMs);
    EXPECT_EQ(block->total, 5 * kStampsPerMs);
    EXPECT_EQ(block->peak, 5 * kStampsPerMs); // the frame's sum, not the larger scope
    EXPECT_EQ(block->frames, 1);
    EXPECT_EQ(block->frameTime, 0);

    // A frame without scopes still counts, adds nothing and keeps the peak.
    profiler.EndFrame();
    EXPECT_EQ(block->frames, 2);
    EXPECT_EQ(block->total, 5 * kStampsPerMs);
    EXPECT_EQ(block->peak, 5 * kStampsPerMs);
    EXPECT_EQ(*profiler.GetFrameCounter(), 2);

    Measure(block, 8);
    profiler.EndFrame();
    EXPECT_EQ(block->peak, 8 * kStampsPerMs);
    profiler.TakeSnapshots();
    EXPECT_EQ(block->snapshot, 13 * kStampsPerMs);
    profiler.ResetPeaks();
    profiler.ResetTotals();
    profiler.ResetIntervals();
    EXPECT_EQ(block->peak, 0);
    EXPECT_EQ(block->total, 0);
    EXPECT_EQ(block->frames, 0);
    EXPECT_EQ(block->count, 0);
    EXPECT_EQ(block->interval, 0);
    EXPECT_EQ(block->snapshot, 13 * kStampsPerMs);
}

TEST_F(CodeProfilerTest, NestedScopesCountInEveryOpenBlock)
{
    cCodeProfilerBlock* outer = profiler.GetBlock("Update");
    cCodeProfilerBlock* inner = profiler.GetBlock("AI");
    const uint64_t outerStart = clock.stamps;
    profiler.OpenScope(outer);
    clock.Advance(10, kStampsPerSecond);
    Measure(inner, 5);
    EXPECT_EQ(profiler.CurrentBlock(), outer);
    EXPECT_TRUE(outer->active);
    profiler.CloseScope(outer, outerStart);
    EXPECT_FALSE(outer->active);
    EXPECT_EQ(outer->frameTime, 15 * kStampsPerMs);
    EXPECT_EQ(inner->frameTime, 5 * kStampsPerMs);
    // One close too many counts in its block and leaves the stack empty.
    profiler.CloseScope(inner, clock.stamps - kStampsPerMs);
    EXPECT_EQ(profiler.CurrentBlock(), profiler.GetRoot());
    EXPECT_EQ(inner->frameTime, 6 * kStampsPerMs);
}

TEST_F(CodeProfilerTest, CalibrationIsTheMeanIntervalOfTheMillisecondCounter)
{
    const cPolledClock polled;
    EXPECT_FLOAT_EQ(MeasureCodeProfilerCalibration(), kCalibration);
    EXPECT_FLOAT_EQ(profiler.GetDisplayScale(), 100.0f / 128.0f);
}

TEST_F(CodeProfilerTest, ReportShowsMeansSinceTheLastRefresh)
{
    cCodeProfilerBlock* block = profiler.GetBlock("Render");
    new cCodeProfilerBlock("Sky", block); // a child, indented under its parent
    profiler.AddBlock(block->children[0]);
    for (uint32_t ms : {1, 3})
    {
        Measure(block, ms);
        profiler.EndFrame();
    }
    profiler.TakeSnapshots();
    tArray<cCodeProfilerReportRow> rows = profiler.BuildReport();
    ASSERT_EQ(rows.GetCount(), 3);
    EXPECT_STREQ(rows[0].name, "Root");
    EXPECT_EQ(rows[2].depth, 2);
    EXPECT_STREQ(rows[2].name, "Sky");
    EXPECT_EQ(rows[0].parentIndex, -1);
    EXPECT_EQ(rows[2].parentIndex, rows[1].index);
    EXPECT_EQ(profiler.GetBlockAt(rows[2].index), block->children[0]);
    const cCodeProfilerReportRow& row = rows[1];
    EXPECT_STREQ(row.value, "200.0");    // (100 + 300) / 2 frames
    EXPECT_STREQ(row.count, "2");
    EXPECT_STREQ(row.peak, "300.0");
    EXPECT_STREQ(row.total, "400.0");
    EXPECT_STREQ(row.average, "200.0");
    EXPECT_STREQ(row.snapshot, "400.0");
    EXPECT_EQ(block->count, 0);
    EXPECT_EQ(block->interval, 0);
    EXPECT_EQ(*profiler.GetFrameCounter(), 0);

    // With the frame counter at 0 the value is the raw interval.
    block->interval = 2 * kStampsPerMs;
    EXPECT_STREQ(profiler.BuildReport()[1].value, "200.0");
}

TEST_F(CodeProfilerTest, ScopesMeasureOnTheProgramsProfiler)
{
    cCodeProfiler* program = nullptr;
    {
        const cPolledClock polled; // the program's profiler calibrates when it is made
        program = cCodeProfiler::Instance();
    }
    EXPECT_FLOAT_EQ(program->GetCalibration(), kCalibration);
    EXPECT_EQ(cCodeProfiler::Instance(), program);
    const int index = program->AddBlock(new cCodeProfilerBlock("ScopeTest", program->GetRoot()));
    {
        cCodeProfilerScope scope(index);
        EXPECT_EQ(program->CurrentBlock(), program->GetBlockAt(index));
        clock.stamps += 42;
    }
    EXPECT_EQ(program->GetBlockAt(index)->frameTime, 42);
    EXPECT_EQ(program->CurrentBlock(), program->GetRoot());
    {
        cCodeProfilerScope unknown(program->FindBlockIndex("NoSuchBlock"));
        EXPECT_EQ(program->CurrentBlock(), program->GetRoot());
    }
}

TEST_F(CodeProfilerTest, TimerLogLinesUpBlocksThatJoinedLate)
{
    cTempTree tree;
    cCodeProfilerCapture capture(profiler);
    cCodeProfilerBlock* render = profiler.GetBlock("Render");
    Measure(render, 1);
    SampleProfilerHistory(capture);
    profiler.EndFrame();

    auto* sky = new cCodeProfilerBlock("Sky", render);
    profiler.AddBlock(sky);
    Measure(render, 2);
    Measure(sky, 1);
    Measure(sky, 1);
    const int64_t skyCount = sky->count;
    SampleProfilerHistory(capture);
    profiler.EndFrame();
    EXPECT_EQ(skyCount, 2);
    EXPECT_EQ(sky->count, 0);
    EXPECT_EQ(capture.sampleCounter, 2);

    const CString path = (tree.Root() / "TimerLog.txt").c_str();
    capture.WriteTimerLog(path);
    // An entry's first frame reports no count: what was counted before the
    // entry existed is not the frame's.
    EXPECT_EQ(tree.Read("TimerLog.txt"), "Root\t0\t0\t\n"
                                         "Root Count\t0\t0\t\n"
                                         "  Render\t100\t200\t\n"
                                         "  Render Count\t0\t1\t\n"
                                         "    Sky\t\t200\t\n"
                                         "    Sky Count\t\t0\t\n");
}

TEST_F(CodeProfilerTest, CaptureWithoutSamplesWritesAnEmptyLog)
{
    cTempTree tree;
    tree.Write("TimerLog.txt", "old contents");
    cCodeProfilerCapture capture(profiler);
    capture.WriteTimerLog((tree.Root() / "TimerLog.txt").c_str());
    EXPECT_EQ(tree.Read("TimerLog.txt"), "");

    SampleProfilerHistory(capture);
    capture.DeleteSamples();
    EXPECT_EQ(capture.entries.GetCount(), 0);
}
} // namespace
