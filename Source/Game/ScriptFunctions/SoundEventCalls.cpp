/*
 * Lets a squad's scripts react to sounds and remember entities in the squad's event registry. The
 * listening calls start from ListHeardSounds, which pairs each audible event with its owned
 * source, and then narrow that list by side, by registry entry or by facing. The registry calls
 * turn an entity into the registry's own value for it and then add, refresh or look up entries
 * under that value. A sound written to the registry is thereby filtered out of later searches for
 * unregistered sounds, for as long as its entry is there.
 */
#include "Game/ScriptFunctions/SoundEventCalls.h"

#include "Common/Math/Heading.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/Array.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EventRegistryTypeEnum.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cSIsSoundEventNotInRegistry);
IMPLEMENT_CLASS(cSIsSoundEventAndSeek);
IMPLEMENT_CLASS(cSRotateToNearestSoundSource);
IMPLEMENT_CLASS(cSSoundInsertToRegistry);
IMPLEMENT_CLASS(cSRegisterEvent);
IMPLEMENT_CLASS(cSUpdateEvent);
IMPLEMENT_CLASS(cSIsEventInRegistry);
IMPLEMENT_CLASS(cSHasSoundEventType);
IMPLEMENT_CLASS(cSGetSoundEventType);

namespace
{
constexpr const char* kSoundOwnerNames[] = {"Both", "Own", "Enemy"};
// Beyond this many degrees the squad seeks sounds all around.
constexpr int kSeekAllAround = 160;
// The mover heading of the +y direction.
constexpr float kAlongY = std::numbers::pi_v<float> / 2;

// Relies on sound.source being set, which ListHeardSounds guarantees for its entries. An owner
// number outside the three choices matches no sound at all.
bool IsOfListenedSide(const cHeardSound& sound, const cSquad& squad, int owner)
{
    switch (owner)
    {
    case SoundOwnerEnum::eBoth:
        return true;
    case SoundOwnerEnum::eOwn:
        return sound.source->GetOwner() == squad.GetOwner();
    case SoundOwnerEnum::eEnemy:
        return sound.source->GetOwner() != squad.GetOwner();
    default:
        return false;
    }
}

// The registry entry type a sound of that type is remembered as; -1 for
// movement and shouts, which the registry does not remember.
int RegistryTypeOfSound(int soundType)
{
    switch (soundType)
    {
    case cSoundEvent::eFire:
        return eRegistrySoundEventFire;
    case cSoundEvent::eImpact:
        return eRegistrySoundEventImpact;
    case cSoundEvent::eDamage:
        return eRegistrySoundEventDamage;
    default:
        // The "all types" choice would end here as well, which is why IsSourceUnregistered deals
        // with it before asking for a registry type.
        return -1;
    }
}

// Gives null both for a squad without a registry and for one whose registry is of another kind, so
// callers must test the result before using it.
iEventRegistry* SquadRegistryOf(const cSquad& squad) { return dynamic_cast<iEventRegistry*>(squad.GetEventRegistry()); }

// The heard sounds that pass the self, side and registry filters, in order.
tArray<cHeardSound> FindUnregisteredSounds(const cSquad& squad, int owner, int type, bool omitOwn)
{
    tArray<cHeardSound> passed;
    for (const cHeardSound& sound : ListHeardSounds(squad, type))
    {
        if (omitOwn && sound.source == &squad)
            continue;
        // The registry is asked about the type being listened for, not the type of this particular
        // sound. Listening for all types therefore drops a source that has any entry, while
        // listening for fire drops it only for a fire entry.
        if (IsOfListenedSide(sound, squad, owner) && IsSourceUnregistered(squad, *sound.source, type))
            passed.Add(sound);
    }
    return passed;
}

// How far the member's Direction lies from the ground direction to the
// point, in [0, pi]: both headings count from +x as the movers walk them,
// the wrap at a full turn included. A point straight above or below the
// member counts as lying along +y.
float AngleOffFacing(const cUnit& member, const tVec3<float>& point)
{
    const float dx = point.x - member.GetPos().x;
    const float dy = point.y - member.GetPos().y;
    // A zero offset has no direction, so it is caught before MoverHeadingOf is asked for one.
    // Height plays no part in the angle.
    const float toPoint = dx == 0.0f && dy == 0.0f ? kAlongY : MoverHeadingOf(dx, dy);
    // Wrapping comes before the absolute value so that headings either side of the full turn count
    // as close: a member at 350 degrees and a point at 10 differ by 340, which wraps to -20 and
    // gives 20.
    return std::fabs(WrapHeading(member.GetDirection() - toPoint));
}

// A missing LifeTime node counts as a lifetime of 0 here, whereas FindRegistryEntity refuses the
// call.
int SoundLifeTimeOf(cESFInt* lifeTime, cESContext* context) { return lifeTime ? lifeTime->GetInt(context) : 0; }

void WriteSoundNodeOrNull(cSourceWriter& writer, const char* label, const cESDebug* node)
{
    writer.Write(label);
    WriteNodeSource(writer, node, "NULL");
}

// The running squad's registry and the entity the target names; false
// when the target or lifetime is missing or there is no squad or entity.
bool FindRegistryEntity(cCommandTargetReturn* target, cESFInt* lifeTime, cESContext* context,
                        iEventRegistry*& registry, int& value)
{
    if (!target || !lifeTime)
        return false;
    const cSquad* squad = GetRunningSquad(context);
    // The registry output is written before the entity is known, so it may be set even when the
    // answer is false. Callers may use registry and value only after true.
    registry = squad ? SquadRegistryOf(*squad) : nullptr;
    if (!registry)
        return false;
    const cNamedObject* entity = GetArgumentEntity(target, context);
    if (!entity)
        return false;
    value = registry->GetValueOf(entity);
    return true;
}
} // namespace

