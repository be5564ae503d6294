/*
 * Implements script calls that make units act: boarding and leaving vehicles, filling passenger
 * lists, healing, disarming and playing movements. An Execute resolves its participants from
 * argument nodes or from the context's ThisUnit, casts them to the classes it needs, and then
 * hands the work to the vehicle, the soldier or the soldier's mover. A participant that is needed
 * but missing normally ends the call with false before anything is changed. A soldier without a
 * mover still counts as success, since the movement calls test the mover separately. The helpers
 * at the top hold the shared rules for falling back on ThisUnit.
 */
#include "Game/ScriptFunctions/UnitActionProcedures.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Vehicle.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

IMPLEMENT_CLASS(cUMount);
IMPLEMENT_CLASS(cUUnmount);
IMPLEMENT_CLASS(cUUnmountSoldier);
IMPLEMENT_CLASS(cUAddPassenger);
IMPLEMENT_CLASS(cUClearPassengers);
IMPLEMENT_CLASS(cUClearPassengerContainer);
IMPLEMENT_CLASS(cUAddToPassengerContainer);
IMPLEMENT_CLASS(cUHeal);
IMPLEMENT_CLASS(cUHealing);
IMPLEMENT_CLASS(cURemoveTrap);
IMPLEMENT_CLASS(cUPlayAnim);
IMPLEMENT_CLASS(cUInterruptMovement);
IMPLEMENT_CLASS(cUSetPinpointMode);

namespace
{
// The vehicle of a passenger call: Target's unit, or its squad's first
// member, or ThisUnit for an empty Target; null unless it is a vehicle.
cVehicle* FindCallVehicle(cCommandTargetReturn* target, cESContext* context)
{
    // Only a missing node falls back on ThisUnit. A node that is set but delivers no vehicle gives
    // null, so a failed lookup does not redirect the call to the calling unit.
    if (!target)
        return ObjectCast<cVehicle>(GetThisUnitEntity(context));
    cNamedObject* entity = GetArgumentEntity(target, context);
    // The count is tested first because an empty squad has no member 0. Later members are not
    // searched: a soldier followed by a vehicle gives null.
    if (const cSquad* squad = ObjectCast<cSquad>(entity))
        return squad->GetMemberCount() > 0 ? ObjectCast<cVehicle>(squad->GetMember(0)) : nullptr;
    return ObjectCast<cVehicle>(entity);
}

cSoldier* ThisSoldier(cESContext* context) { return ObjectCast<cSoldier>(GetThisUnitEntity(context)); }

// The soldier an "Entity" argument names, ThisUnit when it is empty.
cSoldier* ArgumentOrThisSoldier(cCommandTargetReturn* entity, cESContext* context)
{
    // The choice depends on whether the node is set, not on what it delivers: a set node that
    // yields no soldier gives null, not ThisUnit.
    return ObjectCast<cSoldier>(entity ? GetArgumentEntity(entity, context) : GetThisUnitEntity(context));
}

void WriteSourceOrNull(cSourceWriter& writer, const cESDebug* node) { WriteNodeSource(writer, node, "NULL"); }
} // namespace

void cUPassengerArgument::WriteVehicleAndPassenger(cSourceWriter& writer) const
{
    writer.Write("Target: ");
    WriteSourceOrNull(writer, m_Target.Get());
    writer.Write(", Passenger: ");
    WriteSourceOrNull(writer, m_Passenger.Get());
}

// ---------------------------------------------------------------- vehicles and passengers

bool cUMount::Execute(cESContext* context)
{
    const cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Target.Get())
        return false;
    // The target must itself be the vehicle; unlike in FindCallVehicle, a squad is not replaced by
    // its first member.
    auto* vehicle = ObjectCast<cVehicle>(GetArgumentEntity(m_Target.Get(), context));
    iSquad* squad = unit->GetSquad();
    if (!vehicle || !squad)
        return false;
    // The calling unit's whole squad is added, not the unit alone, so a unit without a squad has
    // been turned away above.
    vehicle->AddPassenger(*squad);
    return true;
}

void cUMount::WriteParameters(cSourceWriter& writer) const
{
    // Writes the child's parameters without the child's own name, and nothing at all without a
    // Target.
    if (m_Target.Get())
        m_Target.Get()->WriteParameters(writer);
}

void cUMount::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.Mount");
    AddNodeProperty(c, "Target", &cUMount::m_Target);
}

bool cUUnmount::Execute(cESContext* context)
{
    // Here ThisUnit is the vehicle that is being left; in cUUnmountSoldier it is the soldier who
    // leaves.
    auto* vehicle = ObjectCast<cVehicle>(GetThisUnitEntity(context));
    if (!vehicle)
        return false;
    vehicle->Unmount();
    return true;
}

void cUUnmount::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.Unmount"); }

