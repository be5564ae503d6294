// cManualResetEvent: a flag that one thread sets and another waits for.
//
// Once set it stays set, and every wait returns at once, until it is reset:
// the connection state of a game client, the "some client is present" state
// of a game server. A wait never holds the lock of the object that owns the
// event, so the interface thread that sets it is never kept out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Network
{
class cManualResetEvent
{
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits at most `milliseconds` for the event; whether it is set.
    bool Wait(uint32_t milliseconds) const;

private:
    mutable std::mutex m_Mutex;
    mutable std::condition_variable m_Changed;
    bool m_Set = false;
};
} // namespace Network
