/*
 * Answers script questions about where units stand, how they face and what their weapons can do. A
 * call takes its subject from an argument node or from ThisUnit, walks from there to the model,
 * squad, vehicle or weapon it needs, and returns one value. Helpers at the top do much of that
 * walk and give null at a missing link, which the calls turn into their own failure values. Dummy
 * queries must go through the pose helper before they read a node. Nothing is stored in the call
 * objects while they answer, and the position call also leaves its result in "Return".
 */
#include "Game/ScriptFunctions/UnitGeometryQueries.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/UnitQuerySupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

IMPLEMENT_CLASS(cUGetUnitPos);
IMPLEMENT_CLASS(cUGetDummyPos);
IMPLEMENT_CLASS(cUGetDummyDirection);
IMPLEMENT_CLASS(cUGetTurnAngle);
IMPLEMENT_CLASS(cUGetDistanceFromMoveTarget);
IMPLEMENT_CLASS(cUGetOrderByDistance);
IMPLEMENT_CLASS(cUGetMountOrder);
IMPLEMENT_CLASS(cUGetAssaultRangeMax);
IMPLEMENT_CLASS(cUGetAssaultRangeMin);
IMPLEMENT_CLASS(cUCalcAccuracy);
IMPLEMENT_CLASS(cUGetWeaponMinFiringAcc);
IMPLEMENT_CLASS(cUGetWeaponMaxFiringAcc);
IMPLEMENT_CLASS(cUGetWeaponAvgFiringAcc);

namespace
{
// The model of the entity, its pose brought up to date for a soldier; null
// for no entity or one without a model.
cModel* PosedModelOf(cNamedObject* named)
{
    auto* entity = ObjectCast<cEntity>(named);
    if (!entity)
        return nullptr;
    // The pose is applied before the model is handed out; without this a dummy could be read where
    // an earlier pose left it. A soldier without mover operations, like any other entity, gives
    // its model as it stands.
    if (auto* soldier = ObjectCast<cSoldier>(entity); soldier && soldier->GetMoverOperations())
        soldier->GetMoverOperations()->ApplyPose();
    return entity->GetModel();
}

// The model's 3D node of that name (upper-cased, first match); null otherwise.
c3dRoot* FindDummyNode(cModel& model, const CString& name)
{
    c3dRoot* node = model.FindNode(name);
    // A name can also match a node of another kind. That counts as not found, and the search does
    // not go on to a later node of the same name.
    return node && node->IsKindOf(c3dNode::GetTag()) ? node : nullptr;
}

// Ascending by the first of each pair; the earliest of equal ones is chosen
// at each step and swapped into place, so ties keep the order that this
// selection leaves (not always the members' order).
void SelectionSortByDistance(std::vector<std::pair<float, const cUnit*>>& members)
{
    // With distances 4, 4, 1 for members A, B, C, the first step swaps C with A and leaves C, B,
    // A, so B ranks before A although A came first. Writing the bound as i + 1 < size also handles
    // an empty list, where size - 1 would wrap round.
    for (size_t i = 0; i + 1 < members.size(); ++i)
    {
        size_t best = i;
        for (size_t j = i + 1; j < members.size(); ++j)
            if (members[j].first < members[best].first)
                best = j;
        if (best != i)
            std::swap(members[i], members[best]);
    }
}

// The unit a vehicle argument names: a unit, or a squad's first member.
cUnit* VehicleArgumentUnit(cCommandTargetReturn* argument, cESContext* context)
{
    cNamedObject* entity = GetArgumentEntity(argument, context);
    if (auto* unit = ObjectCast<cUnit>(entity))
        return unit;
    auto* squad = ObjectCast<cSquad>(entity);
    // Only the first member stands for the squad. The count is tested first, so an empty squad
    // gives null and member 0 is not asked for.
    return squad && squad->GetMemberCount() > 0 ? squad->GetMember(0) : nullptr;
}

// The weapon type the call reads, of ThisUnit; null when missing.
const cWeaponType* ThisUnitWeaponType(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // The weapon choice is read through the context, so the same unit can give different weapon
    // types to different scripts.
    return unit ? GetStyledWeaponType(*unit, context) : nullptr;
}

// The unit Unit names and its weapon type, read through `read`; the failure
// value when missing.
template <class tRead>
int ReadArgumentWeaponType(cCommandTargetReturn* argument, cESContext* context, int failure, tRead read)
{
    // Unlike Unit.GetPos, an empty argument does not fall back on ThisUnit but ends in the failure
    // value. The caller supplies that value because the two range calls use different ones.
    cUnit* unit = argument ? GetArgumentUnitEntity(argument, context) : nullptr;
    const cWeaponType* type = unit ? GetStyledWeaponType(*unit, context) : nullptr;
    return type ? read(*type) : failure;
}
} // namespace

