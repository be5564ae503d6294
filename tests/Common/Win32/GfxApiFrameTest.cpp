// Frames, device loss, reset and read-back over the recording backend.
#include "RecordingFixture.h"

#include "Common/System/Exception.h"
#include "Common/Win32/GfxApiResource.h"
#include "Common/Reflection/Event.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
using cFrames = cRecordingGfx;

// The offset is y rows of the surface's pitch plus four bytes per pixel, so this fits 32-bit
// surfaces only. The coordinates are not checked against the surface size, and memcpy keeps the
// write free of alignment and aliasing rules.
void SetPixel(cMemorySurface& surface, int x, int y, uint32_t value)
{
    std::memcpy(surface.GetBits() + y * surface.GetPitch() + x * 4, &value, 4);
}

// Reads with the same offset as SetPixel. On a 16-bit surface the four bytes would cover two
// neighbouring pixels, so the 16-bit tests look at the copied buffer or the written file instead.
uint32_t GetPixel(const cMemorySurface& surface, int x, int y)
{
    uint32_t value;
    std::memcpy(&value, surface.GetBits() + y * surface.GetPitch() + x * 4, 4);
    return value;
}

// A texture kind that writes down the reset hooks it gets.
class cHookTexture : public cGfxApiBuffer
{
public:
    // The call list is held by reference and the label as a bare pointer, so both must outlive the
    // texture. Textures given the same list write into one sequence, which makes the order between
    // them testable.
    cHookTexture(D3DPOOL pool, std::vector<std::string>& calls, const char* name) : m_Calls(calls), m_Label(name)
    {
        m_Pool = pool;
    }
    int ReleaseDeviceObject() override
    {
        m_Calls.push_back(std::string("release ") + m_Label);
        return 0;
    }
    int RecreateDeviceObject() override
    {
        m_Calls.push_back(std::string("recreate ") + m_Label);
        return 0;
    }
    int GetLevelSize(int) override { return 0; }
    void SetLockRecordCount(int) override {}
    void UnlockAll() override {}

private:
    std::vector<std::string>& m_Calls;
    const char* m_Label;
};

// The event holds this object's address and a member pointer, so a listener has to be taken off
// the event before it goes out of scope.
struct cResetListener
{
    void OnReset() { ++resets; }
    int resets = 0;
};

// Visits the textures in vector order, so the order of the hook calls in a test follows the order
// in which it fills the list. RemoveIfPresent only notes the name and leaves the list alone.
class cListCache : public iGfxTextureCache
{
public:
    void ForEach(const std::function<void(cGfxApiBuffer&)>& visit) override
    {
        for (cGfxApiBuffer* texture : textures)
            visit(*texture);
    }
    void RemoveIfPresent(const CString& name) override { removed.push_back(name.GetString()); }

    std::vector<cGfxApiBuffer*> textures;
    std::vector<std::string> removed;
};

