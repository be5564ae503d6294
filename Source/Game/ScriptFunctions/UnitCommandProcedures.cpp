/*
 * Implements the statements that step and finish a unit's command, choose its attack target, aim
 * and fire, and set off its squad's claymores. An Execute typically finds ThisUnit through the
 * context, evaluates its argument node and writes the result to the unit or its command. The style
 * left by cUSetShootingWeaponType is read back by cUAttackTargetSelection and cUFire, so it has to
 * run before them. Most calls answer true even when they changed nothing, so a script cannot take
 * true as proof of an effect.
 */
#include "Game/ScriptFunctions/UnitCommandProcedures.h"

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESContext.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <algorithm>

IMPLEMENT_CLASS(cUSetCommandState);
IMPLEMENT_CLASS(cUSetCommandSubState);
IMPLEMENT_CLASS(cUSetCommandIntParam);
IMPLEMENT_CLASS(cUDecIntParam);
IMPLEMENT_CLASS(cUEmptyCommandQueue);
IMPLEMENT_CLASS(cUCommandCompleted);
IMPLEMENT_CLASS(cUSetAttackTarget);
IMPLEMENT_CLASS(cUAttackTargetSelection);
IMPLEMENT_CLASS(cUFire);
IMPLEMENT_CLASS(cUSetShootingWeaponType);
IMPLEMENT_CLASS(cUAimAt);
IMPLEMENT_CLASS(cUStopAim);
IMPLEMENT_CLASS(cUDetonateClaymores);

namespace
{
// ThisUnit, or the message posted and null.
cUnit* CommandThisUnitOrPost(cESContext* context, const char* message)
{
    // The message is the only sign of a missing unit: the calls that use this helper still answer
    // true afterwards.
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
        PostScriptError(message);
    return unit;
}

CString CommandContextText(cESContext* context) { return context ? context->GetText() : CString(); }

// Wrapping subtraction, as the machine's integers wrap.
int WrappingDifference(int a, int b) { return int(uint32_t(a) - uint32_t(b)); }

// Compares addresses only and never dereferences the pointer, so it can be asked about an entity
// that a blast has just removed. The world list is fetched on each call, because a list kept from
// before an explosion would be out of date.
bool IsClaymoreInWorld(const cEntity* entity)
{
    tArray<cEntity*> world;
    GetEntityHost().GetWorldEntities(world);
    return std::find(world.begin(), world.end(), entity) != world.end();
}
} // namespace

// ---------------------------------------------------------------- command state

bool cUSetCommandState::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_State.Get())
        return false;
    // Evaluated once into a local, since the trace and the setter must see the same number and a
    // node may give another value when asked again. The trace has to come before the setter: going
    // from 2 to 3 it prints "2->3", but afterwards it would print "3->3".
    const int state = m_State.Get()->GetInt(context);
    MultiLog.Printf("cUSetCommandState::Execute, new state: %d->%d, %s", unit->GetCommandState(), state,
                    CommandContextText(context).GetString());
    MultiLog.Printf("cUSetCommandState::Execute, unitname: %s", unit->GetName().GetString());
    unit->SetCommandState(state);
    return true;
}

void cUSetCommandState::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_State.Get(), "??"); }

void cUSetCommandState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetCommandState");
    AddNodeProperty(c, "State", &cUSetCommandState::m_State);
}

bool cUSetCommandSubState::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_State.Get())
        return false;
    const int state = m_State.Get()->GetInt(context);
    MultiLog.Printf("cUSetCommandSubState::Execute, new state: %d->%d, %s", unit->GetCommandSubState(), state,
                    CommandContextText(context).GetString());
    // The sub-state is traced together with the main state, which this call leaves as it is.
    MultiLog.Printf("cUSetCommandSubState::Execute, commandstate: %d", unit->GetCommandState());
    MultiLog.Printf("cUSetCommandSubState::Execute, unitname: %s", unit->GetName().GetString());
    unit->SetCommandSubState(state);
    return true;
}

void cUSetCommandSubState::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_State.Get(), "??");
}

void cUSetCommandSubState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetCommandSubState");
    AddNodeProperty(c, "State", &cUSetCommandSubState::m_State);
}

bool cUSetCommandIntParam::Execute(cESContext* context)
{
    cUnit* unit = CommandThisUnitOrPost(context, "cUSetCommandIntParam: ThisUnit not found");
    // Value is evaluated only when the unit exists, so any side effects of its node do not happen
    // without one.
    if (unit && m_Value.Get())
        unit->GetCommand().SetIntParam(m_Value.Get()->GetInt(context));
    return true;
}

