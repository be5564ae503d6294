// CFrameWnd: the program's top-level window.
//
// It carries an optional menu bar, tool bar and status bar, one view that
// fills what they leave free, and docking panes around that view (tool
// windows the user can move, hide and whose layout the profile keeps).
// A frame made with `new` deletes itself when its window is destroyed, as
// MFC's frames do, so callers never delete a frame they created.
#pragma once

#include "Platform/Framework/Icon.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/Wnd.h"

#include <vector>

class CMenu;

// The status bar's panes: a text pane, and the lock keys' indicators.
enum : UINT
{
    ID_SEPARATOR = 0,
    ID_INDICATOR_CAPS = 0xE701,
    ID_INDICATOR_NUM = 0xE702,
    ID_INDICATOR_SCRL = 0xE703,
};

// Where a docking pane goes.
enum class eDockSide
{
    eLeft,
    eRight,
    eTop,
    eBottom,
};

// The sizes a docking pane keeps: docked along the top or bottom edge,
// docked along the left or right edge, and floating. 0 by 0: not known.
struct cDockingPaneSizes
{
    SIZE horizontal;
    SIZE vertical;
    SIZE floating;
};

class CFrameWnd : public CWnd
{
public:
    struct cToolButton
    {
        UINT id; // 0: a separator
        const char* label;
        // The text the status bar shows while the pointer is over the
        // button, then after a line feed its tool tip (none without one).
        const char* prompt;
        bool checkable;
    };

    // A key that gives a command: the virtual key with the modifiers held.
    struct cAccelerator
    {
        UINT key;
        bool control;
        bool alt;
        bool shift;
        UINT command;
    };

    // Creates the window: a captioned resizable window, or a borderless
    // pop-up at (x, y) of the given size; sizes of 0 let the platform choose.
    BOOL LoadFrame(const char* title, bool popup, int x = 0, int y = 0, int width = 0, int height = 0);

    // Covers the whole screen without caption, border, menu, tool bar or
    // status bar; false gives the frame its place and dress back.
    void ShowFullScreen(bool show);
    bool IsFullScreen() const;

    // Null removes the menu bar.
    void SetMenu(const CMenu* menu);
    bool HasMenu() const;
    // The recent-file entries of the menu changed.
    void RefreshRecentFiles();

    BOOL CreateToolBar(const cToolButton* buttons, int count);
    void CheckToolButton(UINT id, bool checked);
    bool IsToolButtonChecked(UINT id) const;
    bool HasToolBar() const;
    // One pane per entry: ID_SEPARATOR a text pane (pane 0 also shows the
    // tool-bar buttons' prompts), ID_INDICATOR_CAPS, _NUM and _SCRL the lock
    // keys' indicators, which show "CAP", "NUM" and "SCRL" while the key is locked.
    BOOL CreateStatusBar(const UINT* indicators, int count);
    // The indicators follow the keyboard (the application's idle passes ask).
    void UpdateIndicators();
    void SetStatusText(int pane, const char* text);
    CString GetStatusText(int pane) const;
    bool HasStatusBar() const;
    void SetTipText(const char* text);
    // The big icon (caption, task switcher) takes the icon's image nearest
    // 32 x 32, the small one its image nearest 16 x 16.
    void SetIcon(const CIcon& icon, BOOL bigIcon);
    void ShowControlBars(bool show);
    // One bar alone (the View menu's toggles); nothing when the frame has no such bar.
    void ShowToolBar(bool show);
    void ShowStatusBar(bool show);

    // The view fills the centre of the frame.
    void SetView(CWnd* view);
    // The pane can float and dock on any side; it starts at the size that fits its child windows.
    void AddDockingPane(CWnd* pane, const char* title, UINT barId, eDockSide side);
    void ShowDockingPane(UINT barId, bool show);
    bool IsDockingPaneShown(UINT barId) const;
    void HideAllDockingPanes();
    // The size the pane has where it is now goes into the matching field of
    // `sizes`; the others are left alone. False when there is no such pane.
    bool GetDockingPaneSizes(UINT barId, cDockingPaneSizes& sizes) const;
    // The pane's best size where it is docked now, and its floating size.
    void SetDockingPaneSizes(UINT barId, const cDockingPaneSizes& sizes);
    CString SaveDockingLayout() const;
    void LoadDockingLayout(const CString& layout);

    // The accelerator table (kept, not copied). A key pressed in the frame
    // or any window inside it is looked up before that window sees it; of
    // two entries of one key the earlier wins.
    void SetAccelerators(const cAccelerator* table, int count);
    // The command of the key with exactly these modifiers, or 0.
    UINT FindAccelerator(UINT key, bool control, bool alt, bool shift) const;
    // A key down matching an accelerator becomes the frame's WM_COMMAND
    // (TRUE: the key goes no further).
    BOOL PreTranslateMessage(MSG* message) override;

    // Asked before a menu entry or a tool-bar button shows: whether it is
    // enabled and (for an entry that can carry one) checked. Enabled and
    // unchecked unless the frame says otherwise.
    virtual void OnUpdateCommand(UINT id, bool& enabled, bool& checked);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    void ApplyLayout();
    void BindCommandUpdates();

    void ApplyIcons();

    CMenu const* m_Menu = nullptr;
    const cAccelerator* m_Accelerators = nullptr;
    int m_AcceleratorCount = 0;
    std::vector<UINT> m_Indicators;
    CIcon::cImage m_BigIcon;
    CIcon::cImage m_SmallIcon;
};