// Puts one value into each kind of cached state, resets to another size and format, and compares
// the whole call log, so an extra, missing or misplaced device call fails the test.
TEST_F(cFrames, ResetResendsFlaggedStatesRestoresFogAndFiresTheEvents)
{
    StartDevice();
    std::vector<std::string> hooks;
    cHookTexture inDefaultPool(D3DPOOL_DEFAULT, hooks, "default");
    cHookTexture managed(D3DPOOL_MANAGED, hooks, "managed");
    cListCache cache;
    // The two textures differ only in their pool, so any difference in the hooks they get comes
    // from the pool.
    cache.textures = {&inDefaultPool, &managed};
    cGfxApi::SetTextureCache(&cache);
    cResetListener listener;
    cGfxApi::GetDeviceEvents()->SetEvent(MakeEvent(0, &listener, &cResetListener::OnReset), -1);

    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Fog start travels as the bits of the float: 5.0f is 0x40A00000, which the log prints as
    // 1084227584.
    cGfxApi::SetFogStart(5.0f);
    cGfxApi::SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    D3DMATRIX matrix = {};
    matrix._11 = 3.0f;
    cGfxApi::StoreTransform(cGfxApi::kTransformView, matrix);
    // Drops the calls of creation and of the setters above, so the log compared below holds the
    // reset alone.
    log->clear();

    // Only size and format are filled in. The depth format 75 in the expected calls is therefore
    // not taken from this request, whose field is zero.
    D3DPRESENT_PARAMETERS request = {};
    request.BackBufferWidth = 1024;
    request.BackBufferHeight = 768;
    request.BackBufferFormat = D3DFMT_R5G6B5;
    cGfxApi::Reset(&request);
    // The cache is a local object, so the global pointer to it is taken back once the reset has
    // used it.
    cGfxApi::SetTextureCache(nullptr);

    // The identity bump matrices of creation are flagged states too.
    auto bump = [](int stage) {
        // States 7 to 10 are the four entries of the 2x2 bump matrix, and 1065353216 is the bit
        // pattern of 1.0f, so the lines spell 1 0 0 1.
        const std::string prefix = "SetTextureStageState " + std::to_string(stage);
        return tCallLog{prefix + " 7 1065353216", prefix + " 8 0", prefix + " 9 0", prefix + " 10 1065353216"};
    };
    // The depth format is checked against the new format 23 (R5G6B5) before the device is reset
    // with it, and the viewport follows the new size. Flagged render states then go out in rising
    // number, 27 before 36.
    tCallLog expected = {"CheckDepthStencilMatch 23 23 75", "Reset 1024x768 23 75", "SetViewport 0 0 1024 768 0 1",
                         "SetRenderState 27 1", "SetRenderState 36 1084227584"};
    for (int stage = 0; stage < 4; ++stage)
    {
        // States are sent stage by stage in rising number, so the colour operation, number 1,
        // comes ahead of the bump entries 7 to 10 of the same stage.
        if (stage == 1)
            expected.push_back("SetTextureStageState 1 1 7");
        const tCallLog states = bump(stage);
        expected.insert(expected.end(), states.begin(), states.end());
    }
    // The fog block is sent on its own after the flagged states, which is why state 36 appears
    // twice. Fog start keeps its 5.0f, while the fog values this test never set go out as -3. The
    // depth state 7 comes last.
    expected.insert(expected.end(), {
        "SetRenderState 34 -3",
        "SetRenderState 36 1084227584",
        "SetRenderState 37 -3",
        "SetRenderState 140 -3",
        "SetRenderState 28 -3",
        "SetRenderState 7 2",
    });
    EXPECT_EQ(*log, expected);
    // Direct3D refuses a reset while default-pool resources are alive, so that texture is released
    // first. The managed one gets no release, yet both are asked to recreate, in cache order.
    EXPECT_EQ(hooks, (std::vector<std::string>{"release default", "recreate default", "recreate managed"}));
    EXPECT_EQ(listener.resets, 1);
    // The blend state was sent again, but its cache entry is empty afterwards, so the next setter
    // call cannot be skipped as unchanged. The depth state is cached as 2 because it is set after
    // the cache has been emptied.
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_ALPHABLENDENABLE), cGfxApi::kUnset);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_ZENABLE), 2);
    // A stored transform does not survive the reset: the 3.0f put into the view matrix reads back
    // as zero.
    EXPECT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformView)._11, 0.0f);
    // The scale is measured against a width of 800, so 1024 gives 1.28.
    EXPECT_FLOAT_EQ(cGfxApi::GetReferenceScale().scaleX, 1024.0f / 800.0f);
    EXPECT_EQ(Device().GetParameters().BackBufferFormat, D3DFMT_R5G6B5);
    cGfxApi::GetDeviceEvents()->RemoveEvent(0, &listener);
}

// A null request reuses the present parameters the device was created with, here 800x600 in format
// 22 with depth format 75.
TEST_F(cFrames, ResetWithoutRequestKeepsTheModeAndRetriesALostReset)
{
    StartDevice(800, 600);
    // The first Reset call fails with a lost device. The cooperative level then says the device
    // can be reset, so one poll is enough before the second try: two Reset calls, one
    // TestCooperativeLevel.
    Device().QueueResetResult(D3DERR_DEVICELOST);
    Device().SetCooperativeLevel(D3DERR_DEVICENOTRESET);
    cGfxApi::Reset(nullptr);
    EXPECT_EQ(Calls("Reset"), tCallLog(2, "Reset 800x600 22 75"));
    EXPECT_EQ(Calls("TestCooperativeLevel").size(), 1u);
    cGfxApi::Shutdown();
    EXPECT_EQ(cGfxApi::Reset(nullptr), 0) << "no device, nothing to reset";
}

