// The profiler overlay: node percentages and counts, the once-a-second
// decay, group sums, the frame split, selection and the drawn text.
#include "Common/Reflection/Profiler.h"

#include "Common/System/ManualClock.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A test font: every byte is 6 pixels wide; draws are recorded.
class cRecordingOutput : public cProfilerTextOutput
{
public:
    struct cDraw
    {
        std::string text;
        float x;
        float y;
    };

    void BeginOverlay() override { ++setUps; }
    float GetTextWidth(const CString& text) override { return 6.0f * static_cast<float>(text.GetLength()); }
    void DrawText(const CString& text, float x, float y) override { draws.push_back({text.GetString(), x, y}); }

    // The coloured (second) draw of each line, in drawing order.
    std::vector<cDraw> Lines() const
    {
        std::vector<cDraw> lines;
        // Each line is drawn twice, first as a black shadow at an even index and then in colour at
        // the odd index after it, so the walk starts at 1 and steps by 2.
        for (size_t i = 1; i < draws.size(); i += 2)
            lines.push_back(draws[i]);
        return lines;
    }

    int setUps = 0;
    std::vector<cDraw> draws;
};

class ProfilerTest : public testing::Test
{
protected:
    // Declared before the profiler, so the clock is in place when the profiler is built and is
    // destroyed after it.
    cManualClock clock;
    cProfiler profiler;
};

TEST(ProfilerNodeTest, PercentageAndDecay)
{
    cManualClock clock;
    // Set before the nodes are built, because each node takes its window start from the clock when
    // it is constructed.
    clock.stamps = 1000;
    cProfilerNode snapshot("Terrain", "", true);
    snapshot.time = 500;
    // The window runs from 1000 to 2000, so 500 ticks of running time are 500 / 1000 = 50%.
    snapshot.end = 2000;
    EXPECT_FLOAT_EQ(snapshot.GetPercentage(), 50.0f);
    EXPECT_STREQ(snapshot.GetValueText(), "50.00% *0");
    EXPECT_STREQ(snapshot.GetLine(70), "Terrain#t70#50.00% *0");

    cProfilerNode live("Terrain", "", true);
    live.time = 500;
    clock.stamps = 3000; // 2000 ticks since the window started
    // Decay halves the time and the window together: 500 of 2000 ticks becomes 250 of 1000. The
    // share stays at 25%, while older time weighs less against what is added next.
    live.Decay();
    EXPECT_EQ(live.time, 250);
    EXPECT_EQ(clock.stamps - live.windowStart, 1000u);
}

TEST(ProfilerNodeTest, RunningNodeRestartsWithoutCounting)
{
    cManualClock clock;
    clock.stamps = 0;
    cProfilerNode node("Sound", "", true);
    node.Start(true);
    clock.stamps = 400;
    node.Decay(); // ran 400 ticks: halved to 200, and running again
    EXPECT_TRUE(node.running);
    // The start counted 1 and the decay halved it. If the restart inside Decay counted as well,
    // this would be 1.5.
    EXPECT_EQ(node.count, 0.5f);
    clock.stamps = 600;
    node.Stop();
    EXPECT_EQ(node.time, 400); // 200 kept + 200 since the restart
    // The total is not decayed: 400 ticks before the restart plus 200 after it.
    EXPECT_EQ(node.total, 600);
}

TEST(ProfilerNodeTest, CountNode)
{
    cManualClock clock;
    cProfilerNode node("Draws", "", false);
    node.count = 10.0f;
    node.time = 500;
    node.end = node.windowStart + 1000;
    // A node built with false reports no percentage even though it holds time; GetTimeShare still
    // works it out as 500 / 1000.
    EXPECT_EQ(node.GetPercentage(), 0.0f);
    EXPECT_FLOAT_EQ(node.GetTimeShare(), 50.0f);
    // The count is halved as well, from 10 to 5, and the value text shows it after an X instead of
    // a star.
    node.Decay();
    EXPECT_EQ(node.GetCount(), 5.0f);
    EXPECT_STREQ(node.GetValueText(), "0.0 X5");
}

