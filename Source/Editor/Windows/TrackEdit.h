// CTrackEdit: the plot of the keyframe window. It shows the keys of one
// track (GraphData.h) as curves over time, places, drags and deletes keys
// with the mouse, keeps an undo stack of 100 steps and holds the plot's zoom
// and scroll state. It knows nothing of properties: after every change of the
// keys it calls the change callback its window set, which writes the track
// back into the edited object and refreshes the key panel.
//
// A point of the client area maps onto the track through the graph
// control's plot rectangle: the visible frames across its width from the
// horizontal scroll on, the visible range up its height from the value
// minimum plus the vertical scroll. Times and values stay as mapped (no
// snapping to whole frames). A click near a key (about a 55th of the visible
// spans) picks it, a click elsewhere inside the plot makes a key; a press
// starts a drag that moves the key only after 100 ms, never onto or past a
// neighbour, all channels together while the left Control key is down.
#pragma once

#include "Editor/Windows/GraphControl.h"
#include "Editor/Windows/GraphData.h"
#include "Platform/Framework/Wnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDC;

// One step of the undo stack. Its snapshots are keys of the track's kind.
// An Insert record owns its key while the insertion is undone (the key is out
// of the list), a Delete record while the deletion stands; the stack frees
// them by those rules.
struct TrackUndoRecord
{
    enum eKind : int
    {
        eModify = 0,
        eInsert = 1,
        eDelete = 2,
    };

    eKind kind = eModify;
    GraphData* key = nullptr;
    std::unique_ptr<GraphData> before;
    std::unique_ptr<GraphData> after;
};

class CTrackEdit : public CWnd
{
public:
    enum eMode : int
    {
        eModeNone = 0,
        eModePlace = 1,
        eModeMove = 2,
    };

    static constexpr int kMaxUndo = 100;
    // The part of the visible spans within which a click picks a key.
    static constexpr double kToleranceFactor = 0.18181818181818182;
    // A press moves nothing for this long, so that a click does not nudge its key.
    static constexpr uint32_t kDragDelay = 100;
    // The state of a view with no track.
    static constexpr int kInitialTotalFrames = 50;
    static constexpr int kInitialValueRange = 50;
    static constexpr int kInitialVisibleFrames = 10;
    static constexpr int kInitialVisibleRange = 10;

    CTrackEdit();
    ~CTrackEdit() override;

    // The view as a child window of the keyframe window, with both scroll bars.
    BOOL Create(CWnd* parent, UINT id, const RECT& place);

    // Clears the undo stack, writes the old track back once (change
    // callback), resets the zoom and scroll state and shows the new list
    // (none: an empty view). The list stays its owner's.
    void SetTrack(GraphDataList* list);
    void SetChangeCallback(std::function<void()> callback) { m_OnChanged = std::move(callback); }

    void Undo();
    void Redo();
    // Sets a channel of the selected key as one undoable step.
    void SetChannelValue(int channel, float value);
    // The first key and channel 0, or no selection.
    void SelectFirstKey();
    // Whether the key may move to t: inside [0, total frames] and strictly
    // between its neighbours.
    bool IsValidKeyTime(const GraphData* key, float t) const;
    // Clamps the scroll state to the present zoom and shows it in the bars;
    // after any change of the frames, ranges or value minimum.
    void UpdateScrollBars();
    void ClearUndo();
    void PushUndo(std::unique_ptr<TrackUndoRecord> record);

    // The key near (t, v) within the tolerances, or null.
    GraphData* HitTest(float t, float v) const;
    // The first channel of the key near v, else 0.
    int NearestChannel(const GraphData* key, float v) const;

    // Draws the view into a device context as its paint does.
    void Paint(CDC* dc);
    void DrawTrack();

    int GetUndoCount() const { return static_cast<int>(m_Undo.size()); }
    int GetUndoPosition() const { return m_UndoPosition; }
    const TrackUndoRecord* GetUndoRecord(int index) const { return m_Undo[index].get(); }
    GraphDataList* GetKeyList() const { return m_List; }
    // The track point of a client point, limited to the track or not.
    void MapPoint(POINT point, bool clamped, float& t, float& v);

    // The state the keyframe window reads and sets directly.
    int mode = eModeNone;
    GraphData* selectedKey = nullptr;
    int selectedChannel = 0;
    uint32_t buttonDownTick = 0;
    int valueMinimum = 0;
    int totalFrames = kInitialTotalFrames;
    int valueRange = kInitialValueRange;
    int visibleFrames = kInitialVisibleFrames;
    int visibleRange = kInitialVisibleRange;
    // The first visible frame, and the lowest visible value above the value minimum.
    int scrollX = 0;
    int scrollY = 0;

protected:
    int OnCreate() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void OnHScroll(UINT code, UINT position) override;
    void OnVScroll(UINT code, UINT position) override;

private:
    // A key of the track's kind holding a copy of `key`.
    std::unique_ptr<GraphData> Snapshot(const GraphData* key) const;
    void Changed();
    void Repaint();
    // Ends a drag: completes its Modify record and reports the change.
    void EndDrag();
    // Drops records [first, count) of the undone part, freeing what they own.
    void DropUndone();
    // The plot rectangle for the present client size.
    RECT PlotRect();
    void Drag(float t, float v);
    // The key under the pointer (hovering) and its channel, appended to the tip.
    void DescribeHover(POINT point, float v, CString& tip);
    void ApplyUndoRecord(const TrackUndoRecord& record, bool undo);

    cGraphControl m_Graph;
    GraphDataList* m_List = nullptr;
    std::vector<std::unique_ptr<TrackUndoRecord>> m_Undo;
    int m_UndoPosition = 0;
    std::function<void()> m_OnChanged;
};