TEST_F(cFrames, ResetSendsTheLastConstantUploadAgain)
{
    StartDevice();
    // One constant register takes four floats, so the eight values of the second array fill two
    // registers.
    const float first[4] = {1, 2, 3, 4}, last[8] = {0.5f, 0, 0, 1, 0, 0.25f, 0, 1};
    cGfxApi::SetVertexShaderConstant(0, first, 1);
    cGfxApi::SetVertexShaderConstant(4, last, 2);
    // Two registers from 95 on would reach number 96, one past the 96 constants of vertex shader
    // 1.1.
    cGfxApi::SetVertexShaderConstant(95, last, 2); // refused by the device: not kept
    log->clear();
    cGfxApi::Reset(nullptr);
    // One upload is replayed, not the register contents: the vector sent to register 0 is missing
    // after the reset, and callers that need it must send it again.
    EXPECT_EQ(Calls("SetVertexShaderConstant"), tCallLog{"SetVertexShaderConstant 4 2 0.5 0 0 1 0 0.25 0 1"});
}

// Covers both places where a loss is noticed: the cooperative level at the start of a frame and
// the result of Present at its end.
TEST_F(cFrames, LostDeviceIsResetByTheNextFrame)
{
    StartDevice();
    Device().SetCooperativeLevel(D3DERR_DEVICELOST);
    cGfxApi::BeginFrame();
    EXPECT_EQ(Calls("Reset").size(), 1u);
    // The scene still begins in the same call, so the frame is not skipped after a reset.
    EXPECT_EQ(Calls("BeginScene").size(), 1u);
    log->clear();

    // The second reset sends the depth state the first one left flagged.
    Device().QueuePresentResult(D3DERR_DEVICENOTRESET);
    // The failed Present leads straight to a reset inside EndFrame. The log shows no
    // TestCooperativeLevel between them.
    cGfxApi::EndFrame(false);
    // Depth state 7 is listed twice: first as the flagged state being replayed, then as the value
    // each reset sets at its end. No fog was set here, so all five fog states carry -3.
    EXPECT_EQ(*log, (tCallLog{"EndScene", "Present", "CheckDepthStencilMatch 22 22 75", "Reset 640x480 22 75",
                              "SetViewport 0 0 640 480 0 1", "SetRenderState 7 2", "SetRenderState 34 -3", "SetRenderState 36 -3", "SetRenderState 37 -3",
                              "SetRenderState 140 -3", "SetRenderState 28 -3", "SetRenderState 7 2"}));
}

TEST_F(cFrames, BeginFrameZeroesCountersAndResendsTheShader)
{
    StartDevice();
    // The two vertex format bits are 0x002 and 0x040, together 66, the number expected in the log
    // below.
    cGfxApi::SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // Makes the counter non-zero, so the zero read after BeginFrame shows that it was cleared.
    cGfxApi::AddPrimitives(12);
    log->clear();
    cGfxApi::BeginFrame();
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 0);
    // The shader goes to the device again although its value has not changed, so it does not
    // depend on what the device kept between frames.
    EXPECT_EQ(*log, (tCallLog{"TestCooperativeLevel", "BeginScene", "SetVertexShader 66"}));
}

TEST_F(cFrames, DeferredShapesAreFlushedOnlyByFramesWithStatistics)
{
    StartDevice();
    // The callback is a lambda without captures, so it can reach only a static counter. Setting it
    // to zero separately keeps the test valid when it is repeated in one process.
    static int flushes;
    flushes = 0;
    cGfxApi::SetDeferredShapesFlush([] { ++flushes; });
    cGfxApi::BeginFrame();
    cGfxApi::EndFrame(false);
    EXPECT_EQ(flushes, 0);
    cGfxApi::BeginFrame();
    cGfxApi::EndFrame(true);
    EXPECT_EQ(flushes, 1);
    // The callback is global and would stay registered for later tests.
    cGfxApi::SetDeferredShapesFlush(nullptr);
}

