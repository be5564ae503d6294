// Soldiers: the commands they offer, their reactions to hits, their stamina
// tracker's life, turning and aiming, actions and healing, through a
// recording mover and stamina tracker.
#include "Game/Entities/Soldier.h"

#include "Common/Reflection/Class.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/UnitServices.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"
#include "MultiLogCapture.h"
#include "SoldierDoubles.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kSoldierTestPi = std::numbers::pi_v<float>;

// Makes a soldier of the given kind through its reflected class, as a prototype to clone from. The
// cast is unchecked, so T has to be the class whose GetStaticClass is called.
template <class T>
tEntityOf<T> MakeSoldier(const char* name)
{
    tEntityOf<T> soldier(static_cast<T*>(T::GetStaticClass()->CreateObject()));
    soldier->SetName(name);
    // A maximum of 20 puts the tests' amounts on both sides of death: 1, 3 and 5 leave a soldier
    // alive, 50 kills him.
    soldier->GetStats()->InsertMaxHP(new cInt(20), -1);
    return soldier;
}

// Makes a soldier as a clone of the prototype that shares its companions, and names him before
// OnLinked runs.
tEntityOf<cSoldier> PlaceSoldier(const cSoldier& prototype, const char* name)
{
    tEntityOf<cSoldier> soldier(static_cast<cSoldier*>(prototype.Clone(&cEntity::kShareCompanions)));
    soldier->SetName(name);
    soldier->OnLinked();
    return soldier;
}

// Only for soldiers made while cSoldierTestHost is the host: with any other kind of mover the
// dynamic_cast gives null and there is nothing to refer to.
cRecordingSoldierMover& MoverOf(cSoldier& soldier)
{
    return *dynamic_cast<cRecordingSoldierMover*>(soldier.GetMover());
}

class Soldier : public testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the soldiers are made. The fraction is there for the damage test, which
        // expects 25 from 25.75.
        host.SetParameters({{"soldier_damagesoundrange", "25.75"}});
        prototype = MakeSoldier<cSoldier>("Rifleman");
        soldier = PlaceSoldier(*prototype, "Rifleman1");
        // Drops whatever making the two soldiers wrote, so each test starts from an empty log.
        host.log.clear();
    }

    // Declared first and so destroyed last: the movers and trackers of the soldiers below write
    // into this host's log, even while they are being deleted.
    cSoldierTestHost host;
    tEntityOf<cSoldier> prototype;
    tEntityOf<cSoldier> soldier;
};
} // namespace

TEST_F(Soldier, EachKindOffersItsCommandsAndSoldiersOwnTheirParts)
{
    // Compared as one string, so order and separators count too. The heavy soldier's list is this
    // one without multiple fire, claymores, support requests, trap removal, throwing and healing.
    const std::string soldierList = "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|"
                                    "GUARD|FIRE|FIRE_MULTIPLE|RETURN_FIRE|PLACE_CLAYMORE|DETONATE_CLAYMORE|ASSAULT|"
                                    "FORMATION|REQUEST_SMOKE|REQUEST_AIR_STRIKE|REQUEST_ARTILLERY|REMOVE_TRAP|"
                                    "THROW_GRENADE|THROW_SMOKE_GRENADE|THROW_SATCHEL|HEAL|MOUNT|STOP";
    const std::string heavyList = "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|"
                                  "GUARD|FIRE|RETURN_FIRE|ASSAULT|FORMATION|MOUNT|STOP";
    const struct
    {
        const char* className;
        std::string list;
    } kinds[] = {{"cSoldier", soldierList}, {"cSniper", soldierList}, {"cHeavySoldier", heavyList}};
    for (const auto& kind : kinds)
    {
        // Made by class name with no prototype behind it, so the props, the mover and the 5
        // healings checked below come from the soldier's own creation.
        tEntityOf<cSoldier> made(static_cast<cSoldier*>(cClass::FindClass(kind.className)->CreateObject()));
        EXPECT_EQ(Str(made->GetCommandList()), kind.list) << kind.className;
        EXPECT_TRUE(ObjectCast<cSoldierProps>(made->GetProps())) << kind.className;
        EXPECT_TRUE(dynamic_cast<iSoldierMover*>(made->GetMover())) << kind.className;
        EXPECT_EQ(made->GetHealings(), 5);
    }
    // The class can be found by name, yet creating an object through it throws; the message is
    // part of what is tested.
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cSoldierProps")->CreateObject(); }),
              "cSoldierProps cannot be created indirectly.");
}

