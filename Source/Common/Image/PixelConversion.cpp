/*
 * Converts blocks of texture pixels between formats and shrinks them to smaller levels, in memory
 * the caller provides. PixelConversionOf decides whether a pair converts and names the format that
 * comes out, which can differ from the one asked for; ConvertPixels must be given that result and
 * not the target. Source pixels are widened to four channels and packed again one by one, except
 * for the bump map, which compares neighbouring pixels.
 */
#include "Common/Image/PixelConversion.h"

#include <algorithm>
#include <cstring>

namespace
{
struct cBgra
{
    uint32_t b, g, r, a;
};

// Three-byte pixels count as opaque; for both 32-bit formats the fourth byte is taken as alpha.
cBgra ReadSource(int bytes, const uint8_t* pixel)
{
    return {pixel[0], pixel[1], pixel[2], bytes == 4 ? pixel[3] : 0xFFu};
}

void WriteWord(uint8_t* pixel, uint32_t word)
{
    pixel[0] = uint8_t(word);
    pixel[1] = uint8_t(word >> 8);
}

// Packing keeps the high bits of each channel: red 255, green 128, blue 0 gives 31 << 11 | 32 << 5
// = 0xFC00.
uint32_t ToR5G6B5(const cBgra& c) { return (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3); }
// Alpha has a single bit here, set from 128 upwards.
uint32_t ToA1R5G5B5(const cBgra& c) { return (c.a >> 7) << 15 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3); }
uint32_t ToA4R4G4B4(const cBgra& c) { return (c.a >> 4) << 12 | (c.r >> 4) << 8 | (c.g >> 4) << 4 | (c.b >> 4); }

// Two bytes can differ by up to 255 either way, so a bare cast would wrap: 200 - 20 = 180 is held
// at 127 and does not turn into -76.
int8_t ClampedDifference(int a, int b) { return int8_t(std::clamp(a - b, -128, 127)); }

// V8U8 from the red channel: the vertical and the horizontal difference,
// wrapping round at the top row and the left column.
void BumpFromRed(const uint8_t* from, uint8_t* to, uint32_t width, uint32_t height)
{
    // The stride of 3 and the offset of 2 fit R8G8B8 only, the one source offered for V8U8.
    const auto red = [&](uint32_t x, uint32_t y) { return int(from[(size_t(y) * width + x) * 3 + 2]); };
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* pixel = to + (size_t(y) * width + x) * 2;
            const int here = red(x, y);
            pixel[0] = uint8_t(ClampedDifference(here, red(x, y == 0 ? height - 1 : y - 1)));
            // A row of reds 10, 50, 40 gives -30, 40, -10, the first pixel being compared with the
            // last.
            pixel[1] = uint8_t(ClampedDifference(here, red(x == 0 ? width - 1 : x - 1, y)));
        }
}
} // namespace

int ConversionSourceBytes(D3DFORMAT source)
{
    switch (source)
    {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 4;
    default:
        return 0;
    }
}

// The result is meaningful only with eConvert: some refusals write it and others leave it alone.
ePixelConversion PixelConversionOf(D3DFORMAT source, D3DFORMAT target, D3DFORMAT& result)
{
    const int bytes = ConversionSourceBytes(source);
    if (bytes == 0)
        return ePixelConversion::eNone;
    switch (target)
    {
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        result = target;
        return ePixelConversion::eConvert;
    case D3DFMT_X1R5G5B5:
        result = D3DFMT_A1R5G5B5;
        return bytes == 3 ? ePixelConversion::eConvert : ePixelConversion::eNone;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        result = D3DFMT_A8R8G8B8;
        return bytes == 3 ? ePixelConversion::eConvert : ePixelConversion::eNone;
    case D3DFMT_V8U8:
        result = D3DFMT_V8U8;
        return bytes == 3 ? ePixelConversion::eConvert : ePixelConversion::eUnsupported;
    case D3DFMT_L6V5U5:
    case D3DFMT_X8L8V8U8:
        return bytes == 3 ? ePixelConversion::eNone : ePixelConversion::eUnsupported;
    default:
        return ePixelConversion::eNone;
    }
}

void ConvertPixels(D3DFORMAT source, D3DFORMAT result, const uint8_t* from, uint8_t* to, uint32_t width,
                   uint32_t height)
{
    // Handled before the loop, which sees one pixel at a time and so cannot form differences
    // between neighbours.
    if (result == D3DFMT_V8U8)
        return BumpFromRed(from, to, width, height);
    const int bytes = ConversionSourceBytes(source);
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i, from += bytes)
    {
        const cBgra c = ReadSource(bytes, from);
        switch (result)
        {
        case D3DFMT_A8R8G8B8:
        {
            // Alpha is written as a constant because this result is offered for three-byte sources
            // only.
            const uint8_t pixel[4] = {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0xFF};
            std::memcpy(to + 4 * i, pixel, 4);
            break;
        }
        case D3DFMT_R5G6B5:
            WriteWord(to + 2 * i, ToR5G6B5(c));
            break;
        case D3DFMT_A1R5G5B5:
            WriteWord(to + 2 * i, ToA1R5G5B5(c));
            break;
        case D3DFMT_A4R4G4B4:
            WriteWord(to + 2 * i, ToA4R4G4B4(c));
            break;
        default:
            break;
        }
    }
}

// An odd side loses its last row or column: a width of 5 gives 2 pixels, read from columns 0 to 3.
// A side of 1 halves to 0, and nothing is written.
void HalveLevel(int bytesPerPixel, int filter, const uint8_t* from, uint32_t width, uint32_t height, uint8_t* to)
{
    if (filter != 0 && filter != 1)
        return;
    const uint32_t halfWidth = width / 2, halfHeight = height / 2;
    const size_t row = size_t(width) * bytesPerPixel;
    for (uint32_t y = 0; y < halfHeight; ++y)
        for (uint32_t x = 0; x < halfWidth; ++x)
        {
            const uint8_t* topLeft = from + size_t(2 * y) * row + size_t(2 * x) * bytesPerPixel;
            uint8_t* pixel = to + (size_t(y) * halfWidth + x) * bytesPerPixel;
            for (int channel = 0; channel < bytesPerPixel; ++channel)
            {
                if (filter == 0)
                {
                    pixel[channel] = topLeft[channel];
                    continue;
                }
                const uint32_t sum = topLeft[channel] + topLeft[channel + bytesPerPixel] + topLeft[row + channel] +
                                     topLeft[row + channel + bytesPerPixel];
                // The sum reaches at most 1020, so the shifted value fits a byte. It rounds down:
                // 10, 11, 11, 11 add up to 43 and give 10.
                pixel[channel] = uint8_t(sum >> 2);
            }
        }
}

void SampleReduced(int bytesPerPixel, const uint8_t* from, uint32_t width, int shift, uint8_t* to,
                   uint32_t targetWidth, uint32_t targetHeight)
{
    for (uint32_t y = 0; y < targetHeight; ++y)
        for (uint32_t x = 0; x < targetWidth; ++x)
        {
            // With shift 2, targets 0 and 1 read source columns 2 and 6. As shift is always less
            // than 2^shift, the sample stays inside its own block, provided the target sides are
            // no larger than the source sides >> shift.
            const size_t sourceX = (size_t(x) << shift) + size_t(shift);
            const size_t sourceY = (size_t(y) << shift) + size_t(shift);
            std::memcpy(to + (size_t(y) * targetWidth + x) * bytesPerPixel,
                        from + (sourceY * width + sourceX) * bytesPerPixel, size_t(bytesPerPixel));
        }
}
