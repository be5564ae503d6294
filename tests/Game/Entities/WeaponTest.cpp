// Weapons and firing: ammunition, clips and pauses, the checks before a
// shot, the scatter of shots at a position, unit and mass-unit damage, the
// heard firing events, the effect of a shot, and the draws and MultiLog
// lines every peer must repeat alike.
#include "Game/Entities/Weapon.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Random.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/WeaponType.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"
#include "MultiLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The state of a random stream after one draw.
int NextState(int state)
{
    // The arithmetic is unsigned so that it wraps at 32 bits, and the two shifts form a rotation
    // because 11 + 21 = 32. State 12345 gives 2644521496 before the rotation and 1125364742 after
    // it, the first step in the trace test below.
    const uint32_t x = uint32_t(state) * 214013u + 2531011u;
    return int((x >> 11) | (x << 21));
}

// A unit that counts the shots after which it reloads.
class cCountingUnit : public cUnit
{
public:
    void OnShot() override { ++onShots; }
    int onShots = 0;
};

// Posted lines, as the editor's console would show them.
class cPostedMessages : public cObject
{
public:
    // The log keeps a pointer to this object as the handler's target, so the destructor has to
    // remove the event before the object goes away.
    cPostedMessages() { MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cPostedMessages::OnPosted)); }
    ~cPostedMessages() override { MessageLog.RemoveEvent(kMessagePosted, this); }
    // The text is copied at once, so the list does not depend on the argument living on. The cast
    // relies on kMessagePosted handing over a cLogEventArg.
    void OnPosted(cObject* argument) { texts.push_back(Str(static_cast<cLogEventArg*>(argument)->text)); }
    std::vector<std::string> texts;
};

class Weapons : public testing::Test
{
protected:
    void SetUp() override
    {
        // Random streams are shared by all tests in the process, so each test starts them from the
        // same seed.
        cRandom::Instance()->SeedStreams(0);
        host.SetParameters({{"fpbonus_invisible_attacker", "0"},
                            {"terraindefence_lose_range", "1000"},
                            {"terraindefence_lose_value", "0"},
                            {"activitydefence_lose_range", "1000"},
                            {"enemy_fp_mul_1", "2"},
                            {"enemy_hp_mul_1", "1"}});
        host.activityTable = host.LoadTable<cUnitActivityTable>(
            TableRow("Idle", "cUnitActivity", "Activity = 0\r\nFirePowerModifier = 0\r\nDefenceModifier = 0\r\n"));
        host.terrainTable = host.LoadTable<cTerrainTable>(
            TableRow("Open", "cTerrainTableEntry", "ID = 0\r\nDefenceModifier = 0\r\n"));
        // The experience row's 1 is the one defence modifier that is not 0, so an ordinary target
        // has defence 1 and the damage equals the fire power, which keeps the expected hit points
        // easy to follow.
        host.xpTable = host.LoadTable<cUnitXPTable>(
            TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nDefenceModifier = 1\r\n"));
        // The rows cover the ways of shooting: Rifle at a unit, Scatter at a position, Gun into a
        // cone, and Limited with ammunition and a minimum range. Where a delay and its second
        // value are equal the pause is fixed, so Rifle's can be compared exactly.
        host.LoadWeaponTypes(
            TableRow("Rifle", "cWeaponType",
                     "TargetType = 1\r\nMaxRange = 100\r\nFirePowerMin = 30\r\nFirePowerMax = 10\r\n"
                     "ClipSize = 3\r\nFiringDelay = 2\r\nFiringDelay2 = 2\r\nReloadingDelay = 9\r\nReloadingDelay2 = 9\r\n"
                     "Repeat = 2\r\nRepeatDelay = 3\r\nEffectServerName = \"Rifle\"\r\nEffectName = \"Shot\"\r\n") +
            TableRow("Scatter", "cWeaponType",
                     "MaxRange = 100\r\nAccMin = 100\r\nAccMax = 100\r\nBallisticThrow = 5\r\n"
                     "EffectServerName = \"Rifle\"\r\nEffectName = \"Shot\"\r\n") +
            TableRow("Gun", "cWeaponType",
                     "TargetType = 3\r\nAngle = 30\r\nMaxRange = 100\r\nFirePowerMin = 20\r\nFirePowerMax = 20\r\n") +
            TableRow("Limited", "cWeaponType", "TargetType = 1\r\nAmmo = 10\r\nMultiAmmo = 4\r\nMaxRange = 100\r\n"
                                               "MinRange = 5\r\n"));
        // Just this one server exists. Rifle and Scatter name it; a shot by a type without a
        // server posts messages instead.
        host.shotServers = {"Rifle"};
        m_Prototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        // Comes after the prototype is made, since MakeUnit links the new unit to it.
        shooter = MakeUnit<cCountingUnit>("Shooter", {0, 0, 0});
    }

    // A unit placed in the world (linked to a prototype: prototypes take no damage).
    template <class T = cUnit>
    tEntityOf<T> MakeUnit(const char* name, const tVec3<float>& position, int maxHP = 100)
    {
        // The prototype is set between OnCreated and OnLinked, so the unit is already a placed one
        // when it is linked. Hit points start at maxHP, 100 unless the caller says otherwise.
        tEntityOf<T> unit(new T);
        unit->OnCreated();
        unit->SetPrototype(m_Prototype.get());
        unit->OnLinked();
        unit->SetName(name);
        unit->SetPos(position);
        unit->GetStats()->InsertMaxHP(new cInt(maxHP), -1);
        return unit;
    }
    static cWeapon& Arm(cUnit& unit, const char* type)
    {
        // The type is given by name and may be missing from the table; the lookup happens when the
        // weapon asks for its type, as the Catapult case shows.
        auto* weapon = new cWeapon;
        weapon->SetWeaponTypeName(type);
        unit.InsertWeapon(weapon, -1);
        return *weapon;
    }

    // Declared first so that it is destroyed last, after the prototype and the shooter that were
    // set up with it.
    cEntityTestHost host;
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cCountingUnit> shooter;
};
} // namespace

