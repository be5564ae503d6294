// Sound error boxes and the result-code texts.
#include "Common/Sound/SoundError.h"

#include "Common/System/DataErrors.h"
#include "Platform/Framework/MessageBox.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Error reports are formatted into a fixed buffer and then shown or queued, depending on the
// calling thread. A thread marked by MarkSoundStreamingThread only queues its texts;
// ShowDeferredSoundErrors later shows them in order from the main thread. Each shown report asks
// whether to go on, and No ends the process.
struct cResultText
{
    HRESULT result;
    const char* text;
};

constexpr cResultText kResultTexts[] = {
    {DSERR_UNSUPPORTED, "The function called is not supported at this time"},
    {DSERR_NOINTERFACE, "The requested COM interface is not available"},
    {DSERR_GENERIC, "An undetermined error occured inside the DirectSound subsystem"},
    {DSERR_NOAGGREGATION, "This object does not support aggregation"},
    {DSERR_OUTOFMEMORY, "Not enough free memory is available to complete the operation"},
    {DSERR_INVALIDPARAM, "An invalid parameter was passed to the returning function."},
    {DSERR_ALLOCATED,
     "The call failed because resources (such as a priority level) were already being used by another caller."},
    {DSERR_CONTROLUNAVAIL, "The control (vol,pan,etc.) requested by the caller is not available."},
    {DSERR_INVALIDCALL, "This call is not valid for the current state of this object"},
    {DSERR_PRIOLEVELNEEDED, "The caller does not have the priority level required for the function to succeed."},
    {DSERR_BADFORMAT, "The specified WAVE format is not supported"},
    {DSERR_NODRIVER, "No sound driver is available for use"},
    {DSERR_ALREADYINITIALIZED, "This object is already initialized"},
    {DSERR_BUFFERLOST, "The buffer memory has been lost, and must be restored."},
    {DSERR_OTHERAPPHASPRIO, "Another app has a higher priority level, preventing this call from succeeding."},
    {DSERR_UNINITIALIZED, "This object has not been initialized."},
    {DSERR_BUFFERTOOSMALL, "The buffer size is not great enough to enable effects processing."},
    {DSERR_DS8_REQUIRED, "DirectX 8.0 Required!"},
};

// Linux lists the tracing process in this status file, with 0 for none. If the file cannot be
// opened, the loop does not run and the answer is false.
bool DebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("TracerPid:", 0) == 0)
            return std::atoi(line.c_str() + 10) != 0;
    }
    return false;
}

void VFormatText(char (&text)[kSoundErrorTextSize], const char* format, va_list args)
{
    // Room for the line feed is kept, so it survives a cut.
    std::vsnprintf(text, kSoundErrorTextSize - 1, format, args);
    // vsnprintf was given 255 bytes, so it leaves at most 254 characters and the terminator. The
    // line feed makes 255, and the moved terminator fills byte 256.
    std::strcat(text, "\n");
}

// Each thread has its own copy, so a thread that never marks itself shows its reports directly.
thread_local bool t_OnStreamingThread = false;

std::mutex& DeferredMutex()
{
    // Built on first use, so a report raised during static initialisation already finds it.
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& DeferredTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

void ShowAndAsk(const char* text)
{
    MessageBox(text, kSoundErrorCaption, MB_OK);
    // _Exit runs no destructors or exit handlers, so the engine's Shutdown is not run on this
    // path.
    if (MessageBox(kSoundErrorChoiceText, kSoundErrorChoiceCaption, MB_YESNO) == IDNO)
        std::_Exit(kSoundErrorExitCode);
    // Without a debugger, SIGTRAP would by default kill the process although the user chose to go
    // on.
    if (DebuggerAttached())
        std::raise(SIGTRAP);
}

void ShowOrDefer(const char* text)
{
    if (!t_OnStreamingThread)
    {
        ShowAndAsk(text);
        return;
    }
    std::lock_guard lock(DeferredMutex());
    // The text is copied into a string, because the caller's buffer is gone when the main thread
    // shows it.
    DeferredTexts().emplace_back(text);
}
} // namespace

const char* GetSoundResultText(HRESULT result)
{
    for (const cResultText& entry : kResultTexts)
    {
        if (entry.result == result)
            return entry.text;
    }
    // An empty string instead of null lets CheckSoundResult pass the result straight to "%s".
    return "";
}

void FormatSoundErrorText(char (&text)[kSoundErrorTextSize], const char* format, ...)
{
    va_list args;
    va_start(args, format);
    VFormatText(text, format, args);
    va_end(args);
}

namespace
{
// The report of the formatted text; `once`: only the first time the run meets it.
void ReportSoundError(bool once, const char* format, va_list args)
{
    char text[kSoundErrorTextSize];
    VFormatText(text, format, args);
    // Plain SoundError calls skip the FirstMeeting test, so they neither consult nor add to its
    // record.
    if (!once || cDataErrors::FirstMeeting(text))
        ShowOrDefer(text);
}
} // namespace

void SoundError(const cSoundErrorReporter&, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportSoundError(false, format, args);
    va_end(args);
}

void SoundErrorOnce(const cSoundErrorReporter&, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ReportSoundError(true, format, args);
    va_end(args);
}

void MarkSoundStreamingThread(bool streaming)
{
    t_OnStreamingThread = streaming;
}

void ShowDeferredSoundErrors()
{
    std::vector<std::string> texts;
    {
        std::lock_guard lock(DeferredMutex());
        // The swap empties the queue under the lock, and the boxes open after it is released. The
        // streaming thread can therefore queue more reports while a box waits for the user.
        texts.swap(DeferredTexts());
    }
    for (const std::string& text : texts)
        ShowAndAsk(text.c_str());
}

int GetDeferredSoundErrorCount()
{
    std::lock_guard lock(DeferredMutex());
    return int(DeferredTexts().size());
}

void CheckSoundResult(HRESULT result, const cSoundErrorReporter& reporter, bool show)
{
    // S_FALSE is a success code in COM, so it is not reported.
    if (result == DS_OK || result == S_FALSE)
        return;
    if (show)
        SoundError(reporter, "%s", GetSoundResultText(result));
}
