// Traps: the enemy units they watch, the explosion when one moves away
// again, the protection of a squad removing the trap, who sees it and the
// markers on the local player's screen, the warnings to squads nearby and
// the names the claymore effect gives.
#include "Game/Entities/Trap.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The fixture puts a mine of side 1 at the origin and a walker of side 2 six units west of it,
// with side 2 as the local player's. The tests call the trap's ticks themselves, so the walker's
// position and the number of checks between two moves are exact.
class Trap : public testing::Test
{
protected:
    void SetUp() override
    {
        host.SetParameters({{"trap_detection_squad_stopper_range", "20"}});
        host.localSide = 2;
        trap = MakeKind<cTrap>("Mine");
        trap->SetOwner(1);
        trap->SetPos({0.0f, 0.0f, 0.0f});
        host.AddToWorld(*trap);
        // The squad's own position is kept apart from its member's: the walker stands 6 units from
        // the trap while its squad is at 100. A warning sent by squad position therefore misses
        // this squad.
        enemySquad = AddSquad("Enemies", 2, {100.0f, 0.0f, 0.0f});
        walker.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        walker->SetOwner(2);
        walker->SetPos({-6.0f, 0.0f, 0.0f});
        host.AddToWorld(*walker);
        enemySquad->Join(*walker);
    }
    // A test may already have destroyed the walker, so it is taken out of the world only if it
    // still exists.
    void TearDown() override
    {
        host.RemoveFromWorld(*trap);
        if (walker)
            host.RemoveFromWorld(*walker);
    }

    // The squad belongs to the squads vector, while the host and the caller get plain pointers.
    // Growing the vector moves the holders and not the squads, so enemySquad stays valid when a
    // test adds more.
    cTestSquad* AddSquad(const char* name, int owner, const tVec3<float>& position)
    {
        auto& squad = squads.emplace_back(new cTestSquad);
        squad->SetName(name);
        squad->SetOwner(owner);
        squad->SetPos(position);
        host.squads.push_back(squad.get());
        return squad.get();
    }

    // One check: five ticks of the trap's timer slot.
    void Check()
    {
        for (int i = 0; i < 5; ++i)
            trap->Tick(14);
    }

    // The walker steps along x from `from` to `to` by `step`, a check each
    // step; the x at which the trap went off, or NAN.
    float Walk(float from, float to, float step)
    {
        // The sign of the step picks the end test, so the walk can go either way; a step of 0
        // might never end. Steps of 0.5 and 1 add up without rounding, which keeps the returned x
        // exact.
        for (float x = from; step > 0 ? x <= to : x >= to; x += step)
        {
            walker->SetPos({x, 0.0f, 0.0f});
            Check();
            // The status is read after each check, so a trap that exploded earlier and was not
            // armed again would end the walk at its first x.
            if (trap->GetStatus() == cTrap::eExploded)
                return x;
        }
        return NAN;
    }

    int CountEvents(int type) const
    {
        int count = 0;
        for (const auto& event : host.entityEvents)
            count += event.type == type;
        return count;
    }

    // The host is declared first and so destroyed last, after the entities below it.
    cEntityTestHost host;
    std::vector<tEntityOf<cTestSquad>> squads;
    tEntityOf<cTrap> trap;
    cTestSquad* enemySquad = nullptr;
    tEntityOf<cUnit> walker;
};
} // namespace

TEST_F(Trap, AWalkerSetsItOffOnceItsDistanceGrows)
{
    // The distance falls from 6 to 0 over thirteen checks; the fourteenth, at 0.5, is the first to
    // find it larger than before.
    EXPECT_FLOAT_EQ(Walk(-6.0f, 6.0f, 0.5f), 0.5f) << "closest at 0, away at 0.5";
    EXPECT_EQ(CountEvents(cTrap::kTrapExplodedEvent), 1);
    EXPECT_FALSE(trap->IsEnabled());
    EXPECT_TRUE(trap->IsDetectedBy(2)) << "the walker's side knows it now";
}

TEST_F(Trap, AUnitStandingOnItWaitsUntilItMovesAway)
{
    EXPECT_TRUE(std::isnan(Walk(-6.0f, 0.0f, 1.0f)));
    // Ten more checks at an unchanged distance of 0 show that standing still does not count as
    // moving away.
    for (int i = 0; i < 10; ++i)
        Check();
    EXPECT_EQ(trap->GetStatus(), cTrap::eArmed);
    EXPECT_EQ(trap->GetTrackedUnits(), std::vector<uint32_t>{walker->GetID()});
    EXPECT_FLOAT_EQ(Walk(0.1f, 1.0f, 0.1f), 0.1f);
}

