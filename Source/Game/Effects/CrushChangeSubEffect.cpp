/*
 * Counts game-logic ticks up to the template's delay, looks one parameter up and takes its timer
 * away, while the hold taken in Start lasts until Stop.
 */
#include "Game/Effects/CrushChangeSubEffect.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectServer.h"

namespace
{
constexpr const char* kCrushTargetName = "Target";
} // namespace

IMPLEMENT_CLASS(cCrushChangeSubEffectTemplate);
IMPLEMENT_CLASS(cCrushChangeSubEffect);

void cCrushChangeSubEffectTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("Delay", &cCrushChangeSubEffectTemplate::GetDelay, &cCrushChangeSubEffectTemplate::SetDelay);
}

cSubEffect* cCrushChangeSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cCrushChangeSubEffect(*this, effect);
}

cCrushChangeSubEffect::~cCrushChangeSubEffect() { GameLogicTimerServer.RemoveCallbacks(this); }

void cCrushChangeSubEffect::Start()
{
    // A Start while already running adds no second timer.
    if (!IsRunning())
        GameLogicTimerServer.AddTimer(kTickSlot, this, &cCrushChangeSubEffect::Tick);
    Hold();
}

uint32_t cCrushChangeSubEffect::Tick(int)
{
    const int delay = GetTemplateAs<cCrushChangeSubEffectTemplate>().GetDelay();
    // With a delay of 3, the first two ticks return here and the third goes on; a delay of 0 goes
    // on at the first tick without counting.
    if (delay != 0 && ++m_Ticks < delay)
        return 0;
    GetServer().GetParameter(kCrushTargetName);
    return kTimerRemove;
}

void cCrushChangeSubEffect::Stop()
{
    GameLogicTimerServer.RemoveCallbacks(this);
    cSubEffect::Stop();
}
