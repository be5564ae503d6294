// The companions of a unit: cUnitProps (the static data of its kind),
// cUnitStats (its statistics by experience level), cUnitEffects (the effects
// it plays while moving) and cEntityDynamicsProps (the settings of its body
// dynamics), each shared between a prototype and the units made from it.
#pragma once

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/VulnerableEntityCompanions.h"

class cUnit;

class cUnitProps : public cEntityProps
{
    DECLARE_CLASS(cUnitProps, cEntityProps);

public:
    explicit cUnitProps(cEntity* owner) : cEntityProps(owner) {}
    ~cUnitProps() override;

    // The entity event set whose events the unit's machine attaches.
    virtual CString GetEntityEventName() const { return m_EntityEventName; }
    virtual void SetEntityEventName(const CString& name) { m_EntityEventName = name; }
    // The voice the unit speaks with, and how often.
    virtual CString GetActor() const { return m_Actor; }
    virtual void SetActor(const CString& actor) { m_Actor = actor; }
    virtual float GetSpeechProbability() const { return m_SpeechProbability; }
    virtual void SetSpeechProbability(float value) { m_SpeechProbability = value; }
    virtual float GetSelectionSizeMultiplier() const { return m_SelectionSizeMultiplier; }
    virtual void SetSelectionSizeMultiplier(float value) { m_SelectionSizeMultiplier = value; }
    virtual float GetLOSAngle() const { return m_LOSAngle; }
    virtual void SetLOSAngle(float value) { m_LOSAngle = value; }
    virtual float GetLOSVisibility() const { return m_LOSVisibility; }
    virtual void SetLOSVisibility(float value) { m_LOSVisibility = value; }
    virtual float GetDetectingModifier() const { return m_DetectingModifier; }
    virtual void SetDetectingModifier(float value) { m_DetectingModifier = value; }
    virtual float GetDefenceModifier() const { return m_DefenceModifier; }
    virtual void SetDefenceModifier(float value) { m_DefenceModifier = value; }
    // Above 0 the unit gets a trap detector.
    virtual float GetTrapDetectionDistance() const { return m_TrapDetectionDistance; }
    virtual void SetTrapDetectionDistance(float value) { m_TrapDetectionDistance = value; }
    // The drop shadow drawn under the unit (owned; made by the unit kinds).
    virtual cObject* GetShade() const { return m_Shade; }
    virtual void SetShade(cObject* shade);
    // The unit keeps its own displayed name (no name from the roster).
    virtual bool GetFixedName() const { return m_FixedName; }
    virtual void SetFixedName(bool value) { m_FixedName = value; }

    static void DeclareClass(cClass1& c);

private:
    CString m_EntityEventName;
    CString m_Actor = "L";
    float m_SpeechProbability = 100.0f;
    float m_SelectionSizeMultiplier = 1.0f;
    float m_LOSAngle = 0.0f;
    float m_LOSVisibility = 0.0f;
    float m_DetectingModifier = 0.0f;
    float m_DefenceModifier = 0.0f;
    float m_TrapDetectionDistance = 0.0f;
    cObject* m_Shade = nullptr; // owned
    bool m_FixedName = false;
};

class cUnitStats : public cVulnerableEntityStats
{
    DECLARE_CLASS(cUnitStats, cVulnerableEntityStats);

public:
    explicit cUnitStats(cEntity* owner = nullptr) : cVulnerableEntityStats(owner) {}

    // Element i multiplies the maximum stamina of experience level i.
    virtual int GetMaxStaminaCount() const { return m_MaxStamina.GetCount(); }
    virtual cInt* GetMaxStaminaAt(int index) const { return m_MaxStamina.GetAt(index); }
    virtual void InsertMaxStamina(cInt* value, int index) { m_MaxStamina.InsertAt(value, index); }
    virtual void RemoveMaxStamina(int index) { m_MaxStamina.RemoveAt(index); }
    virtual void SwapMaxStamina(int first, int second) { m_MaxStamina.SwapAt(first, second); }

