/*
 * Runs the keyframe window: it builds the panel from a template, adds the track view by hand,
 * loads an empty track in Setup and carries edits between the boxes and the keys. A box is applied
 * when it loses the focus, and ApplyBox routes its id to the routine that changes a key or the
 * view's frame count. Changes of keys reach the edited object through OnTrackChanged. The window
 * owns the key list and the view only borrows it, so a track must be detached from the view before
 * its list is freed. A timer keeps UNDO and REDO current and ends drags that leave the view.
 */
#include "Editor/Windows/TrackeditorDlg.h"

#include "Common/System/DecimalNumber.h"
#include "Common/System/KeyedValue.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
using C = CTrackeditorDlg;

constexpr const char* kCaptionFormat = "KeyFrame Editor - %s {%s}";
constexpr const char* kFramesFormat = "%d";
// Zoom selection s shows (100 - 10 s) % of the track.
const char* const kZoomTexts[C::kZoomSteps] = {"100%", "90%", "80%", "70%", "60%",
                                                "50%",  "40%", "30%", "20%", "10%"};
// The zoom step as the 32-bit float the factor was always computed with.
constexpr float kZoomStep = 0.1f;

const cDialogItemTemplate kTrackItems[] = {
    {C::kUndoId, eDialogItem::eButton, "UNDO", {5, 5, 50, 14}, 0},
    {C::kRedoId, eDialogItem::eButton, "REDO", {60, 5, 50, 14}, 0},
    {C::kCloseId, eDialogItem::eButton, "Close", {115, 5, 50, 14}, 0},
    {C::kLeftId, eDialogItem::eButton, "Left", {250, 5, 24, 14}, 0},
    {C::kRightId, eDialogItem::eButton, "Right", {279, 5, 24, 14}, 0},
    {C::kGroupId, eDialogItem::eGroupBox, "", {220, 30, 135, 145}, 0},
    {C::kFramesLabelId, eDialogItem::eStatic, "FrameNum:", {230, 47, 37, 8}, 0},
    {C::kFramesId, eDialogItem::eEdit, "", {270, 45, 40, 12}, ES_READONLY},
    {C::kZoomLabelId, eDialogItem::eStatic, "Zoom:", {229, 68, 21, 8}, 0},
    {C::kZoomId, eDialogItem::eComboBox, "", {253, 67, 48, 102}, CBS_DROPDOWNLIST},
    {C::kSignedId, eDialogItem::eCheckBox, "Signed", {307, 67, 38, 10}, 0},
    {C::kGlobalId, eDialogItem::eCheckBox, "Global", {307, 79, 36, 10}, 0},
    {C::kLockId, eDialogItem::eCheckBox, "Lock", {307, 90, 32, 10}, 0},
    {C::kTimeLabelId, eDialogItem::eStatic, "Time:", {229, 88, 18, 8}, 0},
    {C::kTimeId, eDialogItem::eEdit, "", {253, 86, 40, 12}, 0},
    {C::kFirstLabelId + 0, eDialogItem::eStatic, "", {230, 106, 20, 8}, 0},
    {C::kFirstLabelId + 1, eDialogItem::eStatic, "", {230, 123, 20, 8}, 0},
    {C::kFirstLabelId + 2, eDialogItem::eStatic, "", {230, 140, 20, 8}, 0},
    {C::kFirstLabelId + 3, eDialogItem::eStatic, "", {230, 156, 20, 8}, 0},
    {C::kFirstValueId + 0, eDialogItem::eEdit, "", {253, 104, 40, 12}, 0},
    {C::kFirstValueId + 1, eDialogItem::eEdit, "", {253, 121, 40, 12}, 0},
    {C::kFirstValueId + 2, eDialogItem::eEdit, "", {253, 138, 40, 12}, 0},
    {C::kFirstValueId + 3, eDialogItem::eEdit, "", {253, 155, 40, 12}, 0},
    {C::kFirstDeviationId + 0, eDialogItem::eEdit, "", {298, 104, 40, 12}, 0},
    {C::kFirstDeviationId + 1, eDialogItem::eEdit, "", {298, 121, 40, 12}, 0},
    {C::kFirstDeviationId + 2, eDialogItem::eEdit, "", {298, 138, 40, 12}, 0},
    {C::kFirstDeviationId + 3, eDialogItem::eEdit, "", {298, 155, 40, 12}, 0},
};
// The thick frame lets the user resize the window, which is what gives OnSize its work.
const cDialogTemplate kTrackTemplate(C::kTemplateId, "Keyframe Editor", {0, 0, 361, 183}, WS_THICKFRAME, kTrackItems);
// The track view is a surface of ours, not a template control.
constexpr cDialogUnits kTrackViewPlace{5, 25, 205, 155};

