/*
 * Loads a picture as a grid of textures drawn through one material. Load derives the file names
 * and takes one of two ways: a DDS file becomes a single tile, while a TGA file is read whole and
 * cut into tiles, row by row. The tile list holds a reference to each texture until Clear gives
 * them back, which happens before a load, after a failed one and on destruction.
 */
#include "Common/Win32/Drawing/Image3d.h"

#include "Common/Image/Dds.h"
#include "Common/Image/Tga.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/DirFinder.h"
#include "Common/System/File.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"

#include <cstring>
#include <vector>

namespace
{
constexpr D3DFORMAT kTargetByDepth = D3DFMT_UNKNOWN; // target 0: chosen by the picture's depth
constexpr uint32_t kCopiesOnly = 1;                  // Create: level copies, no device texture yet
constexpr uint32_t kManagedPool = 1;

// 300 gives 512, 256 stays 256, and 0 gives 1.
int PowerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value)
        power *= 2;
    return power;
}

// The part of the picture a tile holds: the full tile, or what is left of
// the picture in the last column or row.
int TilePart(int size, int tile, int index, int count)
{
    // A picture 600 wide in tiles of 256 has three columns, the last holding 88; at 512 the rest
    // is 0 and the last of two is full.
    const int rest = size % tile;
    return index == count - 1 && rest != 0 ? rest : tile;
}
} // namespace

cImage3d::cImage3d(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat)
{
    try
    {
        Load(name, maxTileWidth, maxTileHeight, targetFormat);
    }
    catch (...)
    {
        // The destructor does not run after a throw here, so the tiles and the material are given
        // back now.
        Clear();
        throw;
    }
}

cImage3d::~cImage3d()
{
    if (cImage3dServer* server = cImage3dServer::Existing())
        server->RemoveImage(m_Name);
    Clear();
    m_Tiles.Free();
}

void cImage3d::DropReference()
{
    SetRefCount(*GetRefCountAddress() - 1);
    if (m_RefCount <= 0)
        Release();
}

// Can run again on a cleared picture: the list is empty and the material null by then. The name is
// kept.
void cImage3d::Clear()
{
    for (cTexture* tile : m_Tiles)
        cGfxApiResource::GiveBack(tile);
    m_Tiles.SetCount(0);
    if (m_Material)
        m_Material->DropReference();
    m_Material = nullptr;
    m_Width = m_Height = m_TilesAcross = m_TilesDown = 0;
    m_TileWidth = m_TileHeight = kDefaultTileSize;
}

void cImage3d::Load(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat)
{
    Clear();
    m_TileWidth = maxTileWidth;
    m_TileHeight = maxTileHeight;
    m_Material = new cMaterial(kMaterialFile, nullptr, nullptr, false);
    m_Name = name;
    // The given ending does not matter: "menu/logo.bmp" leads to "menu/logo.tga" and
    // "menu/logo.dds".
    const int dot = name.Find('.');
    const CString base = dot < 0 ? CString() : name.Left(dot + 1);
    const CString dds = base + "dds", tga = base + "tga";
    const cDirFinder* index = cDirFinder::Instance();
    // The DDS file is used only when there is no TGA file; with neither, the TGA name is tried.
    if (!index->FileExists(tga) && index->FileExists(dds))
        LoadDds(dds);
    else
        LoadTga(tga, targetFormat);
}

void cImage3d::UseTileInMaterial(cTexture* tile)
{
    if (m_Material->GetPassCount() > 0 && m_Material->GetPass(0).GetLayerCount() > 0)
        m_Material->GetPass(0).GetLayer(0).SetTexture(tile);
}

void cImage3d::LoadDds(const CString& file)
{
    {
        // The block ends the life of this cFile before GetTexture is given the same file.
        cFile image(file, kFileMemoryImageMode);
        const cDdsHeader header = ReadDds(image);
        m_Width = int(header.width);
        m_Height = int(header.height);
    }
    m_TileWidth = m_Width;
    m_TileHeight = m_Height;
    m_TilesAcross = m_TilesDown = 1;
    cTexture* tile = cGfxApi::GetTexture(file);
    if (!tile)
        return;
    cTexture::Upload(*tile, cGfxApiBuffer::kHasDeviceObject);
    m_Tiles.Add(tile);
    UseTileInMaterial(tile);
}

void cImage3d::LoadTga(const CString& file, D3DFORMAT targetFormat)
{
    cFile image(file, kFileMemoryImageMode);
    const cTgaHeader header = ReadTga(image);
    m_Width = header.GetWidth();
    m_Height = header.GetHeight();
    // A tile larger than the picture shrinks: a picture 100 wide with tiles of 256 gets a tile of
    // 128.
    if (m_TileWidth > m_Width)
        m_TileWidth = PowerOfTwoAtLeast(m_Width);
    if (m_TileHeight > m_Height)
        m_TileHeight = PowerOfTwoAtLeast(m_Height);
    // Rounds up: 600 in tiles of 256 gives 599 / 256 + 1 = 3, and 512 gives 2.
    m_TilesAcross = (m_Width - 1) / m_TileWidth + 1;
    m_TilesDown = (m_Height - 1) / m_TileHeight + 1;
    const bool alpha = header.GetBitsPerPixel() == 32;
    const D3DFORMAT source = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;
    if (targetFormat == kTargetByDepth)
        targetFormat = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    std::vector<uint8_t> pixels(size_t(header.GetImageBytes()));
    TgaReadRows(header, image, pixels.data());

    const int bytes = header.GetBytesPerPixel();
    for (int row = 0; row < m_TilesDown; ++row)
        for (int column = 0; column < m_TilesAcross; ++column)
        {
            auto* tile = new cTexture;
            // Listed before it is filled, so that Clear gives it back if a later step throws.
            m_Tiles.Add(tile);
            tile->Create(uint32_t(m_TileWidth), uint32_t(m_TileHeight), 1, 0, source, kManagedPool, kCopiesOnly);
            tile->EnsureLevelCopy(0);
            uint8_t* level = tile->GetLevelCopy(0);
            const size_t tileRow = size_t(m_TileWidth) * bytes;
            // Tiles at the right and bottom edge may be covered only in part; the remainder stays
            // zero.
            std::memset(level, 0, tileRow * size_t(m_TileHeight));
            const int width = TilePart(m_Width, m_TileWidth, column, m_TilesAcross);
            const int height = TilePart(m_Height, m_TileHeight, row, m_TilesDown);
            for (int y = 0; y < height; ++y)
            {
                const size_t from = (size_t(row * m_TileHeight + y) * size_t(m_Width) + size_t(column * m_TileWidth)) * bytes;
                std::memcpy(level + size_t(y) * tileRow, &pixels[from], size_t(width) * bytes);
            }
            // Converted only after the copy, which counts in the file's bytes per pixel, and
            // before the upload, so the device gets the target format.
            tile->ConvertFormat(targetFormat);
            cTexture::Upload(*tile, cGfxApiBuffer::kHasDeviceObject);
        }
    UseTileInMaterial(m_Tiles[0]);
}
