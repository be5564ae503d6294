// The editor's diagnostics windows in the running application under Xvfb:
// the console takes typed commands, the program's console lines and lines
// posted on other threads; the rescale dialog's anchors
// are toggle buttons of one group; the script log window shows the script
// channel's lines, and its command brings it above a window covering it.
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/RescaleLevel.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/LogChannel.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/StartupData.h"
#include "Platform/Framework/HistoryComboBox.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
// Pumps the application (events and idle passes) until the condition holds
// or the time is up; a loaded machine maps and draws windows late.
bool WaitFor(const std::function<bool()>& condition, double seconds = 20)
{
    // The steady clock is used because a change of the system time cannot shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        // The time is looked at only after the condition has failed, so the condition gets a last
        // look after the final pump, and one that holds at once gives true even with zero seconds.
        if (std::chrono::steady_clock::now() > end)
            return false;
        PumpMessages();
        wxMilliSleep(2);
    }
    return true;
}

class DiagnosticsWindowsTest : public tEditorFormFixture<>
{
protected:
    // Goes through the main window, so it is of use only once InitInstance has made the frame. The
    // cast relies on the fixture having installed MakeEditorWindows as the form factory.
    cEditorWindows* Editor() const { return dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows()); }

    // The console's last line without its stamp.
    CString LastConsoleLine() const
    {
        const std::vector<CString>& lines = Editor()->GetConsole().GetLines();
        // The stamp is cut off by length alone: a stamp for time 0 is formatted just to measure
        // it, which holds as long as stamps share one width. An empty console gives an empty
        // string.
        return lines.empty() ? CString() : lines.back().Mid(cConsoleWindow::FormatStamp(0).GetLength());
    }
};
} // namespace

TEST_F(DiagnosticsWindowsTest, TheConsoleShowsTypedCommandsProgramLinesAndOtherThreadsPosts)
{
    ASSERT_TRUE(app->InitInstance());
    cConsoleWindow& console = Editor()->GetConsole();
    // Both flags start at the opposite of what is expected, so an update handler that left them
    // untouched would fail the checks.
    bool enabled = false, checked = true;
    Frame()->OnUpdateCommand(cEditorWindows::kConsoleCommand, enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked) << "the console starts hidden";
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kConsoleCommand));
    Frame()->OnUpdateCommand(cEditorWindows::kConsoleCommand, enabled, checked);
    EXPECT_TRUE(checked);
    wxWindow* list = NativeItem(console, cConsoleWindow::kLogId);
    // The command line below needs a window that is really on screen before it is given the focus
    // and a key.
    ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen(); }));

    // The program's console print ends up in the window, not on stdout.
    PrintToConsole("Level loaded");
    // No pumping comes between the print and this check: a line printed on the main thread has to
    // be in the console when the call returns.
    EXPECT_EQ(LastConsoleLine(), "Level loaded");

    auto* combo = dynamic_cast<wxComboBox*>(NativeItem(console, cConsoleWindow::kCommandLineId));
    ASSERT_NE(combo, nullptr);
    combo->SetFocus();
    combo->SetValue("print a b");
    PressKey(combo, WXK_RETURN, false);
    // The expected text ends in a space, as the command puts one after the last argument too.
    EXPECT_EQ(LastConsoleLine(), "a b ");
    // The list has to follow its newest line: with n lines the top index must be n - 1, the last
    // one.
    EXPECT_EQ(console.GetLogList()->GetTopIndex(), console.GetLogList()->GetCount() - 1);
    EXPECT_EQ(combo->GetValue(), "");
    EXPECT_EQ(combo->GetCount(), 1u) << "the history";

    // The thread is joined first, so the post is complete before the wait starts. The line is then
    // looked for while messages are pumped, not straight after the post as with the main thread's
    // print above.
    std::thread poster([] { MessageLog.Post("from another thread", kMessageInfo); });
    poster.join();
    EXPECT_TRUE(WaitFor([&] { return LastConsoleLine() == "from another thread"; }));
}

