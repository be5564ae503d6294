// Blast damage and lobbed shots: who a blast hurts and how much, the one
// impact a squad hears, the side-1 scaling; the launch solve on flat
// ground, the unreachable and degenerate targets, and the ground bounce.
#include "Game/Entities/BallisticShotCalculator.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/EntityGrid.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/WeaponType.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// Posted lines, as the editor's console would show them.
class cBallisticMessages : public cObject
{
public:
    // The log is handed a pointer to this object, so the destructor has to take the event off
    // again; otherwise a later message would call into an ended listener.
    cBallisticMessages() { MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cBallisticMessages::OnPosted)); }
    ~cBallisticMessages() override { MessageLog.RemoveEvent(kMessagePosted, this); }
    void OnPosted(cObject* argument)
    {
        // The cast relies on kMessagePosted carrying a cLogEventArg. Text and kind are pushed
        // together, so the same index in both vectors describes one message.
        const auto* line = static_cast<cLogEventArg*>(argument);
        texts.push_back(Str(line->text));
        kinds.push_back(line->kind);
    }
    std::vector<std::string> texts;
    std::vector<int> kinds;
};

class Blasts : public testing::Test
{
protected:
    void SetUp() override
    {
        host.SetParameters({{"enemy_fp_mul_1", "1.5"}, {"enemy_hp_mul_1", "1"}});
        // 100 at 2 units, falling to 0 at 10: 87.5 at 3, 50 at 6.
        host.LoadWeaponTypes(TableRow("Grenade", "cWeaponType",
                                      "FirePowerMin = 100\r\nFirePowerMax = 0\r\nMinBlastRange = 2\r\n"
                                      "MaxBlastRange = 10\r\nSoundDestRadius = 40\r\n"));
        m_Prototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        // About 141 units from the origin, so the blasts the tests set off near there leave the
        // thrower itself out of the 10 unit range.
        thrower = MakeUnit("Thrower", {100, 100, 0});
    }

    // Units start with 1000 HP so that repeated hits can be added up without anyone dying: the
    // largest total loss a test checks is 217. LostHP counts from the same 1000, so the two
    // numbers must change together.
    tEntityOf<cUnit> MakeUnit(const char* name, const tVec3<float>& position)
    {
        tEntityOf<cUnit> unit(new cUnit);
        unit->OnCreated();
        unit->SetPrototype(m_Prototype.get());
        unit->OnLinked();
        unit->SetName(name);
        unit->SetPos(position);
        unit->GetStats()->InsertMaxHP(new cInt(1000), -1);
        unit->SetHP(1000);
        return unit;
    }
    cWeaponType& Grenade() const { return *host.weaponTypes->Find("Grenade"); }
    static int LostHP(cUnit& unit) { return 1000 - unit.GetHP(); }

    // Members end in reverse order: the thrower goes before the prototype it points to, and the
    // host that entities work against goes last.
    cEntityTestHost host;
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cUnit> thrower;
};
} // namespace

TEST_F(Blasts, TheCurveDecidesTheDamageAndTheRadiusItselfIsSpared)
{
    struct cCase
    {
        float distance;
        int lost;
    };
    // The curve drops 12.5 points a unit between 2 and 10. At 9.99 that leaves 0.125, which
    // truncates to 0, while 10 and 12 are outside because the radius itself does not count.
    const cCase cases[] = {{0.0f, 100}, {2.0f, 100}, {3.0f, 87}, {6.0f, 50}, {9.99f, 0}, {10.0f, 0}, {12.0f, 0}};
    // Holding the victims here keeps them alive through the blast, in the order of the cases, so
    // that one index serves both in the check below.
    std::vector<tEntityOf<cUnit>> victims;
    for (const cCase& c : cases)
        victims.push_back(MakeUnit("Victim", {c.distance, 0, 0}));
    cBlastDamageCalculator blast;
    blast.Calculate(nullptr, Grenade(), {0, 0, 0});
    EXPECT_FLOAT_EQ(blast.GetRadiusSquared(), 100.0f);
    for (size_t i = 0; i < victims.size(); ++i)
        EXPECT_EQ(LostHP(*victims[i]), cases[i].lost) << "at " << cases[i].distance;
    EXPECT_TRUE(host.heard->events.empty()) << "a blast of nobody is not heard";
}

