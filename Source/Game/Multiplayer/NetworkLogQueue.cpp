// The bounded queue between the network threads and the log channels.
#include "Game/Multiplayer/NetworkLogQueue.h"

#include "Common/Network/NetworkLog.h"

#include <deque>
#include <mutex>

namespace NetworkLogQueue
{
namespace
{
std::mutex s_Mutex;
std::deque<CString> s_Lines;
int s_Dropped = 0;
} // namespace

void Install()
{
    Network::SetNetworkLogSink(&Queue);
}

void Queue(const char*, const char* line)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    // The oldest lines are the ones kept: with 256 waiting, the next line is only counted.
    if (s_Lines.size() >= kMaxQueuedLines)
    {
        ++s_Dropped;
        return;
    }
    s_Lines.emplace_back(line);
}

void Drain(const std::function<void(const CString& line)>& write)
{
    std::deque<CString> lines;
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        // The swap keeps the lock short and lets `write` run outside it, so a `write` that ends up
        // in Queue does not deadlock; its line waits for the next Drain.
        lines.swap(s_Lines);
    }
    for (const CString& line : lines)
        write(line);
}

int Dropped()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Dropped;
}
} // namespace NetworkLogQueue
