// The real game object, without a window, on a copy of the bundled data
// tree: the demo level loads with its meadow and pond, plays ten seconds of
// game time with the rain sound playing, then saves, loads and saves again
// with the same weather and ".shade" bytes. The bundled flowing water,
// placed in it and emitting every tick, plays its effect server's "Flow"
// for ten minutes of game time with the live effect servers bounded. The
// level's ambient sound sources play their loops: the pond's water is heard
// by a listener beside it, not by one at the valley's far end. A meadow
// sized 700 x 700 in pieces of 10 grows its 4,900 pieces; one over a map
// 8,192 pixels wide with more than a million blades grows every blade its
// count gives.
#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/SoundSource.h"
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
#include "TestSupport/DamagedTree.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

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

using AmbientSoundGameTest = cBundledTreeTest;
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
            {
                EXPECT_EQ(int32_t(entity->GetID()), expectedID++) << entity->GetName().GetString();
            }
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

// A meadow of 700 x 700 in pieces of 10, as a designer sizes it, grows one
// piece for each of its 70 x 70 squares, the pieces tiling its rectangle
// from its lower corner, and the game loads it without a word.
TEST(NatureGame, AMeadowOf700By700InPiecesOf10GrowsItsFourThousandNinehundredPieces)
{
    constexpr int kSide = 70;
    const cDamagedTree data;
    ASSERT_TRUE(data.Replace("inf/Prototypes/Meadow.inf", "PartSize = 12", "PartSize = 10"));
    ASSERT_TRUE(data.Replace("levels/demo.entity", "Width = 40.000000\nHeight = 24.000000",
                             "Width = 700\nHeight = 700\nNodeCount = 44100"));
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    ASSERT_NE(game.GetWorld(), nullptr);
    auto* meadow = ObjectCast<cGrassEntity>(game.GetWorld()->GetEntities().Find("Meadow1"));
    ASSERT_NE(meadow, nullptr);
    const tArray<cGrassModel*>& parts = meadow->GetParts();
    ASSERT_EQ(parts.count, kSide * kSide);
    const tVec3<float> pos = meadow->GetPos();
    const tVec3<float> first = parts[0]->GetPosition(), last = parts[parts.count - 1]->GetPosition();
    EXPECT_FLOAT_EQ(first.x, pos.x - 345) << "the first piece's centre, 5 in from the lower corner";
    EXPECT_FLOAT_EQ(first.y, pos.y - 345);
    EXPECT_FLOAT_EQ(last.x, pos.x + 345) << "the last piece's centre, 5 in from the upper corner";
    EXPECT_FLOAT_EQ(last.y, pos.y + 345);
    int bladed = 0;
    for (cGrassModel* part : parts)
        bladed += part->GetTriangleCount() > 0;
    EXPECT_GT(bladed, 0) << "the pieces over the distribution map's grass grow blades";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

// A meadow whose distribution map is 8,192 pixels wide and whose count
// spreads more than a million blades grows every blade its count gives each
// piece: the candidates of a piece by its share of the rectangle, at most
// 16,383, in whole triplets. Every candidate of its kinds grows here (all of
// them certain, of three crossed quads, over a map of grass everywhere), so
// a piece's quads are its candidates. Its narrow second piece, 1/97 of the
// rectangle, takes 1,552,000 / 97 = 16,000 of them, 15,999 in triplets.
TEST(NatureGame, AMeadowOverAWideMapWithOverAMillionBladesGrowsEveryBladeItsCountGives)
{
    constexpr int kMapWidth = 8192, kMapHeight = 4;
    constexpr int kNodeCount = 1552000;
    const cDamagedTree data;
    std::string pixels;
    for (int i = 0; i < kMapWidth * kMapHeight; ++i)
        pixels += "\x40\xC0\x40\xFF";
    data.tree.Write("textures/nature/meadow_map.tga", image_files::Tga(kMapWidth, kMapHeight, 32, pixels));
    for (const char* probability : {"Probability = 0.6", "Probability = 0.3"})
        ASSERT_TRUE(data.Replace("inf/Prototypes/Meadow.inf", probability, "Probability = 1"));
    ASSERT_TRUE(data.Replace("inf/Prototypes/Meadow.inf", "Triplets = 0", "Triplets = 1"));
    ASSERT_TRUE(data.Replace("levels/demo.entity", "Width = 40.000000\nHeight = 24.000000",
                             "Width = 12.125\nHeight = 12\nNodeCount = " + std::to_string(kNodeCount)));
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    ASSERT_NE(game.GetWorld(), nullptr) << "the wide map is read";
    auto* meadow = ObjectCast<cGrassEntity>(game.GetWorld()->GetEntities().Find("Meadow1"));
    ASSERT_NE(meadow, nullptr);
    const tArray<cGrassModel*>& parts = meadow->GetParts();
    ASSERT_EQ(parts.count, 2) << "pieces of 12: one whole, one 0.125 wide";
    EXPECT_EQ(parts[0]->GetTriangleCount() / 2, 16383) << "the whole piece's candidates, cut to the most";
    EXPECT_EQ(parts[1]->GetTriangleCount() / 2, 15999) << "the narrow piece's share of all the blades";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST(NatureGame, TheBundledBrookFlowsEveryTickForTwoMinutesWithBoundedLiveServers)
{
    namespace fs = std::filesystem;
    constexpr int kBrookFrameMs = 200;
    constexpr int kBrookPlayMs = 2 * 60 * 1000;
    // Each tick's server ends with its splash and sound: fifty start a
    // second and about as many are live at a time, never more than twice
    // that. One server in a hundred kept breaks the bound within the two
    // minutes' six thousand.
    constexpr int kLiveBound = 100;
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
        EXPECT_GE(game.GetWorld()->GetGameTime(), 90 * 120) << "two minutes of game time passed";
        EXPECT_GT(most, 0) << "the brook's server \"Water\" plays \"Flow\"";
        EXPECT_LE(most, kLiveBound) << "finished servers are freed";
    }
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST(NatureGame, BuildingTheDemoLevelsGroundFillsItsShareOfTheLoadingScreenNodeByNode)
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
        const float before = gui.GetLoadingProgress();
        gui.progress.clear();
        world.GetLandscapeMesh()->Rebuild(0, 0, world.GetWidth(), world.GetLength());
        EXPECT_GT(gui.loadingSteps, 1) << "one step per node of the ground's tree";
        ASSERT_FALSE(gui.progress.empty());
        EXPECT_FLOAT_EQ(gui.progress.back(), before + 15) << "the ground fills its share of the bar";
        EXPECT_LT(gui.loadingSteps, loaded);
        const int whole = gui.loadingSteps;
        gui.loadingSteps = 0;
        world.GetLandscapeMesh()->Rebuild(0, 0, 1, 1);
        EXPECT_GT(gui.loadingSteps, 0);
        EXPECT_LT(gui.loadingSteps, whole) << "a corner rebuilds fewer nodes";
    }
    SetMessageBoxHandler(previous);
}

