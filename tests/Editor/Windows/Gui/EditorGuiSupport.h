// Shared by the editor's window tests under Xvfb: reaching the platform
// controls of a dialog, sending them what a user's actions send, running
// a modal dialog with a script that acts inside its loop, and how the X
// server stacks the top-level windows.
#pragma once

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/WxNative.h"

#include "Platform/Framework/Gui/GuiTestSupport.h"
#include "TestSupport/XServer.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/listbox.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The Tables menu's "Weapon types" command.
inline constexpr UINT kWeaponTypesCommand = 32827;

inline wxWindow* NativeOf(const CWnd* window)
{
    return window && window->GetSafeHwnd() ? window->GetSafeHwnd()->Window() : nullptr;
}

inline wxWindow* NativeItem(const CDialog& dialog, int id) { return NativeOf(dialog.GetDlgItem(id)); }

// Whether the X server stacks the top-level window `upper` above `lower`,
// both shown (each found by its title).
inline bool IsStackedAbove(const CWnd& upper, const CWnd& lower)
{
    const std::vector<std::string> titles = StackedWindowTitles(wxGetX11Display());
    const auto place = [&titles](const CWnd& window) {
        return std::find(titles.begin(), titles.end(), std::string(window.GetWindowText().GetString())) - titles.begin();
    };
    const auto up = place(upper);
    const auto down = place(lower);
    return up < std::ssize(titles) && down < std::ssize(titles) && up > down;
}

// The dialog of type T that runs modally now, or null.
template <class T>
T* OpenModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        auto* native = dynamic_cast<cNativeWindow*>(window);
        auto* owner = native ? dynamic_cast<T*>(native->owner) : nullptr;
        if (dialog && dialog->IsModal() && owner)
            return owner;
    }
    return nullptr;
}

// A button press as the platform reports it.
inline void Click(const CDialog& dialog, int id)
{
    wxWindow* button = NativeItem(dialog, id);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Selects the entries of a list box and reports it as the user's selection
// (or, with `doubleClick`, as a double click on the last of them).
inline void PickEntries(const CDialog& dialog, int id, std::initializer_list<int> indexes, bool doubleClick)
{
    auto* box = static_cast<wxListBox*>(NativeItem(dialog, id));
    box->DeselectAll();
    int last = -1;
    for (int index : indexes)
        box->SetSelection(last = index);
    wxCommandEvent event(doubleClick ? wxEVT_LISTBOX_DCLICK : wxEVT_LISTBOX, box->GetId());
    event.SetInt(last);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
}

// A key as the focused window reports it before handling it.
inline void PressKey(wxWindow* window, int keyCode, bool control)
{
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = keyCode;
    event.m_controlDown = control;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// A key coming up in the window.
inline void ReleaseKey(wxWindow* window, int keyCode)
{
    wxKeyEvent event(wxEVT_KEY_UP);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    window->ProcessWindowEvent(event);
}

// Lets the dialog's own loop run until the condition holds (about five seconds at most).
inline bool YieldUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 2500 && !condition(); ++i)
    {
        wxTheApp->Yield(true);
        if (i >= 20)
            wxMilliSleep(2);
    }
    return condition();
}

// Runs the dialog modally; `script` acts once its loop is running.
inline int RunScripted(CDialog& dialog, const std::function<void()>& script)
{
    wxTheApp->CallAfter(script);
    return dialog.DoModal();
}
