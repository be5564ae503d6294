// cTexture over the recording backend: creation and its bounded retries,
// uploads and the 16-bit fallback, the reset pair, the software work on the
// level copies and loading from TGA and DDS files.
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/Win32/Texture.h"
#include "RecordingFixture.h"
#include "TestSupport/ThrownMessage.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kCopies = cGfxApiBuffer::kHasSystemCopies;
constexpr uint32_t kDevice = cGfxApiBuffer::kHasDeviceObject;

using TextureTest = cRecordingGfx;

// Copies the first bytes of a level's system copy. The size is not checked, so the level must have
// a copy at least that long.
std::vector<uint8_t> Level(const cTexture& texture, int level, size_t bytes)
{
    const uint8_t* copy = texture.GetLevelCopy(level);
    return std::vector<uint8_t>(copy, copy + bytes);
}

// Writes as many bytes as the vector holds, from the start of the level. The vector must not be
// longer than the level's copy, and bytes beyond it keep their old value.
void Fill(cTexture& texture, int level, const std::vector<uint8_t>& bytes)
{
    std::memcpy(texture.GetLevelCopy(level), bytes.data(), bytes.size());
}

// The bytes of device level `level`.
std::vector<uint8_t> DeviceLevel(cTexture& texture, int level)
{
    // The cast holds because the recording backend's textures are memory textures; with a real
    // device it would not.
    auto* device = static_cast<cMemoryTexture*>(texture.GetDeviceTexture());
    cMemorySurface& surface = device->Level(uint32_t(level));
    return std::vector<uint8_t>(surface.GetBits(), surface.GetBits() + surface.GetSize());
}

// Needs no fixture, since system copies are made without a device.
TEST(Texture, LevelSizesByFormat)
{
    struct cCase
    {
        uint32_t width, height;
        D3DFORMAT format;
        int level, bytes;
    };
    // Compressed sizes count whole 4 x 4 blocks, so 2 x 2 in DXT1 still takes one block of 8
    // bytes. 64 x 16 in DXT5 at level 3 is 8 x 2, two blocks of 16, so 32. R8G8B8 at level 1 is 4
    // * 4 * 3 = 48. 8 x 2 at level 2 has its height shifted down to 0, so the size is 0, and
    // X8R8G8B8 gives 0 at level 0.
    const cCase cases[] = {
        {2, 2, D3DFMT_DXT1, 0, 8},          {2, 2, D3DFMT_DXT3, 0, 16}, {4, 4, D3DFMT_X8R8G8B8, 0, 0},
        {64, 16, D3DFMT_DXT5, 3, 32},      {8, 8, D3DFMT_R8G8B8, 1, 48}, {8, 2, D3DFMT_A8R8G8B8, 2, 0},
        {8, 8, D3DFMT_V8U8, 0, 128},
    };
    for (const cCase& c : cases)
    {
        cTexture texture;
        // One level more than the index asked for, so that the level exists.
        texture.Create(c.width, c.height, c.level + 1, 0, c.format, D3DPOOL_MANAGED, kCopies);
        EXPECT_EQ(texture.GetLevelSize(c.level), c.bytes) << c.format << " level " << c.level;
    }
}

TEST_F(TextureTest, CreateMakesCopiesAndTheDeviceTextureAsAsked)
{
    StartDevice();
    cTexture copiesOnly;
    // A device is running, but kCopies alone must not touch it, as the empty call list below
    // shows. Level 0 is 4 * 2 * 4 = 32 bytes.
    EXPECT_EQ(copiesOnly.Create(4, 2, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies), D3D_OK);
    EXPECT_EQ(copiesOnly.GetFlags(), kCopies);
    EXPECT_EQ(copiesOnly.GetLevelCount(), 3);
    EXPECT_EQ(Level(copiesOnly, 2, 32), std::vector<uint8_t>(32, 0)) << "every level gets level 0's size";
    EXPECT_TRUE(Calls("CreateTexture").empty());

    cTexture both;
    // Asking for the device object alone gives system copies as well.
    both.Create(8, 8, 4, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, kDevice);
    EXPECT_EQ(both.GetFlags(), kCopies | kDevice);
    // 827611204 is the value of D3DFMT_DXT1, and the last number, 1, is the managed pool. Level 3
    // of this chain is 1 x 1 pixel and still one block of 8 bytes.
    EXPECT_EQ(Calls("CreateTexture"), tCallLog{"CreateTexture 8x8 4 0 827611204 1"});
    EXPECT_EQ(Level(both, 3, 8), std::vector<uint8_t>(8, 0)) << "a compressed level gets its own size";
}

