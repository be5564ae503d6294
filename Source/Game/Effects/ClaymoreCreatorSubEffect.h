// The claymore creator: once its effect has started, places a claymore (a
// copy of a trap prototype) at the left hand of the unit named by the
// published "Owner", publishes that place under PosName and hands the
// claymore to the unit's squad. It holds its effect until the effect is
// stopped, whether the placing worked or not.
#pragma once

#include "Game/Effects/SubEffect.h"

class cClaymoreCreatorSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cClaymoreCreatorSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool ChangesGame() const override { return true; }

    // The entity prototype copied.
    virtual CString GetPrototypeName() const { return m_PrototypeName; }
    virtual void SetPrototypeName(const CString& name) { m_PrototypeName = name; }
    // The published transform the claymore is placed at.
    virtual CString GetPosName() const { return m_PosName; }
    virtual void SetPosName(const CString& name) { m_PosName = name; }

    // "PrototypeName", "PosName".
    static void DeclareClass(cClass1& c);

private:
    CString m_PrototypeName;
    CString m_PosName;
};

class cClaymoreCreatorSubEffect : public cSubEffect
{
    DECLARE_CLASS(cClaymoreCreatorSubEffect, cSubEffect);

public:
    // The node of a unit's model that holds the claymore.
    static constexpr const char* kHandNode = "Bip01 L Hand";

    using cSubEffect::cSubEffect;

    void AfterStart() override;
};
