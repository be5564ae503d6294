// Projectiles, tracers, blasts and craters through the recording host:
// the rocket's steps, arrival, impact chain and hand-over to "TargetPos";
// the shell on its arc with its one marker; the tracer's vertices from a
// seeded stream 0; blast damage once per start with its debug rings; the
// crater at its transform.
#include "EffectTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Game/Effects/BallisticShotSubEffect.h"
#include "Game/Effects/BlastDamageSubEffect.h"
#include "Game/Effects/BulletSubEffect.h"
#include "Game/Effects/LandscapeDeformSubEffect.h"
#include "Game/Effects/ParticleSubEffect.h"
#include "Game/Effects/RocketShotSubEffect.h"
#include "Game/Entities/Entity.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// The tests call Tick and Draw by hand instead of running the clocks, so one call is exactly one
// step, and then read what m_Host and m_Messages recorded.
class Shots : public cEffectsTest
{
protected:
    void SetUp() override
    {
        // Starts at speed 19, gains nothing, tops out at 19 and blasts 8 units wide in radius. At
        // 19 ticks a second that is one unit a tick, which keeps the expected positions whole
        // numbers.
        m_Host.weaponTypes["Launcher"] = {19, 0, 19, 8};
        m_Host.cullRadii["trail"] = 0;
        RunStartupRegistration(); // the scene's node kinds the projectile's model is made of
        // Read as binary so that no newline translation changes the model's bytes. A file that
        // does not open gives an empty string here, not an error.
        std::ifstream model(std::string(VANTREL_DATA_DIR) + "/" + kShotModel, std::ios::binary);
        m_Tree.Write(kShotModel, std::string(std::istreambuf_iterator<char>(model), {}));
    }

    // A rocket's or a shell's section, flying the bundled rocket's model.
    static std::string ShotPart(const char* kind, const std::string& properties = "")
    {
        // The extra properties follow the model's line as they are, so each of them must bring its
        // own line end.
        return Part(kind, std::string("ModelName = \"") + kShotModel + "\"\n" + properties);
    }
    static constexpr const char* kShotModel = "models/effects/rocket.bmod";

    // A server with a shot from `source` to `target` of the weapon type.
    cEffectServer& Shot(const tVec3<float>& source, const tVec3<float>& target, const char* weaponType = "Launcher")
    {
        // The effect text with a "Gun" server must be loaded first, and the parameters are
        // published before any start, because the sub-effects look them up when they start.
        // "Shooter" is only a name: a test that wants a real owner files an entity under it in
        // m_Host.world.
        cEffectServer& server = OwnServer("Gun");
        Publish(server, "SourcePos", source);
        Publish(server, "TargetPos", target);
        PublishName(server, "WeaponType", weaponType);
        PublishName(server, "Owner", "Shooter");
        return server;
    }
    template <class T>
    T& First(cEffectServer& server, const char* effect)
    {
        // The cast is unchecked, so the part under test must be the first one in its effect's text
        // and T must be its real type.
        return *static_cast<T*>(server.FindEffect(effect)->GetSubEffect(0));
    }
};
} // namespace

// ---------------------------------------------------------------- rockets

