/*
 * Puts an MFC-style frame on top of a wxFrame, which FrameOf reaches through m_hWnd. LoadFrame has
 * to come first: until it has attached a window, bars cannot be created and pane calls do nothing
 * or answer false. Accelerators are turned into WM_COMMAND by PreTranslateMessage, and OnCommand
 * deals with exit itself and hands other commands to the application. The view and the docking
 * panes belong to the window's docking manager, where changes show once ApplyLayout has run. When
 * the window is gone, PostNcDestroy ends the message loop if this was the main window, then
 * deletes the object.
 */
#include "Platform/Framework/FrameWnd.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

namespace
{
// The sizes the big and the small icon are shown at.
constexpr int kBigIconSize = 32;
constexpr int kSmallIconSize = 16;
// Room around an indicator's text in its pane.
constexpr int kIndicatorMargin = 12;

struct cIndicator
{
    UINT id;
    int key;
    const char* text;
};
constexpr cIndicator kIndicators[] = {
    {ID_INDICATOR_CAPS, VK_CAPITAL, "CAP"},
    {ID_INDICATOR_NUM, VK_NUMLOCK, "NUM"},
    {ID_INDICATOR_SCRL, VK_SCROLL, "SCRL"},
};

// Null means the pane is a text pane, such as ID_SEPARATOR; callers use that to give it a share of
// the width and to leave its text alone.
const cIndicator* FindIndicator(UINT id)
{
    for (const cIndicator& indicator : kIndicators)
        if (indicator.id == id)
            return &indicator;
    return nullptr;
}

// The cast is not checked at run time, so the handle's window has to be a wxFrame.
wxFrame* FrameOf(HWND window) { return window ? static_cast<wxFrame*>(window->Window()) : nullptr; }

// Each pixel is 32 bits with alpha in the top byte, then red, green and blue; wxImage wants colour
// and alpha in separate planes. 0x80FF4020 becomes red 255, green 64, blue 32 and alpha 128. The
// loop runs over the pixels, so there must be no more of them than width times height.
wxIcon ToWxIcon(const CIcon::cImage& image)
{
    wxImage picture(image.width, image.height);
    // Without this the image has no alpha plane and GetAlpha returns null.
    picture.InitAlpha();
    unsigned char* rgb = picture.GetData();
    unsigned char* alpha = picture.GetAlpha();
    for (size_t i = 0; i < image.pixels.size(); ++i)
    {
        const uint32_t pixel = image.pixels[i];
        rgb[i * 3] = static_cast<unsigned char>(pixel >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(pixel >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(pixel);
        alpha[i] = static_cast<unsigned char>(pixel >> 24);
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(picture));
    return icon;
}

void AppendRecentFiles(wxMenu* menu)
{
    const CWinApp* app = AfxGetApp();
    const int count = app ? app->GetRecentFileCount() : 0;
    if (count == 0)
    {
        // A disabled entry keeps the place of the list while it is empty.
        menu->Append(WxIdFromCommand(ID_FILE_MRU_FILE1), "Recent File")->Enable(false);
        return;
    }
    // Ids count from 0 and the visible numbers from 1: the third file has i = 2, the command
    // ID_FILE_MRU_FILE1 + 2 and the mnemonic 3.
    for (int i = 0; i < count; ++i)
        menu->Append(WxIdFromCommand(ID_FILE_MRU_FILE1 + i), wxString::Format("&%d %s", i + 1, FromText(app->GetRecentFile(i))));
}

void ShowBar(wxFrame* frame, wxWindow* bar, bool show)
{
    if (!bar)
        return;
    bar->Show(show);
    // Hiding a bar does not by itself hand its room to the rest of the frame; the size event makes
    // the frame lay itself out again.
    frame->SendSizeEvent();
}
} // namespace

// The caller owns the returned menu until it is given to a parent menu or a bar. The order of the
// tests matters: a popup is recognised before its id is looked at, so a submenu with id 0 is not
// taken for a separator. The single entry ID_FILE_MRU_FILE1 is a marker that expands into the
// whole recent-file list.
wxMenu* BuildNativeMenu(const CMenu& menu)
{
    wxMenu* result = new wxMenu;
    for (const CMenu::cItem& item : menu.GetItems())
    {
        if (item.popup)
            result->AppendSubMenu(BuildNativeMenu(*item.popup), FromText(item.text));
        else if (item.id == 0)
            result->AppendSeparator();
        else if (item.id == ID_FILE_MRU_FILE1)
            AppendRecentFiles(result);
        else
        {
            wxMenuItem* added = result->Append(WxIdFromCommand(item.id), FromText(item.text), wxEmptyString,
                                               item.checkable ? wxITEM_CHECK : wxITEM_NORMAL);
            added->Enable(item.enabled);
            // wxWidgets allows Check only on items created as checkable.
            if (item.checkable)
                added->Check(item.checked);
        }
    }
    return result;
}

namespace
{

// Top-level items without a popup are left out, since a wxMenuBar holds menus, not single
// commands.
wxMenuBar* BuildMenuBar(const CMenu& menu)
{
    wxMenuBar* bar = new wxMenuBar;
    for (const CMenu::cItem& item : menu.GetItems())
        if (item.popup)
            bar->Append(BuildNativeMenu(*item.popup), FromText(item.text));
    return bar;
}

// The docking manager finds a pane by this name and writes it into saved layouts, so a changed
// format would no longer match layouts already stored. Bar 12 is "pane12".
wxString PaneName(UINT barId) { return wxString::Format("pane%u", barId); }
} // namespace

BOOL CFrameWnd::LoadFrame(const char* title, bool popup, int x, int y, int width, int height)
{
    if (m_hWnd)
        return FALSE;
    // The window has to be attached before the update handler is bound, because BindCommandUpdates
    // finds the frame through m_hWnd. Both precede WM_CREATE, so its handler can already create
    // bars and panes.
    Attach(CreateNativeFrame(this, title, popup, x, y, width, height));
    BindCommandUpdates();
    if (SendMessage(WM_CREATE) == -1)
    {
        // An answer of -1 to WM_CREATE cancels the frame. Destroying the window also leads to the
        // deletion of this object, so no member may be used after this call.
        DestroyWindow();
        return FALSE;
    }
    ApplyLayout();
    return TRUE;
}

void CFrameWnd::ShowFullScreen(bool show)
{
    if (wxFrame* frame = FrameOf(m_hWnd))
        frame->ShowFullScreen(show, wxFULLSCREEN_ALL);
}

bool CFrameWnd::IsFullScreen() const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    return frame && frame->IsFullScreen();
}

void CFrameWnd::SetMenu(const CMenu* menu)
{
    // Only the pointer is kept, for RefreshRecentFiles to build from again, so the menu must stay
    // alive until another one is set or the frame is gone.
    m_Menu = menu;
    if (wxFrame* frame = FrameOf(m_hWnd))
    {
        // SetMenuBar detaches the old bar without deleting it, so it is fetched first and deleted
        // after the exchange.
        wxMenuBar* old = frame->GetMenuBar();
        frame->SetMenuBar(menu ? BuildMenuBar(*menu) : nullptr);
        delete old;
    }
}

bool CFrameWnd::HasMenu() const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    return frame && frame->GetMenuBar();
}

