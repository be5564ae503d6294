// cAICommand: one order as it travels from the player, a script or a squad
// goal to a squad and its units, and cCommandTarget, what the order is aimed
// at. Both are value records: every queue and every event holds its own copy.
//
// Both are reflected so that units and squads store their commands in save
// games; their keys are written and read in declaration order:
//
//     Command : cAICommand
//     {
//         Type = 1
//         Target : cCommandTarget
//         {
//             Type = 1
//             Pos = 12.5,40,0
//             EntityName =
//         }
//         IssuedByUser = 1
//         ...
//     }
//
// A target keeps its entity by identifier, never by pointer: an entity
// removed from the world leaves the target with no entity and its stored
// point, and nothing dangles. The identifiers are resolved through the
// installed entity interface (EntityIdentity.h).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>

class cNamedObject;

class cCommandTarget : public cObject
{
    DECLARE_CLASS(cCommandTarget, cObject);

public:
    // The kinds of target ("Type"); the texts of eTargetTypeEnum.
    enum eType : int
    {
        eEmpty = 0,
        ePosition = 1,
        eEntity = 2,
    };
    // Two point targets closer than this (squared distance) are the same.
    static constexpr double kSamePositionSquared = 0.1;

    // An empty target at the origin.
    cCommandTarget() = default;
    // A point target.
    explicit cCommandTarget(const tVec3<float>& position);
    // An entity target, as by SetEntity.
    explicit cCommandTarget(cNamedObject* entity);
    cCommandTarget(const cCommandTarget&) = default;
    cCommandTarget& operator=(const cCommandTarget&) = default;

    // "Type": stored as given, nothing else changes.
    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    // "Pos": the stored point. Setting it makes the target a point target.
    virtual tVec3<float> GetPos() const { return m_Pos; }
    virtual void SetPos(const tVec3<float>& position) { SetPosition(position); }
    // "EntityName": the name the entity had when it was aimed at; stored as
    // given, nothing else changes.
    virtual CString GetEntityName() const { return m_EntityName; }
    virtual void SetEntityName(const CString& name) { m_EntityName = name; }

    // A point target at the point: no entity, no name.
    void SetPosition(const tVec3<float>& position);
    // Aims at the entity and takes its name; the stored point stays as it
    // was. Null, or an object that is no entity of the world, empties the
    // target.
    void SetEntity(cNamedObject* entity);
    // Empty, no entity, and the stored point (1, 1, 1).
    void Clear();

    // The entity of an entity target while it is in the world; null for the
    // other kinds and once the entity has gone.
    cNamedObject* GetEntity() const;
    // Whether the target names an entity at all, present or gone.
    bool HasEntityId() const { return m_EntityId != kNoEntityId; }
    // Where the target is now: the origin for an empty target, the stored
    // point for a point target, the entity's current position for an entity
    // target (its stored point once the entity has gone).
    tVec3<float> GetPosition() const;
    // Same kind and: both empty; both points closer than the threshold; or
    // both aimed at the same entity (by identifier, whatever its name).
    bool IsSame(const cCommandTarget& other) const;

    // Whether the target carries an entity name but no entity: what a saved
    // entity target reads back as (the "Pos" key makes it a point target).
    bool IsUnlinked() const;
    // Aims an unlinked target at the entity of its name again; true when it
    // was. A name that finds no entity leaves the target as it is.
    using tEntityFinder = std::function<cNamedObject*(const CString& name)>;
    bool RelinkEntity(const tEntityFinder& findByName);

    // Copies the whole record (the property walk would turn an entity
    // target into a point target on the way).
    void CopyTo(const uint32_t* flags, cObject* target) const override;
    // Reads the keys in their order, then gives an empty target back its
    // kind, which the "Pos" key took from it; any other kind read is a point
    // target, with or without a "Pos" key. An entity target stays a point
    // target carrying its entity's name until it is relinked.
    void Serialize(cSerializeContext* context) override;

    static void DeclareClass(cClass1& c);

private:
    static constexpr int64_t kNoEntityId = -1;

    int m_Type = eEmpty;
    tVec3<float> m_Pos{0.0f, 0.0f, 0.0f};
    CString m_EntityName;
    int64_t m_EntityId = kNoEntityId; // the entity's identifier, or kNoEntityId
};

class cAICommand : public cObject
{
    DECLARE_CLASS(cAICommand, cObject);

public:
    // The command type of a cleared command ("EMPTY").
    static constexpr int kEmptyType = 0;
    // The upper bound of the random delay with which a squad hands a new
    // command to each member.
    static constexpr int kDefaultCommandDelay = 1;
    // Commands are made by the program or read into an existing record,
    // never made by name.
    static constexpr bool kCreatedByName = false;

    cAICommand() = default;
    explicit cAICommand(int type) : m_Type(type) {}
    cAICommand(int type, const cCommandTarget& target) : m_Type(type), m_Target(target) {}
    cAICommand(int type, const cCommandTarget& target, float floatParam)
        : m_Type(type), m_Target(target), m_FloatParam(floatParam)
    {
    }
    cAICommand(const cAICommand&) = default;
    cAICommand& operator=(const cAICommand&) = default;

    virtual bool GetIssuedByUser() const { return m_IssuedByUser; }
    virtual void SetIssuedByUser(bool value) { m_IssuedByUser = value; }
    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    // The embedded target itself.
    virtual cCommandTarget& GetTarget() { return m_Target; }
    virtual const cCommandTarget& GetTarget() const { return m_Target; }
    // Copies the target in (kind, point, name and entity).
    virtual void SetTarget(const cCommandTarget& target) { m_Target = target; }
    virtual int GetIntParam() const { return m_IntParam; }
    virtual void SetIntParam(int value) { m_IntParam = value; }
    virtual float GetFloatParam() const { return m_FloatParam; }
    virtual void SetFloatParam(float value) { m_FloatParam = value; }
    virtual float GetFloatParam2() const { return m_FloatParam2; }
    virtual void SetFloatParam2(float value) { m_FloatParam2 = value; }
    virtual CString GetStringParam() const { return m_StringParam; }
    virtual void SetStringParam(const CString& value) { m_StringParam = value; }
    virtual int GetCommandDelay() const { return m_CommandDelay; }
    virtual void SetCommandDelay(int delay) { m_CommandDelay = delay; }

    // Back to "EMPTY" with a cleared target; the parameters keep their values.
    void Clear();

    // The factory refuses to make commands by name, so copies are made here.
    cObject* Clone(const uint32_t* flags) const override;
    void CopyTo(const uint32_t* flags, cObject* target) const override;

    static void DeclareClass(cClass1& c);

private:
    bool m_IssuedByUser = false;
    int m_Type = kEmptyType;
    cCommandTarget m_Target;
    int m_IntParam = 0;
    float m_FloatParam = 0.0f;
    float m_FloatParam2 = 0.0f;
    CString m_StringParam;
    int m_CommandDelay = kDefaultCommandDelay;
};

// The kinds of command target: "#0;0 - "EMPTY"|#1;1 - "POS"|#2;2 - "ENTITY"|".
class eTargetTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
