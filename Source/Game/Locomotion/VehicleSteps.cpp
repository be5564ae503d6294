#include "Game/Locomotion/VehicleSteps.h"

#include "Common/Math/SyncMath.h"
#include "Game/Entities/EntityHost.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr float kVehicleStepPi = std::numbers::pi_v<float>;

// The unit vector from a to b across the ground; zero when they coincide.
tVec3<float> GroundDirection(const tVec3<float>& a, const tVec3<float>& b)
{
    const float d = GroundDistance(a, b);
    if (d == 0.0f)
        return {0, 0, 0};
    return {(b.x - a.x) / d, (b.y - a.y) / d, 0};
}

// The centres of the right and the left turning circle.
void TurningCentres(const tVec3<float>& p, float heading, float radius, tVec3<float>& right, tVec3<float>& left)
{
    const float s = SyncSin(heading), c = SyncCos(heading);
    right = {p.x + radius * s, p.y - radius * c, 0};
    left = {p.x - radius * s, p.y + radius * c, 0};
}

bool StrictlyInside(const tVec3<float>& centre, float radius, const tVec3<float>& point)
{
    const float dx = point.x - centre.x, dy = point.y - centre.y;
    return dx * dx + dy * dy < radius * radius;
}
} // namespace

float GroundDistance(const tVec3<float>& a, const tVec3<float>& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

float RemainingPathLength(const tVec3<float>& position, const std::deque<tVec3<float>>& path)
{
    if (path.empty())
        return 0.0f;
    // The waypoints lie on the ground, so a leg between two of them climbs
    // with it; the vehicle's own height may be off the ground (a helicopter
    // in flight), so the leg to the front waypoint is taken on the flat.
    float length = GroundDistance(position, path.front());
    for (size_t i = 1; i < path.size(); ++i)
        length += Length(path[i] - path[i - 1]);
    return length;
}

float WrapHeadingDifference(float difference)
{
    if (difference < kVehicleStepPi)
        difference += 2 * kVehicleStepPi;
    if (difference > kVehicleStepPi)
        difference -= 2 * kVehicleStepPi;
    return difference;
}

float ClampMagnitude(float value, float limit)
{
    if (std::fabs(value) > limit)
        return value < 0 ? -limit : limit;
    return value;
}

float BrakingSpeed(float distance, float deceleration)
{
    if (!(deceleration > 0.0f) || !std::isfinite(deceleration))
        return std::numeric_limits<float>::infinity();
    return std::sqrt(2.0f * std::fmax(distance, 0.0f) * deceleration);
}

bool InsideTurningCircle(const tVec3<float>& position, float heading, const tVec3<float>& target, float radius)
{
    tVec3<float> right, left;
    TurningCentres(position, heading, radius, right, left);
    return StrictlyInside(right, radius, target) || StrictlyInside(left, radius, target);
}

float TurnRadiusSpeedCap(const tVec3<float>& position, float heading, const tVec3<float>& target, float speed,
                         float turnRate, float deceleration, float ceiling, float minRadius)
{
    // Without a turn rate the radius is unbounded: nothing to slow down for.
    if (!(turnRate > 0.0f) || !std::isfinite(turnRate))
        return ceiling;
    const float radius = speed / turnRate;
    if (!(radius >= minRadius) || radius <= 0.0f)
        return ceiling;
    tVec3<float> right, left;
    TurningCentres(position, heading, radius, right, left);
    tVec3<float> centre;
    if (StrictlyInside(right, radius, target))
        centre = right;
    else if (StrictlyInside(left, radius, target))
        centre = left;
    else
        return ceiling;
    const tVec3<float> n = GroundDirection(position, centre);
    const tVec3<float> u = GroundDirection(position, target);
    // Strictly inside the circle means the target lies on the centre's side: u . n > 0.
    const float r = GroundDistance(position, target) / (2.0f * (u.x * n.x + u.y * n.y));
    const float excess = std::fmin(speed - r * turnRate, deceleration);
    return speed - excess;
}

tVec3<float> MoveOnGround(const tVec3<float>& position, float heading, float speed)
{
    tVec3<float> p = {position.x + speed * SyncCos(heading), position.y + speed * SyncSin(heading), 0};
    p.z = GetEntityHost().GetGroundHeight(p.x, p.y);
    return p;
}
