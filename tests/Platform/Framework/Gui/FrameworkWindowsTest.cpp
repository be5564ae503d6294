/*
 * Runs the framework's frames, views, dialogs and application loop on real wxWidgets windows.
 * Toolkit events are made by hand and given to a window's handler, and the tests then look at the
 * Windows-style messages, commands and states that come out. ShowFrame creates a cTestFrame on the
 * heap, which holds a recording view and deletes itself when its window is destroyed, so a test
 * must read what the view recorded before that. Dialogs and panels live on the stack instead and
 * are destroyed explicitly. Where something takes time, the tests pump events until a condition
 * holds.
 */
#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/DialogTemplate.h"
#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/GLSurface.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxNative.h"

#include "Platform/Framework/Gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/window.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Initialising this variable registers the environment before main runs. Google Test owns the
// object from then on, so it must not be deleted here.
testing::Environment* const g_Gui = testing::AddGlobalTestEnvironment(new cGuiEnvironment);

struct cMessage
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class cRecordingView : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Creation, painting, sizing and focus messages come as the window system sees fit;
        // recording them would make counts such as the five in the first test unsteady.
        if (message != WM_CREATE && message != WM_PAINT && message != WM_SIZE && message != WM_SETFOCUS)
            messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }

    std::vector<cMessage> messages;
};

class cTestFrame : public CFrameWnd
{
public:
    explicit cTestFrame(bool* destroyed = nullptr, bool allowClose = true)
        : m_Destroyed(destroyed), m_AllowClose(allowClose)
    {
    }
    // The flag is written from the destructor, so the caller's bool has to outlive the frame.
    ~cTestFrame() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }

    // A member of the frame, so it is gone, with its recorded messages, as soon as the frame
    // deletes itself.
    cRecordingView view;
    int closeRequests = 0;
    std::vector<UINT> commands;
    // The command whose handling fails, 0 none.
    UINT failingCommand = 0;
    // What OnUpdateCommand answers for command 501, and the commands it disables.
    bool enabled501 = true, checked501 = false;
    std::vector<UINT> disabled;

    void OnUpdateCommand(UINT id, bool& enabled, bool& checked) override
    {
        // Commands not named here keep the state they came in with. The disabled list is looked at
        // last, so it wins over enabled501.
        if (id == 501)
            enabled = enabled501, checked = checked501;
        if (std::find(disabled.begin(), disabled.end(), id) != disabled.end())
            enabled = false;
    }

protected:
    int OnCreate() override
    {
        // A view that cannot be created makes the frame's own creation fail through -1. SetView
        // comes after, when the view has a window.
        if (!view.CreateGLWindow(this, 0xE900))
            return -1;
        SetView(&view);
        return 0;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before the check for failure, so a command that throws is listed as well.
        commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == failingCommand)
            throw std::runtime_error("command " + std::to_string(failingCommand));
        return CFrameWnd::OnCommand(wParam, lParam);
    }

    void OnClose() override
    {
        // Counts refused requests too. Leaving out the base call is what keeps the window open.
        ++closeRequests;
        if (m_AllowClose)
            CFrameWnd::OnClose();
    }

private:
    bool* m_Destroyed;
    bool m_AllowClose;
};

// Usable only while the window exists, since the handle is followed without a check.
wxWindow* WxOf(CWnd& window) { return window.GetSafeHwnd()->Window(); }

constexpr UINT kKeyDialogTemplate = 64101;
constexpr int kKeyDialogEdit = 100;
const cDialogItemTemplate kKeyDialogItems[] = {{kKeyDialogEdit, eDialogItem::eEdit, "", {8, 8, 80, 12}, 0}};
// The dialog classes below pass only the number 64101; this object ties that number to a title, a
// size and one edit field.
const cDialogTemplate kKeyDialog(kKeyDialogTemplate, "Keys", {0, 0, 100, 40}, WS_VISIBLE, kKeyDialogItems);

