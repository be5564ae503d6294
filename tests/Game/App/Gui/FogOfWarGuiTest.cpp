// The fog of war as the player sees it, on a copy of the bundled data tree
// played from the editor form on the demo level: ground the player's side
// never explored is drawn black; a beacon placed there shows it in full;
// switched off, the ground keeps the explored level (160 of 255) and stays
// drawn, never brighter than while seen.
#include "Common/Scene/Scene.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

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
};
} // namespace

TEST_F(FogOfWarGuiTest, UnexploredGroundIsBlackSeenGroundBrightAndExploredGroundStaysDrawn)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    world = cGame::Existing()->GetWorld();
    cGame::Existing()->StartGame();
    ASSERT_TRUE(CameraComesToRest());
    ASSERT_TRUE(RunFrames(5));
    auto* maps = dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps());
    ASSERT_NE(maps, nullptr);
    const cTerrainMap* fog = maps->FindMap("FOWMap");
    ASSERT_NE(fog, nullptr);
    tVec3<float> spot;
    ASSERT_TRUE(UnexploredSpot(*fog, spot)) << "ground far from the player's squads in view";
    double unexplored = 0;
    ASSERT_TRUE(SettledGrey(spot, unexplored));

    const auto* beaconKind = ObjectCast<cEntity>(cGame::Existing()->GetPrototypes()->Find("FOWBeacon"));
    ASSERT_NE(beaconKind, nullptr);
    auto* beacon = ObjectCast<cFOWBeacon>(beaconKind->Clone(&cEntity::kShareCompanions));
    ASSERT_NE(beacon, nullptr);
    beacon->SetName("FogWatch");
    beacon->SetPos(spot);
    beacon->Init();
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