// Recent files become native entries when the menu is built, so a changed list needs a new bar.
// Pointers to the old native menus and items are invalid afterwards.
void CFrameWnd::RefreshRecentFiles()
{
    if (m_Menu)
        SetMenu(m_Menu);
}

BOOL CFrameWnd::CreateToolBar(const cToolButton* buttons, int count)
{
    wxFrame* frame = FrameOf(m_hWnd);
    if (!frame)
        return FALSE;
    wxToolBar* bar = frame->CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT | wxTB_TEXT | wxTB_NOICONS);
    if (!bar)
        return FALSE;
    // Text buttons: the bitmap only fills the slot the platform asks for.
    const wxBitmap blank(16, 16);
    for (int i = 0; i < count; ++i)
    {
        const cToolButton& button = buttons[i];
        if (button.id == 0)
        {
            bar->AddSeparator();
            continue;
        }
        // The toolkit shows a tool's long help in the frame's status bar while the pointer is over it.
        wxString tip;
        // "Open a file\nOpen" gives the status text "Open a file" and the tip "Open"; without a
        // line feed the whole prompt is status text and the tip stays empty.
        const wxString status = FromText(button.prompt).BeforeFirst('\n', &tip);
        bar->AddTool(WxIdFromCommand(button.id), FromText(button.label), blank, wxNullBitmap,
                     button.checkable ? wxITEM_CHECK : wxITEM_NORMAL, tip, status);
    }
    // Tools added before this call are laid out by it, so it has to follow the last AddTool.
    return bar->Realize() ? TRUE : FALSE;
}

