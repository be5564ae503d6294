/*
 * Counts down on the game-logic timer, then clones a prototype entity to the position found in a
 * server parameter. Start registers the timer callback, loads the delay and takes a hold on the
 * effect; Tick counts, places the mark and calls Stop, which gives up the callback and the hold.
 * The number for mark names is shared by all instances.
 */
#include "Game/Effects/DirtMarkSubEffect.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Entities/Entity.h"

namespace
{
int g_NextDirtMark = 0;

// "DirtMark%d" with the next number no entity of the world has.
CString NextDirtMarkName()
{
    CString name;
    // The counter moves on even when a name is taken: with DirtMark0 and DirtMark1 in the world
    // and the counter at 0, the result is DirtMark2 and the counter is left at 3.
    do
        name.Format("DirtMark%d", g_NextDirtMark++);
    while (GetEffectHost().FindWorldEntity(name));
    return name;
}
} // namespace

IMPLEMENT_CLASS(cDirtMarkSubEffectTemplate);
IMPLEMENT_CLASS(cDirtMarkSubEffect);

void cDirtMarkSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cDirtMarkSubEffectTemplate;
    c.AddProperty("DirtMarkPrototype", &T::GetDirtMarkPrototype, &T::SetDirtMarkPrototype);
    c.AddProperty("PosName", &T::GetPosName, &T::SetPosName);
    c.AddProperty("Delay", &T::GetDelay, &T::SetDelay);
}

cSubEffect* cDirtMarkSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cDirtMarkSubEffect(*this, effect);
}

void cDirtMarkSubEffect::ResetNames() { g_NextDirtMark = 0; }

cDirtMarkSubEffect::~cDirtMarkSubEffect() { GameLogicTimerServer.RemoveCallbacks(this); }

void cDirtMarkSubEffect::Start()
{
    GameLogicTimerServer.AddTimer(kTickSlot, this, &cDirtMarkSubEffect::Tick);
    m_Countdown = GetTemplateAs<cDirtMarkSubEffectTemplate>().GetDelay();
    Hold();
}

uint32_t cDirtMarkSubEffect::Tick(int)
{
    // A delay of 3 leaves 2, then 1, and places the mark on the third tick.
    if (--m_Countdown > 0)
        return 0;
    try
    {
        PlaceMark(GetTemplateAs<cDirtMarkSubEffectTemplate>());
    }
    catch (...)
    {
        // A mark whose data raised is placed all the same: the part ends
        // either way, or the next tick would place a second one.
        Stop();
        throw;
    }
    // Also reached when PlaceMark only posted a message and placed nothing, so a missing prototype
    // or position is not tried again.
    Stop();
    return 0;
}

void cDirtMarkSubEffect::PlaceMark(const cDirtMarkSubEffectTemplate& definition)
{
    cEntity* prototype = GetEffectHost().FindPrototype(definition.GetDirtMarkPrototype());
    if (!prototype)
    {
        PostError("'" + definition.GetDirtMarkPrototype() + "' prototype not found.");
        return;
    }
    const cVec3o* position = ObjectCast<cVec3o>(GetServer().GetParameter(definition.GetPosName()));
    if (!position)
    {
        MessageLog.Post(definition.GetPosName() + " param not found or not cVec3o", kMessageScriptError);
        return;
    }
    auto* mark = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
    mark->SetName(NextDirtMarkName());
    mark->SetPos(position->GetVec());
    mark->Init();
}

void cDirtMarkSubEffect::Stop()
{
    // The effect may stop a part that Tick has already ended; without this check the hold would be
    // given back twice.
    if (!IsRunning())
        return;
    // The callbacks go first: letting go may delete this part.
    GameLogicTimerServer.RemoveCallbacks(this);
    LetGo();
}