bool cUUnmountSoldier::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Target.Get())
        return false;
    auto* vehicle = ObjectCast<cUnit>(GetArgumentEntity(m_Target.Get(), context));
    auto* soldier = ObjectCast<cSoldier>(unit);
    if (!vehicle || !soldier)
        return false;
    // ThisUnit is the one who gets out, and Target names the unit it gets out of.
    soldier->Unmount(*vehicle);
    return true;
}

void cUUnmountSoldier::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.UnmountSoldier");
    AddNodeProperty(c, "Target", &cUUnmountSoldier::m_Target);
}

bool cUAddPassenger::Execute(cESContext* context)
{
    cVehicle* vehicle = FindCallVehicle(m_Target.Get(), context);
    // The vehicle is looked up first, so Target is evaluated even when Passenger turns out to be
    // missing.
    if (!vehicle || !m_Passenger.Get())
        return false;
    // Only a squad is accepted; a single unit as Passenger makes the call fail, whereas
    // cUAddToPassengerContainer takes both.
    auto* squad = ObjectCast<cSquad>(GetArgumentEntity(m_Passenger.Get(), context));
    if (!squad)
        return false;
    vehicle->AddPassenger(*squad);
    return true;
}

void cUAddPassenger::WriteParameters(cSourceWriter& writer) const { WriteVehicleAndPassenger(writer); }

void cUAddPassenger::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.AddPassenger");
    AddNodeProperty(c, "Target", &cUAddPassenger::m_Target);
    AddNodeProperty(c, "Passenger", &cUAddPassenger::m_Passenger);
}

bool cUClearPassengers::Execute(cESContext* context)
{
    cVehicle* vehicle = FindCallVehicle(m_Target.Get(), context);
    if (!vehicle)
        return false;
    vehicle->ClearPassengers();
    return true;
}

void cUClearPassengers::WriteParameters(cSourceWriter& writer) const { WriteSourceOrNull(writer, m_Target.Get()); }

void cUClearPassengers::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.ClearPassengers");
    AddNodeProperty(c, "Target", &cUClearPassengers::m_Target);
}

bool cUClearPassengerContainer::Execute(cESContext* context)
{
    cVehicle* vehicle = FindCallVehicle(m_Target.Get(), context);
    if (!vehicle)
        return false;
    // A missing TimeStamp counts as 0. A set one is evaluated only once the vehicle is known.
    vehicle->ClearPassengerContainer(m_TimeStamp.Get() ? m_TimeStamp.Get()->GetInt(context) : 0);
    return true;
}

void cUClearPassengerContainer::WriteParameters(cSourceWriter& writer) const
{
    // A missing Target leaves the text empty instead of writing NULL.
    WriteNodeSource(writer, m_Target.Get(), "");
}

void cUClearPassengerContainer::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.ClearPassengerContainer");
    AddNodeProperty(c, "Target", &cUClearPassengerContainer::m_Target);
    AddNodeProperty(c, "TimeStamp", &cUClearPassengerContainer::m_TimeStamp);
}

bool cUAddToPassengerContainer::Execute(cESContext* context)
{
    cVehicle* vehicle = FindCallVehicle(m_Target.Get(), context);
    if (!vehicle || !m_Passenger.Get())
        return false;
    cNamedObject* passenger = GetArgumentEntity(m_Passenger.Get(), context);
    // A unit named directly is added without the IsEnabled test that squad members go through
    // below.
    if (auto* unit = ObjectCast<cUnit>(passenger))
    {
        vehicle->AddToPassengerContainer(*unit);
        return true;
    }
    const auto* squad = ObjectCast<cSquad>(passenger);
    if (!squad)
        return false;
    // The count is read anew after every member a vehicle takes.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
    {
        // Null and disabled members are passed over without failing the call.
        if (cUnit* member = squad->GetMember(i); member && member->IsEnabled())
            vehicle->AddToPassengerContainer(*member);
    }
    // True for every squad, even an empty one or one whose members were all passed over.
    return true;
}

void cUAddToPassengerContainer::WriteParameters(cSourceWriter& writer) const { WriteVehicleAndPassenger(writer); }

void cUAddToPassengerContainer::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.AddToPassengerContainer");
    AddNodeProperty(c, "Target", &cUAddToPassengerContainer::m_Target);
    AddNodeProperty(c, "Passenger", &cUAddToPassengerContainer::m_Passenger);
}

// ---------------------------------------------------------------- medics and traps

bool cUHeal::Execute(cESContext* context)
{
    if (!m_Target.Get())
        return false;
    cUnit* medic = GetThisUnitEntity(context);
    if (!medic)
        return false;
    const cNamedObject* patient = GetArgumentEntity(m_Target.Get(), context);
    auto* soldier = ObjectCast<cSoldier>(medic);
    // Three cases refuse the order: the medic is no soldier, the target entity exists but is no
    // soldier, or no healings are left. A null patient is not refused and goes on to Heal. The
    // soldier test must come first, because GetHealings is called through that pointer.
    if (!soldier || (patient && !ObjectCast<cSoldier>(patient)) || soldier->GetHealings() == 0)
    {
        // Refusal also drops the medic's current command. The two earlier returns, for a missing
        // Target or medic, leave commands untouched.
        medic->GetCommand().Clear();
        return false;
    }
    soldier->Heal(ObjectCast<cUnit>(patient));
    return true;
}

