// A screen picture on the OpenGL device: it covers its rectangle of the
// 800 x 600 reference screen scaled to the back buffer, and a quarter turn
// stands it on end.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/System/Startup.h"
#include "Common/Win32/Drawing/ScreenPicture.h"

#include <numbers>

namespace
{
class cScreenPicturePictures : public cGLPictures
{
protected:
    // The pictures draw with a predefined pass, made by the start-up pass.
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
    }

    // Whether the pixel shows the picture's colour.
    static bool Covered(int x, int y) { return (Pixel(x, y) & 0xFFFFFF) == 0xFF0000; }
};

TEST_F(cScreenPicturePictures, APictureCoversItsScaledRectangleAndTurnsWithItsAngle)
{
    // 100 x 20 reference units at the middle: 20 x 4 pixels on 160 x 120.
    cScreenPicture picture;
    picture.X = 400;
    picture.Y = 300;
    picture.Width = 100;
    picture.Height = 20;
    picture.Color = 0xFFFF0000;
    picture.DrawRotated();
    EXPECT_TRUE(Covered(W / 2 - 8, H / 2 + 1));
    EXPECT_TRUE(Covered(W / 2 + 8, H / 2 - 1));
    EXPECT_FALSE(Covered(W / 2 - 12, H / 2));
    EXPECT_FALSE(Covered(W / 2, H / 2 + 4));
    EXPECT_FALSE(Covered(W / 2, H / 2 - 8));

    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    picture.Angle = std::numbers::pi_v<float> / 2;
    picture.DrawRotated();
    // On end: 100 x 20 reference units become 4 x 20 pixels.
    EXPECT_TRUE(Covered(W / 2 + 1, H / 2 - 8));
    EXPECT_TRUE(Covered(W / 2 - 1, H / 2 + 8));
    EXPECT_FALSE(Covered(W / 2, H / 2 - 12));
    EXPECT_FALSE(Covered(W / 2 + 4, H / 2));
    EXPECT_FALSE(Covered(W / 2 - 8, H / 2));
}
} // namespace
