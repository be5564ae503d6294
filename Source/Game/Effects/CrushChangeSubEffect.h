// The crush-change sub-effect: after its delay it looks up the published
// "Target" and does nothing more with it; it holds its effect until the
// effect is stopped. Its tick counter is not reset by a restart.
#pragma once

#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cCrushChangeSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cCrushChangeSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;

    // Ticks of 20 ms before the target is looked at.
    virtual int GetDelay() const { return m_Delay; }
    virtual void SetDelay(int delay) { m_Delay = delay; }

    // "Delay".
    static void DeclareClass(cClass1& c);

private:
    int m_Delay = 0;
};

class cCrushChangeSubEffect : public cSubEffect
{
    DECLARE_CLASS(cCrushChangeSubEffect, cSubEffect);

public:
    // The game-logic timer's slot of its ticks (20 ms).
    static constexpr int kTickSlot = 24;

    using cSubEffect::cSubEffect;
    ~cCrushChangeSubEffect() override;

    void Start() override;
    // Its pending tick goes with it.
    void Stop() override;
    uint32_t Tick(int slot);

private:
    int m_Ticks = 0;
};