TEST_F(Shots, ARocketStepsSpeedOver19ArrivesStartsItsImpactAndStopsDelayPlusOneTicksLater)
{
    // The rocket stands before its trail because First takes sub-effect 0. The trail is tied to
    // "WeaponPos", the transform the rocket moves.
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cRocketShotSubEffectTemplate",
                                              "DeactivateDelay = 2\nChainEffectName = \"Hit\"\n") +
                                             Part("cParticleSubEffectTemplate",
                                                  "InfFile = \"trail.inf\"\nTransformName = \"WeaponPos\"\n")},
                            {"Hit", "", Part("cMessageSubEffectTemplate")}}));
    cEffectServer& server = Shot({0, 0, 0}, {10, 0, 0});
    server.StartEffect("Fire");
    auto& rocket = First<cRocketShotSubEffect>(server, "Fire");
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(&rocket, &cRocketShotSubEffect::Tick));
    int tick = 0;
    // A countdown of -1 means still flying. The limit of 100 ends the loop if the rocket never
    // arrives.
    while (rocket.GetCountdown() == -1 && tick < 100)
    {
        rocket.Tick(cRocketShotSubEffect::kTickSlot);
        ++tick;
        EXPECT_NEAR(rocket.GetPosition().x, float(tick), 1e-4f) << "one unit a tick at speed 19";
        EXPECT_NEAR(cEffectTransform::Find(server, "WeaponPos")->GetVec().x, float(tick), 1e-4f);
    }
    // The comparison is strict and follows the move: after tick 9 the distance left is 1 and the
    // step's square 1 does not exceed it, after tick 10 the distance is 0 and it does.
    EXPECT_EQ(tick, 10) << "arrives when the last step's square exceeds the distance's";
    EXPECT_TRUE(server.FindEffect("Hit")->IsRunning()) << "the impact on arrival";
    EXPECT_TRUE(m_Host.systems[0]->emittersDisabled) << "the trail stops emitting";
    // The delay counts ticks after the arrival: with 2, two more ticks leave the rocket running
    // and the third stops it.
    for (int after = 1; after <= 2; ++after)
    {
        rocket.Tick(cRocketShotSubEffect::kTickSlot);
        EXPECT_TRUE(rocket.IsRunning()) << after;
    }
    rocket.Tick(cRocketShotSubEffect::kTickSlot);
    EXPECT_FALSE(rocket.IsRunning()) << "stopped on the third tick after arriving";
    // Stopping makes "WeaponPos" invalid but keeps its last vector, and "TargetPos" takes over
    // that place. The cast is there because IsValid is not a const method.
    const cEffectTransform* weaponPos = cEffectTransform::Find(server, "WeaponPos");
    EXPECT_FALSE(const_cast<cEffectTransform*>(weaponPos)->IsValid());
    EXPECT_EQ(cEffectTransform::Find(server, "TargetPos")->GetVec(), weaponPos->GetVec());
    // A callback left behind would go on ticking a stopped rocket.
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(&rocket, &cRocketShotSubEffect::Tick));
    server.StopEffect("Fire");
    server.StopEffect("Hit");
}

TEST_F(Shots, SpeedsAreClampedAShotOnItsTargetArrivesAtOnceAndOneThatCannotMoveWaits)
{
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cRocketShotSubEffectTemplate")}}));
    // The first tick already accelerates, then clamps: 30 + 5 is cut to 19, while 10 + 2 gives 12.
    // With no distance to cover, a speed of 10 arrives because its step's square is above 0, but a
    // speed of 0 does not, since 0 is not above 0.
    struct cCase
    {
        cEffectWeaponType type;
        tVec3<float> target;
        float firstSpeed;
        bool arrivesFirst;
    };
    const cCase cases[] = {
        {{30, 5, 19, 0}, {100, 0, 0}, 19, false}, // over the top speed from the first move
        {{10, 2, 19, 0}, {100, 0, 0}, 12, false},
        {{10, 0, 19, 0}, {0, 0, 0}, 10, true},   // on the target: no direction, arrives at once
        {{0, 0, 19, 0}, {0, 0, 0}, 0, false},    // cannot move: never arrives
    };
    for (const cCase& c : cases)
    {
        // Set before the start, which is when the shot looks its weapon type up by name.
        m_Host.weaponTypes["Launcher"] = c.type;
        cEffectServer& server = Shot({0, 0, 0}, c.target);
        server.StartEffect("Fire");
        auto& rocket = First<cRocketShotSubEffect>(server, "Fire");
        rocket.Tick(cRocketShotSubEffect::kTickSlot);
        EXPECT_FLOAT_EQ(rocket.GetSpeed(), c.firstSpeed) << c.type.shotInitSpeed;
        EXPECT_EQ(rocket.GetCountdown() != -1, c.arrivesFirst) << c.type.shotInitSpeed;
        server.StopEffect("Fire");
    }
}

