// A squad walks round a building in the real game on a copy of the bundled
// data: the demo level is loaded in the editor, a house is placed across
// the valley floor and the path grids are rebuilt (what the editor's
// "Generate Pathfinding map" does); in play three riflemen take a player's
// MOVE order, and their own unit event sends each to its place in the
// squad's formation. Their paths keep clear of every blocked cell, end at
// the "Sparse" places turned by the squad's rotation, and the soldiers get
// there on their movers within 30 s of game time; a second run gives the same
// paths, positions and live grids. A rifleman placed before play starts
// leaves his start place open in the grid built then: once he has walked
// off, another sent there ends his path on it.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/Formation.h"
#include "Game/AI/PFMap.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GamePathFinder.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kMoveOrder = 1;
constexpr int kRunStyle = 3;
constexpr int kWalkTicksPerSecond = 40; // game-logic ticks of 25 ms
constexpr int kWalkSeconds = 30;
constexpr uint32_t kWalkShareCompanions = 1;

// Each member, while its command is a MOVE, is sent to its own place in
// the formation around the command's target.
const char* const kMoveEvent =
    "[Fixture.Move : cESEvent]\n{\nName = Fixture.Move\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cESCNumEquals]\n{\n[Value1 : cUGetCommandType]\n{\n}\n"
    "[Value2 : cESFIntConst]\n{\nValue = 1\n}\n}\n"
    "[Then *]\n{\n[: cUSetMoveTarget]\n{\nTranslate = 1\n[Target : cUGetCommandTarget]\n{\n}\n}\n}\n"
    "}\n}\n}\n";

// On the valley floor of the demo level (its line y = 128 + 40 sin(x / 45)),
// about 60 apart, with the house half way.
const tVec3<float> kWalkStart = {20, 145, 0};
const tVec3<float> kWalkGoal = {78, 167, 0};

struct cWalkRecord
{
    uint64_t hash = 1469598103934665603ull;
    void Add(const void* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    }
    void Add(const tVec3<float>& v)
    {
        const float values[] = {v.x, v.y, v.z};
        Add(values, sizeof values);
    }
};

bool IsBlockedCell(const cPFMap& grid, float x, float y)
{
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    return !grid.Contains(cx, cy) || grid.GetStaticGrid()[grid.CellIndex(cx, cy)] == cPFMap::kBlocked;
}

// True when the segment crosses a blocked static cell (sampled every 0.05).
bool CrossesBlockedCell(const cPFMap& grid, const tVec3<float>& a, const tVec3<float>& b)
{
    const float length = std::hypot(b.x - a.x, b.y - a.y);
    const int steps = std::max(1, int(std::ceil(length / 0.05f)));
    for (int i = 0; i <= steps; ++i)
    {
        const float t = float(i) / float(steps);
        if (IsBlockedCell(grid, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t))
            return true;
    }
    return false;
}

