// Our D3DX functions: surface conversion by the channel-width rules, and
// the declarations of vertex formats.
#include "Platform/Direct3D/D3DX8.h"
#include "Platform/Direct3D/MemoryResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// A memory surface starting with `bytes`.
cMemorySurface* SurfaceOf(D3DFORMAT format, uint32_t width, uint32_t height, const std::vector<uint8_t>& bytes)
{
    // The caller owns the surface and gives it up with Release, as each test does at its end.
    auto* surface = new cMemorySurface(width, height, format);
    // An empty list skips the copy, since data() may then be null, which memcpy must not be given.
    // The copy is cut to the smaller size, so 64 bytes offered to a 4 x 4 DXT1 surface fill only
    // its single block.
    if (!bytes.empty())
        std::memcpy(surface->GetBits(), bytes.data(), std::min(bytes.size(), surface->GetSize()));
    return surface;
}

// Reads the 16-bit pixel at `index`, low byte first: bytes 0xC2 0x28 give 0x28C2. The index counts
// from the start of the bits without regard to a pitch, so it suits surfaces whose rows follow
// each other without padding.
uint32_t Word(const cMemorySurface& surface, size_t index)
{
    return uint32_t(surface.GetBits()[index * 2] | surface.GetBits()[index * 2 + 1] << 8);
}

TEST(cD3DXLoadSurface, ConvertsByChannelWidths)
{
    struct cCase
    {
        const char* name;
        D3DFORMAT from;
        // Bytes in memory order, so a 16-bit pixel has its low byte first.
        std::vector<uint8_t> pixel;
        D3DFORMAT to;
        // Its length also sets how many destination bytes are compared.
        std::vector<uint8_t> expected;
    };
    // A8R8G8B8 bytes B 0x12, G 0x34, R 0x56, A 0x78.
    const std::vector<uint8_t> argb = {0x12, 0x34, 0x56, 0x78};
    // For A4R4G4B4 each channel keeps its top four bits: 7, 5, 3, 1 make 0x7531, stored as 0x31
    // 0x75. Where the source has no alpha, or the target has an X bit, the top bit is set: 0x28C2
    // | 0x8000 = 0xA8C2.
    const cCase cases[] = {
        // (0x56 >> 3) << 11 | (0x34 >> 2) << 5 | (0x12 >> 3) = 0x51A2
        {"to R5G6B5", D3DFMT_A8R8G8B8, argb, D3DFMT_R5G6B5, {0xA2, 0x51}},
        // alpha 0x78 >> 7 = 0: (10 << 10) | (6 << 5) | 2 = 0x28C2
        {"to A1R5G5B5", D3DFMT_A8R8G8B8, argb, D3DFMT_A1R5G5B5, {0xC2, 0x28}},
        {"to A4R4G4B4", D3DFMT_A8R8G8B8, argb, D3DFMT_A4R4G4B4, {0x31, 0x75}},
        {"without alpha: the bit set", D3DFMT_R8G8B8, {0x12, 0x34, 0x56}, D3DFMT_A1R5G5B5, {0xC2, 0xA8}},
        {"X1R5G5B5 sets its X bit", D3DFMT_A8R8G8B8, argb, D3DFMT_X1R5G5B5, {0xC2, 0xA8}},
        // 5 and 6 bits widen by repeating their top bits: 31 -> 0xFF, 32 -> 0x82.
        {"widened from R5G6B5", D3DFMT_R5G6B5, {0xFF, 0xFF}, D3DFMT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"widened from R5G6B5, middle green", D3DFMT_R5G6B5, {0x00, 0x04}, D3DFMT_A8R8G8B8, {0x00, 0x82, 0x00, 0xFF}},
        {"widened from A4R4G4B4", D3DFMT_A4R4G4B4, {0x31, 0x75}, D3DFMT_A8R8G8B8, {0x11, 0x33, 0x55, 0x77}},
        {"A1R5G5B5 alpha bit", D3DFMT_A1R5G5B5, {0x00, 0x80}, D3DFMT_A8R8G8B8, {0, 0, 0, 0xFF}},
        {"to R8G8B8", D3DFMT_X8R8G8B8, argb, D3DFMT_R8G8B8, {0x12, 0x34, 0x56}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMemorySurface* from = SurfaceOf(c.from, 1, 1, c.pixel);
        cMemorySurface* to = SurfaceOf(c.to, 1, 1, {});
        // Source and destination are both one pixel, and the expected bytes are plain truncated
        // values, so neither the triangle filter nor the dither flag may alter the result.
        ASSERT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr,
                                             D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0),
                  D3D_OK);
        EXPECT_EQ(std::vector<uint8_t>(to->GetBits(), to->GetBits() + c.expected.size()), c.expected);
        from->Release();
        to->Release();
    }
}

// The index byte 0x4E is 01 00 11 10 in binary and is read from its low bits up, giving 2 3 0 1.
// All four index bytes are equal, so the rows repeat.
TEST(cD3DXLoadSurface, DecodesDxtSources)
{
    // A DXT1 block in three-colour mode: c0 0x18FD, c1 0xA50A; indices
    // 2 3 0 1 in the first row. Colour 2 is (94, 95, 160), 3 transparent.
    const std::vector<uint8_t> block = {0xFD, 0x18, 0x0A, 0xA5, 0x4E, 0x4E, 0x4E, 0x4E};
    cMemorySurface* from = SurfaceOf(D3DFMT_DXT1, 4, 4, block);
    cMemorySurface* to = SurfaceOf(D3DFMT_A1R5G5B5, 4, 4, {});
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_TRIANGLE, 0),
              D3D_OK);
    // Pixel 0 has index 2: 94, 95, 160 shrink to 11, 11, 20, which with the alpha bit make 0xAD74.
    EXPECT_EQ(Word(*to, 0), 0x8000u | (94u >> 3) << 10 | (95u >> 3) << 5 | (160u >> 3));
    EXPECT_EQ(Word(*to, 1), 0x0000u) << "transparent black keeps no alpha bit";
    // Index 0 is c0 itself, widened to 24, 28, 239 and cut back to 3, 3, 29: 0x8C7D with the alpha
    // bit.
    EXPECT_EQ(Word(*to, 2), 0x8000u | (24u >> 3) << 10 | (28u >> 3) << 5 | (239u >> 3));
    // The last pixel of the last row has the same index as the last of the first row, so this
    // shows that the later rows are decoded and land in their place.
    EXPECT_EQ(Word(*to, 15), Word(*to, 3));
    from->Release();
    to->Release();
}

