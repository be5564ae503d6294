// The records of the global event queue: something notable happened in the
// world at a game time (a unit was destroyed, a unit is under attack, an
// enemy was seen, a mine was detected). Game code posts them; scripts and
// the music look back over the last seconds of them (GlobalEventQueue.h).
//
// Events refer to entities by identifier, never by pointer: an event may
// outlive the entity it tells about.
#pragma once

#include "Common/Reflection/Object.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/GEQEventType.h"

#include <cstdint>

class cGEQEvent : public cObject
{
    DECLARE_CLASS(cGEQEvent, cObject);

public:
    // Made by class name: every field 0.
    cGEQEvent() = default;
    // Stamped with the world's current game time.
    explicit cGEQEvent(int type);

    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    virtual int GetTime() const { return m_Time; }
    virtual void SetTime(int time) { m_Time = time; }

    // "Type", "Time" (int).
    static void DeclareClass(cClass1& c);

private:
    int m_Type = 0;
    int m_Time = 0;
};

// An event about one entity.
class cGEQEntityEvent : public cGEQEvent
{
    DECLARE_CLASS(cGEQEntityEvent, cGEQEvent);

public:
    cGEQEntityEvent() = default;
    cGEQEntityEvent(int type, const cObject* entity);

    // The identifier as the int property holds it; compare it as uint32_t.
    virtual int GetEntityID() const { return m_EntityID; }
    virtual void SetEntityID(int id) { m_EntityID = id; }

    // "EntityID" (int).
    static void DeclareClass(cClass1& c);

private:
    int m_EntityID = 0;
};

// An event about an entity and a second one (the observer, the attacked
// entity, the squad that detected a mine).
class cGEQTwoEntitiesEvent : public cGEQEntityEvent
{
    DECLARE_CLASS(cGEQTwoEntitiesEvent, cGEQEntityEvent);

public:
    cGEQTwoEntitiesEvent() = default;
    cGEQTwoEntitiesEvent(int type, const cObject* entity, const cObject* other);

    virtual int GetOtherEntityID() const { return m_OtherEntityID; }
    virtual void SetOtherEntityID(int id) { m_OtherEntityID = id; }

    // "OtherEntityID" (int).
    static void DeclareClass(cClass1& c);

private:
    int m_OtherEntityID = 0;
};

// An event about an entity and the AI command it was given; the event keeps
// its own copy of the command.
class cGEQEntityCommandEvent : public cGEQEntityEvent
{
    DECLARE_CLASS(cGEQEntityCommandEvent, cGEQEntityEvent);

public:
    cGEQEntityCommandEvent() = default;
    cGEQEntityCommandEvent(int type, const cObject* entity, const cAICommand& command);

    const cAICommand& GetCommand() const { return m_Command; }

private:
    cAICommand m_Command;
};
