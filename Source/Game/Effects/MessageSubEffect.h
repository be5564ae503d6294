// The message sub-effect: starts a conversation once its effect has
// started, and holds the effect until the effect is stopped.
#pragma once

#include "Game/Effects/SubEffect.h"

class cMessageSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cMessageSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;

    // The conversation to play.
    virtual CString GetMessageID() const { return m_MessageID; }
    virtual void SetMessageID(const CString& name) { m_MessageID = name; }

    // "MessageID".
    static void DeclareClass(cClass1& c);

private:
    CString m_MessageID;
};

class cMessageSubEffect : public cSubEffect
{
    DECLARE_CLASS(cMessageSubEffect, cSubEffect);

public:
    using cSubEffect::cSubEffect;

    // The conversation plays at once (an unknown one is the player's to report).
    void AfterStart() override;
};
