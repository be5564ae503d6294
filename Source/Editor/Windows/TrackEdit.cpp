/*
 * Edits a list of keys, each with a time and one value per channel, on a scrollable plot. A left
 * press picks a key or inserts one, a drag moves it and the Delete key removes it, and each edit
 * is recorded in m_Undo. m_UndoPosition splits that list: records below it are done, the rest are
 * undone and can be redone. A key taken out of the track is kept by its record, not freed. A press
 * pushes a record that EndDrag completes, so operations that touch the undo list call EndDrag
 * first.
 */
#include "Editor/Windows/TrackEdit.h"

#include "Platform/Framework/DC.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Indexed by mode, so the order must follow the mode values.
const char* const kModeNames[] = {"NONE", "PLACE", "MOVE"};
constexpr const char* kTipFormat = "mode:%s x:%4.3f y:%4.3f";
constexpr const char* kHoverFormat = " key:%.4f subkey:%d";
// The 32-bit float nearest 0.1, as the tolerances were always computed with it.
constexpr double kTenth = static_cast<double>(0.1f);
constexpr int kTipDelay = 100;
// The plot's frame: pure red, one pixel.
constexpr COLORREF kFrameColour = RGB(255, 0, 0);
constexpr int kSelectedMarker = 1;
constexpr int kMarker = 0;
constexpr int kMarkerShape = 6;
constexpr int kMarkerSize = 3;

// Grows with the visible span, so the reach of the mouse stays the same share of the plot at any
// zoom. A span of 100 gives 10 times kToleranceFactor.
float Tolerance(int visible) { return static_cast<float>(visible * kTenth * CTrackEdit::kToleranceFactor); }

// Whether an undo record owns its key: an undone insertion, a standing deletion.
bool OwnsKey(const TrackUndoRecord& record, bool done)
{
    return done ? record.kind == TrackUndoRecord::eDelete : record.kind == TrackUndoRecord::eInsert;
}

// The caller must pass the side of m_UndoPosition the record is on. A wrong flag would delete a
// key that the list still holds, or lose one that only the record holds.
void FreeRecord(std::unique_ptr<TrackUndoRecord>& record, bool done)
{
    if (OwnsKey(*record, done))
        delete record->key;
    record.reset();
}
} // namespace

CTrackEdit::CTrackEdit() = default;

CTrackEdit::~CTrackEdit() { ClearUndo(); }

BOOL CTrackEdit::Create(CWnd* parent, UINT id, const RECT& place)
{
    if (!CreatePanel(parent, id, WS_HSCROLL | WS_VSCROLL))
        return FALSE;
    MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top);
    UpdateScrollBars();
    return TRUE;
}

int CTrackEdit::OnCreate()
{
    SetToolTipDelay(kTipDelay);
    SetToolTipText("");
    return 0;
}

void CTrackEdit::Changed()
{
    if (m_OnChanged)
        m_OnChanged();
}

void CTrackEdit::Repaint() { Invalidate(TRUE); }

// Needs a list, because the list's creator makes a key of the matching type for the copy.
std::unique_ptr<GraphData> CTrackEdit::Snapshot(const GraphData* key) const
{
    std::unique_ptr<GraphData> copy = m_List->GetCreator()->Create();
    copy->CopyFrom(*key);
    return copy;
}

void CTrackEdit::SetTrack(GraphDataList* list)
{
    // Runs while m_List is still the old list, because closing a drag takes a snapshot through it.
    // The undo records go next, as they point to keys of the old list.
    EndDrag();
    ClearUndo();
    if (m_List)
        Changed();
    totalFrames = kInitialTotalFrames;
    valueRange = kInitialValueRange;
    visibleFrames = kInitialVisibleFrames;
    visibleRange = kInitialVisibleRange;
    scrollX = 0;
    scrollY = 0;
    valueMinimum = 0;
    selectedKey = nullptr;
    selectedChannel = 0;
    mode = eModeNone;
    m_List = list;
    UpdateScrollBars();
    Repaint();
}

