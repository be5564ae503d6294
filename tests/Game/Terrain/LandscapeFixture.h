// A small landscape for the tests that draw it: a flat height map of two
// meshes side by side, each exactly one terrain tile wide, and a data tree
// with the bundled landscape and info-disc materials, one flat-coloured
// picture per tile and a white detail texture.
#pragma once

#include "Common/System/DirFinder.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/TerrainTextures.h"

#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace landscape_fixture
{
// Two cells a world unit: 65 × 33 cells make two meshes of 64 × 64 units.
constexpr int kColumns = 65;
constexpr int kRows = 33;
constexpr float kBlock = 2.0f;
constexpr float kMeshSize = 64.0f;

// The tiles' colours, as stored in a TGA (blue, green, red).
constexpr uint32_t kTileColours[2] = {0xFFD02010, 0xFF1040E0};
constexpr const char* kTextureName = "gfx/terrain/two_000_000.tga";
constexpr const char* kDetailName = "GFX/TERRAIN/WHITE.tga";

class cLandscapeMap : public cWorldTerrainMap
{
public:
    explicit cLandscapeMap(int value = 0) : m_Cells(size_t(kColumns) * kRows, value) {}
    int GetColumns() const override { return kColumns; }
    int GetRows() const override { return kRows; }
    float GetCellWidth() const override { return kBlock; }
    float GetCellHeight() const override { return kBlock; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    int GetCell(int i, int j) const override { return m_Cells[size_t(j) * kColumns + i]; }
    void SetCell(int i, int j, int value) override { m_Cells[size_t(j) * kColumns + i] = value; }
    float GetInterpolatedValue(float, float) const override { return 0; }

private:
    std::vector<int> m_Cells;
};

inline std::string FlatTga(uint32_t argb)
{
    std::string pixels;
    for (int i = 0; i < 16; ++i)
        pixels += std::string{char(argb & 0xFF), char(argb >> 8 & 0xFF), char(argb >> 16 & 0xFF)};
    return image_files::Tga(4, 4, 24, pixels);
}

// The name the tile of a mesh origin is found under.
inline CString TileName(float x)
{
    return cTerrainTextureNames(kTextureName, kDetailName, false).TileFileName(x, 0);
}

// The bundled landscape and info-disc materials, the two tiles and the
// detail texture; the data tree's index is dropped so that the texture
// cache finds them.
inline void WriteTree(const cTempTree& tree, const std::string& dataDir)
{
    for (const char* name : {"shaders/materials/landscape.mat", "shaders/materials/infodisc.mat"})
    {
        std::ifstream material(dataDir + "/" + name);
        std::stringstream text;
        text << material.rdbuf();
        tree.Write(name, text.str());
    }
    for (int tile = 0; tile < 2; ++tile)
        tree.Write(TileName(tile * kMeshSize).GetString(), FlatTga(kTileColours[tile]));
    tree.Write(kDetailName, FlatTga(0xFFFFFFFF));
    cDirFinder::Forget();
}

inline cTerrainTextureNames Textures() { return cTerrainTextureNames(kTextureName, kDetailName, false); }
} // namespace landscape_fixture
