/*
 * Works out which tile picture a terrain mesh uses and where its vertices fall in the tile and
 * detail textures. The constructor reduces the given name to a base, and TileFileName adds the
 * tile's column and row to it.
 */
#include "Game/Terrain/TerrainTextures.h"

namespace
{
// A name given by its first tile carries this before its extension.
constexpr const char* kFirstTile = "_000_000";
constexpr int kExtensionLength = 4;

tVec2 RepeatUV(float originX, float originY, float localX, float localY, int period)
{
    // The origin is cut to whole units and wrapped, then the local offset is added: origin 80,
    // local 8 gives (16 + 8) / 64 = 0.375 for the tile.
    const float p = float(period);
    return {(float(int(originX) % period) + localX) / p, (float(int(originY) % period) + localY) / p};
}
} // namespace

cTerrainTextureNames::cTerrainTextureNames(const CString& textureName, const CString& detailName, bool grid)
    : tileBase(textureName), detailTexture(grid ? CString(kGridTexture) : detailName)
{
    // Upper case comes first so that ".tga" also matches below; "ground_000_000.tga" and
    // "ground.tga" both become "GROUND".
    tileBase.MakeUpper();
    const int firstTile = tileBase.Find(kFirstTile);
    const CString extension = tileBase.Right(kExtensionLength);
    if (firstTile >= 0)
        tileBase = tileBase.Left(firstTile);
    else if (extension == ".TGA" || extension == ".DDS")
        tileBase = tileBase.Left(tileBase.GetLength() - kExtensionLength);
}

CString cTerrainTextureNames::TileFileName(float originX, float originY) const
{
    CString name;
    name.Format("%s_%03d_%03d.tga", tileBase.GetString(), int(originX / kTileSize), int(originY / kTileSize));
    return name;
}

CString cTerrainTextureNames::DdsVariant(const CString& tgaName)
{
    return tgaName.Left(tgaName.GetLength() - 3) + "dds";
}

tVec2 TerrainTileUV(float originX, float originY, float localX, float localY)
{
    return RepeatUV(originX, originY, localX, localY, cTerrainTextureNames::kTileSize);
}

tVec2 TerrainDetailUV(float originX, float originY, float localX, float localY)
{
    return RepeatUV(originX, originY, localX, localY, cTerrainTextureNames::kDetailSize);
}
