// The program in its editor form on the bundled demo level: "Rebuild paths"
// fills the soldiers' path grid ("PathfinderMap") again, and with the grid
// as the landscape's colour overlay the ground shows its legend colours:
// the blocked red on the steep valley sides, the free green on the valley
// floor.
#include "Common/Scene/Scene.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Screens/OptionSettings.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <cmath>
#include <vector>

namespace
{
// "Rebuild paths" in the Debug menu.
constexpr unsigned kRebuildPathsCommand = 237;
// A colour channel must move this much towards the legend colour (the
// blocked red is laid over at 144 of 255, the free green at 96).
constexpr int kOverlayShift = 12;
// The share of the sampled cells that must show their value's colour.
constexpr double kOverlayShare = 0.8;

struct cOverlaySample
{
    int x, y;           // on the screen
    bool blocked;       // the cell's value
    DWORD before;       // the pixel without the overlay
};

using PathMapOverlayAppTest = EditorAppTest;

// The overlay colours the landscape's vertices, one every "step" cells
// (the "LandscapeDetail" option), and blends the colours between them: a
// quad of the mesh shows one value's colour throughout only where its four
// corner cells hold that value.
bool QuadCornersAgree(const cTerrainMap& grid, int x, int y, int step)
{
    if (x + step >= grid.GetWidth() || y + step >= grid.GetHeight())
        return false;
    const unsigned value = grid.GetValue(x, y);
    return grid.GetValue(x + step, y) == value && grid.GetValue(x, y + step) == value &&
           grid.GetValue(x + step, y + step) == value;
}

int Channel(DWORD pixel, int shift) { return int(pixel >> shift & 0xFF); }

// Red rose against green by the shift (blocked) or green against red (free).
bool ShowsOverlay(const cOverlaySample& sample, DWORD after)
{
    const int red = Channel(after, 16) - Channel(sample.before, 16);
    const int green = Channel(after, 8) - Channel(sample.before, 8);
    return sample.blocked ? red - green >= kOverlayShift : green - red >= kOverlayShift;
}
} // namespace

TEST_F(PathMapOverlayAppTest, RebuiltSoldierGridShowsSteepSidesBlockedAndTheValleyFloorFree)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    // The ground at full detail, a vertex on every cell: at the default
    // detail the mesh has a vertex every four cells, so the overlay can show
    // only every fourth cell of the grid, and too few of the first view's
    // steep bands are wide enough to colour a whole quad.
    cGame::Existing()->GetOptionSettings().SetLandscapeDetail(2);
    world->RebuildLandscape();
    CMainFrame& frame = *Frame();
    cTerrainMap* grid = dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps())->FindMap("PathfinderMap");
    ASSERT_NE(grid, nullptr);
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); }));

    // The level's stored grid is wiped: what shows below is the rebuild's.
    for (int y = 0; y < grid->GetHeight(); ++y)
        for (int x = 0; x < grid->GetWidth(); ++x)
            grid->SetValue(x, y, 0);
    ASSERT_TRUE(frame.RunCommand(kRebuildPathsCommand));
    int blockedCells = 0;
    for (int y = 0; y < grid->GetHeight(); ++y)
        for (int x = 0; x < grid->GetWidth(); ++x)
            blockedCells += grid->GetValue(x, y) == 1;
    ASSERT_GT(blockedCells, 100) << "the steep valley sides";
    ASSERT_TRUE(RunFrames(2));

    // Each quad is sampled at its centre, on the ground as the mesh draws it:
    // split along the diagonal from its first corner to its opposite one.
    cScene& scene = *world->GetScene()->GetScene();
    const auto* landscape = dynamic_cast<const cHeightMapMeshServer*>(world->GetLandscapeMesh());
    ASSERT_NE(landscape, nullptr);
    const int step = landscape->GetVertexStep();
    std::vector<cOverlaySample> samples;
    for (int y = 0; y < grid->GetHeight(); y += step)
        for (int x = 0; x < grid->GetWidth(); x += step)
        {
            if (!QuadCornersAgree(*grid, x, y, step))
                continue;
            const float z = (landscape->CellHeight(x, y) + landscape->CellHeight(x + step, y + step)) / 2;
            const Vec4 p = scene.ProjectToViewport({float(x) + step / 2.0f, float(y) + step / 2.0f, z});
            const int px = int(std::lround(p.x)), py = int(std::lround(p.y));
            if (p.w <= 0 || p.z < 0 || p.z > 1 || px < 4 || py < 4 || px >= device->width - 4 ||
                py >= device->height - 4)
                continue;
            samples.push_back({px, py, grid->GetValue(x, y) == 1, device->Pixel(px, py)});
        }

    // The landscape's colour overlay shows the grid, as a map's painting
    // tool shows its map while chosen.
    auto* coder = dynamic_cast<cLandscapeColorCoder*>(world->GetColorCoder());
    ASSERT_NE(coder, nullptr);
    coder->SetOverlayMap("PathfinderMap");
    ASSERT_TRUE(RunFrames(3));
    int blockedSeen = 0, freeSeen = 0, blockedShown = 0, freeShown = 0;
    for (const cOverlaySample& sample : samples)
    {
        const bool shown = ShowsOverlay(sample, device->Pixel(sample.x, sample.y));
        (sample.blocked ? blockedSeen : freeSeen) += 1;
        (sample.blocked ? blockedShown : freeShown) += shown;
    }
    ASSERT_GT(blockedSeen, 20) << "blocked cells in view";
    ASSERT_GT(freeSeen, 20) << "free cells in view";
    EXPECT_GE(double(blockedShown) / blockedSeen, kOverlayShare) << blockedShown << " of " << blockedSeen;
    EXPECT_GE(double(freeShown) / freeSeen, kOverlayShare) << freeShown << " of " << freeSeen;

    // Without the overlay the colours go again.
    coder->SetOverlayMap("");
    ASSERT_TRUE(RunFrames(3));
    int restored = 0;
    for (const cOverlaySample& sample : samples)
        restored += !ShowsOverlay(sample, device->Pixel(sample.x, sample.y));
    EXPECT_GE(double(restored) / double(samples.size()), kOverlayShare);
}
