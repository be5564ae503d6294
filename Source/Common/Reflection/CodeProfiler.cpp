/*
 * Counts time-stamp ticks per named block and turns them into window rows and a text log. Scopes
 * add their ticks to a block's frame time, and EndFrame moves that into the running sums and
 * zeroes it. A capture therefore has to sample before EndFrame, or it would record zeros. The
 * report and the capture both clear the scope counts as they read them, so each sees just what was
 * counted since the last read by either.
 */
#include "Common/Reflection/CodeProfiler.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/File.h"
#include "Platform/Win32/SystemClock.h"

namespace
{
cCodeProfiler* s_Instance = nullptr;
// Ids run on across profilers, and a capture uses them as positions in its entries, whereas a
// block's index counts within its own profiler.
int s_NextBlockId = 0;

// How many intervals of the millisecond counter the calibration measures.
constexpr int kCalibrationIntervals = 100;
// Its sum of ticks is scaled by this before it is inverted: the mean interval.
constexpr float kCalibrationMean = 0.01f;

// Waits until the millisecond counter moves on from the value it has now.
void WaitForTickChange()
{
    const uint32_t now = GetTickCount();
    while (GetTickCount() == now)
    {
    }
}

CString FormatScaled(double value)
{
    CString text;
    text.Format("%.1f", value);
    return text;
}
} // namespace

cCodeProfilerBlock::cCodeProfilerBlock(const CString& name, cCodeProfilerBlock* parent)
    : parent(parent), name(name), id(s_NextBlockId++)
{
    if (parent)
        parent->children.Add(this);
}

cCodeProfilerBlock::~cCodeProfilerBlock()
{
    // Frees the pointer array alone: the profiler's list deletes the blocks, so deleting children
    // here would delete them twice.
    children.Free();
}

cCodeProfiler* cCodeProfiler::Instance()
{
    if (!s_Instance)
    {
        s_Instance = new cCodeProfiler(MeasureCodeProfilerCalibration());
        AddExitCleanup(&cCodeProfiler::DeleteInstance);
    }
    return s_Instance;
}

void cCodeProfiler::DeleteInstance()
{
    delete s_Instance;
    s_Instance = nullptr;
}

float MeasureCodeProfilerCalibration()
{
    float ticks = 0.0f;
    for (int i = 0; i < kCalibrationIntervals; ++i)
    {
        // The first wait lines the start up with a counter change; without it the pass would time
        // a partial interval.
        WaitForTickChange();
        const uint64_t start = ReadTimeStampCounter();
        WaitForTickChange();
        ticks += static_cast<float>(ReadTimeStampCounter() - start);
    }
    // With 3,000,000 ticks per interval the sum is 300,000,000, the mean 3,000,000 and the result
    // 1/3,000,000; GetDisplayScale then makes 3,000,000 ticks show as 100.0.
    return 1.0f / (ticks * kCalibrationMean);
}

cCodeProfiler::cCodeProfiler(float calibration) : m_Calibration(calibration)
{
    m_Root = new cCodeProfilerBlock(kRootBlockName, nullptr);
    // Entered first, so "Root" gets index 0 and GetBlock finds it by name instead of making a
    // second one.
    AddBlock(m_Root);
}

cCodeProfiler::~cCodeProfiler()
{
    m_Blocks.DeleteAll();
    m_Blocks.Free();
    m_Active.Free();
}

cCodeProfilerBlock* cCodeProfiler::GetBlock(const CString& name)
{
    int index = -1;
    if (m_NameIndex.Lookup(name, index))
        return m_Blocks[index];
    auto* block = new cCodeProfilerBlock(name, m_Root);
    AddBlock(block);
    return block;
}

int cCodeProfiler::FindBlockIndex(const CString& name) const
{
    int index = -1;
    return m_NameIndex.Lookup(name, index) ? index : -1;
}

