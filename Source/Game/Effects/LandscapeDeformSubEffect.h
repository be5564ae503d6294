// The landscape deformation sub-effect: leaves a crater at a published
// transform when its effect starts (once its parts have all started); the
// terrain rebuilds the landscape there. It acts once per start and never
// holds its effect, so repeated starts at one place deepen the crater.
#pragma once

#include "Game/Effects/SubEffect.h"

class cLandscapeDeformSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cLandscapeDeformSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool ChangesGame() const override { return true; }

    // The published transform the crater is made at.
    virtual CString GetTransformName() const { return m_TransformName; }
    virtual void SetTransformName(const CString& name) { m_TransformName = name; }
    // The depth at the centre, the share of the radius the full depth
    // holds over, and the radius in world units.
    virtual float GetStrength() const { return m_Strength; }
    virtual void SetStrength(float strength) { m_Strength = strength; }
    virtual float GetHardness() const { return m_Hardness; }
    virtual void SetHardness(float hardness) { m_Hardness = hardness; }
    virtual float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }

    // "TransformName", "Strength", "Hardness", "Radius".
    static void DeclareClass(cClass1& c);

private:
    CString m_TransformName = "Pos";
    float m_Strength = 0.5f;
    float m_Hardness = 0.1f;
    float m_Radius = 6.0f;
};

class cLandscapeDeformSubEffect : public cSubEffect
{
    DECLARE_CLASS(cLandscapeDeformSubEffect, cSubEffect);

public:
    using cSubEffect::cSubEffect;

    // Takes no reference.
    void Start() override {}
    // The crater.
    void AfterStart() override;
};
