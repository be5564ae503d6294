/*
 * Lets scripts test for a global event and switch player control of the world on or off. The event
 * test asks the world host and, on a hit, publishes the entities involved as machine variables
 * that later script nodes can read. The control switch sets the host's flag, then walks the
 * world's entities, ending computer attacks, changing soldier animation and switching squads' idle
 * turning.
 */
#include "Game/ScriptFunctions/WorldEventCalls.h"

#include "Common/Reflection/EntityIdentity.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/GEQEventType.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/Squad.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_CLASS(cGEQCond);
IMPLEMENT_CLASS(cGEQIsEvent);
IMPLEMENT_CLASS(cMEnablePlayerControl);

namespace
{
// The commands the sides no player commands give up when player control
// switches: THROW_GRENADE, FIRE, FIRE_SECONDARY, FIRE_MULTIPLE, RETURN_FIRE,
// ASSAULT and THROW_SATCHEL.
constexpr int kAttackCommandTypes[] = {18, 7, 8, 28, 29, 11, 20};

bool IsAttackCommandType(int type)
{
    return std::find(std::begin(kAttackCommandTypes), std::end(kAttackCommandTypes), type) !=
           std::end(kAttackCommandTypes);
}

// A target for the entity of the identifier; empty once it has gone.
cCommandTarget GlobalEventTarget(uint32_t id)
{
    // The event carries identifiers, not pointers, so the entity is looked up only when the
    // condition is evaluated.
    const cEntityIdentity* identity = GetEntityIdentity();
    cNamedObject* entity = identity ? identity->FindEntityById(id) : nullptr;
    return entity ? cCommandTarget(entity) : cCommandTarget();
}

void PublishGlobalEventEntity(cESContext* context, const char* name, uint32_t id)
{
    // The variable is set even when the entity has gone; it then holds an empty target and not one
    // left from an earlier event.
    SetMachineVariable(context, name, new cCommandTarget(GlobalEventTarget(id)), kVarOwned | kVarTemporary);
}

// A unit of a side no player commands stops its attack; its squad's orders go.
void StopComputerAttack(cUnit& unit, const cWorldScriptHost& host)
{
    // Units of player sides and units busy with something else keep their orders. A computer unit
    // with command type 7 goes on to be cleared, while one with type 9, which isn't in the list,
    // returns here.
    if (host.IsPlayerSide(unit.GetOwner()) || !IsAttackCommandType(unit.GetCommand().GetType()))
        return;
    unit.GetCommand().Clear();
    if (cSquad* squad = GetSquadOfUnit(unit))
        if (cSquadCommandManager* manager = squad->GetCommandManager())
            manager->ClearTasks();
    unit.ClearPath();
}

void SwitchIdleTurning(cSquad& squad, bool enabled)
{
    if (enabled)
    {
        squad.SetIdleTurnEnabled(squad.GetSavedIdleTurnEnabled());
        return;
    }
    // The current setting must be saved before it is switched off, or the saved value would be the
    // false set on the next line. A squad with turning on saves true here, and the enabling branch
    // puts that true back.
    squad.SetSavedIdleTurnEnabled(squad.GetIdleTurnEnabled());
    squad.SetIdleTurnEnabled(false);
}

void SwitchPlayerControlOf(cEntity* entity, bool enabled, const cWorldScriptHost& host)
{
    // This test stands apart from the soldier and squad chain below, so an entity that passes both
    // as unit and as soldier gets both treatments. It also ignores the enabled flag: attacks are
    // stopped when control is given back as well as when it is taken.
    if (auto* unit = ObjectCast<cUnit>(entity))
        StopComputerAttack(*unit, host);
    if (auto* soldier = ObjectCast<cSoldier>(entity))
    {
        if (iSoldierMover* mover = soldier->GetSoldierMover())
            enabled ? mover->PlayStop() : mover->PlayIdle();
    }
    else if (auto* squad = ObjectCast<cSquad>(entity))
        SwitchIdleTurning(*squad, enabled);
}
} // namespace

// ---------------------------------------------------------------- global events

cGEQCond::~cGEQCond() = default;

void cGEQCond::DeclareClass(cClass1&) {}

bool cGEQIsEvent::Evaluate(cESContext* context)
{
    const cWorldScriptHost* host = GetWorldScriptHost();
    cWorldScriptHost::cGlobalEventEntities entities;
    // The tests run left to right, so the host is asked only for an event number inside the
    // table's range and only when a host exists. On false no variable is touched.
    if (m_Event < 0 || m_Event >= kGEQEventTypeCount || !host || !host->FindGlobalEvent(m_Event, entities))
        return false;
    // Both entities are optional. When the event has none, this call leaves the variable of that
    // name unchanged, so a script shouldn't read it as belonging to this event.
    if (entities.hasEntity)
        PublishGlobalEventEntity(context, "GEQEntity", entities.entityId);
    if (entities.hasOther)
        PublishGlobalEventEntity(context, "GEQOtherEntity", entities.otherId);
    return true;
}

// The property is looked up by name, so this text has to match the one given to AddProperty in
// DeclareClass.
void cGEQIsEvent::WriteParameters(cSourceWriter& writer) const { writer.Write(GetEnumPropertyText(this, "Event")); }

void cGEQIsEvent::DeclareClass(cClass1& c)
{
    SetScriptName(c, "GEQ.IsEvent");
    c.AddProperty("Event", &cGEQIsEvent::GetEvent, &cGEQIsEvent::SetEvent)
        .SetAttribute(kAttrEnum, new cGEQEventTypesEnum);
}

// ---------------------------------------------------------------- player control

bool cMEnablePlayerControl::Execute(cESContext*)
{
    cWorldScriptHost* host = GetWorldScriptHost();
    if (!host)
        return true;
    host->SetPlayerControl(m_Enabled);
    // The entities are gathered into a local array first, so the loop walks a fixed list while
    // orders and squad settings change.
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    for (cEntity* entity : entities)
        SwitchPlayerControlOf(entity, m_Enabled, *host);
    return true;
}

void cMEnablePlayerControl::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Enabled:");
    writer.Write(UpperTruthText(m_Enabled));
}

void cMEnablePlayerControl::DeclareClass(cClass1& c)
{
    SetScriptName(c, "World.EnablePlayerControl");
    c.AddProperty("Enabled", &cMEnablePlayerControl::GetEnabled, &cMEnablePlayerControl::SetEnabled);
}
