#include "Game/AI/LineOfSightFilters.h"

#include "Common/Math/Geometry.h"
#include "Common/Math/Matrix.h"
#include "Common/Math/Shapes.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half a cone's opening in degrees, in radians.
constexpr float kHalfDegreeToRadian = 0.008726646259971648f;
// The body box a line must pass: the model's box shrunk about its centre.
constexpr float kBodyBoxShare = 0.9f;

// How far past its bounding sphere a body still takes the exact test: the
// exact test works in model space, whose rounding may place a hit a hair
// outside the box.
constexpr float kBodySphereSlack = 1.01f;
constexpr float kBodySphereMargin = 0.01f;

// The first or second entry of a list, when it has one.
bool IsAmongFirstTwo(const tArray<cEntity*>& list, const cEntity* entity)
{
    return (list.count > 0 && list[0] == entity) || (list.count > 1 && list[1] == entity);
}

// The observing unit's squad, when the observer is a unit in a squad.
const cEntity* ObserverSquad(const cLineOfSightQuery& query)
{
    return query.ignoredSquads.count > 0 ? query.ignoredSquads[0] : nullptr;
}

bool IsFiniteInverse(const Matrix4& m)
{
    for (const auto& row : m.m)
    {
        for (float value : row)
        {
            if (!std::isfinite(value))
                return false;
        }
    }
    return true;
}

// The model's box at rest in model space; false without a definition.
bool GetBodyBox(cModel& model, Box3& box)
{
    if (!model.GetModelDefinition())
        return false;
    const cBaseBoundingHull& rest = model.GetRestHull();
    const tVec3<float>& a = rest.GetFirstCorner();
    const tVec3<float>& b = rest.GetSecondCorner();
    box.min = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    box.max = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    return true;
}
} // namespace

bool LineOfSightWithinRange(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q)
{
    if (!query.observerIsUnit)
        return true;
    float limit = query.maxDistance;
    if (limit == cLineOfSightQuery::kSquadRange)
    {
        // A unit outside any squad has no squad range to stand for.
        const cEntity* squad = ObserverSquad(query);
        if (!squad)
            return true;
        limit = query.subjects->GetRangeOfVision(*squad);
    }
    return LengthSquared(q - p) <= limit * limit;
}

bool IsWithinSixthSenseRange(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q)
{
    const cSightSubjects& units = *query.subjects;
    if (!query.observer || !units.IsUnit(*query.observer))
        return false;
    const cEntity* squad = units.GetSquad(*query.observer);
    return squad && units.GetSixthSenseRange(*squad) > Length(q - p);
}

bool IsWithinViewAngle(const cLineOfSightQuery& query, const tVec3<float>& p, const tVec3<float>& q)
{
    const cSightSubjects& units = *query.subjects;
    if (!query.observerIsUnit || query.ignoredEntities.count == 0 || !query.ignoredEntities[0] ||
        !units.IsUnit(*query.ignoredEntities[0]))
        return true;
    const cEntity& unit = *query.ignoredEntities[0];
    const float direction = units.GetDirection(unit);
    const tVec3<float> facing = {std::cos(direction), std::sin(direction), 0.0f};
    const float cosine = Dot(Normalize(q - p), facing);
    // A target dead ahead may round just above 1; a facing that is no number fails.
    if (std::isnan(cosine))
        return false;
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    const float cone = query.viewAngle != cLineOfSightQuery::kUnitCone ? query.viewAngle : units.GetLOSAngle(unit);
    return cone * kHalfDegreeToRadian > angle;
}

bool IsSightObstacle(const cLineOfSightQuery& query, const cEntity& entity)
{
    const cEntityProps* props = entity.GetProps();
    if (!props || props->GetSightObstacleType() != cEntitySOTEnum::eDynamic)
        return false;
    if (IsAmongFirstTwo(query.ignoredEntities, &entity))
        return false;
    const cSightSubjects& units = *query.subjects;
    if (!units.IsUnit(entity))
        return true;
    const cEntity* squad = units.GetSquad(entity);
    return !squad || !IsAmongFirstTwo(query.ignoredSquads, squad);
}

namespace
{
// The segment from s to s + d passes wholly outside the sphere that holds
// the box (centre, half size) once placed by the matrix: its radius is the
// half diagonal stretched by at most the root of the summed squares of the
// matrix's 3 x 3 part. Most bodies lie far off a line of sight, and this
// spares them the matrix inversion; anything not finite answers false.
bool IsBoxOffSegment(const Matrix4& world, const tVec3<float>& centre, const tVec3<float>& half,
                     const tVec3<float>& s, const tVec3<float>& d)
{
    float stretch = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            stretch += world.m[i][j] * world.m[i][j];
    const float reach = std::sqrt(stretch * Dot(half, half)) * kBodySphereSlack + kBodySphereMargin;
    const tVec3<float> c = TransformPoint(centre, world);
    const float length = Dot(d, d);
    const float t = length > 0.0f ? std::clamp(Dot(c - s, d) / length, 0.0f, 1.0f) : 0.0f;
    const tVec3<float> off = c - (s + d * t);
    return Dot(off, off) > reach * reach;
}
} // namespace

bool RayHitsEntityBox(cModel& model, const tVec3<float>& s, const tVec3<float>& d)
{
    Box3 box;
    if (!GetBodyBox(model, box))
        return false;
    const tVec3<float> centre = (box.min + box.max) * 0.5f;
    const tVec3<float> half = (box.max - box.min) * (0.5f * kBodyBoxShare);
    box = {centre - half, centre + half};

    const Matrix4& world = model.GetWorldMatrix();
    if (IsBoxOffSegment(world, centre, half, s, d))
        return false;
    Matrix4 inverse = world;
    MatrixInverse(inverse);
    if (!IsFiniteInverse(inverse))
        return false;
    const tVec3<float> start = TransformPoint(s, inverse);
    const tVec3<float> along = TransformPoint(s + d, inverse) - start;
    tVec3<float> hit;
    if (!IntersectRayBox(box, {start, along}, hit))
        return false;
    // Only a body between the two ends blocks the line.
    return Dot(hit - start, along) <= Dot(along, along);
}
