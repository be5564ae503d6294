/*
 * Squad commands look their squad up anew in the current world on each call and keep no pointer to
 * it, then hand the order or setting to the squad or its command manager.
 */
#include "Game/App/World/WorldCommandExecutor.h"

#include "Game/AI/SquadCommandManager.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"

cNamedObject* cWorldCommandExecutor::FindEntity(int32_t entityId)
{
    cWorld* world = cWorld::GetCurrent();
    // A negative identifier wraps to a large unsigned one, -1 to 4294967295, and is looked up like
    // any other.
    return world ? world->GetEntities().FindByID(uint32_t(entityId)) : nullptr;
}

cSquad* cWorldCommandExecutor::Squad(int32_t squadId)
{
    cWorld* world = cWorld::GetCurrent();
    // Without a current world the result is null too, so callers need only one test.
    return world ? ObjectCast<cSquad>(world->GetEntities().FindByID(uint32_t(squadId))) : nullptr;
}

bool cWorldCommandExecutor::FindSquad(int32_t squadId, int& owner)
{
    const cSquad* squad = Squad(squadId);
    if (!squad)
        return false;
    // Written only for a squad that was found; on false the caller's value stays as it was.
    owner = squad->GetOwner();
    return true;
}

void cWorldCommandExecutor::ReplaceOrders(int32_t squadId, const cAICommand& command)
{
    cSquad* squad = Squad(squadId);
    // No squad and no manager both end as null here.
    if (cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr)
        manager->ReplaceTasks(command);
}

int cWorldCommandExecutor::GetFormationCount() { return GetEntityHost().GetFormationCount(); }

void cWorldCommandExecutor::SetFormation(int32_t squadId, int index)
{
    if (cSquad* squad = Squad(squadId))
        squad->SetFormationByIndex(index);
}

void cWorldCommandExecutor::SetMovementStyle(int32_t squadId, int style)
{
    if (cSquad* squad = Squad(squadId))
        squad->SetMovementStyle(style);
}
