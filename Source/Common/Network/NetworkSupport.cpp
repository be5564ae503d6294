// The network code's clock and log seams.
#include "Common/Network/NetworkClock.h"
#include "Common/Network/NetworkLog.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>

namespace Network
{
namespace
{
// Atomic, so one thread may set the sink while others log.
std::atomic<tLogSink> g_LogSink{nullptr};
}

uint32_t ProcessClockMs()
{
    // Initialised once, by the first call, even when threads race.
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The cast wraps after about 49.7 days; compare moments with HasPassed.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetNetworkLogSink(tLogSink sink)
{
    g_LogSink = sink;
}

void LogLine(const char* channel, const char* format, ...)
{
    // Loaded once, so the pointer tested is the one called.
    const tLogSink sink = g_LogSink.load();
    if (!sink)
        return;
    // Longer lines are cut to 511 characters.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    sink(channel, line);
}
} // namespace Network
