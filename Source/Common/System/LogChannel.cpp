#include "Common/System/LogChannel.h"

#include "Common/System/File.h"
#include "Common/System/FileName.h"
#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogSwitches.h"
#include "Common/System/ProgramVersion.h"
#include "Common/System/Startup.h"
#include "Common/System/Time.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "Platform/Win32/SystemClock.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace
{
const char* const kLogSuffix = ".!";
const char* const kProgramInf = "inf/program.inf";
const char* const kLogSection = "Log";
const char* const kReleaseSuffix = "Release";
const char* const kAskForExceptionItem = "WantToDebugInReleaseMode";
const char* const kVersionLead = "\r\n\nVersion: ";
const char* const kExceptionQuestion = "\r\n\nGenerate exception?";
const char* const kErrorCaption = "ERROR";
const char* const kWarningCaption = "WARNING";
// The standard calendar text: 24 characters and a line break.
constexpr int kCalendarTextSize = 26;

// Makes sure the game clock exists, then reads the millisecond time.
uint32_t Now()
{
    cTime::Instance();
    return timeGetTime();
}

// A switch value counts as on when it truncates to a non-zero integer.
bool IsOn(double value)
{
    return std::fabs(value) >= 1.0;
}

// Appends `tail`, keeping the text within the line buffer.
void AppendCut(CString& text, const CString& tail)
{
    const int room = kLogLineBufferSize - 1 - text.GetLength();
    if (room > 0)
        text += tail.Left(room);
}

CString FormatLine(const char* format, va_list arguments)
{
    std::unique_ptr<char[]> buffer(new char[kLogLineBufferSize]);
    std::vsnprintf(buffer.get(), kLogLineBufferSize, format, arguments);
    return CString(buffer.get());
}

CString CalendarText()
{
    const std::time_t now = std::time(nullptr);
    char text[kCalendarTextSize] = {};
    ctime_r(&now, text);
    return text;
}
} // namespace

cLogChannel::cLogChannel(const CString& path, bool releaseEnabled, uint32_t closeInterval, bool closeAfterLine,
                         bool errorBox, bool warningBox)
    : m_Path(path), m_FileName(path + kLogSuffix), m_VersionText(cProgramVersion::Instance().GetText()),
      m_ReleaseDefault(releaseEnabled), m_ReleaseEnabled(releaseEnabled), m_CloseInterval(closeInterval), m_CloseAfterLine(closeAfterLine),
      m_ErrorBox(errorBox), m_WarningBox(warningBox)
{
    ReadSwitches();
}

cLogChannel::~cLogChannel()
{
    CloseFile();
}

void cLogChannel::ReadSwitches()
{
    m_ReleaseEnabled = m_ReleaseDefault;
    m_AskForException = false;
    if (!FileExists(kProgramInf))
        return;
    const std::unique_ptr<cLogSwitchSource> switches = ReadLogSwitches(kProgramInf);
    if (!switches)
        return;
    const CString name = cFileName(m_Path).GetFileName();
    double value = 0;
    if (switches->GetNumber(kLogSection, name + kReleaseSuffix, value))
        m_ReleaseEnabled = IsOn(value);
    if (switches->GetNumber(kLogSection, kAskForExceptionItem, value))
        m_AskForException = IsOn(value);
}

void cLogChannel::Open(const char* mode)
{
    try
    {
        const std::filesystem::path path = cPathResolver::Instance().Resolve(m_FileName);
        m_File = std::fopen(path.c_str(), mode);
        if (!m_File && errno == ENOENT)
        {
            // A fresh machine has no log folder yet.
            std::error_code error;
            std::filesystem::create_directories(path.parent_path(), error);
            m_File = std::fopen(path.c_str(), mode);
        }
        if (m_File)
            cPathResolver::Instance().NotifyChanged(path);
    }
    catch (const cPathError&)
    {
        m_File = nullptr;
    }
}

void cLogChannel::CloseFile()
{
    if (m_File)
        std::fclose(m_File);
    m_File = nullptr;
}

void cLogChannel::Printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintfOf(nullptr, format, arguments);
    va_end(arguments);
}

void cLogChannel::Printf(const cLogCause& cause, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PrintfOf(&cause, format, arguments);
    va_end(arguments);
}

void cLogChannel::PrintfOf(const cLogCause* cause, const char* format, va_list arguments)
{
    if (m_ReleaseEnabled)
        WriteLine(FormatLine(format, arguments), false, cause);
    else if (m_LineTap)
        m_LineTap(FormatLine(format, arguments));
}

void cLogChannel::Print(const char* text)
{
    if (HasReader())
        Printf("%s", text);
}

void cLogChannel::Print(const cLogCause& cause, const char* text)
{
    if (HasReader())
        Printf(cause, "%s", text);
}

void cLogChannel::PrintRecoverable(const char* text)
{
    if (m_ReleaseEnabled)
        WriteLine(text, true);
    else if (m_LineTap)
        m_LineTap(text);
}

void cLogChannel::Write(const char* format, va_list arguments)
{
    // Formatted once: the boxes show the very text the file got.
    WriteLine(FormatLine(format, arguments), false);
}