// Records the key messages that pass it; keeps those of the F2 key.
class cKeyDialog : public CDialog
{
public:
    cKeyDialog() : CDialog(kKeyDialogTemplate) {}
    BOOL PreTranslateMessage(MSG* message) override
    {
        // Each message adds one entry to keys and one to sources, so the same index in both
        // belongs to the same message.
        keys.push_back({message->message, message->wParam, 0});
        sources.push_back(message->hwnd);
        // True means the message is used up. For F2 the base class is not even asked, because the
        // left side already decides.
        return message->wParam == VK_F2 || CDialog::PreTranslateMessage(message);
    }
    std::vector<cMessage> keys;
    std::vector<HWND> sources;
};

// Counts its close requests and cancels; with `refuse` a close request is kept from the dialog.
class cClosingDialog : public CDialog
{
public:
    cClosingDialog() : CDialog(kKeyDialogTemplate) {}
    void OnClose() override
    {
        // Counted before the decision. When not refused, the base class turns the request into
        // OnCancel, so closes and cancels rise together.
        ++closes;
        if (!refuse)
            CDialog::OnClose();
    }
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
    bool refuse = false;
    int closes = 0;
    int cancels = 0;
};

// The place is given by its edges, and width and height are their differences: {960, 800, 1260,
// 1000} is 300 by 200. The frame is not deleted by the caller; it goes when its window is
// destroyed.
cTestFrame* ShowFrame(bool* destroyed = nullptr, bool allowClose = true, RECT place = {0, 0, 640, 480})
{
    auto* frame = new cTestFrame(destroyed, allowClose);
    EXPECT_TRUE(frame->LoadFrame("Test", true, place.left, place.top, place.right - place.left, place.bottom - place.top));
    frame->ShowWindow(SW_SHOW);
    // Returning earlier could hand out a view that is not on the screen yet, which the tests that
    // take screenshots depend on.
    PumpUntil([&] { return WxOf(frame->view)->IsShownOnScreen(); });
    return frame;
}

// Hands the event straight to the window's handler instead of queueing it, so its effects are
// there on return. No modifier flags are set: a held Control or Shift has to be sent as a key of
// its own.
void SendKey(wxWindow* window, wxEventType type, int keyCode)
{
    wxKeyEvent event(type);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

// x and y count from the window's own corner. left and control say what is held during the event,
// so a motion with left true is a drag.
void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool left, bool control)
{
    wxMouseEvent event(type);
    event.m_x = x;
    event.m_y = y;
    event.m_leftDown = left;
    event.m_controlDown = control;
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}
} // namespace

TEST(FrameworkWindows, PlatformEventsReachTheViewAsWindowsMessages)
{
    bool destroyed = false;
    cTestFrame* frame = ShowFrame(&destroyed);
    wxWindow* view = WxOf(frame->view);

    // Two downs with no up between them, as a held key repeats; the second one must carry the mark
    // of a key that was already down.
    SendKey(view, wxEVT_KEY_DOWN, 'A');
    SendKey(view, wxEVT_KEY_DOWN, 'A');
    SendKey(view, wxEVT_KEY_UP, '`');
    SendMouse(view, wxEVT_LEFT_DOWN, 30, 40, true, true);
    SendMouse(view, wxEVT_MOTION, 31, 42, true, false);

    // A reference into the view, valid only until the frame is destroyed at the end of the test.
    const std::vector<cMessage>& got = frame->view.messages;
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].message, WM_KEYDOWN);
    EXPECT_EQ(got[0].wParam, WPARAM('A'));
    // Bit 30 of lParam holds the key's state before the message: clear for the first A, set for
    // the second.
    EXPECT_EQ(got[0].lParam & (LPARAM(1) << 30), 0) << "first press: the key was up";
    EXPECT_NE(got[1].lParam & (LPARAM(1) << 30), 0) << "auto-repeat: the key was down";
    EXPECT_EQ(got[2].message, WM_KEYUP);
    // The toolkit names this key by its character; the view gets the virtual key code.
    EXPECT_EQ(got[2].wParam, WPARAM(VK_OEM_3));
    EXPECT_EQ(got[3].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[3].wParam, WPARAM(MK_LBUTTON | MK_CONTROL));
    EXPECT_EQ(GET_X_LPARAM(got[3].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(got[3].lParam), 40);
    EXPECT_EQ(got[4].message, WM_MOUSEMOVE);
    // A was pressed and not released, so it still reads as held, while the backquote key came up.
    EXPECT_NE(GetAsyncKeyState('A'), 0);
    EXPECT_EQ(GetAsyncKeyState(VK_OEM_3), 0);

    frame->DestroyWindow();
    EXPECT_TRUE(destroyed) << "a frame deletes itself with its window";
}