TEST_F(ProfilerTest, GroupsSumTheirSnapshots)
{
    cProfilerGroup* render = profiler.AddGroup("Render");
    cProfilerGroup* calls = profiler.AddGroup("Calls");
    // One AddNode call fills both lists of the group, the live nodes and the snapshot nodes that
    // the sums below are read from.
    profiler.AddNode("Water", "", true, render);
    profiler.AddNode("Sky", "", true, render);
    profiler.AddNode("Terrain", "", false, calls);
    ASSERT_EQ(render->liveNodes.GetCount(), 2);
    EXPECT_STREQ(render->liveNodes[0]->name, "Sky"); // sorted by name
    EXPECT_FALSE(calls->percentage);                 // the first node's kind

    // 10% and 20% of a 1000-tick window.
    render->snapshotNodes[0]->time = 100;
    render->snapshotNodes[1]->time = 200;
    for (cProfilerNode* node : render->snapshotNodes)
        node->end = node->windowStart + 1000;
    // The sum is stored by Update, so it has to run after the snapshots change and before the text
    // is read: 10% + 20% = 30%.
    render->Update();
    EXPECT_STREQ(render->GetValueText(), "30.00% *0");
    calls->Update();
    EXPECT_STREQ(calls->GetValueText(), "0.0");
    EXPECT_STREQ(render->GetLine(60), "Render#t60#30.00% *0");
}

TEST_F(ProfilerTest, FrameSplitRestartsOnlyTheExactRenderOther)
{
    cProfilerNode* other = profiler.AddNode("RenderOther", "", true, nullptr);
    cProfilerNode* lower = profiler.AddNode("renderother", "", true, nullptr);
    // The search finds the first node although the second one has exactly this spelling, so the
    // test keeps the pointers from AddNode to tell them apart.
    EXPECT_EQ(profiler.FindNode("renderother"), other); // lookups ignore case
    EXPECT_FALSE(profiler.IsVisible());

    clock.stamps += 100;
    // Nothing was running before the first split, so the 100 ticks above are not charged to the
    // node; it is only started and counted once.
    profiler.SplitFrame();
    EXPECT_TRUE(profiler.IsVisible());
    EXPECT_TRUE(other->running);
    EXPECT_EQ(other->count, 1.0f);
    EXPECT_FALSE(lower->running);

    clock.stamps += 300;
    profiler.SplitFrame(); // stops it, copies, starts it again
    const cProfilerNode* snapshot = profiler.FindSnapshotNode("RENDEROTHER");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_FALSE(snapshot->running);
    // Just the 300 ticks between the two splits. The copy is taken while the node is stopped, so
    // the snapshot holds the finished interval and is not running.
    EXPECT_EQ(snapshot->time, 300);
    EXPECT_EQ(snapshot->end, static_cast<int64_t>(clock.stamps));
    EXPECT_EQ(other->count, 2.0f);
    profiler.Hide();
    EXPECT_FALSE(profiler.IsVisible());
}

TEST_F(ProfilerTest, Selection)
{
    profiler.AddGroup("AI");
    profiler.AddGroup("Render");
    profiler.AddGroup("render");
    // The selection starts at 0 and stays there: stepping back does not wrap round to the last
    // group.
    profiler.SelectPreviousGroup();
    EXPECT_EQ(profiler.GetSelectedGroup(), 0);
    profiler.SelectGroup("RENDER");
    EXPECT_EQ(profiler.GetSelectedGroup(), 2); // the last match
    profiler.SelectNextGroup();
    EXPECT_EQ(profiler.GetSelectedGroup(), 2);
    // An unknown name leaves the selection where it was.
    profiler.SelectGroup("Sound");
    EXPECT_EQ(profiler.GetSelectedGroup(), 2);
    EXPECT_EQ(profiler.FindGroup("ai"), profiler.GetGroups()[0]);
    EXPECT_EQ(profiler.FindGroup("Sound"), nullptr);
}