TEST_F(Trap, OnlyASquadRemovingThisVeryTrapIsSpared)
{
    cTimerServer timers{kGameLogicTimerKind};
    // The manager is local and the squad outlives it, so the squad's pointer is cleared at the end
    // of the test.
    cSquadCommandManager manager(nullptr, timers);
    enemySquad->commandManager = &manager;
    auto other = MakeKind<cTrap>("OtherMine");
    host.AddToWorld(*other);

    manager.AddTask(cAICommand(cTrap::kRemoveTrapCommand, cCommandTarget(trap.get())));
    EXPECT_TRUE(std::isnan(Walk(-6.0f, 6.0f, 0.5f))) << "in and out while removing it";
    EXPECT_EQ(trap->GetTrackedUnits(), std::vector<uint32_t>{walker->GetID()}) << "out of range, still tracked";
    manager.RemoveTask(0);
    // The last check was at 6, so 7 is already farther away and the first step of this walk sets
    // the trap off.
    EXPECT_FLOAT_EQ(Walk(7.0f, 30.0f, 1.0f), 7.0f) << "moving away sets it off, however far it has gone";
    // Enabling arms the trap again after the explosion. Otherwise the next walk would return -4 at
    // once.
    trap->SetEnabled(true);

    manager.AddTask(cAICommand(cTrap::kRemoveTrapCommand, cCommandTarget(other.get())));
    EXPECT_FLOAT_EQ(Walk(-4.0f, 4.0f, 1.0f), 1.0f) << "removing another trap protects nothing";
    host.RemoveFromWorld(*other);
    enemySquad->commandManager = nullptr;
}

TEST_F(Trap, AUnitThatLeavesTheWorldIsDropped)
{
    walker->SetPos({1.0f, 0.0f, 0.0f});
    Check();
    ASSERT_EQ(trap->GetTrackedUnits().size(), 1u);
    // The walker leaves the world and its squad before it is destroyed, so neither keeps a pointer
    // to it. The trap lists identifiers, and its next check drops the one that no longer leads to
    // a unit.
    host.RemoveFromWorld(*walker);
    enemySquad->ForgetMember(*walker);
    walker.reset();
    Check();
    EXPECT_TRUE(trap->GetTrackedUnits().empty());
    EXPECT_EQ(trap->GetStatus(), cTrap::eArmed);
}

TEST_F(Trap, WithoutAutomaticExplosionItWaitsToBeTold)
{
    ObjectCast<cTrapProps>(trap->GetProps())->SetExplodesAutomatically(false);
    trap->MarkDetected(2);
    EXPECT_TRUE(std::isnan(Walk(-6.0f, 6.0f, 0.5f)));
    EXPECT_FALSE(trap->GetHided()) << "still shown once detected";
    trap->Explode();
    EXPECT_EQ(trap->GetStatus(), cTrap::eExploded);
    EXPECT_EQ(CountEvents(cTrap::kTrapExplodedEvent), 1);
}

TEST_F(Trap, SidesSeeItOnceDetectedAndTheLocalPlayerGetsMarkers)
{
    cTestSquad* nearEnemies = AddSquad("Near", 2, {5.0f, 0.0f, 0.0f});
    // This squad is nearer than the enemies at 5 units but on the trap's own side, so the single
    // detection event below also shows that it was not warned.
    AddSquad("Friends", 1, {1.0f, 0.0f, 0.0f});
    trap->Activate();
    EXPECT_TRUE(trap->IsDetectedBy(1));
    EXPECT_EQ(nearEnemies->scriptEvents, std::vector<std::string>{"Squad.TrapDetected"})
        << "activation warns the enemy squads near it";
    EXPECT_TRUE(enemySquad->scriptEvents.empty()) << "100 units away";
    ASSERT_EQ(CountEvents(cTrap::kTrapDetectedEvent), 1);
    EXPECT_EQ(host.entityEvents[0].other, nearEnemies);
    EXPECT_TRUE(host.markers.empty()) << "not the local player's side";

    Check();
    EXPECT_TRUE(trap->GetHided()) << "hidden from the local player";
    trap->Draw();
    EXPECT_TRUE(host.markers.empty());

    trap->MarkDetected(2);
    ASSERT_EQ(host.markers.size(), 1u);
    EXPECT_EQ(host.markers[0].image, "Marker");
    EXPECT_TRUE(host.markers[0].animated) << "a ping at the detection";
    // Detection places its marker at once, but the hiding changes at the trap's next check.
    Check();
    EXPECT_FALSE(trap->GetHided());
    trap->Draw();
    ASSERT_EQ(host.markers.size(), 2u);
    EXPECT_EQ(host.markers[1].image, "TrapMarker");
    EXPECT_FALSE(host.markers[1].animated) << "drawn again each frame";

    trap->SetEnabled(false);
    Check();
    EXPECT_TRUE(trap->GetHided()) << "disabled: hidden from everyone";
    trap->Deactivate();
    EXPECT_FALSE(trap->GetHided()) << "the editor draws it";
}

TEST_F(Trap, TakesNoDamageAndKeepsItsHidingOutOfTheComparedState)
{
    EXPECT_FALSE(trap->Damage(nullptr, 1, 255, 1000, {}));
    EXPECT_EQ(trap->GetStatus(), cTrap::eArmed);
    // Hiding depends on which side the local player has, as the marker test shows, while the
    // status does not.
    EXPECT_FALSE(trap->AcceptsProperty("Hided"));
    EXPECT_TRUE(trap->AcceptsProperty("Status"));
}

TEST_F(Trap, NamesCountFromOneAndSkipNamesInUse)
{
    // The name counter is static and shared by the tests, so it is reset before counting.
    cTrap::ResetNames();
    EXPECT_EQ(Str(cTrap::NextName()), "Trap_1");
    auto taken = MakeKind<cTrap>("Trap_2");
    // After Trap_1 the counter comes to 2, finds that name in the world and goes on to 3.
    host.AddToWorld(*taken);
    EXPECT_EQ(Str(cTrap::NextName()), "Trap_3");
    host.RemoveFromWorld(*taken);
    cTrap::ResetNames();
    EXPECT_EQ(Str(cTrap::NextName()), "Trap_1");
}