TEST(FrameworkWindows, TheViewDrawsWithOpenGLAndFillsTheFrame)
{
    // A corner of the test display that the other suites' windows (at the origin) leave free.
    cTestFrame* frame = ShowFrame(nullptr, true, {960, 800, 1260, 1000});
    RECT client;
    frame->view.GetClientRect(&client);
    RECT frameClient;
    frame->GetClientRect(&frameClient);
    EXPECT_EQ(client.right, frameClient.right);
    EXPECT_EQ(client.bottom, frameClient.bottom);
    // 1260 - 960 = 300: the client area is as wide as the place asked for.
    EXPECT_EQ(frameClient.right, 300);

    const auto draw = [&] {
        // The colour is packed as alpha, red, green, blue: 0xFF2080C0 is opaque with red 0x20,
        // green 0x80 and blue 0xC0, the three values looked for in the picture.
        GLClearWindow(frame->view.GetSafeHwnd(), 0xFF2080C0);
        GLSwapBuffers(frame->view.GetSafeHwnd());
    };
    RECT screen;
    frame->view.GetWindowRect(&screen);
    // A share of 95 percent is enough, so a few pixels of another colour do not fail the test.
    const wxImage shot = ScreenshotOfWindow(WxOf(*frame), screen, draw, [](const wxImage& image) {
        return ShareOfColour(image, 0x20, 0x80, 0xC0) > 0.95;
    });
    EXPECT_EQ(shot.GetWidth(), 300);
    EXPECT_GT(ShareOfColour(shot, 0x20, 0x80, 0xC0), 0.95)
        << "pixel " << int(shot.GetRed(10, 10)) << "," << int(shot.GetGreen(10, 10)) << "," << int(shot.GetBlue(10, 10))
        << " at " << screen.left << "," << screen.top;
    frame->DestroyWindow();
}

TEST(FrameworkWindows, ATopLevelWindowBroughtToTheTopCoversTheOneAboveIt)
{
    // Two frames on one place of the screen, each drawing its own colour;
    // the one shown last lies on top until the first is brought up.
    const RECT place = {960, 560, 1260, 760};
    cTestFrame* lower = ShowFrame(nullptr, true, place);
    cTestFrame* upper = ShowFrame(nullptr, true, place);
    // Both windows draw each time, whichever is covered; the colour that fills the screenshot then
    // tells which one is on top.
    const auto draw = [&] {
        GLClearWindow(lower->view.GetSafeHwnd(), 0xFFC02040);
        GLSwapBuffers(lower->view.GetSafeHwnd());
        GLClearWindow(upper->view.GetSafeHwnd(), 0xFF20C040);
        GLSwapBuffers(upper->view.GetSafeHwnd());
    };
    RECT screen;
    lower->view.GetWindowRect(&screen);
    // OpenGL keeps no copy of what was covered: each look draws both again.
    const auto shareOf = [&](unsigned char r, unsigned char g, unsigned char b) {
        draw();
        // Lets pending events run between drawing and looking at the screen.
        PumpFor(3);
        return ShareOfColour(Screenshot(screen), r, g, b);
    };
    // Has to hold before the next step: if the second frame were not on top first, bringing up the
    // other one would prove nothing. The look is repeated because the screen may follow late.
    ASSERT_TRUE(PumpUntil([&] { return shareOf(0x20, 0xC0, 0x40) > 0.95; }, 200)) << "the frame shown last is on top";
    EXPECT_TRUE(lower->BringWindowToTop());
    EXPECT_TRUE(PumpUntil([&] { return shareOf(0xC0, 0x20, 0x40) > 0.95; }, 200)) << "brought up, it covers the other";
    upper->DestroyWindow();
    lower->DestroyWindow();
}

