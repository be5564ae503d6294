// The fog of war as the player sees it, on a copy of the bundled data tree
// played from the editor form on the demo level: ground the player's side
// never explored is drawn black; a beacon placed there shows it in full;
// switched off, the ground keeps the explored level (160 of 255) and stays
// drawn, never brighter than while seen. The meadow's grass follows the
// ground under it: black while unexplored, its blades drawn once seen.
#include "Common/Scene/Scene.h"
#include "Game/App/CameraController.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "Terrain/DemoLandscape.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <cmath>
#include <vector>

namespace
{
// The bundled beacon's reach: range 25, revealed 1.2 times as far.
constexpr int kFogBeaconReveal = 30;
// Unexplored ground at least this far round the chosen spot.
constexpr int kFogClearance = kFogBeaconReveal + 4;

class FogOfWarGuiTest : public ReadBackAppTest
{
protected:
    // The demo level played from the editor form with the camera come to
    // rest, and its "FOWMap".
    void PlayTheDemoLevel()
    {
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm();
        world = cGame::Existing()->GetWorld();
        camera = ObjectCast<cCameraController>(world->GetCameraController());
        ASSERT_NE(camera, nullptr);
        cGame::Existing()->StartGame();
        ASSERT_TRUE(CameraComesToRest());
        ASSERT_TRUE(RunFrames(5));
        auto* maps = dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps());
        ASSERT_NE(maps, nullptr);
        fog = maps->FindMap("FOWMap");
        ASSERT_NE(fog, nullptr);
    }

    // The bundled beacon, placed at the spot and shining.
    cFOWBeacon* PlaceBeacon(const tVec3<float>& spot)
    {
        const auto* beaconKind = ObjectCast<cEntity>(cGame::Existing()->GetPrototypes()->Find("FOWBeacon"));
        auto* beacon = beaconKind ? ObjectCast<cFOWBeacon>(beaconKind->Clone(&cEntity::kShareCompanions)) : nullptr;
        if (!beacon)
            return nullptr;
        beacon->SetName("FogWatch");
        beacon->SetPos(spot);
        beacon->Init();
        return beacon;
    }

    // The mean grey of the 5 x 5 pixels around the spot in the last frame.
    double GreyAt(const tVec3<float>& spot) const
    {
        const Vec4 p = world->GetScene()->GetScene()->ProjectToViewport(spot);
        return GreyAround(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // Frames until the grey at the spot stops changing; its last value.
    bool SettledGrey(const tVec3<float>& spot, double& grey)
    {
        grey = -1;
        return PumpUntil([&] {
            const double previous = grey;
            if (!RunFrames(5))
                return false;
            grey = GreyAt(spot);
            return std::abs(grey - previous) < 1;
        });
    }

    // A ground point in view, away from the frame's edges, whose "FOWMap"
    // cells all round are unexplored; false when there is none.
    bool UnexploredSpot(const cTerrainMap& fog, tVec3<float>& spot) const
    {
        cScene& scene = *world->GetScene()->GetScene();
        double best = 1e30;
        for (int y = kFogClearance; y < fog.GetHeight() - kFogClearance; y += 4)
            for (int x = kFogClearance; x < fog.GetWidth() - kFogClearance; x += 4)
            {
                const tVec3<float> ground = {float(x), float(y), world->GetHeightServer()->GetHeight(float(x), float(y))};
                const Vec4 p = scene.ProjectToViewport(ground);
                const double dx = p.x - device->width / 2.0, dy = p.y - device->height / 2.0;
                if (p.w <= 0 || p.z < 0 || p.z > 1 || std::abs(dx) > device->width / 3.0 ||
                    std::abs(dy) > device->height / 3.0 || dx * dx + dy * dy >= best || !IsUnexploredAround(fog, x, y))
                    continue;
                best = dx * dx + dy * dy;
                spot = ground;
            }
        return best < 1e30;
    }

    static bool IsUnexploredAround(const cTerrainMap& fog, int x, int y)
    {
        for (int j = -kFogClearance; j <= kFogClearance; j += 2)
            for (int i = -kFogClearance; i <= kFogClearance; i += 2)
                if (fog.GetValue(x + i, y + j) != 0)
                    return false;
        return true;
    }

    cWorld* world = nullptr;
    cCameraController* camera = nullptr;
    const cTerrainMap* fog = nullptr;
};
} // namespace

TEST_F(FogOfWarGuiTest, UnexploredGroundIsBlackSeenGroundBrightAndExploredGroundStaysDrawn)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoLevel());
    tVec3<float> spot;
    ASSERT_TRUE(UnexploredSpot(*fog, spot)) << "ground far from the player's squads in view";
    double unexplored = 0;
    ASSERT_TRUE(SettledGrey(spot, unexplored));

    cFOWBeacon* beacon = PlaceBeacon(spot);
    ASSERT_NE(beacon, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(spot.x), int(spot.y)) == 255; }));
    double seen = 0;
    ASSERT_TRUE(SettledGrey(spot, seen));
    EXPECT_GT(seen, 40) << "the ground in the beacon's light";
    EXPECT_LT(unexplored, 0.2 * seen) << "unexplored ground is black: " << unexplored << " against " << seen;

    beacon->SetEnabled(false);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(spot.x), int(spot.y)) == 160; }));
    double explored = 0;
    ASSERT_TRUE(SettledGrey(spot, explored));
    // The terrain material brightens the fog's grey, so 160 draws close to
    // full: the ground is shown, not dark.
    EXPECT_GT(explored, 0.5 * seen) << explored << " against " << seen;
    EXPECT_LE(explored, seen + 2) << explored << " against " << seen;
}