// ToggleTool raises no command event. The state set here holds until the next update event for the
// button, when the answer of OnUpdateCommand replaces it, so an override has to report the same
// state.
void CFrameWnd::CheckToolButton(UINT id, bool checked)
{
    if (wxFrame* frame = FrameOf(m_hWnd); frame && frame->GetToolBar())
        frame->GetToolBar()->ToggleTool(WxIdFromCommand(id), checked);
}

bool CFrameWnd::IsToolButtonChecked(UINT id) const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    return frame && frame->GetToolBar() && frame->GetToolBar()->GetToolState(WxIdFromCommand(id));
}

// A bar that exists but is hidden counts as absent, here and in HasStatusBar.
bool CFrameWnd::HasToolBar() const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    return frame && frame->GetToolBar() && frame->GetToolBar()->IsShown();
}

BOOL CFrameWnd::CreateStatusBar(const UINT* indicators, int count)
{
    wxFrame* frame = FrameOf(m_hWnd);
    wxStatusBar* bar = frame && count > 0 ? frame->CreateStatusBar(count) : nullptr;
    if (!bar)
        return FALSE;
    // Position in this vector is the pane number, which UpdateIndicators relies on.
    m_Indicators.assign(indicators, indicators + count);
    // Text panes share the width; an indicator's pane fits its text.
    std::vector<int> widths;
    for (UINT id : m_Indicators)
    {
        const cIndicator* indicator = FindIndicator(id);
        // A negative width is a share of the room left over, a positive one is in pixels. With a
        // text pane and the "CAP" indicator the widths are -1 and the text's extent plus 12, so
        // the text pane takes the rest.
        widths.push_back(indicator ? bar->GetTextExtent(indicator->text).x + kIndicatorMargin : -1);
    }
    bar->SetStatusWidths(count, widths.data());
    UpdateIndicators();
    return TRUE;
}

void CFrameWnd::UpdateIndicators()
{
    wxFrame* frame = FrameOf(m_hWnd);
    wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr;
    if (!bar || !bar->IsShown())
        return;
    for (size_t pane = 0; pane < m_Indicators.size(); ++pane)
    {
        const cIndicator* indicator = FindIndicator(m_Indicators[pane]);
        if (!indicator)
            continue;
        // The low bit of GetKeyState is the lock's toggle state; whether the key is held down is
        // in the high bit.
        const wxString text = (GetKeyState(indicator->key) & 1) ? indicator->text : "";
        // This runs on idle passes, so the pane is written only on a change, which spares needless
        // repainting.
        if (bar->GetStatusText(int(pane)) != text)
            bar->SetStatusText(text, int(pane));
    }
}

void CFrameWnd::SetStatusText(int pane, const char* text)
{
    if (wxFrame* frame = FrameOf(m_hWnd); frame && frame->GetStatusBar())
        frame->SetStatusText(FromText(text), pane);
}

CString CFrameWnd::GetStatusText(int pane) const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    if (!frame || !frame->GetStatusBar())
        return CString();
    // The UTF-8 buffer is a temporary that lasts to the end of this expression, long enough to
    // build the CString from it.
    return CString(frame->GetStatusBar()->GetStatusText(pane).utf8_str().data());
}

bool CFrameWnd::HasStatusBar() const
{
    const wxFrame* frame = FrameOf(m_hWnd);
    return frame && frame->GetStatusBar() && frame->GetStatusBar()->IsShown();
}

void CFrameWnd::SetTipText(const char* text)
{
    if (wxFrame* frame = FrameOf(m_hWnd))
        frame->SetToolTip(FromText(text));
}

void CFrameWnd::SetIcon(const CIcon& icon, BOOL bigIcon)
{
    const CIcon::cImage* image = icon.FindNearest(bigIcon ? kBigIconSize : kSmallIconSize);
    (bigIcon ? m_BigIcon : m_SmallIcon) = image ? *image : CIcon::cImage();
    ApplyIcons();
}

// SetIcons replaces the whole set, so the bundle is rebuilt from both kept images; adding just the
// new one would drop the other. An image without width or height is skipped.
void CFrameWnd::ApplyIcons()
{
    wxFrame* frame = FrameOf(m_hWnd);
    if (!frame)
        return;
    wxIconBundle bundle;
    for (const CIcon::cImage* image : {&m_BigIcon, &m_SmallIcon})
        if (image->width > 0 && image->height > 0)
            bundle.AddIcon(ToWxIcon(*image));
    frame->SetIcons(bundle);
}

void CFrameWnd::ShowControlBars(bool show)
{
    ShowToolBar(show);
    ShowStatusBar(show);
}

void CFrameWnd::ShowToolBar(bool show)
{
    if (wxFrame* frame = FrameOf(m_hWnd))
        ShowBar(frame, frame->GetToolBar(), show);
}