TEST_F(ProfilerTest, OverlayText)
{
    cRecordingOutput output;
    profiler.Draw(output);
    EXPECT_TRUE(output.draws.empty()); // nothing before the first frame split

    cProfilerGroup* ai = profiler.AddGroup("AI");
    profiler.AddGroup("Render");
    profiler.AddNode("Path", "", false, ai);
    profiler.SplitFrame();
    profiler.Draw(output);
    // Both Draw calls set up the output, including the first one, which drew no text.
    EXPECT_EQ(output.setUps, 2);
    // Two groups and one node make three lines, each drawn twice.
    ASSERT_EQ(output.draws.size(), 6u);
    // "Render" is the widest name: 36 + 10 pixels.
    EXPECT_EQ(output.draws[0].text, "#c  0,  0,  0,255#AI#t46#0.0");
    EXPECT_EQ(output.draws[0].x, 1.0f);
    EXPECT_EQ(output.draws[0].y, 1.0f);
    // The selected group carries a second colour code, red, after the common yellow; the other
    // groups carry yellow there.
    EXPECT_EQ(output.draws[1].text, "#c255,255,  0,255##cred#AI#t46#0.0");
    EXPECT_EQ(output.draws[3].text, "#c255,255,  0,255##cyellow#Render#t46#0.00% *0");
    EXPECT_EQ(output.draws[3].y, 16.0f);
    // The node list has its own tab position, taken from its own widest name: 4 * 6 + 10 = 34.
    EXPECT_EQ(output.draws[5].text, "#c255,255,  0,255#Path#t34#0.0 X0");
    EXPECT_EQ(output.draws[5].x, 250.0f);
    EXPECT_EQ(output.draws[5].y, 100.0f);
}

TEST_F(ProfilerTest, ListsWrapIntoColumns)
{
    cProfilerGroup* first = nullptr;
    for (int i = 0; i < 38; ++i)
    {
        CString name;
        name.Format("G%02d", i);
        cProfilerGroup* group = profiler.AddGroup(name);
        // Keeps the group at index 0. It is the selected one by default, so its nodes are the ones
        // drawn.
        first = first ? first : group;
    }
    for (int i = 0; i < 32; ++i)
    {
        CString name;
        name.Format("N%02d", i);
        profiler.AddNode(name, "", true, first);
    }
    profiler.SplitFrame();
    cRecordingOutput output;
    profiler.Draw(output);
    const std::vector<cRecordingOutput::cDraw> lines = output.Lines();
    ASSERT_EQ(lines.size(), 38u + 32u);
    // Column 0: "G00" is 18 pixels, the name width 28, the widest value
    // "0.00% *0" 48 pixels, so the column is 28 + 48 + 10 wide.
    const cRecordingOutput::cDraw& group37 = lines[37];
    EXPECT_NE(group37.text.find("G37#t28#"), std::string::npos);
    EXPECT_EQ(group37.x, 86.0f);
    // Back at the top: G00 to G36 fill the first column with 37 rows, and G37 opens the next.
    EXPECT_EQ(group37.y, 0.0f);
    // The groups are drawn before the nodes, so node 31 comes after all 38 group lines.
    const cRecordingOutput::cDraw& node31 = lines[38 + 31];
    EXPECT_NE(node31.text.find("N31"), std::string::npos);
    // The node column is as wide as the group column, 28 + 48 + 10 = 86. N00 to N30 fill the first
    // 31 rows, so N31 starts the second column at the list's top.
    EXPECT_EQ(node31.x, 250.0f + 86.0f);
    EXPECT_EQ(node31.y, 100.0f);
}

TEST_F(ProfilerTest, OnceASecondOnTheVisualServer)
{
    profiler.AddNode("Count", "", false, nullptr)->count = 8.0f;
    profiler.RegisterTimer();
    EXPECT_TRUE(profiler.IsRegistered());
    EXPECT_TRUE(VisualTimerServer.HasCallback(&profiler, &cProfiler::OnSecond));
    // The tick count is above 2147483647, so the rate checked below does not fit in a signed
    // 32-bit value.
    clock.Advance(1000, 3000000000ull);
    EXPECT_EQ(profiler.OnSecond(16), 0u);
    EXPECT_EQ(profiler.GetTicksPerSecond(), 3000000000);
    // The timer callback also decays the live nodes, halving 8 to 4.
    EXPECT_EQ(profiler.FindNode("count")->count, 4.0f);
    // The callback refers to this profiler, which ends with the test while the timer server is
    // global, so it has to be removed here.
    profiler.UnregisterTimer();
    EXPECT_FALSE(VisualTimerServer.HasCallback(&profiler, &cProfiler::OnSecond));
    VisualTimerServer.PurgeRemoved();
}
} // namespace