// Called after a deletion, an undo or a redo, when the old selection may no longer be in the list.
// An empty list leaves no selection.
void CTrackEdit::SelectFirstKey()
{
    selectedKey = m_List ? m_List->GetFirst() : nullptr;
    selectedChannel = 0;
}

// Accepts only times strictly between the key's neighbours, so a drag can neither reorder keys nor
// give two the same time. With keys at 10, 20 and 30, the middle one may go to 25 but not to 30.
// The negated comparison also rejects NaN.
bool CTrackEdit::IsValidKeyTime(const GraphData* key, float t) const
{
    if (!key || !m_List || !(t >= 0.0f) || t > static_cast<float>(totalFrames))
        return false;
    if (t > key->time)
    {
        const GraphData* next = m_List->FindAfter(key->time);
        return !next || t < next->time;
    }
    const GraphData* previous = m_List->FindBefore(key->time);
    return !previous || t > previous->time;
}

// Only the key nearest in time is tried, and it counts as hit if any of its channels lies within
// tolerance of the value.
GraphData* CTrackEdit::HitTest(float t, float v) const
{
    GraphData* key = m_List ? m_List->FindNearest(t) : nullptr;
    if (!key || !(std::fabs(key->time - t) < Tolerance(visibleFrames)))
        return nullptr;
    const float tolerance = Tolerance(visibleRange);
    for (int channel = 0; channel < key->GetChannelCount(); ++channel)
        if (std::fabs(key->GetValue(channel) - v) < tolerance)
            return key;
    return nullptr;
}

// Takes the first channel within tolerance, in channel order, and falls back to 0 when none is.
int CTrackEdit::NearestChannel(const GraphData* key, float v) const
{
    const float tolerance = Tolerance(visibleRange);
    for (int channel = 0; channel < key->GetChannelCount(); ++channel)
        if (std::fabs(key->GetValue(channel) - v) < tolerance)
            return channel;
    return 0;
}

// Sets the graph's rectangle from the present client area, so mouse mapping is right even before
// the next paint after a resize.
RECT CTrackEdit::PlotRect()
{
    RECT client;
    GetClientRect(&client);
    m_Graph.SetRect(client);
    return m_Graph.GetPlotRect();
}

void CTrackEdit::MapPoint(POINT point, bool clamped, float& t, float& v)
{
    const RECT plot = PlotRect();
    const float width = static_cast<float>(plot.right - plot.left);
    const float height = static_cast<float>(plot.bottom - plot.top);
    const float px = static_cast<float>(point.x - plot.left);
    const float py = static_cast<float>(point.y - plot.top);
    // With a plot 200 pixels wide, 100 visible frames and scrollX 10, a point 50 pixels in gives
    // 50 / 2 + 10 = 35. The value is measured from the bottom, since pixel rows count downwards.
    t = px / (width / static_cast<float>(visibleFrames)) + static_cast<float>(scrollX);
    v = (height - py) / (height / static_cast<float>(visibleRange)) + static_cast<float>(scrollY + valueMinimum);
    if (!clamped)
        return;
    t = std::clamp(t, 0.0f, static_cast<float>(totalFrames));
    v = std::clamp(v, static_cast<float>(valueMinimum), static_cast<float>(valueMinimum + valueRange));
}

