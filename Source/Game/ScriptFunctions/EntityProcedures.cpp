/*
 * Runs script statements that act on entities placed in the level: changing hit points, position,
 * visibility, enabled state, animation or effects. Statements find their entity in one of two
 * ways, either by evaluating an argument node in the script context or by looking up a stored name
 * in the AI world, and then cast it to the kind they need. A failed lookup or cast ends in a
 * return value rather than an error. The status statements share one Execute, which picks the
 * entities and leaves the change itself to ApplyStatus. The DeclareClass functions register script
 * names and properties, while WriteParameters produces the script text.
 */
#include "Game/ScriptFunctions/EntityProcedures.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/AIActors.h"
#include "Game/Entities/AnimatedEntity.h"
#include "Game/Entities/EffectPlayerEntity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/VulnerableEntity.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <numbers>

IMPLEMENT_CLASS(cEEntity);
IMPLEMENT_CLASS(cTRemoveTrap);
IMPLEMENT_CLASS(cESetHP);
IMPLEMENT_CLASS(cEPlayAnim);
IMPLEMENT_CLASS(cEPlayEffect);
IMPLEMENT_CLASS(cESetFOWBeaconState);
IMPLEMENT_CLASS(cESetPos);
IMPLEMENT_CLASS(cERemove);
IMPLEMENT_CLASS(cESetStatus);
IMPLEMENT_CLASS(cEHide);
IMPLEMENT_CLASS(cEShow);
IMPLEMENT_CLASS(cEDeactivate);
IMPLEMENT_CLASS(cEActivate);
IMPLEMENT_CLASS(cEDefreeze);
IMPLEMENT_CLASS(cEFreeze);

namespace
{
// What "Entity.SetHP 0" deals so that the entity dies the usual way.
constexpr int kSetHPDamageKind = 2;
constexpr int kSetHPDamageLevel = 100;

// Gives null when the node yields no entity or one that is not a cEntity, so callers test the
// result. Several callers pass their node without checking it, so a null node can arrive here.
cEntity* EntityOf(cCommandTargetReturn* node, cESContext* context)
{
    return ObjectCast<cEntity>(GetArgumentEntity(node, context));
}

// Gives null without a world or for an empty name. The name is looked up on every call, so no
// entity pointer is kept between runs.
cEntity* EntityNamed(const CString& name)
{
    const cAIWorld* world = GetAIWorld();
    return world && !name.IsEmpty() ? ObjectCast<cEntity>(world->FindEntityByName(name)) : nullptr;
}

// Traps are known here by class name only: a world without any has no such class.
bool IsOfClassNamed(const cObject* object, const char* className)
{
    // Climbs from the object's own class through its bases, so a class derived from the named one
    // matches too. A null object skips the loop and gives false.
    for (const cClass* c = object ? object->GetClass() : nullptr; c; c = c->GetBaseClass())
        if (c->GetName() == className)
            return true;
    return false;
}

// Builds the choice list for a name property from the entities that cast to T, in the order the
// host returns them. Two matches named Door and Gate give "Door;Door|Gate;Gate|"; no match gives
// an empty text. Entities sharing a name are listed once each.
template <class T>
CString WorldEntityNames()
{
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    CString text;
    for (cEntity* entity : entities)
        if (ObjectCast<T>(entity))
            text += entity->GetName() + ";" + entity->GetName() + "|";
    return text;
}

} // namespace

// ---------------------------------------------------------------- cEEntity

cEEntity::~cEEntity() = default;

void cEEntity::DeclareClass(cClass1& c) { SetScriptName(c, "Entity"); }

// ---------------------------------------------------------------- Trap.Remove

bool cTRemoveTrap::Execute(cESContext* context)
{
    // With either argument unset, neither node is evaluated.
    if (!m_Trap.Get() || !m_Unit.Get())
        return true;
    // Trap is evaluated before Unit, and both before either result is checked. Keep this order,
    // since evaluating a node may draw synchronised random numbers.
    cEntity* trap = EntityOf(m_Trap.Get(), context);
    cEntity* unit = EntityOf(m_Unit.Get(), context);
    if (!IsOfClassNamed(trap, "cTrap") || !ObjectCast<cUnit>(unit))
        return true;
    // The trap is only disabled here; unlike Entity.Remove, this does not ask for its destruction.
    trap->SetEnabled(false);
    GetEntityHost().PlaySpeech(kTrapRemovedSpeech, *unit);
    return true;
}

void cTRemoveTrap::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Trap:");
    WriteNodeSource(writer, m_Trap.Get(), "??");
    writer.Write(",Unit:");
    WriteNodeSource(writer, m_Unit.Get(), "??");
}

