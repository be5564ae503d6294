/*
 * Answers the line-of-sight test's questions from live game objects. The subject class casts the
 * entity it is given to a unit, or its props to squad props, and passes the question on. The world
 * class asks the entity host for the maps and squad members at each call, so nothing is cached
 * here.
 */
#include "Game/AI/WorldLineOfSight.h"

#include "Game/Entities/EntityHost.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"

namespace
{
// The entities are those of the world; asking questions changes none of them.
cUnit* AsSightUnit(const cEntity& entity)
{
    return ObjectCast<cUnit>(const_cast<cEntity*>(&entity));
}

const cSquadProps* SquadPropsOf(const cEntity& squad)
{
    return ObjectCast<cSquadProps>(squad.GetProps());
}
} // namespace

// Must hold before GetDirection, GetLOSAngle, IsDead, HasLineOfFire, GetVisibilityRange or
// GetSightFactor is asked: they use the cast's result without a null test.
bool cUnitSightSubjects::IsUnit(const cEntity& entity) const { return AsSightUnit(entity) != nullptr; }

cEntity* cUnitSightSubjects::GetSquad(const cEntity& unit) const
{
    // An entity that is no unit and a unit without a squad both answer null.
    const cUnit* member = AsSightUnit(unit);
    iSquad* squad = member ? member->GetSquad() : nullptr;
    return squad ? &squad->GetOwnedEntity() : nullptr;
}

float cUnitSightSubjects::GetDirection(const cEntity& unit) const { return AsSightUnit(unit)->GetDirection(); }

float cUnitSightSubjects::GetLOSAngle(const cEntity& unit) const { return AsSightUnit(unit)->GetLOSAngle(); }

float cUnitSightSubjects::GetRangeOfVision(const cEntity& squad) const
{
    const cSquadProps* props = SquadPropsOf(squad);
    return props ? props->GetRangeOfVision() : 0.0f;
}

float cUnitSightSubjects::GetSixthSenseRange(const cEntity& squad) const
{
    const cSquadProps* props = SquadPropsOf(squad);
    return props ? props->GetSixthSenseRange() : 0.0f;
}

bool cUnitSightSubjects::IsDead(const cEntity& unit) const { return AsSightUnit(unit)->HasDeadStatus(); }

bool cUnitSightSubjects::IsActive(const cEntity& unit) const { return unit.IsEnabled(); }

bool cUnitSightSubjects::HasLineOfFire(const cEntity& unit, const cEntity& other) const
{
    // The cast only meets CanShootAt's non-const parameter; the question is put to the first unit
    // about the second.
    return AsSightUnit(unit)->CanShootAt(const_cast<cEntity&>(other));
}

float cUnitSightSubjects::GetVisibilityRange(const cEntity& unit) const { return AsSightUnit(unit)->GetVisibility(); }

float cUnitSightSubjects::GetSightFactor(const cEntity& unit) const { return AsSightUnit(unit)->GetDetecting(); }

float cUnitSightSubjects::GetHeight(const cEntity& entity) const
{
    return const_cast<cEntity&>(entity).GetModelHeight();
}

cModel* cUnitSightSubjects::GetBody(const cEntity& entity) const { return entity.GetModel(); }

const cWorldTerrainMap* cHostLineOfSightWorld::GetHeightMap() const
{
    return GetEntityHost().FindTerrainMap("HeightMap");
}

const cWorldTerrainMap* cHostLineOfSightWorld::GetVisibilityMap() const
{
    return GetEntityHost().FindTerrainMap("Visibility");
}

// Appends without clearing, so entries already in the array stay. The order is squads by index,
// then members by index; a null squad or member is skipped.
void cHostLineOfSightWorld::CollectSquadMembers(tArray<cEntity*>& members) const
{
    const cEntityHost& host = GetEntityHost();
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        const iSquad* squad = host.GetSquad(i);
        for (int j = 0; squad && j < squad->GetMemberCount(); ++j)
            if (cUnit* member = squad->GetMember(j))
                members.Add(member);
    }
}