void CTrackEdit::OnLButtonDown(UINT, POINT point)
{
    float t = 0.0f;
    float v = 0.0f;
    MapPoint(point, true, t, v);
    if (!m_List)
    {
        mode = eModeNone;
        selectedKey = nullptr;
        Repaint();
        return;
    }
    // Closes a drag whose button release never arrived, before new records are pushed on top of
    // its own.
    EndDrag();
    GraphData* key = HitTest(t, v);
    if (!key)
    {
        const RECT plot = PlotRect();
        const GraphData* nearest = m_List->FindNearest(t);
        // The position was clamped, so a press outside the plot would otherwise insert a key at
        // the edge. A time already taken is refused because keys must differ in time.
        if (point.x < plot.left || point.x > plot.right || point.y < plot.top || point.y > plot.bottom ||
            (nearest && nearest->time == t))
        {
            Repaint();
            return;
        }
        GraphData* before = m_List->FindBefore(t);
        const GraphData* after = m_List->FindAfter(t);
        key = m_List->InsertAfter(nullptr, before);
        key->time = t;
        // Between two keys each channel starts at the neighbours' mean, so 2 and 6 give 4 whatever
        // the pointer's height. Before the first or after the last key, all channels take the
        // pointer's value.
        for (int channel = 0; channel < key->GetChannelCount(); ++channel)
            key->SetValue(channel, before && after ? (before->GetValue(channel) + after->GetValue(channel)) * 0.5f : v);
        selectedKey = key;
        selectedChannel = NearestChannel(key, v);
        auto insert = std::make_unique<TrackUndoRecord>();
        insert->kind = TrackUndoRecord::eInsert;
        insert->key = key;
        PushUndo(std::move(insert));
    }
    mode = eModeMove;
    selectedKey = key;
    selectedChannel = NearestChannel(key, v);
    buttonDownTick = GetTickCount();
    // Every press that reaches here opens a modify record, even without movement. A press that
    // inserts therefore leaves two records, and the first undo reverts the move, the second the
    // insertion.
    auto modify = std::make_unique<TrackUndoRecord>();
    modify->kind = TrackUndoRecord::eModify;
    modify->key = key;
    modify->before = Snapshot(key);
    PushUndo(std::move(modify));
    Repaint();
}

void CTrackEdit::OnLButtonUp(UINT, POINT) { EndDrag(); }

// Fills in the state after the drag in the newest done record, which must still be the one pushed
// by the press. The mode is cleared first, so a repeated call does nothing.
void CTrackEdit::EndDrag()
{
    if (mode != eModeMove)
        return;
    mode = eModeNone;
    if (m_UndoPosition > 0 && selectedKey)
        m_Undo[m_UndoPosition - 1]->after = Snapshot(selectedKey);
    Changed();
}

void CTrackEdit::OnMouseMove(UINT, POINT point)
{
    float t = 0.0f;
    float v = 0.0f;
    MapPoint(point, true, t, v);
    CString tip;
    tip.Format(kTipFormat, kModeNames[mode], static_cast<double>(t), static_cast<double>(v));
    // Unsigned, so that a tick count that wrapped since the press still counts forward.
    const uint32_t held = GetTickCount() - buttonDownTick;
    // A press must outlast kDragDelay before it moves the key, so a quick click only selects.
    if (mode == eModeMove && held > kDragDelay && selectedKey)
        Drag(t, v);
    else
        DescribeHover(point, v, tip);
    SetToolTipText(tip);
}

void CTrackEdit::Drag(float t, float v)
{
    // A refused time discards the value change too, and the key stays at its last accepted place.
    if (IsValidKeyTime(selectedKey, t))
    {
        selectedKey->time = t;
        if (GetAsyncKeyState(VK_LCONTROL))
        {
            // Measured before the loop, which changes the selected channel as well. Channels at 2
            // and 5 with the first dragged to 3 shift by 1, to 3 and 6.
            const float shift = v - selectedKey->GetValue(selectedChannel);
            for (int channel = 0; channel < selectedKey->GetChannelCount(); ++channel)
                selectedKey->SetValue(channel, selectedKey->GetValue(channel) + shift);
        }
        else
            selectedKey->SetValue(selectedChannel, v);
    }
    Repaint();
}

void CTrackEdit::DescribeHover(POINT point, float v, CString& tip)
{
    if (!m_List)
        return;
    float t = 0.0f;
    float unclampedV = 0.0f;
    // Mapped again without clamping, so a pointer outside the plot does not seem to touch a key at
    // its edge.
    MapPoint(point, false, t, unclampedV);
    const GraphData* key = HitTest(t, unclampedV);
    SetCursorShape(key ? eCursorShape::eCross : eCursorShape::eArrow);
    if (key)
        tip.AppendFormat(kHoverFormat, static_cast<double>(key->time), NearestChannel(key, v));
}

