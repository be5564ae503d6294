// Where the network code writes its log lines ("Add Client: %d" to ProgLog).
//
// The log channels live in the runtime foundation; until the program
// connects them with SetNetworkLogSink, the lines go nowhere.
#pragma once

namespace Network
{
using tLogSink = void (*)(const char* channel, const char* line);

void SetNetworkLogSink(tLogSink sink);
void LogLine(const char* channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

inline constexpr const char* kProgLog = "ProgLog";
} // namespace Network
