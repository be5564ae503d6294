// Squads in the real game on a copy of the bundled data tree: placed units
// join the squads their SquadName names, the network's executor hands the
// players' orders to the squads' command managers, the members take them
// after their drawn delays, and the desynchronisation check's fingerprint
// of the world comes out alike in two runs of the same scene; without
// formations a squad stands without one and the log says why.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/Formation.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World.h"
#include "Game/App/WorldCommandExecutor.h"
#include "Game/App/WorldCreator.h"
#include "Game/App/WorldSyncState.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kSquadCount = 3;
constexpr int kMembersPerSquad = 3;
constexpr int kSquadMoveOrder = 1;

struct cSyncVisit
{
    int32_t id;
    uint16_t checksum;
    bool operator==(const cSyncVisit&) const = default;
};

struct cSquadRun
{
    std::vector<std::vector<cSyncVisit>> snapshots; // one a second
    std::vector<int> randomStates;                  // one a second
    std::vector<int> commandTypes;                  // every unit's at the end
};

std::vector<cSyncVisit> Snapshot(cWorldSyncState& state)
{
    std::vector<cSyncVisit> visits;
    state.ForEachSimulatedEntity([&](int32_t id, uint16_t checksum) { visits.push_back({id, checksum}); });
    return visits;
}

cSquadRun PlaySquads()
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    cNewWorldCreator creator(65, 65);
    game.SetWorld(creator);
    game.StartGame();
    cRandom::Instance()->SeedStreams(7);
    GameLogicTimerServer.Reset();

    tEntityOf<cSquad> squadPrototype(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    tEntityOf<cUnit> unitPrototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    unitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
    std::vector<tEntityOf<cUnit>> units;
    std::vector<tEntityOf<cSquad>> squads;
    std::vector<int32_t> placed;
    for (int s = 0; s < kSquadCount; ++s)
    {
        tEntityOf<cSquad> squad(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(("Squad" + std::to_string(s)).c_str());
        squad->SetOwner(s == 0 ? cEntityOwnerEnum::eAllied : cEntityOwnerEnum::eInsurgent);
        squad->SetPos({10.0f + 10.0f * float(s), 20, 0});
        squad->Init();
        placed.push_back(int32_t(squad->GetID()));
        for (int m = 0; m < kMembersPerSquad; ++m)
        {
            tEntityOf<cUnit> unit(static_cast<cUnit*>(unitPrototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName(("Unit" + std::to_string(s) + "_" + std::to_string(m)).c_str());
            unit->SetSquadName(squad->GetName());
            unit->SetPos(squad->GetPos());
            unit->Init();
            placed.push_back(int32_t(unit->GetID()));
            units.push_back(std::move(unit));
        }
        EXPECT_EQ(squad->GetMemberCount(), kMembersPerSquad) << "the placed units joined by name";
        EXPECT_EQ(units.back()->GetOwner(), squad->GetOwner()) << "and took the squad's side";
        squads.push_back(std::move(squad));
    }

    // The table play starts with, filled again now that the squads are placed.
    cSquadTableManager& table = game.GetWorld()->GetSquadTable();
    table.Clear();
    table.Fill();
    EXPECT_EQ(table.GetCount(), kSquadCount);
    for (int s = 0; s < std::min(kSquadCount, table.GetCount()); ++s)
        EXPECT_EQ(table.GetAt(s).GetSquad(), squads[size_t(s)].get());
    if (table.GetCount() > 1)
    {
        table.GetAt(1).GetSelected() = true;
        table.ClearSelection();
        EXPECT_FALSE(table.GetAt(1).GetSelected());
    }

    cWorldCommandExecutor executor;
    int owner = -1;
    EXPECT_TRUE(executor.FindSquad(int32_t(squads[1]->GetID()), owner));
    EXPECT_EQ(owner, cEntityOwnerEnum::eInsurgent);
    EXPECT_FALSE(executor.FindSquad(int32_t(units[0]->GetID()), owner)) << "a unit is no squad";
    EXPECT_FALSE(executor.FindSquad(999999, owner));
    // A peer's unknown squad changes nothing.
    executor.ReplaceOrders(999999, cAICommand(kSquadMoveOrder));
    executor.SetMovementStyle(int32_t(squads[2]->GetID()), cMovementStyleEnum::eFast);
    EXPECT_EQ(squads[2]->GetMovementStyle(), cMovementStyleEnum::eFast);

    // The squads stand in the game's formations, which the network names by index.
    const cFormations* formations = cFormations::GetInstalled();
    EXPECT_TRUE(formations && formations->GetCount() > 1);
    EXPECT_EQ(executor.GetFormationCount(), formations ? formations->GetCount() : 0);
    if (formations && formations->GetCount() > 1)
    {
        EXPECT_EQ(squads[0]->GetActualFormation(), formations->GetAt(0)->GetName()) << "the first by default";
        executor.SetFormation(int32_t(squads[0]->GetID()), 1);
        EXPECT_EQ(squads[0]->GetActualFormation(), formations->GetAt(1)->GetName());
        executor.SetFormation(int32_t(squads[0]->GetID()), formations->GetCount());
        EXPECT_EQ(squads[0]->GetActualFormation(), formations->GetAt(1)->GetName()) << "no such formation";
    }

    for (int s = 0; s < kSquadCount; ++s)
    {
        cAICommand order(kSquadMoveOrder, cCommandTarget(tVec3<float>{30, 40.0f + float(s), 0}));
        order.SetCommandDelay(3);
        executor.ReplaceOrders(int32_t(squads[size_t(s)]->GetID()), order);
        // The goal manager starts the first task; no goals run in this scene.
        squads[size_t(s)]->GetCommandManager()->ExecuteNextTask();
    }

    cWorldSyncState state;
    std::vector<int32_t> visited;
    for (const cSyncVisit& visit : Snapshot(state))
    {
        visited.push_back(visit.id);
        const cObject* entity = executor.FindEntity(visit.id);
        EXPECT_TRUE(entity && visit.checksum == uint16_t(GetObjectHash(entity) & 0xFFFF)) << visit.id;
    }
    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, placed) << "every entity of the world once";
    for (const tEntityOf<cUnit>& unit : units)
    {
        CString properties, name;
        EXPECT_TRUE(state.DescribeEntity(int32_t(unit->GetID()), properties, name));
        EXPECT_EQ(name, unit->GetName());
        EXPECT_EQ(properties, GetObjectPropertiesText(unit.get()));
    }

    cSquadRun run;
    for (int second = 0; second < 60; ++second)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1000);
        GameLogicTimerServer.Update();
        run.snapshots.push_back(Snapshot(state));
        run.randomStates.push_back(cRandom::Instance()->GetSeed(cRandom::eShot));
    }
    for (const tEntityOf<cUnit>& unit : units)
        run.commandTypes.push_back(unit->GetCommand().GetType());
    CString properties, name;
    EXPECT_FALSE(state.DescribeEntity(999999, properties, name));
    units.clear();
    squads.erase(squads.begin());
    EXPECT_EQ(table.GetCount(), kSquadCount - 1) << "an ended squad leaves the table";
    squads.clear();
    return run;
}
} // namespace

