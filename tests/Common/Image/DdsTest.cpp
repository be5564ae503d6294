// The DDS reader: header checks, formats by pixel format and level sizes.
#include "Common/Image/Dds.h"

#include "Common/Image/PixelFormat.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using image_files::cDdsFields;
using image_files::DdsHeader;
using image_files::FourCC;

// Gives each test a temporary tree as its data root, so that plain names such as "t.dds" are found
// there. Read expects the header to be accepted unless the caller passes `refusal`; other
// exceptions than cDDSException pass through it.
class DdsFiles : public ::testing::Test
{
protected:
    // Reads the header of a file holding `bytes`; the message of a refusal
    // comes back in `refusal`.
    cDdsHeader Read(const std::string& bytes, std::string* refusal = nullptr)
    {
        tree.Write("t.dds", bytes);
        cFile file("t.dds", kFileMemoryImageMode);
        try
        {
            cDdsHeader header = ReadDds(file);
            // 128 is the 4-byte magic and the 124-byte header: the file is left at the first byte
            // of the pixels.
            EXPECT_EQ(file.Tell(), 128);
            return header;
        }
        catch (const cDDSException& e)
        {
            EXPECT_EQ(std::string(e.GetKind().GetString()), "DDSException");
            // A refusal nobody asked for fails the test here, so tests of good headers need no
            // check of their own. The caller then goes on with an empty header.
            if (refusal)
                *refusal = e.GetMessage().GetString();
            else
                ADD_FAILURE() << e.GetMessage().GetString();
            return {};
        }
    }

    cTempTree tree;
    // Declared after the tree because it is built from the tree's root; it is also destroyed
    // before the tree.
    cDataRootGuard root{tree.Root()};
};

// A FourCC of 0 describes an uncompressed picture, where `bits` decides the format. The DXT tests
// that leave `bits` at 32 still get a DXT format, so the FourCC comes first.
cDdsFields Fields(uint32_t width, uint32_t height, uint32_t levels, uint32_t fourCC, uint32_t bits = 32)
{
    cDdsFields f;
    f.width = width;
    f.height = height;
    f.mipMapCount = levels;
    f.fourCC = fourCC;
    f.bitCount = bits;
    return f;
}

TEST_F(DdsFiles, RefusedHeaders)
{
    const std::string header = "DDS reader: Invalid header";
    const std::string pixels = "DDS reader: Invalid Pixel format";
    cDdsFields badMagic = Fields(4, 4, 1, 0);
    // The fourth byte of the magic is normally a space.
    badMagic.magic[3] = 'X';
    struct cCase
    {
        const char* what;
        cDdsFields fields;
        std::string message;
    };
    // Each case spoils one thing in an otherwise good header, so the message shows which check
    // refused it. 256 × 64 has a full chain of 9 levels, from 256 down to 1, so 10 is one too
    // many. 0x80000000 would be negative if the height were taken as a signed int.
    const cCase cases[] = {
        {"DDS followed by another byte", badMagic, header},
        {"a FourCC other than DXT1 to DXT5", Fields(4, 4, 1, FourCC("DXT6")), pixels},
        {"ATI2", Fields(4, 4, 1, FourCC("ATI2")), pixels},
        {"8 bits per pixel", Fields(4, 4, 1, 0, 8), pixels},
        {"no bits per pixel", Fields(4, 4, 1, 0, 0), pixels},
        {"no width", Fields(0, 4, 1, 0), header},
        {"wider than 16384", Fields(16385, 4, 1, 0), header},
        {"taller than 16384", Fields(4, 0x80000000u, 1, 0), header},
        {"more levels than a full chain", Fields(256, 64, 10, 0), header},
        {"a huge level count", Fields(4, 4, 0xFFFFFFFFu, 0), header},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string refusal;
        // An accepted header leaves `refusal` empty, and the comparison below then fails.
        Read(DdsHeader(c.fields), &refusal);
        EXPECT_EQ(refusal, c.message);
    }
}

TEST_F(DdsFiles, AShortHeaderIsAFileError)
{
    // 100 of the 128 bytes are there. The error comes from the file and not from a header check,
    // so ReadDds is called directly.
    tree.Write("short.dds", DdsHeader(cDdsFields()).substr(0, 100));
    cFile file("short.dds", kFileMemoryImageMode);
    EXPECT_THROW(ReadDds(file), cFileException);
}

TEST_F(DdsFiles, Dxt1LevelSizesStopAtOneBlock)
{
    const cDdsHeader h = Read(DdsHeader(Fields(256, 256, 9, FourCC("DXT1"))));
    EXPECT_EQ(DdsFormat(h), D3DFMT_DXT1);
    EXPECT_EQ(h.GetLevelCount(), 9);
    // Level 0 is 64 × 64 blocks of 8 bytes, 32768, and each level down to 4 × 4 has a quarter of
    // the one before. The 2 × 2 and 1 × 1 levels still take a whole block.
    const std::vector<int64_t> expected = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    for (int level = 0; level < 9; ++level)
        EXPECT_EQ(DdsLevelSize(h, level), expected[size_t(level)]) << level;
    // DXT3 blocks have 16 bytes: 8 × 4 is two blocks, and 4 × 2 is rounded up to one.
    const cDdsHeader dxt3 = Read(DdsHeader(Fields(8, 4, 2, FourCC("DXT3"))));
    EXPECT_EQ(DdsLevelSize(dxt3, 0), 32);
    EXPECT_EQ(DdsLevelSize(dxt3, 1), 16);
}