TEST_F(AmbientSoundGameTest, ThePondsWaterIsHeardBesideItAndNotFromTheValleysFarEnd)
{
    constexpr float kPondX = 245.0f, kPondY = 105.0f; // where the demo level's pond lies
    const cSteppedSound sound;
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    cWorld& world = *game.GetWorld();
    std::map<std::string, std::vector<cSoundSource*>> byLoop;
    const cNamedObjectCollection& entities = world.GetEntities();
    for (int i = 0; i < entities.GetCount(); ++i)
        if (auto* source = ObjectCast<cSoundSource>(entities.GetAt(i)))
        {
            ASSERT_EQ(source->GetSoundCount(), 1) << Str(source->GetName());
            const std::string loop = Str(source->GetSound(0)->GetFilename());
            EXPECT_TRUE(std::filesystem::is_regular_file(m_Tree.Root() / loop)) << loop;
            byLoop[loop].push_back(source);
        }
    std::set<std::string> loops;
    for (const auto& [loop, sources] : byLoop)
        loops.insert(loop);
    EXPECT_EQ(loops, (std::set<std::string>{"sounds/ambient/water.wav", "sounds/ambient/birds.wav",
                                            "sounds/ambient/wind.wav"}));
    ASSERT_EQ(byLoop["sounds/ambient/water.wav"].size(), 1u);
    cSoundSource& pond = *byLoop["sounds/ambient/water.wav"].front();
    EXPECT_LT(std::hypot(pond.GetPos().x - kPondX, pond.GetPos().y - kPondY), 1.0f);
    EXPECT_TRUE(pond.GetLooping());

    game.StartGame();
    // The listener is placed by hand: the cut scene's camera stays still.
    auto* controller = dynamic_cast<cCameraController*>(world.GetCameraController());
    ASSERT_NE(controller, nullptr);
    controller->SetEnabled(false);
    cCamera& camera = *world.GetScene()->GetCamera();
    const auto listenAt = [&](const tVec3<float>& target) {
        camera.SetTarget(target);
        camera.SetEye(target + tVec3<float>{0.0f, -30.0f, 30.0f});
        camera.Invalidate();
    };
    const auto play = [&](int ms) {
        for (int played = 0; played < ms; played += kFrameMs)
        {
            now += kFrameMs;
            game.Update();
        }
    };
    const tVec3<float> farEnd{24.0f, 60.0f, 0.0f}; // the insurgents' headquarters
    listenAt(farEnd);
    play(3000);
    EXPECT_GT(pond.GetSteps(), 20) << "the source runs while the game plays";
    EXPECT_EQ(pond.GetCurrentSound(), nullptr) << "not heard from the valley's far end";

    listenAt(pond.GetPos());
    play(2000);
    ASSERT_NE(pond.GetCurrentSound(), nullptr) << "heard beside the pond";
    auto* water = dynamic_cast<cSoundEffect3D*>(pond.GetCurrentSound()->GetEffect());
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->IsPlaying());
    EXPECT_GT(water->GetAppliedVolume(), 0.0f) << "loud enough to hear";

    listenAt(farEnd);
    play(1000);
    EXPECT_EQ(pond.GetCurrentSound(), nullptr) << "leaving the pond stops its water";
    EXPECT_FALSE(water->IsPlaying());
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
