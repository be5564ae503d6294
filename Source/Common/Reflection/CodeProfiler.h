// cCodeProfiler: how much processor time named blocks of code take per frame.
//
// Blocks form a tree under "Root". Measured code opens a scope on a block
// (cCodeProfilerScope, on the stack); the scope adds its time-stamp-counter
// ticks to the block's frame time. Once per frame the main loop folds every
// block's frame time into its interval, peak and total (EndFrame). The
// profiler window reads these once a second (BuildReport); a debug capture
// (cCodeProfilerCapture) records every frame's values and writes them to
// "TimerLog.txt".
//
//     static const int s_Block = cCodeProfiler::Instance()->AddBlock(
//         new cCodeProfilerBlock("Pathfinding", cCodeProfiler::Instance()->GetBlock("AI")));
//     { cCodeProfilerScope scope(s_Block); FindPaths(); }
//
// Times are counted in time-stamp ticks and displayed in hundredths of the
// interval at which the system millisecond counter changes (hundredths of a
// millisecond here): the program's profiler measures, once when it is made,
// how many ticks that interval takes, busy-waiting on about 200 changes.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>

// The file a capture writes, in the current folder.
inline constexpr const char* kTimerLogFileName = "TimerLog.txt";
// The name of the block at the top of the tree.
inline constexpr const char* kRootBlockName = "Root";

class cCodeProfilerBlock
{
public:
    // Appends itself to `parent`'s children when there is a parent.
    cCodeProfilerBlock(const CString& name, cCodeProfilerBlock* parent);
    virtual ~cCodeProfilerBlock();
    cCodeProfilerBlock(const cCodeProfilerBlock&) = delete;
    cCodeProfilerBlock& operator=(const cCodeProfilerBlock&) = delete;

    virtual void SetCount(uint64_t value) { count = static_cast<int64_t>(value); }
    virtual void AddCount(uint64_t value) { count += static_cast<int64_t>(value); }
    virtual int64_t* GetCount() { return &count; }
    virtual void SetSnapshot(uint64_t value) { snapshot = static_cast<int64_t>(value); }
    virtual int64_t* GetSnapshot() { return &snapshot; }

    tArray<cCodeProfilerBlock*> children; // in creation order; not owned
    cCodeProfilerBlock* parent;           // null for "Root"
    int64_t peak = 0;      // largest frame time since the last peak reset
    int64_t total = 0;     // frame times since the last total reset
    int64_t interval = 0;  // frame times since the window's last refresh
    int64_t frames = 0;    // frames ended since the last total reset
    int64_t count = 0;     // scopes opened since the count was last read
    int64_t snapshot = 0;  // a copy of the interval taken on request
    int64_t frameTime = 0; // ticks of the frame in progress
    CString name;
    bool active = false;   // a scope of the block is open
    int id;                // from a program-wide counter
    int index = -1;        // in its profiler's block list; -1 until added
};

// One row of the profiler window: a block, indented by its depth.
struct cCodeProfilerReportRow
{
    int depth = 0;        // 0 for "Root"
    int index = 0;        // the block's index in the profiler
    int parentIndex = -1; // the parent's index; -1 for "Root"
    CString name;
    CString value; // mean ticks per frame since the last refresh
    CString count;
    CString peak;
    CString total;
    CString average;
    CString snapshot;
};

class cCodeProfiler : public cRoot
{
public:
    // The program's profiler, made on the first call and deleted by the exit
    // clean-up list.
    static cCodeProfiler* Instance();

    // A profiler holding "Root" alone that displays ticks x calibration x 100;
    // the program uses Instance(), which measures its calibration.
    explicit cCodeProfiler(float calibration);
    ~cCodeProfiler() override;

    // The block of that name; a new name makes a new block under "Root".
    cCodeProfilerBlock* GetBlock(const CString& name);
    // The index of the named block, or -1.
    int FindBlockIndex(const CString& name) const;
    // Appends a block made by the caller (the profiler owns it from now on)
    // and returns its index.
    int AddBlock(cCodeProfilerBlock* block);
    // The innermost block with an open scope; "Root" when none is open.
    cCodeProfilerBlock* CurrentBlock() const;

    // Folds every block's frame time into its statistics; once per frame.
    void EndFrame();

