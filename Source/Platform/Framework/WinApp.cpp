#include "Platform/Framework/WinApp.h"

#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/Profile.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxNative.h"
#include "Platform/Framework/WxServices.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <cstdio>

namespace
{
CWinApp* g_App = nullptr;

// Run's state: the exit code asked for and whether the loop was told to end.
struct cLoopState
{
    int exitCode = 0;
    bool quit = false;
    LONG idleCount = 0;
    int modalDepth = 0;
};

cLoopState& Loop()
{
    static cLoopState state;
    return state;
}

const char* const kRecentFileSection = "Recent File List";

// Inside a catch: hands the exception being handled to the application;
// false when nobody dealt with it.
bool HandOverCurrentException()
{
    CWinApp* app = AfxGetApp();
    return app && app->ProcessWndProcException(std::current_exception());
}

// The wx application: forwards idle passes and activation to the CWinApp.
class cWxApp : public wxApp
{
public:
    bool OnInit() override
    {
        Bind(wxEVT_IDLE, &cWxApp::OnIdleEvent, this);
        Bind(wxEVT_ACTIVATE_APP, &cWxApp::OnActivateApp, this);
        return true;
    }

    void ExitMainLoop() override
    {
        Loop().quit = true;
        wxApp::ExitMainLoop();
    }

    // Every handler of an event runs through here: what it lets escape goes
    // to the application instead of unwinding through the toolkit.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override
    {
        RunHandler([&] { wxApp::CallEventHandler(handler, functor, event); });
    }

    // What escapes the toolkit's own processing of an event (called inside its catch).
    bool OnExceptionInMainLoop() override
    {
        return HandOverCurrentException() || wxApp::OnExceptionInMainLoop();
    }

private:
    void OnIdleEvent(wxIdleEvent& event)
    {
        event.Skip();
        if (Loop().quit || Loop().modalDepth > 0)
            return;
        DeliverIdleTimers();
        CWinApp* app = AfxGetApp();
        // A pass whose handler failed is followed by the next, as any other.
        bool more = true;
        RunHandler([&] { more = app && app->OnIdle(Loop().idleCount++); });
        if (more)
            event.RequestMore();
        else
            Loop().idleCount = 0;
    }

    void OnActivateApp(wxActivateEvent& event)
    {
        event.Skip();
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd)
            app->m_pMainWnd->SendMessage(WM_ACTIVATEAPP, event.GetActive() ? TRUE : FALSE, 0);
    }
};

int g_Argc = 1;
char g_ProgramName[] = "vantrel";
char* g_Argv[] = {g_ProgramName, nullptr};
wxEventLoopBase* g_PumpLoop = nullptr;
} // namespace

CWinApp* AfxGetApp() { return g_App; }

CWinApp::CWinApp(const char* appName) : m_AppName(appName)
{
    g_App = this;
    // A quit asked of an earlier application object in this process does
    // not stop this one's idle passes.
    Loop() = cLoopState();
}

CWinApp::~CWinApp()
{
    if (g_App == this)
        g_App = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    ClearPostedQuit();
    Loop().idleCount = 0;
    if (wxTheApp)
    {
        // The loop sleeps until an event comes; with none pending (a quit
        // already under way, nothing to draw) the idle pass that steps the
        // program would never run.
        wxTheApp->WakeUpIdle();
        wxTheApp->MainLoop();
    }
    return ExitInstance();
}

int CWinApp::ExitInstance() { return Loop().exitCode; }

BOOL CWinApp::OnIdle(LONG count)
{
    // The status bar's lock-key indicators follow the keyboard.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        frame->UpdateIndicators();
    // The first pass of an idle stretch is the framework's own; later ones ask for nothing more.
    return count < 1;
}

BOOL CWinApp::OnCommand(UINT id)
{
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
        return OnOpenRecentFile(id);
    if (id == ID_APP_ABOUT)
    {
        OnAppAbout();
        return TRUE;
    }
    return FALSE;
}

void CWinApp::OnAppAbout() {}

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= GetRecentFileCount())
        return FALSE;
    const CString path = m_RecentFiles[index];
    if (!OpenDocumentFile(path))
    {
        m_RecentFiles.erase(m_RecentFiles.begin() + index);
        SaveRecentFiles();
    }
    return TRUE;
}

BOOL CWinApp::OpenDocumentFile(const char*) { return FALSE; }

BOOL CWinApp::ProcessWndProcException(const std::exception_ptr&) { return FALSE; }

void RunHandler(const std::function<void()>& handler)
{
    try
    {
        handler();
    }
    catch (...)
    {
        if (!HandOverCurrentException())
            throw;
    }
}

void CWinApp::SetRegistryKey(const char* key) { m_Profile = std::make_unique<cProfile>(cProfile::PathFor(key, m_AppName)); }

