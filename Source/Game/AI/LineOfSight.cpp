#include "Game/AI/LineOfSight.h"

#include "Common/Math/GridLine.h"
#include "Game/AI/LineOfSightFilters.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"

#include <algorithm>
#include <cmath>

namespace
{
// Eye height of an observer that is not an entity.
constexpr float kLOSPointEyeHeight = 1.0f;
// The terrain check aims at a third of the target's height, the body check at its top.
constexpr float kLOSTargetShare = 1.0f / 3.0f;
// "Visibility" map values that block the line.
constexpr int kLOSVisibilityWall = 1;
constexpr int kLOSVisibilityCover = 3;

// Whole world units per map cell, at least one.
int WholeCellSize(float size)
{
    return std::max(1, int(size));
}

// The grid line stepper over the map's cells from p to q (whole coordinates).
cGridLine MapLine(const cWorldTerrainMap& map, const tVec3<float>& p, const tVec3<float>& q)
{
    cGridLine line;
    line.Init(int(p.x), int(p.y), int(q.x), int(q.y), WholeCellSize(map.GetCellWidth()),
              WholeCellSize(map.GetCellHeight()));
    return line;
}

// The observer's eye above p and the target's aim above q.
struct cLOSHeights
{
    float eye = kLOSPointEyeHeight;
    float target = 0.0f; // the target's full height; 0 for a point
};

cLOSHeights HeightsOf(const cLineOfSightQuery& query)
{
    cLOSHeights heights;
    const cSightSubjects& units = *query.subjects;
    if (query.observer && (query.observerIsUnit || query.target))
        heights.eye = units.GetHeight(*query.observer);
    if (query.target)
        heights.target = units.GetHeight(*query.target);
    return heights;
}

bool PassesVisibility(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q)
{
    const cSightSubjects& units = *query.subjects;
    if (!query.observerIsUnit || !query.observer || !query.target || !units.IsUnit(*query.target))
        return true;
    return !(units.GetVisibilityRange(*query.target) < units.GetSightFactor(*query.observer) * Length(q - p));
}

// The ground is sampled once per cell step, on the line itself. The
// stepper's whole-cell points may lie most of a cell to the line's side,
// where on a slope across the line the ground stands higher than under it;
// a soldier's eye is less than a cell above his feet, so a sample there
// would hide a man ten units off across any hillside.
bool PassesTerrain(const cWorldTerrainMap& heights, const tVec3<float>& p, const tVec3<float>& q,
                   const cLOSHeights& offsets)
{
    const cGridLine line = MapLine(heights, p, q);
    // Two points in one cell: nothing lies between them.
    if (line.steps == 0.0f)
        return true;
    const float eye = p.z + offsets.eye;
    const float rise = q.z + offsets.target * kLOSTargetShare - eye;
    const int count = line.GetPointCount();
    for (int i = 0; i < count; ++i)
    {
        const float along = std::min(float(i) / line.steps, 1.0f);
        const float x = p.x + along * (q.x - p.x), y = p.y + along * (q.y - p.y);
        if (heights.GetInterpolatedValue(x, y) > eye + along * rise)
            return false;
    }
    return true;
}

bool PassesVisibilityMap(const cWorldTerrainMap& map, const tVec3<float>& p, const tVec3<float>& q)
{
    const cGridLine line = MapLine(map, p, q);
    const int count = line.GetPointCount();
    for (int i = 0; i < count; ++i)
    {
        int x, y;
        line.GetPoint(i, x, y);
        const int column = int(std::floor(float(x) / line.cellWidth));
        const int row = int(std::floor(float(y) / line.cellHeight));
        if (column < 0 || row < 0 || column >= map.GetColumns() || row >= map.GetRows())
            continue;
        const int value = map.GetCell(column, row);
        if (value == kLOSVisibilityWall || value == kLOSVisibilityCover)
            return false;
    }
    return true;
}

bool PassesBodies(const cLineOfSightWorld& world, const cLineOfSightQuery& query, const tVec3<float>& p,
                  const tVec3<float>& q, const cLOSHeights& offsets)
{
    const tVec3<float> start = {p.x, p.y, p.z + offsets.eye};
    const tVec3<float> end = {q.x, q.y, q.z + offsets.target};
    tArray<cEntity*> members;
    world.CollectSquadMembers(members);
    const cSightSubjects& units = *query.subjects;
    for (cEntity* member : members)
    {
        if (!member || !IsSightObstacle(query, *member))
            continue;
        cModel* body = units.GetBody(*member);
        if (body && RayHitsEntityBox(*body, start, end - start))
            return false;
    }
    return true;
}

// Fills the ignore lists: the entity, and the squad of a unit (null for a
// unit outside any squad, which then has no squad range either).
void IgnoreEntity(cLineOfSightQuery& query, cEntity& entity)
{
    query.ignoredEntities.Add(&entity);
    const cSightSubjects& units = *query.subjects;
    if (units.IsUnit(entity))
        query.ignoredSquads.Add(units.GetSquad(entity));
}

cLineOfSightQuery MakeQuery(const cLineOfSightWorld& world, float range, float fov)
{
    cLineOfSightQuery query(world.GetSubjects());
    query.maxDistance = range;
    query.viewAngle = fov;
    return query;
}

void SetObserver(cLineOfSightQuery& query, cEntity& observer)
{
    query.observer = &observer;
    query.observerIsUnit = query.subjects->IsUnit(observer);
    IgnoreEntity(query, observer);
}
} // namespace

