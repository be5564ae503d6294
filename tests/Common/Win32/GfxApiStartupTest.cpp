// Device start-up and display modes over the recording backend: the depth
// format and back-buffer choices, creation fallbacks, the 4:3 mode filter.
#include "RecordingFixture.h"

#include "Common/System/Array.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <fstream>
#include <sstream>

#include <cmath>

namespace
{
using cStartup = cRecordingGfx;

// The stencil mask is two to the number of stencil bits, minus one: 8 bits give 255, 4 give 15, 1
// gives 1. The clear flags are 7 with stencil and 3 without. The tried list holds the formats
// asked for, in order, up to the accepted one.
struct cDepthCase
{
    const char* name;
    std::vector<D3DFORMAT> accepted;
    D3DFORMAT wanted;
    D3DFORMAT chosen;
    int stencilMask;
    int clearFlags;
    std::vector<D3DFORMAT> tried;
};

TEST_F(cStartup, ChoosesTheDepthFormatByTheStencilThenThePlainList)
{
    // The wanted format picks the list to start with, not the first format to try. Unknown and
    // stencil formats begin with D24S8, D24X4S4, D15S1 and go on to D32, D24X8, D16; a wanted D16
    // skips the stencil list even though D24S8 is accepted.
    const cDepthCase cases[] = {
        {"stencil hardware", {D3DFMT_D24S8}, D3DFMT_UNKNOWN, D3DFMT_D24S8, 255, 7, {D3DFMT_D24S8}},
        {"only D16",
         {D3DFMT_D16},
         D3DFMT_UNKNOWN,
         D3DFMT_D16,
         0,
         3,
         {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16}},
        {"wanted D16 still tries D32 and D24X8 first",
         {D3DFMT_D16, D3DFMT_D24S8},
         D3DFMT_D16,
         D3DFMT_D16,
         0,
         3,
         {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16}},
        {"four stencil bits", {D3DFMT_D24X4S4}, D3DFMT_D24S8, D3DFMT_D24X4S4, 15, 7, {D3DFMT_D24S8, D3DFMT_D24X4S4}},
        {"one stencil bit",
         {D3DFMT_D15S1, D3DFMT_D16},
         D3DFMT_D15S1,
         D3DFMT_D15S1,
         1,
         7,
         {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1}},
    };
    for (const cDepthCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup.depthFormats = c.accepted;
        // Every case runs a full cycle of Init, creation and Shutdown, because a second Init
        // without a Shutdown throws.
        cGfxApi::Init();
        ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, c.wanted, 1));
        EXPECT_EQ(cGfxApi::GetPresentParameters().AutoDepthStencilFormat, c.chosen);
        EXPECT_EQ(cGfxApi::GetStencilMask(), c.stencilMask);
        EXPECT_EQ(cGfxApi::GetClearFlags(), c.clearFlags);
        tCallLog expected;
        // 22 is X8R8G8B8, given for both the display and the render target. Comparing the entire
        // list also proves that the search stops at the first match.
        for (D3DFORMAT format : c.tried)
            expected.push_back("CheckDepthStencilMatch 22 22 " + std::to_string(format));
        EXPECT_EQ(Calls("CheckDepthStencilMatch"), expected);
        cGfxApi::Shutdown();
        // The log belongs to the whole test, so the checks of one case must not be left for the
        // next.
        log->clear();
    }
}

TEST_F(cStartup, NoMatchingDepthFormatIsAConflict)
{
    // With an empty list no format is accepted, so the search runs through to its end.
    setup.depthFormats = {};
    cGfxApi::Init();
    try
    {
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
        // Reached only if creation returns normally, which would otherwise pass unnoticed.
        FAIL() << "no exception";
    }
    catch (const cException& e)
    {
        EXPECT_STREQ(e.GetMessage(), "Depth buffer format conflict!");
        EXPECT_STREQ(e.GetKind(), "Simple Exception");
    }
    EXPECT_EQ(cGfxApi::GetDevice(), nullptr);
}

TEST_F(cStartup, BackBufferFormatFollowsTheModeOrTheDesktop)
{
    // The adapter refuses to present with alpha and the desktop is 16-bit, so each of the two
    // creations below must drop the format asked for, for a different reason.
    setup.presentsA8R8G8B8 = false;
    setup.desktop.Format = D3DFMT_R5G6B5;
    cGfxApi::Init();
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_A8R8G8B8, nullptr, true, 0, 0, 800, 600, D3DFMT_UNKNOWN, 2));
    // In full screen the mode decides, and the refused alpha format is replaced by X8R8G8B8, which
    // has the same size. The flip chain keeps the two back buffers asked for.
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(cGfxApi::GetPresentParameters().SwapEffect, D3DSWAPEFFECT_FLIP);
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferCount, 2u);
    EXPECT_FALSE(cGfxApi::GetPresentParameters().Windowed);
    cGfxApi::Shutdown();

    cGfxApi::Init();
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_A8R8G8B8, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 2));
    // A window takes the desktop's format whatever was asked for. The copy swap effect allows a
    // single back buffer in Direct3D 8, so the 2 passed in becomes 1.
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(cGfxApi::GetPresentParameters().SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferCount, 1u);
    // Direct3D lets the back buffer be locked only if it was created with this flag, and locking
    // and pixel tests rely on that.
    EXPECT_EQ(cGfxApi::GetPresentParameters().Flags, uint32_t(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER));
}

