/*
 * Files owned events into one bucket per type, forgets them by age and lets iterators look back
 * over them. Expire runs from the timer and hands each bucket to ExpireBucket, then moves the
 * limit for its next run. The iterators share NextInBucket, which asks the virtual Skip about each
 * event, so a derived class narrows the search by overriding Skip alone.
 */
#include "Game/App/Flow/GlobalEventQueue.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/RegistryWorld.h"

namespace
{
// Game-time ticks in one second: the window is this many ticks divided by
// the expiry slot's rate.
constexpr double kTicksPerSecond = 100.0;
// The expiry callback's registration flags and period.
constexpr uint32_t kExpiryFlags = 1;
constexpr float kExpiryPeriod = 1.0f;

// The counts the last "GEC:" line posted; one pair for the whole program,
// so a new queue that finds nothing to say says nothing.
int g_PostedRemoved = 0;
int g_PostedRemaining = 0;
} // namespace

IMPLEMENT_CLASS(cGlobalEventQueue);

cGlobalEventQueue::cGlobalEventQueue(cTimerServer& server) : m_Server(server), m_Limit(LimitFor(kExpirySlot))
{
    m_Server.AddTimer(kExpirySlot, this, &cGlobalEventQueue::Expire, kExpiryFlags, kExpiryPeriod);
}

cGlobalEventQueue::~cGlobalEventQueue()
{
    m_Server.RemoveCallbacks(this);
    for (tArray<cGEQEvent*>& bucket : m_Buckets)
        bucket.DeleteAll();
}

// The window is one period of the slot: at one run a second it is 100 ticks, so game time 1000
// gives the limit 900. A slot outside the rate table falls back to the expiry slot.
int cGlobalEventQueue::LimitFor(int slot)
{
    if (slot < 0 || slot >= kTimerSlotCount)
        slot = kExpirySlot;
    return GetWorldGameTime() - static_cast<int>(kTicksPerSecond / TimerSlotRates[slot]);
}

// Ownership passes even when the event is refused, so the caller must not touch a refused event
// afterwards. The pointer must not be null.
void cGlobalEventQueue::Add(cGEQEvent* event)
{
    const int type = event->GetType();
    if (type < 0 || type >= kGEQEventTypeCount)
    {
        WarningLog.Printf("cGlobalEventQueue: event type %d has no bucket; the event is dropped", type);
        delete event;
        return;
    }
    m_Buckets[type].Add(event);
}

// Deletes by the limit the previous run set. If that run was at time 1000, the limit is 900, and a
// run at 1100 deletes stamps up to 899, those more than 200 ticks old.
uint32_t cGlobalEventQueue::Expire(int slot)
{
    int removed = 0;
    int remaining = 0;
    for (tArray<cGEQEvent*>& bucket : m_Buckets)
    {
        const int gone = ExpireBucket(bucket);
        removed += gone;
        remaining += bucket.count;
    }
    if (removed != g_PostedRemoved || remaining != g_PostedRemaining)
    {
        CString line;
        line.Format("GEC: [%d] %d events removed, %d remaining", m_Limit, removed, remaining);
        MessageLog.Post(line, kMessageInfo);
        g_PostedRemoved = removed;
        g_PostedRemaining = remaining;
    }
    m_Limit = LimitFor(slot);
    return 0;
}

// Compacts in place: with limit 900, stamps 850, 920, 880, 950 become 920, 950 and the result is
// 2. The write index never passes the read index, so no unread event is overwritten.
int cGlobalEventQueue::ExpireBucket(tArray<cGEQEvent*>& bucket)
{
    int kept = 0;
    for (int i = 0; i < bucket.count; ++i)
    {
        cGEQEvent* event = bucket[i];
        if (event->GetTime() < m_Limit)
            delete event;
        else
            bucket[kept++] = event;
    }
    const int removed = bucket.count - kept;
    // The slots past the kept ones hold pointers already deleted or moved forward, so they must be
    // cut off.
    bucket.SetCount(kept);
    return removed;
}

const tArray<cGEQEvent*>* cGlobalEventQueue::GetBucket(int type) const
{
    return type >= 0 && type < kGEQEventTypeCount ? &m_Buckets[type] : nullptr;
}

cGEQEvent* cGEQIterator::Next()
{
    while (m_Bucket >= 0 && m_Bucket < kGEQEventTypeCount)
    {
        if (cGEQEvent* event = NextInBucket())
            return event;
        ++m_Bucket;
        // NextInBucket steps before it reads, so -1 makes it start at index 0.
        m_Index = -1;
    }
    // An index outside the buckets makes further calls return null at once.
    m_Bucket = -1;
    return nullptr;
}

cGEQEvent* cGEQIterator::NextInBucket()
{
    const tArray<cGEQEvent*>* bucket = m_Queue.GetBucket(m_Bucket);
    while (bucket && ++m_Index < bucket->count)
    {
        cGEQEvent* event = (*bucket)[m_Index];
        if (!Skip(event))
            return event;
    }
    return nullptr;
}

// An equal stamp is rejected too: since 500 skips 500 and accepts 501.
bool cGEQIterator::Skip(const cGEQEvent* event) const { return m_Since >= event->GetTime(); }

// A type without a bucket yields no events, because GetBucket returns null for it.
cGEQTypeIterator::cGEQTypeIterator(const cGlobalEventQueue& queue, int since, int type) : cGEQIterator(queue, since)
{
    m_Bucket = type;
}

cGEQEvent* cGEQTypeIterator::Next()
{
    cGEQEvent* event = NextInBucket();
    // Once the end is reached the iterator stays ended, even if events are appended later.
    if (!event)
        m_Bucket = -1;
    return event;
}

bool cGEQEntityIterator::Skip(const cGEQEvent* event) const
{
    if (cGEQIterator::Skip(event))
        return true;
    const cGEQEntityEvent* entityEvent = ObjectCast<cGEQEntityEvent>(event);
    // Events that carry no entity fail the cast and are skipped. The identifier is compared
    // unsigned, so a stored -1 matches 0xFFFFFFFF.
    return !entityEvent || static_cast<uint32_t>(entityEvent->GetEntityID()) != m_EntityId;
}