TEST_F(FogOfWarGuiTest, GrassOverUnexploredGroundIsBlackAndOverSeenGroundIsDrawn)
{
    using namespace demo_landscape;
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoLevel());
    // The storm's streaks and flashes would change the colours counted.
    auto* weather = ObjectCast<cWeather>(world->GetWeather());
    ASSERT_NE(weather, nullptr);
    weather->GetRain()->SetEnable(false);
    weather->GetFlash()->SetEnable(false);
    const float x0 = kMeadowX - kMeadowWidth / 2, x1 = kMeadowX + kMeadowWidth / 2;
    const float y0 = kMeadowY - kMeadowHeight / 2, y1 = kMeadowY + kMeadowHeight / 2;
    for (const float y : {y0, kMeadowY, y1})
        for (const float x : {x0, kMeadowX, x1})
            ASSERT_EQ(fog->GetValue(int(x), int(y)), 0u) << "the meadow starts unexplored at " << x << ", " << y;
    const tVec3<float> middle = {kMeadowX, kMeadowY, world->GetHeightServer()->GetHeight(kMeadowX, kMeadowY)};
    camera->SetPosTarget(middle);
    ASSERT_TRUE(CameraComesToRest());
    double black = 0;
    ASSERT_TRUE(SettledGrey(middle, black));
    cPixelRect meadow{};
    ASSERT_TRUE(GroundOnScreen(*world, x0, y0, x1, y1, 0, meadow)) << "the meadow before the camera";
    const int bladesUnexplored = CountInsideAndOutside(meadow, IsBladeGreen).first;

    ASSERT_NE(PlaceBeacon(middle), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && fog->GetValue(int(x0), int(y0)) == 255; }));
    double seen = 0;
    ASSERT_TRUE(SettledGrey(middle, seen));
    const int bladesSeen = CountInsideAndOutside(meadow, IsBladeGreen).first;
    EXPECT_GT(bladesSeen, 500) << "the meadow's blades in the beacon's light";
    EXPECT_LT(bladesUnexplored, bladesSeen / 50) << "no blades over unexplored ground";
    EXPECT_LT(black, 0.2 * seen) << "the unexplored meadow is black: " << black << " against " << seen;
}