void cTRemoveTrap::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Trap.Remove");
    AddNodeProperty(c, "Unit", &cTRemoveTrap::m_Unit);
    AddNodeProperty(c, "Trap", &cTRemoveTrap::m_Trap);
}

// ---------------------------------------------------------------- single entities

bool cESetHP::Execute(cESContext* context)
{
    // The property accepts any cESDebug node, but only a target node can name an entity. Any other
    // kind becomes null here and the statement changes nothing.
    auto* target = dynamic_cast<cCommandTargetReturn*>(m_Entity.Get());
    auto* entity = ObjectCast<cVulnerableEntity>(EntityOf(target, context));
    if (!entity)
        return false;
    // The hit points are set first, and damage follows only for exactly 0: a value of 50 just sets
    // 50. The result is false on both paths, so it does not tell whether an entity was found.
    entity->SetHP(m_Hp);
    if (m_Hp == 0)
        entity->Damage(nullptr, kSetHPDamageKind, kSetHPDamageLevel, 0, {0, 0, 0});
    return false;
}

void cESetHP::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Entity.Get(), "???"); }

void cESetHP::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.SetHP");
    AddNodeProperty(c, "Entity", &cESetHP::m_Entity);
    c.AddProperty("Hp", &cESetHP::GetHp, &cESetHP::SetHp);
}

bool cEPlayAnim::Execute(cESContext*)
{
    // The lookup yields one entity and its kind is checked afterwards, so a name that resolves to
    // another kind plays nothing.
    if (auto* entity = ObjectCast<cAnimatedEntity>(EntityNamed(m_Entity)))
        entity->PlayAnimation(m_AnimName);
    return false;
}

void cEPlayAnim::WriteParameters(cSourceWriter& writer) const { writer.Write(m_Entity); }

void cEPlayAnim::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.PlayAnim");
    // The names offered come from the same cast that Execute applies.
    c.AddProperty("Entity", &cEPlayAnim::GetEntity, &cEPlayAnim::SetEntity)
        .SetAttribute(kAttrEnum, new AnimatedEntityNamesEnum);
    c.AddProperty("AnimName", &cEPlayAnim::GetAnimName, &cEPlayAnim::SetAnimName);
}

bool cEPlayEffect::Execute(cESContext*)
{
    if (auto* entity = ObjectCast<cEffectPlayerEntity>(EntityNamed(m_Entity)))
        entity->PlayEffect();
    return false;
}

void cEPlayEffect::WriteParameters(cSourceWriter& writer) const { writer.Write(m_Entity); }

void cEPlayEffect::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.PlayEffect");
    c.AddProperty("Entity", &cEPlayEffect::GetEntity, &cEPlayEffect::SetEntity)
        .SetAttribute(kAttrEnum, new EffectPlayerEntityNamesEnum);
}

bool cESetFOWBeaconState::Execute(cESContext* context)
{
    if (auto* beacon = ObjectCast<cFOWBeacon>(EntityOf(m_Beacon.Get(), context)))
        beacon->SetEnabled(m_Active);
    return false;
}

void cESetFOWBeaconState::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Beacon: ");
    WriteNodeSource(writer, m_Beacon.Get(), "??");
    writer.Write(CString(", Active: ") + TruthText(m_Active));
}

void cESetFOWBeaconState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.SetFOWBeaconState");
    AddNodeProperty(c, "Beacon", &cESetFOWBeaconState::m_Beacon);
    c.AddProperty("Active", &cESetFOWBeaconState::GetActive, &cESetFOWBeaconState::SetActive);
}

bool cESetPos::Execute(cESContext* context)
{
    cEntity* entity = EntityOf(m_Target.Get(), context);
    if (!entity)
    {
        // Reached both when Target is unset and when it is set but finds no entity, so a Target
        // that no longer resolves moves the machine's ThisUnit instead.
        cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
        entity = machine ? ObjectCast<cEntity>(machine->GetThisUnit()) : nullptr;
    }
    if (!m_Position.Get() || !entity)
        return false;
    // Evaluated once and used for both the position and the model entity, so the two belong to the
    // same target even if another evaluation would give a different one.
    const cCommandTarget position = m_Position.Get()->GetCommandTarget(context);
    entity->SetPos(position.GetPosition());
    const auto* model = ObjectCast<cEntity>(position.GetEntity());
    // A Position that is a bare point has no orientation to copy, so the move alone counts as
    // success.
    if (!m_RotateToTargetDir || !model)
        return true;
    entity->SetRot(model->GetRot());
    if (auto* unit = ObjectCast<cUnit>(entity))
    {
        // The mover is synchronised after SetRot and before the direction is read back. The
        // quarter turn is then subtracted from that reading, with or without a mover: a direction
        // of pi becomes pi/2.
        if (iUnitMover* mover = unit->GetMoverOperations())
            mover->SyncDirection();
        unit->SetDirection(unit->GetDirection() - std::numbers::pi_v<float> / 2);
    }
    return true;
}

