// DDS files: the program's second texture format, preferred over TGA.
//
// A file is the magic "DDS ", a 124-byte surface description and the mip
// levels, largest first, each exactly DdsLevelSize bytes with nothing between
// them. Block-compressed DXT1 to DXT5 files and uncompressed 16-, 24- and
// 32-bit files are read; cube maps and volumes are not recognised. The
// reader checks the header before anything is allocated from it: sizes,
// level counts and the pixel format all come from outside the program.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

class cFile;

inline constexpr int kDdsHeaderSize = 128;
// Levels wider or taller than this are refused.
inline constexpr uint32_t kDdsMaxDimension = 16384;

// The header as stored (little-endian), magic included.
struct cDdsHeader
{
    uint32_t magic;
    uint32_t descriptionSize;
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitchOrLinearSize;
    uint32_t depth;
    uint32_t mipMapCount; // 0 stands for 1
    uint32_t reserved[11];
    uint32_t pixelFormatSize;
    uint32_t pixelFormatFlags;
    uint32_t fourCC; // 0 for uncompressed data
    uint32_t rgbBitCount;
    uint32_t redMask;
    uint32_t greenMask;
    uint32_t blueMask;
    uint32_t alphaMask;
    uint32_t caps[4];
    uint32_t reserved2;

    // The number of levels stored: the mip-map count, 0 taken as 1.
    int GetLevelCount() const { return mipMapCount == 0 ? 1 : int(mipMapCount); }
};
static_assert(sizeof(cDdsHeader) == kDdsHeaderSize, "the header is read as one block");

// Reads and checks the header from the start of the file and leaves the
// file at the first level. Throws cDDSException for a header it refuses and
// the file layer's error for a file shorter than a header.
cDdsHeader ReadDds(cFile& file);

// The Direct3D format of the header's pixel format; 0 when none fits.
D3DFORMAT DdsFormat(const cDdsHeader& header);

// Bytes of mip level `level` (0 for an uncompressed level that shrank to
// nothing).
int64_t DdsLevelSize(const cDdsHeader& header, int level);

// The format of a FourCC code: the same value for DXT1 to DXT5, else 0.
D3DFORMAT DxtFormatOfFourCC(uint32_t fourCC);