TEST_F(TextureTest, CreationRetriesOnceAfterADiscardAndOnceInTheBackBuffersFormat)
{
    StartDevice();
    struct cCase
    {
        // Answers for the first CreateTexture calls, one a call. When they are used up, the
        // standing result in the next field answers.
        std::vector<HRESULT> queued;
        HRESULT forever;
        std::vector<std::string> calls; // CreateTexture formats and discards, in order
        bool made;
    };
    const std::string dxt = "CreateTexture 4x4 1 0 827611204 1", backBuffer = "CreateTexture 4x4 1 0 22 1",
                      discard = "ResourceManagerDiscardBytes 0";
    // Running out of memory leads to a discard and one more try in the same format; an invalid
    // call leads to a try in the back buffer's format, 22. Each remedy is used once, in either
    // order. In the fifth case DXT1 is invalid, format 22 runs out of memory, the discard follows
    // and format 22 fails again, which ends it. E_FAIL is not retried.
    const cCase cases[] = {
        {{E_OUTOFMEMORY}, D3D_OK, {dxt, discard, dxt}, true},
        {{D3DERR_OUTOFVIDEOMEMORY, D3DERR_INVALIDCALL}, D3D_OK, {dxt, discard, dxt, backBuffer}, true},
        {{}, E_OUTOFMEMORY, {dxt, discard, dxt}, false},
        {{}, D3DERR_INVALIDCALL, {dxt, backBuffer}, false},
        {{D3DERR_INVALIDCALL, E_OUTOFMEMORY}, E_OUTOFMEMORY, {dxt, backBuffer, discard, backBuffer}, false},
        {{}, E_FAIL, {dxt}, false},
    };
    for (const cCase& c : cases)
    {
        log->clear();
        // The queue lives in the device, which all cases share. Each case therefore queues no more
        // results than it makes calls, or the rest would answer the next case.
        for (HRESULT result : c.queued)
            Device().QueueCreateTextureResult(result);
        Device().SetCreateTextureResult(c.forever);
        cTexture texture;
        const HRESULT result = texture.Create(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, kDevice);
        tCallLog calls;
        // Keeps the creations and the discards in their order and leaves other device calls out of
        // the comparison.
        for (const std::string& line : *log)
            if (line.rfind("CreateTexture", 0) == 0 || line.rfind("Resource", 0) == 0)
                calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.forever;
        EXPECT_EQ(texture.GetDeviceObject() != nullptr, c.made);
        EXPECT_EQ(SUCCEEDED(result), c.made);
        EXPECT_EQ(texture.GetFlags(), c.made ? kCopies | kDevice : 0u) << "a failed creation makes no copies";
    }
    // The standing result would otherwise stay a failure, the one set by the last case.
    Device().SetCreateTextureResult(D3D_OK);
}

