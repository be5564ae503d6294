// System-memory surfaces, textures and buffers shared by both backends.
#include "Platform/Direct3D/MemoryResources.h"

#include "Platform/Direct3D/PixelFormats.h"

#include <algorithm>
#include <cstring>

// The pitch must be ready before the bits are sized from it; that rests on m_Pitch being declared
// before m_Bits, not on the order written here. The vector starts zeroed.
cMemorySurface::cMemorySurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t usage, D3DPOOL pool)
    : m_Width(width), m_Height(height), m_Format(format), m_Usage(usage), m_Pool(pool),
      m_Pitch(D3DRowPitch(format, width)), m_Bits(size_t(m_Pitch) * D3DStorageRows(format, height))
{
}

HRESULT cMemorySurface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_Format, D3DRTYPE_SURFACE, m_Usage, m_Pool, uint32_t(m_Bits.size()), m_Width, m_Height};
    return D3D_OK;
}

// Only the rectangle's top left corner is used: it selects where pBits points, and the pitch stays
// that of the whole surface. A second lock is refused until the first is undone, and a failed call
// changes neither the lock state nor `locked`.
HRESULT cMemorySurface::LockRect(D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags)
{
    if (!locked || m_Locked)
        return D3DERR_INVALIDCALL;
    size_t offset = 0;
    if (rect)
    {
        if (rect->x1 < 0 || rect->y1 < 0 || uint32_t(rect->x1) >= m_Width || uint32_t(rect->y1) >= m_Height)
            return D3DERR_INVALIDCALL;
        const uint32_t x = uint32_t(rect->x1), y = uint32_t(rect->y1);
        if (const unsigned blockBytes = D3DDxtBlockBytes(m_Format))
        {
            // A compressed level is locked at a block's corner.
            if (x % kDxtBlockSize != 0 || y % kDxtBlockSize != 0)
                return D3DERR_INVALIDCALL;
            // Rows of blocks take the place of rows of pixels: in DXT1, with 8 bytes a block, the
            // corner x = 8, y = 4 lies one pitch plus 2 * 8 bytes in.
            offset = size_t(y / kDxtBlockSize) * m_Pitch + size_t(x / kDxtBlockSize) * blockBytes;
        }
        else
            offset = size_t(y) * m_Pitch + size_t(x) * D3DFormatBytesPerPixel(m_Format);
    }
    // Runs after the last check, so a refused lock costs nothing, and before the pointer is handed
    // out, so the caller sees memory the backend has brought up to date.
    BeforeLock();
    m_Locked = true;
    m_LockedReadOnly = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = int32_t(m_Pitch);
    locked->pBits = m_Bits.data() + offset;
    return D3D_OK;
}

HRESULT cMemorySurface::UnlockRect()
{
    if (!m_Locked)
        return D3DERR_INVALIDCALL;
    // The version rises here and not at the lock, once the caller has finished writing. A
    // read-only lock leaves it alone, so that reading a surface does not make copies of it look
    // stale.
    m_Locked = false;
    if (!m_LockedReadOnly)
        ++m_Version;
    return D3D_OK;
}

void cMemorySurface::Fill(D3DCOLOR colour)
{
    if (D3DIsColourFormat(m_Format))
    {
        const unsigned bytes = D3DFormatBytesPerPixel(m_Format);
        for (size_t i = 0; i + bytes <= m_Bits.size(); i += bytes)
            D3DWriteArgb(m_Format, &m_Bits[i], colour);
    }
    // Raised for the formats left alone too; at worst an owner refreshes a copy that had not
    // changed.
    ++m_Version;
}

// ---------------------------------------------------------------- textures

cMemoryTexture::cMemoryTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                               D3DPOOL pool)
    : m_Format(format)
{
    // A size of 0 is raised to 1. Both sides are then halved down to 1, so 8 x 2 gives 8 x 2, 4 x
    // 1, 2 x 1 and 1 x 1. The chain stops at 1 x 1 even when more levels were asked for, so
    // m_Levels can be shorter than `levels`.
    uint32_t w = std::max(width, 1u), h = std::max(height, 1u);
    for (uint32_t level = 0; levels == 0 || level < levels; ++level)
    {
        m_Levels.push_back(new cMemorySurface(w, h, format, usage, pool));
        m_Levels.back()->SetContainer(this, level);
        if (w == 1 && h == 1)
            break;
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
}

cMemoryTexture::~cMemoryTexture()
{
    for (cMemorySurface* level : m_Levels)
        level->Release();
}

HRESULT cMemoryTexture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->GetDesc(desc);
}

