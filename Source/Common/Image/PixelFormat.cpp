#include "Common/Image/PixelFormat.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr uint32_t kDxtBlockSide = 4;
constexpr int64_t kDxt1BlockBytes = 8;
constexpr int64_t kDxtBlockBytes = 16;
// The largest side that still gets a mip chain of its own.
constexpr uint32_t kLargestMipmappedSize = 4096;
} // namespace

bool IsDxtFormat(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1:
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return true;
    default:
        return false;
    }
}

int64_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height)
{
    const int64_t blocks = int64_t(std::max(width, kDxtBlockSide)) * std::max(height, kDxtBlockSide) /
                           (kDxtBlockSide * kDxtBlockSide);
    return blocks * (format == D3DFMT_DXT1 ? kDxt1BlockBytes : kDxtBlockBytes);
}

int FullMipChainLength(uint32_t width, uint32_t height)
{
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

int MipLevelCountOf(uint32_t width, uint32_t height) { return MipLevelCount(std::min(width, height)); }