// The controls that keep their distance to the right edge when the window grows.
const int kMovingRight[] = {C::kGroupId,          C::kFirstLabelId,     C::kFirstLabelId + 1,
                            C::kFirstLabelId + 2, C::kFirstLabelId + 3, C::kFramesId,
                            C::kZoomId,           C::kFirstValueId,     C::kFirstValueId + 1,
                            C::kFirstValueId + 2, C::kFirstValueId + 3, C::kTimeId,
                            C::kZoomLabelId,      C::kFramesLabelId,    C::kTimeLabelId,
                            C::kFirstDeviationId, C::kFirstDeviationId + 1, C::kFirstDeviationId + 2,
                            C::kFirstDeviationId + 3, C::kGlobalId,     C::kSignedId,
                            C::kLockId};

bool IsValueBox(int id) { return id >= C::kFirstValueId && id < C::kFirstValueId + C::kChannelBoxes; }
bool IsDeviationBox(int id) { return id >= C::kFirstDeviationId && id < C::kFirstDeviationId + C::kChannelBoxes; }
// The boxes whose whole text is selected on focus and that Enter applies. The frame box is not
// among them, so it is applied on losing the focus only.
bool IsSelectingBox(int id) { return IsValueBox(id) || IsDeviationBox(id) || id == C::kTimeId; }

// A float from a file or a box truncated into the int range.
int TruncatedFrames(float value) { return KeyedDetail::Truncate(value); }
} // namespace

CTrackeditorDlg::CTrackeditorDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // Capturing this is sound because the view is a member and cannot outlive the window.
    m_Track.SetChangeCallback([this] { OnTrackChanged(); });
}

CTrackeditorDlg::~CTrackeditorDlg()
{
    // The track goes first, while the write-back routine, the list and the window's controls still
    // exist for the last change callback.
    ReleaseTrack();
    DestroyWindow();
}

// The order matters: detaching the view triggers a last change callback, and the write-back
// routine may still read the list and the global key through this window. Freeing them first would
// leave the view pointing at dead keys.
void CTrackeditorDlg::ReleaseTrack()
{
    m_Track.SetTrack(nullptr);
    m_List.reset();
    m_GlobalKey.reset();
}

BOOL CTrackeditorDlg::DestroyWindow()
{
    KillTimer(kTimerId);
    return CDialog::DestroyWindow();
}

BOOL CTrackeditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* zoom = GetDialogItem<CComboBox>(*this, kZoomId))
        for (const char* text : kZoomTexts)
            zoom->AddString(text);
    // The view must exist before RefreshAll and the timer use it. Its place is given in dialog
    // units like the template's, so it is mapped to pixels here.
    m_Track.Create(this, kTrackViewId, MapDialogRect(kTrackViewPlace));
    RefreshAll();
    SetTimer(kTimerId, kTimerPeriod);
    return TRUE;
}

CEdit* CTrackeditorDlg::Box(int id) const { return GetDialogItem<CEdit>(*this, id); }

