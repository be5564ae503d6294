// cSquadProps: the static data of a squad kind, shared between a squad
// prototype and the squads made from it: its icons, how far it sees, its
// default formation and what it costs in a network game.
#pragma once

#include "Game/Entities/EntityCompanions.h"

class cSquadProps : public cEntityProps
{
    DECLARE_CLASS(cSquadProps, cEntityProps);

public:
    // Beyond this the fog-of-war square would outgrow what the manager reveals.
    static constexpr float kMaxRangeOfVision = 70.0f;
    static constexpr const char* kDefaultFormation = "Sparse";

    explicit cSquadProps(cEntity* owner) : cEntityProps(owner) {}

    // The entity event set the squad's machine attaches.
    virtual CString GetEntityEventName() const { return m_EntityEventName; }
    virtual void SetEntityEventName(const CString& name) { m_EntityEventName = name; }
    virtual float GetRangeOfVision() const { return m_RangeOfVision; }
    // At most kMaxRangeOfVision (what is no number counts as that too).
    virtual void SetRangeOfVision(float range);
    virtual float GetSixthSenseRange() const { return m_SixthSenseRange; }
    virtual void SetSixthSenseRange(float range) { m_SixthSenseRange = range; }
    virtual float GetFOWFade() const { return m_FOWFade; }
    virtual void SetFOWFade(float fade) { m_FOWFade = fade; }
    // The formation of a squad that names none.
    virtual CString GetDefaultFormationName() const { return m_DefaultFormationName; }
    virtual void SetDefaultFormationName(const CString& name) { m_DefaultFormationName = name; }
    virtual CString GetIcon() const { return m_Icon; }
    virtual void SetIcon(const CString& file) { m_Icon = file; }
    virtual CString GetEnemyIcon() const { return m_EnemyIcon; }
    virtual void SetEnemyIcon(const CString& file) { m_EnemyIcon = file; }
    virtual bool GetEnemyIconVisible() const { return m_EnemyIconVisible; }
    virtual void SetEnemyIconVisible(bool visible) { m_EnemyIconVisible = visible; }
    // The model the in-game screen shows while this squad alone is selected.
    virtual CString GetHeadModel() const { return m_HeadModel; }
    virtual void SetHeadModel(const CString& file) { m_HeadModel = file; }
    virtual int GetMultiplayerCost() const { return m_MultiplayerCost; }
    virtual void SetMultiplayerCost(int cost) { m_MultiplayerCost = cost; }
    virtual CString GetMultiIcon() const { return m_MultiIcon; }
    virtual void SetMultiIcon(const CString& file) { m_MultiIcon = file; }

    static void DeclareClass(cClass1& c);

private:
    CString m_EntityEventName;
    float m_RangeOfVision = 20.0f;
    float m_SixthSenseRange = 5.0f;
    float m_FOWFade = 3.0f;
    CString m_DefaultFormationName = kDefaultFormation;
    CString m_Icon;
    CString m_EnemyIcon;
    bool m_EnemyIconVisible = true;
    CString m_HeadModel;
    int m_MultiplayerCost = 10;
    CString m_MultiIcon;
};
