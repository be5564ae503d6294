// The real game object, without a window, on a copy of the bundled data
// tree: the demo level loads with its meadow and pond, plays ten seconds of
// game time with the rain sound playing, then saves, loads and saves again
// with the same weather and ".shade" bytes. The bundled flowing water,
// placed in it and emitting every tick, plays its effect server's "Flow"
// for ten minutes of game time with the live effect servers bounded.
#include "Common/Sound/SoundEffect.h"
#include "Common/System/TimerServer.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/WaterEntity.h"
#include "Game/Entities/WaterSurface.h"
#include "Game/Terrain/GrassModel.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "BundledTreeTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
constexpr int kFrameMs = 40;
constexpr int kPlayMs = 10000;

// The weather's section of a ".world" text, up to the section after it.
std::string WeatherSection(const std::string& world)
{
    const size_t from = world.find("[Weather : cWeather]");
    const size_t to = world.find("[ScenarioProps", from);
    return from == std::string::npos ? std::string() : world.substr(from, to - from);
}

// Sound on a stepped output for the test's life.
struct cSteppedSound
{
    cSteppedSound() { SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 9)}); }
    ~cSteppedSound() { ResetAudioOutputDevices(); }
};
} // namespace

TEST(NatureGame, TheDemoLevelRainsForTenSecondsAndSavesItsWeatherAndShadeAgainByteForByte)
{
    namespace fs = std::filesystem;
    const cTempTree tree;
    fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive);
    const cDataRootGuard root(tree.Root());
    const cSteppedSound sound;
    std::vector<std::string> boxes;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        auto* brook = ObjectCast<cWaterEntity>(game.GetPrototypes()->Find("Brook"));
        ASSERT_NE(brook, nullptr) << "the bundled flowing water";
        const auto* flow = ObjectCast<cWaterEntityEffects>(brook->GetEffects());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(std::string(flow->GetWaterEffect().GetString()), "Flow");
        EXPECT_EQ(flow->GetWaterEffectSpeed(), 4);
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        cWorld& world = *game.GetWorld();
        auto* meadow = ObjectCast<cGrassEntity>(world.GetEntities().Find("Meadow1"));
        ASSERT_NE(meadow, nullptr);
        int blades = 0;
        for (cGrassModel* part : meadow->GetParts())
            blades += part->GetTriangleCount();
        EXPECT_GT(blades, 1000) << "the meadow grew";
        auto* pond = ObjectCast<cWaterSurface>(world.GetEntities().Find("Pond1"));
        ASSERT_NE(pond, nullptr);
        EXPECT_NE(pond->GetModel(), nullptr);

        auto* weather = ObjectCast<cWeather>(world.GetWeather());
        ASSERT_NE(weather, nullptr);
        ASSERT_TRUE(weather->GetRain()->GetEnable());
        cSoundEffect* rain = weather->GetRain()->GetSound();
        ASSERT_NE(rain, nullptr);
        game.StartGame();
        EXPECT_TRUE(rain->IsPlaying()) << "play starts the rain's sound";
        for (int ms = 0; ms < kPlayMs; ms += kFrameMs)
        {
            now += kFrameMs;
            game.Update();
        }
        EXPECT_TRUE(rain->IsPlaying());
        EXPECT_GE(world.GetGameTime(), 900) << "ten seconds of game time passed";

        game.LoadOrSaveLevel("levels/saved.level", 0);
        game.LoadOrSaveLevel("levels/saved.level", cGame::kLoadMode);
        // The shade file names entities by the identifiers a load hands out:
        // from 0 in the order of the entity file, which a save writes in the
        // collection's order.
        const cNamedObjectCollection& reloaded = game.GetWorld()->GetEntities();
        int32_t expectedID = 0;
        for (int i = 0; i < reloaded.GetCount(); ++i)
        {
            if (auto* entity = ObjectCast<cEntity>(reloaded.GetAt(i)))
                EXPECT_EQ(int32_t(entity->GetID()), expectedID++) << entity->GetName().GetString();
        }
        game.LoadOrSaveLevel("levels/again.level", 0);
    }
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const std::string savedShade = tree.Read("levels/saved.shade");
    EXPECT_FALSE(savedShade.empty());
    EXPECT_EQ(tree.Read("levels/again.shade"), savedShade);
    // The weather's part of the world file: the camera's target is not the
    // weather's, and a reload places the camera anew.
    EXPECT_EQ(WeatherSection(tree.Read("levels/again.world")), WeatherSection(tree.Read("levels/saved.world")));
    EXPECT_NE(WeatherSection(tree.Read("levels/saved.world")).find("[Rain : cWeatherRain]"), std::string::npos);
}

