// The game's graphics over the device layer, on the recording backend.
#include "Game/App/GameObject/GfxApiGraphics.h"

#include "Common/System/Exception.h"
#include "Common/Win32/RecordingFixture.h"

namespace
{
class GfxApiGraphicsTest : public cRecordingGfx
{
protected:
    // No view: the device is made without a window, as on the recording backend.
    cGfxApiGraphics graphics{[] { return HWND(nullptr); }};
};
} // namespace

TEST_F(GfxApiGraphicsTest, AWindowedBackBufferFollowsEveryNewSizeOfTheView)
{
    cGfxApi::Init();
    graphics.CreateDevice({800, 600, 60, D3DFMT_X8R8G8B8}, false);
    graphics.Resize(640, 480);
    EXPECT_EQ(graphics.GetBackBufferWidth(), 640);
    EXPECT_EQ(graphics.GetBackBufferHeight(), 480);
    log->clear();

    struct cCase
    {
        int width, height;
        size_t resets;
    };
    const cCase cases[] = {
        {640, 480, 0},   // the same size: nothing to do
        {0, 300, 0},     // minimised: the back buffer waits for a real size
        {300, -1, 0},
        {1000, 700, 1},
    };
    for (const cCase& c : cases)
    {
        log->clear();
        graphics.Resize(c.width, c.height);
        EXPECT_EQ(Calls("Reset").size(), c.resets) << c.width << "x" << c.height;
    }
    EXPECT_EQ(graphics.GetBackBufferWidth(), 1000);
    EXPECT_EQ(graphics.GetBackBufferHeight(), 700);
}

TEST_F(GfxApiGraphicsTest, AFullScreenBackBufferKeepsTheModesSize)
{
    cGfxApi::Init();
    graphics.CreateDevice({1024, 768, 60, D3DFMT_X8R8G8B8}, true);
    log->clear();
    graphics.Resize(640, 480);
    EXPECT_TRUE(Calls("Reset").empty());
    EXPECT_EQ(graphics.GetBackBufferWidth(), 1024);
}

TEST_F(GfxApiGraphicsTest, ADeviceRefusedAtAnotherSizeThan800x600IsAnError)
{
    setup.refusedBehaviours = {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    cGfxApi::Init();
    EXPECT_THROW(graphics.CreateDevice({1024, 768, 60, D3DFMT_X8R8G8B8}, true), cException)
        << "the layer answers false here; the game cannot go on without a device";
}
