// The game's graphics start-up helpers and the debug overlay's lines.
#include "RecordingFixture.h"

#include "Common/System/Array.h"
#include "Common/Win32/DebugOverlay.h"
#include "Common/Win32/GraphicsSettings.h"
#include "Platform/Direct3D/DeviceWindow.h"
#include "Platform/Framework/MessageBox.h"

#include <map>
#include <string>

namespace
{
// Modes are appended in the order given, so positions in the braces are the indices the tests
// expect back.
tArray<D3DDISPLAYMODE> Modes(std::initializer_list<D3DDISPLAYMODE> list)
{
    tArray<D3DDISPLAYMODE> modes;
    for (const D3DDISPLAYMODE& mode : list)
        modes.Add(mode);
    return modes;
}

// An index inside the list is returned as it is, even for a 16-bit mode. Anything outside starts a
// search for 800x600 in a 32-bit format.
TEST(cGraphicsSettingsTest, ModeChoiceTakesTheFirstDeep800x600Mode)
{
    const tArray<D3DDISPLAYMODE> modes = Modes({{640, 480, 60, D3DFMT_X8R8G8B8},
                                                {800, 600, 60, D3DFMT_R5G6B5},
                                                {800, 600, 60, D3DFMT_X8R8G8B8},
                                                {800, 600, 60, D3DFMT_A8R8G8B8}});
    // Entry 0 has the wrong size and entry 1 only 16 bits, so 2 is the first to fit. Entry 3 would
    // fit as well but is not reached.
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(modes, -1), 2);
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(modes, 1), 1) << "a stored choice stands";
    // The list has four modes, so 4 is the first index that is out of range.
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(modes, 4), 2) << "an index past the list is chosen again";
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(modes, -7), 2);

    const tArray<D3DDISPLAYMODE> shallow = Modes({{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5}});
    // The only 800x600 mode is 16-bit, so the search finds nothing and falls back to 0. An empty
    // list gives 0 as well, so the caller must check the count before using the result as an
    // index.
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(shallow, -1), 0);
    EXPECT_EQ(cGraphicsSettings::ChooseDisplayMode(tArray<D3DDISPLAYMODE>(), -1), 0);
}

TEST(cGraphicsSettingsTest, SwitchesAreReadWithTheirDefaults)
{
    // The value 2 checks that any number other than zero switches an option on.
    std::map<std::string, int> file = {{"Default/DrawModelSpheres", 1}, {"Default/DrawObjectBoxes", 2}};
    // The map is captured by reference, so assigning a new one later changes what the same reader
    // returns. A key that is not there gives the fallback passed by the caller, which is how the
    // defaults come out.
    auto read = [&](const char* section, const char* key, int fallback) {
        const auto found = file.find(std::string(section) + "/" + key);
        return found == file.end() ? fallback : found->second;
    };
    cGraphicsStartupFlags flags = cGraphicsSettings::ReadSwitches(read);
    EXPECT_FALSE(flags.fullScreen);
    EXPECT_FALSE(flags.binaryPrototypeInf);
    EXPECT_TRUE(flags.debugTexts);
    EXPECT_FALSE(cGfxDebugSwitches::drawModelBoxes);
    EXPECT_TRUE(cGfxDebugSwitches::drawModelSpheres);
    EXPECT_TRUE(cGfxDebugSwitches::drawObjectBoxes);
    EXPECT_FALSE(cGfxDebugSwitches::drawObjectSpheres);

    file = {{"Screen/FullScreen", 1}, {"Default/DebugTexts", 0}, {"Default/BinaryPrototypeInf", 1}};
    flags = cGraphicsSettings::ReadSwitches(read);
    EXPECT_TRUE(flags.fullScreen);
    EXPECT_TRUE(flags.binaryPrototypeInf);
    EXPECT_FALSE(flags.debugTexts);
    // The debug switches are static and are written on every read: the key is gone from the second
    // map, so the switch returns to its default instead of keeping the earlier 1.
    EXPECT_FALSE(cGfxDebugSwitches::drawModelSpheres);
}

// The client size of 700x500 equals none of the modes used below, so the test can tell which
// source the device size came from.
class cFixedWindow : public cDeviceWindow
{
public:
    bool MakeCurrent() override { return false; }
    void SwapBuffers() override {}
    void GetClientSize(int& width, int& height) const override { width = 700, height = 500; }
};

using cGraphicsStartup = cRecordingGfx;

TEST_F(cGraphicsStartup, DeviceSizeIsTheViewsWindowedAndTheModesFullScreen)
{
    cFixedWindow window;
    ASSERT_TRUE(cGraphicsSettings::InitDeviceLayer());
    // In a window the mode's 1024x768 is ignored in favour of the client size. The same size with
    // full screen below is taken from the mode, together with its format.
    ASSERT_TRUE(cGraphicsSettings::CreateDeviceForMode({1024, 768, 60, D3DFMT_X8R8G8B8}, &window, false));
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferWidth, 700u);
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferHeight, 500u);
    cGfxApi::Shutdown();

    ASSERT_TRUE(cGraphicsSettings::InitDeviceLayer());
    ASSERT_TRUE(cGraphicsSettings::CreateDeviceForMode({1024, 768, 60, D3DFMT_R5G6B5}, &window, true));
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferWidth, 1024u);
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferFormat, D3DFMT_R5G6B5);
}

