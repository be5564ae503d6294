// cEffectPlayerEntity: a marker placed to play one effect of its effect
// server at its place when a script asks ("Entity.PlayEffect"). Its effects
// companion names the template (EffectName) and the effect (SubEffect); the
// effect's parts find the entity under the transforms "SourcePos" and
// "WeaponPos".
#pragma once

#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/Waypoint.h"

class cEffectPlayerEntityEffects : public cEntityEffects
{
    DECLARE_CLASS(cEffectPlayerEntityEffects, cEntityEffects);

public:
    using cEntityEffects::cEntityEffects;

    // Another template in place of a named one empties SubEffect.
    void SetEffectName(const CString& name) override;
    virtual CString GetSubEffect() const { return m_SubEffect; }
    virtual void SetSubEffect(const CString& name) { m_SubEffect = name; }
    virtual void ClearSubEffect() { m_SubEffect.Empty(); }

    static void DeclareClass(cClass1& c);

private:
    CString m_SubEffect;
};

class cEffectPlayerEntity : public cWaypoint
{
    DECLARE_CLASS(cEffectPlayerEntity, cWaypoint);

public:
    static constexpr const char* kSourceTransform = "SourcePos";
    static constexpr const char* kWeaponTransform = "WeaponPos";

    void CreateEffects() override;
    // "SourcePos" and "WeaponPos" at the entity, in place of "Pos".
    void UpdateEffectTransform() override;

    // Starts SubEffect on the entity's effect server; nothing without one.
    void PlayEffect();

    cEffectPlayerEntityEffects* GetPlayerEffects() const;
};
