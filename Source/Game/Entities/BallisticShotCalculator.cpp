#include "Game/Entities/BallisticShotCalculator.h"

#include "Common/Reflection/MessageLog.h"
#include "Game/Entities/EntityHost.h"

#include <cmath>

namespace
{
// The arc's constants, all from the gravity G = -3.27: G^2 / 4, twice that,
// -G / 2 (the fall per second squared) and -G x the step (the speed lost per step).
constexpr float kBallisticQuarterGSquared = 2.673225f;
constexpr float kBallisticHalfGSquared = 5.34645f;
constexpr float kBallisticHalfFall = 1.635f;
constexpr float kBallisticStepFall = 0.0654f;

void PostBallisticMessage(const char* text) { MessageLog.Post(text, kMessageScriptError); }
} // namespace

cBallisticShotCalculator::cBallisticShotCalculator(bool groundCollision, const tVec3<float>& start,
                                                   const tVec3<float>& target, float startSpeed, float damping)
    : m_Start(start), m_Target(target), m_StartSpeed(startSpeed), m_GroundCollision(groundCollision),
      m_Damping(damping)
{
    SolveLaunch();
}

// The flight time T solves k T^4 + b T^2 + c = 0 for the height difference
// and distance; of its two roots the smaller T^2 is the flatter arc.
void cBallisticShotCalculator::SolveLaunch()
{
    const tVec3<float> d = m_Target - m_Start;
    const float b = -(kGravity * d.z + m_StartSpeed * m_StartSpeed);
    const float c = LengthSquared(d);
    const float r = b * b - 4.0f * kBallisticQuarterGSquared * c;
    if (r < 0)
    {
        PostBallisticMessage(kNoArcMessage);
        return;
    }
    const float s = std::sqrt(r);
    const float u1 = std::fabs((s - b) / kBallisticHalfGSquared);
    const float u2 = std::fabs((-b - s) / kBallisticHalfGSquared);
    float flightTime = -1.0f;
    if (u1 > 0 && u1 <= u2)
        flightTime = std::sqrt(u1);
    else if (u2 > 0 && u2 < u1)
        flightTime = std::sqrt(u2);
    // Without a positive time the shell would fly backwards through time:
    // it stays where no shot flies, as when no arc reaches the target.
    if (!(flightTime > 0) || !std::isfinite(flightTime))
    {
        PostBallisticMessage(kNoFlightTimeMessage);
        return;
    }
    m_Valid = true;
    m_FlightTime = flightTime;
    m_LaunchVelocity = {d.x / flightTime, d.y / flightTime, d.z / flightTime + kBallisticHalfFall * flightTime};
    m_CurrentVelocity = m_LaunchVelocity;
    m_CurrentPosition = m_Start;
    m_SteppedTime = 0.0f;
}

tVec3<float> cBallisticShotCalculator::GetPosition(float time)
{
    if (!m_Valid)
        return {0, 0, 0};
    if (m_GroundCollision)
    {
        StepTo(time);
        return m_CurrentPosition;
    }
    return m_Start + m_LaunchVelocity * time + tVec3<float>{0, 0, -kBallisticHalfFall * time * time};
}

void cBallisticShotCalculator::StepTo(float time)
{
    if (!std::isfinite(time))
        return;
    for (int steps = 0; m_SteppedTime < time && steps < kMaxStepsPerCall; ++steps)
        Step();
}

void cBallisticShotCalculator::Step()
{
    m_CurrentPosition += m_CurrentVelocity * kStep;
    m_CurrentVelocity.z -= kBallisticStepFall;
    m_SteppedTime += kStep;
    if (m_GroundCollision && m_CurrentVelocity != tVec3<float>{0, 0, 0})
        Bounce();
}

void cBallisticShotCalculator::Bounce()
{
    const cEntityHost& host = GetEntityHost();
    const tVec3<float>& at = m_CurrentPosition;
    const float h0 = host.GetGroundHeight(at.x, at.y);
    if (!(h0 > at.z))
        return;
    const float hx = host.GetGroundHeight(at.x + 1.0f, at.y);
    const float hy = host.GetGroundHeight(at.x, at.y + 1.0f);
    const tVec3<float> normal = Normalize(tVec3<float>{-(hx - h0), -(hy - h0), 1.0f});
    if (!(Dot(normal, m_CurrentVelocity) < 0))
        return;
    const float speed = Length(m_CurrentVelocity);
    const tVec3<float> away = m_CurrentVelocity * (-1.0f / speed);
    m_CurrentVelocity = (normal * (2.0f * Dot(normal, away)) - away) * (speed * m_Damping);
}
