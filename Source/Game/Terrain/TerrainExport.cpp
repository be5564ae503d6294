/*
 * Scans the map once for its lowest and highest cell and again to turn each cell into a grey level
 * between them, with the whole picture built in memory before the file is opened.
 */
#include "Game/Terrain/TerrainExport.h"

#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "Game/App/World/WorldServices.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace
{
constexpr int kBitsPerPixel = 24;
constexpr int kLargestSide = 0xFFFF;
} // namespace

float ExportTerrainMapTga(const cWorldTerrainMap& map, const CString& fileName)
{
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
    // A map without cells leaves the limits crossed, so both become 0.
    if (lowest > highest)
        lowest = highest = 0;
    // A flat map gets a range of 1: the division below stays defined and every pixel comes out
    // black.
    if (lowest == highest)
        highest = lowest + 1;
    const int64_t range = static_cast<int64_t>(highest) - lowest;

    const cTgaHeader header = MakeTgaHeader(width, height, kBitsPerPixel);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    size_t at = 0;
    for (int row = height - 1; row >= 0; --row)
        for (int column = 0; column < width; ++column)
        {
            // With limits 10 and 60, a cell of 35 gives 25 * 255 / 50 = 127. The 64-bit product
            // cannot overflow for widely spread values.
            const auto grey = static_cast<uint8_t>((map.GetCell(column, row) - int64_t{lowest}) * 255 / range);
            pixels[at++] = grey;
            pixels[at++] = grey;
            pixels[at++] = grey;
        }
    cFile file(fileName, kFileWrite, true);
    file.Write(header.bytes, kTgaHeaderSize);
    file.Write(pixels.data(), static_cast<int>(pixels.size()));
    file.Close();
    return static_cast<float>(range) * map.GetScale();
}