TEST_F(cStartup, FailedCreationFallsBackToSoftwareThenReportsOrThrows)
{
    // Mixed vertex processing is tried first. When the backend refuses it, creation is repeated
    // with software processing and still succeeds.
    setup.refusedBehaviours = {D3DCREATE_MIXED_VERTEXPROCESSING};
    cGfxApi::Init();
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 1024, 768, D3DFMT_UNKNOWN, 1));
    EXPECT_EQ(cGfxApi::GetBehaviourFlags(), uint32_t(D3DCREATE_SOFTWARE_VERTEXPROCESSING));
    cGfxApi::Shutdown();

    // With both kinds refused the result depends on the size: 1024x768 returns false, so a caller
    // can try something smaller, while 800x600 throws.
    setup.refusedBehaviours = {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
    cGfxApi::Init();
    EXPECT_FALSE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 1024, 768, D3DFMT_UNKNOWN, 1));
    EXPECT_EQ(cGfxApi::GetDevice(), nullptr);
    // The parameters of the failed attempt stay readable although there is no device.
    EXPECT_EQ(cGfxApi::GetPresentParameters().BackBufferWidth, 1024u);
    try
    {
        // No new Init comes before this call: a failed creation leaves the layer initialised and
        // ready for another try.
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1);
        FAIL() << "no exception";
    }
    catch (const cException& e)
    {
        EXPECT_STREQ(e.GetMessage(), "Bad display properties, or hardware acceleration not found!");
    }
}

TEST_F(cStartup, DisplayModeFailureAndSecondInitAreRefused)
{
    setup.displayModeFails = true;
    cGfxApi::Init();
    try
    {
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
        FAIL() << "no exception";
    }
    catch (const cException& e)
    {
        EXPECT_STREQ(e.GetMessage(), "Error in GetAdapterDisplayMode() function!");
    }
    // A failed creation does not undo Init, so the layer is shut down before StartDevice begins
    // again.
    cGfxApi::Shutdown();

    setup.displayModeFails = false;
    StartDevice();
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    // Leaves a mark in the state cache, which shows afterwards that the refused Init threw before
    // touching the device or the cache.
    cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
    try
    {
        cGfxApi::Init();
        FAIL() << "no exception";
    }
    catch (const cException& e)
    {
        EXPECT_STREQ(e.GetMessage(), "cGfxApi::Init(): Already initialization!");
        EXPECT_STREQ(e.GetKind(), "Simple Exception");
    }
    EXPECT_EQ(cGfxApi::GetDevice(), device);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_LIGHTING), 0);
}

TEST_F(cStartup, CreationSetsDefaultsAndShowsThreeBlankFrames)
{
    cGfxApi::Init();
    // Twice the 800x600 reference size, so the scale checked below is 2 and its inverse 0.5.
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 1600, 1200, D3DFMT_UNKNOWN, 1));
    EXPECT_EQ(Calls("Present").size(), 3u);
    // Flags 7 clear target, depth and stencil to black, once before each of the three presents.
    EXPECT_EQ(Calls("Clear"), tCallLog(3, "Clear 0 7 00000000 0 0"));
    EXPECT_EQ(Calls("SetRenderState"), tCallLog{"SetRenderState 137 1"});
    // The bump matrices went through the emptied stage cache.
    EXPECT_EQ(cGfxApi::GetCachedStageState(3, D3DTSS_BUMPENVMAT11), 0x3F800000);
    // The identity matrices are set for stages 0 to 3. Stage 4 and the states nobody set must
    // still read as unset, so the first setter call for them is not skipped.
    EXPECT_EQ(cGfxApi::GetCachedStageState(4, D3DTSS_BUMPENVMAT11), cGfxApi::kUnset);
    EXPECT_EQ(cGfxApi::GetCachedStageState(0, D3DTSS_COLOROP), cGfxApi::kUnset);
    EXPECT_TRUE(cGfxApi::Validates());

    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    EXPECT_FLOAT_EQ(scale.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(scale.inverseY, 0.5f);
    EXPECT_EQ(cGfxApi::GetCaps(), 0x0101u);
    EXPECT_EQ(cGfxApi::GetViewport().Width, 1600u);
}

