// The bullet tracer: one short coloured streak somewhere on the way from
// the weapon to the target, fading in and out along its length, shown on
// a single frame. A shot shows one with the probability Chance; its end is
// scattered around the target by a third of the shooter's size. Tracers
// are local decoration: their draws come from random stream 0 and they
// end on the visual clock.
#pragma once

#include "Game/Effects/EffectHost.h"
#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cEntity;

class cBulletSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cBulletSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool EndsOnVisualClock() const override { return true; }

    // Red, green and blue (0 to 255) at the streak's start and end.
    virtual tVec3<float> GetColor1() const { return m_Color1; }
    virtual void SetColor1(const tVec3<float>& colour) { m_Color1 = colour; }
    virtual tVec3<float> GetColor2() const { return m_Color2; }
    virtual void SetColor2(const tVec3<float>& colour) { m_Color2 = colour; }
    // The alpha (0 to 255) in the streak's middle.
    virtual float GetAlpha() const { return m_Alpha; }
    virtual void SetAlpha(float alpha) { m_Alpha = alpha; }
    // The probability a shot shows a tracer.
    virtual float GetChance() const { return m_Chance; }
    virtual void SetChance(float chance) { m_Chance = chance; }
    // The streak's base length in world units.
    virtual float GetLength() const { return m_Length; }
    virtual void SetLength(float length) { m_Length = length; }

    // "Color1", "Color2", "Alpha", "Chance", "Length".
    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_Color1 = {255, 128, 128};
    tVec3<float> m_Color2 = {97, 222, 128};
    float m_Alpha = 199;
    float m_Chance = 1.0f;
    float m_Length = 1.5f;
};

class cBulletSubEffect : public cSubEffect
{
    DECLARE_CLASS(cBulletSubEffect, cSubEffect);

public:
    // The visual timer's slot of its tick (25 ms; runs on in a pause).
    static constexpr int kTickSlot = 19;

    cBulletSubEffect(cBulletSubEffectTemplate& subEffectTemplate, cEffect& effect) : cSubEffect(subEffectTemplate, effect) {}
    ~cBulletSubEffect() override;

    // Rolls the chance: a shown tracer holds its effect.
    void Start() override;
    // Prepares a shown tracer and arms its tick.
    void AfterStart() override;
    void Stop() override;
    // Draws the streak once.
    void Draw(cCamera* camera) override;

    // Reads the published shot (a message for each missing part, then false)
    // and scatters the end.
    virtual bool Prepare();
    virtual void Arm();
    // A tracer that is done lets its effect go.
    virtual uint32_t Tick(int slot);

    bool IsDone() const { return m_Done; }
    const tVec3<float>& GetStart() const { return m_Start; }
    const tVec3<float>& GetEnd() const { return m_End; }

private:
    // The end lifted by a third of the shooter's size and scattered around the target.
    void Scatter(cEntity& shooter);

    bool m_Done = false;
    cEffectWeaponType m_WeaponType;
    tVec3<float> m_Start = {0, 0, 0};
    tVec3<float> m_End = {0, 0, 0};
};

// A draw of 0 to 100 from random stream 0.
int DrawEffectPercent();