TEST(FrameworkWindows, TheIdleLoopRunsPassesAndZeroPeriodTimersUntilQuit)
{
    class cCountingApp : public CWinApp
    {
    public:
        cCountingApp() : CWinApp("Idle Test") {}
        BOOL OnIdle(LONG count) override
        {
            counts.push_back(count);
            // An exact comparison, so the quit is posted once, in the twentieth pass, with exit
            // code 7.
            if (counts.size() == 20)
                PostQuitMessage(7);
            // Asks for another pass, which keeps the loop idling without any new event.
            return TRUE;
        }
        // The base class hands back the quit code, so 7 + 100 = 107 shows both that the code
        // arrived and that this override ran.
        int ExitInstance() override { return CWinApp::ExitInstance() + 100; }
        std::vector<LONG> counts;
    };
    class cTimedView : public cRecordingView
    {
    };

    cCountingApp app;
    cTestFrame* frame = ShowFrame();
    app.m_pMainWnd = frame;
    frame->view.SetTimer(275, 0);
    // Drops what came while the frame was being set up, so only messages from Run are counted.
    frame->view.messages.clear();

    EXPECT_EQ(app.Run(), 107) << "Run ends with ExitInstance's result";
    ASSERT_EQ(app.counts.size(), 20u);
    EXPECT_EQ(app.counts[0], 0);
    EXPECT_EQ(app.counts[19], 19) << "one stretch of passes: the count keeps rising";
    int timers = 0;
    // The comparison adds 1 for each tick of timer 275 and 0 for any other message.
    for (const cMessage& m : frame->view.messages)
        timers += m.message == WM_TIMER && m.wParam == 275;
    EXPECT_EQ(timers, 20) << "a period-0 timer fires once per idle pass";
    // Cleared before the frame goes, since the frame deletes itself and the application would keep
    // a dangling pointer.
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();

    // The quit ended that application's loop only: the next application
    // object of the process is given idle passes without a Run of its own.
    cCountingApp next;
    EXPECT_TRUE(PumpUntil([&] { return !next.counts.empty(); }));
}

TEST(FrameworkWindows, ClosingAsksTheFrameWhichMayRefuse)
{
    bool destroyed = false;
    cTestFrame* frame = ShowFrame(&destroyed, false);
    // Goes through the toolkit's close event, as the close box does, so the frame's OnClose is
    // asked.
    WxOf(*frame)->Close();
    // Gives a postponed destruction the chance to happen, so that finding the frame alive means
    // something.
    PumpFor(3);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(frame->closeRequests, 1);
    // DestroyWindow does not ask: it ends even a frame that refuses to close.
    frame->DestroyWindow();
    EXPECT_TRUE(destroyed);

    destroyed = false;
    frame = ShowFrame(&destroyed, true);
    // An accepted close destroys the frame before Close returns, so the pointer must not be used
    // after this line.
    WxOf(*frame)->Close();
    EXPECT_TRUE(destroyed);
}

