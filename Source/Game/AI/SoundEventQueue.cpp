/*
 * Owns the posted events from AddEvent until a timer tick, Forget or the destructor deletes them.
 * Add builds an event and passes it to AddEvent, while Contains and FindAudible only scan the
 * array.
 */
#include "Game/AI/SoundEventQueue.h"

#include "Common/Reflection/Class.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEvent.h"
#include "Game/Entities/Entity.h"

IMPLEMENT_CLASS(cSoundEventQueue);

cSoundEventQueue::cSoundEventQueue() : cSoundEventQueue(GameLogicTimerServer) {}

cSoundEventQueue::cSoundEventQueue(cTimerServer& timers) : m_Timers(timers)
{
    m_Timers.AddTimer(kClearSlot, this, &cSoundEventQueue::ClearStep);
}

cSoundEventQueue::~cSoundEventQueue()
{
    // The timer holds a pointer to this queue, so the callback goes before the events do.
    m_Timers.RemoveCallbacks(this);
    Clear();
}

void cSoundEventQueue::AddEvent(cSoundEvent* event)
{
    if (!event)
        return;
    ProgLog.Printf("SE: %s", event->GetDisplayText().GetString());
    // The queue owns the event from here, and Update runs with it already queued.
    m_Events.Add(event);
    event->Update();
}

void cSoundEventQueue::Add(const tVec3<float>& position, float range, int type, cEntity* source)
{
    AddEvent(new cSoundEvent(position, range, type, source));
}

bool cSoundEventQueue::Contains(const cEntity* source, int type) const
{
    // A null source matches events that were posted without an entity.
    for (const cSoundEvent* event : m_Events)
        if (event->GetEntity() == source && event->GetType() == type)
            return true;
    return false;
}

void cSoundEventQueue::FindAudible(tArray<cSoundEvent*>& out, const cEntity& listener, int type) const
{
    const tVec3<float> point = listener.GetPos();
    // The pointers handed out dangle after the next clearing or Forget, so callers must not keep
    // them.
    for (cSoundEvent* event : m_Events)
        if (event->IsHeardBy(point, type))
            out.Add(event);
}

void cSoundEventQueue::Forget(const cEntity& source)
{
    // Walking backwards means a removal disturbs only indices already visited, so no event is
    // skipped.
    for (int i = m_Events.GetCount() - 1; i >= 0; --i)
        if (m_Events[i]->GetEntity() == &source)
        {
            delete m_Events[i];
            m_Events.RemoveAt(i, true);
        }
}

void cSoundEventQueue::Clear() { m_Events.DeleteAll(); }

uint32_t cSoundEventQueue::ClearStep(int)
{
    Clear();
    return 0;
}

void cSoundEventQueue::DeclareClass(cClass1&) {}
