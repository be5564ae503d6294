// The squad calls on heard sounds and on the squad's event registry: which
// queued sounds the running squad hears (by the side of their source and by
// what the registry already remembers), seeking the nearest one in view,
// turning towards a source, remembering sources, and registering,
// refreshing and testing entries.
//
//     If Squad.IsSoundEventAndSeek("Enemy","FIRE",Angle:20) Then
//         Squad.SoundInsertToRegistry("Enemy","FIRE", LifeTime:50)
//
// A heard sound's source is the squad of the unit that made it; a sound
// without a source is skipped. Nothing here posts an error: a missing
// squad, entity or sound gives the call's fixed neutral answer.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Common/System/Array.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadConditions.h"

class cEntity;
class cOwnedEntity;
class cSoundEvent;
class cSquad;

// The sound the running machine's squad has just heard (its variable
// "SoundEvent"); null when the variable holds none.
const cSoundEvent* FindHeardSound(cESContext* context);

// A heard sound with the entity that made it.
struct cHeardSound
{
    cSoundEvent* event;
    cOwnedEntity* source;
};

// The world's queued sounds the squad hears, of the type (every type for
// ALL), in queue order; sounds without a source entity are left out.
tArray<cHeardSound> ListHeardSounds(const cSquad& squad, int type);
// The squad's registry does not hold the source yet: no entry of it at all
// when listening to ALL, else none of the registry type the listened type
// is remembered as (movement and shouts are never remembered).
bool IsSourceUnregistered(const cSquad& squad, const cEntity& source, int listenedType);
// Whether a member whose facing lies exactly half the angle off the point
// faces it: seeking sounds counts that edge of the view, looking at squads
// does not.
enum eFacingEdge : int
{
    eFacingEdgeSeen,
    eFacingEdgeUnseen,
};
// A member faces the point across the ground within half the angle
// (radians) either way of its Direction, the wrap at a full turn included.
bool IsFacedBySquad(const cSquad& squad, const tVec3<float>& point, float halfAngle, eFacingEdge edge);

// The sides of heard sounds a call listens to: "Both", "Own", "Enemy".
class SoundOwnerEnum : public cEnumAttribute
{
public:
    enum eSoundOwner : int
    {
        eBoth,
        eOwn,
        eEnemy,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// What the sound calls listen for: the side and type of a sound.
template <class tBase>
class tSoundListener : public tBase
{
public:
    virtual int GetSoundOwner() const { return m_SoundOwner; }
    virtual void SetSoundOwner(int owner) { m_SoundOwner = owner; }
    virtual int GetSoundType() const { return m_SoundType; }
    virtual void SetSoundType(int type) { m_SoundType = type; }

protected:
    // "SoundOwner" and "SoundType" with their enumerations.
    template <class X>
    static void DeclareListener(tClass<X>& c);
    // The two enumeration texts, "," between.
    void WriteListener(cSourceWriter& writer) const;

    int m_SoundOwner = SoundOwnerEnum::eBoth;
    int m_SoundType = 5; // ALL
};

// "Squad.IsSoundEventNotInRegistry": the running squad hears a sound whose
// source its registry does not hold yet.
class cSIsSoundEventNotInRegistry : public tSoundListener<cESCSquad>
{
    DECLARE_CLASS(cSIsSoundEventNotInRegistry, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetOmitSoundsByThisSquad() const { return m_OmitOwn; }
    virtual void SetOmitSoundsByThisSquad(bool omit) { m_OmitOwn = omit; }

    static void DeclareClass(cClass1& c);

protected:
    bool m_OmitOwn = false;
};

// "Squad.IsSoundEventAndSeek": as above, and a member faces the sound
// (within SeekAngle degrees; every sound beyond 160); the nearest such
// sound to the squad becomes the point target "SoundEventAndSeek".
class cSIsSoundEventAndSeek : public cSIsSoundEventNotInRegistry
{
    DECLARE_CLASS(cSIsSoundEventAndSeek, cESCSquad);

public:
    // The variable the sought sound's point is left in.
    static constexpr const char* kSoughtVariable = "SoundEventAndSeek";

    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetSeekAngle() const { return m_SeekAngle; }
    virtual void SetSeekAngle(int degrees) { m_SeekAngle = degrees; }

    static void DeclareClass(cClass1& c);

private:
    int m_SeekAngle = 20;
};

// "Squad.RotateToNearestSoundSource": the members turn towards the heard
// sound nearest to its own source. True.
class cSRotateToNearestSoundSource : public tSoundListener<cSSquad>
{
    DECLARE_CLASS(cSRotateToNearestSoundSource, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.SoundInsertToRegistry": remembers each heard sound's source for
// LifeTime ticks (0 without one) unless the registry holds it already. True.
class cSSoundInsertToRegistry : public tSoundListener<cSSquad>
{
    DECLARE_CLASS(cSSoundInsertToRegistry, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetLifeTime() const { return m_LifeTime.Get(); }
    virtual void SetLifeTime(cESFInt* lifeTime) { m_LifeTime.Set(lifeTime); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_LifeTime;
};

// "Squad.RegisterEvent": adds an entry of EventType for Entity's entity to
// the running squad's registry. False without entity, lifetime or squad.
class cSRegisterEvent : public cSSquad
{
    DECLARE_CLASS(cSRegisterEvent, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }
    virtual int GetEventType() const { return m_EventType; }
    virtual void SetEventType(int type) { m_EventType = type; }
    virtual cESFInt* GetLifeTime() const { return m_LifeTime.Get(); }
    virtual void SetLifeTime(cESFInt* lifeTime) { m_LifeTime.Set(lifeTime); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
    int m_EventType = 0;
    tESOwnedNode<cESFInt> m_LifeTime;
};

// "Squad.UpdateEvent": gives the UNUSED entry of Entity's entity the new
// LifeTime. False without entity, lifetime or squad; true otherwise.
class cSUpdateEvent : public cSSquad
{
    DECLARE_CLASS(cSUpdateEvent, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }
    virtual cESFInt* GetLifeTime() const { return m_LifeTime.Get(); }
    virtual void SetLifeTime(cESFInt* lifeTime) { m_LifeTime.Set(lifeTime); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
    tESOwnedNode<cESFInt> m_LifeTime;
};

// "Squad.IsEventInRegistry": the registry of Squad's squad (else the
// running squad's) holds Entity's entity (of Type, any type for 0), or
// without an entity an entry of Type.
class cSIsEventInRegistry : public cESCSquad
{
    DECLARE_CLASS(cSIsEventInRegistry, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }
    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }
    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_Squad;
    tESOwnedNode<cCommandTargetReturn> m_Entity;
    int m_Type = 0;
};

// "Squad.HasSoundEventType": the sound just heard ("SoundEvent") is of
// SoundEventType; always false for -1.
class cSHasSoundEventType : public cESCSquad
{
    DECLARE_CLASS(cSHasSoundEventType, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetSoundEventType() const { return m_SoundEventType; }
    virtual void SetSoundEventType(int type) { m_SoundEventType = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_SoundEventType = -1;
};

// "Squad.GetSoundEventType": the type of the sound just heard, -1 without one.
class cSGetSoundEventType : public cESFInt
{
    DECLARE_CLASS(cSGetSoundEventType, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};