TEST_F(Shots, AShotMissingItsDataSaysWhatIsMissingAndHoldsNothing)
{
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cRocketShotSubEffectTemplate")}}));
    cEffectServer& bare = OwnServer("Gun");
    bare.StartEffect("Fire");
    const std::string place = " (EffectServer:'Gun', Effect:'Fire'";
    // One start reports all the missing parameters, not just the first, and in this order. The
    // rocket does not ask for "Owner".
    EXPECT_EQ(m_Messages.lines, (std::vector<std::string>{
                                    "cRocketShotSubEffect: 'SourcePos' Param not found." + place,
                                    "cRocketShotSubEffect: 'TargetPos' Param not found." + place,
                                    "cRocketShotSubEffect: 'WeaponType' Param not found." + place}));
    // A start that fails must leave no reference on the server, or the server would be held by a
    // shot that never flies.
    EXPECT_EQ(bare.GetRefCount(), 0);
    // Cleared so that the next comparison sees only the second server's message.
    m_Messages.lines.clear();
    cEffectServer& unknown = Shot({0, 0, 0}, {5, 0, 0}, "Slingshot");
    unknown.StartEffect("Fire");
    EXPECT_EQ(m_Messages.lines, std::vector<std::string>{"cRocketShotSubEffect: 'Slingshot' WeaponType not found." + place});
    EXPECT_EQ(unknown.GetRefCount(), 0);
}

TEST_F(Shots, ALaterShotOfTheServerMakesItsWeaponPosValidAgainAtItsSource)
{
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cRocketShotSubEffectTemplate")}}));
    // Source and target coincide, so the first tick arrives and, with no delay set in the text,
    // the second one stops the shot.
    cEffectServer& server = Shot({0, 0, 0}, {0, 0, 0});
    server.StartEffect("Fire");
    First<cRocketShotSubEffect>(server, "Fire").Tick(cRocketShotSubEffect::kTickSlot);
    First<cRocketShotSubEffect>(server, "Fire").Tick(cRocketShotSubEffect::kTickSlot);
    cEffectTransform* weaponPos = cEffectTransform::Find(server, "WeaponPos");
    EXPECT_FALSE(weaponPos->IsValid());
    server.StopEffect("Fire");
    // A new source tells a transform that was really set again from one that merely kept its old
    // vector.
    Publish(server, "SourcePos", {4, 4, 4});
    server.StartEffect("Fire");
    // The pointer has to stay the same across shots: the restart revives the existing parameter
    // instead of replacing it, so a pointer taken earlier still reads the current place.
    EXPECT_EQ(cEffectTransform::Find(server, "WeaponPos"), weaponPos) << "the same transform";
    EXPECT_TRUE(weaponPos->IsValid());
    EXPECT_EQ(weaponPos->GetVec(), (tVec3<float>{4, 4, 4}));
    server.StopEffect("Fire");
}

// ---------------------------------------------------------------- shells

TEST_F(Shots, AShellFliesItsArcStopsAfterItsDelayAndMarksItsLandingOnce)
{
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cBallisticShotSubEffectTemplate",
                                              "DeactivateDelay = 1\nMarkerOnSurface = 1\n")}}));
    // The host's ballistic double gives the arc this duration in seconds. Over 19 units, a tick of
    // 1/19 s covers one unit.
    m_Host.flightTime = 1.0f;
    cEffectServer& server = Shot({0, 0, 0}, {19, 0, 0});
    server.StartEffect("Fire");
    auto& shell = First<cBallisticShotSubEffect>(server, "Fire");
    shell.Tick(cRocketShotSubEffect::kTickSlot);
    EXPECT_NEAR(cEffectTransform::Find(server, "WeaponPos")->GetVec().x, 1, 1e-4f) << "1/19 s: one nineteenth";
    // The marker comes from Draw, not from Tick, and only once the flight time is over, so a draw
    // in mid-air must leave nothing.
    shell.Draw(nullptr);
    EXPECT_TRUE(m_Host.markers.empty()) << "not landed";
    int ticks = 1;
    while (shell.GetTime() < 1.0f)
    {
        shell.Tick(cRocketShotSubEffect::kTickSlot);
        ++ticks;
    }
    // Two draws after the landing must still leave a single marker.
    shell.Draw(nullptr);
    shell.Draw(nullptr);
    ASSERT_EQ(m_Host.markers.size(), 1u);
    EXPECT_EQ(m_Host.markers[0].first, "Marker") << "a marker that fades";
    EXPECT_TRUE(shell.IsRunning()) << "a second of its clock after the landing";
    // Here the delay is measured in seconds on the shell's own clock, unlike the rocket's, which
    // counts ticks.
    while (shell.IsRunning() && ticks < 100)
    {
        shell.Tick(cRocketShotSubEffect::kTickSlot);
        ++ticks;
    }
    EXPECT_GE(shell.GetTime(), 2.0f);
    // One second of flight and one of delay make 38 ticks of 1/19 s. One more is allowed, as the
    // summed fractions may fall just short of 2.
    EXPECT_LE(ticks, 39);
}

TEST_F(Shots, AShellWithoutAnArcStopsOnItsFirstTickAtItsSource)
{
    Load(ServerText("Gun", {{"Fire", "", ShotPart("cBallisticShotSubEffectTemplate")}}));
    // A negative flight time and a zero one are both treated as no arc.
    for (float flightTime : {-1.0f, 0.0f})
    {
        m_Host.flightTime = flightTime;
        cEffectServer& server = Shot({3, 3, 3}, {50, 0, 0});
        server.StartEffect("Fire");
        auto& shell = First<cBallisticShotSubEffect>(server, "Fire");
        EXPECT_EQ(cEffectTransform::Find(server, "WeaponPos")->GetVec(), (tVec3<float>{3, 3, 3}));
        shell.Tick(cRocketShotSubEffect::kTickSlot);
        EXPECT_FALSE(shell.IsRunning()) << flightTime;
        // The target published was {50, 0, 0}, so this shows the hand-over plainly: a stopped shot
        // leaves "TargetPos" where it really ended, here its source.
        EXPECT_EQ(cEffectTransform::Find(server, "TargetPos")->GetVec(), (tVec3<float>{3, 3, 3}));
    }
}

// ---------------------------------------------------------------- tracers

namespace
{
// A stream-0 seed whose first draw of 0 to 100 gives `wanted`.
int SeedDrawing(int wanted)
{
    // The search has no upper limit, so `wanted` must lie in 0 to 100, both included, or it never
    // returns. It also leaves the stream one draw past the seed, so callers must set the returned
    // seed again.
    for (int seed = 0;; ++seed)
    {
        cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, seed);
        if (cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100) == wanted)
            return seed;
    }
}

// Alpha goes in the top byte, then red, green and blue: (0, 255, 128, 128) becomes 0x00FF8080.
// Nothing is masked, so each part must be within 0 to 255 or it spills into its neighbour.
uint32_t PackedArgb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
} // namespace

