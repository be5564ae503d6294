// Format sizes, storage layout and pixel access of the colour formats.
#include "Platform/Direct3D/PixelFormats.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kFormatBlockSize = 4; // DXT blocks are 4 x 4 pixels

// Built byte by byte, low byte first, so the pixel needs no alignment: bytes 0x34, 0x12 read as
// 0x1234.
uint16_t ReadPixelWord(const uint8_t* bytes) { return uint16_t(bytes[0] | bytes[1] << 8); }

void WriteWord(uint8_t* bytes, uint32_t word)
{
    bytes[0] = uint8_t(word);
    bytes[1] = uint8_t(word >> 8);
}

// Each channel must already fit 8 bits, or it would spill into the one above.
D3DCOLOR Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }
} // namespace

// Sizes for the depth and bump formats are here too, though D3DReadArgb and D3DWriteArgb handle
// neither.
unsigned D3DFormatBytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    case D3DFMT_R3G3B2:
    case D3DFMT_P8:
        return 1;
    default:
        return 0;
    }
}

// Rests on D3DDxtBlockBytes, so the list of DXT formats is kept in one place.
bool D3DIsDxtFormat(D3DFORMAT format) { return D3DDxtBlockBytes(format) != 0; }

bool D3DIsDepthFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D32:
    case D3DFMT_D15S1:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D16:
        return true;
    default:
        return false;
    }
}

bool D3DIsBumpFormat(D3DFORMAT format)
{
    return format == D3DFMT_V8U8 || format == D3DFMT_L6V5U5 || format == D3DFMT_X8L8V8U8;
}

unsigned D3DDxtBlockBytes(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

uint32_t D3DRowPitch(D3DFORMAT format, uint32_t width)
{
    // Partial blocks round up: a DXT1 level 5 pixels wide takes 2 blocks, 16 bytes. The max
    // matters only for width 0, which still gets one block.
    if (const unsigned blockBytes = D3DDxtBlockBytes(format))
        return std::max((width + kFormatBlockSize - 1) / kFormatBlockSize, 1u) * blockBytes;
    // Rows are packed without padding: 5 pixels of R8G8B8 take 15 bytes. A format without a known
    // size gives 0.
    return width * D3DFormatBytesPerPixel(format);
}

uint32_t D3DStorageRows(D3DFORMAT format, uint32_t height)
{
    // Rounds up as D3DRowPitch does, so pitch times rows is the storage of a level: 6 pixels high
    // makes 2 rows of blocks.
    if (D3DIsDxtFormat(format))
        return std::max((height + kFormatBlockSize - 1) / kFormatBlockSize, 1u);
    return height;
}

// Relies on the seven colour formats having consecutive values, from R8G8B8 at 20 to A4R4G4B4 at
// 26.
bool D3DIsColourFormat(D3DFORMAT format) { return format >= D3DFMT_R8G8B8 && format <= D3DFMT_A4R4G4B4; }

D3DCOLOR D3DReadArgb(D3DFORMAT format, const uint8_t* pixel)
{
    switch (format)
    {
    case D3DFMT_R8G8B8:
        return Argb(0xFF, pixel[2], pixel[1], pixel[0]);
    case D3DFMT_A8R8G8B8:
        return Argb(pixel[3], pixel[2], pixel[1], pixel[0]);
    case D3DFMT_X8R8G8B8:
        return Argb(0xFF, pixel[2], pixel[1], pixel[0]);
    case D3DFMT_R5G6B5:
    {
        const uint32_t w = ReadPixelWord(pixel);
        // Widening reaches both ends of the range: red 31 becomes 248 | 7 = 255 and 0 stays 0,
        // while green 32 of 63 becomes 128 | 2 = 130.
        return Argb(0xFF, D3DWidenChannel(w >> 11, 5), D3DWidenChannel(w >> 5 & 0x3F, 6), D3DWidenChannel(w & 0x1F, 5));
    }
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    {
        const uint32_t w = ReadPixelWord(pixel);
        // The single alpha bit gives 0 or 255 and nothing between; X1R5G5B5 ignores it and reads
        // as opaque.
        const uint32_t alpha = format == D3DFMT_X1R5G5B5 || (w & 0x8000) ? 0xFF : 0;
        return Argb(alpha, D3DWidenChannel(w >> 10 & 0x1F, 5), D3DWidenChannel(w >> 5 & 0x1F, 5),
                    D3DWidenChannel(w & 0x1F, 5));
    }
    case D3DFMT_A4R4G4B4:
    {
        const uint32_t w = ReadPixelWord(pixel);
        return Argb(D3DWidenChannel(w >> 12, 4), D3DWidenChannel(w >> 8 & 0xF, 4), D3DWidenChannel(w >> 4 & 0xF, 4),
                    D3DWidenChannel(w & 0xF, 4));
    }
    default:
        // Other formats read as transparent black, so callers can ask D3DIsColourFormat first.
        return 0;
    }
}

void D3DWriteArgb(D3DFORMAT format, uint8_t* pixel, D3DCOLOR colour)
{
    const uint32_t a = colour >> 24, r = colour >> 16 & 0xFF, g = colour >> 8 & 0xFF, b = colour & 0xFF;
    switch (format)
    {
    case D3DFMT_R8G8B8:
        pixel[0] = uint8_t(b), pixel[1] = uint8_t(g), pixel[2] = uint8_t(r);
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        // On a little-endian machine the ARGB word already lies in memory as B, G, R, A.
        std::memcpy(pixel, &colour, 4);
        break;
    case D3DFMT_R5G6B5:
        // Red 0xFF, green 0x80 and blue 0x40 become 31, 32 and 8, which pack to 0xFC08.
        WriteWord(pixel, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        break;
    case D3DFMT_X1R5G5B5:
        WriteWord(pixel, 0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case D3DFMT_A1R5G5B5:
        // Alpha keeps only its top bit, so 128 and above store as opaque and 127 and below as
        // transparent.
        WriteWord(pixel, (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
        break;
    case D3DFMT_A4R4G4B4:
        WriteWord(pixel, (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4);
        break;
    default:
        // Any other format leaves the pixel's bytes untouched.
        break;
    }
}
