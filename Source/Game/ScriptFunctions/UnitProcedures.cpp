/*
 * Carries out the script statements that give orders to units: routes, speed, style, stopping,
 * turning and plain state. A statement finds its unit when it runs, from an argument node, by name
 * or as ThisUnit, and then passes the order on; stopping and speed also reach each member of a
 * squad through a shared helper. The unit found is not kept in the statement, so the next run
 * looks it up afresh. Some statements answer false when they have no unit, others answer true and
 * do nothing, so check the one at hand before relying on its answer.
 */
#include "Game/ScriptFunctions/UnitProcedures.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Locomotion/EntityMover.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/UnitFunctions.h"

IMPLEMENT_CLASS(cUUnit);
IMPLEMENT_CLASS(cUAddWaypoint);
IMPLEMENT_CLASS(cUSetMoveTarget);
IMPLEMENT_CLASS(cUSetMaxSpeed);
IMPLEMENT_CLASS(cUSetAccurateMoving);
IMPLEMENT_CLASS(cUSetMovementStyle);
IMPLEMENT_CLASS(cUStop);
IMPLEMENT_CLASS(cUTurnTo);
IMPLEMENT_CLASS(cUTurnToAngle);
IMPLEMENT_CLASS(cUTurnToFormationAngle);
IMPLEMENT_CLASS(cUSetActivity);
IMPLEMENT_CLASS(cUSetPanicMode);
IMPLEMENT_CLASS(cUSetVisibleInMapFOW);

namespace
{

// "Unit.TurnTo"'s modes: face the target's position, or take its orientation.
constexpr int kTurnToFacePosition = 1;
constexpr int kTurnToCopyOrientation = 2;

cUnit* AsUnit(cObject* object) { return ObjectCast<cUnit>(object); }

// The unit itself, or every member of the squad, in member order (the
// count is read again after each one); false for anything else.
template <class tAct>
bool ForUnitOrMembers(cObject* entity, tAct act)
{
    if (cUnit* unit = AsUnit(entity))
    {
        act(*unit);
        return true;
    }
    cSquad* squad = ObjectCast<cSquad>(entity);
    if (!squad)
        return false;
    // Reading the count again keeps the index in range if an act takes members out of the squad.
    // An empty squad runs no act and still gives true.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (cUnit* member = squad->GetMember(i))
            act(*member);
    return true;
}


// The entry is looked up by the property's name as a string, so it must match the name registered
// in the class's DeclareClass, such as "Style"; the compiler will not notice a mismatch.
CString EnumEntryText(const cObject& node, const char* property) { return GetEnumPropertyText(&node, property); }

// The waypoint calls' shared road: the target, at ThisUnit's formation place
// when asked. False without a Target or ThisUnit.
bool ResolveRouteTarget(cESContext* context, cCommandTargetReturn* node, bool translate, cUnit*& unit,
                        cCommandTarget& target)
{
    if (!node)
        return false;
    // ThisUnit is checked before the node is evaluated, so a script without a unit does not run
    // its Target call. A caller may use unit and target only after true, since unit is null when
    // this check fails.
    unit = GetThisUnitEntity(context);
    if (!unit)
        return false;
    target = node->GetCommandTarget(context);
    // The translation needs both the unit and the resolved target, so it comes last. Without it
    // the target stays just as the node gave it.
    if (translate)
        target = unit->TranslateToFormation(target);
    return true;
}

void WriteRouteParameters(cSourceWriter& writer, const cCommandTargetReturn* target, bool translate)
{
    writer.Write("Target: ");
    WriteNodeSource(writer, target, "??");
    writer.Write(CString(", Translate: ") + UpperTruthText(translate));
}
} // namespace

// ---------------------------------------------------------------- cUUnit

cUUnit::~cUUnit() = default;

void cUUnit::DeclareClass(cClass1& c) { SetScriptName(c, "Unit"); }

// ---------------------------------------------------------------- the route

