// Memory levels in every format the layer holds: their sizes, how DXT
// levels lock, which formats and usages a texture can have.
#include "Platform/Direct3D/MemoryResources.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <gtest/gtest.h>

namespace
{
// Builds small memory textures directly, with no device, and checks the layout of their levels,
// the address and pitch a lock gives, and which pairs of format and usage may be created. The
// first and last tests walk tables of cases, and a failure there names its row by the format's
// number or the case's name. The test between them follows one DXT5 texture through its levels and
// its locks.
TEST(cMemoryTexture, LevelsKeepTheFormatsOwnBytes)
{
    struct cCase
    {
        D3DFORMAT format;
        uint32_t pitchOf4x4; // bytes of a row of level 0
        uint32_t sizeOf4x4;
    };
    // Plain formats take four texels times their bytes a row, and four rows: R8G8B8 gives 4 * 3 =
    // 12 and 12 * 4 = 48, with no padding. In a DXT format the 4 x 4 level is a single block, so
    // pitch and size are equal: 8 bytes for DXT1, 16 for the others.
    const cCase cases[] = {
        {D3DFMT_R8G8B8, 12, 48},   {D3DFMT_A8R8G8B8, 16, 64}, {D3DFMT_X8R8G8B8, 16, 64},
        {D3DFMT_R5G6B5, 8, 32},    {D3DFMT_X1R5G5B5, 8, 32},  {D3DFMT_A1R5G5B5, 8, 32},
        {D3DFMT_A4R4G4B4, 8, 32},  {D3DFMT_V8U8, 8, 32},      {D3DFMT_L6V5U5, 8, 32},
        {D3DFMT_X8L8V8U8, 16, 64}, {D3DFMT_DXT1, 8, 8},       {D3DFMT_DXT2, 16, 16},
        {D3DFMT_DXT3, 16, 16},     {D3DFMT_DXT4, 16, 16},     {D3DFMT_DXT5, 16, 16},
        {D3DFMT_D24S8, 16, 64},    {D3DFMT_D16, 8, 32},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        EXPECT_TRUE(cMemoryTexture::IsSupportedFormat(c.format));
        // A level count of 0 asks for the whole chain down to 1 x 1, so 4 x 4 gives three levels.
        // Depth formats get the depth-stencil usage because D16 without it is refused in the usage
        // test below.
        cMemoryTexture texture(4, 4, 0, D3DIsDepthFormat(c.format) ? uint32_t(D3DUSAGE_DEPTHSTENCIL) : 0u, c.format,
                               D3DPOOL_MANAGED);
        ASSERT_EQ(texture.GetLevelCount(), 3u);
        EXPECT_EQ(texture.Level(0).GetPitch(), c.pitchOf4x4);
        EXPECT_EQ(texture.Level(0).GetSize(), c.sizeOf4x4);
        EXPECT_EQ(texture.Level(1).GetWidth(), 2u);
        D3DSURFACE_DESC desc;
        ASSERT_EQ(texture.GetLevelDesc(2, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Width, 1u);
    }
    EXPECT_FALSE(cMemoryTexture::IsSupportedFormat(D3DFMT_P8));
    EXPECT_FALSE(cMemoryTexture::IsSupportedFormat(D3DFMT_UNKNOWN));
}

TEST(cMemoryTexture, DxtLevelsLockAsRowsOfBlocks)
{
    cMemoryTexture texture(12, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED);
    ASSERT_EQ(texture.GetLevelCount(), 4u); // 12 x 8, 6 x 4, 3 x 2, 1 x 1
    // Three blocks a row, two rows of blocks.
    EXPECT_EQ(texture.Level(0).GetPitch(), 48u);
    EXPECT_EQ(texture.Level(0).GetSize(), 96u);
    // 6 x 4 takes two blocks, 3 x 2 and 1 x 1 a whole block each.
    EXPECT_EQ(texture.Level(1).GetSize(), 32u);
    EXPECT_EQ(texture.Level(2).GetSize(), 16u);
    EXPECT_EQ(texture.Level(3).GetSize(), 16u);

    D3DLOCKED_RECT whole, corner;
    // The pointer is kept after the unlock only as the base to measure the next lock from, which
    // works because the level's storage stays where it is between locks.
    ASSERT_EQ(texture.LockRect(0, &whole, nullptr, D3DLOCK_READONLY), D3D_OK);
    texture.UnlockRect(0);
    // Left 8 and top 4 name the third block of the second row, so its bytes begin one pitch of 48
    // and two blocks of 16 further on, at 80.
    const D3DRECT blockCorner = {8, 4, 12, 8};
    ASSERT_EQ(texture.LockRect(0, &corner, &blockCorner, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint8_t*>(corner.pBits) - static_cast<uint8_t*>(whole.pBits), 48 + 2 * 16);
    EXPECT_EQ(corner.Pitch, 48);
    texture.UnlockRect(0);

    // A left edge of 2 falls within a block, which has no address of its own. The lock fails, so
    // no unlock follows.
    const D3DRECT insideABlock = {2, 0, 4, 4};
    EXPECT_EQ(texture.LockRect(0, &corner, &insideABlock, 0), D3DERR_INVALIDCALL);
}

TEST(cMemoryTexture, UsageMatchesTheFormat)
{
    struct cCase
    {
        const char* name;
        D3DFORMAT format;
        uint32_t usage;
        bool allowed;
    };
    const cCase cases[] = {
        {"plain DXT", D3DFMT_DXT3, 0, true},
        {"plain bump", D3DFMT_L6V5U5, 0, true},
        {"colour target", D3DFMT_R5G6B5, D3DUSAGE_RENDERTARGET, true},
        {"depth target", D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL, true},
        {"depth without the depth usage", D3DFMT_D16, 0, false},
        {"depth usage on a colour format", D3DFMT_A8R8G8B8, D3DUSAGE_DEPTHSTENCIL, false},
        {"drawing into DXT", D3DFMT_DXT1, D3DUSAGE_RENDERTARGET, false},
        {"drawing into a bump map", D3DFMT_V8U8, D3DUSAGE_RENDERTARGET, false},
        {"a format not held", D3DFMT_A8L8, 0, false},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(cMemoryTexture::CanCreate(c.format, c.usage), c.allowed) << c.name;
}
} // namespace