TEST_F(cStartup, CircleTableClosesTheUnitCircle)
{
    cGfxApi::Init();
    const auto& circle = cGfxApi::GetCircleTable();
    // Column 1 is the sine and column 2 the cosine. Index 16 is a quarter turn and 32 a half turn,
    // so 64 steps go round once.
    EXPECT_FLOAT_EQ(circle[16][1], 1.0f);
    EXPECT_NEAR(circle[32][2], -1.0f, 1e-6);
    for (int i = 0; i < cGfxApi::kCirclePoints; ++i)
        EXPECT_NEAR(std::hypot(circle[i][1], circle[i][2]), 1.0f, 1e-6);
    // Compared exactly and not within a tolerance: the point at index 64 repeats the first one, so
    // an outline drawn through the table closes without a gap.
    EXPECT_EQ(circle[64][1], circle[0][1]);
    EXPECT_EQ(circle[64][2], circle[0][2]);
}

TEST_F(cStartup, ModeListKeepsDistinct4To3ModesOfTheWantedFormats)
{
    // Each entry tests one rule. 1280x1024 and 720x576 have a ratio of 1.25, A8R8G8B8 is not a
    // wanted format, and 800x600 at 85 Hz repeats a size and format already taken. 512x384 is
    // dropped although it is 4:3, while 640x480 stays.
    setup.modes = {
        {800, 600, 60, D3DFMT_X8R8G8B8},   {800, 600, 85, D3DFMT_X8R8G8B8},   {1280, 1024, 60, D3DFMT_X8R8G8B8},
        {720, 576, 60, D3DFMT_X8R8G8B8},   {640, 480, 60, D3DFMT_R5G6B5},     {512, 384, 60, D3DFMT_X8R8G8B8},
        {1024, 768, 60, D3DFMT_A8R8G8B8},  {1024, 768, 70, D3DFMT_X1R5G5B5},  {1600, 1200, 60, D3DFMT_A2B10G10R10},
        {800, 600, 75, D3DFMT_R5G6B5},
    };
    cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    cPathResolver::Instance().SetLogFolder(tree.Root() / "log");
    tree.MakeFolder("log");
    cGfxApi::Init();
    tArray<D3DDISPLAYMODE> modes;
    cGfxApi::GetVideoModes(modes);
    // The log has to be closed before it is read back, so that buffered lines are in the file.
    ReleaseLog.Close();
    std::vector<std::string> lines;
    std::ifstream logFile(tree.Root() / "log" / "ReleaseLog.!");
    for (std::string line; std::getline(logFile, line);)
        lines.push_back(line);

    // The order of enumeration is kept, and of modes that differ only in refresh rate the first
    // one seen stays. 800x600 appears twice because the formats differ.
    const D3DDISPLAYMODE expected[] = {{800, 600, 60, D3DFMT_X8R8G8B8},
                                       {640, 480, 60, D3DFMT_R5G6B5},
                                       {1024, 768, 70, D3DFMT_X1R5G5B5},
                                       {1600, 1200, 60, D3DFMT_A2B10G10R10},
                                       {800, 600, 75, D3DFMT_R5G6B5}};
    ASSERT_EQ(modes.count, int(std::size(expected)));
    for (int i = 0; i < modes.count; ++i)
    {
        EXPECT_EQ(modes[i].Width, expected[i].Width) << i;
        EXPECT_EQ(modes[i].Height, expected[i].Height) << i;
        EXPECT_EQ(modes[i].RefreshRate, expected[i].RefreshRate) << i;
        EXPECT_EQ(modes[i].Format, expected[i].Format) << i;
    }
    const std::vector<std::string> firstMode = {"GetVideoModes 1", "GetVideoModes 2", "GetVideoModes 3",
                                                "MinRatio: 1.32, MaxRatio: 1.34, Ratio: 1.33", "GetVideoModes 4",
                                                "GetVideoModes 5"};
    // Guards the begin() + 6 below, which would run past the end of a shorter log.
    ASSERT_GE(lines.size(), firstMode.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), firstMode);
    // Step 1 is logged for each of the ten modes looked at, step 5 only for the five that are
    // kept.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetVideoModes 1"), 10);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "GetVideoModes 5"), 5);
}

TEST_F(cStartup, AspectComesFromTheDesktop)
{
    setup.desktop = {1280, 1024, 60, D3DFMT_X8R8G8B8};
    setup.refusedTextureFormats = {D3DFMT_DXT1};
    cGfxApi::Init();
    // 1280 / 1024 is 1.25, and the correction relates 4:3 to it: 1.3333 / 1.25 is about 1.067.
    // Init is enough for these questions; no device is created.
    EXPECT_DOUBLE_EQ(cGfxApi::GetScreenAspect(), 1.25);
    EXPECT_DOUBLE_EQ(cGfxApi::GetAspectCorrection(), (800.0 / 600.0) / 1.25);
    EXPECT_TRUE(cGfxApi::IsTextureFormatSupported(D3DFMT_A8R8G8B8));
    EXPECT_FALSE(cGfxApi::IsTextureFormatSupported(D3DFMT_DXT1));
}
} // namespace
