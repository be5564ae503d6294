#include "Common/Scene/QuaternionSpline.h"

#include <cmath>

namespace
{
// Below this distance of the dot product from 1 two rotations are blended
// linearly: the sine of their angle would divide by almost nothing.
constexpr float kLinearBlendLimit = 1e-10f;

// sin(x) on 0..pi/2 by its polynomial: x (1 - 0.16605 x^2 + 0.00761 x^4).
float PolynomialSine(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (0.00761f * x2 - 0.16605f));
}

Quaternion Add(const Quaternion& a, const Quaternion& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
} // namespace

Quaternion ScaleQuaternion(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion BlendQuaternions(const Quaternion& a, const Quaternion& b, float weight)
{
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float sign = 1.0f;
    if (c < 0.0f)
    {
        sign = -1.0f;
        c = -c;
    }
    float ka = 1.0f - weight;
    float kb = weight;
    if (1.0f - c >= kLinearBlendLimit)
    {
        const float theta = std::acos(c);
        const float s = PolynomialSine(theta);
        ka = PolynomialSine((1.0f - weight) * theta) / s;
        kb = PolynomialSine(weight * theta) / s;
    }
    return Add(ScaleQuaternion(a, ka), ScaleQuaternion(b, sign * kb));
}

Quaternion cQuaternionSpline::Interpolate(int i, float time) const
{
    const cRotationKey& from = keys[i];
    const cRotationKey& to = keys[i + 1];
    const float span = to.time - from.time;
    const float u = span > 0.0f ? (time - from.time) / span : 0.0f;
    return BlendQuaternions(from.value, to.value, u);
}