const cSoundEvent* FindHeardSound(cESContext* context)
{
    // Null when the context's variable is not a sound event, so callers have to test the result.
    return ObjectCast<cSoundEvent>(GetContextVariable(context, "SoundEvent"));
}

tArray<cHeardSound> ListHeardSounds(const cSquad& squad, int type)
{
    tArray<cHeardSound> heard;
    auto* queue = dynamic_cast<cSoundEventQueue*>(GetEntityHost().GetSoundEventQueue());
    if (!queue)
        return heard;
    tArray<cSoundEvent*> audible;
    queue->FindAudible(audible, squad, type);
    // Events whose entity is gone or has no owner type are dropped here. The side filter and the
    // distance measurements dereference the source without a test and depend on this.
    for (cSoundEvent* event : audible)
        if (auto* source = ObjectCast<cOwnedEntity>(event->GetEntity()))
            heard.Add({event, source});
    return heard;
}

bool IsSourceUnregistered(const cSquad& squad, const cEntity& source, int listenedType)
{
    const iEventRegistry* registry = SquadRegistryOf(squad);
    // Without a registry nothing can have been remembered, so every source counts as new.
    if (!registry)
        return true;
    const int value = registry->GetValueOf(&source);
    // For all types, a single entry of whatever type is enough to make the source known. A source
    // with only an impact entry is thus known here, yet still unregistered to a squad listening
    // for fire.
    if (listenedType == cSoundEvent::eAll)
        return !registry->HasValue(value);
    const int type = RegistryTypeOfSound(listenedType);
    // Movement and shouts have no registry type, so listening for one of them finds the source
    // unregistered however often it was heard.
    return type < 0 || !registry->Contains(value, type);
}

// One member facing the point is enough for the whole squad; a squad without members faces
// nothing.
bool IsFacedBySquad(const cSquad& squad, const tVec3<float>& point, float halfAngle, eFacingEdge edge)
{
    for (int i = 0; i < squad.GetMemberCount(); ++i)
    {
        const cUnit* member = squad.GetMember(i);
        if (!member)
            continue;
        const float off = AngleOffFacing(*member, point);
        // The edge decides whether the limit itself counts. With a half angle of 0, a member
        // looking exactly at the point has an offset of 0, which passes eFacingEdgeSeen but not
        // the strict comparison.
        if (edge == eFacingEdgeSeen ? off <= halfAngle : off < halfAngle)
            return true;
    }
    return false;
}

