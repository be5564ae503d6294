// The squad script calls in the real game: an event file in the game's
// events folder, read when the game starts, orders a placed squad about
// from the squad's own script ("Squad.SetCommand" to a "Math.Vec3" point,
// "Squad.ProcessNextTask", a style and a goal state), and the members take
// the order; a hunting squad's script picks its prey on the world's squad
// table and remembers it in its event registry.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Script/ESContext.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Flow/EventRegistry.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/ScriptFunctions/WorldEventCalls.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Ten times a second: queue a move to (30, 40, 0) alone, hand the head task
// out, go fast and note goal state 5; the squad is named by name.
const char* const kSquadOrders =
    "[Fixture.Orders : cESEvent]\n{\nName = Fixture.Orders\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cSSetCommand]\n{\nClearQueue = 1\nCommand = 1\nIntParam = 3\n"
    "[Squad : cSGetByName]\n{\nSquadName = Scripted\n}\n"
    "[Target : cMVec3]\n{\nX = 30\nY = 40\nZ = 0\n}\n}\n"
    "[: cSProcessNextTask]\n{\n}\n"
    "[: cSSetMovementStyle]\n{\nStyle = 3\n}\n"
    "[: cSSetGoalState]\n{\n[State : cESFIntConst]\n{\nValue = 5\n}\n}\n"
    "}\n}\n";

// Ten times a second: select the squads of the other side within 500, go
// for the nearest of them and remember the first as an attacker.
const char* const kHunt =
    "[Fixture.Hunt : cESEvent]\n{\nName = Fixture.Hunt\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cSquadTableClear]\n{\n}\n"
    "[: cSquadTableWiden]\n{\n[Widens *]\n{\n[: cSTIIsInRange]\n{\nOwner = 2\n"
    "[MaxRange : cESFIntConst]\n{\nValue = 500\n}\n}\n}\n}\n"
    "[: cSSetCommand]\n{\nClearQueue = 1\nCommand = 1\n"
    "[Target : cSquadTableSelectBestBy]\n{\n[BestBy : cSSEDistance]\n{\n}\n}\n}\n"
    "[: cSRegisterEvent]\n{\nEventType = 8\n[Entity : cSquadTableSelectFirst]\n{\n}\n"
    "[LifeTime : cESFIntConst]\n{\nValue = 50\n}\n}\n"
    "}\n}\n";

// Ten times a second: select the squads of other sides in sight and, once
// an enemy is in sight, go for the nearest enemy seen; the squad sight each
// call asks is kept for the rest of the tick.
const char* const kWatch =
    "[Fixture.Watch : cESEvent]\n{\nName = Fixture.Watch\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cSquadTableClear]\n{\n}\n"
    "[: cSquadTableWiden]\n{\n[Widens *]\n{\n[: cSTILOS]\n{\nOwner = 2\n}\n}\n}\n"
    "[: cESIf]\n{\n[Condition : cSIsEnemyUnitInLOS]\n{\n}\n[Then *]\n{\n"
    "[: cSSetCommand]\n{\nClearQueue = 1\nCommand = 1\n[Target : cSGetNearestEnemySquad]\n{\n}\n}\n"
    "}\n}\n"
    "}\n}\n";

// Ten times a second: take the squads from the player, put the camera on
// the director at once and lift its border limit; once a unit has been
// destroyed, aim the camera at the destroyed unit.
const char* const kStage =
    "[Fixture.Stage : cESEvent]\n{\nName = Fixture.Stage\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cMEnablePlayerControl]\n{\nEnabled = 0\n}\n"
    "[: cSSetCameraState]\n{\nAddToQueue = 0\nRelativeRotation = 0\n"
    "[Target : cSGetByName]\n{\nSquadName = Director\n}\n"
    "[Time : cESFIntConst]\n{\nValue = 0\n}\n}\n"
    "[: cSSetCameraBorderLimit]\n{\nLimit = 0\n}\n"
    "[: cESIf]\n{\n[Condition : cGEQIsEvent]\n{\nEvent = 9\n}\n[Then *]\n{\n"
    "[: cSSetCameraPos]\n{\nImmediate = 1\n[Target : cSRetrieveCmdTarget]\n{\nVarName = GEQEntity\n}\n}\n"
    "}\n}\n"
    "}\n}\n";

