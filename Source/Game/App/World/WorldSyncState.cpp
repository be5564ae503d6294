/*
 * Answers about entities from the current world, looked up afresh on each call: one method hands
 * the identifier and a 16-bit checksum of each ordinary entity to a visitor, and another turns
 * such an identifier back into text.
 */
#include "Game/App/World/WorldSyncState.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/Random.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Entity.h"

int32_t cWorldSyncState::GetRandomState(int stream) { return cRandom::Instance()->GetSeed(stream); }

void cWorldSyncState::ForEachSimulatedEntity(const tVisit& visit)
{
    cWorld* world = cWorld::GetCurrent();
    if (!world)
        return;
    cRootEntityCollection::iterator it(world->GetEntities());
    // Only the low 16 bits of the hash are passed on, so 0x12345678 arrives as 0x5678.
    while (it.Next())
        if (const cEntity* entity = ObjectCast<cEntity>(it.GetValue()); entity && entity->IsOrdinaryEntity())
            visit(int32_t(entity->GetID()), uint16_t(GetObjectHash(entity) & 0xFFFF));
}

bool cWorldSyncState::DescribeEntity(int32_t entityId, CString& properties, CString& name)
{
    cWorld* world = cWorld::GetCurrent();
    const cNamedObject* entity = world ? world->GetEntities().FindByID(uint32_t(entityId)) : nullptr;
    if (!entity)
        return false;
    properties = GetObjectPropertiesText(entity);
    name = entity->GetName();
    return true;
}