// The 3 is the length of kSoundOwnerNames and has to change along with it.
CString SoundOwnerEnum::GetText() const { return MakeNumberedEnumText(kSoundOwnerNames, 3, true); }

// X is the concrete listener class, so the properties are declared on that class through its own
// accessors. Both listener templates are defined in this source file, so only classes implemented
// here can instantiate them.
template <class tBase>
template <class X>
void tSoundListener<tBase>::DeclareListener(tClass<X>& c)
{
    c.AddProperty("SoundOwner", &X::GetSoundOwner, &X::SetSoundOwner).SetAttribute(kAttrEnum, new SoundOwnerEnum);
    c.AddProperty("SoundType", &X::GetSoundType, &X::SetSoundType).SetAttribute(kAttrEnum, new SoundEventTypeEnum);
}

template <class tBase>
void tSoundListener<tBase>::WriteListener(cSourceWriter& writer) const
{
    // The text is looked up by property name, so these two names must stay the same as the ones
    // DeclareListener registers.
    writer.Write(GetEnumPropertyText(this, "SoundOwner"));
    writer.Write(",");
    writer.Write(GetEnumPropertyText(this, "SoundType"));
}

// ---------------------------------------------------------------- heard sounds

bool cSIsSoundEventNotInRegistry::Evaluate(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    return squad && !FindUnregisteredSounds(*squad, m_SoundOwner, m_SoundType, m_OmitOwn).IsEmpty();
}

void cSIsSoundEventNotInRegistry::WriteParameters(cSourceWriter& writer) const { WriteListener(writer); }

void cSIsSoundEventNotInRegistry::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsSoundEventNotInRegistry");
    DeclareListener(c);
    c.AddProperty("OmitSoundsByThisSquad", &cSIsSoundEventNotInRegistry::GetOmitSoundsByThisSquad,
                  &cSIsSoundEventNotInRegistry::SetOmitSoundsByThisSquad);
}

// Besides answering, this condition has a side effect: on success it stores the position of the
// nearest matching sound in a machine variable. On failure it leaves that variable as it was.
bool cSIsSoundEventAndSeek::Evaluate(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    if (!squad)
        return false;
    // The angle is measured to each side of a member's facing, so a SeekAngle of 60 covers a cone
    // of 120 degrees.
    const auto halfAngle = float(m_SeekAngle * kDegreesToRadians);
    const tVec3<float> from = squad->GetPos();
    const cSoundEvent* nearest = nullptr;
    float best = 0.0f;
    for (const cHeardSound& sound : FindUnregisteredSounds(*squad, m_SoundOwner, m_SoundType, m_OmitOwn))
    {
        const tVec3<float> point = sound.event->GetPosition();
        // At 160 the facing test still applies and sounds straight behind every member are
        // skipped; at 161 the test is bypassed and sounds from all directions compete.
        if (m_SeekAngle <= kSeekAllAround && !IsFacedBySquad(*squad, point, halfAngle, eFacingEdgeSeen))
            continue;
        // Squared distances order the sounds just as real ones would, without a square root.
        // Between equally near sounds the earlier one in the list stays.
        const float distance = LengthSquared(point - from);
        if (!nearest || distance < best)
        {
            nearest = sound.event;
            best = distance;
        }
    }
    if (!nearest)
        return false;
    // The target is built from the event's position rather than from the event or its source. It
    // is allocated here and not deleted here; kVarOwned passes it to the machine's keeping.
    context->GetMachine()->SetVariable(kSoughtVariable, new cCommandTarget(nearest->GetPosition()),
                                       kVarKept | kVarOwned);
    return true;
}

void cSIsSoundEventAndSeek::WriteParameters(cSourceWriter& writer) const
{
    WriteListener(writer);
    CString angle;
    angle.Format(",Angle:%d", m_SeekAngle);
    writer.Write(angle);
}

void cSIsSoundEventAndSeek::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsSoundEventAndSeek");
    DeclareListener(c);
    c.AddProperty("SeekAngle", &cSIsSoundEventAndSeek::GetSeekAngle, &cSIsSoundEventAndSeek::SetSeekAngle);
    c.AddProperty("OmitSoundsByThisSquad", &cSIsSoundEventAndSeek::GetOmitSoundsByThisSquad,
                  &cSIsSoundEventAndSeek::SetOmitSoundsByThisSquad);
}