// ---------------------------------------------------------------- position

tVec3<float> cUGetUnitPos::GetPos(cESContext* context)
{
    // The child may give any entity (the building a unit fires at); only
    // when it gives none does the call speak of ThisUnit.
    cUnitReturn* argument = m_Argument.Get();
    cEntity* entity = argument ? ObjectCast<cEntity>(argument->GetUnit(context)) : nullptr;
    if (!entity)
        entity = GetThisUnitEntity(context);
    const tVec3<float> position = entity ? entity->GetPos() : tVec3<float>{0.0f, 0.0f, 0.0f};
    // This is reached with or without an entity, so a call that finds none leaves (0, 0, 0) in
    // "Return" and not an older result. The owned flag hands the new cVec3o over to the variable,
    // so it must not be deleted here.
    SetReturnVariable(context, new cVec3o(position), kVarOwned | kVarTemporary);
    return position;
}

bool cUGetUnitPos::Run(cESContext* context, cESCallFrame* frame)
{
    // The child's answer is dropped. GetPos then asks the child for its unit again, so a search
    // such as Unit.GetByName is made twice. GetPos has to come last: the child may write "Return"
    // too, and the position must be what remains there.
    if (m_Argument.Get())
        m_Argument.Get()->Run(context, frame);
    GetPos(context);
    return true;
}

void cUGetUnitPos::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "ThisUnit"); }

void cUGetUnitPos::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetPos");
    AddNodeProperty(c, "Unit", &cUGetUnitPos::m_Argument);
}

// ---------------------------------------------------------------- dummies

template <class tBase>
void tDummyQuery<tBase>::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Entity:");
    // m_Argument sits in a base class that depends on tBase, so the compiler finds it only through
    // this->.
    WriteNodeSource(writer, this->m_Argument.Get(), "<NULL>");
    writer.Write(", DummyName:'" + m_DummyName + "'");
}

// The template's WriteParameters body is in this file and the header declares these two instances
// extern, so a dummy query on another base needs its own line here or it will not link.
template class tDummyQuery<cCommandTargetReturn>;
template class tDummyQuery<cESFFloat>;

cCommandTarget cUGetDummyPos::GetCommandTarget(cESContext* context)
{
    // A missing entity, model or dummy ends in an empty target, so a script can tell it from a
    // dummy that really stands at the origin.
    cModel* model = PosedModelOf(GetArgumentEntity(m_Argument.Get(), context));
    c3dRoot* node = model ? FindDummyNode(*model, m_DummyName) : nullptr;
    return node ? cCommandTarget(node->GetWorldPosition()) : cCommandTarget();
}

void cUGetDummyPos::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetDummyPos");
    // The calls with an argument share the slot m_Argument; the property name is what differs,
    // "Entity" here and "Unit", "TargetUnit" or "Vehicle" elsewhere.
    AddNodeProperty(c, "Entity", &cUGetDummyPos::m_Argument);
    c.AddProperty("DummyName", &cUGetDummyPos::GetDummyName, &cUGetDummyPos::SetDummyName);
}

float cUGetDummyDirection::GetFloat(cESContext* context)
{
    cModel* model = PosedModelOf(GetArgumentEntity(m_Argument.Get(), context));
    if (!model)
        return 0.0f;
    // An empty name means the model itself and skips the search, while a name that finds nothing
    // gives 0. As 0 is also a real heading, the result alone does not show that the dummy is
    // missing.
    c3dRoot* node = m_DummyName.IsEmpty() ? static_cast<c3dRoot*>(model) : FindDummyNode(*model, m_DummyName);
    // The node's x axis over the ground; an axis straight up or down counts as the world's x axis.
    return node ? MoverHeadingOf(node->GetWorldMatrix().m[0][0], node->GetWorldMatrix().m[0][1]) : 0.0f;
}