TEST_F(Weapons, AClipOfThreePausesTwiceThenReloads)
{
    cWeapon& rifle = Arm(*shooter, "Rifle");
    std::vector<int> pauses;
    for (int shot = 0; shot < 6; ++shot)
    {
        // Shoot does not look at the pause, so six calls in a row all fire. TryShoot is the call
        // that makes the checks first.
        rifle.Shoot(*shooter, cCommandTarget());
        pauses.push_back(rifle.GetDelayCounter());
    }
    // Shots one and two of a clip leave FiringDelay 2, and the third leaves ReloadingDelay 9 and
    // starts a new clip.
    EXPECT_EQ(pauses, (std::vector<int>{2, 2, 9, 2, 2, 9}));
    EXPECT_EQ(shooter->onShots, 2) << "the last shot of each clip";
    EXPECT_EQ(shooter->GetDamagerValue1(), 2) << "the burst is handed over";
    EXPECT_EQ(shooter->GetDamagerValue2(), 3);
}

TEST_F(Weapons, WithoutAClipEveryShotReloads)
{
    cWeapon& gun = Arm(*shooter, "Limited");
    for (int shot = 0; shot < 3; ++shot)
        gun.Shoot(*shooter, cCommandTarget());
    EXPECT_EQ(shooter->onShots, 3);
    // A type without a clip size has no clip to count down, so the counter stays at 0 while OnShot
    // is called after every shot.
    EXPECT_EQ(gun.GetClipChangeCounter(), 0);
}

TEST_F(Weapons, TheLastRoundFiresOnceThenTheWeaponIsEmpty)
{
    cWeapon& gun = Arm(*shooter, "Limited");
    EXPECT_TRUE(gun.HasLimitedAmmo());
    EXPECT_EQ(gun.GetAmmo(), 10);
    gun.SetAmmo(1);
    tEntityOf<cUnit> target = MakeUnit("Target", {50, 0, 0});
    const cCommandTarget at(target.get());
    EXPECT_EQ(gun.CanShoot(*shooter, at), cWeapon::eFired);
    EXPECT_EQ(gun.Shoot(*shooter, at), cWeapon::eFired);
    EXPECT_EQ(gun.GetAmmo(), 0);
    // The last shot has left its pause behind. Clearing it makes sure that the refusal comes from
    // the ammunition.
    gun.SetDelayCounter(0);
    EXPECT_EQ(gun.CanShoot(*shooter, at), cWeapon::eNoAmmo);
    const int hp = target->GetHP();
    // Shoot ignores a pause but still checks the ammunition itself, so an empty weapon neither
    // fires nor counts below 0.
    EXPECT_EQ(gun.Shoot(*shooter, at), cWeapon::eNoAmmo);
    EXPECT_EQ(gun.GetAmmo(), 0);
    EXPECT_EQ(target->GetHP(), hp) << "nothing fired";
}

TEST_F(Weapons, TheRemainingFractionIsKeptAcrossGameKinds)
{
    cWeapon& gun = Arm(*shooter, "Limited");
    gun.SetAmmo(5);
    // What the weapon keeps is the fraction 5 / 10, not the number of rounds. The count is worked
    // out from the limit of the current game kind: 0.5 * 4 = 2 in multiplayer, 0.5 * 10 = 5
    // otherwise.
    EXPECT_FLOAT_EQ(gun.GetAmmoMultiplier(), 0.5f);
    host.multiplayer = true;
    EXPECT_EQ(gun.GetAmmo(), 2) << "half of MultiAmmo 4";
    host.multiplayer = false;
    EXPECT_EQ(gun.GetAmmo(), 5);
}

TEST_F(Weapons, TheChecksBeforeAShotComeInOrder)
{
    cWeapon& gun = Arm(*shooter, "Limited");
    struct cCase
    {
        tVec3<float> target;
        int delay;
        int result;
    };
    // The results are 1 for a shot that may be fired, 2 for a pause still running, 64 for too far
    // and 512 for too near. Both limits are inclusive: 100 and 5 pass, while 101 and 4 do not.
    const cCase cases[] = {{{50, 0, 0}, 0, 1}, {{50, 0, 0}, 3, 2}, {{101, 0, 0}, 0, 64},
                           {{4, 0, 0}, 0, 512}, {{100, 0, 0}, 0, 1}, {{5, 0, 0}, 0, 1}};
    for (const cCase& c : cases)
    {
        gun.SetDelayCounter(c.delay);
        // Limited is a weapon against units, yet a bare position passes. The kind of target is not
        // part of CanShoot; Shoot reports it as eNotAUnit.
        EXPECT_EQ(gun.CanShoot(*shooter, cCommandTarget(c.target)), c.result) << c.target.x;
    }
    gun.SetDelayCounter(0);
    // Without a target there is no distance, so neither range limit applies.
    EXPECT_EQ(gun.CanShoot(*shooter, cCommandTarget()), cWeapon::eFired) << "an empty target";
    EXPECT_EQ(gun.TryShoot(*shooter, cCommandTarget({200, 0, 0})), cWeapon::eTooFar);
    EXPECT_EQ(gun.GetAmmo(), 10) << "a refused shot takes no round";

    // No row has this name, so the weapon stays without a type, and every way of firing has to
    // cope with a null type.
    cWeapon& unknown = Arm(*shooter, "Catapult");
    EXPECT_EQ(unknown.GetWeaponType(), nullptr);
    EXPECT_EQ(unknown.CanShoot(*shooter, cCommandTarget()), cWeapon::eNoProjectile);
    EXPECT_EQ(unknown.Shoot(*shooter, cCommandTarget()), cWeapon::eNoProjectile);
    EXPECT_EQ(unknown.GetDelayCounter(), 0) << "a shot without a type changes nothing";
}

TEST_F(Weapons, AUnitShotDamagesOnlyUnits)
{
    cWeapon& rifle = Arm(*shooter, "Rifle");
    tEntityOf<cUnit> target = MakeUnit("Target", {50, 0, 0});
    EXPECT_EQ(rifle.Shoot(*shooter, cCommandTarget(target.get())), cWeapon::eFired);
    // Fire power 20 at 50 of 100, times (0 + 1 + 0), over defence 1.
    EXPECT_EQ(target->GetHP(), 80);

    tEntityOf<cOwnedEntity> crate(static_cast<cOwnedEntity*>(cOwnedEntity::GetStaticClass()->CreateObject()));
    // Neither an owned entity that is no unit nor a bare position can be damaged by this weapon.
    // Both attempts return the same code, and the target's hit points below show no trace of them.
    EXPECT_EQ(rifle.Shoot(*shooter, cCommandTarget(crate.get())), cWeapon::eNotAUnit);
    EXPECT_EQ(rifle.Shoot(*shooter, cCommandTarget({1, 2, 3})), cWeapon::eNotAUnit);

    shooter->SetOwner(cEntityOwnerEnum::eInsurgent);
    rifle.Shoot(*shooter, cCommandTarget(target.get()));
    // The difficulty doubles 20 to 40, so 80 falls to 40. In the network game below the factor is
    // left out and the same shot takes 20.
    EXPECT_EQ(target->GetHP(), 40) << "side 1 at the difficulty's fire power 2";
    host.multiplayer = true;
    rifle.Shoot(*shooter, cCommandTarget(target.get()));
    EXPECT_EQ(target->GetHP(), 20) << "not in a network game";
}

