// CTrackeditorDlg: the keyframe window ("KeyFrame Editor") in which a
// designer edits one key-framed value graphically: the track view
// (TrackEdit.h), a panel of boxes with the selected key's time, values and
// random deviations, the zoom list, the Global, Signed and Lock settings and
// the buttons around them. Every change goes through the change callback,
// which runs the loaded track's write-back routine, so the edited object
// always holds the current keys (cObjectKeyframer binds the window to one
// property of one object).
//
// While Global is on, the deviations shown and written are those of one
// further key of the track's kind, the global key, which applies to every key.
#pragma once

#include "Editor/Windows/GraphData.h"
#include "Editor/Windows/TrackEdit.h"
#include "Platform/Framework/Dialog.h"

#include <cstdint>
#include <memory>

class CTrackeditorDlg;
class CEdit;

// Writes the window's keys back into the value they were loaded from.
using tTrackWriteBack = void (*)(CTrackeditorDlg& editor);

// What the loader hands to Setup.
struct TrackDescriptor
{
    uint32_t kind = 0;
    tTrackWriteBack writeBack = nullptr;
    float boundA = 0.0f;
    float boundB = 0.0f;
    float length = 0.0f;
    CString propertyName;
    CString typeName;
};

class CTrackeditorDlg : public CDialog
{
public:
    static constexpr UINT kTemplateId = 22102;
    enum : int
    {
        kGroupId = 21001,
        kFirstLabelId = 21002,   // ... 21005
        kFramesId = 21006,
        kCloseId = 21007,
        kZoomId = 21008,
        kFirstValueId = 21009,   // ... 21012
        kTimeId = 21013,
        kUndoId = 21014,
        kRedoId = 21015,
        kZoomLabelId = 21016,
        kFramesLabelId = 21017,
        kTimeLabelId = 21018,
        kLeftId = 21019,
        kRightId = 21020,
        kFirstDeviationId = 21021, // ... 21024
        kTrackViewId = 21025,
        kGlobalId = 21026,
        kSignedId = 21027,
        kLockId = 21028,
    };
    static constexpr int kChannelBoxes = 4;
    static constexpr UINT kTimerId = 35;
    static constexpr UINT kTimerPeriod = 33;
    static constexpr int kZoomSteps = 10;

    explicit CTrackeditorDlg(CWnd* parent = nullptr);
    ~CTrackeditorDlg() override;

    // Also shown in the Global check box.
    virtual void SetGlobalDeviation(bool global);
    virtual bool& GetGlobalDeviation() { return m_Global; }
    virtual void SetLocked(bool locked) { m_Locked = locked; }
    virtual bool& GetLocked() { return m_Locked; }

    // Writes the old track back, then shows an empty track of the
    // descriptor's kind with its bounds and length.
    void Setup(const TrackDescriptor& descriptor);
    // The key panel: boxes, labels and the Left and Right buttons.
    void UpdateKeyControls();
    // Frame box, zoom, UNDO and REDO, key panel.
    void RefreshAll();
    // The change callback of the track view: write back, then the key panel.
    void OnTrackChanged();
    // Writes the track back once more and lets its keys go.
    void ReleaseTrack();

    CTrackEdit& GetTrackEdit() { return m_Track; }
    GraphDataList* GetKeyList() const { return m_List.get(); }
    GraphData* GetGlobalKey() const { return m_GlobalKey.get(); }
    bool IsSignedChecked() const;
    void SetSignedChecked(bool checked);

    // The boxes as the user applies them (losing the focus, Enter).
    void ApplyValueBox(int channel);
    void ApplyDeviationBox(int channel);
    void ApplyTimeBox();
    void ApplyFramesBox();
    void ApplyZoom();
    void SelectPreviousKey();
    void SelectNextKey();

    BOOL DestroyWindow() override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT id) override;
    void OnSize(UINT type, int width, int height) override;
    void OnCancel() override;

private:
    CEdit* Box(int id) const;
    void Enable(int id, bool enable);
    void ShowNumber(int id, const char* format, float value);
    float ReadBox(int id) const;
    void RefreshFramesAndZoom();
    void RefreshUndoButtons();
    void Close();
    // The box (value, deviation or time) the focused window belongs to; 0 if none.
    int FocusedBox(HWND focus) const;
    void ApplyBox(int id);
    void MoveRight(int id, int shift);

    CTrackEdit m_Track;
    bool m_Global = false;
    bool m_Locked = false;
    std::unique_ptr<GraphDataList> m_List;
    std::unique_ptr<GraphData> m_GlobalKey;
    tTrackWriteBack m_WriteBack = nullptr;
    // The client size at the last layout (none before the first size message).
    bool m_SizeRecorded = false;
    int m_ClientWidth = 0;
    int m_ClientHeight = 0;
};
