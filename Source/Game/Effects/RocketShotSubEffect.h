// The rocket shot: flies a projectile model on a straight line from the
// weapon ("SourcePos") to the target ("TargetPos"), accelerating up to its
// weapon type's top speed, and publishes its place as "WeaponPos" for the
// parts that follow it (a smoke trail). On arrival it switches the trail's
// emitters off, starts the effect named ChainEffectName on the same server
// (the impact) and, DeactivateDelay ticks later, removes its model, marks
// "WeaponPos" invalid, hands its last place on to "TargetPos" and lets its
// effect go. It flies on the game-logic clock: every peer sees the same
// flight.
#pragma once

#include "Game/Effects/EffectHost.h"
#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cModel;

class cRocketShotSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cRocketShotSubEffectTemplate, cSubEffectTemplate);

public:
    cSubEffect* CreateSubEffect(cEffect& effect) override;
    bool ChangesGame() const override { return true; }
    void GetStartedEffects(tArray<CString>& names) const override;

    // The projectile's model file.
    virtual CString GetModelName() const { return m_ModelName; }
    virtual void SetModelName(const CString& name) { m_ModelName = name; }
    // Ticks the projectile stays after its arrival.
    virtual int GetDeactivateDelay() const { return m_DeactivateDelay; }
    virtual void SetDeactivateDelay(int delay) { m_DeactivateDelay = delay; }
    // The effect of the same server started on arrival: a name the server's
    // template lacks, the empty default too, is an effect data error.
    virtual CString GetChainEffectName() const { return m_ChainEffectName; }
    virtual void SetChainEffectName(const CString& name) { m_ChainEffectName = name; }

    // "ModelName" (a file chooser), "DeactivateDelay", "ChainEffectName".
    static void DeclareClass(cClass1& c);

private:
    CString m_ModelName;
    int m_DeactivateDelay = 0;
    CString m_ChainEffectName;
};

class cRocketShotSubEffect : public cSubEffect
{
    DECLARE_CLASS(cRocketShotSubEffect, cSubEffect);

public:
    // The game-logic timer's slot of the flight (25 ms).
    static constexpr int kTickSlot = 19;
    // One tick moves the projectile Speed times this.
    static constexpr float kStep = 1.0f / 19.0f;
    // The projectile's model points along +x.
    static constexpr tVec3<float> kModelAxis = {1, 0, 0};

    cRocketShotSubEffect(cRocketShotSubEffectTemplate& subEffectTemplate, cEffect& effect)
        : cSubEffect(subEffectTemplate, effect)
    {
    }
    // Its model and its ticks go with it.
    ~cRocketShotSubEffect() override;

    // Prepared, the shot holds its effect.
    void Start() override;
    // Launches.
    void AfterStart() override;
    // Model gone, "WeaponPos" invalid and copied to "TargetPos", effect let go.
    void Stop() override;

    // Reads the published source, target and weapon type (a message for
    // each missing one, then false) and publishes "WeaponPos" at the source.
    virtual bool Prepare();
    // The model into the scene, aimed, ticking.
    virtual void Launch();
    // One flight tick.
    virtual uint32_t Tick(int slot);
    virtual void Aim();
    virtual void Move();
    virtual void UpdateWeaponPos();
    virtual void CheckArrival();

    const tVec3<float>& GetPosition() const { return m_Position; }
    const tVec3<float>& GetTarget() const { return m_Target; }
    float GetSpeed() const { return m_Speed; }
    int GetCountdown() const { return m_Countdown; }
    cModel* GetModel() const { return m_Model; }

protected:
    // Where the projectile is now (its model's place).
    virtual tVec3<float> GetFlightPosition() const { return m_Position; }
    void PlaceModel(const tVec3<float>& position);
    const cEffectWeaponType& GetWeaponType() const { return m_WeaponType; }
    void DestroyModel();

private:
    cEffectWeaponType m_WeaponType; // read when the shot is prepared
    cModel* m_Model = nullptr;      // owned while flying
    tVec3<float> m_Position = {0, 0, 0};
    tVec3<float> m_Direction = {0, 0, 0};
    tVec3<float> m_Target = {0, 0, 0};
    Matrix4 m_Orientation = IdentityMatrix4; // without a model
    float m_Speed = 0.0f;
    int m_Countdown = -1; // -1 flying; after the arrival the ticks left
};
