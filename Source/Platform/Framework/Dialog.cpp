/*
 * Builds dialogs from templates, runs them modal or modeless, routes their keys and moves values
 * between members and controls. Create and DoModal both go through Build, which makes the native
 * window where it can, sends WM_CREATE, creates the controls, reports the size and calls
 * OnInitDialog. Return, Escape and OnClose go through Press as WM_COMMAND, from which OnCommand
 * reaches OnOK or OnCancel. EndDialog records the result and ends the modal loop or hides the
 * window; DestroyWindow does the teardown. UpdateData runs DoDataExchange in either direction, and
 * one failed number makes it return FALSE, which keeps OnOK from closing the dialog.
 */
#include "Platform/Framework/Dialog.h"

#include "Platform/Framework/DialogTemplate.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/KeyMap.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxNative.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/toplevel.h>

#include <charconv>
#include <cstdio>
#include <system_error>

namespace
{
// Dialog units to pixels without a display: the base units of the Windows
// API's default dialog font (6 by 13 pixels per 4 by 8 units).
constexpr int kHeadlessUnitsX = 6;
constexpr int kHeadlessDivisorX = 4;
constexpr int kHeadlessUnitsY = 13;
constexpr int kHeadlessDivisorY = 8;

constexpr const char* kNotAnInteger = "Please enter an integer.";
constexpr const char* kNotANumber = "Please enter a number.";

// Keys travel to the dialog as WM_KEYDOWN records before its controls see them.
void OnDialogKey(cNativeWindow* native, wxKeyEvent& event)
{
    CDialog* dialog = dynamic_cast<CDialog*>(native->owner);
    const int key = VirtualKeyFromWx(event.GetKeyCode());
    if (!dialog || key == 0)
    {
        // A key without a virtual key code goes on through wx as if the dialog had not looked at
        // it.
        event.Skip();
        return;
    }
    // Set before the message is translated, because HandleReturn asks for the Control key's state.
    SetKeyState(VK_CONTROL, event.ControlDown());
    SetKeyState(VK_SHIFT, event.ShiftDown());
    MSG message;
    message.message = WM_KEYDOWN;
    message.wParam = static_cast<WPARAM>(key);
    message.lParam = 1;
    // The key comes from the focused window, which may be a part of a
    // control (the cells of a grid): the nearest window of ours.
    wxWindow* focus = dynamic_cast<wxWindow*>(event.GetEventObject());
    for (wxWindow* window = focus ? focus : wxWindow::FindFocus(); window && !message.hwnd;
         window = window->GetParent())
        message.hwnd = dynamic_cast<cNativeWindow*>(window);
    // Only an untranslated key is skipped on to the focused control; a translated one stops here,
    // so it does not act twice.
    if (!dialog->PreTranslateMessage(&message))
        event.Skip();
}

void BindDialog(wxWindow* window, cNativeWindow* native)
{
    BindNativeInput(window, native);
    BindNativePaint(window, native);
    // wx sends this event ahead of the ordinary key events and lets it travel up from the focused
    // window, so one binding on the dialog covers its controls.
    window->Bind(wxEVT_CHAR_HOOK, [native](wxKeyEvent& event) { OnDialogKey(native, event); });
}

// A dialog hosted in a child window (a docking pane).
class cDialogPanel : public wxPanel, public cNativeWindow
{
public:
    cDialogPanel(CWnd* owner, wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), cNativeWindow(owner)
    {
        BindDialog(this, this);
    }

    wxWindow* Window() override { return this; }
};

// A dialog in a window of its own.
class cDialogWindow : public wxDialog, public cNativeWindow
{
public:
    cDialogWindow(CWnd* owner, wxWindow* parent, const wxString& caption, bool resizable)
        : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | (resizable ? wxRESIZE_BORDER : 0)),
          cNativeWindow(owner)
    {
        BindDialog(this, this);
        // The close box is a close request; what the dialog does with it is its own affair.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            if (!this->owner || !event.CanVeto())
            {
                event.Skip();
                return;
            }
            // The veto keeps wx from closing the window by itself; it stays until the owner's own
            // handling destroys it.
            event.Veto();
            SendToOwner(this, WM_CLOSE, 0, 0);
        });
    }

    wxWindow* Window() override { return this; }
};

wxWindow* NativeOf(const CWnd* window)
{
    return window && window->GetSafeHwnd() ? window->GetSafeHwnd()->Window() : nullptr;
}

