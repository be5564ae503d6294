/*
 * Checks how texture file names are built from a world's texture name and how texture coordinates
 * are derived from a mesh origin. Both rest on tiles 64 units wide: the origin picks the tile, and
 * what remains of it starts the coordinates.
 */
#include "Game/Terrain/TerrainTextures.h"

#include <gtest/gtest.h>

#include <string>

// A trailing _000_000 and a .tga or .dds extension are dropped, while .png stays in the base. Tile
// 64, 128 gives 001_002, and the grid flag replaces the detail texture.
TEST(TerrainTextures, NamesFromTheWorldsProperties)
{
    struct cCase
    {
        const char* textureName;
        bool grid;
        const char* base;
        const char* tileAt64x128;
        const char* detail;
    } cases[] = {
        {"gfx/terrain/hills/h1_000_000.tga", false, "GFX/TERRAIN/HILLS/H1", "GFX/TERRAIN/HILLS/H1_001_002.tga", "d.tga"},
        {"gfx/terrain/level_01/m1_000_000.dds", false, "GFX/TERRAIN/LEVEL_01/M1", "GFX/TERRAIN/LEVEL_01/M1_001_002.tga",
         "d.tga"},
        {"Ground.dds", false, "GROUND", "GROUND_001_002.tga", "d.tga"},
        {"Ground.png", true, "GROUND.PNG", "GROUND.PNG_001_002.tga", "Gfx/Terrain/Editor_raster.dds"},
    };
    for (const cCase& c : cases)
    {
        const cTerrainTextureNames names(c.textureName, "d.tga", c.grid);
        EXPECT_EQ(std::string(names.tileBase.GetString()), c.base);
        EXPECT_EQ(std::string(names.TileFileName(64, 128).GetString()), c.tileAt64x128);
        EXPECT_EQ(std::string(names.detailTexture.GetString()), c.detail);
    }
    EXPECT_EQ(std::string(cTerrainTextureNames::DdsVariant("A_001_002.tga").GetString()), "A_001_002.dds");
}

// The vertex offset is added after the origin is reduced, so 32 + 32 gives 1.0 and does not wrap
// to 0. For y, 160 leaves 32, and 32 + 8 is 40 of 64. Detail repeats every 16 units: 40 leaves 8,
// plus 4 is 12.
TEST(TerrainTextures, CoordinatesStartInsideTheTileOfTheMeshOrigin)
{
    const cTerrainTextureNames names("t", "d", false);
    EXPECT_EQ(std::string(names.TileFileName(32, 0).GetString()), "T_000_000.tga");
    EXPECT_FLOAT_EQ(TerrainTileUV(32, 0, 0, 0).x, 0.5f);
    EXPECT_FLOAT_EQ(TerrainTileUV(32, 0, 32, 0).x, 1.0f);
    EXPECT_FLOAT_EQ(TerrainTileUV(96, 160, 0, 8).y, 40.0f / 64);
    EXPECT_FLOAT_EQ(TerrainDetailUV(40, 0, 4, 0).x, 12.0f / 16);
}
