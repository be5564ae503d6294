/*
 * Starts the program, steps the game from the idle passes of the message loop and decides whether
 * an escaped exception ends it. Start-up reads the settings before it makes the frame, because the
 * settings choose the frame's form and size. OnIdle then updates the game while the application is
 * active and no frame is already under way. Exceptions are sorted into those that are only
 * reported and those that show the fatal box, where the user chooses to go on or quit. A fatal end
 * is remembered in m_FatalExit, which start-up, the idle pass and Run all consult.
 */
#include "Game/App/Shell/VantrelApp.h"

#include "Common/Reflection/CodeProfiler.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/EditorForm.h"
#include "Game/App/Shell/MainFrame.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdio>

namespace
{
constexpr const char* kAppCaption = "Vantrel";
constexpr const char* kAlreadyRunning = "Vantrel is already running";
constexpr const char* kDiscardLevel = "Discard current level?";
constexpr const char* kFatalCaption = "Fatal exception caught";
constexpr const char* kFatalAdvice =
    "\n\nIf you choose cancel, you will be able to continue to work,\n"
    "but keep in mind that the system lost stability, so save everything (a new filename is recommended),\n"
    "and quit as soon as possible";
constexpr const char* kAboutCaption = "About Vantrel";
constexpr const char* kAboutText = "Vantrel Version 1.0";
constexpr const char* kProgramInfFile = "inf/program.inf";

// Marks a frame as under way for the life of a scope. The destructor clears the flag even when the
// update throws; otherwise OnIdle would skip every later frame. It clears the flag instead of
// restoring its old value, so guards on one flag must not be nested.
class cFrameGuard
{
public:
    explicit cFrameGuard(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~cFrameGuard() { m_Flag = false; }

private:
    bool& m_Flag;
};
} // namespace

// Gives null when there is no application object or when it is of another class.
CVantrelApp* GetVantrelApp() { return dynamic_cast<CVantrelApp*>(AfxGetApp()); }

CVantrelApp::CVantrelApp() : CWinApp(kAppName) {}

CVantrelApp::~CVantrelApp() = default;

BOOL CVantrelApp::InitInstance()
{
    if (!m_SingleInstance.Acquire(GetAppName()))
    {
        MessageBox(kAlreadyRunning, GetAppName(), MB_OK);
        return FALSE;
    }
    InstallExitCleanup();
    try
    {
        // A fatal error of a window's handler during the start-up ends it too.
        return StartUp() && !m_FatalExit ? TRUE : FALSE;
    }
    catch (const cException& exception)
    {
        return HandleInInitInstance(exception) ? TRUE : FALSE;
    }
}

BOOL CVantrelApp::StartUp()
{
    CWinApp::InitInstance();
    // The registry key selects where the profile lives, so it has to be set before the recent
    // files are read from it.
    SetRegistryKey(kRegistryKey);
    LoadStdProfileSettings(kRecentFileCount);
    // Switched on before the frame exists, so that lines printed while the frame builds the game
    // are not dropped by PrintToConsole.
    m_ConsoleOn = 1;
    m_Settings = cProgramSettings();
    m_Settings.file = OpenProgramSettings();
    m_Settings.Read(*m_Settings.file);
    CreateMainFrame();
    return TRUE;
}

void CVantrelApp::CreateMainFrame()
{
    auto* frame = new CMainFrame(m_Settings.editorMode);
    // Set before the frame is made: in editor form its creation already builds the game.
    m_pMainWnd = frame;
    const bool made = m_Settings.fullScreen
                          ? frame->LoadFrame(kAppCaption, true, 0, 0, m_Settings.xResolution, m_Settings.yResolution)
                          : frame->LoadFrame(kAppCaption, false);
    if (!made)
        throw cException("The main window could not be created", kSimpleExceptionKind);
    if (!m_Settings.editorMode)
        frame->SetMenu(nullptr);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->UpdateWindow();
}

std::unique_ptr<cSettingsSource> CVantrelApp::OpenProgramSettings()
{
    return cSettingsSource::FromFile(kProgramInfFile);
}

int CVantrelApp::Run()
{
    m_Active = true;
    const int exitCode = CWinApp::Run();
    // After a fatal error the result is -1, whatever code the loop itself returned.
    return m_FatalExit ? -1 : exitCode;
}

BOOL CVantrelApp::OnIdle(LONG count)
{
    CWinApp::OnIdle(count);
    // The tool windows' idle work fails apart from the frame, which runs all the same.
    RunHandler([] {
        if (const CMainFrame* frame = GetMainFrame(); frame && frame->GetEditorWindows())
            frame->GetEditorWindows()->OnIdle();
    });
    // A box shown inside a frame runs its own loop, whose idle passes must not start another frame.
    if (!m_Active || m_InFrame)
        return CWinApp::OnIdle(count + 1);
    RunHandler([this] {
        const cFrameGuard guard(m_InFrame);
        cGame::Instance()->Update();
        const CMainFrame* frame = GetMainFrame();
        if (cCodeProfilerCapture* capture = frame ? frame->GetProfilerCapture() : nullptr)
            SampleProfilerHistory(*capture);
        cCodeProfiler::Instance()->EndFrame();
    });
    // TRUE asks for another idle pass at once, which keeps the game stepping without waiting for
    // input. After a fatal error FALSE lets the loop turn to the quit message.
    return m_FatalExit ? FALSE : TRUE;
}

BOOL CVantrelApp::ProcessWndProcException(const std::exception_ptr& exception)
{
    try
    {
        // An exception_ptr cannot be examined directly; throwing it again lets the catch clauses
        // sort it by type.
        std::rethrow_exception(exception);
    }
    catch (const cException& error)
    {
        GoOnOrEnd(HandleInLoop(error));
    }
    catch (const std::exception& error)
    {
        // The platform's and the library's own errors (a refused path, memory
        // run out) lose no more than a program exception does.
        GoOnOrEnd(ShowFatal(error.what()) == IDCANCEL);
    }
    catch (...)
    {
        // FALSE reports the exception as not handled: no box is shown and no quit is posted for an
        // unknown type.
        return FALSE;
    }
    return TRUE;
}

void CVantrelApp::GoOnOrEnd(bool goOn)
{
    if (goOn)
        return;
    // The quit message alone would end only a message loop. The flag also makes InitInstance fail
    // if the error came during start-up, and makes Run return -1.
    m_FatalExit = true;
    PostQuitMessage(-1);
}

// Unlike HandleInLoop, this ignores the button pressed in the fatal box: a fatal error thrown out
// of StartUp ends the program either way.
bool CVantrelApp::HandleInInitInstance(const cException& exception)
{
    if (ShowRecoverable(exception))
        return true;
    ShowFatal(exception.GetMessage());
    return false;
}

bool CVantrelApp::HandleInLoop(const cException& exception)
{
    // The fatal box appears only for an exception that ShowRecoverable did not deal with. Cancel
    // gives true and the loop goes on; OK gives false and ends it.
    return ShowRecoverable(exception) || ShowFatal(exception.GetMessage()) == IDCANCEL;
}

bool CVantrelApp::ShowRecoverable(const cException& exception)
{
    if (dynamic_cast<const cLogException*>(&exception))
    {
        ::PrintToConsole(exception.GetMessage());
        return true;
    }
    if (dynamic_cast<const cUserError*>(&exception))
    {
        MessageBox(exception.GetMessage(), kAppCaption, MB_OK | MB_ICONWARNING);
        return true;
    }
    return false;
}

int CVantrelApp::ShowFatal(const CString& message)
{
    CString text = message;
    text += kFatalAdvice;
    return MessageBox(text, kFatalCaption, MB_OKCANCEL | MB_ICONERROR);
}

int CVantrelApp::ExitInstance()
{
    m_SingleInstance.Release();
    // Switched off before the game is deleted, so lines printed during its destruction are dropped
    // and do not reach an editor that is closing.
    m_ConsoleOn = 0;
    cGame::DeleteInstance();
    // Callbacks removed during shutdown are freed by one more step of each server.
    GameLogicTimerServer.Update();
    VisualTimerServer.Update();
    NetworkTimerServer.Update();
    return CWinApp::ExitInstance();
}

void CVantrelApp::PrintToConsole(CString text)
{
    if (!m_ConsoleOn || !GetMainWnd())
        return;
    // The editor's console takes these lines; the game alone prints them to stdout.
    const CMainFrame* frame = GetMainFrame();
    // The editor may decline a line by returning false; the line then goes to stdout like those of
    // the game alone.
    if (cEditorForm* editor = frame ? frame->GetEditorWindows() : nullptr; editor && editor->PrintToConsole(text))
        return;
    // The text is passed as an argument and not as the format, so a percent sign in a message
    // prints as it stands.
    std::printf("%s\n", text.GetString());
    // Flushed line by line, so that the last lines are not left in the buffer if the program stops
    // abruptly.
    std::fflush(stdout);
}

CString CVantrelApp::GetLastRecentFile() const { return GetRecentFile(0); }

BOOL CVantrelApp::OnOpenRecentFile(UINT id)
{
    // Answering No returns TRUE, which counts the command as handled, and the current level stays
    // open.
    if (MessageBox(kDiscardLevel, kAppCaption, MB_YESNO) != IDYES)
        return TRUE;
    return CWinApp::OnOpenRecentFile(id);
}

BOOL CVantrelApp::OpenDocumentFile(const char* path)
{
    // Without a main window, or with one of another class, the cast gives null and nothing is
    // opened.
    if (auto* frame = dynamic_cast<CMainFrame*>(GetMainWnd()))
        frame->OpenLevel(path);
    return TRUE;
}

void CVantrelApp::OnAppAbout() { MessageBox(kAboutText, kAboutCaption, MB_OK); }