RECT ToPixels(const CWnd& dialog, cDialogUnits units)
{
    // A native window converts with its own font, so the result can differ from the headless one.
    if (wxWindow* window = NativeOf(&dialog))
    {
        const wxPoint corner = window->ConvertDialogToPixels(wxPoint(units.x, units.y));
        const wxSize size = window->ConvertDialogToPixels(wxSize(units.cx, units.cy));
        return {corner.x, corner.y, corner.x + size.x, corner.y + size.y};
    }
    const auto x = [](int value) { return value * kHeadlessUnitsX / kHeadlessDivisorX; };
    const auto y = [](int value) { return value * kHeadlessUnitsY / kHeadlessDivisorY; };
    // Converts both edges instead of the size, so items that touch in dialog units still touch in
    // pixels. For x = 1 and cx = 1 the edges are 1 * 6 / 4 = 1 and 2 * 6 / 4 = 3, and a neighbour
    // at x = 2 starts at 3 as well.
    return {x(units.x), y(units.y), x(units.x + units.cx), y(units.y + units.cy)};
}

template <class T>
T ParseNumber(const CString& text, bool& ok)
{
    CString trimmed = text;
    trimmed.Trim();
    T value{};
    const char* first = trimmed.GetString();
    const char* last = first + trimmed.GetLength();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    const std::from_chars_result result = std::from_chars(first, last, value);
    // The whole text must be used up: "12" passes, while "12abc", an empty text and a number too
    // large for T do not. As an int, "3.5" fails because parsing stops at the point.
    ok = first != last && result.ec == std::errc() && result.ptr == last;
    return value;
}

template <class T>
void ExchangeNumber(CDataExchange* dx, int id, T& value, const char* format, const char* complaint)
{
    // A control the dialog does not have leaves the value as it was, in both directions.
    CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
    if (!control)
        return;
    if (!dx->m_bSaveAndValidate)
    {
        CString text;
        text.Format(format, value);
        control->SetWindowText(text);
        return;
    }
    bool ok = false;
    const T parsed = ParseNumber<T>(control->GetWindowText(), ok);
    if (!ok)
    {
        MessageBox(complaint, "", MB_OK | MB_ICONWARNING);
        // Marks the whole exchange as failed but does not stop it. Exchanges after this one still
        // run, so other members may already hold new values when UpdateData returns FALSE; this
        // member keeps its old one.
        dx->m_Failed = true;
        return;
    }
    value = parsed;
}

// An int member against a control's getter and setter.
template <class Control, class Setter>
void ExchangeWith(CDataExchange* dx, int id, int& value, int (Control::*get)() const, Setter set)
{
    Control* control = GetDialogItem<Control>(*dx->m_pDlgWnd, id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = (control->*get)();
    else
        (control->*set)(value);
}
} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_TemplateId(templateId), m_Owner(parent) {}

// The derived part is already gone here, so its overrides no longer see this teardown. A dialog
// that relies on them must be destroyed earlier, after which this call does nothing.
CDialog::~CDialog() { DestroyWindow(); }

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    const cDialogTemplate* dialogTemplate = cDialogTemplate::Find(templateId);
    if (m_Created || !dialogTemplate)
        return FALSE;
    m_TemplateId = templateId;
    m_Owner = parent;
    return Build(*dialogTemplate, parent, false);
}

int CDialog::DoModal()
{
    const cDialogTemplate* dialogTemplate = cDialogTemplate::Find(m_TemplateId);
    // -1 means the dialog could not be run, as opposed to an answer from the person.
    if (m_Created || !dialogTemplate)
        return -1;
    // Nobody is there to answer.
    if (!IsGuiRunning())
        return IDCANCEL;
    CWnd* owner = m_Owner ? m_Owner : (AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr);
    // Both are reset before Build, because OnInitDialog runs inside it and may already call
    // EndDialog. IDCANCEL stands if nothing else sets a result.
    m_Result = IDCANCEL;
    m_Ended = false;
    if (!Build(*dialogTemplate, owner, true))
        return -1;
    // A dialog ended during Build must not enter the modal loop, as the call that would have ended
    // the loop has already been made.
    if (!m_Ended)
        static_cast<wxDialog*>(m_hWnd->Window())->ShowModal();
    // Copied before the teardown, whose handlers may still change m_Result.
    const int result = m_Result;
    DestroyWindow();
    return result;
}

