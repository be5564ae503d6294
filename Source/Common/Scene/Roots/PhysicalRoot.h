// cPhysicalRoot: the motion state the physical model integrates (velocity,
// angular velocity, the force gathered for the next step, a constant force
// such as gravity, the inverse mass). It stands outside the kind system.
#pragma once

#include "Common/Math/Vector.h"

class cPhysicalRoot
{
public:
    virtual ~cPhysicalRoot() = default;

    // The force of a step starts from the constant force.
    void AddConstantForce();
    void ClearForce() { m_Force = {0, 0, 0}; }

    tVec3<float> m_Velocity = {0, 0, 0};
    tVec3<float> m_AngularVelocity = {0, 0, 0};
    tVec3<float> m_Force = {0, 0, 0};
    tVec3<float> m_Torque = {0, 0, 0};
    tVec3<float> m_ConstantForce = {0, 0, 0.1f};
    float m_InverseMass = 1.0f;
};