// Ten times a second on every squad: the world calls that change shared
// state (stopwatch, delay, math, global events, objectives, goals, player
// control) and the squad's own hunt.
const char* const kBusy =
    "[Fixture.Busy : cESEvent]\n{\nName = Fixture.Busy\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cTStartTimer]\n{\nTimerName = Clock\n}\n"
    "[: cESIf]\n{\n[Condition : cSDelay]\n{\nDelayInSec = 3\n}\n[Then *]\n{\n"
    "[: cSSetGoalState]\n{\n[State : cTGetTimerValue]\n{\nTimerName = Clock\n}\n}\n"
    "[: cMEnablePlayerControl]\n{\nEnabled = 0\n}\n"
    "[: cSAddObjective]\n{\nID = DEMO_DESTROY\n}\n"
    "}\n}\n"
    "[: cESIf]\n{\n[Condition : cGEQIsEvent]\n{\nEvent = 0\n}\n[Then *]\n{\n"
    "[: cSSetCommand]\n{\nCommand = 1\nClearQueue = 1\n"
    "[Target : cMAddVectors]\n{\n[Arg1 : cSRetrieveCmdTarget]\n{\nVarName = GEQEntity\n}\n"
    "[Arg2 : cMVec3]\n{\nX = 5\nY = -5\nZ = 0\n}\n}\n}\n"
    "[: cSProcessNextTask]\n{\n}\n"
    "}\n}\n"
    "}\n}\n";

constexpr int kMembers = 3;
constexpr int kScriptedMoveOrder = 1;

// The real game on a copy of the bundled data whose events folder holds the
// fixture events, started on a new world, with a squad and a unit prototype.
class ScriptedSquadsInTheGame : public testing::Test
{
protected:
    ScriptedSquadsInTheGame()
    {
        played.game.StartGame();
        cRandom::Instance()->SeedStreams(7);
        ResetOnOwnTime(GameLogicTimerServer);
        unitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
    }

    // Placed squad of the side with `members` units at its position.
    cSquad& Place(const char* name, int side, const tVec3<float>& position, const char* events, int members)
    {
        tEntityOf<cSquad> squad(static_cast<cSquad*>(prototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetEventNames(events);
        squad->SetOwner(side);
        squad->SetPos(position);
        squad->Init();
        for (int m = 0; m < members; ++m)
        {
            tEntityOf<cUnit> unit(static_cast<cUnit*>(unitPrototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName((std::string(name) + "_" + std::to_string(m)).c_str());
            unit->SetSquadName(name);
            unit->SetPos(position);
            unit->Init();
            units.push_back(std::move(unit));
        }
        squads.push_back(std::move(squad));
        return *squads.back();
    }
    // Two seconds of game logic, ten steps a second.
    void RunTwoSeconds()
    {
        for (int step = 0; step < 20; ++step)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
            GameLogicTimerServer.Update();
        }
    }
    // Ten-millisecond game-logic steps.
    void RunSteps(int steps)
    {
        for (int step = 0; step < steps; ++step)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
            GameLogicTimerServer.Update();
        }
    }
    void TearDown() override
    {
        units.clear();
        squads.clear();
    }

    cGameOnDataCopy played{65,
                           {{"inf/Gamelogic/GameEvents/Fixture.Orders.inf", kSquadOrders},
                            {"inf/Gamelogic/GameEvents/Fixture.Hunt.inf", kHunt},
                            {"inf/Gamelogic/GameEvents/Fixture.Stage.inf", kStage},
                            {"inf/Gamelogic/GameEvents/Fixture.Busy.inf", kBusy},
                            {"inf/Gamelogic/GameEvents/Fixture.Watch.inf", kWatch}}};
    tEntityOf<cSquad> prototype{static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject())};
    tEntityOf<cUnit> unitPrototype{static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject())};
    std::vector<tEntityOf<cUnit>> units;
    std::vector<tEntityOf<cSquad>> squads;
};
} // namespace