void cUGetDummyDirection::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetDummyDirection");
    AddNodeProperty(c, "Entity", &cUGetDummyDirection::m_Argument);
    c.AddProperty("DummyName", &cUGetDummyDirection::GetDummyName, &cUGetDummyDirection::SetDummyName);
}

// ---------------------------------------------------------------- heading and distances

int cUGetTurnAngle::GetInt(cESContext* context)
{
    const cUnit* unit = GetArgumentUnitEntity(m_Argument.Get(), context);
    if (!unit)
        return 0;
    // The heading is brought to 0 or more, then subtracted from a quarter turn, because the result
    // grows the opposite way and starts at north. Direction 1.0 gives (1.571 - 1.0) * 57.3 = 32.7,
    // so 32.
    double direction = unit->GetDirection();
    if (direction < 0.0)
        direction += 2.0 * std::numbers::pi;
    double degrees = (std::numbers::pi / 2.0 - direction) * (180.0 / std::numbers::pi);
    // Direction -1.0 has become 5.283 and gives -212.7 degrees here, then 147.3, so 147. An exact
    // 0 becomes 360, while 0.4 is cut to 0, so both ends of the range can occur. Each correction
    // adds a single turn, so a direction several turns out would not land in the range.
    if (degrees <= 0.0)
        degrees += 360.0;
    return int(degrees);
}

void cUGetTurnAngle::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "??"); }

void cUGetTurnAngle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetTurnAngle");
    AddNodeProperty(c, "Unit", &cUGetTurnAngle::m_Argument);
}

float cUGetDistanceFromMoveTarget::GetFloat(cESContext* context)
{
    cUnit* unit = GetArgumentUnitEntity(m_Argument.Get(), context);
    if (!unit)
        return 0.0f;
    // The target is fetched once, so the type test and the position speak of the same one. The
    // distance is the straight line over all three axes, not the length of a route.
    const cCommandTarget target = unit->GetMovementTarget();
    return target.GetType() == cCommandTarget::eEmpty ? 0.0f : Length(target.GetPosition() - unit->GetPos());
}

void cUGetDistanceFromMoveTarget::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUGetDistanceFromMoveTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Unit.GetDistanceFromMoveTarget");
    AddNodeProperty(c, "Unit", &cUGetDistanceFromMoveTarget::m_Argument);
}

int cUGetOrderByDistance::GetInt(cESContext* context)
{
    if (!m_Argument.Get())
        return 0;
    // The position is worked out before ThisUnit is looked up, so the argument node is evaluated
    // even when the call then gives 0 for want of a unit or squad.
    const tVec3<float> point = GetArgumentPosition(m_Argument.Get(), context);
    cUnit* unit = GetThisUnitEntity(context);
    const cSquad* squad = unit ? GetSquadOfUnit(*unit) : nullptr;
    if (!squad)
        return 0;
    std::vector<std::pair<float, const cUnit*>> members;
    // Squared distances sort in the same order as true ones and save a square root for each
    // member. A null member is skipped and takes up no rank.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (const cUnit* member = squad->GetMember(i))
            members.emplace_back(LengthSquared(member->GetPos() - point), member);
    SelectionSortByDistance(members);
    // The unit is recognised by its pointer, so a neighbour at the same distance is not mistaken
    // for it. With squared distances 9, 4 and 25 the first member has rank 1. Rank 0 means
    // nearest, but it is also the answer when something is missing.
    for (size_t rank = 0; rank < members.size(); ++rank)
        if (members[rank].second == unit)
            return int(rank);
    return 0;
}

void cUGetOrderByDistance::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUGetOrderByDistance::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetOrderByDistance");
    AddNodeProperty(c, "TargetUnit", &cUGetOrderByDistance::m_Argument);
}

// ---------------------------------------------------------------- vehicles