void CTrackEdit::OnKeyUp(UINT key, UINT, UINT)
{
    if (key != VK_DELETE || !selectedKey || !m_List)
        return;
    // The drag must close while the key is still selected, since its final state is copied from
    // the selection.
    EndDrag();
    auto record = std::make_unique<TrackUndoRecord>();
    record->kind = TrackUndoRecord::eDelete;
    record->key = selectedKey;
    m_List->Unlink(selectedKey);
    // Cleared before PushUndo, whose change callback would otherwise run with a selected key that
    // has left the list.
    selectedKey = nullptr;
    PushUndo(std::move(record));
    SelectFirstKey();
    Repaint();
}

// A new edit ends the chance to redo. Undone insertions hold the only pointer to their keys, so
// these are deleted here.
void CTrackEdit::DropUndone()
{
    for (int i = m_UndoPosition; i < GetUndoCount(); ++i)
        FreeRecord(m_Undo[i], false);
    m_Undo.resize(static_cast<size_t>(m_UndoPosition));
}

void CTrackEdit::PushUndo(std::unique_ptr<TrackUndoRecord> record)
{
    DropUndone();
    // Undone records are gone by now, so the front record is a done one. If it is a deletion, its
    // key is freed for good.
    if (GetUndoCount() == kMaxUndo)
    {
        FreeRecord(m_Undo.front(), true);
        m_Undo.erase(m_Undo.begin());
    }
    m_Undo.push_back(std::move(record));
    m_UndoPosition = GetUndoCount();
    Changed();
}

// Keys still in the track are left alone; only those that a record owns are deleted.
void CTrackEdit::ClearUndo()
{
    for (int i = 0; i < GetUndoCount(); ++i)
        FreeRecord(m_Undo[i], i < m_UndoPosition);
    m_Undo.clear();
    m_UndoPosition = 0;
}

void CTrackEdit::ApplyUndoRecord(const TrackUndoRecord& record, bool undo)
{
    switch (record.kind)
    {
    case TrackUndoRecord::eModify:
        // A missing snapshot leaves the key as it is.
        if (const GraphData* snapshot = undo ? record.before.get() : record.after.get())
            record.key->CopyFrom(*snapshot);
        break;
    case TrackUndoRecord::eInsert:
    case TrackUndoRecord::eDelete:
        // Undoing an insertion and redoing a deletion take the key out; the others put it back.
        if (undo == (record.kind == TrackUndoRecord::eInsert))
            m_List->Unlink(record.key);
        else
            m_List->InsertAfter(record.key, m_List->FindBefore(record.key->time));
        break;
    }
}

void CTrackEdit::Undo()
{
    EndDrag();
    if (m_UndoPosition == 0 || !m_List)
        return;
    // The position drops first because the newest done record sits just below it. With three
    // records, undo applies index 2 and leaves position 2; redo applies index 2 and returns to 3.
    --m_UndoPosition;
    ApplyUndoRecord(*m_Undo[m_UndoPosition], true);
    SelectFirstKey();
    Changed();
    Repaint();
}

void CTrackEdit::Redo()
{
    EndDrag();
    if (m_UndoPosition == GetUndoCount() || !m_List)
        return;
    ApplyUndoRecord(*m_Undo[m_UndoPosition], false);
    ++m_UndoPosition;
    SelectFirstKey();
    Changed();
    Repaint();
}

void CTrackEdit::SetChannelValue(int channel, float value)
{
    EndDrag();
    if (!selectedKey || !m_List || channel < 0 || channel >= selectedKey->GetChannelCount())
        return;
    auto record = std::make_unique<TrackUndoRecord>();
    record->kind = TrackUndoRecord::eModify;
    record->key = selectedKey;
    // Both snapshots are taken here, as no drag is open for EndDrag to complete.
    record->before = Snapshot(selectedKey);
    selectedKey->SetValue(channel, value);
    record->after = Snapshot(selectedKey);
    PushUndo(std::move(record));
}