TEST_F(ScriptedSquadsInTheGame, ASquadsOwnScriptOrdersItAndTheMembersTakeTheOrder)
{
    cSquad& squad = Place("Scripted", 1, {10, 20, 0}, "Fixture.Orders", kMembers);
    squad.SetMovementStyle(1);
    ASSERT_EQ(squad.GetMemberCount(), kMembers);
    ASSERT_EQ(squad.GetMachine()->GetAttachedEventCount(), 1) << "the game read the fixture's events";

    RunTwoSeconds();

    const cAICommand& actual = squad.GetCommandManager()->GetActualCommand();
    EXPECT_EQ(actual.GetType(), kScriptedMoveOrder);
    EXPECT_EQ(actual.GetTarget().GetPosition(), (tVec3<float>{30, 40, 0}));
    EXPECT_EQ(actual.GetIntParam(), 3);
    EXPECT_EQ(squad.GetCommandManager()->GetTaskCount(), 1) << "ClearQueue leaves the one task";
    EXPECT_EQ(squad.GetMovementStyle(), 3);
    EXPECT_EQ(squad.GetGoalManager()->GetGoalState(), 5);
    for (const tEntityOf<cUnit>& unit : units)
    {
        EXPECT_EQ(unit->GetCommand().GetType(), kScriptedMoveOrder) << Str(unit->GetName()) << " took the order";
        EXPECT_EQ(unit->GetCommand().GetTarget().GetPosition(), (tVec3<float>{30, 40, 0}));
    }
}

TEST_F(ScriptedSquadsInTheGame, AHuntersScriptPicksItsPreyOnTheSquadTable)
{
    cSquad& hunter = Place("Hunter", 1, {10, 20, 0}, "Fixture.Hunt", 1);
    cSquad& prey = Place("Prey", 2, {110, 20, 0}, "", 1);
    cSquad& rival = Place("Rival", 2, {310, 20, 0}, "", 1);
    cSquad& far = Place("Far", 2, {2010, 20, 0}, "", 1);
    Place("Friend", 1, {60, 20, 0}, "", 1);
    // The table is filled when play starts; these squads came after.
    cSquadTableManager& table = cWorld::GetCurrent()->GetSquadTable();
    table.Clear();
    table.Fill();
    ASSERT_EQ(table.GetCount(), 5);
    ASSERT_EQ(hunter.GetMachine()->GetAttachedEventCount(), 1) << "the game read the fixture's events";

    RunTwoSeconds();

    ASSERT_EQ(hunter.GetCommandManager()->GetTaskCount(), 1);
    EXPECT_EQ(hunter.GetCommandManager()->GetTask(0)->GetTarget().GetEntity(), &rival)
        << "the farthest of the enemies within 500";
    auto* registry = ObjectCast<cEventRegistry>(hunter.GetEventRegistry());
    ASSERT_NE(registry, nullptr);
    EXPECT_TRUE(registry->Contains(cEventRegistry::ValueOf(&prey), eRegistryAttacker)) << "the first selected";
    EXPECT_FALSE(registry->HasValue(cEventRegistry::ValueOf(&far)));
    EXPECT_FALSE(registry->HasValue(cEventRegistry::ValueOf(&rival)));
}

