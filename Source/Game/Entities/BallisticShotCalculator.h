// cBallisticShotCalculator: the arc of a thrown or lobbed projectile. It
// solves, once, the launch velocity that carries the projectile from its
// start to its target under gravity at a given start speed (the flatter of
// the two arcs), and then gives the projectile's position at any time,
// either on the plain arc or stepped along it bouncing off the ground.
// Times are in seconds; the vertical axis is Z.
#pragma once

#include "Common/Math/Vector.h"

class cBallisticShotCalculator
{
public:
    // Gravity along Z.
    static constexpr float kGravity = -3.27f;
    // The ground-stepping step, in seconds.
    static constexpr float kStep = 0.02f;
    // Steps one GetPosition call takes at most (60 s of flight).
    static constexpr int kMaxStepsPerCall = 3000;
    static constexpr const char* kNoArcMessage = "Ballistic shoot: Nincs ilyen szog";
    static constexpr const char* kNoFlightTimeMessage = "Ballistic shoot: Nincs ilyen szog2";

    // Solves the launch; without an arc reaching the target in a positive
    // time it posts why and stays invalid.
    cBallisticShotCalculator(bool groundCollision, const tVec3<float>& start, const tVec3<float>& target,
                             float startSpeed, float damping);
    virtual ~cBallisticShotCalculator() = default;

    // (0, 0, 0) when invalid; with ground collision the position stepped to
    // `time` (stepping only goes forward); otherwise the point of the arc.
    tVec3<float> GetPosition(float time);

    bool IsValid() const { return m_Valid; }
    // Seconds from the launch to the target; meaningful only when valid.
    float GetFlightTime() const { return m_FlightTime; }
    const tVec3<float>& GetLaunchVelocity() const { return m_LaunchVelocity; }
    const tVec3<float>& GetCurrentVelocity() const { return m_CurrentVelocity; }
    float GetSteppedTime() const { return m_SteppedTime; }

private:
    void SolveLaunch();
    void StepTo(float time);
    void Step();
    // A velocity heading into the ground is mirrored about its normal and damped.
    void Bounce();

    tVec3<float> m_Start;
    tVec3<float> m_Target;
    float m_StartSpeed;
    tVec3<float> m_LaunchVelocity = {0, 0, 0};
    float m_FlightTime = -1.0f;
    bool m_GroundCollision;
    float m_Damping;
    tVec3<float> m_CurrentVelocity = {0, 0, 0};
    tVec3<float> m_CurrentPosition = {0, 0, 0};
    float m_SteppedTime = 0.0f;
    bool m_Valid = false;
};
