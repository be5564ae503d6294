// The program in its editor form on a copy of the bundled data tree shows
// the demo level's nature: rain streaks over the view (which go when the
// rain is switched off), the meadow's blades in their own colours over the
// slope's ground, and the pond's water in the valley.
#include "Common/Scene/Scene.h"
#include "Game/App/CameraController.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The meadow and the pond as the demo level places them.
constexpr float kMeadowX = 128, kMeadowY = 112, kMeadowWidth = 40, kMeadowHeight = 24;
constexpr float kPondX = 120, kPondY = 138, kPondZ = 1;
// Pixels around the meadow's projected corners still counted as its own
// (blades lean and stand above the ground), and the fewest blade pixels
// the meadow shows from the level's first camera.
constexpr int kMeadowMargin = 30;
constexpr int kBladePixels = 1500;

int Channel(DWORD pixel, int shift) { return int(pixel >> shift & 0xFF); }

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

    // The meadow: the blades' lit green (the ground's tiles are darker and
    // browner, the pond bluer) covers a good part of where the meadow lies on the screen,
    // and hardly anything beside it. Its slopes and marsh grow thin grass or
    // none, and the blades are narrow: whole pixels are counted, not points.
    int left = device->width, top = device->height, right = 0, bottom = 0;
    for (const float y : {kMeadowY - kMeadowHeight / 2, kMeadowY + kMeadowHeight / 2})
        for (const float x : {kMeadowX - kMeadowWidth / 2, kMeadowX + kMeadowWidth / 2})
        {
            const Vec4 p = scene->ProjectToViewport({x, y, world->GetHeightServer()->GetHeight(x, y)});
            ASSERT_GT(p.w, 0) << "the meadow lies before the camera";
            left = std::min(left, int(p.x) - kMeadowMargin);
            right = std::max(right, int(p.x) + kMeadowMargin);
            top = std::min(top, int(p.y) - kMeadowMargin);
            bottom = std::max(bottom, int(p.y) + kMeadowMargin);
        }
    int inside = 0, outside = 0;
    for (int y = 0; y < device->height; ++y)
        for (int x = 0; x < device->width; ++x)
        {
            const DWORD pixel = device->Pixel(x, y);
            const int green = Channel(pixel, 8);
            if (!(green > 140 && green > Channel(pixel, 16) + 40 && green > Channel(pixel, 0) + 40))
                continue;
            (x >= left && x <= right && y >= top && y <= bottom ? inside : outside) += 1;
        }
    EXPECT_GT(inside, kBladePixels) << "the meadow's blades";
    EXPECT_LT(outside, inside / 20) << "blade colours only where the meadow lies";

    int px = 0, py = 0;
    ASSERT_TRUE(ScreenPoint(*scene, {kPondX, kPondY, kPondZ}, px, py)) << "the camera sees the pond";
    const DWORD water = device->Pixel(px, py);
    EXPECT_GT(Channel(water, 0), Channel(water, 16) + 30) << std::hex << water << ": blue water";
}
