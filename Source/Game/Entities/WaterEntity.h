// cWaterEntity: a placed point on flowing water that emits a water effect
// again and again while the game runs. Every (WaterEffectSpeed + 1) ticks of
// game-logic slot 24 (20 ms) it asks the game's effects for a new live
// server of its kind's template, publishes its position and orientation on
// it as "Pos" and starts the water effect there; each effect runs on a
// server of its own, so consecutive effects overlap freely, and the effects
// let their servers go when they end. It draws nothing and nothing random.
//
// cWaterEntityProps and cWaterEntityEffects are its companions; the effects
// companion names the water effect and how many ticks lie between two.
#pragma once

#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

class cWaterEntityProps : public cEntityProps
{
    DECLARE_CLASS(cWaterEntityProps, cEntityProps);

public:
    using cEntityProps::cEntityProps;
};

class cWaterEntityEffects : public cEntityEffects
{
    DECLARE_CLASS(cWaterEntityEffects, cEntityEffects);

public:
    static constexpr int kDefaultSpeed = 4;

    using cEntityEffects::cEntityEffects;

    // An effect of the EffectName template.
    virtual CString GetWaterEffect() const { return m_WaterEffect; }
    virtual void SetWaterEffect(const CString& name) { m_WaterEffect = name; }
    // Ticks between two effects, less one.
    virtual int GetWaterEffectSpeed() const { return m_WaterEffectSpeed; }
    virtual void SetWaterEffectSpeed(int speed) { m_WaterEffectSpeed = speed; }

    static void DeclareClass(cClass1& c);

private:
    CString m_WaterEffect;
    int m_WaterEffectSpeed = kDefaultSpeed;
};

class cWaterEntity : public cEntity
{
    DECLARE_CLASS(cWaterEntity, cEntity);

public:
    // Game-logic slot of the ticks (20 ms).
    static constexpr int kTickSlot = 24;
    // The countdown of an entity that emits nothing.
    static constexpr int kNever = -1;
    // The transform the effects are given.
    static constexpr const char* kPosName = "Pos";

    ~cWaterEntity() override;

    bool IsOrdinaryEntity() const override { return false; }
    void CreateProps() override;
    void CreateEffects() override;
    // A placed entity counts down from 0 (the first effect on the first
    // tick) when it has a water effect, else never emits; its tick is
    // registered in both cases.
    void Activate() override;
    void Deactivate() override;
    // Nothing, no name label either.
    void Draw() override {}

    // The game-logic tick: counts down and emits. Stays registered.
    uint32_t OnTick(int slot);

    virtual int GetFlowSpeed() const { return m_FlowSpeed; }
    virtual void SetFlowSpeed(int speed) { m_FlowSpeed = speed; }
    int GetCountdown() const { return m_Countdown; }

    // "FlowSpeed": stored per placed entity, read by nothing.
    static void DeclareClass(cClass1& c);

private:
    cWaterEntityEffects* GetWaterEffects() const;
    void Emit();

    int m_FlowSpeed = 0;
    int m_Countdown = kNever;
    // A template the effects do not know is reported once.
    bool m_ReportedNoServer = false;
};