TEST_F(DdsFiles, CompressedPicturesOfAnySizeAreWholeBlocks)
{
    struct cCase
    {
        uint32_t width, height, levels;
        uint32_t fourCC;
        std::vector<int64_t> sizes;
    };
    // Sides are rounded up to whole blocks: 5 × 3 in DXT3 is 2 × 1 blocks of 16 bytes, 32 in all.
    const cCase cases[] = {
        {6, 8, 3, FourCC("DXT1"), {32, 8, 8}}, // 2 x 2 blocks, then one block for 3 x 4 and 1 x 2
        {2, 2, 2, FourCC("DXT5"), {16, 16}},
        {1, 1, 1, FourCC("DXT1"), {8}},
        {5, 3, 1, FourCC("DXT3"), {32}},
    };
    for (const cCase& c : cases)
    {
        std::string refusal;
        const cDdsHeader h = Read(DdsHeader(Fields(c.width, c.height, c.levels, c.fourCC)), &refusal);
        EXPECT_EQ(refusal, "") << c.width << " x " << c.height;
        for (int level = 0; level < int(c.sizes.size()); ++level)
            EXPECT_EQ(DdsLevelSize(h, level), c.sizes[size_t(level)]) << c.width << " x " << c.height << " level " << level;
    }
}

TEST_F(DdsFiles, UncompressedLevelsShrinkToNothing)
{
    // The chain of 9 follows the longer side, so the height runs out first: 64 halved seven times
    // is 0. Uncompressed sides are not held at 1, so such a level has no bytes, unlike a
    // compressed one.
    const cDdsHeader h = Read(DdsHeader(Fields(256, 64, 9, 0, 24)));
    EXPECT_EQ(DdsLevelSize(h, 0), 256 * 64 * 3);
    EXPECT_EQ(DdsLevelSize(h, 6), 4 * 1 * 3);
    EXPECT_EQ(DdsLevelSize(h, 7), 0) << "2 x 0 pixels";
    // A level count of 0 in the header is read as one level: 64 × 64 × 4 = 16384 bytes.
    const cDdsHeader noCount = Read(DdsHeader(Fields(64, 64, 0, 0)));
    EXPECT_EQ(noCount.GetLevelCount(), 1);
    EXPECT_EQ(DdsLevelSize(noCount, 0), 16384);
}

TEST_F(DdsFiles, FormatFollowsFourCCBitsAndMasks)
{
    struct cCase
    {
        uint32_t fourCC, bits;
        uint32_t masks[4];
        D3DFORMAT format;
    };
    // With 16 bits the masks decide. The 5-5-5 colour masks give A1R5G5B5 when the alpha mask is
    // 0x8000, but A4R4G4B4 when it is 0.
    const cCase cases[] = {
        {0, 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, D3DFMT_A8R8G8B8}, // alpha taken even without a mask
        {0, 24, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, D3DFMT_R8G8B8},
        {0, 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, D3DFMT_A1R5G5B5},
        {0, 16, {0xF800, 0x07E0, 0x001F, 0}, D3DFMT_R5G6B5},
        {0, 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, D3DFMT_A4R4G4B4},
        {0, 16, {0x7C00, 0x03E0, 0x001F, 0}, D3DFMT_A4R4G4B4},
        {FourCC("DXT1"), 0, {}, D3DFMT_DXT1},
        {FourCC("DXT2"), 0, {}, D3DFMT_DXT2},
        {FourCC("DXT4"), 0, {}, D3DFMT_DXT4},
        {FourCC("DXT5"), 0, {}, D3DFMT_DXT5},
    };
    for (const cCase& c : cases)
    {
        cDdsFields f = Fields(4, 4, 1, c.fourCC, c.bits);
        std::copy(std::begin(c.masks), std::end(c.masks), f.masks);
        EXPECT_EQ(DdsFormat(Read(DdsHeader(f))), c.format) << c.bits << " " << c.masks[0];
    }
    EXPECT_EQ(DxtFormatOfFourCC(FourCC("DXT3")), D3DFMT_DXT3);
    EXPECT_EQ(DxtFormatOfFourCC(FourCC("DXT0")), D3DFMT_UNKNOWN);
}

TEST(PixelFormat, MipLevelCountsAndSizes)
{
    // A power of two from 1 to 4096 counts its halvings plus one: 256 gives 9. 640 is no power of
    // two and 8192 is larger than 4096; both get a single level.
    const std::pair<uint32_t, int> counts[] = {{2, 2}, {4, 3}, {256, 9}, {4096, 13}, {1, 1}, {640, 1}, {8192, 1}};
    for (auto [size, levels] : counts)
        EXPECT_EQ(MipLevelCount(size), levels) << size;
    // The two counts differ for oblong pictures: MipLevelCountOf gives 7, the count for the
    // shorter side 64, while the full chain runs until the longer side 256 is 1, which takes 9.
    EXPECT_EQ(MipLevelCountOf(256, 64), 7);
    EXPECT_EQ(FullMipChainLength(256, 64), 9);
    EXPECT_EQ(FullMipChainLength(1, 1), 1);
    EXPECT_EQ(DxtLevelSize(D3DFMT_DXT1, 2, 2), 8);
    EXPECT_EQ(DxtLevelSize(D3DFMT_DXT3, 2, 2), 16);
    // X8R8G8B8 gives 0 here, so a caller cannot take the answer as a size for any format it likes.
    EXPECT_EQ(FormatBitsPerPixel(D3DFMT_X8R8G8B8), 0);
    EXPECT_EQ(FormatBitsPerPixel(D3DFMT_X8L8V8U8), 32);
}
} // namespace
