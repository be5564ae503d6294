// Marks of moving units. A mark sub-effect turns one start into one decal
// of the mark server under the unit that published "UnitTransform", turned
// with the unit's heading, and never holds its effect: an effect of marks
// ends as soon as it starts. Mark effects are plain effects of a class of
// their own. The water mark keeps its settings but does nothing.
#pragma once

#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/SubEffect.h"

class cMarkEffectTemplate : public cEffectTemplate
{
    DECLARE_CLASS(cMarkEffectTemplate, cEffectTemplate);

public:
    cEffect* CreateEffect(cEffectServer& server) override;
};

class cMarkEffect : public cEffect
{
    DECLARE_CLASS(cMarkEffect, cEffect);

public:
    using cEffect::cEffect;
};

class cMarkSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cMarkSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;

    // The side of the mark's square.
    virtual float GetRadius() const { return m_Radius; }
    virtual void SetRadius(float radius) { m_Radius = radius; }
    virtual float GetResolution() const { return m_Resolution; }
    virtual void SetResolution(float step) { m_Resolution = step; }
    virtual float GetDistanceFromPlane() const { return m_DistanceFromPlane; }
    virtual void SetDistanceFromPlane(float distance) { m_DistanceFromPlane = distance; }
    virtual CString GetTextureName() const { return m_TextureName; }
    virtual void SetTextureName(const CString& name) { m_TextureName = name; }

    // "Radius", "Resolution", "DistanceFromPlane", "TextureName".
    static void DeclareClass(cClass1& c);

private:
    float m_Radius = 1.0f;
    float m_Resolution = 1.0f;
    float m_DistanceFromPlane = 0.01f;
    CString m_TextureName;
};

class cMarkSubEffect : public cSubEffect
{
    DECLARE_CLASS(cMarkSubEffect, cSubEffect);

public:
    using cSubEffect::cSubEffect;

    // One mark under the published unit transform; silent without one.
    void Start() override;
};

class cWaterMarkSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cWaterMarkSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;

    virtual float GetLifeTimeInSec() const { return m_LifeTimeInSec; }
    virtual void SetLifeTimeInSec(float value) { m_LifeTimeInSec = value; }
    virtual float GetFadeInTimeInSec() const { return m_FadeInTimeInSec; }
    virtual void SetFadeInTimeInSec(float value) { m_FadeInTimeInSec = value; }
    virtual float GetFadeOutTimeInSec() const { return m_FadeOutTimeInSec; }
    virtual void SetFadeOutTimeInSec(float value) { m_FadeOutTimeInSec = value; }
    virtual float GetMaxTransparency() const { return m_MaxTransparency; }
    virtual void SetMaxTransparency(float value) { m_MaxTransparency = value; }
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float value) { m_Speed = value; }
    virtual float GetSpeedRnd() const { return m_SpeedRnd; }
    virtual void SetSpeedRnd(float value) { m_SpeedRnd = value; }
    virtual float GetMinRadius() const { return m_MinRadius; }
    virtual void SetMinRadius(float value) { m_MinRadius = value; }
    virtual float GetMaxRadius() const { return m_MaxRadius; }
    virtual void SetMaxRadius(float value) { m_MaxRadius = value; }
    virtual float GetRotationRnd() const { return m_RotationRnd; }
    virtual void SetRotationRnd(float value) { m_RotationRnd = value; }
    virtual bool GetRotateTexture() const { return m_RotateTexture; }
    virtual void SetRotateTexture(bool value) { m_RotateTexture = value; }
    virtual CString GetTextureName() const { return m_TextureName; }
    virtual void SetTextureName(const CString& name) { m_TextureName = name; }
    virtual CString GetTextureName2() const { return m_TextureName2; }
    virtual void SetTextureName2(const CString& name) { m_TextureName2 = name; }
    virtual CString GetTextureName3() const { return m_TextureName3; }
    virtual void SetTextureName3(const CString& name) { m_TextureName3 = name; }

    static void DeclareClass(cClass1& c);

private:
    float m_LifeTimeInSec = 5.0f;
    float m_FadeInTimeInSec = 2.0f;
    float m_FadeOutTimeInSec = 2.0f;
    float m_MaxTransparency = 128.0f;
    float m_Speed = 5.0f;
    float m_SpeedRnd = 2.0f;
    float m_MinRadius = 1.0f;
    float m_MaxRadius = 5.0f;
    float m_RotationRnd = 90.0f;
    bool m_RotateTexture = false;
    CString m_TextureName;
    CString m_TextureName2;
    CString m_TextureName3;
};

// Starts without running: it never holds its effect and never draws.
class cWaterMarkSubEffect : public cSubEffect
{
    DECLARE_CLASS(cWaterMarkSubEffect, cSubEffect);

public:
    using cSubEffect::cSubEffect;

    void Start() override {}
};
