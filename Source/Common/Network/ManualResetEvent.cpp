/*
 * Keeps one flag under a mutex and wakes all waiters when it is set; waiters test the flag itself,
 * so a set that came before the wait counts too.
 */
#include "Common/Network/ManualResetEvent.h"

#include <chrono>

namespace Network
{
void cManualResetEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Set = true;
    }
    m_Changed.notify_all();
}

void cManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Set = false;
}

bool cManualResetEvent::IsSet() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Set;
}

bool cManualResetEvent::Wait(uint32_t milliseconds) const
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // With 0 milliseconds this only tests the flag.
    return m_Changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_Set; });
}
} // namespace Network
