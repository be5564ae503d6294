// Squad sight kept for the tick, in the real game with the world's sight
// server: asked on many game-logic slots of every tick, before and after
// the sight refresh, while squads close in and part, a member dies and
// another leaves its squad, it answers as the direct test does every time.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SightServer.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/ResetOnOwnTime.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr int kMemoMembers = 3;

// Four squads of three, sides 1, 2, 1 and 1, in the running game.
class SquadSightMemoInTheGame : public testing::Test
{
public:
    // The slot callback that compares.
    uint32_t Probe(int)
    {
        Compare();
        return 0;
    }

protected:
    SquadSightMemoInTheGame()
    {
        played.game.StartGame();
        cRandom::Instance()->SeedStreams(7);
        ResetOnOwnTime(GameLogicTimerServer);
        ObjectCast<cSquadProps>(squadPrototype->GetProps())->SetRangeOfVision(30.0f);
        unitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
        ObjectCast<cUnitProps>(unitPrototype->GetProps())->SetLOSAngle(400.0f);
        Place("Blue", 1, {10, 10, 0});
        Place("Red", 2, {55, 55, 0});
        Place("Green", 1, {10, 55, 0});
        Place("Yellow", 1, {55, 10, 0});
    }
    void TearDown() override
    {
        GameLogicTimerServer.RemoveCallbacks(this);
        units.clear();
        squads.clear();
    }

    void Place(const char* name, int side, const tVec3<float>& at)
    {
        tEntityOf<cSquad>& squad =
            squads.emplace_back(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(at);
        squad->Init();
        for (int m = 0; m < kMemoMembers; ++m)
        {
            tEntityOf<cUnit>& unit =
                units.emplace_back(static_cast<cUnit*>(unitPrototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName((std::string(name) + "_" + std::to_string(m)).c_str());
            unit->SetSquadName(name);
            unit->SetOwner(side);
            unit->SetPos({at.x + 2.0f * float(m), at.y, at.z});
            unit->Init();
        }
    }
    cSquad& SquadAt(int index) { return *squads[size_t(index)]; }
    cUnit& Member(int squad, int member) { return *units[size_t(squad * kMemoMembers + member)]; }
    void MoveSquad(int squad, float x, float y)
    {
        for (int m = 0; m < kMemoMembers; ++m)
            Member(squad, m).SetPos({x + 2.0f * float(m), y, 0});
    }
    bool Kept(int observer, int other) { return SquadSeesSquadThisTick(SquadAt(observer), SquadAt(other)); }

    // Every ordered pair of squads, twice (the second answer is a kept one):
    // the kept answers against the direct ones.
    void Compare()
    {
        for (const auto& observer : squads)
            for (const auto& other : squads)
                for (int again = 0; again < 2; ++again)
                {
                    const bool direct = observer->SeesSquad(*other);
                    if (SquadSeesSquadThisTick(*observer, *other) != direct)
                        ++differences;
                    if (direct)
                        ++seen;
                }
    }
    void RunTenths(int tenths)
    {
        for (int step = 0; step < tenths; ++step)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
            GameLogicTimerServer.Update();
        }
    }

    cGameOnDataCopy played{65};
    tEntityOf<cSquad> squadPrototype{static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject())};
    tEntityOf<cUnit> unitPrototype{static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject())};
    std::vector<tEntityOf<cSquad>> squads;
    std::vector<tEntityOf<cUnit>> units;
    int differences = 0;
    int seen = 0;
};
} // namespace

TEST_F(SquadSightMemoInTheGame, KeptAnswersMatchTheDirectTestOnEverySlotWhileSightChanges)
{
    // Asked on every fixed slot, so both before and after the sight server's
    // refresh of the same tick, and between the other work of the tick.
    for (int slot = 0; slot < kTimerSlotCount; ++slot)
        GameLogicTimerServer.AddTimer(slot, this, &SquadSightMemoInTheGame::Probe);
    RunTenths(10);
    EXPECT_EQ(seen, 0) << "45 apart, beyond the range of vision";

    for (int step = 0; step < 10; ++step) // Red walks up to Blue
    {
        MoveSquad(1, 50.0f - 4.0f * float(step), 50.0f - 4.0f * float(step));
        RunTenths(2);
    }
    ASSERT_TRUE(SquadAt(0).SeesSquad(SquadAt(1))) << "Blue sees Red";
    const int seenWhileClose = seen;
    EXPECT_GT(seenWhileClose, 0);

    Member(1, 0).ModifyStatus(cUnit::eDead, cUnit::eEnabled); // in the middle of a tick
    Compare();
    SquadAt(1).ForgetMember(Member(1, 1));
    Compare();
    RunTenths(5);
    MoveSquad(1, 55, 55); // and back out of sight
    RunTenths(5);
    EXPECT_FALSE(SquadAt(0).SeesSquad(SquadAt(1)));
    EXPECT_EQ(differences, 0);
}

// Within one tick, with every answer kept first: each change that ends a
// squad's sight of another is seen by the next question.
TEST_F(SquadSightMemoInTheGame, ADeathALeavingMemberOrAForgottenUnitInTheTickIsSeenAtOnce)
{
    enum { eBlue, eRed, eGreen, eYellow };
    MoveSquad(eRed, 14, 16);
    MoveSquad(eGreen, 20, 22);
    MoveSquad(eYellow, 8, 24);
    RunTenths(5);
    for (const auto& [observer, other] : {std::pair{eBlue, eRed}, {eRed, eGreen}, {eYellow, eRed}})
        ASSERT_TRUE(Kept(observer, other)) << observer << " sees " << other;
    Compare();

    for (int m = 0; m < kMemoMembers; ++m)
    {
        Member(eBlue, m).ModifyStatus(cUnit::eDead, cUnit::eEnabled);
        Compare();
    }
    EXPECT_FALSE(Kept(eBlue, eRed)) << "every member dead";

    for (int m = 0; m < kMemoMembers; ++m)
    {
        SquadAt(eGreen).ForgetMember(Member(eGreen, m));
        Compare();
    }
    EXPECT_FALSE(Kept(eRed, eGreen)) << "no member left";

    cSightServer* sight = cWorld::GetCurrent()->GetSightServer();
    for (int m = 0; m < kMemoMembers; ++m)
    {
        sight->ForgetUnit(Member(eYellow, m));
        Compare();
    }
    EXPECT_FALSE(Kept(eYellow, eRed)) << "its members' sight records gone";
    EXPECT_EQ(differences, 0);
}
