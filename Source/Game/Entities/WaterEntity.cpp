/*
 * Keeps a placed water point emitting its effect at a steady beat of game-logic ticks. Activate
 * reads the effects companion once to choose a starting countdown of 0 or kNever, then registers
 * OnTick. OnTick runs the countdown down, reloads it from the companion and calls Emit, which
 * starts the effect on a new server. The timer calls back into this object, so both Deactivate and
 * the destructor remove its callbacks.
 */
#include "Game/Entities/WaterEntity.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"

IMPLEMENT_CLASS(cWaterEntityProps);
IMPLEMENT_CLASS(cWaterEntityEffects);
IMPLEMENT_CLASS(cWaterEntity);

namespace
{
constexpr const char* kNoWaterServer = "%s: no effect server \"%s\" for its water effect";
// The flow effects read the water's place under the entity's own transform name.
constexpr const char* kWaterTransform = "Pos";
} // namespace

// ---------------------------------------------------------------- companions

void cWaterEntityEffects::DeclareClass(cClass1& c)
{
    cProperty& effect = c.AddProperty("WaterEffect", &cWaterEntityEffects::GetWaterEffect,
                                      &cWaterEntityEffects::SetWaterEffect);
    // The companion is shared by a prototype and its clones, so its values are edited and stored
    // with the prototype only.
    SetEntityPropertyBits(effect, kEditPrototypeWindow, kStorePrototype);
    effect.SetAttribute(kAttrEnum, new cEntityEffectEnum);
    SetEntityPropertyBits(c.AddProperty("WaterEffectSpeed", &cWaterEntityEffects::GetWaterEffectSpeed,
                                        &cWaterEntityEffects::SetWaterEffectSpeed),
                          kEditPrototypeWindow, kStorePrototype);
}

// ---------------------------------------------------------------- entity

cWaterEntity::~cWaterEntity() { GameLogicTimerServer.RemoveCallbacks(this); }

void cWaterEntity::DeclareClass(cClass1& c)
{
    SetEntityPropertyBits(c.AddProperty("FlowSpeed", &cWaterEntity::GetFlowSpeed, &cWaterEntity::SetFlowSpeed),
                          kEditEntityWindow, kStoreLevel);
}

void cWaterEntity::CreateProps()
{
    auto* props = new cWaterEntityProps(this);
    SetProps(props);
    props->DropReference();
}

void cWaterEntity::CreateEffects()
{
    auto* effects = new cWaterEntityEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

cWaterEntityEffects* cWaterEntity::GetWaterEffects() const { return ObjectCast<cWaterEntityEffects>(GetEffects()); }

void cWaterEntity::Activate()
{
    // Set before the prototype test: a prototype counts as activated too, but gets no timer.
    GetActivatedFlag() = true;
    if (IsPrototype())
        return;
    const cWaterEntityEffects* effects = GetWaterEffects();
    // Decided only here: an effect name set later does not wake an entity resting at kNever until
    // it is activated again.
    m_Countdown = effects && !effects->GetWaterEffect().IsEmpty() ? 0 : kNever;
    GameLogicTimerServer.AddTimer(kTickSlot, this, &cWaterEntity::OnTick);
}

void cWaterEntity::Deactivate()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    GetActivatedFlag() = false;
}

uint32_t cWaterEntity::OnTick(int)
{
    const int countdown = m_Countdown;
    if (countdown == kNever)
        return 0;
    if (countdown > 0)
    {
        m_Countdown = countdown - 1;
        return 0;
    }
    const cWaterEntityEffects* effects = GetWaterEffects();
    // With the default speed of 4, the next four ticks count 4 down to 0 and the fifth emits, so
    // effects start 5 ticks (100 ms) apart. A speed of -1 equals kNever and ends the emission
    // after this one.
    m_Countdown = effects ? effects->GetWaterEffectSpeed() : kNever;
    Emit();
    return 0;
}

void cWaterEntity::Emit()
{
    const cWaterEntityEffects* effects = GetWaterEffects();
    if (!effects)
        return;
    cEntityHost& host = GetEntityHost();
    cEffectServer* server = host.CreateLiveEffectServer(effects->GetEffectName());
    if (!server)
    {
        // Every water of the effects meets the one fault.
        if (!m_ReportedNoServer)
            WarningLog.Printf(cLogCause("No water effect server " + effects->GetEffectName()), kNoWaterServer,
                              GetName().GetString(), effects->GetEffectName().GetString());
        // Nothing here clears the flag, so each entity warns at most once in its life, though it
        // goes on asking for a server at every emission.
        m_ReportedNoServer = true;
        return;
    }
    Matrix4 rotation;
    QuaternionToMatrix(rotation, GetRot());
    // The transform is set before the effect starts, so the effect finds its place from the
    // beginning.
    host.SetEffectTransform(*server, kWaterTransform, GetPos(), &rotation.m[0][0]);
    if (!effects->GetWaterEffect().IsEmpty())
        host.StartEffect(*server, effects->GetWaterEffect());
}
