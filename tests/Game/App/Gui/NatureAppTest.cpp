// The program in its editor form on a copy of the bundled data tree shows
// the demo level's nature: rain streaks over the view (which go when the
// rain is switched off), the meadow's blades in their own colours over the
// slope's ground, and the pond's water in the valley.
#include "Common/Scene/Scene.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "Terrain/DemoLandscape.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The meadow and the pond as the demo level places them.
using demo_landscape::kMeadowHeight, demo_landscape::kMeadowWidth, demo_landscape::kMeadowX,
    demo_landscape::kMeadowY, demo_landscape::kPondX, demo_landscape::kPondY, demo_landscape::kPondZ;
// Pixels around the meadow's projected corners still counted as its own
// (blades lean and stand above the ground), and the fewest blade pixels
// the meadow shows from the level's first camera.
constexpr int kMeadowMargin = 30;
constexpr int kBladePixels = 1500;

class NatureAppTest : public ReadBackAppTest
{
protected:
    // The screen pixel of a world point, or false when it is off the frame.
    bool ScreenPoint(cScene& scene, const tVec3<float>& point, int& x, int& y) const
    {
        const Vec4 p = scene.ProjectToViewport(point);
        x = int(std::lround(p.x));
        y = int(std::lround(p.y));
        return p.w > 0 && p.z >= 0 && p.z <= 1 && x >= 0 && y >= 0 && x < device->width && y < device->height;
    }
};
} // namespace

TEST_F(NatureAppTest, TheEditorFormShowsRainGrassAndThePond)
{
    MakeReadBackApp("", true);
    CopyDataTreeInEditorForm();
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); }));
    ASSERT_TRUE(RunFrames(2));
    const std::vector<std::vector<uint8_t>> raining = device->rows;

    auto* weather = ObjectCast<cWeather>(world->GetWeather());
    ASSERT_NE(weather, nullptr);
    weather->GetRain()->SetEnable(false);
    ASSERT_TRUE(RunFrames(2));
    int streaks = 0;
    for (size_t y = 0; y < raining.size(); ++y)
        for (size_t x = 0; x + 3 < raining[y].size(); x += 4)
        {
            const int lighter = int(raining[y][x]) + raining[y][x + 1] + raining[y][x + 2] -
                                int(device->rows[y][x]) - device->rows[y][x + 1] - device->rows[y][x + 2];
            streaks += lighter > 30;
        }
    EXPECT_GT(streaks, 500) << "rain streaks lighten the view";

    // The meadow: the blades' lit green covers a good part of where the
    // meadow lies on the screen, and hardly anything beside it. Its slopes
    // and marsh grow thin grass or none, and the blades are narrow: whole
    // pixels are counted, not points.
    cPixelRect meadow{};
    ASSERT_TRUE(GroundOnScreen(*world, kMeadowX - kMeadowWidth / 2, kMeadowY - kMeadowHeight / 2,
                               kMeadowX + kMeadowWidth / 2, kMeadowY + kMeadowHeight / 2, kMeadowMargin, meadow))
        << "the meadow lies before the camera";
    const auto [inside, outside] = CountInsideAndOutside(meadow, IsBladeGreen);
    EXPECT_GT(inside, kBladePixels) << "the meadow's blades";
    EXPECT_LT(outside, inside / 20) << "blade colours only where the meadow lies";

    // The pond lies in a bay at the valley's eastern end: the camera glides there.
    auto* glide = ObjectCast<cCameraController>(world->GetCameraController());
    glide->SetPosTarget({kPondX, kPondY, world->GetHeightServer()->GetHeight(kPondX, kPondY)});
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && !glide->GetPosTargetSet(); }));
    ASSERT_TRUE(RunFrames(2));
    int px = 0, py = 0;
    ASSERT_TRUE(ScreenPoint(*scene, {kPondX, kPondY, kPondZ}, px, py)) << "the camera sees the pond";
    const DWORD water = device->Pixel(px, py);
    EXPECT_TRUE(IsWaterBlue(water)) << std::hex << water << ": blue water";
}