// D16 has no stencil bits, so the allowed flags are target and depth, 1 + 2 = 3.
TEST_F(cFrames, ClearFramesUsesTheAllowedFlags)
{
    setup.depthFormats = {D3DFMT_D16};
    StartDevice();
    // Flags of 0 stand for all the allowed ones: the log shows 3. Each of the three frames is
    // cleared and presented, so every buffer of a swap chain gets the colour.
    cGfxApi::ClearFrames(0, 0xFF336699, 1.0f);
    EXPECT_EQ(Calls("Clear"), tCallLog(3, "Clear 0 3 FF336699 1 0"));
    EXPECT_EQ(Calls("Present").size(), 3u);
    log->clear();
    // Stencil alone leaves nothing once the flags are cut down to the allowed ones, so no clear is
    // sent and the earlier colour is still in the back buffer.
    cGfxApi::ClearFrames(D3DCLEAR_STENCIL, 0, 1.0f);
    EXPECT_TRUE(Calls("Clear").empty());
    EXPECT_EQ(GetPixel(Device().BackBuffer(), 5, 5), 0xFF336699u);
}

// A second lock while one is held is ignored instead of nested, so the back buffer is fetched once
// and a single unlock ends it.
TEST_F(cFrames, BackBufferIsLockedOnce)
{
    StartDevice();
    uint8_t* bits = nullptr;
    int pitch = 0;
    // The getter reports false without a lock, and callers must test that result before using the
    // pointer and pitch.
    EXPECT_FALSE(cGfxApi::GetLockedBackBuffer(bits, pitch));
    cGfxApi::LockBackBuffer();
    cGfxApi::LockBackBuffer();
    EXPECT_EQ(Calls("GetBackBuffer").size(), 1u);
    ASSERT_TRUE(cGfxApi::GetLockedBackBuffer(bits, pitch));
    EXPECT_EQ(bits, Device().BackBuffer().GetBits());
    EXPECT_EQ(pitch, 640 * 4);
    cGfxApi::UnlockBackBuffer();
    EXPECT_FALSE(Device().BackBuffer().IsLocked());
    EXPECT_FALSE(cGfxApi::GetLockedBackBuffer(bits, pitch));
}

// A clear counts when it reaches the device, a lock when it is taken; the
// finished frame keeps its counts until the next one begins.
TEST_F(cFrames, ClearsAndLocksThatReachTheDeviceAreCountedForTheFrame)
{
    setup.depthFormats = {D3DFMT_D16};
    StartDevice();
    cGfxApi::BeginFrame();
    cGfxApi::Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
    EXPECT_TRUE(Calls("Clear").empty()) << "no stencil to clear";
    // The stencil bit is dropped and the depth bit stays, so this call reaches the device and
    // counts as the first clear; ClearToBlack is the second.
    cGfxApi::Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    cGfxApi::ClearToBlack(0, 0);
    // Lock, lock, unlock, lock, unlock: the second call finds the lock held, the fourth starts a
    // new one, which makes two.
    cGfxApi::LockBackBuffer();
    cGfxApi::LockBackBuffer();
    cGfxApi::UnlockBackBuffer();
    cGfxApi::LockBackBuffer();
    cGfxApi::UnlockBackBuffer();
    cGfxApi::EndFrame(true);
    EXPECT_EQ(cGfxApi::GetFrameCounters().clears, 2);
    EXPECT_EQ(cGfxApi::GetFrameCounters().backBufferLocks, 2) << "the lock already held is not taken again";
    cGfxApi::BeginFrame();
    EXPECT_EQ(cGfxApi::GetFrameCounters().clears, 0);
    EXPECT_EQ(cGfxApi::GetFrameCounters().backBufferLocks, 0);
}

