// The program in its editor form on the bundled demo level, the game
// paused so that rain and lightning stand still: the compass comes and
// goes with the frame's compass flag (the debug command 243 flips it).

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

namespace
{
// The frame as read back, every other pixel each way.
std::vector<DWORD> SampledFrame(const cReadBackGraphics& device)
{
    std::vector<DWORD> pixels;
    for (int y = 0; y < device.height; y += 2)
        for (int x = 0; x < device.width; x += 2)
            pixels.push_back(device.Pixel(x, y));
    return pixels;
}

int DifferingPixels(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}
} // namespace

TEST_F(EditorAppTest, TheCompassIsDrawnWhileItsFlagIsOn)
{
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    cGame::Existing()->SetPaused(true);
    CMainFrame& frame = *Frame();
    bool& compass = *frame.GetCompassEnabledFlag();
    const bool initially = compass;
    ASSERT_TRUE(RunFrames(5));
    const std::vector<DWORD> first = SampledFrame(*device);
    ASSERT_TRUE(RunFrames(2));
    // A few pixels still flicker from frame to frame (about 30 of 110,000).
    const int noise = DifferingPixels(first, SampledFrame(*device));
    ASSERT_LT(noise, 300) << "paused, the frames stand still";

    compass = !initially;
    ASSERT_TRUE(RunFrames(2));
    const std::vector<DWORD> flipped = SampledFrame(*device);
    std::vector<size_t> arrows;
    for (size_t i = 0; i < first.size() && i < flipped.size(); ++i)
        if (first[i] != flipped[i])
            arrows.push_back(i);
    EXPECT_GT(int(arrows.size()), noise + 100) << "the compass's arrows come or go";

    compass = initially;
    ASSERT_TRUE(RunFrames(2));
    const std::vector<DWORD> back = SampledFrame(*device);
    // Flickering pixels change again; most of the arrows' pixels keep what
    // the flipped frame showed while they are drawn.
    size_t still = 0;
    for (size_t i : arrows)
        still += back[i] == flipped[i];
    EXPECT_LT(still, arrows.size() / 2) << "flipped back, the arrows are gone";
    cGame::Existing()->SetPaused(false);
}
