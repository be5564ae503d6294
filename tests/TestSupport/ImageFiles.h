// Bytes of small TGA and DDS files for tests, built field by field so a
// test can break exactly the field it is about.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace image_files
{
// An 18-byte header of an uncompressed true-colour TGA (type 2).
inline std::string TgaHeader(int width, int height, int bits)
{
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = char(width & 0xFF);
    header[13] = char(width >> 8 & 0xFF);
    header[14] = char(height & 0xFF);
    header[15] = char(height >> 8 & 0xFF);
    header[16] = char(bits);
    header[17] = 8;
    return header;
}

// A whole TGA file: the header, then `pixels` as stored (bottom row first).
inline std::string Tga(int width, int height, int bits, const std::string& pixels)
{
    return TgaHeader(width, height, bits) + pixels;
}

// A TGA saved with run-length encoding (image type 10), as image editors
// often save it: run packets of at most 128 pixels, each repeating `pixel`
// (bits / 8 bytes).
inline std::string RleTga(int width, int height, int bits, const std::string& pixel)
{
    constexpr int kMostPerPacket = 128;
    std::string file = TgaHeader(width, height, bits);
    file[2] = 10;
    for (int left = width * height; left > 0; left -= kMostPerPacket)
    {
        const int run = left < kMostPerPacket ? left : kMostPerPacket;
        file += char(0x80 | (run - 1));
        file += pixel;
    }
    return file;
}

// The fields of a DDS header the reader looks at.
struct cDdsFields
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t mipMapCount = 1;
    uint32_t fourCC = 0;
    uint32_t bitCount = 32;
    uint32_t masks[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}; // red, green, blue, alpha
    char magic[4] = {'D', 'D', 'S', ' '};
};

inline void PutWord(std::string& bytes, int offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

inline std::string DdsHeader(const cDdsFields& f)
{
    std::string header(128, '\0');
    std::memcpy(&header[0], f.magic, 4);
    PutWord(header, 4, 124);
    PutWord(header, 12, f.height);
    PutWord(header, 16, f.width);
    PutWord(header, 28, f.mipMapCount);
    PutWord(header, 76, 32);
    PutWord(header, 84, f.fourCC);
    PutWord(header, 88, f.bitCount);
    for (int i = 0; i < 4; ++i)
        PutWord(header, 92 + 4 * i, f.masks[i]);
    return header;
}

constexpr uint32_t FourCC(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}
} // namespace image_files