TEST(FrameworkWindows, MenuToolBarStatusBarAndDockingPanes)
{
    cTestFrame* frame = ShowFrame();
    EXPECT_FALSE(frame->HasMenu());
    CMenu menu;
    // The popup belongs to the menu and is filled through the returned reference.
    CMenu& file = menu.AppendPopup("&File");
    file.AppendItem(ID_FILE_MRU_FILE1, "Recent File");
    file.AppendSeparator();
    file.AppendItem(ID_APP_EXIT, "E&xit");
    frame->SetMenu(&menu);
    EXPECT_TRUE(frame->HasMenu());
    frame->SetMenu(nullptr);
    EXPECT_FALSE(frame->HasMenu());

    const CFrameWnd::cToolButton buttons[] = {{32000, "Normal", "Mode normal", true}, {0, nullptr, nullptr, false},
                                              {32799, "Lightmap", "Generate lightmap", false}};
    ASSERT_TRUE(frame->CreateToolBar(buttons, 3));
    frame->CheckToolButton(32000, true);
    EXPECT_TRUE(frame->IsToolButtonChecked(32000));
    const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    ASSERT_TRUE(frame->CreateStatusBar(panes, 4));
    frame->SetStatusText(0, "Ready");
    EXPECT_STREQ(frame->GetStatusText(0), "Ready");
    frame->ShowControlBars(false);
    // After hiding, both answers are false, so they tell whether a bar is shown and not whether it
    // was once created.
    EXPECT_FALSE(frame->HasToolBar());
    EXPECT_FALSE(frame->HasStatusBar());

    CWnd console;
    // The pane's window is a child of the frame and has to exist before it can be docked.
    ASSERT_TRUE(console.CreatePanel(frame, 10003));
    frame->AddDockingPane(&console, "Console", 10003, eDockSide::eBottom);
    EXPECT_TRUE(frame->IsDockingPaneShown(10003));
    // Saved while the pane is shown. The pane is then hidden, so that loading the layout has
    // something to bring back.
    const CString shown = frame->SaveDockingLayout();
    frame->ShowDockingPane(10003, false);
    EXPECT_FALSE(frame->IsDockingPaneShown(10003));
    frame->LoadDockingLayout(shown);
    EXPECT_TRUE(frame->IsDockingPaneShown(10003)) << "a saved layout brings the pane back";
    frame->DestroyWindow();
}

TEST(FrameworkWindows, AcceleratorsComeBeforeTheViewAndMenusAskTheFrameForTheirState)
{
    cTestFrame* frame = ShowFrame();
    // Both S entries ask for Control and Shift with the same key; the search stops at the first,
    // so 241 is sent and 32778 is not.
    const CFrameWnd::cAccelerator keys[] = {{'S', true, false, true, 241}, {'S', true, false, true, 32778},
                                            {VK_ADD, true, false, false, 32846}};
    frame->SetAccelerators(keys, 3);
    wxWindow* view = WxOf(frame->view);
    // The order matters, because held modifiers are known only from these downs and ups. S comes
    // with Control and Shift held, the numpad plus with Control alone, and the last S with
    // neither.
    SendKey(view, wxEVT_KEY_DOWN, WXK_CONTROL);
    SendKey(view, wxEVT_KEY_DOWN, WXK_SHIFT);
    SendKey(view, wxEVT_KEY_DOWN, 'S');
    SendKey(view, wxEVT_KEY_UP, WXK_SHIFT);
    SendKey(view, wxEVT_KEY_DOWN, WXK_NUMPAD_ADD);
    SendKey(view, wxEVT_KEY_UP, WXK_CONTROL);
    SendKey(view, wxEVT_KEY_DOWN, 'S');
    EXPECT_EQ(frame->commands, (std::vector<UINT>{241, 32846})) << "the earlier entry wins";
    // Control and Shift are no accelerators by themselves and pass on to the view; the S and the
    // plus that matched are used up before it.
    std::vector<WPARAM> keysDown;
    for (const cMessage& message : frame->view.messages)
        if (message.message == WM_KEYDOWN)
            keysDown.push_back(message.wParam);
    EXPECT_EQ(keysDown, (std::vector<WPARAM>{VK_CONTROL, VK_SHIFT, 'S'})) << "only the plain S reaches the view";

    CMenu menu;
    menu.AppendPopup("&Debug").AppendItem(501, "Stamina", true);
    frame->SetMenu(&menu);
    // The toolkit's own frame is needed here, because the menu bar and its items can only be
    // inspected there.
    auto* wxFrameWindow = static_cast<wxFrame*>(frame->GetSafeHwnd()->Window());
    // Menu items carry the toolkit's id, so the command number is translated before the search.
    const wxMenuItem* item = wxFrameWindow->GetMenuBar()->FindItem(WxIdFromCommand(501));
    ASSERT_NE(item, nullptr);
    frame->checked501 = true;
    // Asks for the states now instead of waiting for an idle moment; the answer comes from the
    // frame's OnUpdateCommand.
    wxFrameWindow->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_TRUE(item->IsEnabled());
    // Both answers are turned round, to show that the item follows the frame each time and does
    // not keep its first state.
    frame->enabled501 = false;
    frame->checked501 = false;
    wxFrameWindow->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_FALSE(item->IsChecked());
    EXPECT_FALSE(item->IsEnabled());
    // The menu is a local object, so it is taken off the frame while it still exists.
    frame->SetMenu(nullptr);
    frame->DestroyWindow();
}