TEST_F(DiagnosticsWindowsTest, RescaleAnchorsAreToggleButtonsOfOneGroup)
{
    ASSERT_TRUE(app->InitInstance());
    CRescaleLevel dialog(257, 257);
    const int result = RunScripted(dialog, [&] {
        auto* topLeft = dynamic_cast<wxToggleButton*>(NativeItem(dialog, CRescaleLevel::kFirstAnchorId));
        // The buttons' ids run on from the first anchor's, so an anchor's number is its id less
        // kFirstAnchorId. That is why choosing the first button must leave m_Anchor at 0 below.
        auto* centre = dynamic_cast<wxToggleButton*>(
            NativeItem(dialog, CRescaleLevel::kFirstAnchorId + CRescaleLevel::kCentreAnchor));
        ASSERT_TRUE(topLeft && centre);
        EXPECT_TRUE(centre->GetValue());
        EXPECT_FALSE(topLeft->GetValue());
        topLeft->SetValue(true);
        // In wx, SetValue changes a toggle button without sending its event, so the event a click
        // would send is built by hand. Without it the dialog would not learn of the change and the
        // centre button would stay down.
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, topLeft->GetId());
        toggled.SetEventObject(topLeft);
        topLeft->ProcessWindowEvent(toggled);
        EXPECT_FALSE(centre->GetValue()) << "one anchor at a time";
        // Width and height get different values, both unlike the starting 257, so swapped or
        // unread fields would show in the checks after the dialog closes.
        static_cast<wxTextCtrl*>(NativeItem(dialog, CRescaleLevel::kNewWidthId))->SetValue("129");
        static_cast<wxTextCtrl*>(NativeItem(dialog, CRescaleLevel::kNewHeightId))->SetValue("513");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_Anchor, 0);
    EXPECT_EQ(dialog.m_NewWidth, 129);
    EXPECT_EQ(dialog.m_NewHeight, 513);
}

TEST_F(DiagnosticsWindowsTest, TheWorldVMLogShowsTheScriptChannelsLines)
{
    ASSERT_TRUE(app->InitInstance());
    WorldVMLogViewDlg& log = Editor()->GetWorldVMLog();
    EXPECT_FALSE(log.IsWindowVisible());
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kWorldVMLogCommand));
    EXPECT_TRUE(log.IsWindowVisible());
    ScriptRunLog.Print("Event Start: line 1");
    // Moves the printed line into the list at once, so the count can be checked without pumping.
    log.AppendCollectedLines();
    ASSERT_EQ(log.GetList()->GetCount(), 1);
    EXPECT_EQ(log.GetList()->GetText(0), "Event Start: line 1");
    // The scrolling width must cover the whole line, so it has to exceed the width of the line's
    // first 11 characters.
    EXPECT_GT(log.GetList()->GetHorizontalExtent(), log.GetList()->GetTextWidth("Event Start"));
    // The message a button click sends to its parent: the control's id in the low word and the
    // notification in the high word.
    log.SendMessage(WM_COMMAND, MAKEWPARAM(WorldVMLogViewDlg::kHideId, BN_CLICKED), 0);
    EXPECT_FALSE(log.IsWindowVisible());
}

TEST_F(DiagnosticsWindowsTest, TheWorldVMLogCommandBringsTheShownWindowAboveAWindowCoveringIt)
{
    ASSERT_TRUE(app->InitInstance());
    WorldVMLogViewDlg& log = Editor()->GetWorldVMLog();
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kWorldVMLogCommand));
    // The rectangle is read only after the window is on screen, since it serves as both the
    // cover's place and the area of the screenshots.
    ASSERT_TRUE(WaitFor([&] { return NativeOf(&log)->IsShownOnScreen(); }));
    RECT place;
    log.GetWindowRect(&place);
    // Pumps before each picture so that pending paints get done, then gives the part of the log's
    // rectangle that has the cover's colour, from 0 to 1.
    const auto coveredShare = [&] {
        PumpMessages();
        return ShareOfColour(Screenshot(place), 0xE0, 0x10, 0xE0);
    };

    // Another program's window, in a colour of its own, laid over the log.
    auto* cover = new wxFrame(nullptr, wxID_ANY, "Cover", wxPoint(place.left, place.top),
                              wxSize(place.right - place.left, place.bottom - place.top), wxBORDER_NONE);
    cover->SetBackgroundColour(wxColour(0xE0, 0x10, 0xE0));
    cover->Show();
    // This has to hold first: if the cover never appeared, the final check for less than 0.05 of
    // its colour would pass without the log having been raised.
    ASSERT_TRUE(WaitFor([&] { return coveredShare() > 0.95; })) << "the cover lies over the log";

    // The log is already shown, so this second run of the command must raise it and not toggle it
    // away.
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kWorldVMLogCommand));
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_TRUE(WaitFor([&] { return coveredShare() < 0.05; }, 5)) << "the log is on top again";
    // A wx top-level window is ended with Destroy, which puts off the deletion until its pending
    // events are dealt with.
    cover->Destroy();
}