    void ResetPeaks();
    void ResetTotals();
    void ResetIntervals();
    void TakeSnapshots();

    virtual void SetFrameCounter(int frames) { m_FrameCounter = frames; }
    virtual int* GetFrameCounter() { return &m_FrameCounter; }

    // The reciprocal of the ticks between two changes of the millisecond counter.
    float GetCalibration() const { return m_Calibration; }
    // The factor from ticks to displayed units.
    float GetDisplayScale() const { return m_Calibration * 100.0f; }

    // The window's refresh: one row per block, depth first from "Root". Reads
    // and clears every block's count, then clears the frame counter and the
    // intervals, so "Value" is the mean per frame since the last refresh.
    tArray<cCodeProfilerReportRow> BuildReport();

    // The scope's two halves: the block is pushed on the stack of open
    // blocks, and its time since `start` is counted when it is closed.
    void OpenScope(cCodeProfilerBlock* block);
    void CloseScope(cCodeProfilerBlock* block, uint64_t start);

    const tArray<cCodeProfilerBlock*>& GetBlocks() const { return m_Blocks; }
    cCodeProfilerBlock* GetBlockAt(int index) const { return m_Blocks[index]; }
    cCodeProfilerBlock* GetRoot() const { return m_Root; }

private:
    static void DeleteInstance();
    void AddReportRows(tArray<cCodeProfilerReportRow>& rows, cCodeProfilerBlock* block, int depth, float scale,
                       int frames);

    tHashMap<int, CString, 251> m_NameIndex;
    tArray<cCodeProfilerBlock*> m_Blocks; // owned; index 0 is "Root"
    cCodeProfilerBlock* m_Root = nullptr;
    float m_Calibration;
    int m_FrameCounter = 0;
    tArray<cCodeProfilerBlock*> m_Active; // the open scopes' blocks, innermost last
};

// The calibration of the program's profiler: the reciprocal of the mean
// number of time-stamp ticks between two consecutive changes of the system
// millisecond counter, over 100 such intervals. Busy-waits for them.
float MeasureCodeProfilerCalibration();

// Measures the code between its construction and its destruction on one
// block of the program's profiler. Scopes nest and close in reverse order.
class cCodeProfilerScope
{
public:
    // `blockIndex` as AddBlock or FindBlockIndex gave it; -1 measures "Root".
    explicit cCodeProfilerScope(int blockIndex);
    ~cCodeProfilerScope();
    cCodeProfilerScope(const cCodeProfilerScope&) = delete;
    cCodeProfilerScope& operator=(const cCodeProfilerScope&) = delete;

private:
    cCodeProfilerBlock* m_Block;
    uint64_t m_Start;
};

// The frame values of one block since it entered the capture.
struct cCodeProfilerHistory
{
    int firstSample = 0; // the capture's sample counter when the entry was made
    tArray<int32_t> times;
    tArray<int32_t> counts;
};

// The debug capture: every frame's time and count of every block.
class cCodeProfilerCapture
{
public:
    explicit cCodeProfilerCapture(cCodeProfiler& profiler);
    ~cCodeProfilerCapture();
    cCodeProfilerCapture(const cCodeProfilerCapture&) = delete;
    cCodeProfilerCapture& operator=(const cCodeProfilerCapture&) = delete;

    // Writes the history as two lines per block (times, then counts), the
    // tree from "Root" with two spaces of indent per level; a block that
    // joined later is moved right by one TAB per frame it missed. Throws the
    // file layer's exceptions.
    void WriteTimerLog(const CString& fileName = kTimerLogFileName) const;
    void DeleteSamples();

    cCodeProfiler& GetProfiler() const { return m_Profiler; }

    tArray<cCodeProfilerHistory*> entries; // by block id; null where a block has none
    int logStart = 0;                      // the first sample the log reports
    int sampleCounter = 0;                 // frames sampled so far

private:
    void WriteBlock(CString& text, const cCodeProfilerBlock* block, const CString& indent) const;

    cCodeProfiler& m_Profiler;
};

// Records the frame of every block into the capture and clears the counts;
// the main loop calls it before cCodeProfiler::EndFrame while a capture runs.
void SampleProfilerHistory(cCodeProfilerCapture& capture);
