// Particle modifiers at work: how much and how emitters emit (rates,
// spreads, shapes, trails), the forces, the group's numbers, the appearance
// kinds, and that particles never touch a synchronised random stream and
// replay alike from one visual seed.
#include "Common/Math/Vector.h"
#include "Common/System/Random.h"
#include "Game/Effects/ModifierAppearance.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierForces.h"
#include "Game/Effects/ModifierGroup.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Multiplayer/SyncChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace
{
// A definition built in the test and the one system run of it.
class cBuiltSystem
{
public:
    explicit cBuiltSystem(int maxParticles = 5000) { m_Definition->SetMaxParticles(maxParticles); }
    // The system refers to the definition it was built from, so it is destroyed before the
    // definition is given up. Relying on member destruction would reverse that, as members go only
    // after this body.
    ~cBuiltSystem()
    {
        m_System.reset();
        m_Definition->LeaveCache();
    }
    // A copy would hold the same definition pointer and call LeaveCache on it a second time.
    cBuiltSystem(const cBuiltSystem&) = delete;
    cBuiltSystem& operator=(const cBuiltSystem&) = delete;

    // The definition takes the modifier definition.
    template <class tKind>
    tKind* Add(tKind* modifier)
    {
        // Index -1 appends, so the order of the Add calls is the order in GetModifiers, which
        // PlaceParticle's emitterIndex relies on. The returned pointer is for setting values only;
        // the definition keeps the modifier.
        m_Definition->InsertModifier(modifier, -1);
        return modifier;
    }
    // Must come before System or Run, which use m_System without a check. The modifiers are added
    // first, so that the system is built from the full definition.
    cParticleSystem& Start()
    {
        m_System = std::make_unique<cParticleSystem>(*m_Definition);
        return *m_System;
    }
    cParticleSystem& System() { return *m_System; }
    // Ticks the system and answers how many particles each tick made.
    std::vector<int> Run(int ticks)
    {
        std::vector<int> made;
        for (int tick = 0; tick < ticks; ++tick)
        {
            const int before = m_System->GetLiveParticles().count;
            UpdateParticleSystem(*m_System);
            made.push_back(m_System->GetLiveParticles().count - before);
        }
        return made;
    }

private:
    cParticleSystemTemplate* m_Definition = new cParticleSystemTemplate;
    std::unique_ptr<cParticleSystem> m_System;
};

// The first key of a keyed track.
template <class tTrack, class tValue>
void SetTrack(tTrack& track, const tValue& value)
{
    track.keys[0].value = value;
}

// An emitter that emits nothing by itself: the particles of a test are placed by hand.
cModifierEmitterTemplate* SilentEmitter(int group = 0)
{
    auto* emitter = new cModifierEmitterTemplate;
    SetTrack(*emitter->GetAmount(), 0.0f);
    emitter->SetGroup(group);
    return emitter;
}

// The emitter must be a modifier the system already has, at the place it was added. Callers keep
// the returned reference while placing more particles, so a later AllocParticle must not move the
// earlier ones. With a life of 10, an age of 8 is a progress of 80 percent.
cParticle& PlaceParticle(cParticleSystem& system, const tVec3<float>& position, const tVec3<float>& direction,
                         int emitterIndex = 0)
{
    cParticle* particle = system.AllocParticle();
    particle->Position = position;
    particle->Direction = direction;
    particle->Speed = 1.0f;
    particle->Age = 0.0f;
    particle->LifeTime = 10.0f;
    particle->Color = 0xFF000000u;
    particle->Emitter = static_cast<cModifierEmitter*>(system.GetModifiers()[emitterIndex]);
    return *particle;
}

void ExpectNear(const tVec3<float>& actual, const tVec3<float>& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}
} // namespace

// ---------------------------------------------------------------- emitters

