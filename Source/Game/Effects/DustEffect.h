// The dust a moving unit raises: an effect with one sub-effect per kind of
// ground, in the order of the dust terrain list. A start looks at the
// ground under the published "UnitTransform", starts only that ground's
// sub-effect and makes the dust fly faster the faster the unit moves.
#pragma once

#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectTemplate.h"

class cDustEffectTemplate : public cEffectTemplate
{
    DECLARE_CLASS(cDustEffectTemplate, cEffectTemplate);

public:
    cEffect* CreateEffect(cEffectServer& server) override;
};

class cDustEffect : public cEffect
{
    DECLARE_CLASS(cDustEffect, cEffect);

public:
    // The kinds of ground that raise dust; sub-effect i serves the i-th.
    static constexpr const char* kTerrainList = "#iOpen#|#iRoad#|#iElephantGrass#|#iRicePaddy#|#iBushes#|#iRough#|#iMarsh#";
    // The particle speed of the dust per unit of the unit's speed.
    static constexpr float kSpeedFactor = 4.0f;

    using cEffect::cEffect;

    // Running and held as any effect; then at most the sub-effect of the
    // ground under the unit starts, and the effect ends at once when none holds it.
    void Start() override;

private:
    // Sub-effect `index` starts; the dust's particle speed follows the unit's.
    void StartGround(int index, float unitSpeed);
};