void cUSetCommandIntParam::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Value.Get(), "");
}

void cUSetCommandIntParam::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetCommandIntParam");
    AddNodeProperty(c, "Value", &cUSetCommandIntParam::m_Value);
}

bool cUDecIntParam::Execute(cESContext* context)
{
    // A negative Value raises the parameter: 5 less -2 gives 7. At the lower end the result wraps,
    // -2147483648 less 1 becoming 2147483647, where plain signed subtraction would be undefined
    // behaviour.
    if (cUnit* unit = CommandThisUnitOrPost(context, "cUDecIntParam: ThisUnit not found"))
        unit->GetCommand().SetIntParam(WrappingDifference(unit->GetCommand().GetIntParam(), m_Value));
    return true;
}

void cUDecIntParam::WriteParameters(cSourceWriter& writer) const
{
    CString value;
    value.Format("%d", m_Value);
    writer.Write(value);
}

void cUDecIntParam::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.DecIntParam");
    // Value is a plain number here, not a node as in cUSetCommandIntParam, so a script cannot
    // compute it at run time.
    c.AddProperty("Value", &cUDecIntParam::GetValue, &cUDecIntParam::SetValue);
}

bool cUEmptyCommandQueue::Execute(cESContext* context)
{
    CommandThisUnitOrPost(context, "cUEmptyCommandQueue: ThisUnit local variable not found");
    return true;
}

void cUEmptyCommandQueue::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.EmptyCommandQueue"); }

bool cUCommandCompleted::Execute(cESContext* context)
{
    if (cUnit* unit = CommandThisUnitOrPost(context, "cUCommandCompleted: ThisUnit local variable not found"))
        EmptyCompletedCommand(unit->GetCommand());
    return true;
}

void cUCommandCompleted::EmptyCompletedCommand(cAICommand& command)
{
    // Clear comes first so that the values written after it are the ones that stand: 0 for the
    // integer, 1.0 for both floats and an empty text.
    command.Clear();
    command.SetIntParam(0);
    command.SetFloatParam(kCompletedFloatParam);
    command.SetFloatParam2(kCompletedFloatParam);
    command.SetStringParam(CString());
}

void cUCommandCompleted::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.CommandCompleted"); }

// ---------------------------------------------------------------- attack targets

bool cUSetAttackTarget::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (unit && m_Target.Get())
        unit->SetAttackTarget(m_Target.Get()->GetCommandTarget(context));
    return true;
}

void cUSetAttackTarget::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "??");
}

void cUSetAttackTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetAttackTarget");
    AddNodeProperty(c, "Target", &cUSetAttackTarget::m_Target);
}

bool cUAttackTargetSelection::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Target.Get())
        return true;
    const cCommandTarget target = m_Target.Get()->GetCommandTarget(context);
    // A position has no members to choose between, so it skips the squad's manager and becomes the
    // attack target directly.
    if (target.GetType() == cCommandTarget::ePosition)
    {
        unit->SetAttackTarget(target);
        return true;
    }
    cNamedObject* entity = target.GetEntity();
    // Any other kind of target, or one without an entity, leaves the present attack target alone
    // and still counts as success.
    if (target.GetType() != cCommandTarget::eEntity || !entity)
        return true;
    // At most one starting point is used: a squad is taken as it is with no preferred member,
    // while a unit brings in its own squad and becomes the preferred choice. An entity that is
    // neither is the one case that answers false.
    cSquad* targetSquad = ObjectCast<cSquad>(entity);
    cUnit* preferred = ObjectCast<cUnit>(entity);
    if (preferred)
        targetSquad = GetSquadOfUnit(*preferred);
    else if (!targetSquad)
    {
        PostScriptError("[Script] Unit.AttackTargetSelection : Expected Squad target");
        return false;
    }
    // The manager is that of ThisUnit's squad, not of the target. A unit outside any squad, or one
    // whose squad has no manager of this class, keeps its old attack target.
    const cSquad* ownSquad = GetSquadOfUnit(*unit);
    auto* manager = ownSquad ? ObjectCast<cSquadAttackTargetManager>(ownSquad->GetAttackTargetManager()) : nullptr;
    if (!manager)
        return true;
    // The manager is told the target squad before it is asked to choose. It belongs to the squad,
    // so the setting is not private to ThisUnit.
    manager->SetTargetSquad(targetSquad);
    // The weapon style takes part in the choice, so a Global.SetWeaponType meant for this attack
    // must come earlier in the script.
    cUnit* choice = manager->ChooseTarget(GetWeaponStyle(context), targetSquad, unit, preferred);
    cCommandTarget chosen;
    chosen.SetEntity(choice);
    unit->SetAttackTarget(chosen);
    return true;
}

