// The in-game map's explored texture on the OpenGL device: what each
// refresh draws into it stays for the next, the texture is known as
// "History" while it exists, and laid over the map picture it keeps the
// explored ground's colours and blackens the rest. What a refresh stamps is
// the bundled circle picture: a round patch whose edge fades out.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/Win32/TextureCache.h"
#include "Game/App/Hosts/ExploredTexture.h"
#include "Game/Screens/InGameMap.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = cInGameMap::kTextureSize;
// The picture's side in the window, which is smaller than the texture.
constexpr float kShown = 120.0f;
// The map picture's colour under the overlay.
constexpr D3DCOLOR kPictureColour = 0xFF80C040;
const cRgb kPicture = {0x80, 0xC0, 0x40};
const cRgb kBlackened = {0, 0, 0};

// The bundled files a circle is drawn with.
const char* const kCircleFiles[] = {"Gfx/Interface/Ingame/mapcircle.tga", "shaders/materials/image.mat"};

class ExploredTexturePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        static const bool registered = (RunStartupRegistration(), true);
        (void)registered;
        for (const char* file : kCircleFiles)
        {
            std::ifstream in(std::filesystem::path(VANTREL_DATA_FOLDER) / file, std::ios::binary);
            ASSERT_TRUE(in) << file;
            cPathResolver::Instance().NotifyChanged(
                m_Tree.Write(file, std::string(std::istreambuf_iterator<char>(in), {})));
        }
        cDirFinder::Forget();
        cGLPictures::SetUp();
    }

    // The level's mask: the left half explored, top row first.
    static std::vector<uint32_t> LeftHalfMask()
    {
        std::vector<uint32_t> mask(size_t(kSide) * kSide, cInGameMap::kBlack);
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide / 2; ++column)
                mask[size_t(row) * kSide + column] = cInGameMap::kWhite;
        return mask;
    }

private:
    cTempTree m_Tree;
    cDataRootGuard m_DataRoot{m_Tree.Root()};
};

TEST_F(ExploredTexturePictures, EveryRefreshAddsToWhatWasExploredAndTheRestOfThePictureGoesBlack)
{
    cExploredTexture explored;
    ASSERT_FALSE(explored.Begin()) << "nothing to draw into before it is made";
    explored.Create();
    ASSERT_TRUE(explored.Exists());
    EXPECT_NE(TextureCache().FindNamed("History"), nullptr);

    // The picture first, in the top-left corner of the window.
    DrawScreenRect(0, 0, kShown, kShown, kPictureColour);
    cGfxApi::Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // The first refresh copies the mask in; the second adds a circle in the
    // top right quarter; a mask of the wrong size and a circle of no radius
    // change nothing.
    ASSERT_TRUE(explored.Begin());
    explored.DrawFogMask(LeftHalfMask());
    explored.End();
    ASSERT_TRUE(explored.Begin());
    explored.DrawFogMask(std::vector<uint32_t>(size_t(kSide), cInGameMap::kBlack));
    explored.DrawCircle(192, 64, 24, 255);
    explored.DrawCircle(192, 192, 0, 255);
    explored.End();
    explored.DrawOver(0, 0, kShown, kShown, 255);

    // Texels as the window shows them.
    const auto expectTexel = [](float x, float y, const cRgb& colour) {
        ExpectPixel(int(x * kShown / kSide), int(y * kShown / kSide), colour, 8);
    };
    expectTexel(64, 64, kPicture);
    expectTexel(64, 192, kPicture);
    expectTexel(192, 64, kPicture);
    expectTexel(192, 110, kBlackened);
    expectTexel(192, 192, kBlackened);
    expectTexel(240, 64, kBlackened);
    // Beside the picture the frame is untouched.
    ExpectPixel(int(kShown) + 20, 30, RgbOf(kBackground), 8);

    explored.Release();
    EXPECT_FALSE(explored.Exists());
    EXPECT_EQ(TextureCache().FindNamed("History"), nullptr);
    EXPECT_FALSE(explored.Begin());
}

// Laid over the picture at two window pixels a texel, a circle stamped into
// an unexplored texture: its middle keeps the picture's colours, its edge
// fades into the black and past its radius all is black, along the axes
// and along the diagonals, where a square stamp would still be lit.
TEST_F(ExploredTexturePictures, TheStampedCircleIsRoundAndItsEdgeFadesOut)
{
    constexpr float kCentreX = 40, kCentreY = 30, kRadius = 24;
    constexpr int kPixelsPerTexel = 2;
    cExploredTexture explored;
    explored.Create();
    ASSERT_TRUE(explored.Exists());
    DrawScreenRect(0, 0, float(W), float(H), kPictureColour);
    cGfxApi::Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    ASSERT_TRUE(explored.Begin());
    explored.DrawFogMask(std::vector<uint32_t>(size_t(kSide) * kSide, cInGameMap::kBlack));
    explored.DrawCircle(kCentreX, kCentreY, kRadius, 255);
    explored.End();
    explored.DrawOver(0, 0, float(kSide * kPixelsPerTexel), float(kSide * kPixelsPerTexel), 255);

    // The green of the texel at a distance from the middle, along a direction.
    const auto greenAt = [&](float distance, float dx, float dy) {
        const float length = std::hypot(dx, dy);
        const float x = kCentreX + distance * kRadius * dx / length;
        const float y = kCentreY + distance * kRadius * dy / length;
        return int(Pixel(int(x) * kPixelsPerTexel + 1, int(y) * kPixelsPerTexel + 1) >> 8 & 0xFF);
    };
    const int full = int(kPicture[1]);
    for (const auto& [dx, dy] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}})
    {
        SCOPED_TRACE(testing::Message() << "towards (" << dx << ", " << dy << ")");
        EXPECT_NEAR(greenAt(0, dx, dy), full, kColourSteps) << "the middle is explored";
        EXPECT_NEAR(greenAt(0.75f, dx, dy), full, kColourSteps);
        int fading = 0;
        for (float distance = 0.85f; distance < 1.0f; distance += 1 / kRadius)
        {
            const int green = greenAt(distance, dx, dy);
            fading += green > kColourSteps && green < full - kColourSteps;
        }
        EXPECT_GE(fading, 1) << "the edge fades out";
        EXPECT_LE(greenAt(1.1f, dx, dy), kColourSteps) << "past the radius all is black";
    }
}
} // namespace
