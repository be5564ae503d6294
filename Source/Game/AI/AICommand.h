// cAICommand: one order, as the player, a script or a squad goal gives it,
// and cCommandTarget, what it is aimed at.
//
// A command is a value: queues keep their own copies, and copying copies
// every field. The target is empty, a point, or an entity (held by pointer,
// not owned).
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cEntity;

// The command types, in their fixed order (their names: CommandTypeNames.h).
enum eCommandType : int32_t
{
    eCommandEmpty = 0,
    eCommandMove,
    eCommandMovementStyleSimple,
    eCommandMovementStyleRun,
    eCommandMovementStyleCrawl,
    eCommandHide,
    eCommandGuard,
    eCommandFire,
    eCommandFireSecondary,
    eCommandPlaceClaymore,
    eCommandDetonateClaymore,
    eCommandAssault,
    eCommandFormation,
    eCommandRequestSmoke,
    eCommandFireIllumination,
    eCommandRequestAirStrike,
    eCommandRequestArtillery,
    eCommandRemoveTrap,
    eCommandThrowGrenade,
    eCommandThrowSmokeGrenade,
    eCommandThrowSatchel,
    eCommandHeal,
    eCommandMount,
    eCommandUnmount,
    eCommandStop,
    eCommandSelection,
    eCommandTurnTo,
    eCommandDelay,
    eCommandFireMultiple,
    eCommandReturnFire,
    eCommandMoveWaypoints,
    eCommandPlayAnim,
    eCommandTurnAround,
    kCommandTypesInUse, // 33: the number of real command types
};

class cCommandTarget
{
public:
    enum eType : int32_t
    {
        eEmpty = 0,
        ePosition = 1,
        eEntity = 2,
    };

    cCommandTarget() = default;
    explicit cCommandTarget(const tVec3<float>& position) : m_Type(ePosition), m_Pos(position) {}
    // An entity target; an empty one for no entity.
    explicit cCommandTarget(cEntity* entity) : m_Type(entity ? eEntity : eEmpty), m_Entity(entity) {}

    eType GetType() const { return m_Type; }
    const tVec3<float>& GetPos() const { return m_Pos; }
    // The entity of an entity target, null for the other kinds.
    cEntity* GetEntity() const { return m_Type == eEntity ? m_Entity : nullptr; }

private:
    eType m_Type = eEmpty;
    tVec3<float> m_Pos{0, 0, 0};
    cEntity* m_Entity = nullptr;
};

class cAICommand
{
public:
    cAICommand() = default;
    explicit cAICommand(int32_t type) : m_Type(type) {}
    cAICommand(int32_t type, const cCommandTarget& target) : m_Type(type), m_Target(target) {}
    cAICommand(int32_t type, const cCommandTarget& target, float floatParam)
        : m_Type(type), m_Target(target), m_FloatParam(floatParam)
    {
    }

    bool GetIssuedByUser() const { return m_IssuedByUser; }
    void SetIssuedByUser(bool value) { m_IssuedByUser = value; }
    int32_t GetType() const { return m_Type; }
    void SetType(int32_t type) { m_Type = type; }
    const cCommandTarget& GetTarget() const { return m_Target; }
    void SetTarget(const cCommandTarget& target) { m_Target = target; }
    int32_t GetIntParam() const { return m_IntParam; }
    void SetIntParam(int32_t value) { m_IntParam = value; }
    float GetFloatParam() const { return m_FloatParam; }
    void SetFloatParam(float value) { m_FloatParam = value; }
    float GetFloatParam2() const { return m_FloatParam2; }
    void SetFloatParam2(float value) { m_FloatParam2 = value; }
    const CString& GetStringParam() const { return m_StringParam; }
    void SetStringParam(const CString& value) { m_StringParam = value; }
    int32_t GetCommandDelay() const { return m_CommandDelay; }
    void SetCommandDelay(int32_t value) { m_CommandDelay = value; }

private:
    bool m_IssuedByUser = false;
    int32_t m_Type = eCommandEmpty;
    cCommandTarget m_Target;
    int32_t m_IntParam = 0;
    float m_FloatParam = 0;
    float m_FloatParam2 = 0;
    CString m_StringParam;
    // The upper bound of the random delay with which a squad hands the command on.
    int32_t m_CommandDelay = 1;
};