// A defence of 0 or no number would leave no damage to compute: it counts
// as 1. A negative one divides like any other.
TEST_F(Weapons, ADefenceOfZeroOrNoNumberCountsAsOneANegativeOneDivides)
{
    cWeapon& rifle = Arm(*shooter, "Rifle");
    tEntityOf<cUnit> target = MakeUnit("Target", {50, 0, 0});
    const struct
    {
        float defence;
        float damage;
    } cases[] = {{0.0f, 20.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 20.0f},
                 {std::numeric_limits<float>::infinity(), 20.0f},
                 {-1.0f, -20.0f},
                 {-4.0f, -5.0f}};
    for (const auto& c : cases)
    {
        // The target already has defence 1 from its experience row and this modifier is added to
        // it, so one is subtracted to reach the wanted sum. For -4 the modifier is -5, and 20 / -4
        // gives -5.
        ObjectCast<cUnitProps>(target->GetProps())->SetDefenceModifier(c.defence - 1.0f);
        EXPECT_FLOAT_EQ(rifle.ComputeDamage(*target, *shooter), c.damage) << c.defence;
    }
}

TEST_F(Weapons, ShotsAtAPositionScatterWithinTheirThrow)
{
    cWeapon& weapon = Arm(*shooter, "Scatter");
    const tVec3<float> aimed = {30, 40, 7};
    for (int accMin : {100, 50})
    {
        // Equal accuracy at both ends makes the value independent of the distance, so a single
        // bound holds for the whole series.
        host.weaponTypes->Find("Scatter")->SetAccMin(accMin);
        host.weaponTypes->Find("Scatter")->SetAccMax(accMin);
        float largest = 0.0f;
        // So many shots are needed for the lower check: the largest throw must come within 5% of
        // the bound, which shows that the full radius is used and not merely respected.
        for (int shot = 0; shot < 10000; ++shot)
        {
            weapon.Shoot(*shooter, cCommandTarget(aimed));
            // The scattered position is seen through the transform handed to the effect server, so
            // this works only because Scatter names a server the host has.
            const tVec3<float> hit = host.transforms["TargetPos"];
            EXPECT_EQ(hit.z, aimed.z);
            largest = std::max(largest, std::hypot(hit.x - aimed.x, hit.y - aimed.y));
        }
        // Lower accuracy widens the circle in inverse proportion: 5 * 100 / 100 = 5 units, and 5 *
        // 100 / 50 = 10 units at half accuracy.
        const float bound = 5.0f * 100.0f / float(accMin);
        EXPECT_LE(largest, bound + 1e-4f) << "accuracy " << accMin;
        EXPECT_GT(largest, bound * 0.95f) << "accuracy " << accMin;
    }
}

TEST_F(Weapons, AMassShotHitsOneEnemyInTheCone)
{
    cWeapon& gun = Arm(*shooter, "Gun");
    tEntityOf<cTestSquad> own(new cTestSquad), enemies(new cTestSquad), friends(new cTestSquad);
    own->Join(*shooter);
    enemies->SetOwner(cEntityOwnerEnum::eInsurgent);
    // Aim is along +x to a distance of 50. Behind and Aside are outside the 30 degree cone, Far at
    // 80 is beyond 1.2 * 50 = 60, and Friendly is in the line of fire but no enemy. Near lies
    // about 14 degrees off the axis at a distance of about 20.6.
    tEntityOf<cUnit> behind = MakeUnit("Behind", {-20, 0, 0}), aside = MakeUnit("Aside", {0, 20, 0}),
                     far = MakeUnit("Far", {80, 0, 0}), near = MakeUnit("Near", {20, 5, 0}),
                     friendly = MakeUnit("Friendly", {20, 0, 0});
    for (cUnit* unit : {behind.get(), aside.get(), far.get(), near.get()})
        enemies->Join(*unit);
    friends->Join(*friendly);
    // A mass shot finds its candidates through the squads of the world, so a unit missing from
    // this list could not be hit.
    host.squads = {own.get(), friends.get(), enemies.get()};

    const cCommandTarget at({50, 0, 0});
    cPostedMessages posted;
    EXPECT_EQ(gun.Shoot(*shooter, at), cWeapon::eFired);
    EXPECT_LT(near->GetHP(), 100) << "the only enemy in the cone and within 1.2 times the distance";
    for (cUnit* unit : {behind.get(), aside.get(), far.get(), friendly.get()})
        EXPECT_EQ(unit->GetHP(), 100) << Str(unit->GetName());

    // Disabling the one valid victim leaves the candidate list empty.
    near->SetEnabled(false);
    gun.SetDelayCounter(0);
    const int drawsBefore = cRandom::Instance()->GetSeed(cRandom::eShot);
    EXPECT_EQ(gun.Shoot(*shooter, at), cWeapon::eFired) << "no candidate: the effect still starts";
    // One step of the stream accounts for the pause, so picking from an empty list must not draw.
    // An additional draw on one peer would put all its later shots out of step.
    EXPECT_EQ(cRandom::Instance()->GetSeed(cRandom::eShot), NextState(drawsBefore)) << "the pause alone is drawn";
    EXPECT_EQ(posted.texts.size(), 4u) << "two effects a shot, both without a server";
}

TEST_F(Weapons, OneFiringEventASquadAndNoneForTraps)
{
    cWeapon& first = Arm(*shooter, "Limited");
    tEntityOf<cUnit> mate = MakeUnit("Mate", {3, 0, 0});
    cWeapon& second = Arm(*mate, "Limited");
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*shooter);
    squad->Join(*mate);
    first.Shoot(*shooter, cCommandTarget());
    second.Shoot(*mate, cCommandTarget());
    // Two members fire in turn, yet a single event stands in the queue, with the squad as its
    // source and not the unit.
    ASSERT_EQ(host.heard->events.size(), 1u);
    EXPECT_EQ(host.heard->events[0].source, squad.get());
    EXPECT_EQ(host.heard->events[0].type, iSoundEventQueue::eFire);
    EXPECT_EQ(host.heard->events[0].range, 10.0f) << "the type's SoundSourceRadius";

    tEntityOf<cDamagerEntity> trap(static_cast<cDamagerEntity*>(cDamagerEntity::GetStaticClass()->CreateObject()));
    cWeapon mine;
    mine.SetWeaponTypeName("Limited");
    // The weapon is not inserted into the trap: Shoot takes the shooter as an argument, and it
    // need not be a unit.
    mine.Shoot(*trap, cCommandTarget());
    EXPECT_EQ(host.heard->events.size(), 1u) << "a trap makes no firing event";
}

TEST_F(Weapons, AShotPublishesItsParametersAndStartsItsEffect)
{
    cWeapon& rifle = Arm(*shooter, "Rifle");
    shooter->SetPos({1, 2, 3});
    tEntityOf<cUnit> target = MakeUnit("Target", {4, 5, 6});
    cPostedMessages posted;
    rifle.Shoot(*shooter, cCommandTarget(target.get()));
    // The order is part of the check: the parameters are in place before the effect starts, so the
    // effect can read them from its first moment.
    EXPECT_EQ(host.effectLog, (std::vector<std::string>{"WeaponType=Rifle", "Owner=Shooter", "start Shot"}));
    EXPECT_EQ(host.transforms["SourcePos"], (tVec3<float>{1, 2, 3})) << "no model: the shooter's position";
    EXPECT_EQ(host.transforms["TargetPos"], (tVec3<float>{4, 5, 6}));
    // An effect that is not triggered completes the firing within the same Shoot call.
    EXPECT_TRUE(shooter->GetFireCompleted());
    EXPECT_EQ(posted.texts, (std::vector<std::string>{
                                "'shootpos' dummy not found in object: Shooter. Using Pos instead.",
                                "EffectServer: 'Rifle' not found. Referring weapon: 'Rifle'"}))
        << "the closing effect has no name";
}

TEST_F(Weapons, ATriggeredEffectWaitsForTheShooter)
{
    host.weaponTypes->Find("Rifle")->SetEffectType(cEffectTypeEnum::eTriggered);
    cWeapon& rifle = Arm(*shooter, "Rifle");
    tEntityOf<cUnit> target = MakeUnit("Target", {50, 0, 0});
    rifle.Shoot(*shooter, cCommandTarget(target.get()));
    EXPECT_EQ(target->GetHP(), 80) << "the damage does not wait";
    // The start of the effect is parked with the shooter as one pending event, and the log shows
    // nothing started until Trigger runs it.
    EXPECT_EQ(shooter->GetTriggerEventCount(), 1);
    EXPECT_TRUE(std::find(host.effectLog.begin(), host.effectLog.end(), "start Shot") == host.effectLog.end());
    shooter->Trigger();
    EXPECT_TRUE(shooter->GetFireCompleted());
    EXPECT_TRUE(shooter->TakeTriggered());
    // Trigger uses the event up, so a second trigger would not start the same effect again.
    EXPECT_EQ(shooter->GetTriggerEventCount(), 0);
    EXPECT_TRUE(std::find(host.effectLog.begin(), host.effectLog.end(), "start Shot") != host.effectLog.end());
}

