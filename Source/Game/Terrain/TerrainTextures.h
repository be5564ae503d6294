// Terrain texture names and coordinates. The ground is painted with a tile
// of the world's terrain texture, one tile file per 64 × 64 world units
// named by its column and row, and a detail texture repeated every 16 world
// units; in the editor the world's "Grid" shows a raster picture instead of
// the detail texture.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

struct cTerrainTextureNames
{
    // Both world units.
    static constexpr int kTileSize = 64;
    static constexpr int kDetailSize = 16;
    // The picture the editor's grid shows in the detail layer.
    static constexpr const char* kGridTexture = "Gfx/Terrain/Editor_raster.dds";

    // From the world's "TextureName" (any tile's name, the first tile's
    // included, or a base name), "DetailName" and "Grid".
    cTerrainTextureNames(const CString& textureName, const CString& detailName, bool grid);

    // The ".tga" name of the tile covering a mesh origin, and its ".dds" twin.
    CString TileFileName(float originX, float originY) const;
    static CString DdsVariant(const CString& tgaName);

    CString tileBase;
    CString detailTexture;
};

// A vertex's two coordinate pairs: the tile's (0 to 1 across a tile) and
// the detail texture's, from the mesh origin and the vertex's local position.
tVec2 TerrainTileUV(float originX, float originY, float localX, float localY);
tVec2 TerrainDetailUV(float originX, float originY, float localX, float localY);
