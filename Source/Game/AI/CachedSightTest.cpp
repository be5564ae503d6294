/*
 * Asks for a line of fire only when both units are set and `second` is alive, shown and active;
 * any other case is cached as false.
 */
#include "Game/AI/CachedSightTest.h"

#include "Game/AI/LineOfSightQuery.h"
#include "Game/Entities/Entity.h"

void cCachedSightTest::Compute(const cSightSubjects& units)
{
    result = false;
    if (second && first && !units.IsDead(*second) && !second->GetHided() && units.IsActive(*second))
        result = units.HasLineOfFire(*second, *first);
    valid = true;
}

bool cCachedSightTest::Get(const cSightSubjects& units)
{
    if (!valid)
        Compute(units);
    return result;
}
