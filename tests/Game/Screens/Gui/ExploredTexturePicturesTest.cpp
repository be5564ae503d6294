// The in-game map's explored texture on the OpenGL device: what each
// refresh draws into it stays for the next, the texture is known as
// "History" while it exists, and laid over the map picture it keeps the
// explored ground's colours and blackens the rest.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/System/Startup.h"
#include "Common/Win32/TextureCache.h"
#include "Game/App/ExploredTexture.h"
#include "Game/Screens/InGameMap.h"

#include <gtest/gtest.h>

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

class ExploredTexturePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        static const bool registered = (RunStartupRegistration(), true);
        (void)registered;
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
} // namespace
