// The twelve log channels: named text files of diagnostic lines, global
// objects built during static initialisation.
//
// Each channel appends printf-formatted lines, one per message and without
// a time stamp, to "c:/projects/log/<name>.!" (the log folder of the path
// resolver). Whether a channel writes at all is its built-in default unless
// inf/program.inf says otherwise in section "Log" (item "<name>Release").
// ErrorLog is the program's fatal-error path: a line there shows the "ERROR"
// box and ends the program with a non-zero status; WarningLog shows a
// "WARNING" box and goes on. A failure the program gets over (a picture it
// can do without) is written with PrintRecoverable: the same line and box,
// and the program runs on.
//
// A warning box stands for a cause, and each cause shows its box once in a
// run of the game, however often its lines are written: one broken file met
// by every unit, every frame or every explosion would otherwise bury the
// player under boxes. Every line is still written to the file. A line's cause
// is the line itself, so that lines that differ each get their box. A line
// that carries what differs from one meeting of its fault to the next (the
// entity that met it, a position, a count) names its cause with cLogCause
// instead: the fault as a text, say the prototype or file at fault; a line
// that follows from another fault names that fault's line as its cause.
//
// Texts from data never serve as formats: write them with Print, or with
// Printf("%s", text).
#pragma once

#include "Platform/Framework/String.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

// The folder of the channels' files, mapped by the path resolver.
inline constexpr const char* kLogFolder = "c:/projects/log/";
// Every formatted line is cut to this many bytes, the terminating zero included.
inline constexpr int kLogLineBufferSize = 65536;
// Milliseconds after a close at which the next line closes every channel.
inline constexpr uint32_t kLogCloseInterval = 2000;
// The exit status of a program ended by an error box.
inline constexpr int kFatalErrorExitCode = 1;

// What a warning's box stands for: lines of one cause show one box in a run.
class cLogCause
{
public:
    explicit cLogCause(const CString& text) : m_Text(text.GetString()) {}
    const std::string& GetText() const { return m_Text; }

private:
    std::string m_Text;
};

class cLogChannel
{
public:
    // `path` without the ".!" suffix, for example "c:/projects/log/ErrorLog".
    cLogChannel(const CString& path, bool releaseEnabled, uint32_t closeInterval, bool closeAfterLine,
                bool errorBox, bool warningBox);
    ~cLogChannel();
    cLogChannel(const cLogChannel&) = delete;
    cLogChannel& operator=(const cLogChannel&) = delete;

    // Writes one line when the channel is switched on; otherwise nothing at all.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // As Printf, for a line whose box stands for `cause` rather than for the line.
    void Printf(const cLogCause& cause, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The text as it stands, as one line.
    void Print(const char* text);
    void Print(const cLogCause& cause, const char* text);
    // As Print, for a failure the program gets over: an error box lets the
    // program run on instead of ending it (asked "Generate exception?", Yes
    // still ends it for the debugger; No, the box's default, goes on).
    void PrintRecoverable(const char* text);
    void Write(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

    // Who reads the channel's lines as they are printed, whether or not the
    // channel writes its file (the editor's script log view); null: nobody.
    using tLineTap = std::function<void(const CString& line)>;
    void SetLineTap(tLineTap tap) { m_LineTap = std::move(tap); }
    // Whether a line printed now goes anywhere (the file or a tap): work
    // done only for the sake of a line can be left out when it does not.
    bool HasReader() const { return m_ReleaseEnabled || m_LineTap; }

    void Close();
    // Empties the channel's file (when it is switched on).
    void Truncate();

    // Back to the built-in switches, then those of inf/program.inf.
    void ReadSwitches();
    // A new run of the game: every cause shows its warning box again.
    void ForgetBoxedCauses() { m_BoxedCauses.clear(); }

    const CString& GetFileName() const { return m_FileName; }
    bool IsReleaseEnabled() const { return m_ReleaseEnabled; }
    bool AsksForException() const { return m_AskForException; }
    bool IsOpen() const { return m_File != nullptr; }

private:
    void Open(const char* mode);
    void CloseFile();
    void PrintfOf(const cLogCause* cause, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));
    // `cause`: what a warning box stands for; null: the line itself.
    void WriteLine(const CString& text, bool recoverable, const cLogCause* cause = nullptr);
    void ShowErrorBox(CString text, bool recoverable);
    void ShowWarningBox(CString text, const cLogCause* cause);

    CString m_Path;
    CString m_FileName;
    CString m_VersionText;
    bool m_ReleaseDefault;
    bool m_ReleaseEnabled;
    uint32_t m_CloseInterval;
    bool m_CloseAfterLine;
    bool m_ErrorBox;
    bool m_WarningBox;
    bool m_AskForException = false;
    FILE* m_File = nullptr;
    uint32_t m_LastClose = 0;
    tLineTap m_LineTap;
    // The causes whose warning box this run has shown.
    std::set<std::string> m_BoxedCauses;
};

// The channels, in their order of construction (ProgramGlobals.cpp).
extern cLogChannel ErrorLog;
extern cLogChannel DebugLog;
extern cLogChannel WarningLog;
extern cLogChannel ProgLog;
extern cLogChannel ServerLog;
extern cLogChannel ClientLog;
extern cLogChannel ReleaseLog;
extern cLogChannel MultiLog;
extern cLogChannel SystemLog;
extern cLogChannel ScriptLog;
extern cLogChannel ScriptRunLog;
extern cLogChannel AILog;

void CloseAllLogChannels();
// The text of a failed assertion the program reports on a channel:
// "Assertion failed at line <line>\nIn file <file>\n\n<message>".
CString AssertionText(int line, const char* file, const CString& message);
// Reads every channel's switches again; for the `.inf` reader to call once it
// has installed itself with SetLogSwitchReader after the channels were built.
void ReadLogChannelSwitches();
// Empties the channels a new game starts afresh: ProgLog, ServerLog,
// ClientLog, ReleaseLog, MultiLog, ScriptLog and AILog.
void TruncateLogChannels();
// Start banners: "Program started at <time> Version: <version>" and
// "Game started at <time>" to the channels that keep a history.
void LogProgramStarted();
void LogGameStarted();