int cUGetMountOrder::GetInt(cESContext* context)
{
    cUnit* vehicle = VehicleArgumentUnit(m_Argument.Get(), context);
    cUnit* passenger = nullptr;
    if (m_Second.Get())
    {
        // A Passenger that is given but names no unit ends the call with 0; ThisUnit stands in
        // only when the slot itself is empty.
        passenger = GetArgumentUnitEntity(m_Second.Get(), context);
        if (!passenger)
            return 0;
    }
    else
        passenger = GetThisUnitEntity(context);
    // A unit that is not a vehicle gives 0. For a squad this depends on its first member alone,
    // even if a vehicle comes later in it.
    const auto* carrier = ObjectCast<cVehicle>(vehicle);
    return carrier && passenger ? carrier->GetMountOrder(*passenger) : 0;
}

void cUGetMountOrder::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Vehicle: ");
    WriteNodeSource(writer, m_Argument.Get(), "NULL");
    writer.Write(", Passenger: ");
    WriteNodeSource(writer, m_Second.Get(), "NULL");
}

void cUGetMountOrder::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetMountOrder");
    AddNodeProperty(c, "Vehicle", &cUGetMountOrder::m_Argument);
    AddNodeProperty(c, "Passenger", &cUGetMountOrder::m_Second);
}

// ---------------------------------------------------------------- weapons

int cUGetAssaultRangeMax::GetInt(cESContext* context)
{
    // A missing unit or weapon type gives 0 here but -1 in the call for the minimum, so a script
    // has to test each for its own failure value.
    return ReadArgumentWeaponType(m_Argument.Get(), context, 0,
                                  [](const cWeaponType& type) { return type.GetAssaultRangeMax(); });
}

void cUGetAssaultRangeMax::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUGetAssaultRangeMax::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Unit.GetAssaultRangeMax");
    AddNodeProperty(c, "Unit", &cUGetAssaultRangeMax::m_Argument);
}

int cUGetAssaultRangeMin::GetInt(cESContext* context)
{
    // With -1 as the failure value, a real minimum range of 0 stays distinct from a missing
    // weapon.
    return ReadArgumentWeaponType(m_Argument.Get(), context, -1,
                                  [](const cWeaponType& type) { return type.GetAssaultRangeMin(); });
}

void cUGetAssaultRangeMin::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUGetAssaultRangeMin::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Unit.GetAssaultRangeMin");
    AddNodeProperty(c, "Unit", &cUGetAssaultRangeMin::m_Argument);
}

int cUCalcAccuracy::GetInt(cESContext* context)
{
    if (!m_Argument.Get())
        return -1;
    const tVec3<float> point = GetArgumentPosition(m_Argument.Get(), context);
    cUnit* unit = GetThisUnitEntity(context);
    // The weapon itself is fetched, not just its type as in the range calls, because the accuracy
    // is asked of the weapon together with the unit that holds it.
    cWeapon* weapon = unit ? GetStyledWeapon(*unit, context) : nullptr;
    if (!weapon)
        return -1;
    // The distance runs from ThisUnit to the target's position, and a fraction in the result is
    // cut, not rounded: 73.9 would give 73.
    return int(weapon->GetAccuracy(*unit, Length(unit->GetPos() - point)));
}

void cUCalcAccuracy::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "??"); }

void cUCalcAccuracy::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.CalcAccuracy");
    AddNodeProperty(c, "TargetUnit", &cUCalcAccuracy::m_Argument);
}

int cUGetWeaponMinFiringAcc::GetInt(cESContext* context)
{
    const cWeaponType* type = ThisUnitWeaponType(context);
    return type ? type->GetMinFiringAcc() : -1;
}

void cUGetWeaponMinFiringAcc::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetWeaponMinFiringAcc"); }

int cUGetWeaponMaxFiringAcc::GetInt(cESContext* context)
{
    const cWeaponType* type = ThisUnitWeaponType(context);
    return type ? type->GetMaxFiringAcc() : -1;
}

void cUGetWeaponMaxFiringAcc::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetWeaponMaxFiringAcc"); }

int cUGetWeaponAvgFiringAcc::GetInt(cESContext* context)
{
    const cWeaponType* type = ThisUnitWeaponType(context);
    if (!type)
        return -1;
    const int low = type->GetMinFiringAcc();
    // Half the span is added to the minimum, so the sum of both values never has to fit in an int.
    // With 40 and 75 this is 40 + 35 / 2 = 40 + 17 = 57; an odd half falls toward the minimum.
    return low + (type->GetMaxFiringAcc() - low) / 2;
}

void cUGetWeaponAvgFiringAcc::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetWeaponAvgFiringAcc"); }
