/*
 * Reads and writes uncompressed TGA images, header first and pixel rows after it. ReadTga has to
 * come before TgaReadRows, since it vets the sizes from which the byte count is computed and
 * leaves the file where the rows begin. The reader loads the whole block and flips it in place;
 * the writer sends the rows out in reverse order and leaves the caller's pixels untouched.
 */
#include "Common/Image/Tga.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"

#include <algorithm>

namespace
{
const char* const kCompressedMessage = "TGA reader: Tomoritett a TGA ez meg egy szar TGA reader szoval szopas.";
const char* const kDimensionsMessage = "TGA reader: Invalid dimensions";
const char* const kColourDepthMessage = "TGA reader: Unsupported ColorDepth, you must use a 32 or 24 bit TGA";

// The first four bytes of the run-length-encoded true-colour header the
// reader recognises: no ID field, no colour map, image type 10.
constexpr uint8_t kCompressedSignature[4] = {0, 0, 10, 0};
constexpr uint8_t kTrueColourType = 2;
constexpr uint8_t kWrittenDescriptor = 8;

bool IsKnownCompressed(const cTgaHeader& header)
{
    return std::equal(std::begin(kCompressedSignature), std::end(kCompressedSignature), header.bytes);
}

bool HasValidDimensions(const cTgaHeader& header)
{
    const auto inRange = [](int size) { return size >= 1 && size <= kTgaMaxDimension; };
    return inRange(header.GetWidth()) && inRange(header.GetHeight());
}
} // namespace

// Each side is stored low byte first, so 1280 = 0x0500 becomes 0 and then 5; only the low 16 bits
// are kept. The other fields stay zero, which declares no ID field or colour map between header
// and pixels.
cTgaHeader MakeTgaHeader(int width, int height, int bitsPerPixel)
{
    cTgaHeader header = {};
    header.bytes[2] = kTrueColourType;
    header.bytes[12] = uint8_t(width);
    header.bytes[13] = uint8_t(width >> 8);
    header.bytes[14] = uint8_t(height);
    header.bytes[15] = uint8_t(height >> 8);
    header.bytes[16] = uint8_t(bitsPerPixel);
    header.bytes[17] = kWrittenDescriptor;
    return header;
}

cTgaHeader ReadTga(cFile& file)
{
    cTgaHeader header;
    file.ReadExactly(header.bytes, kTgaHeaderSize);
    // Tested first, so that a compressed file gets its own message whatever its size or depth.
    if (IsKnownCompressed(header))
        throw cTgaException(kCompressedMessage);
    if (!HasValidDimensions(header))
        throw cTgaException(kDimensionsMessage);
    if (header.GetBitsPerPixel() != 24 && header.GetBitsPerPixel() != 32)
        throw cTgaException(kColourDepthMessage);
    return header;
}

void FlipRows(int bytesPerPixel, int rowCount, uint8_t* pixels, int width)
{
    const size_t rowBytes = size_t(bytesPerPixel) * size_t(width);
    // With 5 rows, 0 and 4 then 1 and 3 change places, and the middle row stays.
    for (int i = 0; i < rowCount / 2; ++i)
    {
        uint8_t* top = pixels + size_t(i) * rowBytes;
        uint8_t* bottom = pixels + size_t(rowCount - 1 - i) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

void TgaReadRows(const cTgaHeader& header, cFile& file, uint8_t* pixels)
{
    // ReadTga admits 24 and 32 bits only: the block stays below 2^31 bytes.
    file.CheckRemaining(header.GetImageBytes());
    file.ReadExactly(pixels, int(header.GetImageBytes()));
    FlipRows(header.GetBytesPerPixel(), header.GetHeight(), pixels, header.GetWidth());
}

void TgaWriteRows(const cTgaHeader& header, cFile& file, const uint8_t* pixels, int pitch)
{
    const int rowBytes = header.GetRowBytes();
    if (rowBytes <= 0)
        return;
    // The pitch only spaces the source rows: with 999-byte rows at a pitch of 1000, the padding
    // byte is skipped and never written.
    const size_t step = size_t(pitch > 0 ? pitch : rowBytes);
    const int height = header.GetHeight();
    for (int i = 0; i < height; ++i)
        file.Write(pixels + size_t(height - 1 - i) * step, rowBytes);
}
