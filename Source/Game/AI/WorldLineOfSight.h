// The line-of-sight test over the running game: units and squads answer
// the sight questions as themselves (cUnitSightSubjects), and the world's
// maps and squads come through the entity host (cHostLineOfSightWorld).
#pragma once

#include "Game/AI/LineOfSight.h"
#include "Game/AI/LineOfSightQuery.h"

class cUnitSightSubjects : public cSightSubjects
{
public:
    bool IsUnit(const cEntity& entity) const override;
    // The squad entity of a unit in one.
    cEntity* GetSquad(const cEntity& unit) const override;
    float GetDirection(const cEntity& unit) const override;
    float GetLOSAngle(const cEntity& unit) const override;
    // 0 for an entity that is no squad.
    float GetRangeOfVision(const cEntity& squad) const override;
    float GetSixthSenseRange(const cEntity& squad) const override;
    bool IsDead(const cEntity& unit) const override;
    bool IsActive(const cEntity& unit) const override;
    // The unit's own line-of-fire test of the other (its CanShootAt).
    bool HasLineOfFire(const cEntity& unit, const cEntity& other) const override;
    float GetVisibilityRange(const cEntity& unit) const override;
    float GetSightFactor(const cEntity& unit) const override;
    float GetHeight(const cEntity& entity) const override;
    cModel* GetBody(const cEntity& entity) const override;
};

class cHostLineOfSightWorld : public cLineOfSightWorld
{
public:
    const cSightSubjects& GetSubjects() const override { return m_Subjects; }
    const cWorldTerrainMap* GetHeightMap() const override;
    const cWorldTerrainMap* GetVisibilityMap() const override;
    void CollectSquadMembers(tArray<cEntity*>& members) const override;

private:
    cUnitSightSubjects m_Subjects;
};