    static void DeclareClass(cClass1& c);

private:
    tOwnedObjectArray<cInt> m_MaxStamina;
};

// Intervals are in visual ticks (the visual timer server's 50 ms slot).
class cUnitEffects : public cVulnerableEntityEffects
{
    DECLARE_CLASS(cUnitEffects, cVulnerableEntityEffects);

public:
    explicit cUnitEffects(cEntity* owner);

    virtual CString GetDustEffect() const { return m_DustEffect; }
    virtual void SetDustEffect(const CString& name) { m_DustEffect = name; }
    virtual int GetDustSpeedMin() const { return m_DustSpeedMin; }
    virtual void SetDustSpeedMin(int ticks) { m_DustSpeedMin = ticks; }
    virtual int GetDustSpeedMul() const { return m_DustSpeedMul; }
    virtual void SetDustSpeedMul(int ticks) { m_DustSpeedMul = ticks; }
    virtual CString GetMarkEffect() const { return m_MarkEffect; }
    virtual void SetMarkEffect(const CString& name) { m_MarkEffect = name; }
    virtual int GetMarkSpeed() const { return m_MarkSpeed; }
    virtual void SetMarkSpeed(int ticks) { m_MarkSpeed = ticks; }
    virtual int GetMarkFadeMinTime() const { return m_MarkFadeMinTime; }
    virtual void SetMarkFadeMinTime(int ticks) { m_MarkFadeMinTime = ticks; }
    virtual int GetMarkFadeRndTime() const { return m_MarkFadeRndTime; }
    virtual void SetMarkFadeRndTime(int ticks) { m_MarkFadeRndTime = ticks; }
    virtual CString GetWaterSplashEffect() const { return m_WaterSplashEffect; }
    virtual void SetWaterSplashEffect(const CString& name) { m_WaterSplashEffect = name; }
    virtual CString GetWaterFootMarkEffect() const { return m_WaterFootMarkEffect; }
    virtual void SetWaterFootMarkEffect(const CString& name) { m_WaterFootMarkEffect = name; }
    virtual int GetWaterMarkSpeed() const { return m_WaterMarkSpeed; }
    virtual void SetWaterMarkSpeed(int ticks) { m_WaterMarkSpeed = ticks; }

    // The six intervals back to their defaults and the dust and water
    // effects emptied; the track mark, hit and destroy effects stay.
    void ClearEffectNames() override;

    static void DeclareClass(cClass1& c);

private:
    CString m_DustEffect;
    int m_DustSpeedMin = 0;
    int m_DustSpeedMul = 0;
    CString m_MarkEffect;
    int m_MarkSpeed = 0;
    int m_MarkFadeMinTime = 0;
    int m_MarkFadeRndTime = 0;
    CString m_WaterSplashEffect;
    CString m_WaterFootMarkEffect;
    int m_WaterMarkSpeed = 0;
};

// The suspension of a unit's body dynamics.
class cEntityDynamicsProps : public cEntityCompanion
{
    DECLARE_CLASS(cEntityDynamicsProps, cEntityCompanion);

public:
    explicit cEntityDynamicsProps(cEntity* owner = nullptr) : cEntityCompanion(owner) {}

    VANTREL_ROW_FIELD(float, SuspensionMass, 9.0f);
    VANTREL_ROW_FIELD(float, SuspensionPosX, 2.0f);
    VANTREL_ROW_FIELD(float, SuspensionPosY, 2.0f);
    VANTREL_ROW_FIELD(float, SuspensionHardnessX, 0.2f);
    VANTREL_ROW_FIELD(float, SuspensionHardnessY, 0.4f);
    VANTREL_ROW_FIELD(float, SuspensionDamping, 0.7f);
    VANTREL_ROW_FIELD(float, SuspensionHeightMultiplier, 1.0f);

    static void DeclareClass(cClass1& c);
};

// Whether the terrain text at the point is one of the "|"-separated names:
// on the first match true, with the number of names before it in `index`;
// otherwise false, with the number of names in `index`.
bool FindTerrainInList(float x, float y, float z, const CString& names, int& index);