// A data tree whose formation file holds none still plays: the lookup's
// error goes to the log and the squads stand without a formation.
TEST(SquadsInTheGame, WithoutFormationsASquadStandsWithoutOneAndTheLogSaysWhy)
{
    tEntityOf<cSquad> kind(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    for (int m = 0; m < 2; ++m)
    {
        auto* entry = new cSquadMember;
        entry->SetMemberPrototype("Rifleman");
        kind->InsertMemberPrototype(entry, -1);
    }
    const char* const noFormations = "[: cFormations]\r\n{\r\n\tName = Formations\r\n}\r\n";
    cGameOnDataCopy played(65, {{"inf/Gamelogic/Formations.inf", noFormations}});
    ASSERT_NE(cFormations::GetInstalled(), nullptr);
    ASSERT_EQ(cFormations::GetInstalled()->GetCount(), 0);
    const cTempTree logs;
    const cLogFolderGuard logFolder(logs.Root());

    auto* squad = static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions));
    squad->SetName("Loose");
    squad->SetPos({20, 30, 0});
    squad->Init();
    squad->SetActualFormation("Sparse");
    EXPECT_EQ(squad->GetFormation(), nullptr);
    EXPECT_EQ(Str(squad->GetActualFormation()), "");
    ASSERT_EQ(squad->GetMemberCount(), 2);
    for (int m = 0; m < 2; ++m)
        EXPECT_EQ(squad->GetMember(m)->GetPos(), squad->GetPos()) << "every member on the squad's point";
    const std::string released = logFolder.Read("ReleaseLog");
    EXPECT_NE(released.find("Formation Sparse: Nincsenek formaciok megadva"), std::string::npos) << released;
}

TEST(SquadsInTheGame, OrdersReachTheMembersAndTwoRunsFingerprintAlike)
{
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};

    const cSquadRun first = PlaySquads();
    EXPECT_EQ(first.commandTypes, std::vector<int>(kSquadCount * kMembersPerSquad, kSquadMoveOrder))
        << "every member took its squad's order";
    EXPECT_NE(first.randomStates.front(), first.randomStates.back()) << "the units drew from the shot stream";

    const cSquadRun second = PlaySquads();
    EXPECT_EQ(second.randomStates, first.randomStates);
    EXPECT_TRUE(second.snapshots == first.snapshots) << "the same fingerprint every second";
}
