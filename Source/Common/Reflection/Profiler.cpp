/*
 * Measures processor time in time stamp ticks and draws the result as a text overlay. Each node is
 * a pair: callers start and stop the live one, and SplitFrame copies it into the snapshot. Group
 * sums and drawing use the snapshots, so the figures stay still between two frames. While the
 * timer is registered, OnSecond halves the live figures so that recent work counts most. The live
 * and snapshot lists must match index by index. SplitFrame also turns on m_Visible, without which
 * Draw shows nothing.
 */
#include "Common/Reflection/Profiler.h"

#include "Common/System/StringUtils.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cstring>

namespace
{
// The visual timer server's once-a-second slot.
constexpr int kSecondSlot = 16;
// Rows per column: groups on the left, the selected group's nodes beside them.
constexpr int kGroupRows = 37;
constexpr int kNodeRows = 31;
// Columns beyond this many are not drawn.
constexpr int kMaxColumns = 10;
constexpr int kRowHeight = 16;
// Room after a name and after a value.
constexpr float kColumnGap = 10.0f;
// Where the node list starts.
constexpr int kNodeListX = 250;
// With 31 rows of 16 the node list ends at 100 + 496 = 596, close to the end of the group list at
// 37 * 16 = 592.
constexpr int kNodeListY = 100;

constexpr const char* kShadowColor = "#c  0,  0,  0,255#";
constexpr const char* kTextColor = "#c255,255,  0,255#";
constexpr const char* kSelectedGroupColor = "#cred#";
constexpr const char* kGroupColor = "#cyellow#";

int64_t Now()
{
    return static_cast<int64_t>(ReadTimeStampCounter());
}

bool SameNameIgnoringCase(const CString& a, const CString& b)
{
    const CString upperA = ToUpper(a);
    const CString upperB = ToUpper(b);
    // The lengths are compared first, so memcmp does not read past the shorter string.
    return upperA.GetLength() == upperB.GetLength() &&
           std::memcmp(upperA.GetString(), upperB.GetString(), static_cast<size_t>(upperA.GetLength())) == 0;
}

template <class T>
T* FindByName(const tArray<T*>& items, const CString& name)
{
    for (T* item : items)
        if (SameNameIgnoringCase(item->name, name))
            return item;
    return nullptr;
}

// Column positions of a list laid out `rows` to a column: each column is as
// wide as its widest name plus its widest value.
struct cOverlayColumns
{
    int nameWidth[kMaxColumns] = {};
    int x[kMaxColumns] = {};
};

template <class T>
cOverlayColumns LayOutColumns(cProfilerTextOutput& output, const tArray<T*>& items, int rows)
{
    cOverlayColumns columns;
    int columnWidth[kMaxColumns] = {};
    // The cap keeps i / rows below kMaxColumns and so inside the arrays: 37 rows allow 370 items.
    const int shown = std::min(items.GetCount(), rows * kMaxColumns);
    for (int i = 0; i < shown; ++i)
        columns.nameWidth[i / rows] = std::max(
            columns.nameWidth[i / rows], static_cast<int>(output.GetTextWidth(items[i]->name) + kColumnGap));
    // A second pass, because a column's value position depends on its widest name, known only
    // after the first. A widest name of 60 gives a name width of 70; with a value of 30 the column
    // is 70 + 30 + 10 = 110 wide, and the next one starts there.
    for (int i = 0; i < shown; ++i)
    {
        const int k = i / rows;
        const float width = static_cast<float>(columns.nameWidth[k]) +
                            output.GetTextWidth(items[i]->GetValueText()) + kColumnGap;
        columnWidth[k] = std::max(columnWidth[k], static_cast<int>(width));
    }
    for (int k = 1; k < kMaxColumns; ++k)
        columns.x[k] = columns.x[k - 1] + columnWidth[k - 1];
    return columns;
}

// Draws each line twice: a black shadow one pixel down and right, then the
// text in its colour; `color(i)` gives the colour codes of item i.
template <class T, class Color>
void DrawColumns(cProfilerTextOutput& output, const tArray<T*>& items, int rows, int left, int top, Color color)
{
    const cOverlayColumns columns = LayOutColumns(output, items, rows);
    const int shown = std::min(items.GetCount(), rows * kMaxColumns);
    for (int i = 0; i < shown; ++i)
    {
        const int k = i / rows;
        const CString line = items[i]->GetLine(columns.nameWidth[k]);
        const float x = static_cast<float>(left + columns.x[k]);
        // With 37 rows, item 40 falls in column 1, row 3, which is 48 below the top.
        const float y = static_cast<float>(top + kRowHeight * (i % rows));
        output.DrawText(kShadowColor + line, x + 1.0f, y + 1.0f);
        output.DrawText(color(i) + line, x, y);
    }
}
} // namespace

cProfilerNode::cProfilerNode(const CString& name, const CString& secondName, bool percentage)
    : name(name), secondName(secondName), percentage(percentage), windowStart(Now())
{
}