// Answers true even when there is no squad or no matching sound, so a script cannot tell from the
// result whether anybody turned.
bool cSRotateToNearestSoundSource::Execute(cESContext* context)
{
    cSquad* squad = GetRunningSquad(context);
    if (!squad)
        return true;
    const cSoundEvent* nearest = nullptr;
    float best = 0.0f;
    // The list is taken without the registry filter, so sounds from sources already remembered can
    // still turn the squad.
    for (const cHeardSound& sound : ListHeardSounds(*squad, m_SoundType))
    {
        if (!IsOfListenedSide(sound, *squad, m_SoundOwner))
            continue;
        const float distance = LengthSquared(sound.source->GetPos() - sound.event->GetPosition());
        if (!nearest || distance < best)
        {
            nearest = sound.event;
            best = distance;
        }
    }
    if (!nearest)
        return true;
    const tVec3<float> point = nearest->GetPosition();
    // Each member turns to the same point from its own position, so their final headings may
    // differ.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (cUnit* member = squad->GetMember(i))
            member->TurnToPoint(point.x, point.y, point.z);
    return true;
}

void cSRotateToNearestSoundSource::WriteParameters(cSourceWriter& writer) const { WriteListener(writer); }

void cSRotateToNearestSoundSource::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.RotateToNearestSoundSource");
    DeclareListener(c);
}

bool cSSoundInsertToRegistry::Execute(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    iEventRegistry* registry = squad ? SquadRegistryOf(*squad) : nullptr;
    if (!registry)
        return true;
    // Evaluated once before the loop, so the script expression runs a single time and all entries
    // added by this call share one lifetime.
    const int lifeTime = SoundLifeTimeOf(m_LifeTime.Get(), context);
    for (const cHeardSound& sound : ListHeardSounds(*squad, m_SoundType))
    {
        // The type comes from the event itself, because the listener may be set to all types and
        // that choice has no registry type of its own.
        const int type = RegistryTypeOfSound(sound.event->GetType());
        const int value = registry->GetValueOf(sound.source);
        // An entry already present is left alone and its lifetime is not restarted. A source heard
        // firing and causing an impact gets two entries, one for each type.
        if (type >= 0 && IsOfListenedSide(sound, *squad, m_SoundOwner) && !registry->Contains(value, type))
            registry->Add(value, type, lifeTime);
    }
    return true;
}

void cSSoundInsertToRegistry::WriteParameters(cSourceWriter& writer) const
{
    WriteListener(writer);
    WriteSoundNodeOrNull(writer, ", LifeTime:", m_LifeTime.Get());
}

void cSSoundInsertToRegistry::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SoundInsertToRegistry");
    DeclareListener(c);
    AddNodeProperty(c, "LifeTime", &cSSoundInsertToRegistry::m_LifeTime);
}

// ---------------------------------------------------------------- registry entries

bool cSRegisterEvent::Execute(cESContext* context)
{
    iEventRegistry* registry = nullptr;
    int value = 0;
    if (!FindRegistryEntity(m_Entity.Get(), m_LifeTime.Get(), context, registry, value))
        return false;
    // FindRegistryEntity has already refused a missing LifeTime, so the node needs no second test.
    // Unlike cSSoundInsertToRegistry, this adds without asking whether such an entry exists.
    registry->Add(value, m_EventType, m_LifeTime.Get()->GetInt(context));
    return true;
}

void cSRegisterEvent::WriteParameters(cSourceWriter& writer) const
{
    WriteSoundNodeOrNull(writer, "Entity:", m_Entity.Get());
    writer.Write(", EventType:");
    writer.Write(GetEnumPropertyText(this, "EventType"));
    WriteSoundNodeOrNull(writer, ", LifeTime:", m_LifeTime.Get());
}