void cUHeal::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "???"); }

void cUHeal::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.Heal");
    AddNodeProperty(c, "Target", &cUHeal::m_Target);
}

bool cUHealing::Execute(cESContext* context)
{
    // The patient is Entity or, without one, ThisUnit, while the medic below is ThisUnit in either
    // case. Without an Entity both are therefore the same soldier.
    cSoldier* patient = ArgumentOrThisSoldier(m_Entity.Get(), context);
    if (!patient)
        return false;
    cUnit* medic = GetThisUnitEntity(context);
    // A medic that is a unit but no soldier skips the step, yet the call reports true. With no
    // medic at all the step still runs and receives null.
    if (medic && !ObjectCast<cSoldier>(medic))
        return true;
    cSoldier::HealingStep(*patient, medic);
    return true;
}

void cUHealing::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Entity.Get(), "???"); }

void cUHealing::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.Healing");
    AddNodeProperty(c, "Entity", &cUHealing::m_Entity);
}

bool cURemoveTrap::Execute(cESContext* context)
{
    cSoldier* soldier = ThisSoldier(context);
    if (!soldier)
        return false;
    // Evaluated for what it may draw or change, like every argument.
    GetArgumentEntity(m_Target.Get(), context);
    // Disarm takes no argument, so the entity evaluated above has no say in what is disarmed.
    soldier->Disarm();
    return true;
}

void cURemoveTrap::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "???"); }

void cURemoveTrap::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.RemoveTrap");
    AddNodeProperty(c, "Target", &cURemoveTrap::m_Target);
}

// ---------------------------------------------------------------- movements

bool cUPlayAnim::Execute(cESContext* context)
{
    auto* unit = ObjectCast<cUnit>(GetArgumentEntity(m_Target.Get(), context));
    // A Target that yields no unit falls back on ThisUnit. A unit that is no soldier is not
    // replaced, and fails at the cast below.
    if (!unit)
        unit = GetThisUnitEntity(context);
    auto* soldier = ObjectCast<cSoldier>(unit);
    if (!soldier)
        return false;
    iSoldierMover* mover = soldier->GetSoldierMover();
    // Direction picks between two requests. With it, AnimName is passed along with the heading
    // exactly as it stands, even when empty; without it, an empty name is first replaced from the
    // command.
    if (m_Direction.Get())
    {
        // Evaluated before the mover is tested, so the child node runs even for a soldier without
        // one.
        const float heading = m_Direction.Get()->GetFloat(context);
        if (mover)
            mover->SetMovementRequest(m_AnimName, heading);
        return true;
    }
    // A set AnimName wins; otherwise the name is the string parameter of the command of the
    // soldier who will play it, which is Target's soldier when Target names one.
    const CString name = m_AnimName.IsEmpty() ? soldier->GetCommand().GetStringParam() : m_AnimName;
    if (mover)
        mover->PlayMovement(name);
    return true;
}

void cUPlayAnim::WriteParameters(cSourceWriter& writer) const
{
    if (m_Direction.Get())
        m_Direction.Get()->WriteParameters(writer);
    CString text;
    // The %s needs a plain character pointer, hence GetString instead of passing the CString
    // itself.
    text.Format("AnimName:'%s'", m_AnimName.GetString());
    writer.Write(text);
}

void cUPlayAnim::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.PlayAnim");
    AddNodeProperty(c, "Target", &cUPlayAnim::m_Target);
    c.AddProperty("AnimName", &cUPlayAnim::GetAnimName, &cUPlayAnim::SetAnimName);
    AddNodeProperty(c, "Direction", &cUPlayAnim::m_Direction);
}

bool cUInterruptMovement::Execute(cESContext* context)
{
    cSoldier* soldier = ArgumentOrThisSoldier(m_Entity.Get(), context);
    if (!soldier)
        return false;
    // Without a mover there is no movement to reset, and the call still succeeds.
    if (iSoldierMover* mover = soldier->GetSoldierMover())
        mover->ResetToRest();
    return true;
}

void cUInterruptMovement::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Entity.Get(), "???");
}

void cUInterruptMovement::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.InterruptMovement");
    AddNodeProperty(c, "Entity", &cUInterruptMovement::m_Entity);
}

bool cUSetPinpointMode::Execute(cESContext* context)
{
    cSoldier* soldier = ThisSoldier(context);
    if (!soldier)
        return false;
    // The call can only switch the flag on: it has no parameter, and the value is fixed to true.
    if (iSoldierMover* mover = soldier->GetSoldierMover())
        mover->SetRequestCommandFlag(true);
    return true;
}

void cUSetPinpointMode::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.SetPinpointMode"); }