// All four entities stand 1 unit from the centre, where the curve gives the full 100. Distance
// therefore cannot be what spares one of them; only its state or its type can.
TEST_F(Blasts, OnlyEnabledShownVulnerableEntitiesAreAffected)
{
    tEntityOf<cUnit> hidden = MakeUnit("Hidden", {1, 0, 0});
    hidden->SetHided(true);
    tEntityOf<cUnit> disabled = MakeUnit("Disabled", {1, 0, 0});
    disabled->ModifyStatus(0, cUnit::eEnabled);
    tEntityOf<cUnit> standing = MakeUnit("Standing", {1, 0, 0});
    tEntityOf<cOwnedEntity> plain(new cOwnedEntity);
    plain->OnCreated();
    plain->SetPos({1, 0, 0});
    cBlastDamageCalculator blast;
    blast.Calculate(nullptr, Grenade(), {0, 0, 0});
    EXPECT_FALSE(blast.IsAffected(nullptr));
    EXPECT_FALSE(blast.IsAffected(hidden.get()));
    EXPECT_FALSE(blast.IsAffected(disabled.get()));
    EXPECT_FALSE(blast.IsAffected(plain.get())) << "plain vulnerable entities report themselves disabled";
    EXPECT_TRUE(blast.IsAffected(standing.get()));
    EXPECT_EQ(LostHP(*hidden), 0);
    EXPECT_EQ(LostHP(*disabled), 0);
    EXPECT_EQ(LostHP(*standing), 100);
}

// Nothing advances the time between the three blasts, so they fall in one tick. The squad's second
// throw adds no event, and the one kept has the position of the first, (5, 6, 7). The loner's
// blast is counted apart, which makes two events out of three blasts.
TEST_F(Blasts, ASquadHearsOneImpactATick)
{
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*thrower);
    tEntityOf<cUnit> loner = MakeUnit("Loner", {50, 50, 0});
    cBlastDamageCalculator blast;
    blast.Calculate(thrower.get(), Grenade(), {5, 6, 7});
    blast.Calculate(thrower.get(), Grenade(), {8, 9, 0});
    blast.Calculate(loner.get(), Grenade(), {1, 1, 0});
    ASSERT_EQ(host.heard->events.size(), 2u);
    const cTestSoundEvents::cEvent& first = host.heard->events[0];
    EXPECT_EQ(first.source, squad.get());
    EXPECT_EQ(first.type, iSoundEventQueue::eImpact);
    EXPECT_FLOAT_EQ(first.range, 40.0f);
    EXPECT_EQ(first.position, (tVec3<float>{5, 6, 7}));
    EXPECT_EQ(host.heard->events[1].source, nullptr) << "a unit without a squad";
}

// At 3 units the curve gives 87.5, cut to 87; 1.5 x 87 is 130.5, cut to 130. Scaling before the
// first cut would give 131.25 and so 131, which is how the test tells the two orders apart. The
// second blast, in a network game, adds a plain 87 for 217 in total.
TEST_F(Blasts, SideOneIsScaledAfterTheCurveIsTruncatedOutsideNetworkGames)
{
    thrower->SetOwner(cEntityOwnerEnum::eInsurgent);
    tEntityOf<cUnit> victim = MakeUnit("Victim", {3, 0, 0}); // curve 87.5
    cBlastDamageCalculator blast;
    blast.Calculate(thrower.get(), Grenade(), {0, 0, 0});
    EXPECT_EQ(LostHP(*victim), 130) << "trunc(1.5 x 87), not trunc(1.5 x 87.5)";
    host.multiplayer = true;
    blast.Calculate(thrower.get(), Grenade(), {0, 0, 0});
    EXPECT_EQ(LostHP(*victim), 130 + 87);
}

// The range fits a 32-bit int but its square, 4e18, does not, so the squaring has to happen in
// floating point. Grenade() looks the type up at every call and therefore returns the row loaded
// here.
TEST_F(Blasts, AHugeBlastRangeDoesNotWrap)
{
    host.LoadWeaponTypes(TableRow("Grenade", "cWeaponType", "MaxBlastRange = 2000000000\r\n"));
    cBlastDamageCalculator blast;
    blast.Calculate(nullptr, Grenade(), {0, 0, 0});
    EXPECT_FLOAT_EQ(blast.GetRadiusSquared(), 4e18f);
}

