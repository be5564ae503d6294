// Our DXT decoder against pixels worked out by hand from the block bytes.
//
// The colour part used throughout: R5G6B5 words 0xA50A (R 20, G 40, B 10,
// widened to 165, 162, 82) and 0x18FD (R 3, G 7, B 29, widened to 24, 28,
// 239). As c0 > c1 the four colours are those two and, divided by
// truncation, (2a + b) / 3 = (118, 117, 134) and (a + 2b) / 3 = (71, 72,
// 186); swapped (c0 < c1, DXT1's three-colour mode) they are b, a,
// (a + b) / 2 = (94, 95, 160) and transparent black.
#include "Platform/Direct3D/DxtDecoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
constexpr D3DCOLOR kA = 0xFFA5A252, kB = 0xFF181CEF;
constexpr D3DCOLOR kTwoThirdsA = 0xFF767586, kTwoThirdsB = 0xFF4748BA;
constexpr D3DCOLOR kHalf = 0xFF5E5FA0;

// Rows of indices 0 1 2 3 / 3 2 1 0 / 2 3 0 1 / 1 0 3 2.
constexpr uint8_t kIndices[4] = {0xE4, 0x1B, 0x4E, 0xB1};

void ExpectRows(const D3DCOLOR pixels[16], const std::vector<D3DCOLOR>& palette)
{
    const int order[16] = {0, 1, 2, 3, 3, 2, 1, 0, 2, 3, 0, 1, 1, 0, 3, 2};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], palette[size_t(order[i])]) << "pixel " << i;
}

D3DCOLOR WithAlpha(D3DCOLOR colour, uint32_t alpha) { return (colour & 0x00FFFFFF) | alpha << 24; }

TEST(cDxtDecoder, Dxt1FourColourBlock)
{
    const uint8_t block[8] = {0x0A, 0xA5, 0xFD, 0x18, kIndices[0], kIndices[1], kIndices[2], kIndices[3]};
    D3DCOLOR pixels[16];
    DecodeDxtBlock(D3DFMT_DXT1, block, pixels);
    // 0xA50A is above 0x18FD only as an unsigned number.
    ExpectRows(pixels, {kA, kB, kTwoThirdsA, kTwoThirdsB});
}

TEST(cDxtDecoder, Dxt1ThreeColourBlockHasTransparentBlack)
{
    const uint8_t block[8] = {0xFD, 0x18, 0x0A, 0xA5, kIndices[0], kIndices[1], kIndices[2], kIndices[3]};
    D3DCOLOR pixels[16];
    DecodeDxtBlock(D3DFMT_DXT1, block, pixels);
    ExpectRows(pixels, {kB, kA, kHalf, 0x00000000});

    // Equal end colours are the three-colour mode too.
    const uint8_t equal[8] = {0x0A, 0xA5, 0x0A, 0xA5, 0xFF, 0xFF, 0xFF, 0xFF};
    DecodeDxtBlock(D3DFMT_DXT1, equal, pixels);
    EXPECT_EQ(pixels[0], 0x00000000u);
}

TEST(cDxtDecoder, Dxt3And2TakeFourBitAlphasAndAlwaysFourColours)
{
    // Alphas 0, 1, ..., 15 (times 17); colours in the order c0 < c1, which
    // still gives four colours: a = 0x18FD's, b = 0xA50A's.
    const uint8_t block[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                               0xFD, 0x18, 0x0A, 0xA5, kIndices[0], kIndices[1], kIndices[2], kIndices[3]};
    const std::vector<D3DCOLOR> colours = {kB, kA, kTwoThirdsB, kTwoThirdsA};
    for (D3DFORMAT format : {D3DFMT_DXT3, D3DFMT_DXT2})
    {
        D3DCOLOR pixels[16];
        DecodeDxtBlock(format, block, pixels);
        const int order[16] = {0, 1, 2, 3, 3, 2, 1, 0, 2, 3, 0, 1, 1, 0, 3, 2};
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(pixels[i], WithAlpha(colours[size_t(order[i])], uint32_t(i) * 17)) << "pixel " << i;
    }
}

TEST(cDxtDecoder, Dxt5AndDxt4AlphaModes)
{
    struct cCase
    {
        const char* name;
        uint8_t a0, a1;
        uint32_t alphas[8]; // by code
    };
    const cCase cases[] = {
        // a0 > a1: ((8 - k) a0 + (k - 1) a1) / 7, e.g. (6 * 200 + 13) / 7 = 173.
        {"eight alphas", 200, 13, {200, 13, 173, 146, 119, 93, 66, 39}},
        // a0 <= a1: ((6 - k) a0 + (k - 1) a1) / 5, e.g. (4 * 17 + 230) / 5 = 59; 0 and 255.
        {"six alphas with 0 and 255", 17, 230, {17, 230, 59, 102, 144, 187, 0, 255}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Codes 0 to 7, twice; colours as the four-colour block.
        const uint8_t block[16] = {c.a0, c.a1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA,
                                   0x0A, 0xA5, 0xFD, 0x18, 0, 0, 0, 0};
        for (D3DFORMAT format : {D3DFMT_DXT5, D3DFMT_DXT4})
        {
            D3DCOLOR pixels[16];
            DecodeDxtBlock(format, block, pixels);
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(pixels[i], WithAlpha(kA, c.alphas[i % 8])) << "pixel " << i;
        }
    }
}

TEST(cDxtDecoder, LevelsWriteTheirOwnPixelsOnly)
{
    // Two blocks side by side: all c0, then all c1.
    const uint8_t blocks[16] = {0x0A, 0xA5, 0xFD, 0x18, 0, 0, 0, 0, 0x0A, 0xA5, 0xFD, 0x18, 0x55, 0x55, 0x55, 0x55};
    std::vector<D3DCOLOR> pixels(8 * 4, 0x12345678);
    DecodeDxtLevel(D3DFMT_DXT1, blocks, sizeof blocks, 8, 4, reinterpret_cast<uint8_t*>(pixels.data()), 8 * 4);
    EXPECT_EQ(pixels[0], kA);
    EXPECT_EQ(pixels[3 * 8 + 3], kA);
    EXPECT_EQ(pixels[4], kB);
    EXPECT_EQ(pixels[3 * 8 + 7], kB);

    // A 2 x 2 level uses the top-left corner of its one block.
    std::vector<D3DCOLOR> small(3 * 3, 0x12345678);
    DecodeDxtLevel(D3DFMT_DXT1, blocks + 8, 8, 2, 2, reinterpret_cast<uint8_t*>(small.data()), 3 * 4);
    EXPECT_EQ(small[0], kB);
    EXPECT_EQ(small[3 + 1], kB);
    EXPECT_EQ(small[2], 0x12345678u) << "past the row";
    EXPECT_EQ(small[6], 0x12345678u) << "past the level";
}
} // namespace