void CWinApp::LoadStdProfileSettings(UINT recentFiles)
{
    m_MaxRecentFiles = recentFiles;
    m_RecentFiles.clear();
    for (UINT i = 1; i <= recentFiles; ++i)
    {
        CString entry;
        entry.Format("File%u", i);
        const CString path = GetProfileString(kRecentFileSection, entry);
        if (!path.IsEmpty())
            m_RecentFiles.push_back(path);
    }
}

int CWinApp::GetProfileInt(const char* section, const char* entry, int defaultValue) const
{
    return m_Profile ? m_Profile->GetInt(section, entry, defaultValue) : defaultValue;
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* entry, int value)
{
    return m_Profile && m_Profile->WriteInt(section, entry, value);
}

CString CWinApp::GetProfileString(const char* section, const char* entry, const char* defaultValue) const
{
    return m_Profile ? m_Profile->GetString(section, entry, defaultValue) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* entry, const char* value)
{
    return m_Profile && m_Profile->WriteString(section, entry, value);
}

void CWinApp::AddToRecentFileList(const char* path)
{
    if (m_MaxRecentFiles == 0 || !path || !*path)
        return;
    const CString entry(path);
    m_RecentFiles.erase(std::remove_if(m_RecentFiles.begin(), m_RecentFiles.end(),
                                       [&](const CString& file) { return file.Compare(entry) == 0; }),
                        m_RecentFiles.end());
    m_RecentFiles.insert(m_RecentFiles.begin(), entry);
    if (m_RecentFiles.size() > m_MaxRecentFiles)
        m_RecentFiles.resize(m_MaxRecentFiles);
    SaveRecentFiles();
}

CString CWinApp::GetRecentFile(int index) const
{
    return index >= 0 && index < GetRecentFileCount() ? m_RecentFiles[index] : CString();
}

void CWinApp::SaveRecentFiles()
{
    for (UINT i = 0; i < m_MaxRecentFiles; ++i)
    {
        CString entry;
        entry.Format("File%u", i + 1);
        WriteProfileString(kRecentFileSection, entry, i < m_RecentFiles.size() ? m_RecentFiles[i].GetString() : "");
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd))
        frame->RefreshRecentFiles();
}

void PostQuitMessage(int exitCode)
{
    Loop().exitCode = exitCode;
    Loop().quit = true;
    if (wxTheApp)
        wxTheApp->ExitMainLoop();
}

bool StartGui()
{
    if (wxTheApp)
        return true;
    wxApp::SetInstance(new cWxApp);
    if (!wxEntryStart(g_Argc, g_Argv))
        return false;
    if (!wxTheApp->CallOnInit())
    {
        wxEntryCleanup();
        return false;
    }
    InstallWxServices();
    Loop() = cLoopState();
    return true;
}

void StopGui()
{
    if (!wxTheApp)
        return;
    if (g_PumpLoop)
    {
        wxEventLoopBase::SetActive(nullptr);
        delete g_PumpLoop;
        g_PumpLoop = nullptr;
    }
    RemoveWxServices();
    wxTheApp->OnExit();
    wxEntryCleanup();
}

bool IsGuiRunning() { return wxTheApp != nullptr; }

namespace
{
// The loop events are run on: the running one, or one of our own outside Run.
wxEventLoopBase* ActiveLoop()
{
    if (!wxEventLoopBase::GetActive())
    {
        g_PumpLoop = wxTheApp->GetTraits()->CreateEventLoop();
        wxEventLoopBase::SetActive(g_PumpLoop);
    }
    return wxEventLoopBase::GetActive();
}
} // namespace

bool PumpMessages()
{
    if (!wxTheApp)
        return false;
    ActiveLoop()->YieldFor(wxEVT_CATEGORY_ALL);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
    return !Loop().quit;
}

void PumpWaitingMessages(const tMessageFilter& filter)
{
    if (!wxTheApp)
        return;
    const cMessageFilterScope scope(filter);
    ActiveLoop()->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
    wxTheApp->ProcessPendingEvents();
}

void RunModalLoop(const std::function<bool()>& continueModal)
{
    if (!wxTheApp)
        return;
    constexpr int kWaitMilliseconds = 10;
    wxGUIEventLoop loop;
    const wxEventLoopActivator activator(&loop);
    ++Loop().modalDepth;
    while (continueModal() && !Loop().quit)
    {
        while (loop.Pending() && continueModal())
            loop.Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        if (continueModal())
            loop.DispatchTimeout(kWaitMilliseconds);
    }
    --Loop().modalDepth;
}

bool IsModalLoopRunning() { return Loop().modalDepth > 0; }

bool IsQuitPosted() { return Loop().quit; }

void ClearPostedQuit() { Loop().quit = false; }

int AfxWinMain(int, char**)
{
    if (!StartGui())
    {
        std::fprintf(stderr, "Vantrel: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    CWinApp* app = AfxGetApp();
    int exitCode = 1;
    if (app)
    {
        if (!app->InitInstance())
        {
            if (app->m_pMainWnd)
                app->m_pMainWnd->DestroyWindow();
            exitCode = app->ExitInstance();
        }
        else
        {
            exitCode = app->Run();
        }
    }
    StopGui();
    return exitCode;
}
