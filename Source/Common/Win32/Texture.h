// cTexture: the two-dimensional texture of the graphics layer.
//
// A texture keeps the pixels of every mip level in system memory (its
// level copies; their count is the texture's level count) until it is
// uploaded into a device texture, after which only the device texture
// remains. In between the copies can be loaded from a TGA or DDS file,
// converted to another format, given a mip chain or shrunk. A format the
// adapter cannot hold is uploaded through a scratch texture as a 16-bit
// texture of half the size. Textures of the default pool survive a device
// reset: their device texture is released before it and made again after
// it with the same reference count (its pixels are not restored).
//
// Level copies hold their pixels packed, top row first, in Direct3D's byte
// order; DXT levels hold their 4 x 4 blocks row by row.
#pragma once

#include "Common/Win32/GfxApiResource.h"

class IDirect3DTexture8;
class cFile;

class cTexture : public cGfxApiBuffer
{
public:
    cTexture() = default;
    ~cTexture() override;

    int ReleaseDeviceObject() override;
    int RecreateDeviceObject() override;
    int GetLevelSize(int level) override;
    void SetLockRecordCount(int count) override;
    void UnlockAll() override;
    // Converts every level copy to `target` (see PixelConversionOf); throws
    // cException "Ezek a formatumok meg nincsennek megirva!" for 32-bit
    // colour to a bump format, before any level is touched.
    void ConvertFormat(D3DFORMAT target) override;
    // Builds the mip chain of an A8R8G8B8 or R8G8B8 texture in software
    // (filter 0 point, 1 box); `levelCount` 0 means the full chain, 1 cuts
    // the texture to its top level. DXT textures, textures on the device
    // and counts above 1 are left alone.
    void GenerateMipLevels(int filter, int levelCount) override;

    // Sizes the texture and, when `flags` asks for kHasDeviceObject, makes
    // its device texture (retrying once after a discard when the device is
    // out of memory and once in the back buffer's format when it refuses
    // the call); then gives it level copies when it has none. The device's
    // result; a failure leaves the texture without a device texture.
    HRESULT Create(uint32_t width, uint32_t height, int levels, uint32_t usage, D3DFORMAT format, uint32_t pool,
                   uint32_t flags);
    // Fills the texture from a TGA file (level 0) or a DDS file (every
    // level) by the name's extension; other names read nothing. The name is
    // confined to the data tree. Throws the readers' and the file layer's
    // errors; a file too short for its pixels throws before any level is
    // allocated.
    static void LoadFile(const CString& fileName, cTexture& texture);
    // Makes the device texture from the level copies and drops the copies.
    // -1 leaves the conversion out and takes usage 0 and the managed pool.
    static HRESULT Upload(cTexture& texture, uint32_t wantedFlags, int conversion = -1, int usage = -1,
                          int pool = -1);

    // The lock record of `level`, locking the device level when it is not
    // locked yet (null when the texture has no such device level).
    D3DLOCKED_RECT* LockLevel(int level, const D3DRECT* rect, uint32_t flags);
    void UnlockLevel(int level);
    // Resizes the level-copy list; dropped copies are freed, new ones null.
    void SetLevelCount(int count);
    // Gives the level a copy of GetLevelSize bytes when it has none (or a
    // smaller one).
    void EnsureLevelCopy(int level);
    // Frees the level copies (the level count goes with them).
    void FreeSystemCopies();

    // Shrinks a single-level R8G8B8, A8R8G8B8 or R5G6B5 texture by halving
    // until it fits both limits (at most 1024), by point sampling.
    void ReduceToMaxSize(uint32_t maxWidth, uint32_t maxHeight);
    // A new texture holding the pixels [x0, x1) x [y0, y1) of each level;
    // null when the rectangle is empty or leaves the texture.
    cTexture* CopyRegion(int x0, int y0, int x1, int y1);

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    D3DFORMAT GetFormat() const { return m_Format; }
    uint32_t GetUsage() const { return m_Usage; }
    int GetLevelCount() const { return m_LevelCopies.count; }
    uint8_t* GetLevelCopy(int level) const { return m_LevelCopies[level]; }
    IDirect3DTexture8* GetDeviceTexture() const;

private:
    // The width and height of `level` (no minimum).
    uint32_t LevelWidth(int level) const { return m_Width >> level; }
    uint32_t LevelHeight(int level) const { return m_Height >> level; }
    // Takes `block` of `bytes` as the level's copy, freeing the old one.
    void SetLevelCopy(int level, uint8_t* block, int64_t bytes);
    bool HoldsBytes(int level, int64_t bytes) const;
    // The level's copy, replaced by an uninitialised one of `bytes` when it
    // is missing or smaller.
    uint8_t* LevelCopyOfAtLeast(int level, int64_t bytes);
    HRESULT CreateDeviceTexture(int levels);
    // Copies the level copies into `target`'s device levels, never more than
    // a copy holds or a device level takes.
    void CopyLevelsTo(cTexture& target);
    void UploadThroughScratch(uint32_t usage, uint32_t pool, uint32_t wantedFlags);
    void ReadTgaFile(cFile& file);
    void ReadDdsFile(cFile& file);

    uint32_t m_Width = 0;
    uint32_t m_Height = 0;
    tArray<D3DLOCKED_RECT> m_LockRecords;
    tArray<int64_t> m_LevelCopyBytes; // the size of each level copy
    uint32_t m_SavedRefCount = 0;     // of the device texture across a reset
    uint32_t m_SavedLevelCount = 0;
};
