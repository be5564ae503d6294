// Block decoding of DXT1 to DXT5.
#include "Platform/Direct3D/DxtDecoder.h"

#include "Platform/Direct3D/PixelFormats.h"

#include <algorithm>
#include <cstring>

namespace
{
// Expands 4 x 4 compressed blocks into 32-bit ARGB pixels. The level decoder walks the blocks row
// by row, decodes each into a 16-pixel scratch array and copies out the part that lies inside the
// image. For each block the format selects where the colour part starts and which alpha step, if
// any, follows it. No state is kept between blocks.
constexpr uint32_t kBlockSize = 4;
constexpr uint32_t kOpaque = 0xFF000000;

uint32_t ReadWord(const uint8_t* bytes) { return uint32_t(bytes[0] | bytes[1] << 8); }

// Each byte is widened to unsigned before shifting, since a high byte shifted by 24 could overflow
// a signed int.
uint32_t ReadLong(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

struct cRgb
{
    uint32_t r, g, b;
};

cRgb Widen565(uint32_t colour)
{
    return {D3DWidenChannel(colour >> 11, 5), D3DWidenChannel(colour >> 5 & 0x3F, 6),
            D3DWidenChannel(colour & 0x1F, 5)};
}

D3DCOLOR Rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// The four colours of a colour part, alpha opaque except DXT1's
// transparent black.
void ColourPalette(const uint8_t* part, bool fourColours, D3DCOLOR palette[4])
{
    const uint32_t c0 = ReadWord(part), c1 = ReadWord(part + 2);
    const cRgb a = Widen565(c0), b = Widen565(c1);
    palette[0] = kOpaque | Rgb(a.r, a.g, a.b);
    palette[1] = kOpaque | Rgb(b.r, b.g, b.b);
    // With c0 = 0xF800 (red) and c1 = 0x001F (blue), the entries between are (170, 0, 85) and (85,
    // 0, 170). Swapping the two ends of a DXT1 block gives (127, 0, 127) and transparent black
    // instead, so the order of the ends selects the mode.
    if (fourColours || c0 > c1)
    {
        palette[2] = kOpaque | Rgb((2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3);
        palette[3] = kOpaque | Rgb((a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3);
    }
    else
    {
        palette[2] = kOpaque | Rgb((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2);
        palette[3] = 0;
    }
}

void DecodeColours(const uint8_t* part, bool fourColours, D3DCOLOR pixels[16])
{
    D3DCOLOR palette[4];
    ColourPalette(part, fourColours, palette);
    const uint32_t indices = ReadLong(part + 4);
    // Pixel 0 uses bits 0 and 1, pixel 5 bits 10 and 11.
    for (int i = 0; i < 16; ++i)
        pixels[i] = palette[indices >> (2 * i) & 3];
}

// DXT3: sixteen 4-bit alphas, the first in the low bits of the first byte.
void ApplyExplicitAlpha(const uint8_t* part, D3DCOLOR pixels[16])
{
    for (int i = 0; i < 16; ++i)
    {
        // A byte of 0x4F gives the even pixel 15 * 17 = 255 and the odd pixel 4 * 17 = 68, so 4
        // bits span the full 0 to 255.
        const uint32_t alpha = (part[i / 2] >> (4 * (i & 1)) & 0xF) * 17;
        pixels[i] = (pixels[i] & 0x00FFFFFF) | alpha << 24;
    }
}

// DXT5: two end alphas and sixteen 3-bit codes in the next six bytes.
void ApplyInterpolatedAlpha(const uint8_t* part, D3DCOLOR pixels[16])
{
    const uint32_t a0 = part[0], a1 = part[1];
    uint32_t palette[8] = {a0, a1};
    // Ends 255 and 0 give 218 for code 2 and 36 for code 7. Ends 0 and 255 take the other branch,
    // with 51 for code 2 and 204 for code 5.
    if (a0 > a1)
    {
        for (uint32_t k = 2; k < 8; ++k)
            palette[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
    }
    else
    {
        for (uint32_t k = 2; k < 6; ++k)
            palette[k] = ((6 - k) * a0 + (k - 1) * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    uint64_t codes = 0;
    // Going from the last byte down leaves the first code byte lowest, so pixel i's code starts at
    // bit 3 * i, even where it straddles two bytes.
    for (int i = 5; i >= 0; --i)
        codes = codes << 8 | part[2 + i];
    for (int i = 0; i < 16; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFF) | palette[codes >> (3 * i) & 7] << 24;
}
} // namespace

void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, D3DCOLOR pixels[16])
{
    switch (format)
    {
    case D3DFMT_DXT1:
        DecodeColours(block, false, pixels);
        break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
        // Colours come first because they write whole pixels, alpha included; the alpha step then
        // replaces only the top byte.
        DecodeColours(block + 8, true, pixels);
        ApplyExplicitAlpha(block, pixels);
        break;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        DecodeColours(block + 8, true, pixels);
        ApplyInterpolatedAlpha(block, pixels);
        break;
    default:
        std::fill(pixels, pixels + 16, 0u);
        break;
    }
}

void DecodeDxtLevel(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width, uint32_t height,
                    uint8_t* pixels, uint32_t pitch)
{
    const unsigned blockBytes = D3DDxtBlockBytes(format);
    D3DCOLOR decoded[16];
    for (uint32_t by = 0; by < height; by += kBlockSize)
    {
        const uint8_t* block = blocks + size_t(by / kBlockSize) * blockPitch;
        // A level 5 wide and 6 high has 2 x 2 blocks; the last one contributes 2 rows of 1 pixel.
        const uint32_t rows = std::min(kBlockSize, height - by);
        for (uint32_t bx = 0; bx < width; bx += kBlockSize, block += blockBytes)
        {
            DecodeDxtBlock(format, block, decoded);
            const uint32_t columns = std::min(kBlockSize, width - bx);
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(pixels + size_t(by + y) * pitch + size_t(bx) * 4, &decoded[y * kBlockSize], columns * 4);
        }
    }
}
