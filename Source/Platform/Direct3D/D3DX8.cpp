// Surface conversion and FVF declarations.
#include "Platform/Direct3D/D3DX8.h"

#include "Platform/Direct3D/DxtDecoder.h"
#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <iterator>
#include <vector>

namespace
{
// Converts surface pixels by way of a 32-bit ARGB copy in memory, and turns vertex format flags
// into shader declaration tokens. A surface load first checks formats, sizes and rectangles, then
// locks the source and reads it whole, decoding blocks or single pixels; once the source is
// unlocked, it locks the destination and writes each pixel in that surface's format. The
// declaration builder is independent of this: it queries a parsed layout and appends a token for
// each component present.
constexpr unsigned kArgbBytes = 4;

// For a 64 x 32 surface only null or {0, 0, 64, 32} passes. The copy loops apply no offsets, so a
// partial rectangle has to be refused beforehand.
bool IsWhole(const D3DRECT* rect, const D3DSURFACE_DESC& desc)
{
    return !rect ||
           (rect->x1 == 0 && rect->y1 == 0 && rect->x2 == int32_t(desc.Width) && rect->y2 == int32_t(desc.Height));
}

// A locked surface, unlocked when it goes.
class cLock
{
public:
    cLock(IDirect3DSurface8* surface, uint32_t flags) : m_Surface(surface)
    {
        // The result is kept because the destructor must not unlock after a failed lock. Row and
        // Pitch mean something only while IsOk is true.
        m_Ok = SUCCEEDED(surface->LockRect(&m_Rect, nullptr, flags));
    }
    ~cLock()
    {
        if (m_Ok)
            m_Surface->UnlockRect();
    }
    // A copy would unlock the same surface a second time.
    cLock(const cLock&) = delete;
    cLock& operator=(const cLock&) = delete;

    bool IsOk() const { return m_Ok; }
    const uint8_t* Row(uint32_t y) const
    {
        return static_cast<const uint8_t*>(m_Rect.pBits) + size_t(y) * m_Rect.Pitch;
    }
    uint8_t* Row(uint32_t y) { return static_cast<uint8_t*>(m_Rect.pBits) + size_t(y) * m_Rect.Pitch; }
    int32_t Pitch() const { return m_Rect.Pitch; }

private:
    IDirect3DSurface8* m_Surface;
    D3DLOCKED_RECT m_Rect = {};
    bool m_Ok = false;
};

// The source's pixels as 32-bit ARGB, row after row.
std::vector<D3DCOLOR> ReadArgb(const cLock& source, const D3DSURFACE_DESC& desc)
{
    std::vector<D3DCOLOR> pixels(size_t(desc.Width) * desc.Height);
    if (D3DIsDxtFormat(desc.Format))
    {
        // Output rows are packed without padding, so a level 5 pixels wide has a pitch of 20
        // bytes. This matches the y * Width + x indexing used on the result.
        DecodeDxtLevel(desc.Format, source.Row(0), uint32_t(source.Pitch()), desc.Width, desc.Height,
                       reinterpret_cast<uint8_t*>(pixels.data()), desc.Width * kArgbBytes);
        return pixels;
    }
    const unsigned bytes = D3DFormatBytesPerPixel(desc.Format);
    for (uint32_t y = 0; y < desc.Height; ++y)
        for (uint32_t x = 0; x < desc.Width; ++x)
            pixels[size_t(y) * desc.Width + x] = D3DReadArgb(desc.Format, source.Row(y) + size_t(x) * bytes);
    return pixels;
}

// The pointer is taken by reference, so each call leaves it at the next free slot.
void AddRegister(uint32_t*& token, unsigned reg, unsigned type) { *token++ = D3DVSD_REG(reg, type); }
} // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destination, const PALETTEENTRY* destinationPalette,
                                   const D3DRECT* destinationRect, IDirect3DSurface8* source,
                                   const PALETTEENTRY* sourcePalette, const D3DRECT* sourceRect, uint32_t,
                                   D3DCOLOR colourKey)
{
    if (!destination || !source || destinationPalette || sourcePalette || colourKey != 0)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC to = {}, from = {};
    if (FAILED(destination->GetDesc(&to)) || FAILED(source->GetDesc(&from)))
        return D3DERR_INVALIDCALL;
    const bool readable = D3DIsColourFormat(from.Format) || D3DIsDxtFormat(from.Format);
    if (!readable || !D3DIsColourFormat(to.Format) || to.Width != from.Width || to.Height != from.Height ||
        !IsWhole(destinationRect, to) || !IsWhole(sourceRect, from))
        return D3DERR_INVALIDCALL;

    std::vector<D3DCOLOR> pixels;
    {
        // The inner scope unlocks the source before the destination is locked, so the two locks
        // never overlap, even if both pointers name one surface.
        const cLock lock(source, D3DLOCK_READONLY);
        if (!lock.IsOk())
            return D3DERR_INVALIDCALL;
        pixels = ReadArgb(lock, from);
    }
    cLock lock(destination, 0);
    if (!lock.IsOk())
        return D3DERR_INVALIDCALL;
    const unsigned bytes = D3DFormatBytesPerPixel(to.Format);
    for (uint32_t y = 0; y < to.Height; ++y)
        for (uint32_t x = 0; x < to.Width; ++x)
            D3DWriteArgb(to.Format, lock.Row(y) + size_t(x) * bytes, pixels[size_t(y) * to.Width + x]);
    return D3D_OK;
}

HRESULT D3DXDeclaratorFromFVF(uint32_t fvf, uint32_t declaration[MAX_FVF_DECL_SIZE])
{
    const cFvfLayout layout(fvf);
    // Indexed by component count minus one: two texture coordinates pick entry 1, D3DVSDT_FLOAT2.
    static constexpr uint32_t kFloats[] = {D3DVSDT_FLOAT1, D3DVSDT_FLOAT2, D3DVSDT_FLOAT3, D3DVSDT_FLOAT4};
    const int maxWeights = int(std::size(kFloats));
    if (!declaration || layout.position < 0 || layout.IsPreTransformed() || layout.blendWeightCount > maxWeights)
        return D3DERR_INVALIDCALL;
    // Register tokens carry no offsets, so they must follow the order of the components in the
    // vertex. With every component and eight texture sets this writes 1 + 7 + 8 + 1 = 17 tokens.
    uint32_t* token = declaration;
    *token++ = D3DVSD_STREAM(0);
    AddRegister(token, D3DVSDE_POSITION, D3DVSDT_FLOAT3);
    if (layout.blendWeightCount > 0)
        AddRegister(token, D3DVSDE_BLENDWEIGHT, kFloats[layout.blendWeightCount - 1]);
    if (layout.matrixIndices >= 0)
        AddRegister(token, D3DVSDE_BLENDINDICES, D3DVSDT_UBYTE4);
    if (layout.normal >= 0)
        AddRegister(token, D3DVSDE_NORMAL, D3DVSDT_FLOAT3);
    if (layout.pointSize >= 0)
        AddRegister(token, D3DVSDE_PSIZE, D3DVSDT_FLOAT1);
    if (layout.diffuse >= 0)
        AddRegister(token, D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR);
    if (layout.specular >= 0)
        AddRegister(token, D3DVSDE_SPECULAR, D3DVSDT_D3DCOLOR);
    for (int set = 0; set < layout.texCoordSets; ++set)
        AddRegister(token, D3DVSDE_TEXCOORD0 + unsigned(set), kFloats[layout.texCoordSize[set] - 1]);
    *token = D3DVSD_END;
    return D3D_OK;
}