int cCodeProfiler::AddBlock(cCodeProfilerBlock* block)
{
    // Blocks leave the list only in the destructor, so an index kept by a caller stays valid as
    // long as the profiler.
    const int index = m_Blocks.Add(block);
    block->index = index;
    m_NameIndex.Add(block->name, index);
    return index;
}

cCodeProfilerBlock* cCodeProfiler::CurrentBlock() const
{
    return m_Active.IsEmpty() ? m_Root : m_Active[m_Active.GetCount() - 1];
}

void cCodeProfiler::OpenScope(cCodeProfilerBlock* block)
{
    block->active = true;
    m_Active.Add(block);
    ++block->count;
}

// Closing more scopes than were opened leaves the stack empty.
void cCodeProfiler::CloseScope(cCodeProfilerBlock* block, uint64_t start)
{
    // Time is inclusive: a scope of 100 ticks around a nested one of 40 adds 100 to its own block
    // and 40 to the other. The whole time goes to the frame in which the scope closes.
    block->frameTime += static_cast<int64_t>(ReadTimeStampCounter() - start);
    block->active = false;
    // Pops the top entry without comparing it with the block, so CurrentBlock is right only if the
    // innermost scope closes first.
    if (!m_Active.IsEmpty())
        m_Active.SetCount(m_Active.GetCount() - 1);
}

void cCodeProfiler::EndFrame()
{
    ++m_FrameCounter;
    for (cCodeProfilerBlock* block : m_Blocks)
    {
        // Counted per block, so the average of a block added late covers its own frames alone;
        // m_FrameCounter serves the interval mean and is reset separately.
        ++block->frames;
        block->interval += block->frameTime;
        if (block->frameTime > block->peak)
            block->peak = block->frameTime;
        block->total += block->frameTime;
        block->frameTime = 0;
    }
}

void cCodeProfiler::ResetPeaks()
{
    for (cCodeProfilerBlock* block : m_Blocks)
        block->peak = 0;
}

void cCodeProfiler::ResetTotals()
{
    for (cCodeProfilerBlock* block : m_Blocks)
        block->total = block->frames = block->count = 0;
}

void cCodeProfiler::ResetIntervals()
{
    for (cCodeProfilerBlock* block : m_Blocks)
        block->interval = 0;
}

void cCodeProfiler::TakeSnapshots()
{
    for (cCodeProfilerBlock* block : m_Blocks)
        block->SetSnapshot(static_cast<uint64_t>(block->interval));
}

tArray<cCodeProfilerReportRow> cCodeProfiler::BuildReport()
{
    tArray<cCodeProfilerReportRow> rows;
    const int frames = m_FrameCounter == 0 ? 1 : m_FrameCounter;
    AddReportRows(rows, m_Root, 0, GetDisplayScale(), frames);
    // Cleared after the rows are built, and together with the intervals: they are the divisor and
    // the sum of the same mean.
    SetFrameCounter(0);
    ResetIntervals();
    return rows;
}

void cCodeProfiler::AddReportRows(tArray<cCodeProfilerReportRow>& rows, cCodeProfilerBlock* block, int depth,
                                  float scale, int frames)
{
    const double total = static_cast<double>(block->total) * scale;
    cCodeProfilerReportRow row;
    row.depth = depth;
    row.index = block->index;
    row.parentIndex = block->parent ? block->parent->index : -1;
    row.name = block->name;
    // With a scale of 0.0001, an interval of 6,000,000 ticks over 4 frames shows as 150.0.
    row.value = FormatScaled(static_cast<double>(block->interval) * scale / frames);
    row.count.Format("%d", static_cast<int>(*block->GetCount()));
    block->SetCount(0);
    row.peak = FormatScaled(static_cast<double>(block->peak) * scale);
    row.total = FormatScaled(total);
    row.average = FormatScaled(block->frames == 0 ? total : total / static_cast<double>(block->frames));
    row.snapshot = FormatScaled(static_cast<double>(*block->GetSnapshot()) * scale);
    rows.Add(row);
    for (cCodeProfilerBlock* child : block->children)
        AddReportRows(rows, child, depth + 1, scale, frames);
}

