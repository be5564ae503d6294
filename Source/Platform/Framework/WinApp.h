// CWinApp: the application object. One per process, made before the
// framework starts (a static object); AfxWinMain drives it:
//   InitInstance, then Run (the message loop), and ExitInstance at its end.
//
// Run pumps the platform's events and, whenever none waits, makes an idle
// pass: OnIdle(count) with the pass count of the current idle stretch. An
// OnIdle that returns TRUE asks for another pass at once; FALSE lets the loop
// sleep until the next event. The game steps one frame per pass this way.
//
// The platform runs every handler of the program's: window messages, menu
// commands, timers and idle passes. Nothing of the program's stands above
// them, so an exception a handler lets escape is handed to the application's
// ProcessWndProcException, where the program decides whether it goes on.
//
// The application profile (settings the program keeps between runs, where
// Windows would use the registry) is a text file per application under the
// user's configuration folder, named after the registry key and the
// application name; section and entry names compare without case.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class CWnd;
class cProfile;

class CWinApp
{
public:
    explicit CWinApp(const char* appName);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int Run();
    virtual int ExitInstance();
    // The base brings the main frame's status-bar indicators up to date.
    virtual BOOL OnIdle(LONG count);
    // Menu and tool-bar commands the frame did not handle.
    virtual BOOL OnCommand(UINT id);
    virtual void OnAppAbout();
    virtual BOOL OnOpenRecentFile(UINT id);
    virtual BOOL OpenDocumentFile(const char* path);
    // A handler the platform ran let `exception` escape. TRUE when the
    // application dealt with it (the program goes on, or it asked the loop
    // to end); FALSE, the base's answer, lets it go on, which ends the
    // process.
    virtual BOOL ProcessWndProcException(const std::exception_ptr& exception);

    CWnd* GetMainWnd() const { return m_pMainWnd; }
    const char* GetAppName() const { return m_AppName; }

    void SetRegistryKey(const char* key);
    void LoadStdProfileSettings(UINT recentFiles);
    int GetProfileInt(const char* section, const char* entry, int defaultValue) const;
    BOOL WriteProfileInt(const char* section, const char* entry, int value);
    CString GetProfileString(const char* section, const char* entry, const char* defaultValue = "") const;
    BOOL WriteProfileString(const char* section, const char* entry, const char* value);

    void AddToRecentFileList(const char* path);
    int GetRecentFileCount() const { return static_cast<int>(m_RecentFiles.size()); }
    CString GetRecentFile(int index) const;

    CWnd* m_pMainWnd = nullptr;

private:
    void SaveRecentFiles();

    CString m_AppName;
    std::unique_ptr<cProfile> m_Profile;
    std::vector<CString> m_RecentFiles;
    UINT m_MaxRecentFiles = 0;
};

CWinApp* AfxGetApp();

// Starts the GUI (false without a display), runs the application object and
// shuts the GUI down; returns the process exit code.
int AfxWinMain(int argc, char** argv);

// Starts and stops the GUI around code that drives the application object
// itself (tests). StartGui returns false when no display is there.
bool StartGui();
void StopGui();
// True while the GUI runs (windows can be made).
bool IsGuiRunning();
// Runs the platform's pending events and one idle pass; false once the loop was told to quit.
bool PumpMessages();

// Sees a message before its window does; true keeps it from the window.
using tMessageFilter = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam)>;
// Runs the input and window events waiting now, without an idle pass (a
// caller looping on its own, as a movie does, must not start a game frame),
// each message going through `filter` first.
void PumpWaitingMessages(const tMessageFilter& filter);
// True once the message loop was told to quit (by PostQuitMessage or the
// last window closing), so that a loop of the program's own can stop.
bool IsQuitPosted();

// A nested loop: runs the platform's events until `continueModal` answers
// false or a quit is posted. The application's idle passes (the game's
// frames) and idle timers wait meanwhile; the windows keep working. Without
// a display it returns at once.
void RunModalLoop(const std::function<bool()>& continueModal);
// True while a RunModalLoop runs.
bool IsModalLoopRunning();

// Runs a handler of the program's as the platform runs them: an exception it
// lets escape goes to the application's ProcessWndProcException, and on when
// the application does not deal with it.
void RunHandler(const std::function<void()>& handler);

// Ends the message loop; Run returns this code.
void PostQuitMessage(int exitCode);
// Forgets a posted quit: a loop starting now runs until the next one.
void ClearPostedQuit();