bool cUAddWaypoint::Execute(cESContext* context)
{
    cUnit* unit = nullptr;
    cCommandTarget target;
    // Past this check unit is not null and target is already translated if that was asked.
    // Unit.SetMoveTarget follows the same road and differs only in ending with MoveTo.
    if (!ResolveRouteTarget(context, m_Target.Get(), m_Translate, unit, target))
        return false;
    unit->AddWaypoint(target);
    return true;
}

void cUAddWaypoint::WriteParameters(cSourceWriter& writer) const
{
    WriteRouteParameters(writer, m_Target.Get(), m_Translate);
}

void cUAddWaypoint::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.AddWaypoint");
    c.AddProperty("Translate", &cUAddWaypoint::GetTranslate, &cUAddWaypoint::SetTranslate);
    AddNodeProperty(c, "Target", &cUAddWaypoint::m_Target);
}

bool cUSetMoveTarget::Execute(cESContext* context)
{
    cUnit* unit = nullptr;
    cCommandTarget target;
    if (!ResolveRouteTarget(context, m_Target.Get(), m_Translate, unit, target))
        return false;
    unit->MoveTo(target);
    return true;
}

void cUSetMoveTarget::WriteParameters(cSourceWriter& writer) const
{
    WriteRouteParameters(writer, m_Target.Get(), m_Translate);
}

void cUSetMoveTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetMoveTarget");
    c.AddProperty("Translate", &cUSetMoveTarget::GetTranslate, &cUSetMoveTarget::SetTranslate);
    AddNodeProperty(c, "Target", &cUSetMoveTarget::m_Target);
}

// ---------------------------------------------------------------- speed and style

bool cUSetMaxSpeed::Execute(cESContext* context)
{
    cCommandTargetReturn* targetNode = m_Target.Get();
    // This evaluation only finds out whether there is an entity to act on; the Target is evaluated
    // again below to act on it. A Target node with side effects can therefore run twice, with
    // MaxSpeed evaluated in between.
    const bool namesEntity = targetNode && targetNode->GetCommandTarget(context).GetEntity();
    if (!namesEntity && !GetThisUnitEntity(context))
        return true;
    if (!m_MaxSpeed.Get())
        return true;
    const float multiplier = m_MaxSpeed.Get()->GetFloat(context);
    // A Target that is set but gives a plain point has no entity. The call then acts on nobody,
    // because ThisUnit stands in only for an empty Target slot.
    cObject* acting = targetNode ? targetNode->GetCommandTarget(context).GetEntity() : GetThisUnitEntity(context);
    // The multiplier was evaluated once and is captured by value, so the members of a squad all
    // get the same number. A unit whose mover is null or of another kind is passed over, since the
    // cast then gives null.
    ForUnitOrMembers(acting, [multiplier](cUnit& unit) {
        if (auto* mover = dynamic_cast<cEntityMover*>(unit.GetMover()))
            mover->SetMaxSpeedMultiplier(multiplier);
    });
    return true;
}

void cUSetMaxSpeed::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Target:");
    WriteNodeSource(writer, m_Target.Get(), "ThisUnit");
    writer.Write(", MaxSpeed:");
    WriteNodeSource(writer, m_MaxSpeed.Get(), "???");
}

void cUSetMaxSpeed::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetMaxSpeed");
    AddNodeProperty(c, "Target", &cUSetMaxSpeed::m_Target);
    AddNodeProperty(c, "MaxSpeed", &cUSetMaxSpeed::m_MaxSpeed);
}

bool cUSetAccurateMoving::Execute(cESContext*)
{
    const cAIWorld* world = GetAIWorld();
    // The unit is looked up by name on each run, and ThisUnit plays no part. Without an AI world,
    // or when the name does not lead to a unit, nothing is changed and the answer is still true.
    if (cUnit* unit = world ? AsUnit(world->FindEntityByName(m_UnitName)) : nullptr)
        unit->SetAccurateMoving(m_AccurateMoving);
    return true;
}

