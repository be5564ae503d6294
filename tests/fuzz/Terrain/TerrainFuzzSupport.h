// One fuzz input for the terrain maps: a small world, a level version, a
// TerrainMaps.inf text and the bytes of a level's map block. Shared by the
// libFuzzer target and the test that replays kept inputs.
//
// Layout: world width (byte, 1..64), world length (byte, 1..64), version
// (byte), text length (16-bit little-endian), the text, then the block.
#pragma once

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace TerrainFuzz
{
constexpr size_t kHeaderSize = 5;
constexpr int kMaxWorldSide = 64;

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The block written after a read ("out.bin") holds the maps' values
// exactly: read into new maps and written again, it gives the same bytes.
inline bool BlockReadsBack(const std::filesystem::path& folder, float width, float length)
{
    cTerrainMapServer server(width, length, [] { return int(kTerrainMapsCurrentVersion); });
    {
        cFile block((folder / "out.bin").string().c_str(), kFileRead);
        server.Serialize(block, true);
    }
    {
        cFile again((folder / "again.bin").string().c_str(), kFileWrite);
        server.Serialize(again, false);
    }
    return ReadBytes(folder / "out.bin") == ReadBytes(folder / "again.bin");
}

// False when the readers misbehaved: anything thrown but a file error, or
// a map set that does not write back in the current form after a read, or
// whose written values do not read back.
// `folder` is the data root; the input's files are written there.
inline bool InputHolds(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    if (size < kHeaderSize)
        return true;
    const float width = float(1 + data[0] % kMaxWorldSide), length = float(1 + data[1] % kMaxWorldSide);
    const int version = data[2] % 10;
    const size_t textSize = std::min(size - kHeaderSize, size_t(data[3] | data[4] << 8));
    WriteFile(folder / "Inf/TerrainMaps.inf", data + kHeaderSize, textSize);
    WriteFile(folder / "block.bin", data + kHeaderSize + textSize, size - kHeaderSize - textSize);
    try
    {
        cTerrainMapServer server(width, length, [version] { return version; });
        {
            cFile block((folder / "block.bin").string().c_str(), kFileRead);
            server.Serialize(block, true);
        }
        cFile out((folder / "out.bin").string().c_str(), kFileWrite);
        server.Serialize(out, false);
        int64_t expected = cTerrainMapServer::kTagLength;
        for (cTerrainMap* map : server.GetMaps())
            if (map->GetTransfer() != 0 && !map->IsA<cBitTerrainMap>())
            {
                const int64_t cellSize = map->IsA<cWordTerrainMap>() ? 2 : 1;
                expected += map->GetName().GetLength() + 1 + 8 + int64_t(map->GetWidth()) * map->GetHeight() * cellSize;
            }
        if (out.Tell() != expected)
            return false;
        out.Close();
        return BlockReadsBack(folder, width, length);
    }
    catch (const cFileException&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace TerrainFuzz
