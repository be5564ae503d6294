/*
 * Reads a DDS header, refuses unusable ones and derives formats and level sizes from it. ReadDds
 * copies the stored bytes into the struct and checks them before returning; DdsFormat and
 * DdsLevelSize then work from that header alone, without the file. The four-character code decides
 * first, and bit count and masks matter only when it is zero.
 */
#include "Common/Image/Dds.h"

#include "Common/Image/PixelFormat.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <bit>
#include <cstring>

namespace
{
const char* const kInvalidHeaderMessage = "DDS reader: Invalid header";
const char* const kInvalidPixelFormatMessage = "DDS reader: Invalid Pixel format";

constexpr uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');

// The 16-bit channel masks that name a format of their own; any other
// 16-bit file is taken as A4R4G4B4.
struct cMaskFormat
{
    uint32_t red, green, blue, alpha;
    D3DFORMAT format;
};
constexpr cMaskFormat kSixteenBitFormats[] = {
    {0x7C00, 0x03E0, 0x001F, 0x8000, D3DFMT_A1R5G5B5},
    {0xF800, 0x07E0, 0x001F, 0x0000, D3DFMT_R5G6B5},
};

bool IsReadableBitCount(uint32_t bits) { return bits == 16 || bits == 24 || bits == 32; }

bool HasValidSize(const cDdsHeader& header)
{
    const auto inRange = [](uint32_t size) { return size >= 1 && size <= kDdsMaxDimension; };
    return inRange(header.width) && inRange(header.height);
}

// The magic is tested first, so a file of another kind is reported as a bad header and not as a
// bad pixel format. The level limit is the full chain of the larger side: 256 x 64 allows 9
// levels, and a count of 0 passes.
void CheckHeader(const cDdsHeader& header)
{
    if (header.magic != kMagic)
        throw cDDSException(kInvalidHeaderMessage);
    if (header.fourCC != 0 && DxtFormatOfFourCC(header.fourCC) == D3DFMT_UNKNOWN)
        throw cDDSException(kInvalidPixelFormatMessage);
    if (header.fourCC == 0 && !IsReadableBitCount(header.rgbBitCount))
        throw cDDSException(kInvalidPixelFormatMessage);
    // A compressed level of any size is stored as whole 4 x 4 blocks, as its smaller levels are.
    if (!HasValidSize(header) ||
        header.mipMapCount > uint32_t(FullMipChainLength(header.width, header.height)))
        throw cDDSException(kInvalidHeaderMessage);
}
} // namespace

cDdsHeader ReadDds(cFile& file)
{
    static_assert(std::endian::native == std::endian::little, "the header is copied as it is stored");
    uint8_t bytes[kDdsHeaderSize];
    file.ReadExactly(bytes, kDdsHeaderSize);
    cDdsHeader header;
    // Copied and not cast in place, because a byte array need not be aligned for the 32-bit
    // fields.
    std::memcpy(&header, bytes, sizeof header);
    CheckHeader(header);
    return header;
}

D3DFORMAT DxtFormatOfFourCC(uint32_t fourCC)
{
    return D3DIsDxtFormat(D3DFORMAT(fourCC)) ? D3DFORMAT(fourCC) : D3DFMT_UNKNOWN;
}

D3DFORMAT DdsFormat(const cDdsHeader& header)
{
    if (header.fourCC != 0)
        return DxtFormatOfFourCC(header.fourCC);
    switch (header.rgbBitCount)
    {
    case 16:
        for (const cMaskFormat& known : kSixteenBitFormats)
            if (header.redMask == known.red && header.greenMask == known.green && header.blueMask == known.blue &&
                header.alphaMask == known.alpha)
                return known.format;
        return D3DFMT_A4R4G4B4;
    case 24:
        return D3DFMT_R8G8B8;
    case 32:
        return D3DFMT_A8R8G8B8;
    default:
        return D3DFMT_UNKNOWN;
    }
}

// Each side is halved by a shift: level 2 of a 256 x 128 image of 24 bits takes 64 * 32 * 3 = 6144
// bytes. An accepted header has at most 15 levels, which keeps the shifts below the 32 bits of the
// fields.
int64_t DdsLevelSize(const cDdsHeader& header, int level)
{
    const D3DFORMAT format = DdsFormat(header);
    if (D3DIsDxtFormat(format))
        return DxtLevelSize(format, header.width >> level, header.height >> level);
    return int64_t(header.width >> level) * (header.height >> level) * (header.rgbBitCount / 8);
}