bool LineOfSightTest(const cLineOfSightWorld& world, const cLineOfSightQuery& query, const tVec3<float>& p,
                     const tVec3<float>& q, int flags)
{
    if (IsWithinSixthSenseRange(query, p, q))
        return true;
    if ((flags & eLOSRange) && !LineOfSightWithinRange(query, p, q))
        return false;
    if ((flags & eLOSViewAngle) && !IsWithinViewAngle(query, p, q))
        return false;
    if ((flags & eLOSVisibility) && !PassesVisibility(query, p, q))
        return false;
    const cLOSHeights offsets = HeightsOf(query);
    if (flags & eLOSTerrain)
    {
        const cWorldTerrainMap* heights = world.GetHeightMap();
        if (heights && !PassesTerrain(*heights, p, q, offsets))
            return false;
    }
    if (flags & (eLOSMap | eLOSBodies))
    {
        const cWorldTerrainMap* visibility = world.GetVisibilityMap();
        if (visibility && !PassesVisibilityMap(*visibility, p, q))
            return false;
        if (!PassesBodies(world, query, p, q, offsets))
            return false;
    }
    return true;
}

bool LineOfSightBetweenPoints(const cLineOfSightWorld& world, int flags, const tVec3<float>& p,
                              const tVec3<float>& q, float range, float fov)
{
    return LineOfSightTest(world, MakeQuery(world, range, fov), p, q, flags);
}

bool HasLineOfSightBetween(const cLineOfSightWorld& world, cEntity& observer, cEntity& target, int flags,
                           float range, float fov)
{
    cLineOfSightQuery query = MakeQuery(world, range, fov);
    SetObserver(query, observer);
    query.target = &target;
    IgnoreEntity(query, target);
    return LineOfSightTest(world, query, observer.GetPos(), target.GetPos(), flags);
}

bool HasLineOfSightToPoint(const cLineOfSightWorld& world, cEntity& observer, const tVec3<float>& point,
                           int flags, float range, float fov)
{
    cLineOfSightQuery query = MakeQuery(world, range, fov);
    SetObserver(query, observer);
    return LineOfSightTest(world, query, observer.GetPos(), point, flags);
}

bool HasLineOfSightToEntity(const cLineOfSightWorld& world, const tVec3<float>& point, cEntity& target,
                            int flags, float range, float fov)
{
    cLineOfSightQuery query = MakeQuery(world, range, fov);
    query.target = &target;
    IgnoreEntity(query, target);
    return LineOfSightTest(world, query, point, target.GetPos(), flags);
}
