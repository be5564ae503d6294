/*
 * Turns text from the message log, from commands and from direct calls into time-stamped rows of a
 * list box, and runs the command typed below it. A message posted on the thread that built the
 * window is appended at once; on another thread its text is queued under a mutex until
 * AppendPostedLines takes the queue. Both ways end in AppendConsoleLog, which cuts the text at
 * line feeds and has AddStampedLine build a row from each piece. Text that gets there before the
 * dialog and its log control exist is dropped, not kept for later.
 */
#include "Editor/Windows/ConsoleWindow.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Time.h"
#include "Editor/Windows/ConsoleCommands.h"
#include "Platform/Framework/HistoryComboBox.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>

namespace
{
const cDialogItemTemplate kConsoleItems[] = {
    {-1, eDialogItem::eStatic, "Log:", {7, 2, 40, 8}, 0},
    {cConsoleWindow::kLogId, eDialogItem::eLogList, "", {7, 12, 421, 72}, 0},
    {cConsoleWindow::kCommandLabelId, eDialogItem::eStatic, "Enter command:", {7, 92, 60, 8}, 0},
    {cConsoleWindow::kCommandLineId, eDialogItem::eHistoryCombo, "", {70, 90, 300, 60}, 0},
    {cConsoleWindow::kEnterId, eDialogItem::eButton, "&Enter", {378, 89, 50, 14}, BS_DEFPUSHBUTTON},
};
const cDialogTemplate kConsoleTemplate(cConsoleWindow::kTemplateId, "Console", {0, 0, 435, 111}, WS_THICKFRAME,
                                       kConsoleItems);

// The command line keeps to the bottom, the log fills the rest.
constexpr const char* kKeepToBottom = "T=Y+NY,B=Y+YLEN+NY";
constexpr const char* kStretchAtBottom = "R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY";
constexpr const char* kKeepToCorner = "L=X+NX,R=X+XLEN+NX,T=Y+NY,B=Y+YLEN+NY";

constexpr const char* kHelpKeyword = "HELP";
constexpr const char* kHelpRule = "---------------------------------";
constexpr const char* kHelpTitle = "Vantrel console commands help.";
constexpr const char* kInvalidCommand = "Invalid command!";
constexpr const char* kTabBlanks = "    ";
// Must equal the length of kTabBlanks, because AddStampedLine appends exactly this many characters
// of it.
constexpr int kTabWidth = 4;
constexpr const char* kStampEnd = " - ";
constexpr int kStampEndLength = 3;
// The longest stamp: a 32-bit count of milliseconds is 1193 hours.
constexpr int kStampCapacity = 20;

constexpr uint32_t kMsPerHour = 3600000;
constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerSecond = 1000;

uint32_t MillisecondsSinceStart()
{
    const cTime* clock = cTime::Existing();
    if (!clock)
        return timeGetTime();
    // The narrowing to 32 bits is what limits the hours to 1193 and so the length of a stamp.
    return static_cast<uint32_t>(clock->GetRealTime() - clock->start);
}

// `value` in decimal with at least `width` digits; returns the end.
char* WriteDigits(char* out, uint32_t value, int width)
{
    // Ten places hold the largest 32-bit value, 4294967295, so `width` must not exceed ten either.
    char reversed[10];
    int count = 0;
    // The body runs before the test so that zero still yields one digit.
    do
    {
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    // The digits are stored lowest first, so zeros added at the end come out in front: 47 with
    // width 3 is stored as 7, 4, 0 and copied backwards as 047.
    while (count < width)
        reversed[count++] = '0';
    while (count > 0)
        *out++ = reversed[--count];
    return out;
}

// The stamp written by hand rather than through printf: the console stamps
// every line of hours of logging, and the format parser cost more than the
// rest of an append.
char* WriteStamp(char* out, uint32_t t)
{
    // Traced for t = 3723004: 3723004 / 3600000 = 1 hour, 62 whole minutes % 60 = 2, 3723 whole
    // seconds % 60 = 3, and 4 ms are left, which gives "01:02:03.004 - ".
    out = WriteDigits(out, t / kMsPerHour, 2);
    *out++ = ':';
    out = WriteDigits(out, t / kMsPerMinute % 60, 2);
    *out++ = ':';
    out = WriteDigits(out, t / kMsPerSecond % 60, 2);
    *out++ = '.';
    out = WriteDigits(out, t % kMsPerSecond, 3);
    // No terminating null is written; callers take the length from the returned end.
    return std::copy_n(kStampEnd, kStampEndLength, out);
}
} // namespace

void cConsoleWindow::cLogObserver::OnMessage(cObject* argument)
{
    // A null argument or an event of another type gives null here and is ignored.
    const auto* line = dynamic_cast<const cLogEventArg*>(argument);
    if (!line)
        return;
    if (std::this_thread::get_id() == m_Window.m_MainThread)
    {
        m_Window.AppendConsoleLog(line->text);
        return;
    }
    // Off the main thread only the queue is touched, and the lock covers it against other posting
    // threads and against the swap in AppendPostedLines.
    const std::lock_guard<std::mutex> lock(m_Window.m_PostedMutex);
    m_Window.m_Posted.push_back(line->text);
}

// The constructing thread becomes the one OnMessage treats as the main thread, so the window has
// to be built on the thread that runs its messages.
cConsoleWindow::cConsoleWindow(CWnd* parent)
    : cToolWindow(kTemplateId, parent), m_Observer(*this), m_Clock(&MillisecondsSinceStart),
      m_MainThread(std::this_thread::get_id())
{
    // Registered in the body, once the mutex and the queue are constructed, because a message may
    // arrive from another thread as soon as the binding exists.
    MessageLog.AddEvent(MakeEvent(kMessagePosted, &m_Observer, &cLogObserver::OnMessage));
}

cConsoleWindow::~cConsoleWindow()
{
    // The binding goes first, since the observer refers to this window and its members.
    MessageLog.RemoveEvent(kMessagePosted, &m_Observer);
    MessageLog.Purge();
    DestroyWindow();
}

BOOL cConsoleWindow::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    // Starting from empty rules keeps a second creation of the dialog from adding the four rules
    // twice.
    m_LayoutRules = {};
    AddLayoutRule(kLogId, m_LayoutRules, kFillRule);
    AddLayoutRule(kCommandLabelId, m_LayoutRules, kKeepToBottom);
    AddLayoutRule(kCommandLineId, m_LayoutRules, kStretchAtBottom);
    AddLayoutRule(kEnterId, m_LayoutRules, kKeepToCorner);
    ApplyDialogLayout(*this, m_LayoutRules);
    return TRUE;
}

