#include "Editor/Windows/ConsoleWindow.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/Time.h"
#include "Editor/Windows/ConsoleCommands.h"
#include "Platform/Framework/HistoryComboBox.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/SystemClock.h"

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

constexpr uint32_t kMsPerHour = 3600000;
constexpr uint32_t kMsPerMinute = 60000;
constexpr uint32_t kMsPerSecond = 1000;

uint32_t MillisecondsSinceStart()
{
    const cTime* clock = cTime::Existing();
    return timeGetTime() - static_cast<uint32_t>(clock ? clock->start : 0);
}

const std::vector<CString> kNoLines;
} // namespace

void cConsoleWindow::cLogObserver::OnMessage(cObject* argument)
{
    const auto* line = dynamic_cast<const cLogEventArg*>(argument);
    if (!line)
        return;
    if (std::this_thread::get_id() == m_Window.m_MainThread)
    {
        m_Window.AppendConsoleLog(line->text);
        return;
    }
    const std::lock_guard<std::mutex> lock(m_Window.m_PostedMutex);
    m_Window.m_Posted.push_back(line->text);
}

cConsoleWindow::cConsoleWindow(CWnd* parent)
    : cToolWindow(kTemplateId, parent), m_Observer(*this), m_Clock(&MillisecondsSinceStart),
      m_MainThread(std::this_thread::get_id())
{
    MessageLog.AddEvent(MakeEvent(kMessagePosted, &m_Observer, &cLogObserver::OnMessage));
}

cConsoleWindow::~cConsoleWindow()
{
    MessageLog.RemoveEvent(kMessagePosted, &m_Observer);
    MessageLog.Purge();
    DestroyWindow();
}

BOOL cConsoleWindow::OnInitDialog()
{
    cToolWindow::OnInitDialog();
    m_LayoutRules = {};
    AddLayoutRule(kLogId, m_LayoutRules, kFillRule);
    AddLayoutRule(kCommandLabelId, m_LayoutRules, kKeepToBottom);
    AddLayoutRule(kCommandLineId, m_LayoutRules, kStretchAtBottom);
    AddLayoutRule(kEnterId, m_LayoutRules, kKeepToCorner);
    ApplyDialogLayout(*this, m_LayoutRules);
    return TRUE;
}

void cConsoleWindow::OnSize(UINT, int, int) { ApplyDialogLayout(*this, m_LayoutRules); }

void cConsoleWindow::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kLogId, m_Log);
    DDX_Control(dx, kCommandLineId, m_CommandLine);
}

CString cConsoleWindow::FormatStamp(uint32_t t)
{
    CString stamp;
    stamp.Format("%02u:%02u:%02u.%03u - ", t / kMsPerHour, t / kMsPerMinute % 60, t / kMsPerSecond % 60,
                 t % kMsPerSecond);
    return stamp;
}

void cConsoleWindow::AddStampedLine(const CString& line)
{
    m_Log->AddString(FormatStamp(m_Clock()) + line);
    m_Log->SetTopIndex(m_Log->GetCount() - 1);
}

void cConsoleWindow::AppendConsoleLog(const CString& text)
{
    if (!IsCreated() || !m_Log)
        return;
    CString line;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        const char ch = text[i];
        if (ch == '\n')
        {
            AddStampedLine(line);
            line.Empty();
        }
        else if (ch == '\t')
            line += kTabBlanks;
        else
            line += ch;
    }
    AddStampedLine(line);
}

void cConsoleWindow::AppendPostedLines()
{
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

const std::vector<CString>& cConsoleWindow::GetLines() const { return m_Log ? m_Log->GetLines() : kNoLines; }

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
    const tConsoleTokens tokens = TokenizeConsoleLine(line);
    m_CommandLine->SetWindowText("");
    if (tokens.empty())
    {
        Print(kInvalidCommand);
        return;
    }
    m_CommandLine->AddToHistory(line);
    if (tokens[0].CompareNoCase(kHelpKeyword) == 0)
    {
        PrintHelpBlock();
        return;
    }
    for (const cConsoleCommand* command : ConsoleCommands())
    {
        if (tokens[0].CompareNoCase(command->GetKeyword()) == 0)
        {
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
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        if (CWinApp* app = AfxGetApp(); app && app->GetMainWnd() && app->GetMainWnd() != this)
            app->GetMainWnd()->SendMessage(message, wParam, lParam);
    return cToolWindow::WindowProc(message, wParam, lParam);
}