// An index that names no block (FindBlockIndex's -1) measures into "Root".
cCodeProfilerScope::cCodeProfilerScope(int blockIndex) : m_Start(ReadTimeStampCounter())
{
    cCodeProfiler* profiler = cCodeProfiler::Instance();
    const bool known = blockIndex >= 0 && blockIndex < profiler->GetBlocks().GetCount();
    m_Block = known ? profiler->GetBlockAt(blockIndex) : profiler->GetRoot();
    profiler->OpenScope(m_Block);
}

cCodeProfilerScope::~cCodeProfilerScope()
{
    cCodeProfiler::Instance()->CloseScope(m_Block, m_Start);
}

cCodeProfilerCapture::cCodeProfilerCapture(cCodeProfiler& profiler) : m_Profiler(profiler) {}

cCodeProfilerCapture::~cCodeProfilerCapture()
{
    DeleteSamples();
    entries.Free();
}

void cCodeProfilerCapture::DeleteSamples()
{
    for (cCodeProfilerHistory* entry : entries)
        delete entry;
    entries.Clear();
}

void SampleProfilerHistory(cCodeProfilerCapture& capture)
{
    cCodeProfiler& profiler = capture.GetProfiler();
    const float scale = profiler.GetDisplayScale();
    for (cCodeProfilerBlock* block : profiler.GetBlocks())
    {
        if (capture.entries.GetCount() <= block->id)
        {
            const int oldCount = capture.entries.GetCount();
            // Grows by id: with 3 entries and id 5 the count becomes 6, and slots 3 to 5 are set
            // to null so that the test below can tell blocks not yet sampled.
            capture.entries.SetCount(block->id + 1);
            for (int i = oldCount; i <= block->id; ++i)
                capture.entries[i] = nullptr;
        }
        cCodeProfilerHistory*& entry = capture.entries[block->id];
        if (!entry)
        {
            entry = new cCodeProfilerHistory;
            entry->firstSample = capture.sampleCounter;
            // Scopes opened before the block joined the capture are dropped, so its first sample
            // records a count of 0.
            block->SetCount(0);
        }
        entry->times.Add(static_cast<int32_t>(static_cast<float>(block->frameTime) * scale));
        entry->counts.Add(static_cast<int32_t>(static_cast<uint32_t>(*block->GetCount())));
        block->SetCount(0);
    }
    ++capture.sampleCounter;
}

void cCodeProfilerCapture::WriteTimerLog(const CString& fileName) const
{
    CString text;
    WriteBlock(text, m_Profiler.GetRoot(), CString());
    cFile file(fileName, kFileWrite);
    if (!text.IsEmpty())
        file.Write(text.GetString(), text.GetLength());
    file.Close();
}

void cCodeProfilerCapture::WriteBlock(CString& text, const cCodeProfilerBlock* block, const CString& indent) const
{
    const cCodeProfilerHistory* entry = block->id < entries.GetCount() ? entries[block->id] : nullptr;
    // Returning here leaves out the block's children as well.
    if (!entry)
        return;
    // A block that joined at sample 5 with logStart 2 gets 3 TABs, which keeps its columns in line
    // with the others.
    const CString missed('\t', entry->firstSample > logStart ? entry->firstSample - logStart : 0);
    text += indent + block->name + "\t" + missed;
    for (int32_t time : entry->times)
        text.AppendFormat("%d\t", time);
    text += "\n";
    text += indent + block->name + " Count\t" + missed;
    for (int32_t count : entry->counts)
        text.AppendFormat("%d\t", count);
    text += "\n";
    for (const cCodeProfilerBlock* child : block->children)
        WriteBlock(text, child, indent + "  ");
}
