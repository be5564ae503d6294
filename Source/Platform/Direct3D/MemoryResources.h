// Resources whose pixels, vertices and indices live in system memory.
//
// Both backends keep every resource's data here: the recorder has nothing
// else, and the OpenGL backend uploads a texture from its memory levels when
// it is bound after a change, and draws vertex and index buffers from memory
// as client arrays. A surface counts its writing unlocks so that an owner can
// tell whether its copy on the GPU is stale.
#pragma once

#include "Platform/Direct3D/D3D8.h"

#include <memory>
#include <vector>

class cMemoryTexture;

// Compressed levels are locked and stored in blocks of 4 x 4 pixels.
inline constexpr uint32_t kDxtBlockSize = 4;

class cMemorySurface : public IDirect3DSurface8
{
public:
    cMemorySurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t usage = 0,
                   D3DPOOL pool = D3DPOOL_SYSTEMMEM);

    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect() override;

    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }
    D3DFORMAT GetFormat() const { return m_Format; }
    uint32_t GetPitch() const { return m_Pitch; }
    uint8_t* GetBits() { return m_Bits.data(); }
    size_t GetSize() const { return m_Bits.size(); }
    const uint8_t* GetBits() const { return m_Bits.data(); }
    bool IsLocked() const { return m_Locked; }
    // Grows by one with every unlock that may have written.
    uint32_t GetVersion() const { return m_Version; }
    void MarkChanged() { ++m_Version; }
    // The texture whose mip level this is, or null for a plain surface.
    cMemoryTexture* GetContainer() const { return m_Container; }
    uint32_t GetLevel() const { return m_Level; }
    void SetContainer(cMemoryTexture* texture, uint32_t level) { m_Container = texture, m_Level = level; }

    // Sets every pixel of a colour-format surface to `colour` (in the
    // format's own bits); other formats are left alone.
    void Fill(D3DCOLOR colour);

protected:
    // The backend's chance to fill the memory before a lock hands it out.
    virtual void BeforeLock() {}

private:
    uint32_t m_Width;
    uint32_t m_Height;
    D3DFORMAT m_Format;
    uint32_t m_Usage;
    D3DPOOL m_Pool;
    uint32_t m_Pitch;
    std::vector<uint8_t> m_Bits;
    bool m_Locked = false;
    bool m_LockedReadOnly = false;
    uint32_t m_Version = 0;
    cMemoryTexture* m_Container = nullptr; // not owned: the texture owns its levels
    uint32_t m_Level = 0;
};

class cMemoryTexture : public IDirect3DTexture8
{
public:
    // levels 0 means a full chain down to 1 x 1.
    cMemoryTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool);
    ~cMemoryTexture() override;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    uint32_t GetLevelCount() override { return uint32_t(m_Levels.size()); }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface) override;
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags) override;
    HRESULT UnlockRect(uint32_t level) override;

    cMemorySurface& Level(uint32_t level) { return *m_Levels[level]; }
    D3DFORMAT GetFormat() const { return m_Format; }
    // The sum of the levels' versions: changes whenever any level may have.
    uint32_t GetVersion() const;

    // Whether the layer can hold textures of this format: the colour
    // formats R8G8B8 to A4R4G4B4, the bump formats V8U8, L6V5U5 and
    // X8L8V8U8, DXT1 to DXT5 and the depth formats.
    static bool IsSupportedFormat(D3DFORMAT format);
    // Whether a texture of this format can be made for this usage: depth
    // formats exactly with D3DUSAGE_DEPTHSTENCIL, render targets in the
    // colour formats.
    static bool CanCreate(D3DFORMAT format, uint32_t usage);

private:
    D3DFORMAT m_Format;
    std::vector<cMemorySurface*> m_Levels;
};

// The bytes of a vertex or an index buffer. A lock hands out a pointer into
// them, so unlocking has nothing to copy. Every lock for writing and its
// unlock raise the version, so that copies kept elsewhere know when to
// follow.
template <class tInterface>
class tMemoryBuffer : public tInterface
{
public:
    HRESULT Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags) override;
    HRESULT Unlock() override;

    const uint8_t* GetData() const { return m_Data.get(); }
    uint32_t GetSize() const { return m_Size; }
    uint32_t GetUsage() const { return m_Usage; }
    uint32_t GetVersion() const { return m_Version; }

protected:
    // The bytes are left as they come, as Direct3D leaves a new buffer's:
    // every user writes what it draws, and clearing them first would cost a
    // pass over every model loaded.
    tMemoryBuffer(uint32_t length, uint32_t usage, D3DPOOL pool)
        : m_Usage(usage), m_Pool(pool), m_Data(new uint8_t[length]), m_Size(length)
    {
    }

    uint32_t m_Usage;
    D3DPOOL m_Pool;
    std::unique_ptr<uint8_t[]> m_Data;
    uint32_t m_Size;
    uint32_t m_Version = 0;
    bool m_Writing = false;
};

class cMemoryVertexBuffer : public tMemoryBuffer<IDirect3DVertexBuffer8>
{
public:
    cMemoryVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool);

    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

private:
    uint32_t m_FVF;
};

class cMemoryIndexBuffer : public tMemoryBuffer<IDirect3DIndexBuffer8>
{
public:
    cMemoryIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;

    D3DFORMAT GetFormat() const { return m_Format; }

private:
    D3DFORMAT m_Format;
};

// Vertices drawn for `primitiveCount` primitives of `type`.
uint32_t D3DVertexCount(D3DPRIMITIVETYPE type, uint32_t primitiveCount);
