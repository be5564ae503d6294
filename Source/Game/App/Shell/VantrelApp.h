// CVantrelApp: the application object of the game and its level editor.
//
// It refuses a second running copy, reads the start-up switches of
// inf/program.inf, creates the frame window (editor form or game form,
// windowed or full screen) and runs the game loop: every idle pass of the
// message loop steps the game object once while the application is active;
// while inactive the loop only waits for messages. It is also the last
// handler of the program's exceptions and the console where every
// subsystem's lines end (GameObject/Console.h). One static instance per
// process, made before the GUI starts.
#pragma once

#include "Game/App/GameObject/ProgramSettings.h"
#include "Platform/Framework/SingleInstance.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinApp.h"

#include <memory>

class cException;

class CVantrelApp : public CWinApp
{
public:
    static constexpr const char* kAppName = "Vantrel 0.6AP";
    static constexpr const char* kRegistryKey = "Harrowmeade";
    static constexpr UINT kRecentFileCount = 4;

    CVantrelApp();
    ~CVantrelApp() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG count) override;
    void OnAppAbout() override;
    BOOL OnOpenRecentFile(UINT id) override;
    BOOL OpenDocumentFile(const char* path) override;
    // What a menu command, a key, a timer or an idle pass let escape is
    // handled as a frame's exceptions are.
    BOOL ProcessWndProcException(const std::exception_ptr& exception) override;

    virtual void SetActive(bool active) { m_Active = active; }
    virtual bool GetActive() const { return m_Active; }
    virtual void SetEditorMode(bool value) { m_Settings.editorMode = value; }
    virtual bool GetEditorMode() const { return m_Settings.editorMode; }
    virtual void SetDebugMode(bool value) { m_Settings.debugMode = value; }
    virtual bool GetDebugMode() const { return m_Settings.debugMode; }
    virtual bool GetFmvOn() const { return m_Settings.fmvOn; }
    const cProgramSettings& GetSettings() const { return m_Settings; }

    void PrintToConsole(CString text);
    CString GetLastRecentFile() const;

protected:
    // Where the start-up switches come from (inf/program.inf).
    virtual std::unique_ptr<cSettingsSource> OpenProgramSettings();

private:
    BOOL StartUp();
    void CreateMainFrame();
    // The last handlers: true when the program may go on.
    bool HandleInInitInstance(const cException& exception);
    bool HandleInLoop(const cException& exception);
    // Prints a log exception or shows a user error and returns true; false,
    // showing nothing, for any other exception.
    bool ShowRecoverable(const cException& exception);
    // Shows an error as fatal; the user's button (IDCANCEL: carry on).
    int ShowFatal(const CString& message);
    // Ends the loop with the exit code -1 unless the program may go on.
    void GoOnOrEnd(bool goOn);

    cSingleInstance m_SingleInstance;
    int m_ConsoleOn = 0;
    bool m_Active = false;
    bool m_FatalExit = false;
    bool m_InFrame = false;
    cProgramSettings m_Settings;
};

// The application object when it is a CVantrelApp.
CVantrelApp* GetVantrelApp();