TEST_F(Soldier, OneHeardEventPerSquadAndAReactionByKindOfHit)
{
    // Both soldiers join one squad and are hit without time moving on between, so the second hit
    // adds no sound event, although each soldier still plays his own injury.
    tEntityOf<cTestSquad> squad(new cTestSquad);
    tEntityOf<cSoldier> second = PlaceSoldier(*prototype, "Rifleman2");
    squad->Join(*soldier);
    squad->Join(*second);
    EXPECT_TRUE(soldier->Damage(nullptr, 0, 0, 5, {1, 2, 3}));
    EXPECT_TRUE(second->Damage(nullptr, 0, 0, 5, {1, 2, 3}));
    ASSERT_EQ(host.heard->events.size(), 1u) << "two hits of one squad in one tick";
    EXPECT_EQ(host.heard->events[0].type, iSoundEventQueue::eDamage);
    EXPECT_EQ(host.heard->events[0].range, 25.0f) << "the range is truncated";
    EXPECT_EQ(host.heard->events[0].source, squad.get());
    EXPECT_EQ(host.log, (std::vector<std::string>{"injure", "injure"}));

    // Kind 1 reaches the mover as BlastHit: an amount of 1 out of 20 gives state 0, and 50 gives
    // state 2 with no separate "die". Kind 0 with 50 gives "die", and kind 2 with 1 gives the
    // mover no order at all.
    const struct
    {
        int kind;
        int amount;
        std::vector<std::string> reaction;
        const char* logLine;
    } cases[] = {
        {1, 1, {"blast 0"}, "cSoldier::Damage2 PosOfHit: 1.000000 2.000000 3.000000"},
        {1, 50, {"blast 2"}, "cSoldier::Damage1 PosOfHit: 1.000000 2.000000 3.000000"},
        {0, 50, {"die"}, nullptr},
        {2, 1, {}, nullptr},
    };
    for (const auto& hit : cases)
    {
        // A new victim for each case, since the last one is wounded or dead; the log is cleared
        // after he is placed so that only the hit's lines remain.
        tEntityOf<cSoldier> victim = PlaceSoldier(*prototype, "Victim");
        host.log.clear();
        cMultiLogCapture multiLog;
        EXPECT_TRUE(victim->Damage(nullptr, hit.kind, 0, hit.amount, {1, 2, 3}));
        EXPECT_EQ(host.log, hit.reaction) << hit.kind << " " << hit.amount;
        const std::string written = multiLog.Read();
        // A case without a line expects no "cSoldier::Damage" text at all, not just the absence of
        // one of the two variants.
        if (hit.logLine)
            EXPECT_NE(written.find(hit.logLine), std::string::npos) << written;
        else
            EXPECT_EQ(written.find("cSoldier::Damage"), std::string::npos) << written;
    }
}

TEST_F(Soldier, TheStaminaTrackerLivesWhileTheSoldierIsActive)
{
    // Kind 2 leaves the mover silent, so any line here could only come from a stamina tracker.
    soldier->Damage(nullptr, 2, 0, 3, {});
    EXPECT_EQ(host.log, std::vector<std::string>{}) << "no tracker, no stamina loss";
    // Worked out from the soldier's identifier, which the test does not fix: an identifier of 7
    // gives "stagger 2".
    const std::string stagger = "stagger " + std::to_string(soldier->GetID() % 5);
    soldier->Activate();
    // A second activation in a row must not make a second tracker; the log below still shows one.
    soldier->Activate();
    EXPECT_EQ(host.log, (std::vector<std::string>{"tracker made", stagger}));
    soldier->Damage(nullptr, 2, 0, 3, {});
    EXPECT_EQ(host.log.back(), "stamina loss 3");
    host.log.clear();
    // Deactivating deletes the tracker and activating makes another, which gets the same stagger
    // because the identifier has not changed.
    soldier->Deactivate();
    soldier->Activate();
    EXPECT_EQ(host.log, (std::vector<std::string>{"tracker deleted", "tracker made", stagger}));
}

TEST_F(Soldier, TurningGoesThroughTheMover)
{
    cRecordingSoldierMover& mover = MoverOf(*soldier);
    // The mover's target direction lies a quarter turn ahead of the heading given, so heading 0
    // becomes π/2.
    soldier->TurnTo(0.0f);
    EXPECT_FLOAT_EQ(mover.targetDirection, kSoldierTestPi / 2);
    EXPECT_EQ(host.log, std::vector<std::string>{"spine reset"});
    soldier->TurnTo(0.0f);
    EXPECT_EQ(host.log.size(), 1u) << "the same heading keeps the spine";
    // π plus the quarter turn is 3π/2, which is brought back into the range around zero as -π/2.
    soldier->TurnTo(kSoldierTestPi);
    EXPECT_FLOAT_EQ(mover.targetDirection, -kSoldierTestPi / 2);

    // Over the freeze the log gains only "idle" and "stop" and no third "spine reset", so the turn
    // asked for while frozen gives the mover no new heading.
    soldier->Freeze(5);
    soldier->TurnTo(0.0f);
    EXPECT_FLOAT_EQ(mover.targetDirection, soldier->GetDirection()) << "stopping faces the Direction; frozen stays";
    soldier->Unfreeze();
    EXPECT_EQ(host.log, (std::vector<std::string>{"spine reset", "spine reset", "idle", "stop"}));
    // The 0.25 is the spine angle the recording mover reports; the view is the body's direction
    // less that angle.
    EXPECT_FLOAT_EQ(soldier->GetViewDirection(), soldier->GetDirection() - 0.25f);
}