void cESetPos::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Target: ");
    WriteNodeSource(writer, m_Target.Get(), "??");
    writer.Write(", Position: ");
    WriteNodeSource(writer, m_Position.Get(), "??");
}

void cESetPos::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.SetPos");
    AddNodeProperty(c, "Target", &cESetPos::m_Target);
    AddNodeProperty(c, "Position", &cESetPos::m_Position);
    c.AddProperty("RotateToTargetDir", &cESetPos::GetRotateToTargetDir, &cESetPos::SetRotateToTargetDir);
}

bool cERemove::Execute(cESContext* context)
{
    // False means only that the Target is unset; a Target that finds no entity still gives true.
    if (!m_Target.Get())
        return false;
    if (cEntity* entity = EntityOf(m_Target.Get(), context))
        entity->DestructAfterPass();
    return true;
}

void cERemove::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "??"); }

void cERemove::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.Remove");
    AddNodeProperty(c, "Target", &cERemove::m_Target);
}

// ---------------------------------------------------------------- status

bool cESetStatus::Execute(cESContext* context)
{
    // A set Target takes precedence: GroupName is then ignored, even if the Target finds no
    // entity.
    if (m_Target.Get())
    {
        if (cEntity* entity = EntityOf(m_Target.Get(), context))
            ApplyStatus(*entity);
        return true;
    }
    // Without this check an empty GroupName would equal the group name of every ungrouped entity,
    // and a blank Entity.Hide would hide them all.
    if (m_GroupName.IsEmpty())
        return true;
    // The entities are gathered into a local list before the first ApplyStatus call.
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    for (cEntity* entity : entities)
        if (entity->GetGroupName() == m_GroupName)
            ApplyStatus(*entity);
    return true;
}

void cESetStatus::WriteParameters(cSourceWriter& writer) const
{
    // Follows the precedence of Execute, so the text shows the argument that will be used.
    if (m_Target.Get())
        m_Target.Get()->WriteSource(writer);
    else if (!m_GroupName.IsEmpty())
        writer.Write("Group: " + m_GroupName);
    else
        writer.Write("??");
}

CString cESetStatus::GetTargetName() const
{
    // The prefix is added only to a real name, so the label stays empty rather than showing a bare
    // "T: ".
    const CString name = GetEntityNameAside(m_Target.Get());
    return name.IsEmpty() ? CString() : "T: " + name;
}

void cESetStatus::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.SetStatus");
    SetLabelProperty(c, "TargetName");
    AddNodeProperty(c, "Target", &cESetStatus::m_Target);
    c.AddProperty("GroupName", &cESetStatus::GetGroupName, &cESetStatus::SetGroupName);
    // The value is derived from Target on each read and its setter does nothing, so there is
    // nothing to store.
    c.AddProperty("TargetName", &cESetStatus::GetTargetName, &cESetStatus::SetTargetName)
        .SetAttribute(kAttrHidden, new cHiddenAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}

// From here on, each kind supplies just the action for one entity; the choice between Target and
// group stays in cESetStatus::Execute.
void cEHide::ApplyStatus(cEntity& entity) { entity.Hide(); }
void cEHide::DeclareClass(cClass1& c) { SetScriptName(c, "Entity.Hide"); }

void cEShow::ApplyStatus(cEntity& entity) { entity.Show(); }
void cEShow::DeclareClass(cClass1& c) { SetScriptName(c, "Entity.Show"); }

void cEDeactivate::ApplyStatus(cEntity& entity) { entity.SetEnabled(false); }
void cEDeactivate::DeclareClass(cClass1& c) { SetScriptName(c, "Entity.Deactivate"); }

void cEActivate::ApplyStatus(cEntity& entity) { entity.SetEnabled(true); }
void cEActivate::DeclareClass(cClass1& c) { SetScriptName(c, "Entity.Activate"); }

void cEDefreeze::ApplyStatus(cEntity& entity) { entity.Unfreeze(); }
void cEDefreeze::DeclareClass(cClass1& c) { SetScriptName(c, "Entity.Defreeze"); }

// The default Time of 10 ticks of 100 ms freezes the entity for one second.
void cEFreeze::ApplyStatus(cEntity& entity) { entity.Freeze(m_Time); }

void cEFreeze::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.Freeze");
    c.AddProperty("Time", &cEFreeze::GetTime, &cEFreeze::SetTime);
}

// ---------------------------------------------------------------- name lists

CString AnimatedEntityNamesEnum::GetText() const { return WorldEntityNames<cAnimatedEntity>(); }

CString EffectPlayerEntityNamesEnum::GetText() const { return WorldEntityNames<cEffectPlayerEntity>(); }