void cProfilerNode::Start(bool counted)
{
    const int64_t now = Now();
    running = true;
    // Subtracting the start and adding the stop leaves the elapsed ticks without storing a start
    // stamp: 1000 and 1600 add 600. Between the two calls total and time hold an offset and not a
    // duration, so starts and stops must come in pairs.
    total -= now;
    time -= now;
    if (counted)
        count += 1.0f;
}

void cProfilerNode::Stop()
{
    const int64_t now = Now();
    running = false;
    total += now;
    time += now;
}

void cProfilerNode::CopyFrom(const cProfilerNode& source)
{
    const int64_t now = Now();
    name = source.name;
    secondName = source.secondName;
    running = source.running;
    percentage = source.percentage;
    total = source.total;
    time = source.time;
    windowStart = source.windowStart;
    count = source.count;
    // Closes the copy's window at the moment of the copy. GetTimeShare depends on this, so it is
    // meant to be asked of a snapshot.
    end = now;
}

// A window of no length (a copy taken in the tick the node was made) shows 0
// rather than a division by zero.
float cProfilerNode::GetTimeShare() const
{
    const int64_t window = end - windowStart;
    if (window == 0)
        return 0.0f;
    // A time of 600 ticks in a window of 2400 gives 25.
    return static_cast<float>(static_cast<double>(time) * 100.0 / static_cast<double>(window));
}

float cProfilerNode::GetPercentage() const
{
    // A node reports either a share or a count and answers 0 for the other, so a group's two sums
    // do not mix the kinds.
    return percentage ? GetTimeShare() : 0.0f;
}

float cProfilerNode::GetCount() const
{
    return percentage ? 0.0f : count;
}

CString cProfilerNode::GetValueText() const
{
    // A percentage node with a share of 25 reads "25.00% *0", a counting node with three starts
    // "0.0 X3".
    CString text;
    if (percentage)
        text.Format("%.2f%% *%.0f", static_cast<double>(GetPercentage()), static_cast<double>(GetCount()));
    else
        text.Format("%.1f X%.0f", static_cast<double>(GetPercentage()), static_cast<double>(GetCount()));
    return text;
}

CString cProfilerNode::GetLine(int tabPosition) const
{
    CString line;
    line.Format("%s#t%d#%s", name.GetString(), tabPosition, GetValueText().GetString());
    return line;
}

void cProfilerNode::Decay()
{
    const int64_t now = Now();
    const bool wasRunning = running;
    // A running node's time contains its start stamp, and halving that would ruin the figure. It
    // is stopped to get a true duration and started again uncounted, so the pause does not add to
    // its count.
    if (wasRunning)
        Stop();
    time /= 2;
    // The window shrinks with the time, so the share is kept: 600 of 2400 becomes 300 of 1200,
    // still 25. What is measured next weighs more against the shortened past. The total is not
    // halved.
    windowStart += (now - windowStart) / 2;
    if (wasRunning)
        Start(false);
    count *= 0.5f;
}

cProfilerGroup::cProfilerGroup(const CString& name) : name(name) {}

cProfilerGroup::~cProfilerGroup()
{
    // The nodes belong to the profiler, which deletes them through its own lists; the group only
    // lets go of its arrays.
    liveNodes.Free();
    snapshotNodes.Free();
}

void cProfilerGroup::AddNode(cProfilerNode* live, cProfilerNode* snapshot)
{
    // The first node decides whether the group's text is shown as a percentage.
    if (liveNodes.IsEmpty())
        percentage = live->percentage;
    int index = 0;
    // Keeps the nodes sorted by name, case-sensitively, so capitals come before small letters; a
    // node with an equal name goes in front of the older one. The snapshot takes the same index,
    // so both lists stay in step.
    while (index < liveNodes.GetCount() && std::strcmp(liveNodes[index]->name, live->name) < 0)
        ++index;
    liveNodes.InsertAt(index, live, true);
    snapshotNodes.InsertAt(index, snapshot, true);
}

void cProfilerGroup::Update()
{
    // Sums the snapshots, so it has to run after CopyNodes to show the current frame.
    percentageSum = 0.0f;
    countSum = 0.0f;
    for (const cProfilerNode* node : snapshotNodes)
    {
        percentageSum += node->GetPercentage();
        countSum += node->GetCount();
    }
}

CString cProfilerGroup::GetValueText() const
{
    CString text;
    if (percentage)
        text.Format("%.2f%% *%.0f", static_cast<double>(percentageSum), static_cast<double>(countSum));
    else
        text.Format("%.1f", static_cast<double>(percentageSum));
    return text;
}

CString cProfilerGroup::GetLine(int tabPosition) const
{
    CString line;
    line.Format("%s#t%d#%s", name.GetString(), tabPosition, GetValueText().GetString());
    return line;
}

cProfiler::cProfiler()
{
    CopyNodes();
}

cProfiler::~cProfiler()
{
    m_LiveNodes.DeleteAll();
    m_SnapshotNodes.DeleteAll();
    m_Groups.DeleteAll();
    m_LiveNodes.Free();
    m_SnapshotNodes.Free();
    m_Groups.Free();
}

cProfilerGroup* cProfiler::AddGroup(const CString& name)
{
    auto* group = new cProfilerGroup(name);
    m_Groups.Add(group);
    return group;
}

