#include "Common/Scene/Models/PhysicalModel.h"

#include "Common/Math/Quaternion.h"
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this squared speed a model on the ground stops.
constexpr float kRestingSpeedSquared = 2e-5f;
// The step over which the ground's slope is measured.
constexpr float kSlopeStep = 0.001f;
// A bounce keeps 0.4 x cosine + 0.2 of the speed, with a jitter of up to
// 5 % of the speed on each axis.
constexpr float kBounceByCosine = 0.4f, kBounceKept = 0.2f;
constexpr float kJitter = 0.1f, kJitterCentre = 0.05f;
// The jitter is visual variety: it comes from the unsynchronised stream.
constexpr int kVarietyStream = 0;

float Jitter()
{
    return float(cRandom::Instance()->Random(kVarietyStream, 0, kCrtRandMax)) / float(kCrtRandMax) * kJitter -
           kJitterCentre;
}
} // namespace

void cPhysicalModel::Simulate(float time)
{
    if (!m_Started)
    {
        m_Started = true;
        m_LastTime = time;
    }
    ClearForce();
    AddConstantForce();
    for (float left = time - m_LastTime; left > 0;)
    {
        const float step = std::min(left, m_MaxStep);
        left -= step;
        Integrate(step);
        TouchGround();
    }
    m_LastTime = time;
}

void cPhysicalModel::Integrate(float step)
{
    SetPosition(GetPosition() + m_Velocity * step);
    m_Velocity += m_Force * (m_InverseMass * step);
    const float spin = Length(m_AngularVelocity);
    if (spin == 0)
        return;
    Quaternion turn, turned;
    QuaternionFromAxisAngle(turn, {m_AngularVelocity * (1.0f / spin), spin * step});
    QuaternionMultiply(turned, GetRotation(), turn);
    QuaternionNormalize(turned, turned);
    SetRotation(turned);
}

void cPhysicalModel::TouchGround()
{
    if (!m_Height)
        return;
    const tVec3<float> position = GetPosition();
    const float ground = m_Height(position.x, position.y);
    if (position.z >= ground || m_Velocity.z >= 0)
        return;
    const float speedSquared = LengthSquared(m_Velocity);
    if (speedSquared < kRestingSpeedSquared)
    {
        m_Velocity = {0, 0, 0};
        m_AngularVelocity = {0, 0, 0};
        return;
    }
    const float dx = m_Height(position.x + kSlopeStep, position.y) - ground;
    const float dy = m_Height(position.x, position.y + kSlopeStep) - ground;
    // The cross product of the two slope steps, made unit length. (Adding a
    // small constant under the root, as one might against a zero length,
    // would shorten this normal: its length is of the order of the step
    // squared.)
    const tVec3<float> normal = Normalize(tVec3<float>{-kSlopeStep * dx, -kSlopeStep * dy, kSlopeStep * kSlopeStep});

    const float speed = std::sqrt(speedSquared);
    const tVec3<float> back = m_Velocity * (-1.0f / speed);
    const float cosine = Dot(normal, back);
    m_Velocity = (normal * (2 * cosine) - back) * speed;
    m_Velocity += tVec3<float>{Jitter() * speed, Jitter() * speed, Jitter() * speed};
    const float kept = kBounceByCosine * std::max(cosine, 0.0f) + kBounceKept;
    m_Velocity = m_Velocity * kept;
    m_AngularVelocity = m_AngularVelocity * kept;
    SetPosition({position.x, position.y, ground});
}

void cPhysicalModel::CopyKindFrom(cPhysicalModel& source)
{
    CopyModelFrom(source);
    static_cast<cPhysicalRoot&>(*this) = source;
    m_Height = source.m_Height;
    m_MaxStep = source.m_MaxStep;
}