void cUSetAccurateMoving::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Unit:" + m_UnitName + ", Accurate:" + TruthText(m_AccurateMoving));
}

void cUSetAccurateMoving::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetAccurateMoving");
    // SetAttribute acts on the property just added, so it has to stay chained to "UnitName" to
    // give that property the list of squad member names.
    c.AddProperty("UnitName", &cUSetAccurateMoving::GetUnitName, &cUSetAccurateMoving::SetUnitName)
        .SetAttribute(kAttrEnum, new UnitNamesEnum);
    c.AddProperty("AccurateMoving", &cUSetAccurateMoving::GetAccurateMoving, &cUSetAccurateMoving::SetAccurateMoving);
}

bool cUSetMovementStyle::Execute(cESContext* context)
{
    // A Unit node that gives a squad, or anything else that is not a unit, falls through to
    // ThisUnit. The style is not spread over a squad's members, whereas Unit.Stop does reach them
    // all.
    cUnit* unit = AsUnit(GetArgumentEntity(m_Unit.Get(), context));
    if (!unit)
        unit = GetThisUnitEntity(context);
    if (!unit)
    {
        // The missing unit is reported as a script error, yet the statement answers true, unlike
        // Unit.SetActivity, which answers false without a message.
        PostScriptError("cUSetMovementStyle: Unit parameter is invalid and ThisUnit also not found.");
        return true;
    }
    MultiLog.Printf("cUSetMovementStyle::Execute : %d, %s", m_Style, unit->GetName().GetString());
    unit->SetMovementStyle(m_Style);
    return true;
}

void cUSetMovementStyle::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Unit:");
    WriteNodeSource(writer, m_Unit.Get(), "ThisUnit");
    writer.Write(", Style:" + EnumEntryText(*this, "Style"));
}

void cUSetMovementStyle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetMovementStyle");
    AddNodeProperty(c, "Unit", &cUSetMovementStyle::m_Unit);
    c.AddProperty("Style", &cUSetMovementStyle::GetStyle, &cUSetMovementStyle::SetStyle)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
}

bool cUStop::Execute(cESContext* context)
{
    // The slot alone decides which source is used. An Entity that is given but names nothing is
    // not replaced by ThisUnit, and the statement then answers false.
    cObject* acting = m_Entity.Get() ? GetArgumentEntity(m_Entity.Get(), context) : GetThisUnitEntity(context);
    return ForUnitOrMembers(acting, [](cUnit& unit) { unit.Stop(); });
}

void cUStop::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Entity.Get(), "???"); }

void cUStop::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.Stop");
    AddNodeProperty(c, "Entity", &cUStop::m_Entity);
}

// ---------------------------------------------------------------- turning

bool cUTurnTo::Execute(cESContext* context)
{
    if (!m_Target.Get())
    {
        PostScriptError("cUTurnTo: no Target specified");
        return true;
    }
    // The Target is evaluated before ThisUnit is checked, so its node runs even in a script that
    // has no unit to turn.
    const cCommandTarget target = m_Target.Get()->GetCommandTarget(context);
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
        return true;
    // An empty TurnToTarget slot counts as mode 0, which acts like mode 1. A number outside 0 to
    // 2, such as 3, leaves the unit as it is and still answers true.
    const int mode = m_TurnToTarget.Get() ? m_TurnToTarget.Get()->GetInt(context) : 0;
    if (mode == 0 || mode == kTurnToFacePosition)
    {
        const tVec3<float> point = target.GetPosition();
        unit->TurnToPoint(point.x, point.y, point.z);
    }
    else if (mode == kTurnToCopyOrientation)
    {
        // Only an entity has a rotation to copy, so a plain point as Target changes nothing in
        // this mode.
        if (const cEntity* entity = ObjectCast<cEntity>(target.GetEntity()))
            unit->SetRot(entity->GetRot());
    }
    return true;
}

void cUTurnTo::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "???"); }

void cUTurnTo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.TurnTo");
    AddNodeProperty(c, "Target", &cUTurnTo::m_Target);
    AddNodeProperty(c, "TurnToTarget", &cUTurnTo::m_TurnToTarget);
}

