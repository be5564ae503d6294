// The events a buffer signals when its play cursor passes a notification
// position, and the non-blocking poll the streaming thread uses on them.
//
// An event is auto-reset: a successful poll consumes the signal, so a
// quarter of a ring is refilled once per lap however late it is noticed.
#pragma once

#include <atomic>

class cNotifyEvent
{
public:
    void Set() { m_Signalled.store(true, std::memory_order_release); }
    void Reset() { m_Signalled.store(false, std::memory_order_release); }
    // True (and unsignalled again) when the event was signalled.
    bool TryConsume() { return m_Signalled.exchange(false, std::memory_order_acq_rel); }

    // The index of the first signalled event of the list, consuming it; -1
    // when none is (null entries are passed over). Never waits.
    static int PollAny(cNotifyEvent* const* events, int count);

private:
    std::atomic<bool> m_Signalled{false};
};