class SquadWalkInTheGame : public cBundledTreeTest
{
protected:
    SquadWalkInTheGame() { m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Move.inf", kMoveEvent); }

    struct cRun
    {
        cWalkRecord record;
        bool straightLineBlocked = false;
        int pathsCrossingBlocked = 0;
        int stepsOnBlocked = 0;
        std::vector<float> placeErrors;   // each path end against its formation place
        std::vector<float> endDistances;  // from each member's place at the end
    };

    cRun Walk()
    {
        cRun run;
        cSquadKind squadKind;
        cTrace trace;
        cGame game(RecordingServices(trace));
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        cWorld& world = *game.GetWorld();
        const cPrototypeCollection& prototypes = *game.GetPrototypes();

        auto* house = ObjectCast<cEntity>(prototypes.Find("House")->Clone(&kWalkShareCompanions));
        const float mx = (kWalkStart.x + kWalkGoal.x) / 2, my = (kWalkStart.y + kWalkGoal.y) / 2;
        house->SetPos({mx, my, GetEntityHost().GetGroundHeight(mx, my)});
        house->Init();
        auto* paths = dynamic_cast<cGamePathFinder*>(world.GetPathFinder());
        if (!paths)
            return run;
        paths->RebuildMap();
        const cPFMap& grid = paths->GetPathFinder().GetMap();
        run.straightLineBlocked = CrossesBlockedCell(grid, kWalkStart, kWalkGoal);
        // The squad joins in play, so its units' movers are set up and started.
        game.StartGame();
        cRandom::Instance()->SeedStreams(5);
        ResetOnOwnTime(GameLogicTimerServer);

        auto* squad = ObjectCast<cSquad>(squadKind.squad->Clone(&kWalkShareCompanions));
        squad->SetName("Walkers");
        squad->SetOwner(1);
        squad->SetPos(kWalkStart);
        squad->Init();
        std::vector<cUnit*> members;
        for (int i = 0; i < 3; ++i)
        {
            auto* unit = ObjectCast<cUnit>(prototypes.Find("Rifleman")->Clone(&kWalkShareCompanions));
            unit->SetName(("Walker" + std::to_string(i)).c_str());
            unit->SetSquadName("Walkers");
            unit->SetOwner(1);
            unit->SetEventNames("Fixture.Move");
            const float x = kWalkStart.x, y = kWalkStart.y + 1.5f * float(i);
            unit->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
            unit->Init();
            members.push_back(unit);
        }
        cAICommand order(kMoveOrder, cCommandTarget(kWalkGoal));
        order.SetIntParam(kRunStyle);
        cWorldCommandExecutor executor;
        executor.ReplaceOrders(int32_t(squad->GetID()), order);
        squad->GetCommandManager()->ExecuteNextTask(); // at once, not at its next step

        const cFormation* sparse = game.GetFormations()->GetFormation("Sparse");
        std::vector<bool> checked(members.size(), false);
        std::vector<tVec2> places(members.size());
        for (int tick = 1; tick <= kWalkSeconds * kWalkTicksPerSecond; ++tick)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 25);
            GameLogicTimerServer.Update();
            for (size_t i = 0; i < members.size(); ++i)
            {
                cUnit& unit = *members[i];
                const std::deque<tVec3<float>>& path = unit.GetPath();
                if (IsBlockedCell(grid, unit.GetPos().x, unit.GetPos().y))
                    ++run.stepsOnBlocked;
                if (!checked[i] && !path.empty())
                {
                    // The first path laid: clear of blocked cells from the
                    // soldier on, ending at its place.
                    checked[i] = true;
                    tVec3<float> from = unit.GetPos();
                    for (const tVec3<float>& point : path)
                    {
                        run.pathsCrossingBlocked += CrossesBlockedCell(grid, from, point);
                        from = point;
                    }
                    const tVec2 offset = sparse ? sparse->GetMemberOffset(int(i), squad->GetRotation()) : tVec2{};
                    places[i] = {kWalkGoal.x + offset.x, kWalkGoal.y + offset.y};
                    run.placeErrors.push_back(std::hypot(path.back().x - places[i].x, path.back().y - places[i].y));
                }
            }
            if (tick % kWalkTicksPerSecond != 0)
                continue;
            for (cUnit* unit : members)
            {
                run.record.Add(unit->GetPos());
                for (const tVec3<float>& point : unit->GetPath())
                    run.record.Add(point);
            }
        }
        for (size_t i = 0; i < members.size(); ++i)
            run.endDistances.push_back(
                std::hypot(members[i]->GetPos().x - places[i].x, members[i]->GetPos().y - places[i].y));
        cPFMap& live = paths->GetPathFinder().GetMap();
        run.record.Add(live.GetLiveSoldierGrid().data(), live.GetLiveSoldierGrid().size());
        run.record.Add(live.GetSoldierCounts().data(), live.GetSoldierCounts().size() * sizeof(uint16_t));
        return run;
    }
};
} // namespace

