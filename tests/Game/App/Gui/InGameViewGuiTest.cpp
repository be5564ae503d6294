// The game view in the real program on a copy of the bundled data tree,
// opened in the editor form on the demo level: the loading screen shows a
// picture and its bar filled to the progress, and once the level is
// played the small map in the corner draws the outline of what the camera
// sees, and the panel's corner shows the squad badge turning.
#include "Game/Audio/MusicServer.h"
#include "Game/Screens/LoadingScreen.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace
{
constexpr int kLoadingFrameGrey = 150;
constexpr int kLoadingEmptyGrey = 100;

class InGameViewGuiTest : public ReadBackAppTest
{
protected:
    // The last frame's pixel at a point of the 800 x 600 GUI space.
    DWORD GuiPixel(float x, float y) const
    {
        return device->Pixel(int(x * float(device->width) / 800.0f), int(y * float(device->height) / 600.0f));
    }

    static bool IsGrey(DWORD pixel, int level)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(pixel >> shift & 0xFF) - level) > 3)
                return false;
        return true;
    }
};
} // namespace

// The loading screen on the game's device, driven as a load drives it, with
// real waits: a level that loads faster than the first frame's delay shows
// no frame at all, so the level's own load cannot be relied on to show one.
TEST_F(InGameViewGuiTest, TheLoadingScreenShowsAPictureAndTheBarFilledToTheProgress)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    cLoadingScreen& loading = cLoadingScreen::Instance();
    int frames = 0;
    frameWatch = [&] { ++frames; };
    loading.Start();
    loading.SetProgress(10);
    EXPECT_EQ(frames, 0) << "no frame before the first frame's delay";
    wxMilliSleep(cLoadingScreen::kFirstFrameDelay + 20);
    loading.SetProgress(50);
    frameWatch = nullptr;
    ASSERT_EQ(frames, 1) << "one frame once the delay is over";
    // The bar from x = 190, 420 wide: filled in the frame's grey to its
    // middle, the empty grey beyond.
    EXPECT_TRUE(IsGrey(GuiPixel(192, 466), kLoadingFrameGrey));
    EXPECT_TRUE(IsGrey(GuiPixel(395, 466), kLoadingFrameGrey));
    EXPECT_TRUE(IsGrey(GuiPixel(405, 466), kLoadingEmptyGrey));
    EXPECT_TRUE(IsGrey(GuiPixel(607, 466), kLoadingEmptyGrey));
    // The picture's sky above the bar is neither black nor the bar's grey.
    const DWORD sky = GuiPixel(400, 100);
    EXPECT_NE(sky, 0u);
    EXPECT_FALSE(IsGrey(sky, kLoadingFrameGrey));
    loading.End();
    CloseLikeAPlayer();
}

TEST_F(InGameViewGuiTest, ThePlayedLevelsMapDrawsTheCamerasOutlineInItsCorner)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    cGame::Existing()->StartGame();
    // The map window: 137 x 137 from (655, 455); the outline's white lines lie in it.
    int whiteInside = 0, whiteOutside = 0;
    const auto countWhite = [&] {
        whiteInside = whiteOutside = 0;
        for (float y = 440; y < 600; y += 1)
            for (float x = 640; x < 800; x += 1)
            {
                const DWORD pixel = GuiPixel(x, y);
                const bool white = IsGrey(pixel, 255);
                const bool inside = x >= 655 && x < 792 && y >= 455 && y < 592;
                // A pixel's rounding at the window's edge is neither.
                const bool outside = x < 652 || x >= 795 || y < 452 || y >= 595;
                whiteInside += inside && white;
                whiteOutside += outside && white;
            }
        return whiteInside > 20;
    };
    // Looked at once the start's veil has lifted, however long the frames take.
    EXPECT_TRUE(FramesUntil(countWhite, std::chrono::seconds(30)));
    EXPECT_GT(whiteInside, 20) << "the camera outline";
    EXPECT_EQ(whiteOutside, 0) << "clipped to the window";
    CloseLikeAPlayer();
}

TEST_F(InGameViewGuiTest, ThePanelsCornerShowsTheSquadBadgeTurning)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm(true);
    cGame::Existing()->StartGame();
    // The badge's blue shield, unlit, in the corner under the panel.
    const auto shieldPixels = [this] {
        int count = 0;
        for (float y = 440; y < 600; y += 1)
            for (float x = 0; x < 150; x += 1)
            {
                const DWORD pixel = GuiPixel(x, y);
                count += std::abs(int(pixel >> 16 & 0xFF) - 0x2A) <= 8 && std::abs(int(pixel >> 8 & 0xFF) - 0x4A) <= 8 &&
                         std::abs(int(pixel & 0xFF) - 0x7A) <= 8;
            }
        return count;
    };
    // The veil lifts, and a radio message at the level's start takes the
    // badge's corner while it shows.
    constexpr int kShieldShown = 400;
    // A short load may show no loading frame: the game's own frames come
    // first. The message is spoken in real time: ten frames a second show
    // it as well as a machine drawing flat out.
    ASSERT_TRUE(RunFrames(5));
    FramesEveryUntil(std::chrono::milliseconds(100), [&] { return shieldPixels() >= kShieldShown; },
                     std::chrono::seconds(90));
    int least = shieldPixels(), most = least;
    for (int frame = 0; frame < 40; ++frame)
    {
        ASSERT_TRUE(RunFrames(3));
        least = std::min(least, shieldPixels());
        most = std::max(most, shieldPixels());
    }
    EXPECT_GT(most, kShieldShown) << "the shield faces the player";
    EXPECT_LT(least, most / 2) << "and turns edge-on";
    CloseLikeAPlayer();
}
