// Polling a list of notification events.
#include "Platform/DirectSound/NotifyEvent.h"

int cNotifyEvent::PollAny(cNotifyEvent* const* events, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (events[i] && events[i]->TryConsume())
            return i;
    }
    return -1;
}