// A negative projectile count fires none without a word. Played, a count
// above the most a shot starts is raised at its first meeting, before
// anything of the shot is settled; then the weapon fires the most, without a
// word, the row keeping its count.
TEST_F(Weapons, ANegativeProjectileCountFiresNoneAndOneAboveTheBoundIsRaisedOnceThenFiresTheMost)
{
    cWeapon& gun = Arm(*shooter, "Scatter");
    cWeaponType& type = *host.weaponTypes->Find("Scatter");
    const auto projectiles = [&] {
        // The log is emptied on every call, so the count of "start Shot" is the number of
        // projectiles of this one shot.
        host.effectLog.clear();
        gun.SetDelayCounter(0);
        gun.Shoot(*shooter, cCommandTarget());
        return std::count(host.effectLog.begin(), host.effectLog.end(), "start Shot");
    };
    struct cCase
    {
        int count;
        int fired;
    };
    for (const cCase& c : {cCase{0, 0}, cCase{100, 100}, cCase{-5, 0}, cCase{std::numeric_limits<int>::min(), 0}})
    {
        type.SetEffectInstances(c.count);
        // An empty message stands for nothing thrown. The inner expectation therefore runs to its
        // end, and a count of 0 or below is accepted quietly.
        EXPECT_EQ(ThrownMessage([&] { EXPECT_EQ(projectiles(), c.fired); }), "") << c.count;
    }
    // The smallest count above the bound and the largest int must behave alike, so the count may
    // not be used in arithmetic that overflows before it is limited.
    for (int count : {cWeapon::kMaxProjectiles + 1, std::numeric_limits<int>::max()})
    {
        type.SetEffectInstances(count);
        gun.SetDelayCounter(0);
        // Shoot is called directly and not through the helper, because the exception would leave
        // the helper before it could return a count.
        EXPECT_EQ(ThrownMessage([&] { gun.Shoot(*shooter, cCommandTarget()); }),
                  "Weapon type 'Scatter': EffectInstances = " + std::to_string(count) + "; a shot starts at most " +
                      std::to_string(cWeapon::kMaxProjectiles) + " projectiles");
        EXPECT_EQ(gun.GetDelayCounter(), 0) << "nothing of the refused shot is settled";
        EXPECT_EQ(projectiles(), cWeapon::kMaxProjectiles) << count;
        // The second call repeats the first on purpose: once raised, the error must not come back
        // for this count.
        EXPECT_EQ(projectiles(), cWeapon::kMaxProjectiles) << count;
        // The limit applies to the shot and is not written back into the row, so the table still
        // shows what was loaded.
        EXPECT_EQ(type.GetEffectInstances(), count);
    }
}

TEST_F(Weapons, AReloadedTableIsLookedUpAgain)
{
    cWeapon& rifle = Arm(*shooter, "Rifle");
    const cWeaponType* before = rifle.GetWeaponType();
    ASSERT_NE(before, nullptr);
    // Loading replaces the rows, so a pointer fetched earlier may no longer be read. The weapon
    // must notice this and find its row by name again.
    host.weaponTypes->Load(cWeaponTypeCollection::kFileName);
    const cWeaponType* after = rifle.GetWeaponType();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetMaxRange(), 100) << "ASan guards against the old row";
    EXPECT_EQ(after, host.weaponTypes->Find("Rifle"));
}