BOOL CDialog::Build(const cDialogTemplate& dialogTemplate, CWnd* parent, bool modal)
{
    // DestroyWindow only detaches the controls; their objects live until the dialog is built again
    // or destroyed.
    m_Controls.clear();
    m_SizeReported = false;
    m_Modal = modal;
    // In a child window (a docking pane) the dialog is a child; otherwise a window of its own.
    const bool hosted = !modal && parent && !parent->IsTopLevel();
    SetCreationParent(parent, 0, !hosted);
    // A parent without a native window makes the dialog headless too, even when the GUI is
    // running.
    const bool native = IsGuiRunning() && (!parent || parent->GetSafeHwnd());
    if (native)
    {
        wxWindow* parentWindow = NativeOf(parent);
        if (hosted)
            Attach(new cDialogPanel(this, parentWindow));
        else
            Attach(new cDialogWindow(this, parentWindow ? wxGetTopLevelParent(parentWindow) : nullptr,
                                     wxString::FromUTF8(dialogTemplate.GetCaption()),
                                     (dialogTemplate.GetStyle() & WS_THICKFRAME) != 0));
    }
    // Comes after Attach, because ToPixels measures with the dialog's own window once there is
    // one.
    const RECT client = ToPixels(*this, dialogTemplate.GetSize());
    if (native)
        m_hWnd->Window()->SetClientSize(client.right - client.left, client.bottom - client.top);
    else
        MoveWindow(0, 0, client.right - client.left, client.bottom - client.top);
    // Set before the first message, since DestroyWindow does nothing while it is false and the
    // failure path below depends on it.
    m_Created = true;
    if (SendMessage(WM_CREATE) == -1 || !CreateControls(dialogTemplate))
    {
        DestroyWindow();
        return FALSE;
    }
    SetWindowText(dialogTemplate.GetCaption());
    RECT size;
    GetClientRect(&size);
    // Opens the gate in WindowProc. Sizes set above were held back, so the first WM_SIZE a handler
    // sees comes when all controls exist.
    m_SizeReported = true;
    SendMessage(WM_SIZE, 0, MAKELPARAM(size.right, size.bottom));
    OnInitDialog();
    // A modal dialog is not shown here; ShowModal does that.
    if (!modal && (dialogTemplate.GetStyle() & WS_VISIBLE))
        ShowWindow(SW_SHOW);
    return TRUE;
}

std::unique_ptr<cDialogControl> CDialog::MakeControl(const cDialogItemTemplate& item)
{
    return MakeDialogControl(item.kind);
}

BOOL CDialog::CreateControls(const cDialogTemplate& dialogTemplate)
{
    // Return presses OK unless the template marks a default button; if several are marked, the
    // last one counts.
    m_DefaultId = IDOK;
    for (int i = 0; i < dialogTemplate.GetItemCount(); ++i)
    {
        const cDialogItemTemplate& item = dialogTemplate.GetItems()[i];
        std::unique_ptr<cDialogControl> control = MakeControl(item);
        // One failed item fails the whole dialog, and Build then tears down what was made so far.
        // A control joins m_Controls only after its creation, so GetDlgItem cannot find it before
        // that.
        if (!control || !control->CreateItem(this, item, ToPixels(*this, item.place)))
            return FALSE;
        if (item.kind == eDialogItem::eButton && (item.style & BS_DEFPUSHBUTTON))
            m_DefaultId = item.id;
        m_Controls.push_back(std::move(control));
    }
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_Result = result;
    m_Ended = true;
    // Without a window only the result is recorded.
    if (!m_Created)
        return;
    if (m_Modal)
    {
        // During OnInitDialog the modal loop is not running yet, and EndModal is left out; m_Ended
        // then tells DoModal to skip the loop.
        if (auto* dialog = m_hWnd ? dynamic_cast<wxDialog*>(m_hWnd->Window()) : nullptr; dialog && dialog->IsModal())
            dialog->EndModal(result);
        return;
    }
    // A modeless dialog is only hidden. Its window and controls stay until DestroyWindow.
    ShowWindow(SW_HIDE);
}

CWnd* CDialog::GetDlgItem(int id) const
{
    // When several items share an id, the first in template order is returned.
    for (const std::unique_ptr<cDialogControl>& control : m_Controls)
        if (control->GetDlgCtrlID() == id)
            return control.get();
    return nullptr;
}

