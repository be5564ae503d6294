// The Info window only reads the game: the same scene of two squads on the
// move, run twice for 300 game-logic ticks in the real game, once with the
// window shown over the selected squad and cycling its pages and once
// hidden, leaves the same world state after every tick.
#include "Editor/Windows/InfoDlg.h"
#include "Platform/Framework/WindowMessages.h"

#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/App/World/WorldServices.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// With 10 ticks to a page, 300 ticks make 30 page selections, so each of the five pages comes up
// six times.
constexpr int kInfoSceneTicks = 300;
constexpr int kInfoTicksPerPage = 10;
constexpr int kInfoPageCount = 5;

// FNV-1a over the world's fingerprint and the synchronised random stream, after every tick.
uint64_t InfoHashTick(uint64_t hash, cWorldSyncState& state)
{
    // Feeds all eight bytes, lowest first, even for a 16-bit checksum. Every value thus takes the
    // same width, and an id cannot run into the checksum that follows it.
    const auto mix = [&hash](uint64_t value) {
        for (int byte = 0; byte < 8; ++byte)
        {
            hash ^= (value >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    // The hash depends on the order of the visit as well as on the values. The cast to uint32_t
    // keeps a negative id from being sign-extended to 64 bits.
    state.ForEachSimulatedEntity([&](int32_t id, uint16_t checksum) {
        mix(uint32_t(id));
        mix(checksum);
    });
    // A number drawn from this stream by the window would show up here even if no entity had
    // changed yet.
    mix(uint32_t(cRandom::Instance()->GetSeed(cRandom::eShot)));
    return hash;
}

// Builds the whole game anew and returns one hash chained through all the ticks, so a difference
// at an early tick still shows in the final value. Apart from the closing check on the page, the
// two runs differ only in Show and SelectPage.
uint64_t PlayInfoScene(bool infoShown)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    cNewWorldCreator creator(65, 65);
    game.SetWorld(creator);
    game.StartGame();
    // The random streams and both timers outlive the game object, so without these resets the
    // second run would start from where the first one ended.
    cRandom::Instance()->SeedStreams(11);
    ResetOnOwnTime(GameLogicTimerServer);
    ResetOnOwnTime(VisualTimerServer);

    tEntityOf<cSquad> squadPrototype(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    tEntityOf<cUnit> unitPrototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    unitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
    std::vector<tEntityOf<cUnit>> units;
    std::vector<tEntityOf<cSquad>> squads;
    cWorldCommandExecutor executor;
    for (int s = 0; s < 2; ++s)
    {
        tEntityOf<cSquad> squad(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(("Squad" + std::to_string(s)).c_str());
        squad->SetOwner(s == 0 ? cEntityOwnerEnum::eAllied : cEntityOwnerEnum::eInsurgent);
        // The squads start at (10, 20) and (30, 20); their orders below lead to (30, 40) and (30,
        // 41), so both have a way to go.
        squad->SetPos({10.0f + 20.0f * float(s), 20, 0});
        squad->Init();
        for (int m = 0; m < 3; ++m)
        {
            tEntityOf<cUnit> unit(static_cast<cUnit*>(unitPrototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName(("Unit" + std::to_string(s) + "_" + std::to_string(m)).c_str());
            // The unit names its squad before Init, and the squad itself has been through Init by
            // then.
            unit->SetSquadName(squad->GetName());
            unit->SetPos(squad->GetPos());
            unit->Init();
            units.push_back(std::move(unit));
        }
        cAICommand order(1, cCommandTarget(tVec3<float>{30, 40.0f + float(s), 0}));
        order.SetCommandDelay(3);
        executor.ReplaceOrders(int32_t(squad->GetID()), order);
        squad->GetCommandManager()->ExecuteNextTask();
        squads.push_back(std::move(squad));
    }
    // Done in both runs, so the selection itself cannot be what makes them differ.
    game.GetWorld()->GetSelector()->Select(squads[0].get());

    cInfoDlg info;
    EXPECT_TRUE(info.CreateWindow(nullptr));
    // The hidden run creates and paints the window too, which leaves showing it and changing its
    // pages as the only things under test.
    info.SendMessage(WM_PAINT);
    info.Show(infoShown);
    cWorldSyncState state;
    uint64_t hash = 14695981039346656037ull;
    for (int tick = 0; tick < kInfoSceneTicks; ++tick)
    {
        // Tick 0 selects page 0, tick 10 page 1, and tick 50 page 0 again; the last selection, at
        // tick 290, is 29 % 5 = page 4.
        if (infoShown && tick % kInfoTicksPerPage == 0)
            info.SelectPage(tick / kInfoTicksPerPage % kInfoPageCount);
        // Time moves only by these steps of 100, never by the real clock, so both runs see the
        // same times. The logic timer is updated before the visual one, and the hash is taken
        // after both.
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
        GameLogicTimerServer.Update();
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 100);
        VisualTimerServer.Update();
        hash = InfoHashTick(hash, state);
    }
    if (infoShown)
    {
        // Page 4 is the last one selected, so its object must be the one showing; a SelectPage
        // that did nothing would make the comparison meaningless.
        EXPECT_EQ(info.GetObject()->GetClass()->GetName(), "cVMLogInfo") << "the pages went round";
    }
    info.Show(false);
    // The selector was given a bare pointer to the first squad, so the selection is cleared before
    // the squads are released, and all of it while the game still exists.
    game.GetWorld()->GetSelector()->ClearSelection();
    units.clear();
    squads.clear();
    return hash;
}
} // namespace

TEST(InfoWindowScene, ShownAndCyclingOrHiddenTheWorldRunsAlike)
{
    cTempTree copy;
    // The game runs on a copy of the data, so nothing it writes lands in the source folder. The
    // guard is declared after the tree and so goes before it.
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};

    const uint64_t hidden = PlayInfoScene(false);
    const uint64_t shown = PlayInfoScene(true);
    EXPECT_EQ(shown, hidden);
}
