// Text forms of vectors and quaternions; see MathText.h.
#include "Common/Math/MathText.h"

#include "Common/Math/Heading.h"
#include "Common/System/DecimalNumber.h"
#include "Common/System/Exception.h"
#include "Common/System/StringTokenizer.h"
#include "Common/System/StringUtils.h"
#include "Platform/Framework/String.h"

#include <charconv>

namespace
{
// The divisor that turns radians into degrees (pi / 180).
constexpr double kRadiansPerDegree = 3.14159265358979323846 * 0.005555555555555556;
constexpr int kDecimals = 7;

const char* const kVec2Error = "Cannot read vec2 value: ";
const char* const kVec3Error = "Cannot read vec3 value: ";
const char* const kQuatError = "Cannot read quat value: ";

// Reads `count` comma-separated numbers into `values`, or throws with the
// whole text after `message`.
void ReadNumbers(const CString& text, const char* message, float* values, int count)
{
    cStringTokenizer tokenizer(text, ",");
    CString token;
    for (int i = 0; i < count; ++i)
    {
        if (!tokenizer.NextToken(token))
            throw cException(CString(message) + text, kSimpleExceptionKind);
        values[i] = float(ReadDecimalDouble(token.GetString()));
    }
}

// Room for one number in fixed notation (the largest float has 39 digits).
constexpr int kNumberRoom = 64;

// The number with seven decimals, trailing zeros and a bare point dropped.
CString NumberText(float value)
{
    char buffer[kNumberRoom];
    const char* end = std::to_chars(buffer, buffer + kNumberRoom, double(value), std::chars_format::fixed, kDecimals).ptr;
    return TrimTrailingZeros(CString(buffer, int(end - buffer)));
}

// The numbers comma-separated.
CString Join(const float* values, int count)
{
    CString text;
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ',';
        text += NumberText(values[i]);
    }
    return text;
}
} // namespace

tVec2 ParseVec2(const CString& text)
{
    float v[2];
    ReadNumbers(text, kVec2Error, v, 2);
    return {v[0], v[1]};
}

tVec3<float> ParseVec3(const CString& text)
{
    float v[3];
    ReadNumbers(text, kVec3Error, v, 3);
    return {v[0], v[1], v[2]};
}

Quaternion ParseQuat(const CString& text, int form)
{
    if (form != kQuatFormAxisAngle)
        return IdentityQuaternion;
    float v[4];
    ReadNumbers(text, kQuatError, v, 4);
    const AxisAngle rotation = {{v[0], v[1], v[2]}, float(v[3] * kDegreesToRadians)};
    Quaternion q;
    return QuaternionFromAxisAngle(q, rotation);
}

CString FormatVec2(const tVec2& v)
{
    const float values[2] = {v.x, v.y};
    return Join(values, 2);
}

CString FormatVec3(const tVec3<float>& v)
{
    const float values[3] = {v.x, v.y, v.z};
    return Join(values, 3);
}

CString FormatQuat(const Quaternion& q, int form)
{
    if (form != kQuatFormAxisAngle)
        return CString();
    AxisAngle rotation;
    QuaternionToAxisAngle(rotation, q);
    const float values[4] = {rotation.axis.x, rotation.axis.y, rotation.axis.z,
                             float(rotation.angle / kRadiansPerDegree)};
    return Join(values, 4);
}