void cUAttackTargetSelection::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "??");
}

void cUAttackTargetSelection::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.AttackTargetSelection");
    AddNodeProperty(c, "Target", &cUAttackTargetSelection::m_Target);
}

// ---------------------------------------------------------------- weapons

bool cUFire::Execute(cESContext* context)
{
    if (cUnit* unit = GetThisUnitEntity(context))
    {
        // The weapon is selected before the wish to fire is raised, so the wish never stands with
        // the previous selection. Without a "WeaponType" variable the style is
        // kPrimaryWeaponStyle, 7.
        unit->SetSelectedWeapon(GetWeaponStyle(context));
        unit->SetWantFire(true);
    }
    return true;
}

void cUFire::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.Fire"); }

bool cUSetShootingWeaponType::Execute(cESContext* context)
{
    // Needs no ThisUnit: the style goes to the machine, not to a unit, and takes effect when a
    // later call reads it.
    SetWeaponStyle(context, m_WeaponType);
    return true;
}

void cUSetShootingWeaponType::WriteParameters(cSourceWriter& writer) const
{
    // Written through the enum attribute that DeclareClass attaches to this property, so the
    // source shows the style's name instead of its number.
    writer.Write(GetEnumPropertyText(this, "WeaponType"));
}

void cUSetShootingWeaponType::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.SetWeaponType");
    c.AddProperty("WeaponType", &cUSetShootingWeaponType::GetWeaponType, &cUSetShootingWeaponType::SetWeaponType)
        .SetAttribute(kAttrEnum, new cWeaponStyleEnum);
}

bool cUAimAt::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (unit && m_Target.Get())
        unit->AimAt(m_Target.Get()->GetCommandTarget(context));
    return true;
}

void cUAimAt::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "???"); }

void cUAimAt::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.AimAt");
    AddNodeProperty(c, "Target", &cUAimAt::m_Target);
}

bool cUStopAim::Execute(cESContext* context)
{
    // The unit is sought in three steps: the entity itself, the first member if it is a squad,
    // then ThisUnit. An entity that is neither unit nor squad therefore also ends at ThisUnit.
    cNamedObject* entity = GetArgumentEntity(m_Entity.Get(), context);
    cUnit* unit = ObjectCast<cUnit>(entity);
    // The count is tested before member 0 is read; an empty squad leaves the unit null and falls
    // through to ThisUnit.
    if (const cSquad* squad = ObjectCast<cSquad>(entity); squad && squad->GetMemberCount() > 0)
        unit = squad->GetMember(0);
    if (!unit)
        unit = GetThisUnitEntity(context);
    if (!unit)
        return false;
    unit->StopAim();
    return true;
}

void cUStopAim::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Entity.Get(), "???"); }

void cUStopAim::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.StopAim");
    AddNodeProperty(c, "Entity", &cUStopAim::m_Entity);
}

bool cUDetonateClaymores::Execute(cESContext* context)
{
    cUnit* unit = CommandThisUnitOrPost(context, "cUDetonateClaymores: ThisUnit not found");
    // A missing unit, squad or claymore record each leads to the same early return, and only the
    // missing unit posts a message.
    const cSquad* squad = unit ? GetSquadOfUnit(*unit) : nullptr;
    cSquadClaymores* claymores = squad ? squad->GetClaymores() : nullptr;
    if (!claymores)
        return true;
    cEntityHost& host = GetEntityHost();
    // A blast may take later claymores out of the world: each is looked for anew.
    for (int i = 0; i < claymores->traps.GetCount(); ++i)
    {
        cEntity* trap = claymores->traps[i];
        // The order of the tests matters: IsTrapArmed dereferences the trap, so its presence in
        // the world must be settled first. With three claymores where the first blast removes the
        // second, the second is passed over and the third still goes off.
        if (trap && IsClaymoreInWorld(trap) && host.IsTrapArmed(*trap))
            host.ExplodeTrap(*trap);
    }
    // Set even when no trap was left to explode. Emptying the list drops the pointers to exploded
    // entities, so a repeated call finds nothing to walk through.
    claymores->detonated = true;
    claymores->traps.Clear();
    return true;
}

void cUDetonateClaymores::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.DetonateClaymore"); }
