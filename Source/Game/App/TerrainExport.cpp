/*
 * Writes a terrain map as an uncompressed grey TGA picture, stretched so that the lowest cell is
 * black and the highest white. The first pass finds the two extremes, the second turns each cell
 * into a grey. The return value is the height between black and white, without which the greys
 * cannot be turned back into heights.
 */
#include "Game/App/TerrainExport.h"

#include "Common/System/File.h"
#include "Game/App/WorldServices.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kHeaderBytes = 18;
constexpr uint8_t kTrueColour = 2;
constexpr uint8_t kBitsPerPixel = 24;
constexpr uint8_t kDescriptor = 8;
constexpr int kLargestSide = 0xFFFF;
} // namespace

float ExportTerrainMapTga(const cWorldTerrainMap& map, const CString& fileName)
{
    // The header has two bytes for each side, so a larger map is cut at 65535 cells.
    const int width = std::clamp(map.GetColumns(), 0, kLargestSide);
    const int height = std::clamp(map.GetRows(), 0, kLargestSide);
    int lowest = INT_MAX;
    int highest = INT_MIN;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
        {
            lowest = std::min(lowest, map.GetCell(column, row));
            highest = std::max(highest, map.GetCell(column, row));
        }
    // With no cells the extremes keep their start values, lowest above highest.
    if (lowest > highest)
        lowest = highest = 0;
    // A flat map gets a range of 1, which avoids a division by zero and makes every cell black.
    if (lowest == highest)
        highest = lowest + 1;
    const int64_t range = static_cast<int64_t>(highest) - lowest;

    uint8_t header[kHeaderBytes] = {};
    header[2] = kTrueColour;
    // Sides are stored low byte first: 300 becomes 44 and 1.
    header[12] = static_cast<uint8_t>(width & 0xFF);
    header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height & 0xFF);
    header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = kBitsPerPixel;
    header[17] = kDescriptor;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t at = 0;
    // The last map row is written first, because the picture is stored from its bottom line
    // upwards.
    for (int row = height - 1; row >= 0; --row)
        for (int column = 0; column < width; ++column)
        {
            // With extremes 100 and 300, a cell of 150 gives 50 * 255 / 200 = 63. The 64-bit
            // product cannot overflow.
            const auto grey = static_cast<uint8_t>((map.GetCell(column, row) - int64_t{lowest}) * 255 / range);
            pixels[at++] = grey;
            pixels[at++] = grey;
            pixels[at++] = grey;
        }
    cFile file(fileName, kFileWrite, true);
    file.Write(header, kHeaderBytes);
    file.Write(pixels.data(), static_cast<int>(pixels.size()));
    file.Close();
    return static_cast<float>(range) * map.GetScale();
}
