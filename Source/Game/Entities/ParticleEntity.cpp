/*
 * Plays one named effect at a placed entity while it is active, or until a countdown on the
 * game-logic clock runs out. The effects companion holds the effect's name, and the entity asks it
 * for that name both to start and to stop the effect. Activate starts the effect and registers
 * OnExpire, and Deactivate undoes both if the started flag is set.
 */
#include "Game/Entities/ParticleEntity.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/EntityProperties.h"

IMPLEMENT_CLASS(cParticleEntityEffects);
IMPLEMENT_CLASS(cParticleEntity);

void cParticleEntityEffects::SetEffectName(const CString& name)
{
    // The old name is still needed here, so the test must come before the base class stores the
    // new one.
    if (ReplacesEffectTemplate(GetEffectName(), name))
        ClearParticleEffect();
    cEntityEffects::SetEffectName(name);
}

void cParticleEntityEffects::DeclareClass(cClass1& c)
{
    cProperty& effect = c.AddProperty("ParticleEffect", &cParticleEntityEffects::GetParticleEffect,
                                      &cParticleEntityEffects::SetParticleEffect);
    SetEntityPropertyBits(effect, kEditPrototypeWindow, kStorePrototype);
    effect.SetAttribute(kAttrEnum, new cEntityEffectEnum);
}

// The timer server holds a pointer to this entity, so its callbacks must go before the object
// does.
cParticleEntity::~cParticleEntity() { GameLogicTimerServer.RemoveCallbacks(this); }

void cParticleEntity::CreateEffects()
{
    auto* effects = new cParticleEntityEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

cParticleEntityEffects* cParticleEntity::GetParticleEffects() const
{
    return ObjectCast<cParticleEntityEffects>(GetEffects());
}

CString cParticleEntity::GetParticleEffectName() const
{
    const cParticleEntityEffects* effects = GetParticleEffects();
    return effects ? effects->GetParticleEffect() : CString();
}

void cParticleEntity::Activate()
{
    cEntity::Activate();
    const CString effect = GetParticleEffectName();
    if (IsPrototype() || effect.IsEmpty() || !GetEffectServer())
        return;
    StartEffect(effect);
    if (m_Delay != 0)
    {
        // Widened before multiplying, so a large Delay cannot overflow an int.
        m_Countdown = int64_t(m_Delay) * kTicksPerDelay;
        GameLogicTimerServer.AddTimer(kExpireSlot, this, &cParticleEntity::OnExpire);
    }
    m_Started = true;
}

uint32_t cParticleEntity::OnExpire(int)
{
    // The value is tested before it is lowered: Delay 2 gives 48, so 48 calls pass and the 49th
    // stops the effect.
    if (m_Countdown-- > 0)
        return 0;
    StopEffect(GetParticleEffectName());
    return kTimerRemoveTarget;
}

void cParticleEntity::Deactivate()
{
    if (m_Started)
    {
        StopEffect(GetParticleEffectName());
        GameLogicTimerServer.RemoveCallbacks(this);
        m_Started = false;
    }
    cEntity::Deactivate();
}

void cParticleEntity::DeclareClass(cClass1& c)
{
    SetEntityPropertyBits(c.AddProperty("Delay", &cParticleEntity::GetDelay, &cParticleEntity::SetDelay),
                          kEditEntityWindow, kStoreLevel);
}