TEST(Emitters, AmountGivesWholeParticlesPerTickOrOneEveryFewTicks)
{
    struct cCase
    {
        float amount;
        std::vector<int> made; // per tick
    };
    // From 1 up the amount is a count per tick, with 2.5 giving 3. Below 1 it becomes an interval:
    // 1 / 0.25 is one particle every 4 ticks, and 1 / 0.4 = 2.5 is one every 3. An amount of 0
    // must give none rather than divide.
    const cCase cases[] = {
        {3.0f, {3, 3, 3, 3, 3, 3, 3, 3}}, {2.5f, {3, 3, 3, 3, 3, 3, 3, 3}}, {1.0f, {1, 1, 1, 1, 1, 1, 1, 1}},
        {0.25f, {0, 0, 0, 1, 0, 0, 0, 1}}, {0.4f, {0, 0, 1, 0, 0, 1, 0, 0}}, {0.0f, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const cCase& c : cases)
    {
        cBuiltSystem built;
        SetTrack(*built.Add(new cModifierEmitterTemplate)->GetAmount(), c.amount);
        built.Start();
        EXPECT_EQ(built.Run(8), c.made) << c.amount;
    }
    // With room for four particles, the second tick can place only one of its three and the third
    // tick none.
    cBuiltSystem full(4);
    SetTrack(*full.Add(new cModifierEmitterTemplate)->GetAmount(), 3.0f);
    full.Start();
    EXPECT_EQ(full.Run(3), (std::vector<int>{3, 1, 0})) << "the limit stops emission";
}

TEST(Emitters, SpeedFactorsAndRotationSpeedsTakeTheirSteps)
{
    cBuiltSystem built;
    auto* emitter = built.Add(new cModifierEmitterTemplate);
    // 40 ticks of 100 make 4000 particles, which stays below the default limit of 5000, so the
    // limit does not cut the sample short.
    SetTrack(*emitter->GetAmount(), 100.0f);
    emitter->SetRandomizeSpeed(true);
    emitter->SetRandomizeSpeedValue(2.0f);
    emitter->SetParticleRotationRnd(3.0f);
    built.Start();
    built.Run(40);
    std::set<int> steps;
    std::set<float> turns;
    for (const cParticle* particle : built.System().GetLiveParticles())
    {
        // A factor drawn in steps of a thousandth is a whole number after this scaling; the
        // tolerance only takes up float rounding.
        const float thousandths = particle->SpeedFactor * 1000.0f;
        EXPECT_NEAR(thousandths, std::round(thousandths), 1e-2f);
        steps.insert(int(std::round(thousandths)));
        turns.insert(particle->RotationSpeed);
    }
    EXPECT_GE(*steps.begin(), 0);
    EXPECT_LE(*steps.rbegin(), 2000);
    // 4000 even draws from 2001 steps would hit about 1730 different ones, so 1200 leaves wide
    // room for chance and still rules out a coarser step.
    EXPECT_GT(steps.size(), 1200u) << "0 to 2 in 2001 steps";
    // The draws run from 0 to 3, and 0 is replaced by 1 so that no particle stands still. The same
    // holds for the signed case below, whose set has no 0 either.
    EXPECT_EQ(turns, (std::set<float>{1, 2, 3})) << "a draw of 0 turns by 1";

    cBuiltSystem both;
    auto* signedEmitter = both.Add(new cModifierEmitterTemplate);
    SetTrack(*signedEmitter->GetAmount(), 100.0f);
    signedEmitter->SetParticleRotationRnd(3.0f);
    signedEmitter->SetParticleRotationSigned(true);
    both.Start();
    both.Run(5);
    // The set still holds the turns of the unsigned emitter, which would hide a missing positive
    // value.
    turns.clear();
    for (const cParticle* particle : both.System().GetLiveParticles())
        turns.insert(particle->RotationSpeed);
    EXPECT_EQ(turns, (std::set<float>{-3, -2, -1, 1, 2, 3}));
}

TEST(Emitters, AlphaReplacesTheColoursByteClampedAndLeavesTheChannels)
{
    struct cCase
    {
        float alpha;
        Argb colour;
    };
    // The colour's own alpha 0x10 must vanish in each case. 0.5 * 255 = 127.5 is cut to 0x7F; 1.1
    // and -0.2 are held at 0xFF and 0x00 and must not wrap round into the red channel.
    for (const cCase& c : {cCase{1.0f, 0xFF336699u}, {0.5f, 0x7F336699u}, {1.1f, 0xFF336699u}, {-0.2f, 0x00336699u}})
    {
        cBuiltSystem built;
        auto* emitter = built.Add(new cModifierEmitterTemplate);
        emitter->SetLifeTime(0); // read at progress 0, where the colour keys give the colour as it stands
        SetTrack(*emitter->GetParticleColor(), Argb(0x10336699u));
        emitter->GetParticleColor()->keys[1].value = 0x10336699u;
        SetTrack(*emitter->GetParticleAlpha(), c.alpha);
        built.Start();
        built.Run(1);
        ASSERT_EQ(built.System().GetLiveParticles().count, 1);
        EXPECT_EQ(built.System().GetLiveParticles()[0]->Color, c.colour) << c.alpha;
    }
}

TEST(Emitters, ShapesPlaceAndAimTheirParticles)
{
    // Far from the origin and different on each axis, so a shape that forgot the system's position
    // or mixed up two axes would miss by much more than its own size.
    const tVec3<float> at{100.0f, -50.0f, 20.0f};
    {
        cBuiltSystem cube;
        auto* emitter = cube.Add(new cModifierEmitterCubeTemplate);
        SetTrack(*emitter->GetAmount(), 50.0f);
        cube.Start().SetPosition(at);
        cube.Run(4);
        float widest = 0.0f;
        for (const cParticle* particle : cube.System().GetLiveParticles())
            for (int axis = 0; axis < 3; ++axis)
            {
                const float off = std::fabs(Component(particle->Position, axis) - Component(at, axis));
                EXPECT_LE(off, 5.0f) << "side 10 about the system";
                widest = std::max(widest, off);
            }
        // 200 particles give 600 offsets. If they are spread evenly up to 5, the chance that all
        // stay below 4 is practically zero.
        EXPECT_GT(widest, 4.0f) << "the whole cube is used";
    }
    {
        cBuiltSystem spray;
        auto* emitter = spray.Add(new cModifierEmitterSprayTemplate);
        SetTrack(*emitter->GetAmount(), 20.0f);
        // With no angle the spray has no spread, so one direction is expected of all its
        // particles. The velocity along +x is there to show that it does not steer them.
        SetTrack(*emitter->GetAngle(), 0.0f);
        SetTrack(*emitter->GetParticleVelocity(), tVec3<float>{5.0f, 0.0f, 0.0f});
        spray.Start();
        spray.Run(1);
        for (const cParticle* particle : spray.System().GetLiveParticles())
            ExpectNear(particle->Direction, {0.0f, 1.0f, 0.0f}, "angle 0 goes along +y, whatever the velocity");
    }
    {
        cBuiltSystem sphere;
        auto* emitter = sphere.Add(new cModifierEmitterSphereTemplate);
        SetTrack(*emitter->GetAmount(), 20.0f);
        SetTrack(*emitter->GetRadius(), 4.0f);
        sphere.Start().SetPosition(at);
        sphere.Run(1);
        for (const cParticle* particle : sphere.System().GetLiveParticles())
        {
            const tVec3<float> off = particle->Position - at;
            // A particle exactly at the centre has no outward direction, and normalising its zero
            // offset would give no usable value.
            if (LengthSquared(off) == 0.0f)
                continue;
            ExpectNear(particle->Direction, Normalize(off), "leaves radially");
        }
    }
}

TEST(Emitters, DisabledEmittersStopWhileParticlesAndOtherModifiersRun)
{
    cBuiltSystem built;
    auto* emitter = built.Add(new cModifierEmitterTemplate);
    SetTrack(*emitter->GetParticleVelocity(), tVec3<float>{0.0f, 0.0f, 1.0f});
    auto* friction = built.Add(new cModifierFrictionTemplate);
    SetTrack(*friction->GetFriction(), 0.5f);
    built.Start();
    built.Run(2);
    // Set on the running system and not on the definition: emission stops, while movement and the
    // friction modifier carry on.
    built.System().SetDisableEmitters(true);
    const float speed = built.System().GetLiveParticles()[0]->Speed;
    const float height = built.System().GetLiveParticles()[0]->Position.z;
    // Three zeros mean that none was made and none died, so index 0 is still the particle whose
    // speed and height were noted. Friction 0.5 halves the speed on each of the three ticks, hence
    // the eighth below.
    EXPECT_EQ(built.Run(3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(built.System().GetLiveParticles()[0]->Speed, speed / 8.0f);
    EXPECT_GT(built.System().GetLiveParticles()[0]->Position.z, height);
}

TEST(Emitters, ChildEmittersFollowTheirParticleThenFinishAndLeave)
{
    cBuiltSystem built;
    auto* parent = built.Add(new cModifierEmitterTemplate);
    parent->SetLifeTime(2); // emits on its first tick only
    SetTrack(*parent->GetDuration(), 3.0f);
    SetTrack(*parent->GetParticleVelocity(), tVec3<float>{0.0f, 0.0f, 1.0f});
    auto* child = new cModifierEmitterTemplate;
    SetTrack(*child->GetDuration(), 2.0f);
    parent->SetEmitterTemplate(child);
    cParticleSystem& system = built.Start();
    system.SetPosition({10.0f, 0.0f, 0.0f});

    // The first tick makes the carrier and, for it, an emitter instance that joins the system's
    // modifiers behind the parent.
    UpdateParticleSystem(system);
    ASSERT_EQ(system.GetModifiers().count, 2) << "the particle got a child emitter";
    // Points at an instance the system may remove. It can be read as long as the modifier count is
    // 2 and must not be touched after the last Run below.
    auto* trail = static_cast<cModifierEmitter*>(system.GetModifiers()[1]);
    const cParticle* carrier = system.GetLiveParticles()[0];
    EXPECT_EQ(carrier->Position, (tVec3<float>{0.0f, 0.0f, 0.0f})) << "a carrier is placed without the system's position";
    for (int tick = 2; tick <= 3; ++tick)
    {
        UpdateParticleSystem(system);
        EXPECT_EQ(trail->GetOffset(), carrier->Position) << tick;
        EXPECT_FALSE(trail->IsFinished()) << tick;
        // New particles join the end of the live list, so the last one is what the trail made in
        // this tick.
        const cParticle* newest = system.GetLiveParticles()[system.GetLiveParticles().count - 1];
        // The carrier holds a place relative to the system, its trail particles a full one: the
        // system's (10, 0, 0) is added once, for the trail and not for the carrier.
        EXPECT_EQ(newest->Position, carrier->Position + system.GetPosition()) << "the trail's particles are placed on it";
    }
    // The trail finishes with its carrier but stays in the system while particles made by it live,
    // as they still refer to it. Their duration is 2, so the three ticks after this are enough to
    // clear them.
    UpdateParticleSystem(system); // the carrier dies at age 3
    EXPECT_TRUE(trail->IsFinished());
    EXPECT_EQ(system.GetModifiers().count, 2) << "its particles still live";
    built.Run(3);
    EXPECT_EQ(system.GetLiveParticles().count, 0);
    EXPECT_EQ(system.GetModifiers().count, 1) << "a finished trail without particles leaves";
}

// Trails of trails whose middle particles are born dead (Duration 0): such a
// particle never moves, so its death must retire its own child there, before
// the middle emitter leaves the system and the particle is reused.
TEST(Emitters, AParticleBornDeadRetiresItsChildBeforeItsEmitterLeaves)
{
    // The limit of 8 is small so that freed particles are soon taken again, and a child still tied
    // to a dead one would follow the wrong particle.
    cBuiltSystem built(8);
    auto* top = built.Add(new cModifierEmitterTemplate);
    top->SetLifeTime(2); // one carrier, on the first tick
    SetTrack(*top->GetDuration(), 3.0f);
    auto* middle = new cModifierEmitterTemplate;
    SetTrack(*middle->GetDuration(), 0.0f);
    auto* bottom = new cModifierEmitterTemplate;
    SetTrack(*bottom->GetDuration(), 1.0f);
    middle->SetEmitterTemplate(bottom);
    top->SetEmitterTemplate(middle);
    cParticleSystem& system = built.Start();

    built.Run(12);
    // Only the top emitter, which belongs to the definition, may be left; middle and bottom ones
    // were made for single particles.
    EXPECT_EQ(system.GetModifiers().count, 1) << "every trail of a dead particle finished and left";
    EXPECT_EQ(system.GetLiveParticles().count, 0);
}

TEST(Emitters, AnEmitterTemplateOfAnotherKindMakesNoChild)
{
    cBuiltSystem built;
    // The parent still emits its one particle a tick; the wind definition is just not taken as a
    // trail, so the modifier count stays at 1.
    built.Add(new cModifierEmitterTemplate)->SetEmitterTemplate(new cModifierWindTemplate);
    built.Start();
    built.Run(3);
    EXPECT_EQ(built.System().GetModifiers().count, 1);
    EXPECT_EQ(built.System().GetLiveParticles().count, 3);
}

// ---------------------------------------------------------------- forces and groups

TEST(Forces, EachPushesTheParticlesOfItsGroupAsItShould)
{
    // The definitions' ApplyTo is called directly and the system is never ticked, so no particle
    // ages or moves, and each check sees the work of a single modifier. The forces keep their
    // default group, that of the first emitter.
    cBuiltSystem built;
    built.Add(SilentEmitter(0));
    built.Add(SilentEmitter(1));
    auto* wind = built.Add(new cModifierWindTemplate);
    auto* vacuum = built.Add(new cModifierVacuumTemplate);
    auto* gravity = built.Add(new cModifierGravityTemplate);
    auto* friction = built.Add(new cModifierFrictionTemplate);
    cParticleSystem& system = built.Start();
    const tVec3<float> still{0.0f, 0.0f, 0.0f};

    cParticle& mine = PlaceParticle(system, {0, 0, 0}, still);
    cParticle& other = PlaceParticle(system, {0, 0, 0}, still, 1);
    cParticle& spent = PlaceParticle(system, {0, 0, 0}, still);
    // Age equal to the lifetime already counts as the end, so the forces must pass this particle
    // over.
    spent.Age = spent.LifeTime;
    wind->ApplyTo(system, 0);
    ExpectNear(mine.Direction, still, "default direction: no wind");
    wind->SetDirection({1.0f, 0.0f, 0.0f});
    wind->ApplyTo(system, 0);
    ExpectNear(mine.Direction, {1.0f, 0.0f, 0.0f}, "power 100 adds the direction");
    ExpectNear(other.Direction, still, "another group");
    ExpectNear(spent.Direction, still, "a particle at the end of its life");

    // Vacuum with its defaults: inner 10, outer 100, strength 1, strictly between.
    cParticle& at55 = PlaceParticle(system, {55.0f, 0.0f, 0.0f}, still);
    cParticle& at10 = PlaceParticle(system, {0.0f, 10.0f, 0.0f}, still);
    cParticle& at100 = PlaceParticle(system, {0.0f, 0.0f, 100.0f}, still);
    vacuum->ApplyTo(system, 0);
    ExpectNear(at55.Direction, {-0.45f, 0.0f, 0.0f}, "0.45 toward the centre at 55");
    ExpectNear(at10.Direction, still, "at the inner range");
    ExpectNear(at100.Direction, still, "at the outer range");

    cParticle& falling = PlaceParticle(system, {500, 0, 0}, {0.0f, 0.0f, -1.0f});
    cParticle& rising = PlaceParticle(system, {500, 0, 0}, {0.0f, 0.0f, 1.0f});
    // Gravity treats the two differently. For a particle heading straight down the unit of pull
    // goes into the speed, 1 to 2, and the direction stays. For a rising one it is added to the
    // direction, 1 - 1 = 0, and the speed stays.
    gravity->ApplyTo(system, 0);
    ExpectNear(falling.Direction, {0.0f, 0.0f, -1.0f}, "falling keeps on");
    EXPECT_EQ(falling.Speed, 2.0f);
    ExpectNear(rising.Direction, still, "rising stops");
    EXPECT_EQ(rising.Speed, 1.0f);

    for (const float value : {1.0f, 0.0f, 0.5f})
    {
        SetTrack(*friction->GetFriction(), value);
        // Each value gets a fresh particle, since friction also slows the ones placed earlier.
        // Applied twice, 0.5 takes the speed from 4 to 2 to 1; 1 changes nothing and 0 stops it.
        cParticle& moving = PlaceParticle(system, {500, 0, 0}, {1.0f, 0.0f, 0.0f});
        moving.Speed = 4.0f;
        friction->ApplyTo(system, 0);
        friction->ApplyTo(system, 0);
        EXPECT_EQ(moving.Speed, 4.0f * value * value) << value;
    }
}

TEST(ModifierGroups, ChildrenTakeTheGroupsNumberButNestedGroupsKeepTheirs)
{
    cModifierGroupTemplate group;
    group.SetGroup(2);
    auto* wind = new cModifierWindTemplate;
    auto* nested = new cModifierGroupTemplate;
    auto* friction = new cModifierFrictionTemplate;
    group.AddModifier(wind);
    EXPECT_EQ(wind->GetGroup(), 2) << "at once";
    // The nested group takes the number 2 when it is added and hands it to the friction added to
    // it. A later SetGroup on the outer group does not reach either of them.
    group.AddModifier(nested);
    nested->AddModifier(friction);
    group.SetGroup(5);
    EXPECT_EQ(wind->GetGroup(), 5);
    EXPECT_EQ(nested->GetGroup(), 2) << "a nested group is left alone";
    EXPECT_EQ(friction->GetGroup(), 2);
    EXPECT_EQ(group.GetLifeTime(), 0.0f) << "a group is endless";

    group.AddModifier(new cModifierGravityTemplate);
    // Removal fills the gap with the last child instead of moving all up: wind, nested, gravity
    // becomes gravity, nested. Indices held across a removal may name another child afterwards.
    group.RemoveModifier(0);
    ASSERT_EQ(group.GetModifierCount(), 2);
    EXPECT_NE(ObjectCast<cModifierGravityTemplate>(group.GetModifier(0)), nullptr) << "the last takes the place";
    EXPECT_EQ(group.GetModifier(1), nested);
}

TEST(ModifierGroups, AGroupTicksItsChildrenOnlyWhileActive)
{
    cBuiltSystem built;
    built.Add(SilentEmitter());
    auto* group = built.Add(new cModifierGroupTemplate);
    auto* friction = new cModifierFrictionTemplate;
    SetTrack(*friction->GetFriction(), 0.5f);
    friction->SetDelay(2);
    group->AddModifier(friction);
    cParticleSystem& system = built.Start();
    cParticle& particle = PlaceParticle(system, {0, 0, 0}, {0, 0, 0});
    // The life is longer than the seven ticks of the test, so the particle cannot die and drop out
    // of the friction's reach.
    particle.LifeTime = 100.0f;
    particle.Speed = 64.0f;
    built.Run(4);
    // Three halvings in four ticks: 64, 32, 16, 8. The first tick does nothing because of the
    // delay.
    EXPECT_EQ(particle.Speed, 8.0f) << "the child waits out its delay (ticks 2 to 4), then works";
    // Switched off on the definition after the system has started, so a running system must follow
    // its definition's flag and not a copy taken at the start.
    group->SetEnable(false);
    built.Run(3);
    EXPECT_EQ(particle.Speed, 8.0f) << "a disabled group stops its children";
}

// ---------------------------------------------------------------- appearance

TEST(Appearance, SetAndModifyKindsWorkInsideTheirKeyWindow)
{
    cBuiltSystem built;
    built.Add(SilentEmitter());
    auto* size = built.Add(new cModifierSetsizeTemplate);
    // Both keys hold 7, so the size inside the window is the same everywhere and only its limits
    // are tested. They belong to it: 20 and 80 apply, 10 and 90 do not.
    size->GetTrack()->keys.Clear();
    size->GetTrack()->keys.Add({20.0f, 7.0f});
    size->GetTrack()->keys.Add({80.0f, 7.0f});
    auto* colour = built.Add(new cModifierModifycolorTemplate);
    auto* texture = built.Add(new cModifierModifyTextureTemplate);
    texture->SetStart(4);
    auto* alpha = built.Add(new cModifierModifyalphaTemplate);
    auto* setAlpha = built.Add(new cModifierSetalphaTemplate);
    cParticleSystem& system = built.Start();
    cParticle& particle = PlaceParticle(system, {0, 0, 0}, {0, 0, 0});

    struct cWindow
    {
        float progress, size;
    };
    particle.Size = 1.0f;
    for (const cWindow& w : {cWindow{10, 1}, {20, 7}, {50, 7}, {80, 7}, {90, 1}})
    {
        size->ApplyTo(system, w.progress);
        EXPECT_EQ(particle.Size, w.size) << w.progress;
        // Put back to 1 so that a step outside the window shows as an unchanged size and not as
        // the 7 of the step before.
        particle.Size = 1.0f;
    }

    // (alpha, red, green, blue) (255, 200, 100, 0) plus (0, 100, 100, 100); the track's own alpha is not added.
    particle.Color = 0xFFC86400u;
    SetTrack(*colour->GetTrack(), Argb(0x80646464u));
    // The second key gets the same colour, so the track is constant. Red then sums to 200 + 100 =
    // 300 and is held at 255, green to 200 and blue to 100, which is FFC864.
    colour->GetTrack()->keys[1].value = 0x80646464u;
    colour->ApplyTo(system, 0);
    EXPECT_EQ(particle.Color, 0xFFFFC864u) << "added channel by channel, each at most 255";

    for (const int frame : {5, 6})
    {
        texture->ApplyTo(system, 0);
        EXPECT_EQ(particle.TextureFrame, frame) << "from Start 4, one a tick";
    }

    struct cAlpha
    {
        bool modify;
        float value;
        Argb before, after;
    };
    // Modify adds to the particle's alpha: 200 plus about half of 255 passes 255 and is held
    // there, and 200 - 255 is held at 0. Set replaces the alpha, so the 0x10 before it has no
    // effect, and 1.1 is held at 0xFF.
    const cAlpha alphas[] = {{true, 0.5f, 0xC8000000u, 0xFF000000u},
                             {true, -1.0f, 0xC8000000u, 0x00000000u},
                             {false, 1.0f, 0x10000000u, 0xFF000000u},
                             {false, 1.1f, 0x10000000u, 0xFF000000u}};
    for (const cAlpha& a : alphas)
    {
        particle.Color = a.before;
        if (a.modify)
        {
            SetTrack(*alpha->GetTrack(), a.value);
            alpha->ApplyTo(system, 0);
        }
        else
        {
            SetTrack(*setAlpha->GetTrack(), a.value);
            setAlpha->ApplyTo(system, 0);
        }
        EXPECT_EQ(particle.Color, a.after) << a.modify << " " << a.value;
    }
}

TEST(Appearance, ParticleTimeJudgesEachParticleByItsOwnAge)
{
    cBuiltSystem built;
    built.Add(SilentEmitter());
    auto* rotation = built.Add(new cModifierSetrotationTemplate);
    // With this on, the progress passed to ApplyTo is not used. The track runs from 0 to 100 in
    // step with the progress, so the rotation reads as a percentage of life: age 8 of 10 gives 80,
    // while the passed 50 would have given both particles 50.
    rotation->SetParticleTime(true);
    rotation->GetTrack()->keys[0].value = 0.0f;
    rotation->GetTrack()->keys.Add({100.0f, 100.0f});
    cParticleSystem& system = built.Start();
    cParticle& young = PlaceParticle(system, {0, 0, 0}, {0, 0, 0});
    cParticle& old = PlaceParticle(system, {0, 0, 0}, {0, 0, 0});
    old.Age = 8.0f;
    rotation->ApplyTo(system, 50);
    EXPECT_EQ(young.Rotation, 0.0f);
    EXPECT_EQ(old.Rotation, 80.0f);
}

TEST(Appearance, TextureAnimateRunsOnceOverALifeOrLoopsForAll)
{
    struct cCase
    {
        int start, frames, loopDelay;
        bool loop;
        std::vector<int> shown; // frame after each tick
    };
    // A loop delay of 2 holds each frame for three ticks. A loop of 0 frames stays one below its
    // start, at 2. Without the loop the frames are spread over the life: at age 7 of 8, 7 / 8 * 4
    // = 3.5 is cut to 3, which from start 2 shows frame 5.
    const cCase cases[] = {
        {0, 4, 0, true, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {0, 4, 2, true, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
        {3, 0, 0, true, {2, 2, 2}},
        {2, 4, 0, false, {2, 2, 3, 3, 4, 4, 5, 5}}, // a life of 8 ticks
        {3, 0, 0, false, {3, 3}},
    };
    for (const cCase& c : cases)
    {
        cBuiltSystem built;
        built.Add(SilentEmitter());
        auto* animate = built.Add(new cModifierTextureAnimateTemplate);
        animate->SetStart(c.start);
        animate->SetFrames(c.frames);
        animate->SetLoopDelay(c.loopDelay);
        animate->SetLoopSequence(c.loop);
        cParticleSystem& system = built.Start();
        cParticle& particle = PlaceParticle(system, {0, 0, 0}, {0, 0, 0});
        particle.LifeTime = c.loop ? 1000.0f : 8.0f;
        // The test drives an instance of its own, since the loop has to remember its place from
        // one tick to the next. The system is not ticked, so the instance the system holds does
        // not interfere and the age has to be set by hand.
        std::unique_ptr<cModifier> instance(animate->CreateModifier());
        std::vector<int> shown;
        for (size_t tick = 0; tick < c.shown.size(); ++tick)
        {
            particle.Age = float(tick);
            instance->Apply(system);
            shown.push_back(particle.TextureFrame);
        }
        EXPECT_EQ(shown, c.shown) << c.start << " " << c.frames << " " << c.loopDelay << " " << c.loop;
    }
}

// ---------------------------------------------------------------- determinism

namespace
{
// A busy system of every random spread and most kinds.
void BuildBusySystem(cBuiltSystem& built)
{
    auto* sphere = built.Add(new cModifierEmitterSphereTemplate);
    // A lifetime of 0 is endless, so both emitters still work at the end of a run of 1000 ticks.
    sphere->SetLifeTime(0);
    SetTrack(*sphere->GetAmount(), 7.5f);
    SetTrack(*sphere->GetDuration(), 60.0f);
    sphere->GetDuration()->deviations.Add(20.0f);
    sphere->SetRandomizeSpeed(true);
    sphere->SetParticleRotationRnd(10.0f);
    sphere->SetParticleRotationSigned(true);
    sphere->SetParticleSizeRnd(4.0f);
    sphere->SetParticleColorRnd(40.0f);
    sphere->SetParticleAlphaRnd(30.0f);
    sphere->SetParticleAlphaSigned(true);
    auto* spray = built.Add(new cModifierEmitterSprayTemplate);
    spray->SetLifeTime(0);
    SetTrack(*spray->GetDuration(), 30.0f);
    // Each spray particle carries a child emitter, so emitters join and leave throughout the run
    // and their order counts for the replay too.
    spray->SetEmitterTemplate(new cModifierEmitterCircleTemplate);
    built.Add(new cModifierGravityTemplate);
    built.Add(new cModifierTornadoTemplate);
    built.Add(new cModifierModifyalphaTemplate);
}

struct cParticleRecord
{
    tVec3<float> position, direction;
    float speed, size, rotation, age;
    Argb colour;
    int frame;
    // Floats are compared for equality without a tolerance, so a replay has to repeat the same
    // arithmetic in the same order. The emitter pointer is left out of the record because
    // addresses differ from run to run.
    bool operator==(const cParticleRecord&) const = default;
};

std::vector<cParticleRecord> RunFromSeed(int seed, int ticks)
{
    // The seed is set before anything is built, so that any draw made during building is repeated
    // as well.
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, seed);
    cBuiltSystem built;
    BuildBusySystem(built);
    cParticleSystem& system = built.Start();
    system.SetPosition({3.0f, 4.0f, 5.0f});
    built.Run(ticks);
    std::vector<cParticleRecord> records;
    // The values are copied out because the system and its particles go when this function
    // returns.
    for (const cParticle* p : system.GetLiveParticles())
        records.push_back({p->Position, p->Direction, p->Speed, p->Size, p->Rotation, p->Age, p->Color, p->TextureFrame});
    return records;
}

std::vector<uint8_t> SyncFingerprint()
{
    tSyncSnapshot snapshot;
    // Streams are numbered from 1 and the array from 0, so stream 1 goes to element 0.
    for (int stream = 1; stream <= tSyncSnapshot::kStreams; ++stream)
        snapshot.streams[size_t(stream - 1)] = cRandom::Instance()->GetSeed(stream);
    return snapshot.Bytes();
}
} // namespace

TEST(ParticleDeterminism, ParticlesDrawOnlyTheVisualStreamAndReplayFromItsSeed)
{
    const std::vector<uint8_t> before = SyncFingerprint();
    const std::vector<cParticleRecord> first = RunFromSeed(1234, 1000);
    EXPECT_EQ(SyncFingerprint(), before) << "1,000 busy ticks leave the synchronised streams alone";
    // Two empty lists would also be equal, so the run must first prove that it left a good number
    // of particles to compare.
    ASSERT_GT(first.size(), 100u);
    // The second run uses a new definition and system after the first ones are gone, so equality
    // also shows that nothing left over from a run changes the next.
    EXPECT_TRUE(RunFromSeed(1234, 1000) == first) << "the same seed gives the same particles";
    EXPECT_FALSE(RunFromSeed(4321, 1000) == first) << "the seed matters";
}