TEST_F(TextureTest, UploadCopiesEveryLevelAndDropsTheCopies)
{
    StartDevice();
    cTexture texture;
    texture.Create(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
    const std::vector<uint8_t> top = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    Fill(texture, 0, top);
    // Level 1 is a single pixel, so 4 bytes are its whole content, whatever the length of its
    // system copy.
    Fill(texture, 1, {20, 21, 22, 23});
    // Makes the device texture, copies the levels and frees the system copies, so level pointers
    // taken before this call must not be used after it.
    EXPECT_EQ(cTexture::Upload(texture, kDevice), D3D_OK);
    EXPECT_EQ(texture.GetFlags(), kDevice);
    EXPECT_EQ(texture.GetLevelCount(), 0) << "the level count goes with the copies";
    EXPECT_EQ(DeviceLevel(texture, 0), top);
    EXPECT_EQ(DeviceLevel(texture, 1), (std::vector<uint8_t>{20, 21, 22, 23}));
    EXPECT_EQ(Calls("CreateTexture"), tCallLog{"CreateTexture 2x2 2 0 21 1"});

    log->clear();
    // The device flag is already set, so the call does no work. Copying again would have nothing
    // to read, as the copies are gone.
    cTexture::Upload(texture, kDevice);
    EXPECT_TRUE(log->empty()) << "an uploaded texture is left alone";
}

TEST_F(TextureTest, UnsupportedFormatsAreUploadedAsSixteenBitTextures)
{
    // Set before StartDevice, because the recording backend is built from this setup.
    setup.refusedTextureFormats = {D3DFMT_DXT1, D3DFMT_DXT5};
    StartDevice();
    struct cCase
    {
        D3DFORMAT format;
        uint32_t side;
        int levels;
        D3DFORMAT fallback;
        uint32_t fallbackSide;
        int fallbackLevels;
        // The word is read back from the start of level 0.
        uint16_t pixel; // level 0 of the result, from a red block
    };
    // The 128-pixel DXT1 texture loses its largest level: 8 levels from 128 become 7 from 64. The
    // 8-pixel DXT5 one keeps its size. Red in A1R5G5B5 is the alpha bit 0x8000 and five red bits
    // 0x7C00, together 0xFC00; in A4R4G4B4 it is 0xF000 and 0x0F00, together 0xFF00.
    const cCase cases[] = {
        {D3DFMT_DXT1, 128, 8, D3DFMT_A1R5G5B5, 64, 7, 0xFC00},
        {D3DFMT_DXT5, 8, 1, D3DFMT_A4R4G4B4, 8, 1, 0xFF00},
    };
    for (const cCase& c : cases)
    {
        log->clear();
        cTexture texture;
        texture.Create(c.side, c.side, c.levels, 0, c.format, D3DPOOL_MANAGED, kCopies);
        // Every block a plain red: both end colours R5G6B5 red, every index 0;
        // DXT5 blocks open with an opaque alpha part.
        const int blockBytes = c.format == D3DFMT_DXT1 ? 8 : 16;
        for (int level = 0; level < c.levels; ++level)
            for (int at = 0; at < texture.GetLevelSize(level); at += blockBytes)
            {
                // The colour part is the last 8 bytes of a block. In DXT1 that is the whole block,
                // so the offset is 0; in DXT5 it is 8, past the alpha part.
                uint8_t* block = texture.GetLevelCopy(level) + at + (blockBytes - 8);
                // R5G6B5 red is 0xF800, stored low byte first as 00 F8.
                const uint8_t red[8] = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
                std::memcpy(block, red, 8);
                // Both alpha end values are 255 and all alpha indices 0, so each pixel takes the
                // first end value and is opaque.
                if (blockBytes == 16)
                    std::memset(block - 8, 0xFF, 2), std::memset(block - 6, 0, 6);
            }
        cTexture::Upload(texture, kDevice);
        EXPECT_EQ(texture.GetFormat(), c.fallback);
        EXPECT_EQ(texture.GetWidth(), c.fallbackSide);
        ASSERT_NE(texture.GetDeviceTexture(), nullptr);
        EXPECT_EQ(int(texture.GetDeviceTexture()->GetLevelCount()), c.fallbackLevels);
        const std::vector<uint8_t> level0 = DeviceLevel(texture, 0);
        uint16_t first;
        std::memcpy(&first, level0.data(), 2);
        EXPECT_EQ(first, c.pixel);
        // The pool at the end is 3, the scratch pool, where Direct3D accepts formats the device
        // cannot draw with. So the refused format can still be created there, in full size and
        // with all its levels.
        EXPECT_EQ(Calls("CreateTexture")[0],
                  "CreateTexture " + std::to_string(c.side) + "x" + std::to_string(c.side) + " " +
                      std::to_string(c.levels) + " 0 " + std::to_string(c.format) + " 3")
            << "the scratch texture comes first";
    }
}

TEST_F(TextureTest, ADefaultPoolTextureKeepsItsReferenceCountAcrossAReset)
{
    StartDevice();
    cTexture texture;
    // The device texture starts with one reference, held by the cTexture; the two AddRef calls
    // make it three.
    texture.Create(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, kDevice);
    IDirect3DBaseTexture8* before = texture.GetDeviceObject();
    before->AddRef();
    before->AddRef(); // three holders
    // Gives up all three references, so the old pointer is dead from here on. The count has to be
    // remembered for the recreation.
    texture.ReleaseDeviceObject();
    EXPECT_EQ(texture.GetDeviceObject(), nullptr);
    EXPECT_EQ(texture.GetFlags() & kDevice, 0u);
    texture.RecreateDeviceObject();
    IDirect3DBaseTexture8* after = texture.GetDeviceObject();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetLevelCount(), 2u);
    EXPECT_EQ(after->AddRef(), 4u) << "three holders and this look";
    // Three releases bring the count from 4 to 1, the reference that the cTexture gives up when it
    // ends.
    after->Release();
    after->Release();
    after->Release();

    cTexture managed;
    managed.Create(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kDevice);
    IDirect3DBaseTexture8* kept = managed.GetDeviceObject();
    // Direct3D restores managed textures by itself, so the same object must come through both
    // calls.
    managed.ReleaseDeviceObject();
    managed.RecreateDeviceObject();
    EXPECT_EQ(managed.GetDeviceObject(), kept) << "other pools are left alone";
}

