/*
 * Builds the event records and exposes their numeric fields as properties. Each constructor hands
 * the type down to cGEQEvent, which stamps the time, and turns entity pointers into identifiers at
 * once, so no record keeps a pointer.
 */
#include "Game/App/Flow/GEQEvent.h"

#include "Common/Reflection/Class.h"
#include "Game/App/Flow/RegistryWorld.h"

IMPLEMENT_CLASS(cGEQEvent);
IMPLEMENT_CLASS(cGEQEntityEvent);
IMPLEMENT_CLASS(cGEQTwoEntitiesEvent);
IMPLEMENT_CLASS(cGEQEntityCommandEvent);

// The time is that of construction, not of queuing; the queue's expiry and its iterators both
// judge an event by this stamp.
cGEQEvent::cGEQEvent(int type) : m_Type(type), m_Time(GetWorldGameTime()) {}

void cGEQEvent::DeclareClass(cClass1& c)
{
    c.AddProperty("Type", &cGEQEvent::GetType, &cGEQEvent::SetType);
    c.AddProperty("Time", &cGEQEvent::GetTime, &cGEQEvent::SetTime);
}

cGEQEntityEvent::cGEQEntityEvent(int type, const cObject* entity) : cGEQEvent(type), m_EntityID(GetEntityId(entity))
{
}

void cGEQEntityEvent::DeclareClass(cClass1& c)
{
    c.AddProperty("EntityID", &cGEQEntityEvent::GetEntityID, &cGEQEntityEvent::SetEntityID);
}

cGEQTwoEntitiesEvent::cGEQTwoEntitiesEvent(int type, const cObject* entity, const cObject* other)
    : cGEQEntityEvent(type, entity), m_OtherEntityID(GetEntityId(other))
{
}

void cGEQTwoEntitiesEvent::DeclareClass(cClass1& c)
{
    c.AddProperty("OtherEntityID", &cGEQTwoEntitiesEvent::GetOtherEntityID, &cGEQTwoEntitiesEvent::SetOtherEntityID);
}

// The command is held by value, and unlike the identifiers it is not declared as a property.
cGEQEntityCommandEvent::cGEQEntityCommandEvent(int type, const cObject* entity, const cAICommand& command)
    : cGEQEntityEvent(type, entity), m_Command(command)
{
}