// A blast reads only the entities the grid of positions finds near it. They
// must be exactly those a walk over the whole world finds within the radius,
// in the world's order, wherever they stand (cell borders, negative and far
// coordinates, no position at all) and after they moved, left or ended.
TEST_F(Blasts, TheGridFindsWhatAWalkOverTheWorldFindsInTheWorldsOrder)
{
    // The fixed seed repeats the same scene on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-40.0f, 40.0f);
    std::vector<tEntityOf<cOwnedEntity>> entities;
    // The vector owns the entities while host.world holds bare pointers to them, so an entity must
    // be erased from the world before it is reset.
    const auto add = [&](const tVec3<float>& position) {
        entities.emplace_back(new cOwnedEntity);
        entities.back()->OnCreated();
        entities.back()->SetPos(position);
        host.world.push_back(entities.back().get());
    };
    for (int i = 0; i < 300; ++i)
        add({coordinate(random), coordinate(random), coordinate(random) * 0.1f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A cell index cut toward zero would file -0.001 together with small positive values, where
    // rounding down keeps them apart. The NaN entity fails every distance comparison, so it must
    // never turn up within a radius.
    const tVec3<float> special[] = {{8, 0, 0},    {-8, -8, 0},   {-0.001f, 0, 0}, {0, 7.999f, 0},
                                    {3e6f, 0, 0}, {nan, 0, 0},   {0, 0, 0},       {-37, 12, 2}};
    for (const tVec3<float>& position : special)
        add(position);
    // Shifts x by up to 8 either way and y by 5, enough to carry many entities into another cell.
    // Only the first 100 move, so the special positions at the end of the list stay exactly where
    // they were put.
    for (size_t i = 0; i < 100; ++i)
        entities[i]->SetPos(entities[i]->GetPos() + tVec3<float>{coordinate(random) * 0.2f, 5.0f, 0});
    std::erase(host.world, entities[150].get()); // left the world, still standing
    // The position is read while the entity still exists. After the reset the pointer serves only
    // as an address to search for and must not be dereferenced.
    cEntity* const ended = entities[151].get();
    const tVec3<float> endedAt = ended->GetPos();
    std::erase(host.world, ended);
    entities[151].reset();
    std::shuffle(host.world.begin(), host.world.end(), random); // the world's order is not the filing order

    tArray<cEntity*> filed;
    ASSERT_TRUE(cEntityGrid::Instance().Collect(endedAt, 1.0f, filed));
    EXPECT_EQ(std::find(filed.begin(), filed.end(), ended), filed.end()) << "an ended entity leaves the grid";

    // The grid may return entities somewhat outside the circle, so both lists pass through the
    // same strict test before they are compared. Filtering keeps the order, and comparing vectors
    // checks order as well as content.
    const auto within = [](const tArray<cEntity*>& from, const tVec3<float>& centre, float radius) {
        std::vector<cEntity*> inside;
        for (cEntity* entity : from)
            if (LengthSquared(entity->GetPos() - centre) < radius * radius)
                inside.push_back(entity);
        return inside;
    };
    const tVec3<float> centres[] = {{0, 0, 0}, {8, 0, 0}, {-8, -8, 0}, {-37, 12, 0}, {13.5f, -21, 1}, {3e6f, 0, 0}};
    // From the centres near the origin the largest radius takes in everything but the entity at
    // 3e6 and the one at NaN; from the centre at 3e6 it finds only the entity standing there.
    const float radii[] = {0.5f, 4.0f, 8.0f, 10.0f, 25.0f, 1e5f};
    size_t found = 0;
    for (const tVec3<float>& centre : centres)
        for (float radius : radii)
        {
            tArray<cEntity*> all, near;
            host.GetWorldEntities(all);
            host.GetWorldEntitiesNear(centre, radius, near);
            const std::vector<cEntity*> expected = within(all, centre, radius);
            EXPECT_EQ(within(near, centre, radius), expected)
                << "at (" << centre.x << ", " << centre.y << ") within " << radius;
            found += expected.size();
        }
    EXPECT_GT(found, 500u) << "the scene puts entities inside most blasts";
}

namespace
{
class Ballistics : public testing::Test
{
protected:
    cEntityTestHost host;
    cBallisticMessages messages;
};
} // namespace

TEST_F(Ballistics, TheFlatterArcReachesTheTarget)
{
    const tVec3<float> start{0, 0, 0};
    const tVec3<float> target{6, 8, 0};
    for (bool ground : {false, true})
    {
        cBallisticShotCalculator shot(ground, start, target, 20.0f, 0.5f);
        ASSERT_TRUE(shot.IsValid());
        // Both roots of T^2 exist; the smaller is taken.
        const float b = -(400.0f);
        // With T^2 as the unknown, 400 is the speed squared and 100 the distance squared (36 +
        // 64). The roots give flight times of about 0.5 and 12.2, so the check against 1.0 below
        // tells the flat arc from the high one.
        const float r = b * b - 4.0f * 2.673225f * 100.0f;
        EXPECT_NEAR(shot.GetFlightTime(), std::sqrt((-b - std::sqrt(r)) / 5.34645f), 1e-5f);
        EXPECT_LT(shot.GetFlightTime(), 1.0f);
        // With ground collision the flight advances in whole steps, and the arrival need not fall
        // on one, so the exact landing point is compared only without it.
        if (!ground)
        {
            const tVec3<float> at = shot.GetPosition(shot.GetFlightTime());
            EXPECT_NEAR(at.x, 6.0f, 1e-4f);
            EXPECT_NEAR(at.y, 8.0f, 1e-4f);
            EXPECT_NEAR(at.z, 0.0f, 1e-4f);
        }
    }
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(Ballistics, NoArcOrNoFlightTimeLeavesTheShotAtTheOrigin)
{
    struct cCase
    {
        tVec3<float> target;
        float speed;
        const char* message;
    };
    // The first two have a negative discriminant: the target is too far for the speed, or there is
    // no speed at all. The third aims at the same point as the second with enough speed and must
    // succeed. NaN fails a "less than zero" test just as it fails any other comparison, so it gets
    // past the arc check and is caught at the flight time.
    const cCase cases[] = {
        {{100, 0, 0}, 5.0f, cBallisticShotCalculator::kNoArcMessage},
        {{10, 10, 10}, 0.0f, cBallisticShotCalculator::kNoArcMessage},
        {{10, 10, 10}, 10.0f, nullptr},
        {{10, 10, 10}, std::numeric_limits<float>::quiet_NaN(), cBallisticShotCalculator::kNoFlightTimeMessage},
        // Start equal to target: both roots of T^2 are 0.
        {{10, 10, 10}, 0.0f, cBallisticShotCalculator::kNoFlightTimeMessage},
    };
    const tVec3<float> starts[] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 10, 10}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // The listener gathers messages for the whole test, so it is emptied for each case; the
        // comparisons below then demand exactly one message from each failed shot.
        messages.texts.clear();
        messages.kinds.clear();
        cBallisticShotCalculator shot(true, starts[i], cases[i].target, cases[i].speed, 0.5f);
        if (!cases[i].message)
        {
            EXPECT_TRUE(shot.IsValid()) << i;
            EXPECT_TRUE(messages.texts.empty()) << i;
            continue;
        }
        EXPECT_FALSE(shot.IsValid()) << i;
        EXPECT_EQ(messages.texts, std::vector<std::string>{cases[i].message}) << i;
        EXPECT_EQ(messages.kinds, std::vector<int>{8}) << i;
        // A failed shot answers with the world's origin and not its own start, which the last case
        // shows because it starts at (10, 10, 10).
        for (float t : {0.0f, 0.5f, 3.0f})
            EXPECT_EQ(shot.GetPosition(t), (tVec3<float>{0, 0, 0})) << i << " at " << t;
    }
}

TEST_F(Ballistics, WithGroundCollisionTheShotBouncesAtHalfSpeed)
{
    // A straight drop: the ground sits 1 below the start.
    host.groundHeight = -1.0f;
    cBallisticShotCalculator bouncing(true, {0, 0, 0}, {0, 0, -1}, 1.0f, 0.5f);
    ASSERT_TRUE(bouncing.IsValid());
    float before = 0.0f;
    float t = 0.0f;
    // Goes one step at a time so that "before" ends up as the velocity just ahead of the bounce.
    // The upward turn of z marks the bounce, and the time limit ends the loop if none comes.
    while (bouncing.GetCurrentVelocity().z < 0 && t < 10.0f)
    {
        before = bouncing.GetCurrentVelocity().z;
        t += cBallisticShotCalculator::kStep;
        bouncing.GetPosition(t);
    }
    ASSERT_LT(t, 10.0f) << "the shot never bounced";
    // The bounce reflects the velocity after that step's fall.
    const float fallen = before - 0.0654f;
    // For example, a fall at -2.0 becomes -2.0654 within the step and leaves the ground at
    // +1.0327.
    EXPECT_NEAR(bouncing.GetCurrentVelocity().z, -fallen * 0.5f, 1e-5f);
    EXPECT_LT(bouncing.GetPosition(t).z, -1.0f) << "the position is not pushed back above the ground";

    cBallisticShotCalculator passing(false, {0, 0, 0}, {0, 0, -1}, 1.0f, 0.5f);
    // The shot is past -1 at t and keeps gaining speed, so in twice the time it has fallen more
    // than twice as far.
    EXPECT_LT(passing.GetPosition(2 * t).z, -2.0f) << "without collision the arc goes on through the ground";
}

TEST_F(Ballistics, ABounceOffASlopeMirrorsAboutItsNormal)
{
    // Ground rising one unit a unit of X (45 degrees) from 0.5 below the
    // start; the flat shot towards +X runs into it within a few steps.
    host.groundSlope = 1.0f;
    host.groundHeight = -0.5f;
    cBallisticShotCalculator shot(true, {0, 0, 0}, {3, 0, 0}, 10.0f, 1.0f);
    ASSERT_TRUE(shot.IsValid());
    tVec3<float> before = shot.GetCurrentVelocity();
    float t = 0.0f;
    // The flat shot starts with x near 10 and the bounce takes nearly all of it away, so a limit
    // of 5 separates the two states clearly. The step count ends the loop if the slope is missed.
    for (int step = 0; step < 50 && shot.GetCurrentVelocity().x > 5.0f; ++step)
    {
        before = shot.GetCurrentVelocity();
        t += cBallisticShotCalculator::kStep;
        shot.GetPosition(t);
    }
    ASSERT_LE(shot.GetCurrentVelocity().x, 5.0f) << "the shot never met the slope";
    const tVec3<float> fallen = before - tVec3<float>{0, 0, 0.0654f};
    const tVec3<float> normal = Normalize(tVec3<float>{-1, 0, 1});
    // About a 45 degree normal the mirror swaps x and z: (10, 0, -0.2) becomes (-0.2, 0, 10), so
    // the shot leaves almost straight up.
    const tVec3<float> mirrored = fallen - normal * (2.0f * Dot(fallen, normal));
    const tVec3<float> now = shot.GetCurrentVelocity();
    EXPECT_NEAR(now.x, mirrored.x, 1e-4f);
    EXPECT_NEAR(now.y, 0.0f, 1e-6f);
    EXPECT_NEAR(now.z, mirrored.z, 1e-4f);
    EXPECT_NEAR(Length(now), Length(fallen), 1e-4f) << "damping 1 keeps the speed";
}

TEST_F(Ballistics, SteppingIsBoundedAndOnlyGoesForward)
{
    cBallisticShotCalculator shot(true, {0, 0, 0}, {10, 0, 0}, 20.0f, 0.5f);
    ASSERT_TRUE(shot.IsValid());
    // None of these three times may start any stepping: infinity would never be reached, NaN
    // cannot be compared, and a negative time lies before the start.
    shot.GetPosition(std::numeric_limits<float>::infinity());
    shot.GetPosition(std::numeric_limits<float>::quiet_NaN());
    shot.GetPosition(-4.0f);
    EXPECT_EQ(shot.GetSteppedTime(), 0.0f);
    shot.GetPosition(1e9f);
    EXPECT_NEAR(shot.GetSteppedTime(), 60.0f, 0.01f) << "3,000 steps a call";
    const float stepped = shot.GetSteppedTime();
    // A time already passed leaves the stepped state alone, so a caller cannot rewind a shot by
    // asking for an earlier moment.
    shot.GetPosition(1.0f);
    EXPECT_EQ(shot.GetSteppedTime(), stepped);
}