TEST_F(TextureTest, ConvertFormatPixelTable)
{
    // Each value loses bits when shortened. In R5G6B5, red 0xF4 becomes 30, green 0x84 becomes 33
    // and blue 0x18 becomes 3, which gives 0xF423.
    const uint32_t b = 0x18, g = 0x84, r = 0xF4, a = 0x90;
    struct cCase
    {
        D3DFORMAT source, target, result;
        std::vector<uint8_t> pixel;
    };
    // Splits a 16-bit pixel into the bytes it has in memory, low byte first.
    const auto word = [](uint32_t w) { return std::vector<uint8_t>{uint8_t(w), uint8_t(w >> 8)}; };
    const uint32_t r565 = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
    // The format reached can differ from the one asked for. From R8G8B8, the targets X8R8G8B8 and
    // X1R5G5B5 end in their alpha twins with alpha fully set. The last three rows are pairs that
    // are not converted: format and bytes stay, and nothing is thrown.
    const cCase cases[] = {
        {D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, D3DFMT_R5G6B5, word(r565)},
        {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, word((a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)},
        {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4, word((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4)},
        {D3DFMT_R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, {b, g, r, 0xFF}},
        {D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_R5G6B5, word(r565)},
        {D3DFMT_R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, word(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3)},
        {D3DFMT_R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4, word(0xF000 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4)},
        {D3DFMT_A8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_A8R8G8B8, {b, g, r, a}},
        {D3DFMT_R5G6B5, D3DFMT_A8R8G8B8, D3DFMT_R5G6B5, {b, g}},
        {D3DFMT_R8G8B8, D3DFMT_L6V5U5, D3DFMT_R8G8B8, {b, g, r}},
    };
    for (const cCase& c : cases)
    {
        cTexture texture;
        texture.Create(1, 1, 1, 0, c.source, D3DPOOL_MANAGED, kCopies);
        const std::vector<uint8_t> source = {b, g, r, a};
        // Copies the size of the level, not of the vector: a 24-bit source takes the first three
        // bytes and a 16-bit one the first two.
        std::memcpy(texture.GetLevelCopy(0), source.data(), size_t(texture.GetLevelSize(0)));
        texture.ConvertFormat(c.target);
        EXPECT_EQ(texture.GetFormat(), c.result) << c.source << " to " << c.target;
        EXPECT_EQ(Level(texture, 0, c.pixel.size()), c.pixel) << c.source << " to " << c.target;
    }
}

TEST_F(TextureTest, ABumpMapTakesTheRedDifferencesWrappingRound)
{
    cTexture texture;
    texture.Create(3, 2, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, kCopies);
    // Red values row by row: 10 250 40 / 0 100 100.
    const std::vector<uint8_t> pixels = {0, 0, 10, 0, 0, 250, 0, 0, 40, 0, 0, 0, 0, 0, 100, 0, 0, 100};
    // Pixels are stored blue, green, red, so the red value is the third byte of each.
    Fill(texture, 0, pixels);
    texture.ConvertFormat(D3DFMT_V8U8);
    EXPECT_EQ(texture.GetFormat(), D3DFMT_V8U8);
    const std::vector<uint8_t> bump = Level(texture, 0, 12);
    // Each pixel: vertical difference (with the row above, the last row
    // above row 0), then horizontal (with the pixel left, the last one left
    // of column 0), clamped to -128..127.
    const int red[2][3] = {{10, 250, 40}, {0, 100, 100}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            // Adding 2 modulo 3 steps one column left and wraps; with two rows, the row above is
            // the other row in both cases. For x 1, y 0 the differences are 250 - 100 = 150 and
            // 250 - 10 = 240, both clamped to 127. Below it, 100 - 250 = -150 becomes -128.
            const int up = red[(y + 1) % 2][x], left = red[y][(x + 2) % 3];
            EXPECT_EQ(int8_t(bump[size_t((y * 3 + x) * 2)]), std::clamp(red[y][x] - up, -128, 127)) << x << y;
            EXPECT_EQ(int8_t(bump[size_t((y * 3 + x) * 2 + 1)]), std::clamp(red[y][x] - left, -128, 127)) << x << y;
        }

    cTexture row;
    row.Create(2, 1, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, kCopies);
    // With one row, the row above is the row itself, so the vertical part is 0. Across, 7 - 9
    // gives -2, and 9 - 7 gives 2.
    Fill(row, 0, {0, 0, 7, 0, 0, 9});
    row.ConvertFormat(D3DFMT_V8U8);
    EXPECT_EQ(Level(row, 0, 4), (std::vector<uint8_t>{0, uint8_t(int8_t(-2)), 0, 2})) << "one row: no vertical change";
}

TEST_F(TextureTest, UnwrittenConversionsThrowAndLeaveTheTextureAsItWas)
{
    // From A8R8G8B8 these targets throw, while the pairs at the end of the table above are passed
    // over in silence.
    for (D3DFORMAT target : {D3DFMT_V8U8, D3DFMT_L6V5U5, D3DFMT_X8L8V8U8})
    {
        cTexture texture;
        texture.Create(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
        Fill(texture, 0, {1, 2, 3, 4, 5, 6, 7, 8});
        // Comparing the address as well as the bytes shows that the level was not replaced before
        // the exception.
        uint8_t* before = texture.GetLevelCopy(0);
        EXPECT_EQ(ThrownMessage([&] { texture.ConvertFormat(target); }), "Ezek a formatumok meg nincsennek megirva!");
        EXPECT_EQ(texture.GetFormat(), D3DFMT_A8R8G8B8);
        EXPECT_EQ(texture.GetLevelCopy(0), before);
        EXPECT_EQ(Level(texture, 0, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    }
    cTexture dxt;
    dxt.Create(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, kCopies);
    dxt.ConvertFormat(D3DFMT_A8R8G8B8);
    EXPECT_EQ(dxt.GetFormat(), D3DFMT_DXT1) << "compressed textures are never converted";
}

TEST_F(TextureTest, MipLevelsByPointAndByBox)
{
    cTexture box;
    box.Create(2, 2, 1, 0, D3DFMT_R8G8B8, D3DPOOL_MANAGED, kCopies);
    // Red, green and blue are averaged separately. The first channel is (10 + 20 + 30 + 41) / 4 =
    // 25.25, cut down to 25.
    Fill(box, 0, {10, 0, 0, 20, 0, 0, 30, 0, 0, 41, 0, 0});
    // The first argument picks the filter, 1 for the box and 0 for the point; a count of 0 asks
    // for the whole chain.
    box.GenerateMipLevels(1, 0);
    ASSERT_EQ(box.GetLevelCount(), 2);
    EXPECT_EQ(Level(box, 1, 1)[0], 25);

    cTexture point;
    point.Create(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
    std::vector<uint8_t> pixels(32);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    Fill(point, 0, pixels);
    // Takes the upper left pixel of each 2 x 2 group: pixels 0 and 2 of the top row, which are
    // bytes 0 to 3 and 8 to 11. The new level is 2 x 1, and the chain ends there because one side
    // has reached 1.
    point.GenerateMipLevels(0, 0);
    ASSERT_EQ(point.GetLevelCount(), 2) << "the chain follows the smaller side";
    EXPECT_EQ(Level(point, 1, 8), (std::vector<uint8_t>{0, 1, 2, 3, 8, 9, 10, 11}));

    struct cUnchanged
    {
        D3DFORMAT format;
        int count;
    };
    // A count of 2 adds no level here, and neither does a whole chain for a compressed or a 16-bit
    // format.
    for (const cUnchanged& c : {cUnchanged{D3DFMT_A8R8G8B8, 2}, cUnchanged{D3DFMT_DXT1, 0}, cUnchanged{D3DFMT_R5G6B5, 0}})
    {
        cTexture texture;
        texture.Create(8, 8, 1, 0, c.format, D3DPOOL_MANAGED, kCopies);
        texture.GenerateMipLevels(1, c.count);
        EXPECT_EQ(texture.GetLevelCount(), 1) << c.format;
    }
    cTexture cut;
    cut.Create(8, 8, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
    // A count of 1 goes the other way and drops levels that are already there.
    cut.GenerateMipLevels(1, 1);
    EXPECT_EQ(cut.GetLevelCount(), 1);
}

TEST_F(TextureTest, ReducingSamplesEveryPowerOfTwoPixel)
{
    cTexture large;
    large.Create(2048, 2048, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, kCopies);
    auto* pixels = reinterpret_cast<uint16_t*>(large.GetLevelCopy(0));
    // Neighbouring pixels get different values, so a sample taken one pixel off would show. The
    // sums are cut to 16 bits, and the check below cuts its own in the same way.
    for (uint32_t y = 0; y < 2048; ++y)
        for (uint32_t x = 0; x < 2048; ++x)
            pixels[y * 2048 + x] = uint16_t(x * 31 + y * 7);
    // The limits passed would allow 2048, yet the result is 1024 a side.
    large.ReduceToMaxSize(4096, 4096);
    ASSERT_EQ(large.GetWidth(), 1024u);
    ASSERT_EQ(large.GetHeight(), 1024u);
    const auto* reduced = reinterpret_cast<const uint16_t*>(large.GetLevelCopy(0));
    // Pixel x, y comes from 2x + 1, 2y + 1, the last pixel of its 2 x 2 group: 0, 0 reads 1, 1,
    // and 1023 reads 2047, the final row or column.
    for (uint32_t y : {0u, 5u, 1023u})
        for (uint32_t x : {0u, 700u, 1023u})
            EXPECT_EQ(reduced[y * 1024 + x], uint16_t((2 * x + 1) * 31 + (2 * y + 1) * 7)) << x << "," << y;

    cTexture small;
    small.Create(16, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
    // Both sides shrink by the same factor. The width needs a quarter to fit into 4, so the height
    // goes from 4 to 1 although 100 is allowed.
    small.ReduceToMaxSize(4, 100);
    EXPECT_EQ(small.GetWidth(), 4u);
    EXPECT_EQ(small.GetHeight(), 1u);

    cTexture levels;
    levels.Create(2048, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, kCopies);
    levels.ReduceToMaxSize(1024, 1024);
    EXPECT_EQ(levels.GetWidth(), 2048u) << "only single-level textures are reduced";
}

TEST_F(TextureTest, CopyRegionTakesPixelsInsideTheTextureOnly)
{
    cTexture texture;
    texture.Create(4, 3, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, kCopies);
    auto* pixels = reinterpret_cast<uint16_t*>(texture.GetLevelCopy(0));
    // Each pixel holds its own index, so the values in the copy tell where they came from.
    for (int i = 0; i < 12; ++i)
        pixels[i] = uint16_t(i);
    // The arguments are left, top, right and bottom, with right and bottom outside the region.
    // Columns 1 and 2 of rows 1 and 2, at four pixels a row, are 5, 6, 9 and 10.
    cTexture* region = texture.CopyRegion(1, 1, 3, 3);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetWidth(), 2u);
    EXPECT_EQ(region->GetFormat(), D3DFMT_R5G6B5);
    const auto* copied = reinterpret_cast<const uint16_t*>(region->GetLevelCopy(0));
    EXPECT_EQ(std::vector<uint16_t>(copied, copied + 4), (std::vector<uint16_t>{5, 6, 9, 10}));
    // The region is a new texture that belongs to the caller.
    cGfxApiResource::GiveBack(region);

    // In turn: a negative left edge, a right edge past the width of 4, a region of no width and a
    // bottom edge past the height of 3. Such a region is refused as a whole, not cut to fit.
    for (const auto& r : {std::array<int, 4>{-1, 0, 2, 2}, std::array<int, 4>{0, 0, 5, 3},
                          std::array<int, 4>{2, 2, 2, 3}, std::array<int, 4>{0, 2, 4, 4}})
        EXPECT_EQ(texture.CopyRegion(r[0], r[1], r[2], r[3]), nullptr) << r[0] << r[1] << r[2] << r[3];
}

// The data tree is a folder of the temporary tree, so a file can lie
// outside it.
class TextureFiles : public cRecordingGfx
{
protected:
    void Write(const std::string& name, const std::string& bytes) { tree.Write("data/" + name, bytes); }

    cTempTree tree;
    // Built between the tree and the guard, so the folder is there before the data root is set to
    // it.
    const bool made = (tree.MakeFolder("data"), true);
    cDataRootGuard root{tree.Root() / "data"};
};

TEST_F(TextureFiles, TgaFillsLevelZeroTopRowFirst)
{
    // The first row stored in this TGA is the bottom one, so the loader has to turn the rows over
    // and "bgr" comes out on top.
    Write("Rock.tga", image_files::Tga(1, 2, 24, "BGRbgr"));
    Write("both.dds.tga", image_files::Tga(1, 1, 32, "abcd"));
    cTexture texture;
    // An extension in capitals matches no loader: the call returns without an exception and leaves
    // the texture empty.
    cTexture::LoadFile("rock.TGA", texture);
    EXPECT_EQ(texture.GetLevelCount(), 0) << "the extension test is case-sensitive";
    cTexture::LoadFile("Rock.tga", texture);
    EXPECT_EQ(std::string(texture.GetName()), "Rock.tga");
    EXPECT_EQ(texture.GetFormat(), D3DFMT_R8G8B8);
    EXPECT_EQ(texture.GetFlags(), kCopies);
    EXPECT_EQ(Level(texture, 0, 6), (std::vector<uint8_t>{'b', 'g', 'r', 'B', 'G', 'R'}));

    cTexture both;
    cTexture::LoadFile("both.dds.tga", both);
    EXPECT_EQ(both.GetFormat(), D3DFMT_A8R8G8B8) << "a name holding both extensions is a TGA";
}

TEST_F(TextureFiles, DdsFillsEveryLevel)
{
    image_files::cDdsFields f;
    f.width = 8;
    f.height = 8;
    f.mipMapCount = 3;
    f.fourCC = image_files::FourCC("DXT3");
    std::string levels;
    // The letter follows from the bytes already written: level 0 starts at 0 and gets a, level 1
    // at 64 gets e, and level 2 at 80 gets f. Level 2 is 2 x 2 pixels but still a full 16-byte
    // block.
    for (int bytes : {64, 16, 16})
        levels += std::string(size_t(bytes), char('a' + levels.size() / 16));
    Write("t.dds", image_files::DdsHeader(f) + levels);
    cTexture texture;
    cTexture::LoadFile("t.dds", texture);
    EXPECT_EQ(texture.GetFormat(), D3DFMT_DXT3);
    ASSERT_EQ(texture.GetLevelCount(), 3);
    EXPECT_EQ(Level(texture, 1, 16), std::vector<uint8_t>(16, 'e'));
    EXPECT_EQ(Level(texture, 2, 16), std::vector<uint8_t>(16, 'f'));
}

TEST_F(TextureFiles, ADxtPictureThatIsNotWholeBlocksLoadsEveryLevel)
{
    image_files::cDdsFields f;
    // 6 pixels across need two blocks. Counting pixels at half a byte each would give 6 * 8 / 2 =
    // 24 bytes for level 0 instead of 32, and the later levels would be read from the wrong place.
    f.width = 6;
    f.height = 8;
    f.mipMapCount = 3;
    f.fourCC = image_files::FourCC("DXT1");
    // 2 x 2 blocks, then one block each for 3 x 4 and 1 x 2.
    const std::string levels = std::string(32, 'a') + std::string(8, 'b') + std::string(8, 'c');
    Write("icon.dds", image_files::DdsHeader(f) + levels);
    cTexture texture;
    cTexture::LoadFile("icon.dds", texture);
    EXPECT_EQ(texture.GetFormat(), D3DFMT_DXT1);
    ASSERT_EQ(texture.GetLevelCount(), 3);
    EXPECT_EQ(Level(texture, 0, 32), std::vector<uint8_t>(32, 'a'));
    // Level 2 starts 40 bytes into the data, so finding c here also shows that level 1 was read as
    // one block of 8.
    EXPECT_EQ(Level(texture, 2, 8), std::vector<uint8_t>(8, 'c'));
}

TEST_F(TextureFiles, ShortFilesThrowBeforeAnyLevelIsMade)
{
    image_files::cDdsFields f;
    f.width = f.height = 4;
    // 4 x 4 pixels of 32 bits need 64 bytes, so this file and the TGA below are one byte short.
    Write("short.dds", image_files::DdsHeader(f) + std::string(63, 'x'));
    Write("short.tga", image_files::Tga(4, 4, 32, std::string(63, 'x')));
    tree.Write("outside.tga", image_files::Tga(1, 1, 32, "abcd"));
    for (const char* name : {"short.dds", "short.tga", "missing.tga", "../outside.tga"})
    {
        cTexture texture;
        EXPECT_THROW(cTexture::LoadFile(name, texture), cFileException) << name;
        // The size is checked before the texture is touched, so after the exception it is as empty
        // as a new one and can be dropped or used for another load.
        EXPECT_EQ(texture.GetLevelCount(), 0) << name;
        EXPECT_EQ(texture.GetFlags(), 0u) << name;
    }
}
} // namespace
