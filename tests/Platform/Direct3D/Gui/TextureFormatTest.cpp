// Textures in every format the layer holds, drawn and read back. Each 4 x 4
// texture holds four 2 x 2 quadrants of one texel each; drawn blended by its
// alpha over the background, each quadrant shows the texel's colour mixed
// as the test works it out from the format's bits.
#include "GLPictures.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"

#include <algorithm>
#include <vector>

namespace
{
// A texel as the pipeline sees it, channels 0..1 (negative for signed formats).
struct cTexel
{
    double r, g, b, a;
};

using tBytes = std::vector<uint8_t>;

double Unorm(uint32_t value, int bits) { return double(value) / double((1u << bits) - 1); }

// A two's-complement channel of `bits` bits, its largest value 1.
double Snorm(uint32_t value, int bits)
{
    int v = int(value & ((1u << bits) - 1));
    if (v >= 1 << (bits - 1))
        v -= 1 << bits;
    return std::max(double(v) / double((1 << (bits - 1)) - 1), -1.0);
}

uint32_t Word(const tBytes& texel) { return uint32_t(texel[0] | texel[1] << 8); }

// The texel of a plain format, from its bytes in memory.
cTexel Expected(D3DFORMAT format, const tBytes& t)
{
    switch (format)
    {
    case D3DFMT_R8G8B8:
        return {Unorm(t[2], 8), Unorm(t[1], 8), Unorm(t[0], 8), 1};
    case D3DFMT_A8R8G8B8:
        return {Unorm(t[2], 8), Unorm(t[1], 8), Unorm(t[0], 8), Unorm(t[3], 8)};
    case D3DFMT_X8R8G8B8:
        return {Unorm(t[2], 8), Unorm(t[1], 8), Unorm(t[0], 8), 1};
    case D3DFMT_R5G6B5:
        return {Unorm(Word(t) >> 11, 5), Unorm(Word(t) >> 5 & 63, 6), Unorm(Word(t) & 31, 5), 1};
    case D3DFMT_X1R5G5B5:
        return {Unorm(Word(t) >> 10 & 31, 5), Unorm(Word(t) >> 5 & 31, 5), Unorm(Word(t) & 31, 5), 1};
    case D3DFMT_A1R5G5B5:
        return {Unorm(Word(t) >> 10 & 31, 5), Unorm(Word(t) >> 5 & 31, 5), Unorm(Word(t) & 31, 5),
                double(Word(t) >> 15)};
    case D3DFMT_A4R4G4B4:
        return {Unorm(Word(t) >> 8 & 15, 4), Unorm(Word(t) >> 4 & 15, 4), Unorm(Word(t) & 15, 4),
                Unorm(Word(t) >> 12, 4)};
    case D3DFMT_V8U8: // (U, V, 1, 1)
        return {Snorm(t[0], 8), Snorm(t[1], 8), 1, 1};
    case D3DFMT_L6V5U5: // (U, V, L, 1)
        return {Snorm(Word(t), 5), Snorm(Word(t) >> 5, 5), Unorm(Word(t) >> 10, 6), 1};
    case D3DFMT_X8L8V8U8:
        return {Snorm(t[0], 8), Snorm(t[1], 8), Unorm(t[2], 8), 1};
    default:
        return {0, 0, 0, 0};
    }
}

cTexel TexelOf(D3DCOLOR argb)
{
    return {Unorm(argb >> 16 & 0xFF, 8), Unorm(argb >> 8 & 0xFF, 8), Unorm(argb & 0xFF, 8), Unorm(argb >> 24, 8)};
}

class cTextureFormats : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        // Colour and alpha from the texture, blended over the background.
        cGfxApi::SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        cGfxApi::SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        cGfxApi::SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        cGfxApi::SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        cGfxApi::SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // Draws the texture 40 x 40 pixels large at (x, 0) and compares the
    // middle of each quadrant (top left, top right, bottom left, bottom
    // right) with its texel over the background.
    void ExpectQuadrants(IDirect3DTexture8* texture, int x, const cTexel (&texels)[4])
    {
        cTestTexture* buffer = new cTestTexture(texture);
        cGfxApi::SetTexture(0, buffer);
        DrawTexturedRect(float(x), 0, float(x + 40), 40);
        const cRgb background = RgbOf(kBackground);
        for (int q = 0; q < 4; ++q)
        {
            const cTexel& t = texels[q];
            const double channels[3] = {t.r, t.g, t.b};
            cRgb expected;
            for (int c = 0; c < 3; ++c)
                expected[c] = 255 * std::clamp(channels[c], 0.0, 1.0) * t.a + background[c] * (1 - t.a);
            ExpectPixel(x + 10 + 20 * (q % 2), 10 + 20 * (q / 2), expected, 2.0);
        }
        cGfxApi::SetTexture(0, nullptr);
        delete buffer;
    }

