// What the benchmarks on the demo level share: a copy of the bundled data
// tree to play it on, the level loaded into a game that draws nothing, and
// more units made by placing copies of its squads.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* kDemoLevel = "levels/demo.level";
inline constexpr int kDemoFrameMs = 40;
inline constexpr int kDemoSeed = 2718;

// A copy of the bundled data tree in a temporary folder, the data root while it lives.
struct cDemoDataTree
{
    cDemoDataTree()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunStartupRegistration();
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-demo-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        root = folder;
        std::filesystem::copy(VANTREL_DATA_DIR, root, std::filesystem::copy_options::recursive);
        cPathResolver::Instance().SetDataRoot(root);
    }
    ~cDemoDataTree() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

// The demo level loaded into a game that draws nothing, its clock stepped by hand.
struct cDemoGame
{
    cDemoGame() : game(ClockedRecordingServices(trace, now))
    {
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        cRandom::Instance()->SeedAll(kDemoSeed);
        GameLogicTimerServer.Reset();
        game.LoadOrSaveLevel(kDemoLevel, cGame::kLoadMode);
    }
    ~cDemoGame() { cEffectServerCollection::Instance().ReleaseAllLive(); }

    void Frame()
    {
        now += kDemoFrameMs;
        game.Update();
    }

    cTrace trace;
    int32_t now = 0;
    cGame game;
};

// The world's squads.
inline std::vector<cSquad*> DemoSquads(cWorld& world)
{
    std::vector<cSquad*> found;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
            found.push_back(squad);
    return found;
}

inline int UnitCount(cWorld& world)
{
    int units = 0;
    for (cSquad* squad : DemoSquads(world))
        units += squad->GetMemberCount();
    return units;
}

// Each placed squad `copies` times more beside the first, `spacing` units
// apart across the valley, alternately on either side: a squad made from
// its prototype makes the members its prototype names.
inline void AddSquadCopies(cGame& game, int copies, float spacing)
{
    cWorld& world = *game.GetWorld();
    const std::vector<cSquad*> placed = DemoSquads(world);
    for (int copy = 1; copy <= copies; ++copy)
        for (cSquad* original : placed)
        {
            const float dy = spacing * float(copy % 2 ? copy : -copy);
            auto* squad = static_cast<cSquad*>(original->GetPrototype()->Clone(&cEntity::kShareCompanions));
            squad->SetName(original->GetName() + CString(("_" + std::to_string(copy)).c_str()));
            squad->SetOwner(original->GetOwner());
            const float x = original->GetPos().x, y = original->GetPos().y + dy;
            squad->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
            squad->Init();
        }
}
