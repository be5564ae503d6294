// line3: points by coordinate and distances from the infinite line.
#include "Common/Math/Line3.h"

#include "Common/System/LogChannel.h"

namespace
{
// The parameter used when the line never reaches the requested coordinate.
constexpr float kParallelParameter = 1000000.0f;

// The error report of the unwritten line-to-line distance.
const char* const kErrorFormat = "Error at line: %d\nIn file: %s\n\n\n%s";
constexpr int kErrorLine = 26;
const char* const kErrorModule = "Source\\Common\\Math\\Line3";
const char* const kNotImplemented = "\"line3::Distance (const line3 line)\" is not implemented";

tVec3<float> PointAtComponent(const line3& line, int axis, float v)
{
    const float step = Component(line.direction, axis);
    const float t = step == 0.0f ? kParallelParameter : (v - Component(line.origin, axis)) / step;
    return line.origin + line.direction * t;
}
} // namespace

tVec3<float> line3::PointAtX(float v) const
{
    return PointAtComponent(*this, 0, v);
}

tVec3<float> line3::PointAtY(float v) const
{
    return PointAtComponent(*this, 1, v);
}

tVec3<float> line3::PointAtZ(float v) const
{
    return PointAtComponent(*this, 2, v);
}

float line3::DistanceSquaredToPoint(float x, float y, float z) const
{
    const tVec3<float> w = tVec3<float>{x, y, z} - origin;
    return LengthSquared(w - direction * Dot(w, direction));
}

float line3::Distance(const line3&) const
{
    ErrorLog.Printf(kErrorFormat, kErrorLine, kErrorModule, kNotImplemented);
    return 0.0f;
}