// Windows made without an id get one of the toolkit's own, from the band
// where large command ids live too: a menu entry whose command shares the
// frame's or the view's id is disabled alone, never the window.
TEST(FrameworkWindows, AWindowSharingItsIdWithADisabledCommandStaysEnabled)
{
    cTestFrame* frame = ShowFrame();
    auto* wxFrameWindow = static_cast<wxFrame*>(frame->GetSafeHwnd()->Window());
    wxWindow* view = WxOf(frame->view);
    // The ids are known only once the windows exist, so they are read from them and translated
    // back into command numbers.
    frame->disabled = {CommandFromWxId(wxFrameWindow->GetId()), CommandFromWxId(view->GetId())};
    CMenu menu;
    CMenu& debug = menu.AppendPopup("&Debug");
    for (UINT command : frame->disabled)
        debug.AppendItem(command, "Shares a window's id", false);
    frame->SetMenu(&menu);
    // The recursion takes in the view as well, so both windows sharing an id with a disabled
    // command go through an update.
    wxFrameWindow->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // The cast gives both entries one type, which a braced list in a loop needs.
    for (wxWindow* window : {static_cast<wxWindow*>(wxFrameWindow), view})
    {
        // Searching by the window's own id proves that the item and the window really share it.
        const wxMenuItem* item = wxFrameWindow->GetMenuBar()->FindItem(window->GetId());
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->IsEnabled()) << "the command is disabled";
        EXPECT_TRUE(window->IsEnabled()) << "the window of the same id is not";
    }
    frame->SetMenu(nullptr);
    frame->DestroyWindow();
}

TEST(FrameworkWindows, ADialogSeesKeysComeUpInItAndItsControlsFirst)
{
    cKeyDialog dialog;
    ASSERT_TRUE(dialog.Create(kKeyDialogTemplate));
    CWnd* edit = dialog.GetDlgItem(kKeyDialogEdit);
    ASSERT_NE(edit, nullptr);
    // The key comes up in the edit field, yet the dialog sees it before the field does and keeps
    // it.
    SendKey(WxOf(*edit), wxEVT_KEY_UP, WXK_F2);
    // This one is sent to the dialog itself and is not kept, so it goes on to the base class.
    SendKey(WxOf(dialog), wxEVT_KEY_UP, 'A');
    ASSERT_EQ(dialog.keys.size(), 2u);
    EXPECT_EQ(dialog.keys[0].message, WM_KEYUP);
    EXPECT_EQ(dialog.keys[0].wParam, WPARAM(VK_F2));
    EXPECT_EQ(dialog.sources[0], edit->GetSafeHwnd()) << "the control the key came up in";
    EXPECT_EQ(dialog.keys[1].message, WM_KEYUP);
    EXPECT_EQ(dialog.keys[1].wParam, WPARAM('A'));
    EXPECT_EQ(GetAsyncKeyState(VK_F2), 0);
    dialog.DestroyWindow();
}

TEST(FrameworkWindows, ADialogsCloseBoxIsACloseRequestTakenAsCancelUnlessTheDialogSaysOtherwise)
{
    cClosingDialog dialog;
    ASSERT_TRUE(dialog.Create(kKeyDialogTemplate));
    ASSERT_TRUE(dialog.IsWindowVisible());
    // The first request is counted and goes no further; with the flag cleared, the second also
    // reaches OnCancel. That makes two closes and one cancel.
    dialog.refuse = true;
    WxOf(dialog)->Close();
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(dialog.cancels, 0) << "the dialog's own close handling decides";
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.refuse = false;
    WxOf(dialog)->Close();
    EXPECT_EQ(dialog.closes, 2);
    EXPECT_EQ(dialog.cancels, 1);
    EXPECT_FALSE(dialog.IsWindowVisible()) << "Cancel ends a modeless dialog by hiding it";
    // Cancel only hid the window, so it still has to be destroyed before the dialog leaves scope.
    dialog.DestroyWindow();
}

