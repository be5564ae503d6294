/*
 * Tells squads about a sound heard in two places. One walk over the world's squads tests both
 * parts together, so a squad standing inside both still hears the event once.
 */
#include "Game/AI/DualSoundEvent.h"

#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"

IMPLEMENT_CLASS(cDualSoundEvent);

bool cDualSoundEvent::IsInEitherPart(const tVec3<float>& point) const
{
    // A temporary event lends the second part the same range test as the first; it needs no entity
    // for that.
    const cSoundEvent second(m_SecondPosition, m_SecondRange, GetType(), nullptr);
    return IsInRange(point) || second.IsInRange(point);
}

void cDualSoundEvent::Update()
{
    const cEntityHost& host = GetEntityHost();
    const int count = host.GetSquadCount();
    for (int i = 0; i < count; ++i)
    {
        iSquad* listener = host.GetSquad(i);
        auto* squad = listener ? ObjectCast<cSquad>(&listener->GetOwnedEntity()) : nullptr;
        if (squad && IsInEitherPart(squad->GetPos()))
            squad->OnSoundEvent(*this);
    }
}

void cDualSoundEvent::DebugDraw(iDebugCircleSink& sink) const
{
    cSoundEvent::DebugDraw(sink);
    cSoundEvent(m_SecondPosition, m_SecondRange, GetType(), nullptr).DebugDraw(sink);
}

void cDualSoundEvent::DeclareClass(cClass1&) {}