void CTrackeditorDlg::Enable(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CTrackeditorDlg::ShowNumber(int id, const char* format, float value)
{
    if (CEdit* box = Box(id))
        box->SetWindowText(FormatDecimal(format, value));
}

float CTrackeditorDlg::ReadBox(int id) const
{
    const CEdit* box = Box(id);
    // A missing box reads as 0.
    return box ? static_cast<float>(ReadDecimalDouble(box->GetWindowText())) : 0.0f;
}

void CTrackeditorDlg::SetGlobalDeviation(bool global)
{
    m_Global = global;
    if (auto* box = GetDialogItem<CButton>(*this, kGlobalId))
        box->SetCheck(global ? BST_CHECKED : BST_UNCHECKED);
}

bool CTrackeditorDlg::IsSignedChecked() const
{
    const auto* box = GetDialogItem<CButton>(*this, kSignedId);
    return box && box->GetCheck() == BST_CHECKED;
}

void CTrackeditorDlg::SetSignedChecked(bool checked)
{
    if (auto* box = GetDialogItem<CButton>(*this, kSignedId))
        box->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

// Releasing the old track comes before m_WriteBack is replaced, so the old keys go back through
// their own routine and not the new one. The frame counts and ranges are set only after SetTrack,
// because SetTrack resets the zoom and scroll state.
void CTrackeditorDlg::Setup(const TrackDescriptor& descriptor)
{
    ReleaseTrack();
    // The kind picks the list, and the list's creator makes the global key, so both hold keys of
    // the same kind. With no list for the kind the global key stays null too, since ReleaseTrack
    // has just emptied it.
    m_List = GraphDataList::FindCreator(descriptor.kind);
    if (m_List)
        m_GlobalKey = m_List->GetCreator()->Create();
    m_WriteBack = descriptor.writeBack;
    m_Track.SetTrack(m_List.get());
    // A length of 0 or equal bounds would leave the zoom and the plot nothing to divide by.
    m_Track.totalFrames = std::max(TruncatedFrames(descriptor.length), 1);
    m_Track.visibleFrames = m_Track.totalFrames;
    m_Track.UpdateScrollBars();
    // The bounds may come in either order: 10 and -5, or -5 and 10, both give a range of 15 and a
    // minimum of -5. The 64-bit type keeps the negation of the lowest int from overflowing before
    // the clamp brings it back into range.
    const int64_t range = static_cast<int64_t>(TruncatedFrames(descriptor.boundA - descriptor.boundB));
    m_Track.valueRange = static_cast<int>(std::clamp<int64_t>(range < 0 ? -range : range, 1, INT32_MAX));
    m_Track.visibleRange = m_Track.valueRange;
    m_Track.UpdateScrollBars();
    m_Track.valueMinimum = TruncatedFrames(std::min(descriptor.boundA, descriptor.boundB));
    m_Track.UpdateScrollBars();
    CString caption;
    caption.Format(kCaptionFormat, descriptor.propertyName.GetString(), descriptor.typeName.GetString());
    SetWindowText(caption);
    m_Track.SelectFirstKey();
    RefreshAll();
    m_Track.Invalidate();
}

// Writes back before refreshing the panel. It must not change the track through the view, which
// would call it again.
void CTrackeditorDlg::OnTrackChanged()
{
    if (m_WriteBack)
        m_WriteBack(*this);
    UpdateKeyControls();
}

void CTrackeditorDlg::UpdateKeyControls()
{
    if (!m_List)
        return;
    const GraphData* key = m_Track.selectedKey;
    if (!key)
    {
        // With no key selected there is nothing to step from and no channel to edit.
        for (int id : {int(kLeftId), int(kRightId)})
            Enable(id, false);
        for (int c = 0; c < kChannelBoxes; ++c)
        {
            Enable(kFirstValueId + c, false);
            Enable(kFirstDeviationId + c, false);
        }
        return;
    }
    const char* format = key->GetFormat();
    ShowNumber(kTimeId, format, key->time);
    Enable(kTimeId, true);
    // Values come from the selected key in either mode; only the source of the deviations and of
    // their lock changes with Global.
    const GraphData* deviations = m_Global ? m_GlobalKey.get() : key;
    for (int c = 0; c < kChannelBoxes; ++c)
    {
        const bool present = c < key->GetChannelCount();
        Enable(kFirstValueId + c, present);
        // A locked key leaves just the first deviation box open. With three channels and the lock
        // on, value boxes 0 to 2 are enabled but only deviation box 0.
        Enable(kFirstDeviationId + c, present && !(c > 0 && deviations->locked));
        if (!present)
            continue;
        ShowNumber(kFirstValueId + c, format, key->GetValue(c));
        ShowNumber(kFirstDeviationId + c, format, deviations->GetDeviation(c));
        if (CWnd* label = GetDlgItem(kFirstLabelId + c))
            label->SetWindowText(CString(key->GetChannelName(c)) + ":");
    }
    // The neighbours are looked up by time, so Left goes dark on the first key and Right on the
    // last.
    Enable(kLeftId, m_List->FindBefore(key->time) != nullptr);
    Enable(kRightId, m_List->FindAfter(key->time) != nullptr);
    SetGlobalDeviation(m_Global);
}

void CTrackeditorDlg::RefreshFramesAndZoom()
{
    CString frames;
    frames.Format(kFramesFormat, m_Track.totalFrames);
    if (CEdit* box = Box(kFramesId))
        box->SetWindowText(frames);
    if (auto* zoom = GetDialogItem<CComboBox>(*this, kZoomId))
    {
        const float shown = static_cast<float>(m_Track.visibleFrames) / static_cast<float>(m_Track.totalFrames);
        // Inverse of ApplyZoom: 50 of 100 frames visible gives 10 - 5 = 5, the entry "50%". Shares
        // between two entries are truncated to the larger zoom text, so 45 of 100 gives 5.5 and
        // also selects "50%".
        zoom->SetCurSel(static_cast<int>(static_cast<float>(kZoomSteps) - shown * kZoomSteps));
    }
}

void CTrackeditorDlg::RefreshUndoButtons()
{
    // The position counts the steps that stand: 0 leaves nothing to undo, and a position equal to
    // the record count leaves nothing to redo.
    Enable(kUndoId, m_Track.GetUndoPosition() != 0);
    Enable(kRedoId, m_Track.GetUndoPosition() != m_Track.GetUndoCount());
}

void CTrackeditorDlg::RefreshAll()
{
    RefreshFramesAndZoom();
    RefreshUndoButtons();
    UpdateKeyControls();
}

void CTrackeditorDlg::ApplyValueBox(int channel)
{
    if (!m_Track.selectedKey)
        return;
    // Both ends of the range are allowed: a minimum of -5 with a range of 15 accepts -5 to 10.
    const float value = ReadBox(kFirstValueId + channel);
    // Out-of-range text is left as typed, without a word.
    if (value >= static_cast<float>(m_Track.valueMinimum) &&
        value <= static_cast<float>(m_Track.valueMinimum) + static_cast<float>(m_Track.valueRange))
        m_Track.SetChannelValue(channel, value);
    // Runs for a refused value as well, and the key panel then shows the key's stored value again.
    RefreshAll();
    m_Track.Invalidate();
}

// Writes straight into the global key or the selected key, without going through the view's undo
// stack. The write-back runs even when no key took the value, as long as a track is loaded.
void CTrackeditorDlg::ApplyDeviationBox(int channel)
{
    const float deviation = ReadBox(kFirstDeviationId + channel);
    if (GraphData* key = m_Global ? m_GlobalKey.get() : m_Track.selectedKey)
        key->SetDeviation(channel, deviation);
    if (m_List)
        OnTrackChanged();
}

void CTrackeditorDlg::ApplyTimeBox()
{
    const float time = ReadBox(kTimeId);
    // The list is ordered by time, so a time is taken only if it keeps the key strictly between
    // its neighbours; otherwise the key stays put and RefreshAll shows its old time. The time is
    // set directly and leaves no undo record.
    if (m_Track.selectedKey && m_Track.IsValidKeyTime(m_Track.selectedKey, time))
        m_Track.selectedKey->time = time;
    RefreshAll();
    m_Track.Invalidate();
    if (m_List)
        OnTrackChanged();
}

void CTrackeditorDlg::ApplyFramesBox()
{
    const CEdit* box = Box(kFramesId);
    if (!box)
        return;
    // At least one frame, because RefreshFramesAndZoom divides by this number. The visible frames
    // are then cut to the total, so the view never shows more than the track has.
    m_Track.totalFrames = std::max(ReadDecimalInteger(box->GetWindowText()), 1);
    m_Track.visibleFrames = std::min(m_Track.visibleFrames, m_Track.totalFrames);
    m_Track.UpdateScrollBars();
    m_Track.Invalidate();
    RefreshFramesAndZoom();
}

void CTrackeditorDlg::ApplyZoom()
{
    const auto* zoom = GetDialogItem<CComboBox>(*this, kZoomId);
    const int step = zoom ? zoom->GetCurSel() : 0;
    // A combo box with nothing selected reports -1, which would otherwise give a factor above 1.
    if (step < 0 || step >= kZoomSteps)
        return;
    // Step 5 gives a factor of 0.5, so 250 frames show 125. A track of 5 frames at step 9 would
    // come to 0.5, truncated to 0, and is raised to 1 so that the view keeps a visible span.
    const float factor = static_cast<float>(kZoomSteps - step) * kZoomStep;
    m_Track.visibleFrames = std::max(1, TruncatedFrames(static_cast<float>(m_Track.totalFrames) * factor));
    m_Track.UpdateScrollBars();
    m_Track.visibleRange = std::max(1, TruncatedFrames(static_cast<float>(m_Track.valueRange) * factor));
    m_Track.UpdateScrollBars();
    m_Track.Invalidate();
}

void CTrackeditorDlg::SelectPreviousKey()
{
    if (!m_List || !m_Track.selectedKey)
        return;
    // On the first key nothing is found and the selection stays.
    if (GraphData* key = m_List->FindBefore(m_Track.selectedKey->time))
        m_Track.selectedKey = key;
    m_Track.Invalidate();
    RefreshAll();
}

void CTrackeditorDlg::SelectNextKey()
{
    if (!m_List || !m_Track.selectedKey)
        return;
    if (GraphData* key = m_List->FindAfter(m_Track.selectedKey->time))
        m_Track.selectedKey = key;
    m_Track.Invalidate();
    RefreshAll();
}

// Ids that belong to none of these boxes are ignored, so callers may pass the id of whatever
// control sent the message.
void CTrackeditorDlg::ApplyBox(int id)
{
    if (IsValueBox(id))
        ApplyValueBox(id - kFirstValueId);
    else if (IsDeviationBox(id))
        ApplyDeviationBox(id - kFirstDeviationId);
    else if (id == kTimeId)
        ApplyTimeBox();
    else if (id == kFramesId)
        ApplyFramesBox();
}

BOOL CTrackeditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Losing the focus is what commits an edit, so leaving a box by Tab or by clicking another
    // control applies it.
    if (code == EN_KILLFOCUS)
    {
        ApplyBox(id);
        return TRUE;
    }
    if (code == EN_SETFOCUS)
    {
        // Selects the whole text, so that typing replaces the old number.
        if (IsSelectingBox(id))
            Box(id)->SetSel(0, -1);
        return TRUE;
    }
    if (id == kZoomId && code == CBN_SELCHANGE)
    {
        ApplyZoom();
        return TRUE;
    }
    // BN_CLICKED is 0, so commands that are not button clicks can also pass this test; the switch
    // hands unknown ids to the base class.
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id)
    {
    case kUndoId: m_Track.Undo(); RefreshUndoButtons(); return TRUE;
    case kRedoId: m_Track.Redo(); RefreshUndoButtons(); return TRUE;
    case kLeftId: SelectPreviousKey(); return TRUE;
    case kRightId: SelectNextKey(); return TRUE;
    case kGlobalId:
        // The switch changes which deviations apply to the track, so the panel is refreshed and
        // the object written back although no key has changed.
        m_Global = GetDialogItem<CButton>(*this, kGlobalId)->GetCheck() == BST_CHECKED;
        RefreshAll();
        m_Track.Invalidate();
        if (m_List)
            OnTrackChanged();
        return TRUE;
    case kLockId: m_Locked = GetDialogItem<CButton>(*this, kLockId)->GetCheck() == BST_CHECKED; return TRUE;
    case kCloseId: Close(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

// Releases the track while the window is still up, so that the last write-back can read its
// controls.
void CTrackeditorDlg::Close()
{
    ReleaseTrack();
    EndDialog(IDCANCEL);
}

// Cancelling takes the same path as the Close button, so the track is released here too.
void CTrackeditorDlg::OnCancel() { Close(); }

int CTrackeditorDlg::FocusedBox(HWND focus) const
{
    if (!focus)
        return 0;
    // The range from the first value box to the last deviation box also holds ids of buttons and
    // labels, which IsSelectingBox filters out.
    for (int id = kFirstValueId; id <= kFirstDeviationId + kChannelBoxes - 1; ++id)
        if (IsSelectingBox(id) && Box(id) && Box(id)->GetSafeHwnd() == focus)
            return id;
    return 0;
}

BOOL CTrackeditorDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter is consumed here; passed on, the dialog would treat it as its default button.
        // Selecting the text again lets the user type the next number at once.
        if (const int id = FocusedBox(message->hwnd))
        {
            ApplyBox(id);
            Box(id)->SetSel(0, -1);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(message);
}

void CTrackeditorDlg::OnTimer(UINT id)
{
    if (id != kTimerId)
        return;
    RefreshUndoButtons();
    // Only a drag that moves a key needs watching. When the cursor is outside the view, a button
    // release is sent to it, so the drag ends there and does not go on when the pointer returns.
    if (m_Track.mode != CTrackEdit::eModeMove)
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    RECT view;
    m_Track.GetWindowRect(&view);
    if (cursor.x < view.left || cursor.x >= view.right || cursor.y < view.top || cursor.y >= view.bottom)
        m_Track.SendMessage(WM_LBUTTONUP, 0, 0);
}

void CTrackeditorDlg::MoveRight(int id, int shift)
{
    CWnd* control = GetDlgItem(id);
    if (!control)
        return;
    RECT place;
    control->GetRectInParent(&place);
    control->MoveWindow(place.left + shift, place.top, place.right - place.left, place.bottom - place.top);
}

void CTrackeditorDlg::OnSize(UINT, int width, int height)
{
    // The first size message only sets the base for later differences; there is no earlier size to
    // compare with.
    if (!m_SizeRecorded)
    {
        m_SizeRecorded = true;
        m_ClientWidth = width;
        m_ClientHeight = height;
        return;
    }
    // Works on differences: from 600 to 650 wide, the view grows by 50 and the right-hand controls
    // shift by 50, while extra height goes to the view alone. The new size must be stored
    // afterwards, or the next message would apply the same growth again.
    const int grownX = width - m_ClientWidth;
    const int grownY = height - m_ClientHeight;
    RECT view;
    m_Track.GetRectInParent(&view);
    m_Track.MoveWindow(view.left, view.top, view.right - view.left + grownX, view.bottom - view.top + grownY);
    for (int id : kMovingRight)
        MoveRight(id, grownX);
    m_ClientWidth = width;
    m_ClientHeight = height;
    Invalidate();
}