cProfilerNode* cProfiler::AddNode(const CString& name, const CString& secondName, bool percentage,
                                  cProfilerGroup* group)
{
    auto* live = new cProfilerNode(name, secondName, percentage);
    auto* snapshot = new cProfilerNode(name, secondName, percentage);
    // Both lists grow together, which is what lets CopyNodes pair them by index. The profiler owns
    // both nodes and the caller gets the live one to start and stop. Without a group the node is
    // measured and can be found by name, but Draw does not show it.
    m_LiveNodes.Add(live);
    m_SnapshotNodes.Add(snapshot);
    if (group)
        group->AddNode(live, snapshot);
    return live;
}

void cProfiler::RegisterTimer()
{
    m_Registered = true;
    VisualTimerServer.AddTimer(kSecondSlot, this, &cProfiler::OnSecond, 1, 1.0f);
    // The two clocks are read close together here and in OnSecond, so that their differences cover
    // the same span.
    m_StampStart = Now();
    cTime::Instance();
    m_CounterStart = ReadPerformanceCounter();
}

void cProfiler::UnregisterTimer()
{
    m_Registered = false;
    VisualTimerServer.RemoveCallbacks(this);
}

// The tick rate over the whole registered span, then the halving.
uint32_t cProfiler::OnSecond(int)
{
    const int64_t stamp = Now();
    cTime::Instance();
    const int64_t counter = ReadPerformanceCounter();
    int64_t frequency = 0;
    QueryPerformanceFrequency(&frequency);
    // Skipped when the counter has not moved, which would divide by zero. At a frequency of
    // 10,000,000, a counter difference of 20,000,000 is two seconds; 6,000,000,000 stamps in that
    // span give 3,000,000,000 ticks per second.
    if (counter != m_CounterStart)
        m_TicksPerSecond = static_cast<int64_t>(static_cast<double>(frequency) /
                                                static_cast<double>(counter - m_CounterStart) *
                                                static_cast<double>(stamp - m_StampStart));
    for (cProfilerNode* node : m_LiveNodes)
        node->Decay();
    return 0;
}

void cProfiler::CopyNodes()
{
    for (int i = 0; i < m_LiveNodes.GetCount(); ++i)
        m_SnapshotNodes[i]->CopyFrom(*m_LiveNodes[i]);
}

void cProfiler::SplitFrame()
{
    m_Visible = true;
    // Nodes of this name run across the frame boundary, so they are stopped for the copy to hold a
    // finished time and not a start offset.
    for (cProfilerNode* node : m_LiveNodes)
        if (node->running && std::strcmp(node->name, kRenderOtherNodeName) == 0)
            node->Stop();
    CopyNodes();
    for (cProfilerGroup* group : m_Groups)
        group->Update();
    // None of these nodes is running at this point, so no start is doubled, and one that was idle
    // before begins here. Restarting after the group sums keeps the copying and summing out of
    // their time.
    for (cProfilerNode* node : m_LiveNodes)
        if (std::strcmp(node->name, kRenderOtherNodeName) == 0)
            node->Start(true);
}

void cProfiler::Draw(cProfilerTextOutput& output)
{
    if (!m_Visible)
        return;
    output.BeginOverlay();
    DrawColumns(output, m_Groups, kGroupRows, 0, 0, [this](int i) {
        return CString(kTextColor) + (i == m_SelectedGroup ? kSelectedGroupColor : kGroupColor);
    });
    if (m_SelectedGroup >= 0 && m_SelectedGroup < m_Groups.GetCount())
        DrawGroup(output, *m_Groups[m_SelectedGroup]);
}

void cProfiler::DrawGroup(cProfilerTextOutput& output, const cProfilerGroup& group)
{
    output.BeginOverlay();
    DrawColumns(output, group.snapshotNodes, kNodeRows, kNodeListX, kNodeListY,
                [](int) { return CString(kTextColor); });
}

void cProfiler::SelectGroup(const CString& name)
{
    // The search does not stop at a match, so the last of several equal names wins; an unknown
    // name leaves the selection alone.
    for (int i = 0; i < m_Groups.GetCount(); ++i)
        if (SameNameIgnoringCase(m_Groups[i]->name, name))
            m_SelectedGroup = i;
}

void cProfiler::SelectPreviousGroup()
{
    if (m_SelectedGroup > 0)
        --m_SelectedGroup;
}

void cProfiler::SelectNextGroup()
{
    // Stops at the last group without wrapping round. With no groups the limit is -1 and the
    // selection stays at 0.
    if (m_SelectedGroup < m_Groups.GetCount() - 1)
        ++m_SelectedGroup;
}

cProfilerNode* cProfiler::FindNode(const CString& name) const
{
    return FindByName(m_LiveNodes, name);
}

cProfilerGroup* cProfiler::FindGroup(const CString& name) const
{
    return FindByName(m_Groups, name);
}

cProfilerNode* cProfiler::FindSnapshotNode(const CString& name) const
{
    // Both lists hold the same names in the same order, so this finds the partner of the node that
    // FindNode answers for that name.
    return FindByName(m_SnapshotNodes, name);
}