    static IDirect3DTexture8* MakeTexture(D3DFORMAT format, uint32_t size = 4, uint32_t levels = 1)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(cGfxApi::GetDevice()->CreateTexture(size, size, levels, 0, format, D3DPOOL_MANAGED, &texture),
                  D3D_OK);
        return texture;
    }

    // Fills a level with `bytes` as they are stored: rows of pixels, or the
    // block rows of a DXT level.
    static void Write(IDirect3DTexture8* texture, uint32_t level, const tBytes& bytes)
    {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        std::memcpy(locked.pBits, bytes.data(), bytes.size());
        texture->UnlockRect(level);
    }
};

TEST_F(cTextureFormats, PlainFormatsShowTheirTexels)
{
    struct cCase
    {
        D3DFORMAT format;
        tBytes texels[4];
    };
    const cCase cases[] = {
        {D3DFMT_R8G8B8, {{0x10, 0x80, 0xF0}, {0xFF, 0x00, 0x40}, {0x33, 0x66, 0x99}, {0x00, 0xFF, 0x00}}},
        {D3DFMT_A8R8G8B8, {{0x10, 0x80, 0xF0, 0xFF}, {0xFF, 0x00, 0x40, 0x80}, {0x33, 0x66, 0x99, 0x20}, {0, 0, 0, 0}}},
        {D3DFMT_X8R8G8B8, {{0x10, 0x80, 0xF0, 0x00}, {0xFF, 0x00, 0x40, 0x12}, {0x33, 0x66, 0x99, 0x00}, {1, 2, 3, 4}}},
        {D3DFMT_R5G6B5, {{0x1F, 0x00}, {0xE0, 0x07}, {0x00, 0xF8}, {0x55, 0x7A}}},
        {D3DFMT_X1R5G5B5, {{0x1F, 0x00}, {0xE0, 0x03}, {0x00, 0x7C}, {0x55, 0x2A}}},
        {D3DFMT_A1R5G5B5, {{0x1F, 0x80}, {0xE0, 0x83}, {0x00, 0x7C}, {0x55, 0xAA}}},
        {D3DFMT_A4R4G4B4, {{0x0F, 0xF0}, {0xF0, 0x80}, {0x00, 0x3F}, {0x96, 0xC3}}},
        {D3DFMT_V8U8, {{0x40, 0x7F}, {0x7F, 0x00}, {0x10, 0xC0}, {0x80, 0x20}}},
        // U 10, V 5, L 40 / U 15, V -3, L 63 / U -16, V 0, L 0 / U 1, V 15, L 20
        {D3DFMT_L6V5U5, {{0xAA, 0xA0}, {0xAF, 0xFF}, {0x10, 0x00}, {0xE1, 0x51}}},
        {D3DFMT_X8L8V8U8, {{0x40, 0x7F, 0xFF, 0}, {0x7F, 0x00, 0x80, 0}, {0x10, 0xC0, 0x00, 0}, {0x80, 0x20, 0x40, 0}}},
    };
    int x = 0, y = 0;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        IDirect3DTexture8* texture = MakeTexture(c.format);
        ASSERT_NE(texture, nullptr);
        const size_t bytes = c.texels[0].size();
        tBytes level(16 * bytes);
        for (int py = 0; py < 4; ++py)
            for (int px = 0; px < 4; ++px)
                std::memcpy(&level[(size_t(py) * 4 + px) * bytes], c.texels[(py / 2) * 2 + px / 2].data(), bytes);
        ASSERT_NO_FATAL_FAILURE(Write(texture, 0, level));
        cTexel expected[4];
        for (int q = 0; q < 4; ++q)
            expected[q] = Expected(c.format, c.texels[q]);
        if (x + 40 > W)
        {
            // A second row of pictures, on a fresh background.
            cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
            x = 0;
            ++y;
        }
        ExpectQuadrants(texture, x, expected);
        x += 40;
    }
}

