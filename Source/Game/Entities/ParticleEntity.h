// cParticleEntity: a placed point that plays one effect of its effect server
// (smoke, fire, dust) while it is activated: until it is deactivated, or,
// with a Delay, for Delay x 24 ticks of the game-logic clock (slot 24, every
// 20 ms). The kind names the effect (its effects companion's
// ParticleEffect); each placed entity chooses its Delay. The countdown runs
// on the game-logic clock, in lock step on every peer.
#pragma once

#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

#include <cstdint>

class cParticleEntityEffects : public cEntityEffects
{
    DECLARE_CLASS(cParticleEntityEffects, cEntityEffects);

public:
    using cEntityEffects::cEntityEffects;

    // Another template in place of a named one empties ParticleEffect.
    void SetEffectName(const CString& name) override;
    virtual CString GetParticleEffect() const { return m_ParticleEffect; }
    virtual void SetParticleEffect(const CString& name) { m_ParticleEffect = name; }
    virtual void ClearParticleEffect() { m_ParticleEffect.Empty(); }

    static void DeclareClass(cClass1& c);

private:
    CString m_ParticleEffect;
};

class cParticleEntity : public cEntity
{
    DECLARE_CLASS(cParticleEntity, cEntity);

public:
    // The game-logic slot of the countdown, and its ticks per unit of Delay.
    static constexpr int kExpireSlot = 24;
    static constexpr int64_t kTicksPerDelay = 24;

    ~cParticleEntity() override;

    void CreateEffects() override;
    // Placed entities start their effect and, with a Delay, the countdown.
    // Without an effect name or an effect server nothing starts.
    void Activate() override;
    // Stops a started effect and the countdown.
    void Deactivate() override;

    virtual int GetDelay() const { return m_Delay; }
    virtual void SetDelay(int delay) { m_Delay = delay; }

    // The countdown: the effect stops on the call that finds no tick left.
    uint32_t OnExpire(int slot);

    cParticleEntityEffects* GetParticleEffects() const;
    bool IsStarted() const { return m_Started; }
    int64_t GetCountdown() const { return m_Countdown; }

    static void DeclareClass(cClass1& c);

private:
    CString GetParticleEffectName() const;

    int m_Delay = 0;
    int64_t m_Countdown = 0;
    bool m_Started = false;
};
