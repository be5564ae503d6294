/*
 * Works out level sizes and mip chain lengths. A full chain is counted from the larger side, while
 * the chain a texture gets follows the smaller side.
 */
#include "Common/Image/PixelFormat.h"

#include "Platform/Direct3D/PixelFormats.h"

#include <algorithm>
#include <bit>

namespace
{
// The largest side that still gets a mip chain of its own.
constexpr uint32_t kLargestMipmappedSize = 4096;
} // namespace

int64_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height)
{
    return int64_t(D3DRowPitch(format, width)) * D3DStorageRows(format, height);
}

int FullMipChainLength(uint32_t width, uint32_t height)
{
    // The bit width of 256 is 9, for the sides 256 down to 1; the 1u keeps a zero size at one
    // level.
    return std::bit_width(std::max({width, height, 1u}));
}

int FormatBitsPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_R8G8B8:
        return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8L8V8U8:
        return 32;
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
        return 16;
    default:
        return 0;
    }
}

int MipLevelCount(uint32_t size)
{
    if (size < 2 || size > kLargestMipmappedSize || !std::has_single_bit(size))
        return 1;
    return std::bit_width(size);
}

// 1024 x 64 gets 7 levels and ends at 16 x 1, so neither side ever shrinks to 0.
int MipLevelCountOf(uint32_t width, uint32_t height) { return MipLevelCount(std::min(width, height)); }