TEST_F(cGraphicsStartup, AFailedInitIsShownInAnErrorBox)
{
    std::string shown;
    // The handler is global and captures a local by reference, so the previous one is put back
    // before the test ends. Caption, text and type are joined to check all three in one
    // comparison.
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned type) {
        shown = std::string(caption) + ": " + text + " " + std::to_string(type);
        return IDOK;
    });
    ASSERT_TRUE(cGraphicsSettings::InitDeviceLayer());
    // The second Init throws; the helper turns that into a message box and a false result, so no
    // exception reaches the caller. The trailing 0 in the expected text is the type of a plain OK
    // box.
    EXPECT_FALSE(cGraphicsSettings::InitDeviceLayer());
    SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, "Error: cGfxApi::Init(): Already initialization! 0");
}

// Positions are cut to whole numbers and joined with the text, so one comparison covers place,
// order and wording.
std::vector<std::string> Texts(const tArray<cDebugOverlayLine>& lines)
{
    std::vector<std::string> texts;
    for (int i = 0; i < lines.count; ++i)
        texts.push_back(std::to_string(int(lines.data[i].x)) + "," + std::to_string(int(lines.data[i].y)) + " " +
                        lines.data[i].text.GetString());
    return texts;
}

TEST(cDebugOverlayTest, FirstFramesAverageFromOneMillisecond)
{
    cDebugOverlay overlay;
    cDebugOverlayInput input;
    // The first update has no earlier time to measure from and counts as 0 ms. The zero sum is
    // raised to 1, which also keeps the frame rate from dividing by zero.
    overlay.Update(5000, input);
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), 1.0f) << "the zero sum becomes 1";
    EXPECT_FLOAT_EQ(overlay.GetFramesPerSecond(), 1000.0f);
    overlay.Update(5000, input);
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), 0.5f) << "a sum of 1 over two frames";
    // The sum is now 1 + 0 + 20 = 21 over three frames, an average of 7 ms.
    overlay.Update(5020, input);
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), 21.0f / 3.0f);
}

TEST(cDebugOverlayTest, AverageIsHalvedAtFortyFrames)
{
    cDebugOverlay overlay;
    cDebugOverlayInput input;
    uint32_t now = 0;
    overlay.Update(now, input);
    for (int frame = 1; frame < 39; ++frame)
        overlay.Update(now += 10, input);
    // 39 frames: 38 of 10 ms after the first, whose 0 became 1.
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), 381.0f / 39.0f);
    // The fortieth frame brings the sum to 381 + 30 = 411. Sum and count are then halved to 205.5
    // and 20, which leaves the average unchanged but gives later frames more weight.
    overlay.Update(now += 30, input);
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), (411.0f / 2.0f) / 20.0f);
    // Counting goes on from the halved values: 215.5 over 21 frames.
    overlay.Update(now += 10, input);
    EXPECT_FLOAT_EQ(overlay.GetAverageFrameTime(), (205.5f + 10.0f) / 21.0f);
}

TEST(cDebugOverlayTest, LinesFollowTheWorldsSwitches)
{
    cDebugOverlay overlay;
    cDebugOverlayInput input;
    input.worldExists = true;
    input.multiplayer = true;
    input.noDamage = input.godMode = input.vmLogEnabled = true;
    // The status line comes first and is present even when its text is empty. The flags share one
    // line, and each one that is on adds its own piece ending in a bar.
    EXPECT_EQ(Texts(overlay.Update(100, input)),
              (std::vector<std::string>{"130,40 ", "330,30 #aNONE#| No Damage || GOD Mode || VM Log |"}));

    input.desync = true;
    input.noDamage = input.vmLogEnabled = false;
    input.recordingPath = true;
    input.pathTick = 37;
    input.cameraStatus = "Recording";
    // The overlay is the same object, but its lines are built anew from the input on each update,
    // so the flags switched off above leave nothing behind.
    EXPECT_EQ(Texts(overlay.Update(110, input)),
              (std::vector<std::string>{"130,40 Desync", "50,10 #aNONE#Time: 37", "50,20 Recording",
                                        "330,30 #aNONE#| GOD Mode |"}));

    input.recordingFrames = true;
    input.debugTexts = false;
    EXPECT_TRUE(overlay.Update(120, input).IsEmpty()) << "every line hidden, the status line too";

    // Without a world the flags are not looked at: god mode is on and still no line appears.
    cDebugOverlayInput noWorld;
    noWorld.godMode = true;
    EXPECT_TRUE(overlay.Update(130, noWorld).IsEmpty());
}

TEST(cDebugOverlayTest, DebugModeShowsCountersMusicAndDelay)
{
    cDebugOverlay overlay;
    cDebugOverlayInput input;
    input.worldExists = input.worldDebugMode = true;
    input.mouseX = 400.0f;
    input.mouseY = 300.5f;
    input.lodFactor = 0.0015f;
    input.musicName = "battle2";
    input.musicSet = "Combat";
    input.mainMusicDelay = 12;
    // The primitive counter is global and may hold a rest from other tests. Adding the difference
    // brings it to exactly 1234, and the end of the test takes that amount off again.
    cGfxApi::AddPrimitives(-cGfxApi::GetFrameCounters().primitives + 1234);
    // Sets the starting time only; the lines are taken from the second update, when there is a
    // frame time to show.
    overlay.Update(0, input);
    const std::vector<std::string> texts = Texts(overlay.Update(20, input));
    ASSERT_EQ(texts.size(), 3u);
    // (1 + 20) ms over two frames.
    EXPECT_EQ(texts[0], "30,0 #aNONE#Polygons: 1234 #to125#Tchg: 0 #to220#Fps:  95.2 #to285# Time: 10.5 Mouse: "
                        "400.0, 300.5, Lod: 0.001500");
    EXPECT_EQ(texts[1], "30,60 Playing music: battle2, from set: Combat");
    EXPECT_EQ(texts[2], "30,80 Main music delay counter: 12");
    cGfxApi::AddPrimitives(-1234);
}
} // namespace
