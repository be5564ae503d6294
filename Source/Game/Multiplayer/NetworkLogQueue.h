// The network threads' log lines ("Add Client: %d"), held for the main thread.
//
// The log channels are not safe to write from two threads, so the sink the
// network code writes to only queues the lines; the multiplayer service's
// pumps write them out on the main thread. The queue is bounded: past
// kMaxQueuedLines a line is counted and dropped.
#pragma once

#include "Platform/Framework/String.h"

#include <cstddef>
#include <functional>

namespace NetworkLogQueue
{
inline constexpr size_t kMaxQueuedLines = 256;

// Makes the queue the network code's log sink.
void Install();
// The sink: queues one line (the channel is always ProgLog).
void Queue(const char* channel, const char* line);
// Hands every queued line to `write`, oldest first.
void Drain(const std::function<void(const CString& line)>& write);
// Lines dropped because the queue was full.
int Dropped();
} // namespace NetworkLogQueue
