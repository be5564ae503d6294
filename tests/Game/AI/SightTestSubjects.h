// Units and squads for the sight tests: plain entities whose sight values
// the test keeps in tables.
#pragma once

#include "Game/AI/LineOfSightQuery.h"

#include <map>

// Units and squads as plain entities with their sight values in tables.
class cTableSubjects : public cSightSubjects
{
public:
    // The defaults describe a living, active unit, so a test sets only the values it is about.
    // Inside this class the name hides any cUnit declared outside.
    struct cUnit
    {
        cEntity* squad = nullptr;
        float direction = 0.0f;
        float losAngle = 90.0f;
        bool dead = false;
        bool active = true;
        float visibility = 1000.0f;
        float sightFactor = 1.0f;
    };
    struct cSquad
    {
        float rangeOfVision = 100.0f;
        float sixthSense = 5.0f;
    };

    bool IsUnit(const cEntity& entity) const override { return units.count(&entity) > 0; }
    // As in the other lookups with at(), an entity missing from the table throws
    // std::out_of_range, so a test must enter every unit and squad it uses.
    cEntity* GetSquad(const cEntity& unit) const override { return units.at(&unit).squad; }
    float GetDirection(const cEntity& unit) const override { return units.at(&unit).direction; }
    float GetLOSAngle(const cEntity& unit) const override { return units.at(&unit).losAngle; }
    float GetRangeOfVision(const cEntity& squad) const override { return squads.at(&squad).rangeOfVision; }
    float GetSixthSenseRange(const cEntity& squad) const override { return squads.at(&squad).sixthSense; }
    bool IsDead(const cEntity& unit) const override { return units.at(&unit).dead; }
    bool IsActive(const cEntity& unit) const override { return units.at(&unit).active; }
    // A unit has a line of fire to one entity at most, the one entered in firingAt; without an
    // entry the answer is false.
    bool HasLineOfFire(const cEntity& unit, const cEntity& other) const override
    {
        // Counts every question, whatever the answer, so a test can tell whether the query asked
        // at all.
        ++lineOfFireCalls;
        return firingAt.count(&unit) && firingAt.at(&unit) == &other;
    }
    float GetVisibilityRange(const cEntity& unit) const override { return units.at(&unit).visibility; }
    float GetSightFactor(const cEntity& unit) const override { return units.at(&unit).sightFactor; }
    // Unlike the unit values, a height may be left out of its table and then counts as 1.
    float GetHeight(const cEntity& entity) const override
    {
        const auto found = heights.find(&entity);
        return found == heights.end() ? 1.0f : found->second;
    }
    // An entity without an entry has no body, and the caller gets null.
    cModel* GetBody(const cEntity& entity) const override
    {
        const auto found = bodies.find(&entity);
        return found == bodies.end() ? nullptr : found->second;
    }

    std::map<const cEntity*, cUnit> units;
    std::map<const cEntity*, cSquad> squads;
    std::map<const cEntity*, const cEntity*> firingAt;
    std::map<const cEntity*, float> heights;
    std::map<const cEntity*, cModel*> bodies;
    // Mutable because the query that counts here is const.
    mutable int lineOfFireCalls = 0;
};