void CFrameWnd::ShowStatusBar(bool show)
{
    if (wxFrame* frame = FrameOf(m_hWnd))
        ShowBar(frame, frame->GetStatusBar(), show);
}

void CFrameWnd::SetView(CWnd* view)
{
    if (!m_hWnd || !view || !view->GetSafeHwnd())
        return;
    // The name "view" also goes into saved layouts, so it must stay fixed and differ from what
    // PaneName gives.
    m_hWnd->Docking()->AddPane(view->GetSafeHwnd()->Window(), wxAuiPaneInfo().CenterPane().PaneBorder(false).Name("view"));
    ApplyLayout();
}

void CFrameWnd::AddDockingPane(CWnd* pane, const char* title, UINT barId, eDockSide side)
{
    if (!m_hWnd || !pane || !pane->GetSafeHwnd())
        return;
    wxWindow* window = pane->GetSafeHwnd()->Window();
    wxAuiPaneInfo info;
    info.Name(PaneName(barId)).Caption(FromText(title)).CloseButton(true).MinSize(120, 80);
    // The best size is measured now, so the pane's child windows should exist before it is added.
    info.BestSize(window->GetBestSize()).FloatingSize(window->GetBestSize());
    switch (side)
    {
    case eDockSide::eLeft: info.Left(); break;
    case eDockSide::eRight: info.Right(); break;
    case eDockSide::eTop: info.Top(); break;
    case eDockSide::eBottom: info.Bottom(); break;
    }
    m_hWnd->Docking()->AddPane(window, info);
    ApplyLayout();
}

void CFrameWnd::ShowDockingPane(UINT barId, bool show)
{
    if (!m_hWnd)
        return;
    // GetPane answers an unknown name with a shared invalid entry, not a failure, so IsOk has to
    // be tested before anything is written to it.
    wxAuiPaneInfo& info = m_hWnd->Docking()->GetPane(PaneName(barId));
    if (!info.IsOk())
        return;
    info.Show(show);
    ApplyLayout();
}

bool CFrameWnd::IsDockingPaneShown(UINT barId) const
{
    if (!m_hWnd)
        return false;
    const wxAuiPaneInfo& info = m_hWnd->Docking()->GetPane(PaneName(barId));
    return info.IsOk() && info.IsShown();
}

void CFrameWnd::HideAllDockingPanes()
{
    if (!m_hWnd)
        return;
    wxAuiPaneInfoArray& panes = m_hWnd->Docking()->GetAllPanes();
    // The view sits in the centre and stays visible.
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].dock_direction != wxAUI_DOCK_CENTER)
            panes[i].Hide();
    ApplyLayout();
}

bool CFrameWnd::GetDockingPaneSizes(UINT barId, cDockingPaneSizes& sizes) const
{
    if (!m_hWnd)
        return false;
    const wxAuiPaneInfo& info = m_hWnd->Docking()->GetPane(PaneName(barId));
    if (!info.IsOk())
        return false;
    if (info.IsFloating())
    {
        // The floating frame's present size is taken when it exists, since the user may have
        // resized it; otherwise the remembered size has to do.
        const wxSize size = info.frame ? info.frame->GetSize() : info.floating_size;
        sizes.floating = {size.x, size.y};
        return true;
    }
    const wxSize size = info.window->GetSize();
    // A pane docked left at 200 by 600 fills only the vertical field; the same pane docked at the
    // bottom would fill only the horizontal one.
    if (info.IsDocked() && (info.dock_direction == wxAUI_DOCK_TOP || info.dock_direction == wxAUI_DOCK_BOTTOM))
        sizes.horizontal = {size.x, size.y};
    else if (info.IsDocked())
        sizes.vertical = {size.x, size.y};
    return true;
}

void CFrameWnd::SetDockingPaneSizes(UINT barId, const cDockingPaneSizes& sizes)
{
    if (!m_hWnd)
        return;
    wxAuiPaneInfo& info = m_hWnd->Docking()->GetPane(PaneName(barId));
    if (!info.IsOk())
        return;
    const bool horizontal = info.dock_direction == wxAUI_DOCK_TOP || info.dock_direction == wxAUI_DOCK_BOTTOM;
    const SIZE docked = horizontal ? sizes.horizontal : sizes.vertical;
    // A size with a zero side counts as not known and leaves the pane's present size as it is; the
    // floating size follows the same rule.
    if (docked.cx > 0 && docked.cy > 0)
        info.BestSize(docked.cx, docked.cy);
    if (sizes.floating.cx > 0 && sizes.floating.cy > 0)
        info.FloatingSize(sizes.floating.cx, sizes.floating.cy);
    ApplyLayout();
}

