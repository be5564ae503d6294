/*
 * Turns what a script call holds, be it a squad argument, a command target or nothing, into the
 * cSquad to act on. The two Find functions evaluate the argument first and turn to the running
 * machine's squad only when asked to fall back. Both end in AsSquad, so callers have a single null
 * test to make.
 */
#include "Game/ScriptFunctions/SquadReturn.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Game/AI/AIActors.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

IMPLEMENT_CLASS(cSquadReturn);

cCommandTarget cSquadReturn::GetCommandTarget(cESContext* context) { return cCommandTarget(GetSquad(context)); }

void cSquadReturn::DeclareClass(cClass1& c) { SetScriptName(c, "SquadReturn"); }

cSquad* AsSquad(cObject* object) { return ObjectCast<cSquad>(object); }

cSquad* GetRunningSquad(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    return machine ? AsSquad(machine->GetThisSquad()) : nullptr;
}

cNamedObject* SquadOfEntity(cNamedObject* entity)
{
    const cUnit* unit = ObjectCast<cUnit>(entity);
    if (!unit)
        return entity;
    iSquad* squad = unit->GetSquad();
    return squad ? AsSquad(&squad->GetOwnedEntity()) : nullptr;
}

cSquad* FindSquadOfArgument(cSquadReturn* argument, cESContext* context, bool fallBack)
{
    cNamedObject* answer = argument ? argument->GetSquad(context) : nullptr;
    // Only a null answer falls back here; an answer of another class is kept and becomes null in
    // AsSquad below. FindSquadOfTarget casts first, so there such an entity falls back too.
    if (!answer && fallBack)
        return GetRunningSquad(context);
    return AsSquad(answer);
}

cSquad* FindSquadOfTarget(cCommandTargetReturn* argument, cESContext* context, bool fallBack)
{
    cSquad* squad = AsSquad(GetArgumentEntity(argument, context));
    if (!squad && fallBack)
        return GetRunningSquad(context);
    return squad;
}

cSquad* VisitWorldSquads(const std::function<bool(cSquad&)>& visit)
{
    const cAIWorld* world = GetAIWorld();
    // Read once before the walk, so a visit must not remove squads from the world.
    const int count = world ? world->GetSquadCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        cAISquad* entry = world->GetSquad(i);
        cSquad* squad = entry ? AsSquad(entry->GetSquadEntity()) : nullptr;
        if (squad && visit(*squad))
            return squad;
    }
    return nullptr;
}
