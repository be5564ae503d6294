// A small mass-and-spring network: point masses (cDynamicSphere) joined by
// damped springs (cDynamicSpring). The body dynamics of vehicles hangs one
// heavy point from fixed anchors this way so that the body sways and
// settles. Every step is part of the 40 Hz simulation.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>
#include <vector>

class cDynamicSphere
{
public:
    // A mass of 0 makes a fixed point.
    cDynamicSphere(const tVec3<float>& position, int tag, float mass);

    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    float GetInverseMass() const { return m_InverseMass; }
    // A moving point: velocity += force / mass, then position += velocity.
    void Integrate();

    tVec3<float> position;
    tVec3<float> velocity = {0, 0, 0};
    tVec3<float> force = {0, 0, 0};
    int tag;

private:
    float m_Mass = 0.0f;
    float m_InverseMass = 0.0f;
};

class cDynamicSpring
{
public:
    cDynamicSpring(int first, int second, float stiffness, float damping)
        : first(first), second(second), stiffness(stiffness), damping(damping)
    {
    }

    int first;
    int second;
    float stiffness = 1.0f;
    float damping = 0.5f;
    float restLength = 0.0f;        // set when the spring is added
    float restLengthSquared = 0.0f; // set when the spring is added
    tVec3<float> force = {0, 0, 0}; // of the last step
};

// The colour (ARGB) of a spring's gizmo line: white at rest, greener the
// more it is stretched, redder the more it is compressed, full colour from
// 10 % strain.
uint32_t GizmoColour(float strain);

class cSpringObject
{
public:
    int AddPoint(const cDynamicSphere& point);
    // The rest length is the two points' distance now. A spring naming a
    // point the object does not hold is refused (-1).
    int AddSpring(const cDynamicSpring& spring);
    // The forces of the springs in order, then each point integrated and
    // its velocity scaled by the velocity factor.
    void Step();

    float GetVelocityFactor() const { return m_VelocityFactor; }
    void SetVelocityFactor(float factor) { m_VelocityFactor = factor; }
    std::vector<cDynamicSphere>& GetPoints() { return m_Points; }
    const std::vector<cDynamicSphere>& GetPoints() const { return m_Points; }
    const std::vector<cDynamicSpring>& GetSprings() const { return m_Springs; }
    // (rest length² − length²) / rest length²: below 0 stretched, above
    // compressed; 0 for a spring of no rest length or no such spring.
    float GetStrain(int spring) const;
    // Every spring as a line from its second point to its first, coloured
    // by its strain (GizmoColour).
    void DrawGizmo() const;

private:
    float m_VelocityFactor = 1.0f;
    std::vector<cDynamicSphere> m_Points;
    std::vector<cDynamicSpring> m_Springs;
};
