// The spring network's step: spring and damping forces computed by hand,
// fixed points, coincident points, the velocity factor and the strain.
#include "Game/Locomotion/SpringObject.h"

#include <gtest/gtest.h>

namespace
{
// An anchor fixed at the origin and a point of mass 1 hanging 2 below it,
// then moved to `start` with `velocity`.
cSpringObject Pendulum(const tVec3<float>& start, const tVec3<float>& velocity, float stiffness, float damping)
{
    cSpringObject springs;
    springs.AddPoint(cDynamicSphere({0, 0, 0}, 0, 0.0f));
    springs.AddPoint(cDynamicSphere({0, 0, -2}, 0, 1.0f));
    // The spring takes its rest length from where its points stand now, 2 apart, so the weight may
    // be moved only after this call. The first spring gets index 0.
    EXPECT_EQ(springs.AddSpring(cDynamicSpring(0, 1, stiffness, damping)), 0);
    springs.GetPoints()[1].position = start;
    springs.GetPoints()[1].velocity = velocity;
    return springs;
}

TEST(SpringObject, OneStepMovesTheHangingPointByTheHandComputedForce)
{
    // The expected values follow from velocity += force / mass, position += velocity, velocity *=
    // factor, in that order. "velocity halved" shows it: the position moves by the full 5/3 and
    // just the kept velocity drops to 5/6. "on the anchor" has length 0, which the force must not
    // divide by.
    const struct
    {
        const char* what;
        tVec3<float> start, velocity;
        float stiffness, damping, velocityFactor;
        float z, vz;
    } cases[] = {
        {"at rest", {0, 0, -2}, {0, 0, 0}, 1.0f, 0.5f, 1.0f, -2.0f, 0.0f},
        // F = -1 x (9 - 4) / 9 x (0, 0, -3) = (0, 0, 5/3).
        {"stretched", {0, 0, -3}, {0, 0, 0}, 1.0f, 0.5f, 1.0f, -3.0f + 5.0f / 3.0f, 5.0f / 3.0f},
        // F = -0.5 x ((0, 0, -2) . (0, 0, -1)) / 2 / 2 x (0, 0, -2) = (0, 0, 0.5).
        {"falling", {0, 0, -2}, {0, 0, -1}, 1.0f, 0.5f, 1.0f, -2.5f, -0.5f},
        {"velocity halved", {0, 0, -3}, {0, 0, 0}, 1.0f, 0.5f, 0.5f, -3.0f + 5.0f / 3.0f, 5.0f / 6.0f},
        {"on the anchor", {0, 0, 0}, {0, 0, 0}, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        cSpringObject springs = Pendulum(c.start, c.velocity, c.stiffness, c.damping);
        springs.SetVelocityFactor(c.velocityFactor);
        springs.Step();
        const cDynamicSphere& anchor = springs.GetPoints()[0];
        const cDynamicSphere& weight = springs.GetPoints()[1];
        EXPECT_FLOAT_EQ(weight.position.z, c.z) << c.what;
        EXPECT_FLOAT_EQ(weight.velocity.z, c.vz) << c.what;
        EXPECT_EQ(anchor.position.z, 0.0f) << c.what << ": a point of mass 0 never moves";
        EXPECT_EQ(anchor.velocity.z, 0.0f) << c.what;
        // The anchor receives the opposite of the force stored in the spring, even though its mass
        // of 0 keeps it still.
        EXPECT_FLOAT_EQ(springs.GetSprings()[0].force.z + anchor.force.z, 0.0f) << c.what;
    }
}

TEST(SpringObject, TheRestLengthIsTakenWhenTheSpringIsAddedAndStrainHasItsSign)
{
    cSpringObject springs = Pendulum({0, 0, -2}, {0, 0, 0}, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(springs.GetSprings()[0].restLength, 2.0f);
    EXPECT_FLOAT_EQ(springs.GetSprings()[0].restLengthSquared, 4.0f);
    EXPECT_FLOAT_EQ(springs.GetStrain(0), 0.0f);
    // Strain is (rest² - length²) / rest², so length 3 gives -5/4 and length 1 further down gives
    // 3/4.
    springs.GetPoints()[1].position = {0, 0, -3};
    EXPECT_FLOAT_EQ(springs.GetStrain(0), (4.0f - 9.0f) / 4.0f) << "stretched: below 0";
    springs.GetPoints()[1].position = {0, 0, -1};
    EXPECT_GT(springs.GetStrain(0), 0.0f) << "compressed";
    // An index with no spring answers 0.
    EXPECT_EQ(springs.GetStrain(5), 0.0f);

    // This point lies on the anchor, so its spring gets rest length 0, by which the strain must
    // not be divided.
    springs.AddPoint(cDynamicSphere({0, 0, 0}, 0, 2.0f));
    const int zeroLength = springs.AddSpring(cDynamicSpring(0, 2, 1.0f, 0.5f));
    EXPECT_EQ(springs.GetStrain(zeroLength), 0.0f) << "no rest length, no strain";
    // Points 0 to 2 exist by now; an end outside that range refuses the spring with -1.
    EXPECT_EQ(springs.AddSpring(cDynamicSpring(0, 7, 1.0f, 0.5f)), -1);
    EXPECT_EQ(springs.AddSpring(cDynamicSpring(-1, 1, 1.0f, 0.5f)), -1);
    EXPECT_FLOAT_EQ(springs.GetPoints()[2].GetInverseMass(), 0.5f);
}

TEST(SpringObject, AStretchedPendulumSettlesBackToItsRestLength)
{
    cSpringObject springs = Pendulum({0.5f, 0, -3}, {0, 0, 0}, 0.4f, 0.7f);
    springs.SetVelocityFactor(0.9f);
    for (int tick = 0; tick < 400; ++tick)
        springs.Step();
    // No gravity acts here, so the weight may come to rest in any direction from the anchor. The
    // length is therefore tested, not the coordinates.
    EXPECT_NEAR(Length(springs.GetPoints()[1].position), 2.0f, 1e-3f);
    EXPECT_NEAR(Length(springs.GetPoints()[1].velocity), 0.0f, 1e-4f);
}
} // namespace
