// cConsoleWindow: the editor's console, a tool window with a time-stamped
// log and a command line.
//
// Every text posted to the message log and every line the application
// prints to the console enters the log with the time since start. A text is
// cut at line feeds, and its last piece enters too, even when empty, so a
// text ending in a line feed leaves an empty stamped line. Lines posted on
// another thread (network, sound) wait in a queue until the main thread's
// next idle pass appends them: the window is only touched on the main
// thread. Lines typed into the command line run one of the console commands
// (ConsoleCommands.h) or "HELP".
#pragma once

#include "Editor/Windows/LayoutRules.h"
#include "Editor/Windows/ToolWindow.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class cConsoleGame;
class cObject;
class CHistoryComboBox;
class CLogListBox;

class cConsoleWindow : public cToolWindow
{
public:
    static constexpr UINT kTemplateId = 152;
    static constexpr int kLogId = 1056;
    static constexpr int kCommandLineId = 1058;
    static constexpr int kEnterId = 1057;
    static constexpr int kCommandLabelId = 1055;
    static constexpr const char* kSection = "Console";

    // Milliseconds since the program's start.
    using tClock = std::function<uint32_t()>;

    explicit cConsoleWindow(CWnd* parent = nullptr);
    ~cConsoleWindow() override;

    CString GetProfileSection() const override { return kSection; }

    // Adds the text's lines, stamped with the clock, and scrolls the last to the top.
    void AppendConsoleLog(const CString& text);
    // The console's own output.
    void Print(const CString& text) { AppendConsoleLog(text); }
    // Runs the command line's text and empties it.
    void ExecuteConsoleCommand();
    // Appends the lines other threads posted since the last call (main thread).
    void AppendPostedLines();
    void ClearLog();

    // Copies of the log's lines, first to last.
    std::vector<CString> GetLines() const;
    CLogListBox* GetLogList() const { return m_Log; }
    CHistoryComboBox* GetCommandLine() const { return m_CommandLine; }
    cConsoleGame* GetGame() const { return m_Game; }
    void SetGame(cConsoleGame* game) { m_Game = game; }
    void SetClock(tClock clock) { m_Clock = std::move(clock); }

    // "hh:mm:ss.mmm - " with the hours not wrapped at a day.
    static CString FormatStamp(uint32_t milliseconds);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    // The log takes the window's growth; the command line stays at its bottom.
    void OnSize(UINT type, int cx, int cy) override;
    // Keys that reach the window itself go on to the main window, so the
    // editor's keys keep working while the console has the focus.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The message log's binding: appends on the main thread, queues elsewhere.
    class cLogObserver
    {
    public:
        explicit cLogObserver(cConsoleWindow& window) : m_Window(window) {}
        void OnMessage(cObject* argument);

    private:
        cConsoleWindow& m_Window;
    };

    // The piece of text as a line, stamped with the clock and its tabs widened.
    void AddStampedLine(const char* piece, int length);
    void PrintHelpBlock();

    CHistoryComboBox* m_CommandLine = nullptr;
    CLogListBox* m_Log = nullptr;
    cLayoutRules m_LayoutRules;
    cLogObserver m_Observer;
    cConsoleGame* m_Game = nullptr;
    tClock m_Clock;
    std::thread::id m_MainThread;
    std::mutex m_PostedMutex;
    std::vector<CString> m_Posted;
    std::string m_Line;
};