void CTrackEdit::UpdateScrollBars()
{
    // The outer max wins when more is visible than exists, giving 0. With 100 frames and 30
    // visible, scrollX stops at 70.
    scrollX = std::max(std::min(scrollX, totalFrames - visibleFrames), 0);
    scrollY = std::max(std::min(scrollY, valueRange - visibleRange), 0);
    SCROLLINFO horizontal;
    horizontal.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    horizontal.nMin = 0;
    // Windows limits the thumb to nMax - nPage + 1, so 99 - 30 + 1 = 70 agrees with the clamp
    // above.
    horizontal.nMax = totalFrames - 1;
    horizontal.nPage = static_cast<UINT>(std::max(visibleFrames, 0));
    horizontal.nPos = scrollX;
    SetScrollInfo(SB_HORZ, &horizontal);
    SCROLLINFO vertical = horizontal;
    vertical.nMax = valueRange - 1;
    vertical.nPage = static_cast<UINT>(std::max(visibleRange, 0));
    // Values grow upwards but scroll positions grow downwards. With a range of 10, 4 visible and
    // scrollY 0, the thumb stands at 6, the bottom.
    vertical.nPos = valueRange - scrollY - visibleRange;
    SetScrollInfo(SB_VERT, &vertical);
}

// Steps may overshoot here, because UpdateScrollBars brings scrollX back into range.
void CTrackEdit::OnHScroll(UINT code, UINT position)
{
    switch (code)
    {
    case SB_LINELEFT: scrollX -= 1; break;
    case SB_LINERIGHT: scrollX += 1; break;
    case SB_PAGELEFT: scrollX -= visibleFrames; break;
    case SB_PAGERIGHT: scrollX += visibleFrames; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: scrollX = static_cast<int>(position); break;
    default: return;
    }
    UpdateScrollBars();
    Repaint();
}

void CTrackEdit::OnVScroll(UINT code, UINT position)
{
    switch (code)
    {
    case SB_LINEUP: scrollY += 1; break;
    case SB_LINEDOWN: scrollY -= 1; break;
    case SB_PAGEUP: scrollY += visibleRange; break;
    case SB_PAGEDOWN: scrollY -= visibleRange; break;
    case SB_THUMBPOSITION:
    // Inverts the position set in UpdateScrollBars: thumb 6 of range 10 with 4 visible gives
    // scrollY 0.
    case SB_THUMBTRACK: scrollY = valueRange - visibleRange - static_cast<int>(position); break;
    default: return;
    }
    UpdateScrollBars();
    Repaint();
}

void CTrackEdit::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CTrackEdit::Paint(CDC* dc)
{
    RECT client;
    GetClientRect(&client);
    m_Graph.SetRect(client);
    m_Graph.BeginDraw(dc);
    DrawTrack();
    m_Graph.EndDraw(dc);
}

void CTrackEdit::DrawTrack()
{
    if (!m_List)
        return;
    // The window is given in absolute frames and values, while markers and segments below are
    // passed relative to its lower left corner.
    m_Graph.SetWindow(scrollX, valueMinimum + scrollY, scrollX + visibleFrames, valueMinimum + scrollY + visibleRange);
    m_Graph.DrawGrid();
    m_Graph.DrawFrame(kFrameColour, 1);
    m_Graph.DrawAxes();
    const GraphData* previous = nullptr;
    for (const GraphData* key = m_List->GetFirst(); key; previous = key, key = key->next)
    {
        const double x = key->time - scrollX;
        for (int channel = 0; channel < key->GetChannelCount(); ++channel)
        {
            const double y = key->GetValue(channel) - scrollY - valueMinimum;
            m_Graph.DrawMarker(key == selectedKey ? kSelectedMarker : kMarker, x, y, kMarkerShape, kMarkerSize);
            // The previous key is read with this key's channel index, so the keys of a track must
            // have the same number of channels.
            if (previous)
                m_Graph.DrawSegment(previous->GetChannelColour(channel), previous->time - scrollX,
                                    previous->GetValue(channel) - scrollY - valueMinimum, x, y);
        }
    }
}
