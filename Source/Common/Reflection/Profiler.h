// cProfiler: the on-screen profiler overlay.
//
// Named timing nodes measure, on the processor's time-stamp counter, either
// the share of time during which a piece of work runs (percentage nodes) or
// how often it starts (count nodes). Once a second both are halved, so older
// time weighs half as much for every second that has passed. Nodes sit in
// named groups; once per frame the frame split copies every node into a
// snapshot, from which the group sums and the overlay read. The overlay lists
// the groups with their sums (the selected one in red) and beside them the
// nodes of the selected group, as text with inline colour and tab codes,
// drawn through a cProfilerTextOutput (cProfilerText in the game).
//
//     cProfilerGroup* group = profiler.AddGroup("Render");
//     cProfilerNode* node = profiler.AddNode("Terrain", "", true, group);
//     node->Start(true); DrawTerrain(); node->Stop();
//     profiler.SplitFrame(); profiler.Draw(output);
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

// Where the overlay's text goes: the game's text renderer, or a test font.
// Texts carry the inline codes of formatted text ("#c...#" colours, "#t<x>#"
// tab positions); positions are screen pixels.
class cProfilerTextOutput
{
public:
    virtual ~cProfilerTextOutput() = default;
    // Selects the overlay's font ("sima"), no alignment and opaque white.
    virtual void BeginOverlay() = 0;
    // The width in pixels of a plain text in the overlay's font.
    virtual float GetTextWidth(const CString& text) = 0;
    // Draws a text with inline codes at screen pixel (x, y).
    virtual void DrawText(const CString& text, float x, float y) = 0;
};

// The font the overlay asks for.
inline constexpr const char* kProfilerFontName = "sima";
// The node that the frame split restarts every frame, by its exact name.
inline constexpr const char* kRenderOtherNodeName = "RenderOther";

class cProfilerNode
{
public:
    cProfilerNode(const CString& name, const CString& secondName, bool percentage);

    // `counted` adds 1 to the count; the once-a-second restart does not.
    void Start(bool counted);
    void Stop();

    // Copies the source and stamps `end` with the time of the copy.
    void CopyFrom(const cProfilerNode& source);
    // Share of the window spent running, in percent; 0 for a count node.
    float GetPercentage() const;
    // The same ratio whatever the node's kind.
    float GetTimeShare() const;
    // The count for a count node; 0 for a percentage node.
    float GetCount() const;
    CString GetValueText() const;
    CString GetLine(int tabPosition) const;
    // Halves the time, the distance from the window start to now, and the count.
    void Decay();

    CString name;
    CString secondName;
    bool running = false;
    bool percentage;
    int64_t total = 0;       // ticks run since the node was made (minus the start while running)
    int64_t time = 0;        // the same, halved once a second
    int64_t windowStart;     // moved halfway towards now once a second
    int64_t end = 0;         // when this snapshot was copied
    float count = 0.0f;      // counted starts, halved once a second
};

class cProfilerGroup
{
public:
    explicit cProfilerGroup(const CString& name);
    ~cProfilerGroup();
    cProfilerGroup(const cProfilerGroup&) = delete;
    cProfilerGroup& operator=(const cProfilerGroup&) = delete;

    // Files a live node and its snapshot, keeping the group sorted by name
    // (bytes compared, case counting). The first node sets the group's kind.
    void AddNode(cProfilerNode* live, cProfilerNode* snapshot);
    // The sums over the group's snapshot nodes.
    void Update();
    CString GetValueText() const;
    CString GetLine(int tabPosition) const;

    CString name;
    bool percentage = true;
    float percentageSum = 0.0f;
    float countSum = 0.0f;
    tArray<cProfilerNode*> liveNodes;     // sorted by name; not owned
    tArray<cProfilerNode*> snapshotNodes; // entry i copies live entry i; not owned
};

class cProfiler : public cRoot
{
public:
    cProfiler();
    // Deletes the nodes and the groups; does not unregister from the timer
    // server, so a registered profiler is unregistered first.
    ~cProfiler() override;
    cProfiler(const cProfiler&) = delete;
    cProfiler& operator=(const cProfiler&) = delete;

    // A new group, owned by the profiler.
    cProfilerGroup* AddGroup(const CString& name);
    // A new live node with its snapshot, filed in `group` (may be null).
    cProfilerNode* AddNode(const CString& name, const CString& secondName, bool percentage, cProfilerGroup* group);

    // The once-a-second averaging on the visual timer server (slot 16).
    void RegisterTimer();
    void UnregisterTimer();
    uint32_t OnSecond(int slot);

    void CopyNodes();
    // Once per frame: shows the overlay, takes the snapshots, sums the groups
    // and restarts "RenderOther".
    void SplitFrame();
    void Draw(cProfilerTextOutput& output);
    void DrawGroup(cProfilerTextOutput& output, const cProfilerGroup& group);
    void Hide() { m_Visible = false; }

    // By name, letter case not counting; SelectGroup takes the last match.
    void SelectGroup(const CString& name);
    void SelectPreviousGroup();
    void SelectNextGroup();
    cProfilerNode* FindNode(const CString& name) const;
    cProfilerGroup* FindGroup(const CString& name) const;
    cProfilerNode* FindSnapshotNode(const CString& name) const;

    bool IsVisible() const { return m_Visible; }
    bool IsRegistered() const { return m_Registered; }
    int GetSelectedGroup() const { return m_SelectedGroup; }
    int64_t GetTicksPerSecond() const { return m_TicksPerSecond; }
    const tArray<cProfilerGroup*>& GetGroups() const { return m_Groups; }

private:
    tArray<cProfilerNode*> m_LiveNodes;     // owned
    tArray<cProfilerNode*> m_SnapshotNodes; // owned; entry i copies live entry i
    tArray<cProfilerGroup*> m_Groups;       // owned
    int64_t m_CounterStart = 0;
    int64_t m_StampStart = 0;
    int64_t m_TicksPerSecond = 0;
    bool m_Visible = false;
    bool m_Registered = false;
    int m_SelectedGroup = 0;
};
