// cImage3d: a picture drawn flat on the screen (menu and interface art,
// icons, cursors, loading pictures).
//
// A TGA picture is cut into power-of-two texture tiles of at most the asked
// size; a DDS picture is one tile as it stands. All tiles are drawn through
// one material ("shaders\materials\image.mat") as quads of the 800 x 600
// reference screen, each texel shifted by 0.375 so that point sampling hits
// the texel a pixel shows. Pictures are shared by name through the image
// server (Image3dServer.h), which makes them and counts their holders:
//
//     cImage3d* image = cImage3dServer::Instance()->GetImage("gfx\\menu\\back.tga", 128, 128, 0);
//     cGfxApi::DrawImage(image, 0, 0, 0xFFFFFFFF);
//     image->DropReference();
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cMaterial;
class cTexture;

class cImage3d : public cRoot
{
    DECLARE_TAGS(cImage3d, cRoot);

public:
    static constexpr const char* kMaterialFile = "shaders\\materials\\image.mat";
    // The tile size of an image before it is loaded.
    static constexpr int kDefaultTileSize = 128;

    // Loads the picture (Load); its count is 1, the caller's.
    cImage3d(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat);
    // Leaves the image server and gives the tiles and the material back.
    ~cImage3d() override;
    cImage3d(const cImage3d&) = delete;
    cImage3d& operator=(const cImage3d&) = delete;

    // The TGA file of the name when the data tree has one, else its DDS
    // file, else the TGA name (whose absence is the file layer's error).
    // Target format 0 keeps 32-bit pictures in A8R8G8B8 and turns 24-bit
    // ones into X8R8G8B8. Header faults throw the readers' exceptions.
    void Load(const CString& name, int maxTileWidth, int maxTileHeight, D3DFORMAT targetFormat);

    virtual void SetRefCount(int count) { m_RefCount = count; }
    virtual int* GetRefCountAddress() { return &m_RefCount; }
    void AddReference() { SetRefCount(*GetRefCountAddress() + 1); }
    // The holder that drops the count to 0 deletes the image.
    void DropReference();
    int GetRefCount() const { return m_RefCount; }

    const CString& GetName() const { return m_Name; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetTilesAcross() const { return m_TilesAcross; }
    int GetTilesDown() const { return m_TilesDown; }
    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    cMaterial* GetMaterial() const { return m_Material; }
    const tArray<cTexture*>& GetTiles() const { return m_Tiles; }

private:
    void Clear();
    void LoadDds(const CString& file);
    void LoadTga(const CString& file, D3DFORMAT targetFormat);
    void UseTileInMaterial(cTexture* tile);

    int m_RefCount = 1;
    CString m_Name;
    int m_Width = 0, m_Height = 0;
    int m_TilesAcross = 0, m_TilesDown = 0;
    int m_TileWidth = kDefaultTileSize, m_TileHeight = kDefaultTileSize;
    cMaterial* m_Material = nullptr;
    tArray<cTexture*> m_Tiles; // one reference each
};