TEST(NatureGame, TheBundledBrookFlowsEveryTickForTenMinutesWithBoundedLiveServers)
{
    namespace fs = std::filesystem;
    constexpr int kBrookFrameMs = 200;
    constexpr int kBrookPlayMs = 10 * 60 * 1000;
    // Each tick's server ends with its splash and sound: a few seconds'
    // worth is live at most, never the ten minutes' tens of thousands.
    constexpr int kLiveBound = 1000;
    const cTempTree tree;
    fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive);
    const cDataRootGuard root(tree.Root());
    std::vector<std::string> boxes;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        const cBundledEffects effects(true);
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        auto* prototype = ObjectCast<cWaterEntity>(game.GetPrototypes()->Find("Brook"));
        ASSERT_NE(prototype, nullptr);
        auto* brook = static_cast<cWaterEntity*>(prototype->Clone(&cEntity::kShareCompanions));
        brook->SetName("Brook1");
        brook->SetPos({120, 138, 1});
        auto* flow = ObjectCast<cWaterEntityEffects>(brook->GetEffects());
        ASSERT_NE(flow, nullptr);
        flow->SetWaterEffectSpeed(0);
        brook->Init();
        ASSERT_EQ(game.GetWorld()->GetEntities().Find("Brook1"), brook);
        game.StartGame();
        const cEffectServerCollection& servers = cEffectServerCollection::Instance();
        int most = 0;
        for (int ms = 0; ms < kBrookPlayMs; ms += kBrookFrameMs)
        {
            now += kBrookFrameMs;
            game.Update();
            most = std::max(most, servers.GetLiveServerCount());
        }
        EXPECT_GE(game.GetWorld()->GetGameTime(), 90 * 600) << "ten minutes of game time passed";
        EXPECT_GT(most, 0) << "the brook's server \"Water\" plays \"Flow\"";
        EXPECT_LE(most, kLiveBound) << "finished servers are freed";
    }
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST(NatureGame, BuildingTheDemoLevelsGroundStepsTheLoadingScreenOncePerNode)
{
    namespace fs = std::filesystem;
    const cTempTree tree;
    fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive);
    const cDataRootGuard root(tree.Root());
    const tMessageBoxHandler previous = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    {
        cTrace trace;
        cGame game(RecordingServices(trace));
        auto& gui = static_cast<cRecordingGui&>(game.GetGui());
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        const int loaded = gui.loadingSteps;
        EXPECT_GT(loaded, 1) << "the entities' steps and the ground's";
        gui.loadingSteps = 0;
        cWorld& world = *game.GetWorld();
        world.GetLandscapeMesh()->Rebuild(0, 0, world.GetWidth(), world.GetLength());
        EXPECT_GT(gui.loadingSteps, 1) << "one step per node of the ground's tree";
        EXPECT_LT(gui.loadingSteps, loaded);
        const int whole = gui.loadingSteps;
        gui.loadingSteps = 0;
        world.GetLandscapeMesh()->Rebuild(0, 0, 1, 1);
        EXPECT_GT(gui.loadingSteps, 0);
        EXPECT_LT(gui.loadingSteps, whole) << "a corner rebuilds fewer nodes";
    }
    SetMessageBoxHandler(previous);
}