void cConsoleWindow::OnSize(UINT, int, int) { ApplyDialogLayout(*this, m_LayoutRules); }

// Both control pointers are null until this exchange has run, which is why the other methods test
// them.
void cConsoleWindow::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kLogId, m_Log);
    DDX_Control(dx, kCommandLineId, m_CommandLine);
}

CString cConsoleWindow::FormatStamp(uint32_t t)
{
    char stamp[kStampCapacity];
    return CString(stamp, static_cast<int>(WriteStamp(stamp, t) - stamp));
}

// The stamped line is built in a buffer the window keeps, so appending
// allocates nothing once the buffer is as long as the longest line.
void cConsoleWindow::AddStampedLine(const char* piece, int length)
{
    char stamp[kStampCapacity];
    // The clock is read for each row, so the rows of one text can carry different stamps.
    m_Line.assign(stamp, WriteStamp(stamp, m_Clock()));
    // A tab becomes four blanks wherever it stands, without aligning to columns: "a", tab, "b"
    // gives "a    b". The end is tested before the blanks are added, so the last piece gets none.
    for (const char* const end = piece + length;;)
    {
        const char* const tab = std::find(piece, end, '\t');
        m_Line.append(piece, tab);
        if (tab == end)
            break;
        m_Line.append(kTabBlanks, kTabWidth);
        piece = tab + 1;
    }
    m_Log->AddString(m_Line.data(), static_cast<int>(m_Line.size()));
}

void cConsoleWindow::AppendConsoleLog(const CString& text)
{
    if (!IsCreated() || !m_Log)
        return;
    const char* const end = text.GetString() + text.GetLength();
    // The loop ends after the piece with no line feed behind it, so an empty text still adds one
    // row that holds only its stamp.
    for (const char* piece = text.GetString();;)
    {
        const char* const feed = std::find(piece, end, '\n');
        AddStampedLine(piece, static_cast<int>(feed - piece));
        if (feed == end)
            break;
        piece = feed + 1;
    }
    // Only the last line's scroll is ever seen: no paint runs in between.
    m_Log->SetTopIndex(m_Log->GetCount() - 1);
}

void cConsoleWindow::AppendPostedLines()
{
    // The queue is swapped out under the lock and appended after its release, so posting threads
    // do not wait for the list box. The stamps tell when the texts are appended, not when they
    // were posted.
    std::vector<CString> posted;
    {
        const std::lock_guard<std::mutex> lock(m_PostedMutex);
        posted.swap(m_Posted);
    }
    for (const CString& text : posted)
        AppendConsoleLog(text);
}

void cConsoleWindow::ClearLog()
{
    if (m_Log)
        m_Log->ResetContent();
}

std::vector<CString> cConsoleWindow::GetLines() const { return m_Log ? m_Log->GetLines() : std::vector<CString>(); }

void cConsoleWindow::PrintHelpBlock()
{
    Print(kHelpRule);
    Print(kHelpTitle);
    Print(kHelpRule);
    for (const cConsoleCommand* command : ConsoleCommands())
        command->PrintHelp(*this);
    Print(kHelpRule);
}

void cConsoleWindow::ExecuteConsoleCommand()
{
    if (!m_CommandLine)
        return;
    const CString line = m_CommandLine->GetWindowText();
    const tConsoleTokens tokens = SplitCommandLine(line);
    // Emptied before the command runs, and for an invalid line too; the text was copied above.
    m_CommandLine->SetWindowText("");
    if (tokens.GetCount() == 0)
    {
        Print(kInvalidCommand);
        return;
    }
    // Stored before the keyword is looked up, so a mistyped command can also be recalled and
    // corrected.
    m_CommandLine->AddToHistory(line);
    // HELP is tested ahead of the command list, so a command with that keyword would not be
    // reached.
    if (tokens[0].CompareNoCase(kHelpKeyword) == 0)
    {
        PrintHelpBlock();
        return;
    }
    for (const cConsoleCommand* command : ConsoleCommands())
    {
        if (tokens[0].CompareNoCase(command->GetKeyword()) == 0)
        {
            // The tokens still include the keyword at index 0; the arguments start at 1.
            command->Execute(tokens, *this);
            return;
        }
    }
    Print("Invalid command: " + tokens[0] + "!");
}

BOOL cConsoleWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kEnterId && HIWORD(wParam) == BN_CLICKED)
    {
        ExecuteConsoleCommand();
        return TRUE;
    }
    return cToolWindow::OnCommand(wParam, lParam);
}

LRESULT cConsoleWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The test against `this` prevents endless recursion if the console is itself the main window.
    // The key is passed on in addition to the console's own handling below, not instead of it.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        if (CWinApp* app = AfxGetApp(); app && app->GetMainWnd() && app->GetMainWnd() != this)
            app->GetMainWnd()->SendMessage(message, wParam, lParam);
    return cToolWindow::WindowProc(message, wParam, lParam);
}