TEST_F(Weapons, TheMultiLogTraceOfAScriptedSeries)
{
    // Created before the shots, so that the trace contains them from the first line.
    cMultiLogCapture multiLog;
    // With a clip of two, shots one and three draw a firing pause from 2 to 4 and shot two a
    // reloading pause from 6 to 9, so three shots cover both kinds and the start of a new clip.
    host.weaponTypes->Find("Scatter")->SetClipSize(2);
    host.weaponTypes->Find("Scatter")->SetFiringDelay(2);
    host.weaponTypes->Find("Scatter")->SetFiringDelay2(4);
    host.weaponTypes->Find("Scatter")->SetReloadingDelay(6);
    host.weaponTypes->Find("Scatter")->SetReloadingDelay2(9);
    host.weaponTypes->Find("Scatter")->SetEffectServerName("");
    cWeapon& weapon = Arm(*shooter, "Scatter");
    // Pauses and scatter draw from separate streams, so each is seeded by itself. In the trace the
    // new state of a stream is the old state at its next draw, even with draws of the other stream
    // in between.
    cRandom::Instance()->SetSeed(cRandom::eShot, 12345);
    // Per shot, two draws from 0 to 200, less 100, give the direction, y first and then x; a third
    // from 0 to 100 gives the percentage of the throw. Draws 102, 120 and 45 mean direction (20,
    // 2) and length 5 * 45 / 100 = 2.25, hence the vector (2.2388, 0.2239).
    cRandom::Instance()->SetSeed(cRandom::eSelvorthWeapon, 777);
    for (int shot = 0; shot < 3; ++shot)
        weapon.Shoot(*shooter, cCommandTarget({30, 40, 0}));
    // Worked out by hand from the streams' step, state x to
    // rotate-right-11(x * 214013 + 2531011), value ((x >> 16) & 0x7FFF) mod range.
    EXPECT_EQ(multiLog.Read(),
              "cRandom::eShot --- cWeapon::Shoot 2\n"
              "Old seed: 12345 Act seed: 1125364742 Mettol: 2 Meddig: 4 Random: 4\n"
              "Block: 2  Random: 4\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos1, cRandom::eSelvorthWeapon\n"
              "Old seed: 777 Act seed: 889274879 Mettol: 0 Meddig: 200 Random: 102\n"
              "Block: 14  Random: 102\n"
              "Old seed: 889274879 Act seed: -1731226382 Mettol: 0 Meddig: 200 Random: 120\n"
              "Block: 14  Random: 120\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos2, cRandom::eSelvorthWeapon\n"
              "Old seed: -1731226382 Act seed: -39648316 Mettol: 0 Meddig: 100 Random: 45\n"
              "Block: 14  Random: 45\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos randomvector: 2.2388336658 0.2238832265 0.0000000000\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos targetpos: 32.2388343811 40.2238845825 0.0000000000\n"
              "cRandom::eShot --- cWeapon::Shoot 1\n"
              "Old seed: 1125364742 Act seed: 1446107619 Mettol: 6 Meddig: 9 Random: 7\n"
              "Block: 2  Random: 7\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos1, cRandom::eSelvorthWeapon\n"
              "Old seed: -39648316 Act seed: 1860956468 Mettol: 0 Meddig: 200 Random: 54\n"
              "Block: 14  Random: 54\n"
              "Old seed: 1860956468 Act seed: 1692819987 Mettol: 0 Meddig: 200 Random: 102\n"
              "Block: 14  Random: 102\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos2, cRandom::eSelvorthWeapon\n"
              "Old seed: 1692819987 Act seed: -1857734864 Mettol: 0 Meddig: 100 Random: 78\n"
              "Block: 14  Random: 78\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos randomvector: 0.1694049984 -3.8963189125 0.0000000000\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos targetpos: 30.1694049835 36.1036796570 0.0000000000\n"
              "cRandom::eShot --- cWeapon::Shoot 2\n"
              "Old seed: 1446107619 Act seed: -1554439349 Mettol: 2 Meddig: 4 Random: 3\n"
              "Block: 2  Random: 3\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos1, cRandom::eSelvorthWeapon\n"
              "Old seed: -1857734864 Act seed: 644518391 Mettol: 0 Meddig: 200 Random: 186\n"
              "Block: 14  Random: 186\n"
              "Old seed: 644518391 Act seed: -1680723408 Mettol: 0 Meddig: 200 Random: 87\n"
              "Block: 14  Random: 87\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos2, cRandom::eSelvorthWeapon\n"
              "Old seed: -1680723408 Act seed: 108204697 Mettol: 0 Meddig: 100 Random: 35\n"
              "Block: 14  Random: 35\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos randomvector: -0.2615633607 1.7303422689 0.0000000000\n"
              "cWeapon::eShootResult cWeapon::ShootAtPos targetpos: 29.7384357452 41.7303428650 0.0000000000\n");
    // The third shot's pause draw, from 2 to 4, came out as 3 in the trace, and that is what the
    // counter holds.
    EXPECT_EQ(weapon.GetDelayCounter(), 3);
}