TEST_F(ScriptedSquadsInTheGame, AScriptTakesControlAndDirectsTheWorldsCamera)
{
    cWorld& world = *cWorld::GetCurrent();
    auto* camera = dynamic_cast<cCameraController*>(world.GetCameraController());
    ASSERT_NE(camera, nullptr);
    cSquad& director = Place("Director", 1, {40, 30, 0}, "Fixture.Stage", 1);
    cSquad& victims = Place("Victims", 2, {20, 50, 0}, "", 1);
    ASSERT_TRUE(world.GetSquadPlayerControlEnabled());
    ASSERT_TRUE(camera->GetBorderLimit());
    cWorldSelector* selector = world.GetSelector();
    ASSERT_NE(selector, nullptr);
    selector->SelectOnly(&director);

    RunTwoSeconds();

    EXPECT_FALSE(world.GetSquadPlayerControlEnabled());
    ASSERT_EQ(selector->GetGroup(10).count, 1) << "the selection is kept aside";
    selector->ClearSelection();
    cMEnablePlayerControl giveBack;
    cESContext context(nullptr);
    EXPECT_TRUE(giveBack.Execute(&context));
    EXPECT_TRUE(world.GetSquadPlayerControlEnabled());
    EXPECT_TRUE(selector->IsSelected(&director)) << "and given back";
    EXPECT_FALSE(camera->GetBorderLimit());
    EXPECT_EQ(camera->GetLookAt(), (tVec3<float>{40, 30, 0})) << "the state without time is taken at once";

    world.GetEventQueue()->Add(new cGEQEntityEvent(eGEQUnitDestroyed, victims.GetMember(0)));
    RunTwoSeconds();
    EXPECT_EQ(camera->GetLookAt(), (tVec3<float>{20, 50, 0})) << "on the unit the event is about";
}

namespace
{
// A run of the four-squad scene for the lock-step comparison.
class cLockStepRun : public ScriptedSquadsInTheGame
{
public:
    void TestBody() override {}

    // 3,000 game-logic steps of the busy scene: the state of every entity of
    // the world, the streams, and the draws traced on the way.
    std::string Play(bool scatterAllocations)
    {
        static std::string* s_Draws = nullptr;
        std::string draws;
        s_Draws = &draws;
        cRandom::SetTraceSink([](const CString& line) { *s_Draws += std::string(line.GetString()) + "\n"; });
        std::vector<std::unique_ptr<char[]>> scattered;
        // Eyes that reach all round: the two watching squads, 32 apart, see each other.
        ObjectCast<cSquadProps>(prototype->GetProps())->SetRangeOfVision(60.0f);
        ObjectCast<cUnitProps>(unitPrototype->GetProps())->SetLOSAngle(400.0f);
        Place("Alpha", 1, {10, 20, 0}, "Fixture.Hunt|Fixture.Busy", kMembers);
        if (scatterAllocations)
            for (int i = 0; i < 64; ++i)
                scattered.emplace_back(new char[size_t(24 + 40 * i)]);
        Place("Bravo", 1, {60, 20, 0}, "Fixture.Busy", kMembers);
        Place("Charlie", 2, {210, 120, 0}, "Fixture.Hunt|Fixture.Busy", kMembers);
        Place("Delta", 3, {120, 60, 0}, "Fixture.Busy", kMembers);
        Place("Echo", 1, {100, 100, 0}, "Fixture.Watch", kMembers);
        Place("Foxtrot", 2, {130, 110, 0}, "Fixture.Watch", kMembers);
        cSquadTableManager& table = cWorld::GetCurrent()->GetSquadTable();
        table.Clear();
        table.Fill();
        cWorld::GetCurrent()->GetEventQueue()->Add(new cGEQEntityEvent(eGEQSquadCommand, squads[2].get()));
        RunSteps(3000);
        cRandom::SetTraceSink(nullptr);
        std::string state;
        const cRootEntityCollection& entities = cWorld::GetCurrent()->GetEntities();
        for (int i = 0; i < entities.GetCount(); ++i)
            if (const auto* entity = ObjectCast<cEntity>(entities.GetAt(i)))
                state += Str(GetObjectPropertiesText(entity)) + "\n";
        // Stream 0 is each peer's own variety, outside the lock step.
        for (int stream = 1; stream < cRandom::kStreamCount; ++stream)
            state += std::to_string(cRandom::Instance()->GetSeed(stream)) + " ";
        TearDown();
        return state + "\n--- draws\n" + draws;
    }
};
} // namespace

TEST(ScriptedSquadsLockStep, TheBusySceneGivesTheSameStateTwice)
{
    const std::string first = cLockStepRun().Play(false);
    const std::string second = cLockStepRun().Play(true);
    EXPECT_NE(first.find("Block: 2"), std::string::npos) << "the shot stream was drawn from";
    EXPECT_NE(first.find("IdleTurnEnabled FALSE"), std::string::npos) << "player control was taken";
    EXPECT_TRUE(first == second) << "the two runs differ";
}
