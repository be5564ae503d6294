// The line-of-sight test: whether one point, entity or unit can see
// another. A flag word chooses the checks: the observing unit's range and
// view cone, the target unit's visibility against the observer's
// detecting, the ground heights along the line, and the "Visibility" map
// plus the bodies of squad members in the way. An observing unit sees
// whatever lies within its squad's sixth-sense range, whatever the flags.
//
// Each entry point fills a query of its own (LineOfSightQuery.h) and hands
// it to the core, so that a test started inside another spoils nothing.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

class cEntity;
class cSightSubjects;
class cWorldTerrainMap;
struct cLineOfSightQuery;

// What the test reads of the world.
class cLineOfSightWorld
{
public:
    virtual ~cLineOfSightWorld() = default;

    virtual const cSightSubjects& GetSubjects() const = 0;
    // The "HeightMap" and "Visibility" maps; a missing map checks nothing.
    virtual const cWorldTerrainMap* GetHeightMap() const = 0;
    virtual const cWorldTerrainMap* GetVisibilityMap() const = 0;
    // Every member of every squad of the world, squads and members in order.
    virtual void CollectSquadMembers(tArray<cEntity*>& members) const = 0;
};

// The checks of the flag word.
enum eLineOfSightCheck : int
{
    eLOSRange = 1,
    eLOSMap = 2,
    eLOSBodies = 4,
    eLOSTerrain = 8,
    eLOSVisibility = 16,
    eLOSViewAngle = 32,
    eLOSAll = 63,
};

// The core: the line from p to q is clear under the query.
bool LineOfSightTest(const cLineOfSightWorld& world, const cLineOfSightQuery& query, const tVec3<float>& p,
                     const tVec3<float>& q, int flags);

// A range of -1 stands for the observing unit's squad's RangeOfVision, a
// view cone (fov, degrees) of 0 for the unit's own.
bool LineOfSightBetweenPoints(const cLineOfSightWorld& world, int flags, const tVec3<float>& p,
                              const tVec3<float>& q, float range, float fov);
// Neither the observer nor the target, nor their squads, block the line.
bool HasLineOfSightBetween(const cLineOfSightWorld& world, cEntity& observer, cEntity& target, int flags,
                           float range, float fov);
bool HasLineOfSightToPoint(const cLineOfSightWorld& world, cEntity& observer, const tVec3<float>& point,
                           int flags, float range, float fov);
// From a point to the target; no unit observes.
bool HasLineOfSightToEntity(const cLineOfSightWorld& world, const tVec3<float>& point, cEntity& target,
                            int flags, float range, float fov);
