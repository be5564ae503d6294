// The program in its editor form on a copy of the bundled data tree: with
// "EditorMode" 1 in its program.inf it opens the demo level that file
// names, and its frames show the ground in the colours of the level's
// terrain tiles where the world camera sees it.
#include "Common/Image/Tga.h"
#include "Common/Scene/Scene.h"
#include "Common/System/File.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// The tiles' grid: 64 world units a tile.
constexpr float kTileUnits = 64.0f;
// Drawn, a tile colour is multiplied by the detail texture (a grey of 200
// to 255) and may be tinted by the camera's fog; 16-bit textures, filtering
// and the neighbouring texels move it a little further.
constexpr double kDarkestDetail = 0.7;
constexpr double kLandscapeColourSteps = 24.0;
// The share of the sampled ground points that must show their tile's colour.
constexpr double kMatchingShare = 0.8;

struct cColour
{
    double r, g, b;
};

// A tile picture read as the program reads TGA files: its pixels, rows from the top.
class cTilePicture
{
public:
    explicit cTilePicture(const char* name)
    {
        cFile file(name, kFileMemoryImageMode);
        const cTgaHeader header = ReadTga(file);
        width = header.GetWidth();
        height = header.GetHeight();
        m_BytesPerPixel = header.GetBytesPerPixel();
        m_Pixels.resize(size_t(header.GetImageBytes()));
        TgaReadRows(header, file, m_Pixels.data());
    }

    // The colour at (u, v), 0 to 1 across the picture from its top left.
    cColour At(double u, double v) const
    {
        const int x = std::clamp(int(u * width), 0, width - 1);
        const int y = std::clamp(int(v * height), 0, height - 1);
        const uint8_t* p = &m_Pixels[(size_t(y) * width + x) * m_BytesPerPixel];
        return {double(p[2]), double(p[1]), double(p[0])};
    }

    int width = 0, height = 0;

private:
    int m_BytesPerPixel = 0;
    std::vector<uint8_t> m_Pixels;
};

// Whether a drawn pixel is the tile colour darkened by some detail grey.
bool ShowsTileColour(DWORD pixel, const cColour& tile)
{
    const cColour drawn = {double(pixel >> 16 & 0xFF), double(pixel >> 8 & 0xFF), double(pixel & 0xFF)};
    const double length = tile.r * tile.r + tile.g * tile.g + tile.b * tile.b;
    const double best = length > 0 ? (drawn.r * tile.r + drawn.g * tile.g + drawn.b * tile.b) / length : 0;
    const double factor = std::clamp(best, kDarkestDetail, 1.0);
    return std::abs(drawn.r - tile.r * factor) <= kLandscapeColourSteps && std::abs(drawn.g - tile.g * factor) <= kLandscapeColourSteps &&
           std::abs(drawn.b - tile.b * factor) <= kLandscapeColourSteps;
}

class EditorLandscapeTest : public ReadBackAppTest
{
protected:
    // The demo tile under a world point, as "%s_%03d_%03d.tga" names it.
    const cTilePicture& TileAt(float x, float y)
    {
        const int column = int(x / kTileUnits), row = int(y / kTileUnits);
        auto found = m_Tiles.find({column, row});
        if (found == m_Tiles.end())
        {
            char name[64];
            std::snprintf(name, sizeof name, "Gfx/Terrain/demo/demo_%03d_%03d.tga", column, row);
            found = m_Tiles.try_emplace({column, row}, name).first;
        }
        return found->second;
    }

    std::map<std::pair<int, int>, cTilePicture> m_Tiles;
};
} // namespace

TEST_F(EditorLandscapeTest, TheEditorFormShowsTheDemoLandscapeInItsTileColours)
{
    MakeReadBackApp("", true);
    CopyDataTreeInEditorForm();
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(cGame::Existing()->GetState(), cGame::eEditing);
    EXPECT_STREQ(world->GetLevelID(), "Demo");
    cScene* scene = world->GetScene()->GetScene();
    ASSERT_NE(scene, nullptr);
    // The level's camera glides to the view it stores.
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); }));
    ASSERT_TRUE(RunFrames(2));

    // Ground points every 4 units over the level, where they fall inside
    // the frame and in front of the camera.
    int sampled = 0, matching = 0;
    for (float y = 2; y < world->GetLength() - 2; y += 4)
        for (float x = 2; x < world->GetWidth() - 2; x += 4)
        {
            const Vec4 p = scene->ProjectToViewport({x, y, world->GetHeightServer()->GetHeight(x, y)});
            const int px = int(std::lround(p.x)), py = int(std::lround(p.y));
            if (p.w <= 0 || p.z < 0 || p.z > 1 || px < 0 || py < 0 || px >= device->width || py >= device->height)
                continue;
            const cTilePicture& tile = TileAt(x, y);
            const float u = (x - kTileUnits * std::floor(x / kTileUnits)) / kTileUnits;
            const float v = (y - kTileUnits * std::floor(y / kTileUnits)) / kTileUnits;
            ++sampled;
            matching += ShowsTileColour(device->Pixel(px, py), tile.At(u, v));
        }
    ASSERT_GT(sampled, 50) << "the camera sees the ground";
    EXPECT_GE(double(matching) / sampled, kMatchingShare) << matching << " of " << sampled;
}