TEST_F(cFrames, PixelTestsMatchWithinToleranceAndPaintOverTheMarker)
{
    StartDevice(64, 32);
    cMemorySurface& back = Device().BackBuffer();
    back.Fill(0xFF000000);
    // The three marker pixels sit inside the frame, in the last column and in the first column.
    // Two of them get a neighbour of a distinct grey, so the painted-over colour shows which side
    // it was copied from.
    SetPixel(back, 10, 5, 0x00FF8010);
    SetPixel(back, 11, 5, 0x00202020);
    SetPixel(back, 63, 7, 0x00FF8010);
    SetPixel(back, 62, 7, 0x00303030);
    SetPixel(back, 0, 9, 0x00FF8010);

    // The padding makes the stride larger than a bare point, so the test would notice a stride
    // that is ignored.
    struct cPoint
    {
        cGfxPixelPoint at;
        int pad;
    };
    // Coordinates are cut toward zero before the range check: 10.7 becomes 10 and -0.5 becomes
    // column 0, which is inside. In a frame 64 wide, 64.0 and -1.0 stay outside.
    const cPoint points[] = {{{10.7f, 5.2f}, 0}, {{63.0f, 7.0f}, 0}, {{-0.5f, 9.0f}, 0},
                             {{64.0f, 1.0f}, 0}, {{-1.0f, 1.0f}, 0}, {{20.0f, 20.0f}, 0}};
    // Each channel has its own tolerance of 8 and alpha is ignored. For the first point red
    // differs by 7 (0xFF, 0xF8), green by 4 and blue by 4. The last compares black with 0x080808,
    // a difference of exactly 8, which still matches.
    const D3DCOLOR colours[] = {0xFFF8840C, 0x12FF8010, 0x00FF8010, 0, 0, 0x00080808};
    // Starts with a value that is neither answer, so the zeros for points outside the frame prove
    // that those results are written too.
    int32_t results[6] = {7, 7, 7, 7, 7, 7};
    cGfxApi::LockBackBuffer();
    cGfxApi::TestPixelColors(6, &points[0].at, sizeof(cPoint), colours, 4, results, 4, 0x00080808);
    cGfxApi::UnlockBackBuffer();

    EXPECT_EQ(std::vector<int32_t>(results, results + 6), (std::vector<int32_t>{1, 1, 1, 0, 0, 1}));
    EXPECT_EQ(GetPixel(back, 10, 5), 0x00202020u) << "right neighbour copied";
    EXPECT_EQ(GetPixel(back, 63, 7), 0x00303030u) << "last column takes the left neighbour";

    const D3DCOLOR outside[] = {0xFFF8740C};
    cGfxApi::TestPixelColors(1, &points[0].at, sizeof(cPoint), outside, 4, results, 4, 0x00080808);
    EXPECT_EQ(results[0], 0) << "green 0x74 is more than 8 from 0x80";
}

// The desktop format decides the windowed back buffer, so setting it before StartDevice gives a
// 16-bit one.
TEST_F(cFrames, SixteenBitPixelTestsAreExact)
{
    setup.desktop.Format = D3DFMT_R5G6B5;
    StartDevice(16, 16);
    // 0xF8, 0x80 and 0x10 fit 5, 6 and 5 bits without loss, so an exact comparison can succeed.
    Device().BackBuffer().Fill(0xFFF88010);
    const cGfxPixelPoint point = {3, 3};
    // Red 0xF0 is one 5-bit step below 0xF8 (30 instead of 31), the smallest miss possible. The
    // tolerance passed with it would accept any colour in 32 bits.
    const D3DCOLOR exact = 0xFFF88010, near = 0xFFF08010;
    int32_t result = 0;
    cGfxApi::TestPixelColors(1, &point, 8, &exact, 4, &result, 4, 0);
    EXPECT_EQ(result, 1);
    cGfxApi::TestPixelColors(1, &point, 8, &near, 4, &result, 4, 0x00FFFFFF);
    EXPECT_EQ(result, 0) << "the tolerance does not apply in 16 bits";
}

