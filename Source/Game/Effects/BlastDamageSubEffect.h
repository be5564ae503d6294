// The blast damage sub-effect: when its effect starts, deals the firing
// weapon type's area damage at a published position on behalf of the
// published "Owner" (the weapon layer's blast calculator decides who is hit
// and how much). It acts once per start and never holds its effect. In the
// world's debug mode it draws the blast radius every frame.
#pragma once

#include "Game/Effects/EffectHost.h"
#include "Game/Effects/SubEffect.h"

class cBlastDamageSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cBlastDamageSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool ChangesGame() const override { return true; }

    // The published transform the blast happens at.
    virtual CString GetWeaponPosName() const { return m_WeaponPosName; }
    virtual void SetWeaponPosName(const CString& name) { m_WeaponPosName = name; }

    // "WeaponPosName".
    static void DeclareClass(cClass1& c);

private:
    CString m_WeaponPosName = "WeaponPos";
};

class cBlastDamageSubEffect : public cSubEffect
{
    DECLARE_CLASS(cBlastDamageSubEffect, cSubEffect);

public:
    // The debug rings' colour: grey, half transparent.
    static constexpr uint32_t kDebugColour = 0x80808080u;

    using cSubEffect::cSubEffect;

    // The blast, once.
    void Start() override;
    void AfterStart() override { Stop(); }
    // Holds nothing, so nothing to let go.
    void Stop() override {}
    // The blast sphere's three rings while the world's debug mode is on.
    void Draw(cCamera* camera) override;

private:
    // What one blast needs, gathered from the server.
    struct cBlast
    {
        tVec3<float> position;
        CString weaponType;
        cEffectWeaponType values;
        cEntity* owner = nullptr;
    };
    // False (after a message for each missing piece) when it cannot be dealt.
    bool Gather(cBlast& blast) const;
};