TEST_F(Shots, ATracerDrawsTwoLinesOnceFromItsSeededDrawsAndEndsOnItsNextTick)
{
    Load(ServerText("Gun", {{"Fire", "", Part("cBulletSubEffectTemplate")}}));
    cEffectServer& server = Shot({0, 0, 0}, {0, 20, 0});
    // Seeded before the start, because starting already takes one draw for the chance.
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 77);
    server.StartEffect("Fire");
    auto& tracer = First<cBulletSubEffect>(server, "Fire");
    // Replay the draws the tracer made (the chance; no shooter, so no
    // scatter) and the two it makes when it draws.
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 77);
    const int chance = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    // A draw of 100 would skip the tracer at the default chance, and the rest of the test would
    // have nothing to look at.
    ASSERT_LT(chance, 100);
    const int r1 = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    const int r2 = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    // Rewinds and throws away the chance's draw, so that the tracer's own Draw gets the same r1
    // and r2 as computed above.
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 77);
    cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    tracer.Draw(nullptr);
    // The usable length is the distance of 20 less one unit. The streak starts at a and ends at b,
    // 1.5 to 2.25 further on before the cap at 19, and u stretches both back to the full distance.
    // With r1 and r2 both 50, a is 10.5 and b 12.375, which puts the ends at about 11.05 and
    // 13.03.
    const float length = 19;
    const float a = float(r1 * 0.01 * length + 1);
    const float b = std::min(float((r2 * 0.01 * 0.5 + 1) * 1.5 + a), length);
    const float u = 20 / length;
    // Two lines of two vertices each, so the middle point is sent twice.
    ASSERT_EQ(m_Host.lines.size(), 4u);
    EXPECT_NEAR(m_Host.lines[0].position.y, u * a, 1e-4f);
    EXPECT_NEAR(m_Host.lines[1].position.y, u * (a + b) / 2, 1e-4f);
    EXPECT_EQ(m_Host.lines[1].position.y, m_Host.lines[2].position.y);
    EXPECT_NEAR(m_Host.lines[3].position.y, u * b, 1e-4f);
    // Alpha is 0 at both ends and 199 in the middle, so the streak fades out either way.
    EXPECT_EQ(m_Host.lines[0].colour, PackedArgb(0, 255, 128, 128));
    EXPECT_EQ(m_Host.lines[1].colour, PackedArgb(199, 176, 175, 128));
    EXPECT_EQ(m_Host.lines[3].colour, PackedArgb(0, 97, 222, 128));
    tracer.Draw(nullptr);
    EXPECT_EQ(m_Host.lines.size(), 4u) << "one frame only";
    // Drawing does not release the effect. The tracer holds it until its next tick, even though it
    // has nothing more to show.
    EXPECT_EQ(server.FindEffect("Fire")->GetRefCount(), 1);
    tracer.Tick(cBulletSubEffect::kTickSlot);
    EXPECT_EQ(server.FindEffect("Fire")->GetRefCount(), 0);
}

TEST_F(Shots, TheChanceSkipsADrawOfAHundredEvenAtOne)
{
    Load(ServerText("Gun", {{"Fire", "", Part("cBulletSubEffectTemplate")},
                            {"Always", "", Part("cBulletSubEffectTemplate", "Chance = 1.01\n")},
                            {"Never", "", Part("cBulletSubEffectTemplate", "Chance = 0\n")}}));
    cEffectServer& server = Shot({0, 0, 0}, {0, 20, 0});
    // The draw is scaled by 0.01 and must be strictly below the chance. 100 gives 1.00, which
    // fails against 1.0 and passes against 1.01.
    const int seed = SeedDrawing(100);
    for (const char* name : {"Fire", "Always"})
    {
        // Set again for each start, as each one uses up a draw.
        cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, seed);
        server.StartEffect(name);
    }
    EXPECT_TRUE(First<cBulletSubEffect>(server, "Fire").IsDone()) << "1.00 is not below 1.0";
    EXPECT_FALSE(First<cBulletSubEffect>(server, "Always").IsDone());
    // SeedDrawing runs first and moves the stream, then the outer call rewinds it. The lowest draw
    // gives 0.00, which is still not below a chance of 0.
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, SeedDrawing(0));
    server.StartEffect("Never");
    EXPECT_TRUE(First<cBulletSubEffect>(server, "Never").IsDone());
    server.StopEffect("Always");
}

