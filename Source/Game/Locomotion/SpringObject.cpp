/*
 * Simulates point masses joined by damped springs and shows the springs as lines coloured by
 * strain. Points must be added before the springs that name them, because a spring holds indexes
 * into the point list and takes its rest length from the positions at that moment. Step sums the
 * forces of all springs before it moves a point, so no spring sees a half-moved network.
 */
#include "Game/Locomotion/SpringObject.h"

#include "Common/Win32/GfxApi.h"

#include <cmath>

cDynamicSphere::cDynamicSphere(const tVec3<float>& position, int tag, float mass) : position(position), tag(tag)
{
    SetMass(mass);
}

void cDynamicSphere::SetMass(float mass)
{
    m_Mass = mass;
    // An inverse of 0 stands for a fixed point, and also avoids dividing by a zero mass.
    m_InverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
}

void cDynamicSphere::Integrate()
{
    if (m_InverseMass == 0.0f)
        return;
    // The new velocity already moves the point in this step. There is no time factor, so
    // velocities are per step: mass 2 at rest under force 4 gets velocity 2 and moves by 2.
    velocity += m_InverseMass * force;
    position += velocity;
}

int cSpringObject::AddPoint(const cDynamicSphere& point)
{
    m_Points.push_back(point);
    return int(m_Points.size()) - 1;
}

int cSpringObject::AddSpring(const cDynamicSpring& spring)
{
    const int count = int(m_Points.size());
    if (spring.first < 0 || spring.first >= count || spring.second < 0 || spring.second >= count)
        return -1;
    cDynamicSpring added = spring;
    // Any rest length the caller put in the spring is overwritten in the copy.
    added.restLengthSquared = LengthSquared(m_Points[size_t(spring.second)].position - m_Points[size_t(spring.first)].position);
    added.restLength = std::sqrt(added.restLengthSquared);
    m_Springs.push_back(added);
    return int(m_Springs.size()) - 1;
}

void cSpringObject::Step()
{
    // The springs add to these forces, so they start from zero; a force written to a point before
    // Step is lost.
    for (cDynamicSphere& point : m_Points)
        point.force = {0, 0, 0};
    for (cDynamicSpring& spring : m_Springs)
    {
        cDynamicSphere& a = m_Points[size_t(spring.first)];
        cDynamicSphere& b = m_Points[size_t(spring.second)];
        const tVec3<float> d = b.position - a.position;
        const float lengthSquared = LengthSquared(d);
        // Coincident points exert no force on each other.
        if (lengthSquared == 0.0f)
        {
            spring.force = {0, 0, 0};
            continue;
        }
        const float length = std::sqrt(lengthSquared);
        // Works on squared lengths and is later multiplied by d. With stiffness 1, rest length 1
        // and length 2 it is -(4 - 1) / 4 = -0.75, so b is pulled toward a with a force of 1.5.
        const float stretch = -spring.stiffness * (lengthSquared - spring.restLengthSquared) / lengthSquared;
        // Dividing by the length twice leaves, once multiplied by d, only the part of the relative
        // velocity that runs along the spring.
        const float damping = spring.damping * Dot(d, b.velocity - a.velocity) / length / length;
        spring.force = (stretch - damping) * d;
        a.force -= spring.force;
        b.force += spring.force;
    }
    for (cDynamicSphere& point : m_Points)
    {
        point.Integrate();
        point.velocity = m_VelocityFactor * point.velocity;
    }
}

float cSpringObject::GetStrain(int index) const
{
    if (index < 0 || index >= int(m_Springs.size()))
        return 0.0f;
    const cDynamicSpring& spring = m_Springs[size_t(index)];
    // A spring of no rest length has no strain to show.
    if (!(spring.restLengthSquared > 0.0f))
        return 0.0f;
    const tVec3<float> d = m_Points[size_t(spring.second)].position - m_Points[size_t(spring.first)].position;
    // Squares make this uneven: a rest length of 2 gives 0.75 when compressed to 1, but -1.25 when
    // stretched to 3.
    return (spring.restLengthSquared - LengthSquared(d)) / spring.restLengthSquared;
}

uint32_t GizmoColour(float strain)
{
    // A strain of -0.05 gives about 127.5, cut to 127, and so the colour 0xFF7FFF7F. Beyond 10 %
    // the value turns negative and is held at 0 before the unsigned conversion.
    const float fade = 255.0f - 2550.0f * std::fabs(strain);
    const uint32_t c = fade > 0.0f ? uint32_t(fade) : 0u;
    if (strain < 0.0f)
        return 0xFF000000u | c << 16 | 0xFF00u | c;
    return 0xFFFF0000u | c << 8 | c;
}

void cSpringObject::DrawGizmo() const
{
    for (size_t i = 0; i < m_Springs.size(); ++i)
    {
        const cDynamicSpring& spring = m_Springs[i];
        cGfxApi::DrawLine(m_Points[size_t(spring.second)].position, m_Points[size_t(spring.first)].position,
                          GizmoColour(GetStrain(int(i))));
    }
}
