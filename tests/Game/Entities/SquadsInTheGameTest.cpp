// Squads in the real game on a copy of the bundled data tree: placed units
// join the squads their SquadName names, the network's executor hands the
// players' orders to the squads' command managers, the members take them
// after their drawn delays, and the desynchronisation check's fingerprint
// of the world comes out alike in two runs of the same scene; a squad set
// down from its kind stands its new members where their movers' first step
// puts them and offers its side's other squads to help; without formations
// a squad's lookup raises their error.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/Exception.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/Formation.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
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
    ResetOnOwnTime(GameLogicTimerServer);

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

namespace
{
// A squad of every mover kind, turned away from the heading its vehicles'
// movers start with, set down on the valley's slope as the editor sets
// one down.
constexpr float kMoversRotation = 1.0f;
constexpr float kMoversSteering = 0.1f;      // the bundled tank's SteeringSpeed
constexpr float kMoversVerticalStep = 0.1f;  // the bundled helicopter's MaxVerticalSpeed
const char* const kMoverKinds[] = {"Rifleman", "Tank", "Truck", "Helicopter"};

struct cMoversRun
{
    uint32_t hash = 0;
    std::vector<tVec3<float>> places;
};

void PlaceEveryMoverKind(const tVec2& where, cMoversRun& run)
{
    tEntityOf<cSquad> kind(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    for (const char* member : kMoverKinds)
    {
        auto* entry = new cSquadMember;
        entry->SetMemberPrototype(member);
        kind->InsertMemberPrototype(entry, -1);
    }
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    const cEntityHost& host = GetEntityHost();

    // Owned by the world from its initialisation on, as a placed squad is.
    auto* squad = static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions));
    squad->SetName("Movers");
    squad->SetOwner(cEntityOwnerEnum::eAllied);
    squad->SetRotation(kMoversRotation);
    const tVec3<float> at{where.x, where.y, host.GetGroundHeight(where.x, where.y)};
    squad->SetPos(at);
    squad->Init();

    run.hash = GetObjectHash(squad);
    EXPECT_EQ(squad->GetMemberCount(), int(std::size(kMoverKinds)));

    // Its MayHelpTo chooser offers the level's other allied squads, in the world's order.
    std::vector<std::string> allies, offered;
    const cSquadCollection& squads = game.GetWorld()->GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        const auto* other = ObjectCast<cSquad>(squads.GetAt(i));
        if (other && other != squad && other->GetOwner() == squad->GetOwner())
            allies.push_back(Str(other->GetName()));
    }
    cHelpingSquadsDesc chooser;
    chooser.Refresh(squad);
    for (const CString* name : chooser.GetEntries())
        offered.push_back(Str(*name));
    EXPECT_FALSE(allies.empty());
    EXPECT_EQ(offered, allies);
    for (int m = 0; m < squad->GetMemberCount(); ++m)
    {
        cUnit& member = *squad->GetMember(m);
        const std::string name = kMoverKinds[m];
        const tVec3<float> pos = member.GetPos();
        const tVec3<float> place = at + squad->GetMemberFormationOffset(m);
        const float ground = host.GetGroundHeight(pos.x, pos.y);
        EXPECT_FLOAT_EQ(pos.x, place.x) << name << " stands still on its place";
        EXPECT_FLOAT_EQ(pos.y, place.y) << name;
        ASSERT_NE(member.GetModel(), nullptr) << name;
        EXPECT_EQ(member.GetModel()->GetPosition(), pos) << name << "'s model stands where the unit does";
        if (name == "Tank" || name == "Truck")
        {
            ASSERT_GT(std::fabs(ground - at.z), 0.05f) << name << ": the fixture's place lies off the squad's height";
            EXPECT_FLOAT_EQ(pos.z, ground) << name << " stands on the ground under its own place";
        }
        if (name == "Tank")
        {
            EXPECT_NEAR(member.GetDirection(), kMoversRotation - kMoversSteering, 1e-5f)
                << "one steering step towards the heading its mover starts with";
        }
        if (name == "Helicopter")
        {
            ASSERT_GT(ground, 2 * kMoversVerticalStep);
            EXPECT_FLOAT_EQ(pos.z, kMoversVerticalStep) << "one pose step up from where its drawn height starts";
        }
        if (name == "Rifleman")
        {
            EXPECT_FLOAT_EQ(pos.z, at.z) << "a soldier's step leaves him where he was placed";
        }
        run.hash = run.hash * 31u + GetObjectHash(&member);
        run.places.push_back(member.GetModel()->GetPosition());
    }
}
} // namespace

TEST(SquadsInTheGame, NewMembersStandWhereTheirMoversFirstStepPutsThemAndTwoRunsHashAlike)
{
    RunStartupRegistration(); // the demo level's weather reads the scene's material passes
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};

    const tVec2 slope{60, 150};
    cMoversRun first, second;
    PlaceEveryMoverKind(slope, first);
    PlaceEveryMoverKind(slope, second);
    EXPECT_EQ(second.hash, first.hash);
    EXPECT_EQ(second.places, first.places);
}

// A data tree whose formation file holds none: a squad's lookup raises the
// formations' error as the squad is set down from its kind, and the copy
// goes with it (the editor form's way, told once, is MissingDataGame's).
TEST(SquadsInTheGame, WithoutFormationsASquadsLookupRaisesTheFormationsError)
{
    tEntityOf<cSquad> kind(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    const char* const noFormations = "[: cFormations]\r\n{\r\n\tName = Formations\r\n}\r\n";
    cGameOnDataCopy played(65, {{"inf/Gamelogic/Formations.inf", noFormations}});
    ASSERT_NE(cFormations::GetInstalled(), nullptr);
    ASSERT_EQ(cFormations::GetInstalled()->GetCount(), 0);
    try
    {
        kind->Clone(&cEntity::kShareCompanions);
        ADD_FAILURE() << "a squad without formations raises";
    }
    catch (const cException& none)
    {
        EXPECT_EQ(Str(none.GetMessage()), "Nincsenek formaciok megadva");
        EXPECT_EQ(Str(none.GetKind()), kSimpleExceptionKind);
    }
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
