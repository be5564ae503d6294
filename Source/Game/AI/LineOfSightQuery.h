// The state of one line-of-sight query, and what the sight filters need of
// units and squads.
//
// The line-of-sight wrappers fill a query (the observer and the target on
// the ignore lists, the observer's squad beside it, the distance limit and
// the view cone) and hand it to the line-of-sight core, which passes it to
// each filter (LineOfSightFilters.h). Each call has its own query, so a test
// run inside another cannot spoil it.
//
// The filters reach units and squads through cSightSubjects, which the
// entity code answers: whether an entity is a unit, its squad, facing, cone,
// life, sight and line of fire, and the squad's ranges.
#pragma once

#include "Common/System/Array.h"

class cEntity;
class cModel;

class cSightSubjects
{
public:
    virtual ~cSightSubjects() = default;

    virtual bool IsUnit(const cEntity& entity) const = 0;
    // The unit's squad, or null outside any squad.
    virtual cEntity* GetSquad(const cEntity& unit) const = 0;
    // Facing about the vertical axis, radians.
    virtual float GetDirection(const cEntity& unit) const = 0;
    // The full opening of the unit's view cone now, degrees.
    virtual float GetLOSAngle(const cEntity& unit) const = 0;
    virtual float GetRangeOfVision(const cEntity& squad) const = 0;
    virtual float GetSixthSenseRange(const cEntity& squad) const = 0;
    virtual bool IsDead(const cEntity& unit) const = 0;
    virtual bool IsActive(const cEntity& unit) const = 0;
    // The unit could hit the other with its main weapon: the line of fire,
    // which knows no view cone and reaches as far as the weapon does.
    virtual bool HasLineOfFire(const cEntity& unit, const cEntity& other) const = 0;
    // How far the unit is seen, and how much distance its own eyes need per
    // unit of that range (its detecting).
    virtual float GetVisibilityRange(const cEntity& unit) const = 0;
    virtual float GetSightFactor(const cEntity& unit) const = 0;
    // Height of the entity above its position (eyes, a target's middle).
    virtual float GetHeight(const cEntity& entity) const = 0;
    // The scene model the body check tests, or null.
    virtual cModel* GetBody(const cEntity& entity) const = 0;
};

struct cLineOfSightQuery
{
    // The distance limit that stands for the observer's squad's RangeOfVision.
    static constexpr float kSquadRange = -1.0f;
    // The view cone that stands for the observing unit's own.
    static constexpr float kUnitCone = 0.0f;

    explicit cLineOfSightQuery(const cSightSubjects& units) : subjects(&units) {}

    const cSightSubjects* subjects; // not owned
    // The observer (the first ignored entity) is a unit whose squad is the
    // first ignored squad; the range and cone filters apply only then.
    bool observerIsUnit = false;
    float maxDistance = kSquadRange;
    float viewAngle = kUnitCone; // degrees, the full opening
    // The observing entity (whose sixth sense applies when it is a unit)
    // and the entity looked at; either may be null.
    cEntity* observer = nullptr;
    cEntity* target = nullptr;
    // Never blocking the line: the observer first, the target second (only
    // the first two entries count).
    tArray<cEntity*> ignoredEntities;
    // The squads of the unit entries of ignoredEntities, in the same order.
    tArray<cEntity*> ignoredSquads;
};
