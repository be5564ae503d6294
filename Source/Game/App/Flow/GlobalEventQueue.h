// cGlobalEventQueue: the world's short-term memory of notable happenings.
//
// Game code posts events (GEQEvent.h) by making one on the heap and adding
// it to the current world's queue, which owns it from then on. Events are
// kept in one bucket per type, oldest first, so a question about one type
// walks only that type's events. Once a second of game-logic time the queue
// forgets the events older than its window: an event stays for more than
// two and at most three seconds of game time, and nothing expires while the
// game time stands still (editor, menus, pause).
//
// The iterators look back from a since-time (only strictly newer events),
// by type and by entity:
//
//     cGEQTypeIterator it(queue, 0, eGEQUnitDestroyed);
//     while (cGEQEvent* event = it.Next()) ...
//
// An iterator lives inside one call; the queue changes only by Add and by
// expiry, so an iterator may see events appended while it runs and never
// sees a removal.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Game/App/Flow/GEQEvent.h"

#include <cstdint>

class cTimerServer;

class cGlobalEventQueue : public cObject
{
    DECLARE_CLASS(cGlobalEventQueue, cObject);

public:
    // The game-logic slot that runs the expiry, once a second.
    static constexpr int kExpirySlot = 9;

    // Registers the expiry with the server (the game-logic one); the window
    // starts at the world's current game time.
    explicit cGlobalEventQueue(cTimerServer& server);
    // Removes the expiry and deletes the events still queued.
    ~cGlobalEventQueue() override;
    cGlobalEventQueue(const cGlobalEventQueue&) = delete;
    cGlobalEventQueue& operator=(const cGlobalEventQueue&) = delete;

    // Takes the event and files it at the end of its type's bucket. An event
    // whose type has no bucket is refused: a WarningLog line, and it is deleted.
    void Add(cGEQEvent* event);
    // The timer callback: deletes the events stamped before the limit, posts
    // "GEC: ..." when the counts differ from the ones posted last, and moves
    // the limit up to one window before the world's game time. Keeps itself.
    uint32_t Expire(int slot);

    // The events of one type, oldest first; null for a type without a bucket.
    const tArray<cGEQEvent*>* GetBucket(int type) const;
    int GetLimit() const { return m_Limit; }

private:
    // One window before the world's game time, the window being a period of `slot`.
    static int LimitFor(int slot);
    // Deletes the bucket's events stamped before the limit; the rest keep their order.
    int ExpireBucket(tArray<cGEQEvent*>& bucket);

    cTimerServer& m_Server;
    tArray<cGEQEvent*> m_Buckets[kGEQEventTypeCount]; // owned events
    int m_Limit = 0;
};

// Every queued event strictly newer than the since-time, bucket by bucket
// (all type-0 events before any type-1 event), each bucket oldest first.
class cGEQIterator
{
public:
    cGEQIterator(const cGlobalEventQueue& queue, int since) : m_Queue(queue), m_Since(since) {}
    virtual ~cGEQIterator() = default;

    // The next event Skip accepts; null at the end.
    virtual cGEQEvent* Next();
    // True rejects the event: here, one not newer than the since-time.
    virtual bool Skip(const cGEQEvent* event) const;

protected:
    // The next accepted event of the current bucket, or null at its end.
    cGEQEvent* NextInBucket();

    const cGlobalEventQueue& m_Queue;
    int m_Bucket = 0;
    int m_Index = -1;
    int m_Since;
};

// The events of one type.
class cGEQTypeIterator : public cGEQIterator
{
public:
    cGEQTypeIterator(const cGlobalEventQueue& queue, int since, int type);

    cGEQEvent* Next() override;
};

// The events of one type about one entity: events that carry an entity
// (cGEQEntityEvent and its kinds) whose EntityID is the given one.
class cGEQEntityIterator : public cGEQTypeIterator
{
public:
    cGEQEntityIterator(const cGlobalEventQueue& queue, int since, int type, uint32_t entityId)
        : cGEQTypeIterator(queue, since, type), m_EntityId(entityId)
    {
    }

    bool Skip(const cGEQEvent* event) const override;

private:
    uint32_t m_EntityId;
};