TEST(FrameworkWindows, WhatAHandlerLetsEscapeReachesTheApplicationAndTheLoopGoesOn)
{
    // Keeps the message of what reached it and lets the program go on.
    class cCatchingApp : public CWinApp
    {
    public:
        cCatchingApp() : CWinApp("Handler Test") {}
        BOOL ProcessWndProcException(const std::exception_ptr& exception) override
        {
            // Rethrowing is the way to get at the exception inside the pointer. One that is not a
            // runtime_error passes through this catch and leaves the method.
            try
            {
                std::rethrow_exception(exception);
            }
            catch (const std::runtime_error& error)
            {
                caught.push_back(error.what());
            }
            return TRUE;
        }
        BOOL OnIdle(LONG) override
        {
            ++passes;
            // The flag is cleared before the throw, so one idle pass fails and the later ones go
            // through. The pass is counted either way.
            if (std::exchange(failIdle, false))
                throw std::runtime_error("idle");
            return TRUE;
        }
        bool Caught(const std::string& what) const
        {
            return std::find(caught.begin(), caught.end(), what) != caught.end();
        }
        std::vector<std::string> caught;
        int passes = 0;
        bool failIdle = false;
    };
    // Its keys and its timers fail; timer 3 keeps count.
    class cFailingPanel : public CWnd
    {
    public:
        int ticks = 0;

    protected:
        // The number in the text is the key code: K is 75, which gives "key 75".
        void OnKeyDown(UINT key, UINT, UINT) override { throw std::runtime_error("key " + std::to_string(key)); }
        void OnTimer(UINT id) override
        {
            // Timer 3 is the control: its ticks show that timers still run while the others throw.
            if (id == 3)
                ++ticks;
            else
                throw std::runtime_error("timer " + std::to_string(id));
        }
    };

    cCatchingApp app;
    cTestFrame* frame = ShowFrame();
    app.m_pMainWnd = frame;
    cFailingPanel panel;
    ASSERT_TRUE(panel.CreatePanel(frame, 0xE910));
    frame->failingCommand = 601;

    // Queued as the toolkit queues a chosen menu entry and a pressed key.
    WxOf(*frame)->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, WxIdFromCommand(601)));
    // QueueEvent takes over the event, so it is made with new and not deleted here. It is handled
    // later, from the loop, and so its exception escapes there and not into this test.
    auto* key = new wxKeyEvent(wxEVT_KEY_DOWN);
    key->m_keyCode = 'K';
    WxOf(panel)->GetEventHandler()->QueueEvent(key);
    // Timer 1 has a period; timers 2 and 3 have period 0 and run with the idle passes. Timer 2 is
    // set before timer 3 and throws at each tick, so 3 advances only if a failure does not end the
    // round.
    panel.SetTimer(1, 5);
    panel.SetTimer(2, 0);
    panel.SetTimer(3, 0);
    app.failIdle = true;
    // Caught searches the whole list, so the five failures may arrive in whatever order they like.
    for (const char* what : {"command 601", "key 75", "timer 1", "timer 2", "idle"})
        EXPECT_TRUE(PumpUntil([&] { return app.Caught(what); })) << what;

    // Taken after all five failures were caught. Both numbers must then grow by more than 5, which
    // a loop stopped by an exception could not do.
    const int passes = app.passes, ticks = panel.ticks;
    EXPECT_TRUE(PumpUntil([&] { return app.passes > passes + 5 && panel.ticks > ticks + 5; }))
        << "the loop goes on, and a failing idle timer leaves the others their turn";
    // The panel is a child of the frame and lives on the stack, so its window goes first, while
    // the frame still exists.
    panel.DestroyWindow();
    app.m_pMainWnd = nullptr;
    frame->DestroyWindow();
}