// DXT blocks whose quadrants use one index (and one alpha code) each.
// Colour parts as in the decoder's tests: c0 0xA50A (165, 162, 82) and
// c1 0x18FD (24, 28, 239).
constexpr D3DCOLOR kA = 0xFFA5A252, kB = 0xFF181CEF;
constexpr D3DCOLOR kTwoThirdsA = 0xFF767586, kTwoThirdsB = 0xFF4748BA, kHalf = 0xFF5E5FA0;

// Indices 0, 1, 2, 3 by quadrant, two bits a pixel from the low bits.
constexpr uint8_t kQuadrantIndices[4] = {0x50, 0x50, 0xFA, 0xFA};

tBytes ColourPart(bool c0First)
{
    tBytes part = c0First ? tBytes{0x0A, 0xA5, 0xFD, 0x18} : tBytes{0xFD, 0x18, 0x0A, 0xA5};
    part.insert(part.end(), std::begin(kQuadrantIndices), std::end(kQuadrantIndices));
    return part;
}

// DXT3 alphas by quadrant (4 bits each).
tBytes ExplicitAlphas(const uint32_t (&alphas)[4])
{
    tBytes part(8);
    for (int i = 0; i < 16; ++i)
        part[size_t(i / 2)] |= uint8_t(alphas[(i / 8) * 2 + (i % 4) / 2] << (4 * (i % 2)));
    return part;
}

// DXT5: the two end alphas and a code per quadrant.
tBytes InterpolatedAlphas(uint8_t a0, uint8_t a1, const uint32_t (&codes)[4])
{
    uint64_t packed = 0;
    for (int i = 0; i < 16; ++i)
        packed |= uint64_t(codes[(i / 8) * 2 + (i % 4) / 2]) << (3 * i);
    tBytes part = {a0, a1};
    for (int i = 0; i < 6; ++i)
        part.push_back(uint8_t(packed >> (8 * i)));
    return part;
}