TEST(cD3DXLoadSurface, RefusesWhatItCannotDoAndLeavesTheDestination)
{
    // 4 x 4 pixels of 4 bytes. The value differs from the 0xEE that fills the destinations, so a
    // copy made in spite of the refusal would show.
    const std::vector<uint8_t> pixels(64, 0x5A);
    cMemorySurface* source = SurfaceOf(D3DFMT_A8R8G8B8, 4, 4, pixels);
    struct cCase
    {
        const char* name;
        D3DFORMAT to;
        uint32_t width, height;
        // 0 means no colour key; any other value asks for one.
        D3DCOLOR colourKey;
    };
    const cCase cases[] = {
        {"another size", D3DFMT_A8R8G8B8, 2, 2, 0},
        {"a compressed destination", D3DFMT_DXT1, 4, 4, 0},
        {"a bump destination", D3DFMT_V8U8, 4, 4, 0},
        {"a colour key", D3DFMT_A8R8G8B8, 4, 4, 0xFF000000},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // 64 bytes are enough for the largest destination here; SurfaceOf cuts them down for the
        // smaller ones.
        cMemorySurface* destination = SurfaceOf(c.to, c.width, c.height, std::vector<uint8_t>(64, 0xEE));
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(destination, nullptr, nullptr, source, nullptr, nullptr,
                                             D3DX_FILTER_TRIANGLE, c.colourKey),
                  D3DERR_INVALIDCALL);
        EXPECT_EQ(destination->GetBits()[0], 0xEE);
        destination->Release();
    }
    // The top-left quarter, passed below as the destination rectangle. Size and format match and
    // there is no filter or colour key, so the rectangle alone is the reason for the refusal.
    const D3DRECT part = {0, 0, 2, 2};
    cMemorySurface* destination = SurfaceOf(D3DFMT_A8R8G8B8, 4, 4, {});
    EXPECT_EQ(D3DXLoadSurfaceFromSurface(destination, nullptr, &part, source, nullptr, nullptr, D3DX_FILTER_NONE, 0),
              D3DERR_INVALIDCALL)
        << "a part of a surface";
    destination->Release();
    source->Release();
}

TEST(cD3DXDeclarator, OneRegisterTokenPerComponent)
{
    struct cCase
    {
        const char* name;
        uint32_t fvf;
        std::vector<uint32_t> tokens; // after the stream token, before the end
    };
    // With D3DFVF_LASTBETA_UBYTE4 the last of the blend values holds the matrix indices, so XYZB4
    // gives a FLOAT3 of weights and a UBYTE4. A texture set without a size flag has two floats,
    // and each set takes the next register after TEXCOORD0.
    const cCase cases[] = {
        {"lit, coloured, one set",
         D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         {D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_REG(D3DVSDE_NORMAL, D3DVSDT_FLOAT3),
          D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR), D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2)}},
        {"indexed blending, sets of 1 and 4",
         D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE1(0) | D3DFVF_TEXCOORDSIZE4(1),
         {D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_REG(D3DVSDE_BLENDWEIGHT, D3DVSDT_FLOAT3),
          D3DVSD_REG(D3DVSDE_BLENDINDICES, D3DVSDT_UBYTE4), D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT1),
          D3DVSD_REG(D3DVSDE_TEXCOORD0 + 1, D3DVSDT_FLOAT4)}},
        {"one weight, point size, specular",
         D3DFVF_XYZB1 | D3DFVF_PSIZE | D3DFVF_SPECULAR,
         {D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_REG(D3DVSDE_BLENDWEIGHT, D3DVSDT_FLOAT1),
          D3DVSD_REG(D3DVSDE_PSIZE, D3DVSDT_FLOAT1), D3DVSD_REG(D3DVSDE_SPECULAR, D3DVSDT_D3DCOLOR)}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t declaration[MAX_FVF_DECL_SIZE];
        ASSERT_EQ(D3DXDeclaratorFromFVF(c.fvf, declaration), D3D_OK);
        std::vector<uint32_t> expected = {D3DVSD_STREAM(0)};
        expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
        expected.push_back(D3DVSD_END);
        // The comparison runs through the end token and no further, as the rest of the array is
        // not initialised here.
        EXPECT_EQ(std::vector<uint32_t>(declaration, declaration + expected.size()), expected);
    }
    // The encoding itself: data type in bits 16-19, register in the low bits.
    EXPECT_EQ(D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2), 0x40010007u);

    uint32_t declaration[MAX_FVF_DECL_SIZE];
    // Transformed positions bypass vertex shaders, so there is no declaration for them; the next
    // format is refused because it has no position at all.
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE, declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_NORMAL, declaration), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXDeclaratorFromFVF(D3DFVF_XYZB5, declaration), D3DERR_INVALIDCALL) << "five float weights";
}
} // namespace
