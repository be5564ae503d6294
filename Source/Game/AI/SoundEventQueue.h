// cSoundEventQueue: the world's heard events, in order of posting. Producers
// post at most one event of a kind per source (they ask Contains first);
// listeners ask which queued events reach them. Once a second, on the
// game-logic timer, the queue forgets every event, so an event is heard for
// at most about a second.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Game/Entities/UnitServices.h"

class cEntity;
class cSoundEvent;
class cTimerServer;

class cSoundEventQueue : public cObject, public iSoundEventQueue
{
    DECLARE_CLASS(cSoundEventQueue, cObject);

public:
    // The timer slot of the clearing (every 1000 ms).
    static constexpr int kClearSlot = 9;
    // Made by the world only (it registers with the timer on construction).
    static constexpr bool kCreatedByName = false;

    cSoundEventQueue();
    explicit cSoundEventQueue(cTimerServer& timers);
    ~cSoundEventQueue() override;
    cSoundEventQueue(const cSoundEventQueue&) = delete;
    cSoundEventQueue& operator=(const cSoundEventQueue&) = delete;

    // Takes the event (null is refused), writes its description to the
    // program log and lets it sound (its Update).
    void AddEvent(cSoundEvent* event);
    void Add(const tVec3<float>& position, float range, int type, cEntity* source) override;
    bool Contains(const cEntity* source, int type) const override;
    // Appends to `out` (not owned) every queued event the listener hears.
    void FindAudible(tArray<cSoundEvent*>& out, const cEntity& listener, int type) const;
    // The events made by an entity leaving the world go with it.
    void Forget(const cEntity& source);
    // Deletes every queued event.
    void Clear();

    int GetCount() const { return m_Events.GetCount(); }
    cSoundEvent* GetAt(int index) const { return m_Events[index]; }

    static void DeclareClass(cClass1& c);

private:
    uint32_t ClearStep(int slot);

    cTimerServer& m_Timers;
    tArray<cSoundEvent*> m_Events; // owned
};