HRESULT cMemoryTexture::GetSurfaceLevel(uint32_t level, IDirect3DSurface8** surface)
{
    if (!surface || level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    // The caller gets a reference of its own and must release it; the texture keeps the one it has
    // held since the level was made.
    m_Levels[level]->AddRef();
    *surface = m_Levels[level];
    return D3D_OK;
}

HRESULT cMemoryTexture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const D3DRECT* rect, uint32_t flags)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->LockRect(locked, rect, flags);
}

HRESULT cMemoryTexture::UnlockRect(uint32_t level)
{
    if (level >= m_Levels.size())
        return D3DERR_INVALIDCALL;
    return m_Levels[level]->UnlockRect();
}

// Level versions only count up, so a change in one cannot be cancelled by another. Compare the sum
// for being different, not for being greater, as it wraps round like any unsigned number.
uint32_t cMemoryTexture::GetVersion() const
{
    uint32_t sum = 0;
    for (const cMemorySurface* level : m_Levels)
        sum += level->GetVersion();
    return sum;
}

bool cMemoryTexture::IsSupportedFormat(D3DFORMAT format)
{
    return D3DIsColourFormat(format) || D3DIsBumpFormat(format) || D3DIsDxtFormat(format) ||
           D3DIsDepthFormat(format);
}

bool cMemoryTexture::CanCreate(D3DFORMAT format, uint32_t usage)
{
    if (!IsSupportedFormat(format))
        return false;
    // Depth formats serve only as depth targets, and depth targets need one.
    if (D3DIsDepthFormat(format) != ((usage & D3DUSAGE_DEPTHSTENCIL) != 0))
        return false;
    // Drawing goes into plain colour formats only.
    return !(usage & D3DUSAGE_RENDERTARGET) || D3DIsColourFormat(format);
}

// ---------------------------------------------------------------- buffers

// A size of 0 locks from offset to the end.
template <class tInterface>
HRESULT tMemoryBuffer<tInterface>::Lock(uint32_t offset, uint32_t size, uint8_t** data, uint32_t flags)
{
    // Testing the offset first keeps m_Size - offset from wrapping. With 100 bytes and offset 90,
    // a size of 20 is more than the 10 left and is refused. An offset equal to the size passes and
    // yields a pointer just past the data.
    if (!data || offset > m_Size || (size != 0 && size > m_Size - offset))
        return D3DERR_INVALIDCALL;
    *data = m_Data.get() + offset;
    if (!(flags & D3DLOCK_READONLY))
    {
        // Raised at the lock and again at the unlock: a copy taken between the two may hold
        // half-written data, and the second step makes it stale again.
        ++m_Version;
        m_Writing = true;
    }
    return D3D_OK;
}

template <class tInterface>
HRESULT tMemoryBuffer<tInterface>::Unlock()
{
    if (m_Writing)
        ++m_Version;
    m_Writing = false;
    return D3D_OK;
}

// The member bodies are in this source file and not in the header, so the two interfaces in use
// are instantiated here. A buffer over another interface would need its own line to link.
template class tMemoryBuffer<IDirect3DVertexBuffer8>;
template class tMemoryBuffer<IDirect3DIndexBuffer8>;

cMemoryVertexBuffer::cMemoryVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool)
    : tMemoryBuffer(length, usage, pool), m_FVF(fvf)
{
}

HRESULT cMemoryVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_Usage, m_Pool, m_Size, m_FVF};
    return D3D_OK;
}

cMemoryIndexBuffer::cMemoryIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
    : tMemoryBuffer(length, usage, pool), m_Format(format)
{
}

HRESULT cMemoryIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_Format, D3DRTYPE_INDEXBUFFER, m_Usage, m_Pool, m_Size};
    return D3D_OK;
}

// Turns primitives into vertices, or into indices for an indexed draw: 4 triangles take 12 as a
// list but 6 as a strip or fan, where each one after the first adds a single vertex. An unknown
// type gives 0, which the OpenGL device's Draw treats as nothing to draw.
uint32_t D3DVertexCount(D3DPRIMITIVETYPE type, uint32_t primitiveCount)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    }
    return 0;
}