bool cUTurnToAngle::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Angle.Get())
        return false;
    // Angle is in whole degrees and TurnTo takes radians: 90 becomes about 1.571. The number is
    // not wrapped, so 450 is passed on as about 7.854, and it is not converted from the
    // north-based count that Unit.GetTurnAngle gives.
    unit->TurnTo(float(m_Angle.Get()->GetInt(context)) * float(kDegreesToRadians));
    return true;
}

void cUTurnToAngle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.TurnToAngle");
    AddNodeProperty(c, "Angle", &cUTurnToAngle::m_Angle);
}

bool cUTurnToFormationAngle::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
        return false;
    const cSquad* squad = GetSquadOfUnit(*unit);
    // A unit without a squad, or a squad without a formation, has no formation angle to take. That
    // is not treated as a failure, so the answer is true, while a missing ThisUnit gives false.
    const iFormation* formation = squad ? squad->GetFormation() : nullptr;
    if (!formation)
        return true;
    // A place that does not keep its own facing lets the unit face as it will;
    // a place past the formation's last keeps none either.
    const int place = squad->GetMemberIndex(*unit);
    // The formation is asked only about a place of 0 or more. A negative place skips the question,
    // and the unit then still turns below.
    if (place >= 0 && !formation->GetPositionFixedDirection(place))
        return true;
    // The member's formation angle is added to the squad's rotation: 1.0 and 0.5 radians give 1.5.
    // The sum is not wrapped here, so 3.0 and 0.5 are passed on as 3.5.
    unit->TurnTo(squad->GetRotation() + squad->GetMemberFormationAngle(*unit));
    return true;
}

void cUTurnToFormationAngle::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.TurnToFormationAngle"); }

// ---------------------------------------------------------------- plain state

bool cUSetActivity::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
        return false;
    // There is no unit argument, so the order goes to ThisUnit alone; a script for another unit or
    // a whole squad cannot use this statement to reach it.
    unit->SetActivity(m_Activity);
    return true;
}

void cUSetActivity::WriteParameters(cSourceWriter& writer) const { writer.Write(EnumEntryText(*this, "Activity")); }

void cUSetActivity::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetActivity");
    // WriteParameters turns the stored number into text by asking for "Activity", so this name and
    // the one used there have to change together.
    c.AddProperty("Activity", &cUSetActivity::GetActivity, &cUSetActivity::SetActivity)
        .SetAttribute(kAttrEnum, new cUnitActivityEnum);
}

bool cUSetPanicMode::Execute(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
        return false;
    // The stored state is passed on as it is, so the same statement with false switches the mode
    // off again.
    unit->SetPanicMode(m_State);
    return true;
}

void cUSetPanicMode::WriteParameters(cSourceWriter& writer) const { writer.Write(UpperTruthText(m_State)); }

void cUSetPanicMode::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetPanicMode");
    c.AddProperty("State", &cUSetPanicMode::GetState, &cUSetPanicMode::SetState);
}

bool cUSetVisibleInMapFOW::Execute(cESContext* context)
{
    // As with the movement style, a Target that does not give a unit falls back on ThisUnit. Here
    // a missing unit is passed over in silence, and the answer is true either way.
    cUnit* unit = AsUnit(GetArgumentEntity(m_Target.Get(), context));
    if (!unit)
        unit = GetThisUnitEntity(context);
    if (unit)
        unit->SetVisibleInMapFOW(m_Value);
    return true;
}

void cUSetVisibleInMapFOW::WriteParameters(cSourceWriter& writer) const { writer.Write(TruthText(m_Value)); }

void cUSetVisibleInMapFOW::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.SetVisibleInMapFOW");
    AddNodeProperty(c, "Target", &cUSetVisibleInMapFOW::m_Target);
    c.AddProperty("Value", &cUSetVisibleInMapFOW::GetValue, &cUSetVisibleInMapFOW::SetValue);
}
