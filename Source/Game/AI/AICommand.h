// cAICommand: one order as it travels from the player, a script or a squad
// goal to a squad and its units, and cCommandTarget, what the order is aimed
// at. Both are value records: every queue and every event holds its own copy.
//
// Only the record itself lives here so far; its reflection (the keys units
// store their commands under in save games) comes with the squads' command
// managers.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

class cNamedObject;

class cCommandTarget
{
public:
    enum eType : int
    {
        eEmpty = 0,
        ePosition = 1,
        eEntity = 2,
    };

    cCommandTarget() = default;
    // A point target.
    explicit cCommandTarget(const tVec3<float>& position);
    // An entity target; a null entity makes an empty target.
    explicit cCommandTarget(cNamedObject* entity);

    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    const tVec3<float>& GetPos() const { return m_Pos; }
    const CString& GetEntityName() const { return m_EntityName; }
    void SetEntityName(const CString& name) { m_EntityName = name; }
    // The entity of an entity target; null for the other kinds.
    cNamedObject* GetEntity() const { return m_Type == eEntity ? m_Entity : nullptr; }

    // Makes the target a point target with no entity.
    void SetPosition(const tVec3<float>& position);
    // Aims at the entity and takes its name; null empties the target. The
    // stored point stays as it was.
    void SetEntity(cNamedObject* entity);
    // Empty, no entity, and the stored point (1, 1, 1).
    void Clear();

private:
    int m_Type = eEmpty;
    tVec3<float> m_Pos{0.0f, 0.0f, 0.0f};
    CString m_EntityName;
    cNamedObject* m_Entity = nullptr; // not owned
};

class cAICommand
{
public:
    // The command type of a cleared command ("EMPTY").
    static constexpr int kEmptyType = 0;
    // The upper bound of the random delay with which a squad hands a new
    // command to each member.
    static constexpr int kDefaultCommandDelay = 1;

    cAICommand() = default;
    explicit cAICommand(int type) : m_Type(type) {}
    cAICommand(int type, const cCommandTarget& target) : m_Type(type), m_Target(target) {}
    cAICommand(int type, const cCommandTarget& target, float floatParam)
        : m_Type(type), m_Target(target), m_FloatParam(floatParam)
    {
    }
    virtual ~cAICommand() = default;
    cAICommand(const cAICommand&) = default;
    cAICommand& operator=(const cAICommand&) = default;

    bool GetIssuedByUser() const { return m_IssuedByUser; }
    void SetIssuedByUser(bool value) { m_IssuedByUser = value; }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    cCommandTarget& GetTarget() { return m_Target; }
    const cCommandTarget& GetTarget() const { return m_Target; }
    void SetTarget(const cCommandTarget& target) { m_Target = target; }
    int GetIntParam() const { return m_IntParam; }
    void SetIntParam(int value) { m_IntParam = value; }
    float GetFloatParam() const { return m_FloatParam; }
    void SetFloatParam(float value) { m_FloatParam = value; }
    float GetFloatParam2() const { return m_FloatParam2; }
    void SetFloatParam2(float value) { m_FloatParam2 = value; }
    const CString& GetStringParam() const { return m_StringParam; }
    void SetStringParam(const CString& value) { m_StringParam = value; }
    int GetCommandDelay() const { return m_CommandDelay; }
    void SetCommandDelay(int delay) { m_CommandDelay = delay; }

    // Back to "EMPTY" with a cleared target; the parameters keep their values.
    void Clear();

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