int CDialog::GetDefID() const { return m_DefaultId; }

RECT CDialog::MapDialogRect(const cDialogUnits& units) const { return ToPixels(*this, units); }

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_Failed ? FALSE : TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Goes through WM_COMMAND like a click on Cancel, so a command handler for IDCANCEL sees the close
// request too.
void CDialog::OnClose() { Press(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    // The high word is the notification and the low word the control's id. Anything but a click on
    // OK or Cancel returns FALSE as not handled.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam))
    {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

cDialogControl* CDialog::FocusedControl(HWND focus) const
{
    for (const std::unique_ptr<cDialogControl>& control : m_Controls)
    {
        const HWND native = control->GetSafeHwnd();
        if (!native || !focus)
            continue;
        // The focus may lie in an inner window of a control, so its chain of parents is searched
        // for the control's own window.
        for (const wxWindow* window = focus->Window(); window; window = window->GetParent())
            if (window == native->Window())
                return control.get();
    }
    return nullptr;
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    if (message->message != WM_KEYDOWN)
        return FALSE;
    // The order decides who gets a key: first the focused control's own translation, then its
    // claim through WantsKey, and only then the dialog's meaning of Return and Escape. Asking the
    // dialog first would close it on keys a control needs.
    cDialogControl* focus = FocusedControl(message->hwnd);
    if (focus && focus->PreTranslateMessage(message))
        return TRUE;
    if (focus && focus->WantsKey(static_cast<UINT>(message->wParam)))
        return FALSE;
    switch (message->wParam)
    {
    case VK_RETURN: return HandleReturn(focus);
    case VK_ESCAPE: Press(IDCANCEL); return TRUE;
    default: return FALSE;
    }
}

BOOL CDialog::HandleReturn(cDialogControl* focus)
{
    auto* edit = dynamic_cast<CEdit*>(focus);
    // Control+Return puts a line break into a multi-line edit; without Control, a Return that gets
    // this far presses a button.
    if (edit && edit->IsMultiLine() && GetAsyncKeyState(VK_CONTROL))
    {
        edit->ReplaceSel("\r\n");
        return TRUE;
    }
    int id = GetDefID();
    // A focused push button takes Return for itself, while a check box leaves it to the default
    // button.
    if (auto* button = dynamic_cast<CButton*>(focus); button && !button->IsCheckBox())
        id = button->GetDlgCtrlID();
    Press(id);
    return TRUE;
}

void CDialog::Press(int id)
{
    // The id need not belong to a control: Escape works in a dialog without a Cancel button, with
    // a null control in lParam.
    SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(id)));
}

void CDialog::ForgetControls()
{
    // The controls' native windows are children and go with the dialog's window. Detaching first
    // keeps the control objects from holding handles to destroyed windows.
    for (const std::unique_ptr<cDialogControl>& control : m_Controls)
        control->Detach();
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE && !m_SizeReported)
        return 0;
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CDialog::DestroyWindow()
{
    if (!m_Created)
        return FALSE;
    // Cleared first, so a DestroyWindow called from a WM_DESTROY handler returns at once instead
    // of tearing down twice.
    m_Created = false;
    SendMessage(WM_DESTROY);
    ForgetControls();
    // Detach hands back the handle and leaves the dialog without one before the native window is
    // destroyed.
    if (HWND native = Detach())
        DestroyNativeWindow(native->Window());
    // Stays last: an override may delete the object, so no member may be touched after it.
    PostNcDestroy();
    return TRUE;
}

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    CWnd* control = dx->m_pDlgWnd->GetDlgItem(id);
    if (!control)
        return;
    if (dx->m_bSaveAndValidate)
        value = control->GetWindowText();
    else
        control->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) { ExchangeNumber(dx, id, value, "%d", kNotAnInteger); }

// "%g" shows six significant digits: 1234.567 appears as 1234.57, and that is the value read back
// on saving.
void DDX_Text(CDataExchange* dx, int id, float& value) { ExchangeNumber(dx, id, value, "%g", kNotANumber); }

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    ExchangeWith<CButton>(dx, id, value, &CButton::GetCheck, &CButton::SetCheck);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index)
{
    ExchangeWith<CComboBox>(dx, id, index, &CComboBox::GetCurSel, &CComboBox::SetCurSel);
}