namespace
{
// FNV-1a over the bytes of the values given.
class cStateHash
{
public:
    // Hashes the raw bytes, so floats must agree bit for bit and not just nearly. Pass plain
    // numbers only: padding bytes or pointers would differ between equal states. The order of the
    // calls counts as well.
    template <class T>
    void Add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof value; ++i)
            m_Hash = (m_Hash ^ bytes[i]) * 1099511628211ull;
    }
    uint64_t Get() const { return m_Hash; }

private:
    uint64_t m_Hash = 14695981039346656037ull;
};
} // namespace

// Two squads exchange fire for 100 weapon ticks with every kind of shot: the
// units' state and the random streams must come out the same every time.
class WeaponsLockStep : public Weapons
{
protected:
    uint64_t PlayScene()
    {
        // Restarting all streams from one seed is what makes separate runs comparable, whatever
        // was drawn before.
        cRandom::Instance()->SeedStreams(7);
        tEntityOf<cTestSquad> alpha(new cTestSquad), bravo(new cTestSquad);
        alpha->SetOwner(cEntityOwnerEnum::eInsurgent);
        bravo->SetOwner(cEntityOwnerEnum::eAllied);
        std::vector<tEntityOf<cUnit>> units;
        const char* const kinds[] = {"Rifle", "Gun", "Scatter", "Limited"};
        // Units 0 and 1 form alpha at x = 0, units 2 to 4 bravo at x = 40. Each carries two
        // neighbouring kinds from the list, wrapping round: unit 3 has Limited and Rifle, unit 4
        // Rifle and Gun.
        for (int i = 0; i < 5; ++i)
        {
            cTestSquad& squad = i < 2 ? *alpha : *bravo;
            units.push_back(MakeUnit("Soldier", {float(i < 2 ? 0 : 40), float(i * 7), 0}));
            units.back()->SetOwner(squad.GetOwner());
            units.back()->SetXP(i * 60);
            Arm(*units.back(), kinds[i % 4]);
            Arm(*units.back(), kinds[(i + 1) % 4]);
            squad.Join(*units.back());
        }
        host.squads = {alpha.get(), bravo.get()};
        for (int tick = 0; tick < 100; ++tick)
            for (size_t i = 0; i < units.size(); ++i)
            {
                cUnit& unit = *units[i];
                // Targets rotate with the tick: alpha aims at units 2, 3 and 4 in turn, bravo at 0
                // and 1. On tick 4 these are unit 3 and unit 0.
                cUnit& enemy = *units[i < 2 ? 2 + tick % 3 : tick % 2];
                for (int w = 0; w < unit.GetWeaponCount(); ++w)
                {
                    cWeapon& weapon = *unit.GetWeapon(w);
                    // Nothing else counts the pause down here, so the loop does it, stopping at 0.
                    // TryShoot then refuses while the pause still runs.
                    weapon.SetDelayCounter(std::max(weapon.GetDelayCounter() - 1, 0));
                    // The first weapon gets the enemy itself and the second a bare position, so
                    // both forms of target pass through the checks.
                    weapon.TryShoot(unit, w == 0 ? cCommandTarget(&enemy) : cCommandTarget(enemy.GetPos()));
                }
            }
        cStateHash hash;
        for (const auto& unit : units)
        {
            hash.Add(unit->GetHP());
            hash.Add(unit->GetFPTimeBonus());
            for (int w = 0; w < unit->GetWeaponCount(); ++w)
            {
                hash.Add(unit->GetWeapon(w)->GetDelayCounter());
                hash.Add(unit->GetWeapon(w)->GetClipChangeCounter());
                hash.Add(unit->GetWeapon(w)->GetAmmoMultiplier());
            }
        }
        // The seeds are included because a draw too many may leave the units unchanged for now and
        // still make later shots differ.
        for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
            hash.Add(cRandom::Instance()->GetSeed(stream));
        // The list holds plain pointers to the two local squads, so it has to be emptied before
        // they are destroyed on return.
        host.squads.clear();
        return hash.Get();
    }
};

TEST_F(WeaponsLockStep, TheSameSceneGivesTheSameStateEveryTime)
{
    const uint64_t first = PlayScene();
    EXPECT_EQ(PlayScene(), first);
    {
        cMultiLogCapture multiLog;
        EXPECT_EQ(PlayScene(), first) << "tracing changes nothing";
        // Proves that the capture was really recording and that the scene includes cone shots;
        // otherwise the comparison above would say little about tracing.
        EXPECT_NE(multiLog.Read().find("cWeapon::ShootAtMass"), std::string::npos);
    }
}