CString CFrameWnd::SaveDockingLayout() const
{
    if (!m_hWnd)
        return CString();
    return CString(m_hWnd->Docking()->SavePerspective().utf8_str().data());
}

void CFrameWnd::LoadDockingLayout(const CString& layout)
{
    if (!m_hWnd || layout.IsEmpty())
        return;
    // Panes are matched by name, so they have to be added before a layout is loaded: the manager
    // hides those the layout does not mention and skips names it does not know. The true makes it
    // update at once, so ApplyLayout is not needed.
    m_hWnd->Docking()->LoadPerspective(wxString::FromUTF8(layout.GetString()), true);
}

// Edits to a pane's info are only recorded; the docking manager moves windows when Update runs.
void CFrameWnd::ApplyLayout()
{
    if (m_hWnd)
        m_hWnd->Docking()->Update();
}

void CFrameWnd::SetAccelerators(const cAccelerator* table, int count)
{
    m_Accelerators = table;
    // A null table gets the count 0, so FindAccelerator does not read through it.
    m_AcceleratorCount = table ? count : 0;
}

UINT CFrameWnd::FindAccelerator(UINT key, bool control, bool alt, bool shift) const
{
    for (int i = 0; i < m_AcceleratorCount; ++i)
    {
        const cAccelerator& entry = m_Accelerators[i];
        // Modifiers must match exactly: an entry for Ctrl+S does not answer Ctrl+Shift+S. As 0
        // means no match, no entry can usefully carry command 0.
        if (entry.key == key && entry.control == control && entry.alt == alt && entry.shift == shift)
            return entry.command;
    }
    return 0;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* message)
{
    // Keys pressed with Alt held arrive as WM_SYSKEYDOWN, so Alt accelerators depend on the second
    // test.
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
        return FALSE;
    const auto held = [](int key) { return GetAsyncKeyState(key) != 0; };
    const UINT command = FindAccelerator(static_cast<UINT>(message->wParam), held(VK_CONTROL), held(VK_MENU),
                                         held(VK_SHIFT));
    if (command == 0)
        return FALSE;
    // The command runs to its end before this returns. Its result is not looked at, so a matched
    // key is consumed even when nothing handled the command.
    SendMessage(WM_COMMAND, command, 0);
    return TRUE;
}

void CFrameWnd::OnUpdateCommand(UINT, bool&, bool&) {}

void CFrameWnd::BindCommandUpdates()
{
    wxFrame* frame = FrameOf(m_hWnd);
    if (!frame)
        return;
    frame->Bind(wxEVT_UPDATE_UI, [this, frame](wxUpdateUIEvent& event) {
        // Menu entries and tool-bar buttons only: windows have update events
        // too, and a window's automatic id can equal a command's.
        const wxObject* source = event.GetEventObject();
        const wxMenuBar* bar = frame->GetMenuBar();
        const bool fromMenu = source && source->IsKindOf(wxCLASSINFO(wxMenu));
        // A menu's event comes from the wxMenu, a button's from the tool bar itself. The item is
        // looked up in the menu bar, so entries found only in a context menu are passed on.
        const wxMenuItem* item = bar && fromMenu ? bar->FindItem(event.GetId()) : nullptr;
        const wxToolBar* tools = frame->GetToolBar();
        const wxToolBarToolBase* tool = tools && source == tools ? tools->FindById(event.GetId()) : nullptr;
        if (!item && !tool)
        {
            event.Skip();
            return;
        }
        bool enabled = true;
        bool checked = false;
        OnUpdateCommand(CommandFromWxId(event.GetId()), enabled, checked);
        event.Enable(enabled);
        if ((item && item->IsCheckable()) || (tool && tool->CanBeToggled()))
            event.Check(checked);
    });
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ID_APP_EXIT)
    {
        // Exit takes the same path as closing the window, so a WM_CLOSE handler gets its say.
        SendMessage(WM_CLOSE);
        return TRUE;
    }
    CWinApp* app = AfxGetApp();
    return app ? app->OnCommand(LOWORD(wParam)) : CWnd::OnCommand(wParam, lParam);
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    // The main window's end ends the message loop, and so the application.
    if (app && app->m_pMainWnd == this)
    {
        // Cleared before the object goes, so the application is not left pointing at a deleted
        // frame.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Has to stay the last statement, and requires that the frame was made with new.
    delete this;
}