TEST_F(Shots, ATracerIsLiftedAndScatteredByItsShootersSizeAndAShortShotDrawsNothing)
{
    // No draw can reach 2, so the tracer always appears, but the chance's draw is still taken and
    // has to be skipped when the draws are replayed.
    Load(ServerText("Gun", {{"Fire", "", Part("cBulletSubEffectTemplate", "Chance = 2\n")}}));
    cEntity* shooter = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
    m_Host.world["Shooter"] = shooter;
    cEffectServer& server = Shot({0, 0, 0}, {0, 20, 0});
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 5);
    cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    // The scatter takes its three draws in the order x, y, z.
    const int r1 = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    const int r2 = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    const int r3 = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100);
    cRandom::Instance()->SetSeed(cRandom::eNotSynchronized, 5);
    server.StartEffect("Fire");
    // The scatter is a third of the radius wide: x and y move by at most a / 2 either way, z by at
    // most a. The end is also lifted by a, so z stays between 0 and 2 / 3. Draws of 50 cancel the
    // scatter and leave {0, 20, 1 / 3}.
    const float a = 1.0f / 3; // no model: a bounding radius of 1
    const tVec3<float> end = First<cBulletSubEffect>(server, "Fire").GetEnd();
    EXPECT_NEAR(end.x, r1 * 0.01f * a - a / 2, 1e-5f);
    EXPECT_NEAR(end.y, 20 + r2 * 0.01f * a - a / 2, 1e-5f);
    EXPECT_NEAR(end.z, a + 2 * r3 * 0.01f * a - a, 1e-5f);
    // Stopped before the shooter is destroyed, so no tracer is running on its behalf.
    server.StopEffect("Fire");
    shooter->Destruct();

    cEffectServer& close = Shot({0, 0, 0}, {0, 1, 0});
    // The entry still points to the destroyed shooter, so it must go before the next start looks
    // the name up. Without a shooter there is no scatter either, and the distance stays exactly 1.
    m_Host.world.clear();
    close.StartEffect("Fire");
    First<cBulletSubEffect>(close, "Fire").Draw(nullptr);
    EXPECT_TRUE(m_Host.lines.empty()) << "a shot of one unit or less";
    First<cBulletSubEffect>(close, "Fire").Tick(cBulletSubEffect::kTickSlot);
    EXPECT_EQ(close.GetRefCount(), 0);
}