void cLogChannel::WriteLine(const CString& text, bool recoverable, const cLogCause* cause)
{
    const int savedError = errno;
    if (m_LineTap)
        m_LineTap(text);
    if (!m_File)
        Open("a");
    if (m_File)
    {
        // Flushed at once: the line that explains a crash must not die in a buffer.
        std::fprintf(m_File, "%s\n", text.GetString());
        std::fflush(m_File);
    }

    const uint32_t now = Now();
    const int32_t since = static_cast<int32_t>(now - m_LastClose);
    const uint32_t distance = since < 0 ? 0u - static_cast<uint32_t>(since) : static_cast<uint32_t>(since);
    if (distance > m_CloseInterval)
    {
        CloseAllLogChannels();
        if (m_File)
        {
            m_LastClose = now;
            CloseFile();
        }
    }
    if (m_CloseAfterLine && m_ReleaseEnabled && m_File)
    {
        m_LastClose = now;
        CloseFile();
    }
    if (m_ErrorBox)
        ShowErrorBox(text, recoverable);
    else if (m_WarningBox)
        ShowWarningBox(text, cause);
    errno = savedError;
}

void cLogChannel::ShowErrorBox(CString text, bool recoverable)
{
    AppendCut(text, kVersionLead);
    AppendCut(text, m_VersionText);
    if (m_AskForException)
    {
        AppendCut(text, kExceptionQuestion);
        // Yes hands the process to the debugger as a core dump; a breakpoint
        // trap would kill it silently when no debugger is attached. A box
        // nobody answers takes its default: for a recoverable error that is
        // No, which goes on.
        const unsigned defaultButton = recoverable ? MB_DEFBUTTON2 : MB_DEFBUTTON1;
        if (MessageBox(text, kErrorCaption, MB_YESNO | MB_ICONERROR | defaultButton) == IDYES)
            std::abort();
    }
    else
        MessageBox(text, kErrorCaption, MB_OK | MB_ICONERROR);
    if (recoverable)
        return;
    // Ended at once, without the exit clean-ups: the box may stand deep
    // inside a frame of a running game, whose world, network session and
    // threads still use the services those clean-ups delete. Every line is
    // on disk already.
    CloseAllLogChannels();
    std::_Exit(kFatalErrorExitCode);
}

void cLogChannel::ShowWarningBox(CString text, const cLogCause* cause)
{
    if (!m_BoxedCauses.insert(cause ? cause->GetText() : std::string(text.GetString())).second)
        return;
    AppendCut(text, kVersionLead);
    AppendCut(text, m_VersionText);
    MessageBox(text, kWarningCaption, MB_OK | MB_ICONERROR);
}

void cLogChannel::Close()
{
    if (m_ReleaseEnabled && m_File)
    {
        m_LastClose = Now();
        CloseFile();
    }
}

void cLogChannel::Truncate()
{
    if (!m_ReleaseEnabled)
        return;
    CloseFile();
    Open("w");
    CloseFile();
}

namespace
{
cLogChannel* const kAllChannels[] = {&ErrorLog,  &DebugLog,  &WarningLog, &ProgLog,   &ServerLog,    &ClientLog,
                                     &ReleaseLog, &MultiLog, &SystemLog,  &ScriptLog, &ScriptRunLog, &AILog};
} // namespace

// The channels are built before the pass (ProgramGlobals.cpp) while no
// `.inf` reader is installed yet; the pass installs it and reads their
// switches from inf/program.inf again, and closes their files last at exit.
STARTUP_STEP(kStartupLogChannels, "log channel switches", &InstallInfLogSwitches, &CloseAllLogChannels);

void CloseAllLogChannels()
{
    for (cLogChannel* channel : kAllChannels)
        channel->Close();
}

void ReadLogChannelSwitches()
{
    for (cLogChannel* channel : kAllChannels)
        channel->ReadSwitches();
}

void TruncateLogChannels()
{
    for (cLogChannel* channel : {&ProgLog, &ServerLog, &ClientLog, &ReleaseLog, &MultiLog, &ScriptLog, &AILog})
        channel->Truncate();
}

void LogProgramStarted()
{
    TruncateLogChannels();
    const CString when = CalendarText();
    const CString version = cProgramVersion::Instance().GetText();
    for (cLogChannel* channel :
         {&ProgLog, &DebugLog, &ServerLog, &ClientLog, &ReleaseLog, &MultiLog, &SystemLog, &ScriptRunLog, &AILog})
        channel->Printf("Program started at %s Version: %s", when.GetString(), version.GetString());
}

void LogGameStarted()
{
    const CString when = CalendarText();
    for (cLogChannel* channel :
         {&ProgLog, &DebugLog, &ReleaseLog, &ServerLog, &ClientLog, &MultiLog, &SystemLog, &ScriptRunLog, &AILog})
        channel->Printf("Game started at %s", when.GetString());
}

CString AssertionText(int line, const char* file, const CString& message)
{
    CString text;
    text.Format("Assertion failed at line %d\nIn file %s\n\n%s", line, file, message.GetString());
    return text;
}
