// How a test decides a mission of the real game and reads how it ended: a
// side destroyed the road a shot's damage takes, an objective's state, and
// the mission-end events the in-game screen listens to.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntity.h"
#include "TestSupport/StdString.h"

// Every member of every squad of the side but the one `spared` (when named)
// takes a lethal hit from the other side's first unit, the road a shot's
// damage takes.
inline void DestroySide(cWorld& world, int side, const char* spared = nullptr)
{
    constexpr int kLethalHit = 1000000;
    constexpr int kHitLevel = 3;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    cUnit* attacker = nullptr;
    for (int i = 0; i < squads.GetCount() && !attacker; ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() != side)
            attacker = squad->GetMember(0);
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        if (squad && spared && Str(squad->GetName()) == spared)
            continue;
        for (int m = 0; squad && squad->GetOwner() == side && m < squad->GetMemberCount(); ++m)
            squad->GetMember(m)->Damage(attacker, DamageTypeEnum::eBullet, kHitLevel, kLethalHit,
                                        squad->GetMember(m)->GetPos());
    }
}

// The state of the active objective, -1 while it is not active.
inline int ObjectiveState(cWorld& world, const char* id)
{
    const cMissionObjective* objective = world.GetMissionObjectives()->Find(id);
    return objective ? objective->GetState() : -1;
}

// The mission-end events the in-game screen listens to.
struct cMissionEnd
{
    int completed = 0;
    int failed = 0;
    void OnCompleted() { ++completed; }
    void OnFailed() { ++failed; }
    void Listen(cWorld& world)
    {
        cEventHolder& events = world.GetMissionObjectives()->GetEvents();
        events.AddEvent(MakeEvent(cActiveMissionObjectives::kMissionCompletedEvent, this, &cMissionEnd::OnCompleted));
        events.AddEvent(MakeEvent(cActiveMissionObjectives::kMissionFailedEvent, this, &cMissionEnd::OnFailed));
        events.Purge();
    }
};