// Binary mode keeps Windows from translating line ends inside pixel data. A file that cannot be
// opened gives an empty string, so the size check in the calling test fails first.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(cFrames, ScreenshotIsA32BitTgaOfTheFrameBottomRowFirst)
{
    cTempTree tree;
    // Relative file names resolve into the temporary tree while the guard lives. It is declared
    // after the tree, so it is undone before the tree goes away.
    const cDataRootGuard dataRoot(tree.Root());
    // Width and height differ, so swapping them would show in the header and in the row offsets.
    StartDevice(4, 3);
    cMemorySurface& back = Device().BackBuffer();
    back.Fill(0xFF000000);
    SetPixel(back, 0, 0, 0xFF112233);
    SetPixel(back, 3, 2, 0xFF445566);
    cGfxApi::SaveScreenshot("ScreenShot000.tga");

    const std::string file = ReadFile(tree.Root() / "ScreenShot000.tga");
    // An 18-byte header and 4 x 3 pixels of 4 bytes make 66 bytes. This is an ASSERT because the
    // reads below use fixed offsets.
    ASSERT_EQ(file.size(), 18u + 4 * 3 * 4);
    const std::string header = file.substr(0, 18);
    // The length is passed because the text contains zero bytes. Type 2 is uncompressed true
    // colour, then come width 4 and height 3 as little-endian words, 0x20 bits per pixel, and 0x08
    // for eight alpha bits with a bottom-left origin.
    EXPECT_EQ(header, std::string("\0\0\2\0\0\0\0\0\0\0\0\0\4\0\3\0\x20\x08", 18));
    // The row counts in file order, so row 0 is the bottom of the picture: frame pixel (0, 0) is
    // found at row 2, byte 18 + 8 * 4 = 50.
    auto pixel = [&](int x, int row) {
        uint32_t value;
        std::memcpy(&value, file.data() + 18 + (row * 4 + x) * 4, 4);
        return value;
    };
    EXPECT_EQ(pixel(3, 0), 0xFF445566u) << "the bottom row comes first";
    EXPECT_EQ(pixel(0, 2), 0xFF112233u);
}

TEST_F(cFrames, SixteenBitFramesAreWidenedForTga)
{
    cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    setup.desktop.Format = D3DFMT_R5G6B5;
    StartDevice(2, 2);
    Device().BackBuffer().Fill(0xFFFF0000);
    // The copy keeps the frame's own 16-bit layout: full red is 31 << 11, or 0xF800. Widening
    // happens when it is saved, and the caller hands the copy back afterwards.
    uint8_t* copy = cGfxApi::CopyBackBuffer();
    uint16_t first;
    std::memcpy(&first, copy, 2);
    EXPECT_EQ(first, 0xF800);
    cGfxApi::SaveBufferAsTga(copy, "Anim000_000.tga");
    cGfxApi::FreeBackBufferCopy(copy);
    cGfxApi::SaveScreenshot("shot.tga");

    for (const char* name : {"Anim000_000.tga", "shot.tga"})
    {
        const std::string file = ReadFile(tree.Root() / name);
        ASSERT_EQ(file.size(), 18u + 16) << name;
        uint32_t value;
        std::memcpy(&value, file.data() + 18, 4);
        // Five bits of red are shifted up by three with zeros below, so 31 becomes 0xF8 and not
        // 0xFF. Alpha is filled with 0xFF. Both ways of saving must agree on this.
        EXPECT_EQ(value, 0xFFF80000u) << name;
    }
}

TEST_F(cFrames, FullScreenShotsComeFromTheFrontBufferAndCopiesStayEmpty)
{
    cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    StartDevice(2, 2, true, D3DFMT_X8R8G8B8);
    Device().BackBuffer().Fill(0xFF0080FF);
    cGfxApi::SaveScreenshot("ScreenShot002.tga");
    EXPECT_EQ(Calls("GetFrontBuffer").size(), 1u);
    EXPECT_TRUE(Calls("GetBackBuffer").empty());
    const std::string file = ReadFile(tree.Root() / "ScreenShot002.tga");
    ASSERT_EQ(file.size(), 18u + 16);
    uint32_t value;
    std::memcpy(&value, file.data() + 18, 4);
    EXPECT_EQ(value, 0xFF0080FFu);

    // In full screen the copy is still allocated, 2 x 2 pixels of 4 bytes, but filled with zeros.
    // It has to be freed like any other.
    uint8_t* copy = cGfxApi::CopyBackBuffer();
    EXPECT_EQ(std::count(copy, copy + 16, 0), 16) << "the full-screen back buffer is not read";
    cGfxApi::FreeBackBufferCopy(copy);
}

TEST_F(cFrames, ScreenshotIntoAMissingFolderIsAFileError)
{
    cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    // A plain file already has the folder's name, so the path cannot be opened even if the folder
    // were to be created on demand.
    tree.Write("blocker", "a file where a folder is wanted");
    StartDevice(4, 4);
    EXPECT_THROW(cGfxApi::SaveScreenshot("blocker/ScreenShot001.tga"), cFileException);
}

} // namespace