TEST_F(Soldier, AimingAndActions)
{
    cRecordingSoldierMover& mover = MoverOf(*soldier);
    // From (10, 10) the four targets lie exactly along the axes, so their headings are 0, π/2, π
    // and -π/2. Unlike TurnTo, AimAt passes the heading on without a quarter turn added.
    soldier->SetPos({10, 10, 0});
    const struct
    {
        tVec3<float> target;
        float heading;
    } aims[] = {{{20, 10, 0}, 0.0f}, {{10, 20, 0}, kSoldierTestPi / 2}, {{0, 10, 0}, kSoldierTestPi}, {{10, 0, 0}, -kSoldierTestPi / 2}};
    for (const auto& aim : aims)
    {
        soldier->AimAt(cCommandTarget(aim.target));
        EXPECT_NEAR(mover.aimDirection, aim.heading, 1e-5f) << aim.target.x << " " << aim.target.y;
    }
    EXPECT_EQ(mover.aimMode, 0) << "no weapon needs aiming";

    // In aim mode 0 being turned to the target is enough; in mode 1 the aimed flag is needed as
    // well.
    mover.turnedToAim = true;
    EXPECT_TRUE(soldier->IsInShootAngle());
    mover.aimMode = 1;
    EXPECT_FALSE(soldier->IsInShootAngle()) << "aim mode waits for the aimed flag";
    mover.aimed = true;
    EXPECT_TRUE(soldier->IsInShootAngle());
    soldier->SetWantFire(true);
    // Stopping takes back all three together: the aim mode, the aimed flag and the wish to fire.
    soldier->StopAim();
    EXPECT_EQ(mover.aimMode, 0);
    EXPECT_FALSE(mover.aimed);
    EXPECT_FALSE(soldier->GetWantFire());

    // From (10, 10) the first target lies about 0.05 radians off zero, inside the recording
    // mover's arc of 0.5; the second lies at π/2, outside it.
    EXPECT_TRUE(soldier->IsTargetReachable({20, 10.5f, 0}, 0));
    EXPECT_FALSE(soldier->IsTargetReachable({10, 20, 0}, 0));

    const cCommandTarget target(tVec3<float>{1, 1, 0});
    // The log is compared whole after the five actions and both shots, so their order counts.
    // "reload" stands in it once although OnShot is called twice, the second time with the mover
    // dying.
    for (int style : {7, 9, 18, 20, 21})
        soldier->StartAction(style, target);
    soldier->OnShot();
    mover.dying = true;
    soldier->OnShot();
    EXPECT_EQ(host.log, (std::vector<std::string>{"fire", "fire started", "claymore", "throw", "throw", "firing",
                                                  "reload"}));
}

TEST_F(Soldier, HealingUsesUpHealingsAndRaisesHealthByAHundredth)
{
    tEntityOf<cSoldier> patient = PlaceSoldier(*prototype, "Patient");
    // One healing for two calls: the first, on the patient, uses it up, and the second, on
    // himself, finds none and must not take the count below 0.
    soldier->SetHealings(1);
    soldier->Heal(patient.get());
    soldier->Heal(soldier.get());
    EXPECT_EQ(soldier->GetHealings(), 0) << "none left, the count stays 0";
    EXPECT_EQ(host.log, (std::vector<std::string>{"play HEALLOOP", "play IDLEMED2"}));

    // Activating gives the patient a stamina tracker, whose "state 0" line below shows that the
    // healing step reached it.
    patient->Activate();
    // One step adds 0.01: 0.995 becomes 1.005, past full health.
    patient->SetHPMultiplier(0.995f);
    patient->SetStaminaMultiplier(0.5f);
    host.log.clear();
    cSoldier::HealingStep(*patient, soldier.get());
    EXPECT_FLOAT_EQ(patient->GetHPMultiplier(), 1.005f) << "the step is not cut at full health; the script ends the care";
    EXPECT_EQ(patient->GetStaminaMultiplier(), 1.0f);
    EXPECT_EQ(host.log, std::vector<std::string>{"state 0"});

    // With the healer on command 21 and the patient's health at 0, the step resets the command to
    // type 0 instead of healing.
    soldier->GetCommand().SetType(21);
    patient->SetHPMultiplier(0.0f);
    cSoldier::HealingStep(*patient, soldier.get());
    EXPECT_EQ(soldier->GetCommand().GetType(), 0) << "a patient beyond help ends the healer's command";

    soldier->Disarm();
    EXPECT_EQ(host.log.back(), "play DISARM");
}