void cSRegisterEvent::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.RegisterEvent");
    AddNodeProperty(c, "Entity", &cSRegisterEvent::m_Entity);
    c.AddProperty("EventType", &cSRegisterEvent::GetEventType, &cSRegisterEvent::SetEventType)
        .SetAttribute(kAttrEnum, new EventRegistryTypeEnum);
    AddNodeProperty(c, "LifeTime", &cSRegisterEvent::m_LifeTime);
}

bool cSUpdateEvent::Execute(cESContext* context)
{
    iEventRegistry* registry = nullptr;
    int value = 0;
    if (!FindRegistryEntity(m_Entity.Get(), m_LifeTime.Get(), context, registry, value))
        return false;
    // This statement has no event type property and passes eRegistryUnused in its place, the value
    // cSIsEventInRegistry treats as no particular type.
    registry->Refresh(value, eRegistryUnused, m_LifeTime.Get()->GetInt(context));
    return true;
}

void cSUpdateEvent::WriteParameters(cSourceWriter& writer) const
{
    WriteSoundNodeOrNull(writer, "Entity:", m_Entity.Get());
    WriteSoundNodeOrNull(writer, ", LifeTime:", m_LifeTime.Get());
}

void cSUpdateEvent::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.UpdateEvent");
    AddNodeProperty(c, "Entity", &cSUpdateEvent::m_Entity);
    AddNodeProperty(c, "LifeTime", &cSUpdateEvent::m_LifeTime);
}

bool cSIsEventInRegistry::Evaluate(cESContext* context)
{
    cSquad* squad = m_Squad.Get() ? AsSquad(m_Squad.Get()->GetSquad(context)) : nullptr;
    // The running squad steps in both when no Squad argument is given and when the argument yields
    // no squad.
    if (!squad)
        squad = GetRunningSquad(context);
    const iEventRegistry* registry = squad ? SquadRegistryOf(*squad) : nullptr;
    if (!registry)
        return false;
    const cNamedObject* entity = GetArgumentEntity(m_Entity.Get(), context);
    // Without an entity the question widens to whether the registry holds an entry of this type
    // for anyone.
    if (!entity)
        return registry->HasType(m_Type);
    const int value = registry->GetValueOf(entity);
    // With a type set, the entity needs an entry of exactly that type; with eRegistryUnused, any
    // entry for the entity will do.
    return m_Type != eRegistryUnused ? registry->Contains(value, m_Type) : registry->HasValue(value);
}

void cSIsEventInRegistry::WriteParameters(cSourceWriter& writer) const
{
    WriteSoundNodeOrNull(writer, "Entity:", m_Entity.Get());
    writer.Write(", EventType:");
    writer.Write(GetEnumPropertyText(this, "Type"));
}

void cSIsEventInRegistry::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsEventInRegistry");
    AddNodeProperty(c, "Squad", &cSIsEventInRegistry::m_Squad);
    AddNodeProperty(c, "Entity", &cSIsEventInRegistry::m_Entity);
    c.AddProperty("Type", &cSIsEventInRegistry::GetType, &cSIsEventInRegistry::SetType)
        .SetAttribute(kAttrEnum, new EventRegistryTypeEnum);
}

// ---------------------------------------------------------------- the sound just heard

bool cSHasSoundEventType::Evaluate(cESContext* context)
{
    if (m_SoundEventType == -1)
        return false;
    const cSoundEvent* heard = FindHeardSound(context);
    return heard && heard->GetType() == m_SoundEventType;
}

void cSHasSoundEventType::WriteParameters(cSourceWriter& writer) const
{
    writer.Write(m_SoundEventType == -1 ? CString("??") : GetEnumPropertyText(this, "SoundEventType"));
}

void cSHasSoundEventType::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.HasSoundEventType");
    c.AddProperty("SoundEventType", &cSHasSoundEventType::GetSoundEventType, &cSHasSoundEventType::SetSoundEventType)
        .SetAttribute(kAttrEnum, new SoundEventTypeEnum);
}

int cSGetSoundEventType::GetInt(cESContext* context)
{
    const cSoundEvent* heard = FindHeardSound(context);
    // No sound in the context gives -1, the same number cSHasSoundEventType takes as not chosen.
    return heard ? heard->GetType() : -1;
}

void cSGetSoundEventType::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetSoundEventType"); }
