// TGA files: the uncompressed true-colour images the program reads as
// textures and pictures and writes as screenshots and exports.
//
// The reader is narrow on purpose. It checks the 18-byte header and refuses
// what it cannot hold (run-length encoding in its usual form, empty or huge
// sizes, depths other than 24 and 32 bits) with a cTgaException; the pixel
// rows follow the header directly, bottom row first, a pixel being the bytes
// B, G, R (and A). In memory the program keeps rows top-down, so reading and
// writing both turn the row order round:
//
//     cFile file(name, kFileMemoryImageMode);
//     const cTgaHeader header = ReadTga(file);
//     TgaReadRows(header, file, pixels);      // pixels: header.GetImageBytes()
//
//     cFile out(name, kFileWrite);
//     const cTgaHeader header = MakeTgaHeader(width, height, 32);
//     out.Write(header.bytes, kTgaHeaderSize);
//     TgaWriteRows(header, out, pixels);
#pragma once

#include <cstdint>

class cFile;

inline constexpr int kTgaHeaderSize = 18;
// Images wider or taller than this are refused before anything is allocated.
inline constexpr int kTgaMaxDimension = 16384;

// The header exactly as it is stored, little-endian fields in file order.
struct cTgaHeader
{
    uint8_t bytes[kTgaHeaderSize];

    int GetWidth() const { return bytes[12] | bytes[13] << 8; }
    int GetHeight() const { return bytes[14] | bytes[15] << 8; }
    int GetBitsPerPixel() const { return bytes[16]; }
    int GetBytesPerPixel() const { return bytes[16] / 8; }
    int GetRowBytes() const { return GetWidth() * GetBytesPerPixel(); }
    // Bytes of the pixel block: height rows of GetRowBytes.
    int64_t GetImageBytes() const { return int64_t(GetRowBytes()) * GetHeight(); }
};

// The header the program writes: uncompressed true colour (type 2) of the
// given size and depth, descriptor 8.
cTgaHeader MakeTgaHeader(int width, int height, int bitsPerPixel);

// Reads and checks the header at the file's position (its start), leaving
// the file at the first pixel byte. Throws cTgaException for a header it
// refuses and the file layer's error when the file is shorter than a header.
cTgaHeader ReadTga(cFile& file);

// Turns the rows of a packed pixel block upside down in place.
void FlipRows(int bytesPerPixel, int rowCount, uint8_t* pixels, int width);

// Reads the pixel block that follows the header into `pixels` and turns it
// top row first with FlipRows. A file that ends early throws the file
// layer's error before `pixels` is touched.
void TgaReadRows(const cTgaHeader& header, cFile& file, uint8_t* pixels);

// Writes the pixel block of an image of the header's size and depth as TGA
// pixel data, bottom row first. `pitch` is the distance between the block's
// rows in bytes; 0 means packed rows.
void TgaWriteRows(const cTgaHeader& header, cFile& file, const uint8_t* pixels, int pitch = 0);