TEST_F(Shots, ATracerMissingItsDataSaysSoInItsOrderAndEndsOnItsFirstTick)
{
    Load(ServerText("Gun", {{"Fire", "", Part("cBulletSubEffectTemplate", "Chance = 2\n")}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Fire");
    const std::string place = " (EffectServer:'Gun', Effect:'Fire'";
    // Unlike the rocket, the tracer also asks for "Owner", and asks for it last.
    EXPECT_EQ(m_Messages.lines, (std::vector<std::string>{
                                    "cBulletSubEffect: 'SourcePos' Param not found." + place,
                                    "cBulletSubEffect: 'TargetPos' Param not found." + place,
                                    "cBulletSubEffect: 'WeaponType' Param not found." + place,
                                    "cBulletSubEffect: 'Owner' Param not found." + place}));
    // Also unlike the rocket, a tracer that failed to start keeps its hold on the server until its
    // first tick releases it.
    EXPECT_EQ(server.GetRefCount(), 1);
    First<cBulletSubEffect>(server, "Fire").Tick(cBulletSubEffect::kTickSlot);
    EXPECT_EQ(server.GetRefCount(), 0);
}

// ---------------------------------------------------------------- blasts and craters

TEST_F(Shots, EachStartIsOneBlastAtItsPlaceOnBehalfOfTheOwnerOrOfNobodyWhenTheOwnerIsGone)
{
    // The blast is pointed at "TargetPos" because no projectile runs here to publish "WeaponPos".
    // "Again" is the effect chained after "Boom" and has no parts of its own.
    Load(ServerText("Gun", {{"Boom", "Again", Part("cBlastDamageSubEffectTemplate", "WeaponPosName = \"TargetPos\"\n")},
                            {"Again", "", ""}}));
    cEntity* shooter = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
    m_Host.world["Shooter"] = shooter;
    cEffectServer& server = Shot({0, 0, 0}, {7, 7, 0});
    server.StartEffect("Boom");
    ASSERT_EQ(m_Host.blasts.size(), 1u);
    EXPECT_EQ(m_Host.blasts[0].owner, shooter);
    EXPECT_EQ(m_Host.blasts[0].weaponType, "Launcher");
    EXPECT_EQ(m_Host.blasts[0].position, (tVec3<float>{7, 7, 0}));
    // The blast keeps no hold on its effect, so "Boom" ends within its own start and the chained
    // effect follows straight away.
    EXPECT_TRUE(server.FindEffect("Again")->IsRunning()) << "held by nothing, ended at once";
    server.StopEffect("Boom");
    // Only the entity goes, while the server keeps the published name "Shooter". The look-up at
    // the second start therefore fails, which is reported but does not cancel the blast.
    m_Host.world.clear();
    shooter->Destruct();
    server.StartEffect("Boom");
    ASSERT_EQ(m_Host.blasts.size(), 2u) << "each start deals it again";
    EXPECT_EQ(m_Host.blasts[1].owner, nullptr);
    EXPECT_EQ(m_Messages.lines.back(),
              "cBlastDamageSubEffect: 'Shooter' Owner not found, the blast has no owner. (EffectServer:'Gun', "
              "Effect:'Boom'");
}

TEST_F(Shots, ABlastMissingItsDataDealsNothingAndItsRingsShowOnlyInDebugMode)
{
    Load(ServerText("Gun", {{"Boom", "", Part("cBlastDamageSubEffectTemplate")}}));
    cEffectServer& bare = OwnServer("Gun");
    bare.StartEffect("Boom");
    EXPECT_EQ(m_Messages.lines[0], "cBlastDamageSubEffect: 'WeaponPos' Param not found. (EffectServer:'Gun', Effect:'Boom'");
    // As with the shots, every missing parameter gets its own message in a single start.
    EXPECT_EQ(m_Messages.lines.size(), 3u);
    EXPECT_TRUE(m_Host.blasts.empty());
    const size_t before = m_Messages.lines.size();
    // Any look-up would add a message here, since the parameters are still missing, so an
    // unchanged count proves that Draw stops before them.
    bare.Draw(nullptr);
    EXPECT_EQ(m_Messages.lines.size(), before) << "no look-ups at all outside debug mode";

    cEffectServer& server = Shot({0, 0, 0}, {7, 7, 0});
    // Published by hand, since no projectile flies in this test.
    Publish(server, "WeaponPos", {1, 2, 3});
    server.StartEffect("Boom");
    m_Host.debugMode = true;
    server.Draw(nullptr);
    ASSERT_EQ(m_Host.circles.size(), 3u);
    // The normals are compared exactly, and the third is passed on without being brought to unit
    // length. The rings are centred one unit above the blast: z 3 becomes 4.
    const tVec3<float> normals[] = {{0, 0, 1}, {0, 1, 0}, {0.9f, 0.1f, 0}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(m_Host.circles[size_t(i)].normal, normals[i]);
        EXPECT_EQ(m_Host.circles[size_t(i)].centre, (tVec3<float>{1, 2, 4}));
        EXPECT_EQ(m_Host.circles[size_t(i)].radius, 8.0f) << "MaxBlastRange";
        EXPECT_EQ(m_Host.circles[size_t(i)].colour, 0x80808080u);
    }
}

TEST_F(Shots, ACraterIsMadeAtItsTransformOnEveryStartOrReportedWithKindTwo)
{
    Load(ServerText("Gun", {{"Dig", "", Part("cLandscapeDeformSubEffectTemplate")},
                            {"Nameless", "", Part("cLandscapeDeformSubEffectTemplate", "TransformName = \"\"\n")}}));
    cEffectServer& server = OwnServer("Gun");
    server.StartEffect("Dig");
    // This message names only the parameter, with no server or effect after it, and goes out as a
    // data warning.
    EXPECT_EQ(m_Messages.lines, std::vector<std::string>{"cLandscapeDeformSubEffect: Parameter 'Pos' not found"});
    EXPECT_EQ(m_Messages.kinds[0], kMessageDataWarning);
    server.StartEffect("Nameless");
    EXPECT_EQ(m_Messages.lines.back(), "cLandscapeDeformSubEffect: Parameter '' not found");
    // Published after the failed start on purpose: the transform is looked up anew at each start,
    // so the same server can dig from now on.
    Publish(server, "Pos", {5, 6, 7});
    server.StopEffect("Dig");
    server.StartEffect("Dig");
    server.StopEffect("Dig");
    server.StartEffect("Dig");
    // Two starts at the same place give two craters, and the earlier failed starts left none.
    EXPECT_EQ(m_Host.craters, (std::vector<tVec3<float>>{{5, 6, 7}, {5, 6, 7}}));
    // A crater is finished within its start, so the server is free again even though "Dig" was not
    // stopped after the last one.
    EXPECT_EQ(server.GetRefCount(), 0) << "never held";
}