tBytes Join(tBytes a, const tBytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

D3DCOLOR WithAlpha(D3DCOLOR colour, uint32_t alpha) { return (colour & 0x00FFFFFF) | alpha << 24; }

struct cDxtCase
{
    const char* name;
    D3DFORMAT format;
    tBytes block;
    D3DCOLOR quadrants[4];
};

std::vector<cDxtCase> DxtCases()
{
    const uint32_t nibbles[4] = {15, 8, 4, 0};
    const uint32_t codes[4] = {0, 1, 2, 7};
    const tBytes explicitAlphas = ExplicitAlphas(nibbles);
    // a0 200 > a1 13: codes 0, 1, 2, 7 give 200, 13, 173, 39; a0 17 <= a1
    // 230: 17, 230, 59 and 255.
    return {
        {"DXT1 four colours", D3DFMT_DXT1, ColourPart(true), {kA, kB, kTwoThirdsA, kTwoThirdsB}},
        {"DXT1 three colours", D3DFMT_DXT1, ColourPart(false), {kB, kA, kHalf, 0x00000000}},
        {"DXT2", D3DFMT_DXT2, Join(explicitAlphas, ColourPart(false)),
         {WithAlpha(kB, 255), WithAlpha(kA, 136), WithAlpha(kTwoThirdsB, 68), WithAlpha(kTwoThirdsA, 0)}},
        {"DXT3", D3DFMT_DXT3, Join(explicitAlphas, ColourPart(true)),
         {WithAlpha(kA, 255), WithAlpha(kB, 136), WithAlpha(kTwoThirdsA, 68), WithAlpha(kTwoThirdsB, 0)}},
        {"DXT4", D3DFMT_DXT4, Join(InterpolatedAlphas(200, 13, codes), ColourPart(true)),
         {WithAlpha(kA, 200), WithAlpha(kB, 13), WithAlpha(kTwoThirdsA, 173), WithAlpha(kTwoThirdsB, 39)}},
        {"DXT5 eight alphas", D3DFMT_DXT5, Join(InterpolatedAlphas(200, 13, codes), ColourPart(true)),
         {WithAlpha(kA, 200), WithAlpha(kB, 13), WithAlpha(kTwoThirdsA, 173), WithAlpha(kTwoThirdsB, 39)}},
        {"DXT5 six alphas", D3DFMT_DXT5, Join(InterpolatedAlphas(17, 230, codes), ColourPart(false)),
         {WithAlpha(kB, 17), WithAlpha(kA, 230), WithAlpha(kTwoThirdsB, 59), WithAlpha(kTwoThirdsA, 255)}},
    };
}

TEST_F(cTextureFormats, DxtBlocksShowTheirPixelsThroughEitherDecoder)
{
    for (bool openGL : {true, false})
    {
        // A device of its own for each decoder.
        cGLPictures::TearDown();
        cGLDevice::AllowOpenGLDxtDecoding(openGL);
        SetUp();
        cGLDevice::AllowOpenGLDxtDecoding(true);
        SCOPED_TRACE(static_cast<cGLDevice*>(cGfxApi::GetDevice())->DecodesDxtInOpenGL() ? "OpenGL's decoder"
                                                                                         : "our decoder");
        int x = 0;
        for (const cDxtCase& c : DxtCases())
        {
            SCOPED_TRACE(c.name);
            if (x + 40 > W)
            {
                cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
                x = 0;
            }
            IDirect3DTexture8* texture = MakeTexture(c.format);
            ASSERT_NE(texture, nullptr);
            ASSERT_NO_FATAL_FAILURE(Write(texture, 0, c.block));
            cTexel expected[4];
            for (int q = 0; q < 4; ++q)
                expected[q] = TexelOf(c.quadrants[q]);
            ExpectQuadrants(texture, x, expected);
            x += 40;
        }
    }
}

TEST_F(cTextureFormats, MipLevelOneShowsAtHalfSize)
{
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    cGfxApi::SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    struct cLevel
    {
        uint32_t size;
        D3DCOLOR colour;
    };
    // An 8 x 8 A8R8G8B8 texture and an 8 x 8 DXT1 one down to 1 x 1, each
    // level in a colour of its own; drawn at a level's size, that level shows.
    const cLevel argbLevels[] = {{8, 0xFFFF0000}, {4, 0xFF00FF00}};
    IDirect3DTexture8* argb = MakeTexture(D3DFMT_A8R8G8B8, 8, 2);
    ASSERT_NE(argb, nullptr);
    for (uint32_t level = 0; level < 2; ++level)
    {
        const uint32_t size = argbLevels[level].size;
        tBytes bytes(size * size * 4);
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::memcpy(&bytes[i], &argbLevels[level].colour, 4);
        ASSERT_NO_FATAL_FAILURE(Write(argb, level, bytes));
    }
    // DXT1 blocks of one colour: c0 (index 0 everywhere).
    const tBytes dxtLevels[] = {{0x00, 0xF8, 0, 0, 0, 0, 0, 0},  // red (four blocks)
                                {0xE0, 0x07, 0, 0, 0, 0, 0, 0},  // green
                                {0x1F, 0x00, 0, 0, 0, 0, 0, 0},  // blue, 2 x 2 in one block
                                {0xFF, 0xFF, 0, 0, 0, 0, 0, 0}}; // white, 1 x 1
    IDirect3DTexture8* dxt = MakeTexture(D3DFMT_DXT1, 8, 0);
    ASSERT_NE(dxt, nullptr);
    ASSERT_EQ(dxt->GetLevelCount(), 4u);
    ASSERT_NO_FATAL_FAILURE(Write(dxt, 0, Join(Join(dxtLevels[0], dxtLevels[0]), Join(dxtLevels[0], dxtLevels[0]))));
    for (uint32_t level = 1; level < 4; ++level)
        ASSERT_NO_FATAL_FAILURE(Write(dxt, level, dxtLevels[level]));

    cTestTexture* argbBuffer = new cTestTexture(argb);
    cGfxApi::SetTexture(0, argbBuffer);
    DrawTexturedRect(0, 0, 8, 8);
    DrawTexturedRect(20, 0, 24, 4);
    ExpectPixel(4, 4, {255, 0, 0}, 0.0);
    ExpectPixel(22, 2, {0, 255, 0}, 0.0);

    cTestTexture* dxtBuffer = new cTestTexture(dxt);
    cGfxApi::SetTexture(0, dxtBuffer);
    const struct
    {
        int x, size;
        cRgb colour;
    } shown[] = {{40, 8, {255, 0, 0}}, {60, 4, {0, 255, 0}}, {80, 2, {0, 0, 255}}, {100, 1, {255, 255, 255}}};
    for (const auto& s : shown)
    {
        // Edges between pixel centres, so that even one pixel is covered.
        DrawTexturedRect(float(s.x) - 0.5f, -0.5f, float(s.x + s.size) - 0.5f, float(s.size) - 0.5f);
        ExpectPixel(s.x + s.size / 2, s.size / 2, s.colour, 0.0);
    }
    cGfxApi::SetTexture(0, nullptr);
    delete argbBuffer;
    delete dxtBuffer;
}
TEST_F(cTextureFormats, TheMaximumMipLevelMakesALaterLevelTheMostDetailed)
{
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    cGfxApi::SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_POINT);
    // An 8 x 8 texture of four levels, each in a colour of its own, drawn at full size.
    const D3DCOLOR colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 8, 4);
    ASSERT_NE(texture, nullptr);
    for (uint32_t level = 0; level < 4; ++level)
    {
        const uint32_t size = 8u >> level;
        tBytes bytes(size * size * 4);
        for (size_t i = 0; i < bytes.size(); i += 4)
            std::memcpy(&bytes[i], &colours[level], 4);
        ASSERT_NO_FATAL_FAILURE(Write(texture, level, bytes));
    }
    cTestTexture* buffer = new cTestTexture(texture);
    cGfxApi::SetTexture(0, buffer);
    const struct
    {
        uint32_t maxLevel;
        cRgb shown;
    } cases[] = {{0, {255, 0, 0}}, {1, {0, 255, 0}}, {2, {0, 0, 255}}, {9, {255, 255, 255}}};
    for (const auto& c : cases)
    {
        cGfxApi::SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, c.maxLevel);
        DrawTexturedRect(0, 0, 8, 8);
        ExpectPixel(4, 4, c.shown, 0.0);
    }
    cGfxApi::SetTextureStageState(0, D3DTSS_MAXMIPLEVEL, 0);
    cGfxApi::SetTexture(0, nullptr);
    delete buffer;
}
} // namespace