TEST_F(SquadWalkInTheGame, ThreeRiflemenWalkRoundAHouseToTheirFormationPlaces)
{
    const cRun first = Walk();
    ASSERT_TRUE(first.straightLineBlocked) << "the house stands across the straight line";
    ASSERT_EQ(first.placeErrors.size(), 3u) << "every member got a path";
    EXPECT_EQ(first.pathsCrossingBlocked, 0) << "the paths go round every blocked cell";
    EXPECT_EQ(first.stepsOnBlocked, 0) << "no soldier set foot on a blocked cell";
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_LT(first.placeErrors[i], 0.75f) << "member " << i << " is sent to its Sparse place";
        EXPECT_LT(first.endDistances[i], 1.5f) << "member " << i << " arrived within 30 s";
    }
    const cRun second = Walk();
    EXPECT_EQ(second.record.hash, first.record.hash) << "the same paths, positions and live grids";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(SquadWalkInTheGame, AUnitsStartPlaceStaysOpenOnceItHasWalkedOff)
{
    cSquadKind squadKind;
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    const cPrototypeCollection& prototypes = *game.GetPrototypes();
    auto* paths = dynamic_cast<cGamePathFinder*>(game.GetWorld()->GetPathFinder());
    ASSERT_NE(paths, nullptr);
    const cPFMap& grid = paths->GetPathFinder().GetMap();
    // On the open slope by the village, away from the level's own units.
    const tVec3<float> start = {120.5f, 190.5f, 0}, away = {135.5f, 190.5f, 0}, houseAt = {120.5f, 210.5f, 0};
    paths->RebuildMap();
    ASSERT_FALSE(IsBlockedCell(grid, start.x, start.y)) << "open ground";
    ASSERT_FALSE(IsBlockedCell(grid, houseAt.x, houseAt.y));

    // Placed as the editor places them, before play: a house and two riflemen.
    auto* house = ObjectCast<cEntity>(prototypes.Find("House")->Clone(&kWalkShareCompanions));
    house->SetPos({houseAt.x, houseAt.y, GetEntityHost().GetGroundHeight(houseAt.x, houseAt.y)});
    house->Init();
    const auto place = [&](const char* name, const tVec3<float>& at) {
        auto* squad = ObjectCast<cSquad>(squadKind.squad->Clone(&kWalkShareCompanions));
        squad->SetName(CString(name) + "Squad");
        squad->SetOwner(1);
        squad->SetPos(at);
        squad->Init();
        auto* unit = ObjectCast<cUnit>(prototypes.Find("Rifleman")->Clone(&kWalkShareCompanions));
        unit->SetName(name);
        unit->SetSquadName(CString(name) + "Squad");
        unit->SetOwner(1);
        unit->SetPos({at.x, at.y, GetEntityHost().GetGroundHeight(at.x, at.y)});
        unit->Init();
        return unit;
    };
    cUnit* sentry = place("Sentry", start);
    cUnit* runner = place("Runner", {110.5f, 180.5f, 0});
    game.StartGame();
    cRandom::Instance()->SeedStreams(5);
    ResetOnOwnTime(GameLogicTimerServer);
    EXPECT_TRUE(IsBlockedCell(grid, houseAt.x, houseAt.y)) << "the house is built into the grid as play starts";
    EXPECT_FALSE(IsBlockedCell(grid, start.x, start.y)) << "the sentry is not: he is about to move";

    const auto runUntil = [](int seconds, const std::function<bool()>& done) {
        for (int tick = 0; tick < seconds * kWalkTicksPerSecond && !done(); ++tick)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 25);
            GameLogicTimerServer.Update();
        }
    };
    sentry->MoveTo(cCommandTarget(away));
    const auto offStart = [&] { return std::hypot(sentry->GetPos().x - start.x, sentry->GetPos().y - start.y); };
    runUntil(15, [&] { return offStart() > 10.0f; });
    ASSERT_GT(offStart(), 10.0f) << "he walked off";

    runner->MoveTo(cCommandTarget(start));
    runUntil(5, [&] { return !runner->GetPath().empty(); });
    ASSERT_FALSE(runner->GetPath().empty()) << "a path was laid";
    const tVec3<float> end = runner->GetPath().back();
    EXPECT_LT(std::hypot(end.x - start.x, end.y - start.y), 0.75f) << "it ends on the start place, not beside it";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
