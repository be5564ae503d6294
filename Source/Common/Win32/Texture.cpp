/*
 * Carries a texture's pixels from a file or a blank allocation to the device. LoadFile and Create
 * fill the level copies in system memory, the conversion, mip, shrinking and region methods work
 * on those copies, and Upload moves them into a device texture and frees them, so the software
 * steps have to come before it. The copies, their byte counts and the lock records are parallel
 * lists that SetLevelCount sizes together, though UnlockAll empties the lock records alone.
 * m_Flags records whether copies and device texture exist; Create, Upload and RecreateDeviceObject
 * decide by it what is left to do.
 */
#include "Common/Win32/Texture.h"

#include "Common/Image/Dds.h"
#include "Common/Image/PixelConversion.h"
#include "Common/Image/PixelFormat.h"
#include "Common/Image/Tga.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/D3DX8.h"
#include "Platform/Direct3D/PixelFormats.h"

#include <algorithm>
#include <cstring>

namespace
{
const char* const kUnwrittenConversion = "Ezek a formatumok meg nincsennek megirva!";
const char* const kTgaExtension = ".tga";
const char* const kDdsExtension = ".dds";
// ReduceToMaxSize never leaves a side above this.
constexpr uint32_t kMaxReducedSide = 1024;
// How the scratch levels of an unsupported format are converted.
constexpr uint32_t kFallbackFilter = D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER;

bool IsOutOfMemory(HRESULT result) { return result == E_OUTOFMEMORY || result == D3DERR_OUTOFVIDEOMEMORY; }

// Whole bytes only: 24 bits give 3, but a format of under 8 bits per pixel gives 0. Create,
// CopyLevelsTo and CopyRegion take 0 to mean that a level cannot be handled pixel by pixel.
int FormatBytesPerPixel(D3DFORMAT format) { return FormatBitsPerPixel(format) / 8; }

// The 16-bit format an unsupported format is uploaded in.
D3DFORMAT FallbackFormat(D3DFORMAT format) { return format == D3DFMT_DXT1 ? D3DFMT_A1R5G5B5 : D3DFMT_A4R4G4B4; }
} // namespace

cTexture::~cTexture() { UnlockAll(); }

IDirect3DTexture8* cTexture::GetDeviceTexture() const { return static_cast<IDirect3DTexture8*>(m_DeviceObject); }

// ---------------------------------------------------------------- levels

int cTexture::GetLevelSize(int level)
{
    if (D3DIsDxtFormat(m_Format))
        return int(DxtLevelSize(m_Format, LevelWidth(level), LevelHeight(level)));
    // The sides are plain shifts, so a 16 x 4 texture has height 0 at level 3 and its size there
    // is 0 bytes.
    return int(int64_t(LevelWidth(level)) * LevelHeight(level) * FormatBytesPerPixel(m_Format));
}

void cTexture::SetLevelCount(int count)
{
    count = std::max(count, 0);
    // Dropped blocks are freed while the list still reaches them. Going from 5 levels to 3 frees
    // levels 3 and 4; when the list grows this loop does nothing and the one below clears the new
    // entries.
    for (int level = count; level < m_LevelCopies.count; ++level)
        delete[] m_LevelCopies[level];
    const int previous = m_LevelCopies.count;
    m_LevelCopies.SetCount(count);
    m_LevelCopyBytes.SetCount(count);
    for (int level = previous; level < count; ++level)
    {
        m_LevelCopies[level] = nullptr;
        m_LevelCopyBytes[level] = 0;
    }
    SetLockRecordCount(count);
}

// The block must come from new[], as it is later freed with delete[]. `level` must already be in
// the list, and `block` must not be the present copy, which is freed first.
void cTexture::SetLevelCopy(int level, uint8_t* block, int64_t bytes)
{
    delete[] m_LevelCopies[level];
    m_LevelCopies[level] = block;
    m_LevelCopyBytes[level] = bytes;
}

// A null copy fails even for 0 bytes, so true means that the pointer can be used. Only the upper
// bound is checked: `level` must not be negative.
bool cTexture::HoldsBytes(int level, int64_t bytes) const
{
    return level < m_LevelCopies.count && m_LevelCopies[level] && m_LevelCopyBytes[level] >= bytes;
}

// A larger block is kept along with its larger byte count, so m_LevelCopyBytes can exceed what the
// level needs.
uint8_t* cTexture::LevelCopyOfAtLeast(int level, int64_t bytes)
{
    // The contents are the caller's to write.
    if (!HoldsBytes(level, bytes))
        SetLevelCopy(level, new uint8_t[size_t(bytes)], bytes);
    return m_LevelCopies[level];
}

void cTexture::EnsureLevelCopy(int level) { LevelCopyOfAtLeast(level, GetLevelSize(level)); }

void cTexture::FreeSystemCopies()
{
    if (m_Flags == 0)
        return;
    cGfxApiBuffer::FreeSystemCopies();
    // The byte counts belong to this class, not to the base, so they are cleared here to stay in
    // step with the copies.
    m_LevelCopyBytes.Clear();
}

// ---------------------------------------------------------------- locks

void cTexture::SetLockRecordCount(int count)
{
    const int previous = m_LockRecords.count;
    m_LockRecords.SetCount(count);
    for (int level = previous; level < count; ++level)
        m_LockRecords[level] = {0, nullptr};
}

D3DLOCKED_RECT* cTexture::LockLevel(int level, const D3DRECT* rect, uint32_t flags)
{
    IDirect3DTexture8* device = GetDeviceTexture();
    if (!device || level < 0 || level >= m_LockRecords.count)
        return nullptr;
    D3DLOCKED_RECT& record = m_LockRecords[level];
    // A level already locked gives back its present record, and `rect` and `flags` are then
    // ignored. Locks do not nest: one UnlockLevel ends the lock however often LockLevel was
    // called.
    if (!record.pBits && FAILED(device->LockRect(uint32_t(level), &record, rect, flags)))
    {
        // Null pBits is what marks a level as unlocked, so a failed lock must not leave anything
        // in the record.
        record = {0, nullptr};
        return nullptr;
    }
    return &record;
}

void cTexture::UnlockLevel(int level)
{
    if (level < 0 || level >= m_LockRecords.count || !m_LockRecords[level].pBits)
        return;
    if (IDirect3DTexture8* device = GetDeviceTexture())
        device->UnlockRect(uint32_t(level));
    m_LockRecords[level] = {0, nullptr};
}

void cTexture::UnlockAll()
{
    for (int level = 0; level < m_LockRecords.count; ++level)
        UnlockLevel(level);
    // With the list emptied, LockLevel gives null for every level until SetLevelCount or
    // SetLockRecordCount sizes it again.
    m_LockRecords.Clear();
}

// ---------------------------------------------------------------- device texture

HRESULT cTexture::Create(uint32_t width, uint32_t height, int levels, uint32_t usage, D3DFORMAT format, uint32_t pool,
                         uint32_t flags)
{
    m_Width = width;
    m_Height = height;
    SetLevelCount(levels);
    m_Usage = usage;
    m_Format = format;
    m_Pool = pool;
    // The device texture comes first: when it fails, the new size and level count are already
    // stored but no copies have been allocated.
    if (!(m_Flags & kHasDeviceObject) && (flags & kHasDeviceObject))
    {
        const HRESULT result = CreateDeviceTexture(levels);
        if (FAILED(result))
            return result;
    }
    // Copies that are already there keep their contents. Upload depends on this: it calls Create
    // for the device texture and then copies the same blocks into it.
    if (!(m_Flags & kHasSystemCopies))
    {
        // Every level gets the size of level 0; a compressed level, which
        // has no size per pixel, gets its own size.
        const int64_t levelZero = int64_t(width) * height * FormatBytesPerPixel(format);
        for (int level = 0; level < m_LevelCopies.count; ++level)
        {
            const int64_t bytes = FormatBytesPerPixel(format) ? levelZero : GetLevelSize(level);
            SetLevelCopy(level, new uint8_t[size_t(bytes)](), bytes);
        }
        m_Flags |= kHasSystemCopies;
    }
    return D3D_OK;
}

HRESULT cTexture::CreateDeviceTexture(int levels)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    if (!device)
        return D3DERR_INVALIDCALL;
    // One discard and one change of format at most: a device that keeps
    // failing leaves the texture without a device texture.
    bool discarded = false;
    bool changedFormat = false;
    // At most three attempts are made: the first, one after the discard and one after the change
    // of format. The two remedies can come in either order, and an error whose remedy is used up
    // ends the loop.
    for (;;)
    {
        IDirect3DTexture8* texture = nullptr;
        const HRESULT result =
            device->CreateTexture(m_Width, m_Height, uint32_t(std::max(levels, 0)), m_Usage, m_Format, D3DPOOL(m_Pool),
                                  &texture);
        if (SUCCEEDED(result))
        {
            m_DeviceObject = texture;
            m_Flags |= kHasDeviceObject;
            return result;
        }
        if (IsOutOfMemory(result) && !discarded)
        {
            device->ResourceManagerDiscardBytes(0);
            discarded = true;
        }
        else if (result == D3DERR_INVALIDCALL && !changedFormat)
        {
            // The replacement goes into m_Format itself, so GetFormat reports what was last asked
            // of the device, not what the caller wanted.
            m_Format = cGfxApi::GetPresentParameters().BackBufferFormat;
            changedFormat = true;
        }
        else
            return result;
    }
}

// `target` may be this texture itself, as in Upload, or a scratch texture. A level that cannot be
// copied is skipped and the others still go through.
void cTexture::CopyLevelsTo(cTexture& target)
{
    IDirect3DTexture8* device = target.GetDeviceTexture();
    const int bytesPerPixel = FormatBytesPerPixel(m_Format);
    for (int level = 0; level < m_LevelCopies.count && device; ++level)
    {
        D3DSURFACE_DESC desc = {};
        D3DLOCKED_RECT* locked = target.LockLevel(level, nullptr, 0);
        if (!m_LevelCopies[level] || !locked || FAILED(device->GetLevelDesc(uint32_t(level), &desc)))
        {
            // The lock may have succeeded before another test failed; UnlockLevel does nothing
            // when it did not.
            target.UnlockLevel(level);
            continue;
        }
        auto* to = static_cast<uint8_t*>(locked->pBits);
        const uint8_t* from = m_LevelCopies[level];
        const int64_t held = m_LevelCopyBytes[level];
        if (D3DIsDxtFormat(m_Format))
            std::memcpy(to, from, size_t(std::min({int64_t(GetLevelSize(level)), held, int64_t(desc.Size)})));
        else if (bytesPerPixel > 0)
        {
            // Never more than the copy holds or the device level takes.
            const size_t rowBytes = size_t(LevelWidth(level)) * bytesPerPixel;
            const size_t rows = std::min<size_t>({LevelHeight(level), desc.Height, size_t(held) / rowBytes});
            const size_t copied = std::min(rowBytes, size_t(locked->Pitch));
            // Copies are packed but device rows lie Pitch bytes apart, so rows go one at a time.
            // With rows of 400 bytes and a pitch of 512, row 3 is read at 1200 and written at
            // 1536.
            for (size_t row = 0; row < rows; ++row)
                std::memcpy(to + row * size_t(locked->Pitch), from + row * rowBytes, copied);
        }
        target.UnlockLevel(level);
    }
}

void cTexture::UploadThroughScratch(uint32_t usage, uint32_t pool, uint32_t wantedFlags)
{
    const int levels = m_LevelCopies.count;
    if (levels == 0)
        return;
    cTexture scratch;
    // The scratch pool is not bound by what the adapter supports, so it can hold the original
    // format, but such a texture cannot be drawn with; it only serves as the source of the
    // conversion below.
    scratch.Create(m_Width, m_Height, levels, usage, m_Format, D3DPOOL_SCRATCH, kHasDeviceObject);
    if (!scratch.GetDeviceTexture())
        return;
    CopyLevelsTo(scratch);

    // The 16-bit texture drops the top level when there is a level below it.
    const int kept = std::max(levels - 1, 1);
    // With 9 levels of a 256 x 256 texture, kept is 8 and dropped is 1: the result is 128 x 128
    // and its level 0 comes from scratch level 1. A single level gives dropped 0 and keeps its
    // full size.
    const int dropped = levels - kept;
    // This must follow CopyLevelsTo, because Create changes the size and format the copies are
    // read by and frees the copy of a dropped level.
    Create(m_Width >> dropped, m_Height >> dropped, kept, usage, FallbackFormat(m_Format), pool, wantedFlags);
    IDirect3DTexture8* device = GetDeviceTexture();
    for (int level = 0; level < kept && device; ++level)
    {
        IDirect3DSurface8* to = nullptr;
        IDirect3DSurface8* from = nullptr;
        if (SUCCEEDED(device->GetSurfaceLevel(uint32_t(level), &to)) &&
            SUCCEEDED(scratch.GetDeviceTexture()->GetSurfaceLevel(uint32_t(level + dropped), &from)))
            D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, kFallbackFilter, 0);
        // GetSurfaceLevel adds a reference to each surface it returns. The second call may have
        // failed or not been made, so each pointer is tested on its own.
        if (to)
            to->Release();
        if (from)
            from->Release();
    }
}

HRESULT cTexture::Upload(cTexture& texture, uint32_t wantedFlags, int conversion, int usage, int pool)
{
    // Conversion works on the system copies and settles the format that is tested for support
    // below, so it comes first. It also runs when the flags already match.
    if (conversion != -1)
        texture.ConvertFormat(D3DFORMAT(conversion));
    const uint32_t chosenUsage = usage == -1 ? 0 : uint32_t(usage);
    const uint32_t chosenPool = pool == -1 ? uint32_t(D3DPOOL_MANAGED) : uint32_t(pool);
    if (texture.m_Flags == wantedFlags)
        return D3D_OK;
    // Without a device the copies are all there is: they stay.
    if (!cGfxApi::GetDevice())
        return D3DERR_INVALIDCALL;
    HRESULT result = D3D_OK;
    if (!(texture.m_Flags & kHasDeviceObject))
    {
        if (cGfxApi::IsTextureFormatSupported(texture.m_Format))
        {
            result = texture.Create(texture.m_Width, texture.m_Height, texture.GetLevelCount(), chosenUsage,
                                    texture.m_Format, chosenPool, wantedFlags);
            texture.CopyLevelsTo(texture);
        }
        else
            texture.UploadThroughScratch(chosenUsage, chosenPool, wantedFlags);
    }
    // After the scratch path the copies are still in the old format while m_Format names the
    // 16-bit one, so they no longer describe the texture.
    if (texture.m_Flags & kHasSystemCopies)
        texture.FreeSystemCopies();
    return result;
}

int cTexture::ReleaseDeviceObject()
{
    // Direct3D 8 resets a device only once its default-pool resources are released; textures of
    // other pools are left as they are.
    if (m_Pool != D3DPOOL_DEFAULT || !m_DeviceObject)
        return 0;
    UnlockAll();
    m_SavedLevelCount = m_DeviceObject->GetLevelCount();
    uint32_t count = m_DeviceObject->Release();
    // Release returns the references that remain. With three holders it returns 2, so 3 is saved
    // and the loop releases twice more; RecreateDeviceObject then adds 2 to the new texture's own
    // 1.
    m_SavedRefCount = count + 1;
    while (count > 0)
        count = m_DeviceObject->Release();
    m_DeviceObject = nullptr;
    m_Flags &= ~kHasDeviceObject;
    return 0;
}

int cTexture::RecreateDeviceObject()
{
    if (m_Pool != D3DPOOL_DEFAULT || (m_Flags & kHasDeviceObject))
        return 0;
    const HRESULT result = CreateDeviceTexture(int(m_SavedLevelCount));
    if (FAILED(result))
        return result;
    for (uint32_t i = 1; i < m_SavedRefCount; ++i)
        m_DeviceObject->AddRef();
    return result;
}

// ---------------------------------------------------------------- files

void cTexture::LoadFile(const CString& fileName, cTexture& texture)
{
    cFile file(fileName, kFileMemoryImageMode, false, ePathOrigin::eOutside);
    // The name is set before reading, so it stays even when a reader throws or the extension is
    // neither of the two.
    texture.SetName(fileName);
    if (fileName.Find(kTgaExtension) >= 0)
        texture.ReadTgaFile(file);
    else if (fileName.Find(kDdsExtension) >= 0)
        texture.ReadDdsFile(file);
    file.Close();
}

void cTexture::ReadTgaFile(cFile& file)
{
    const cTgaHeader header = ReadTga(file);
    const int64_t bytes = header.GetImageBytes();
    // Checked before anything is changed, so a file that is too short leaves the texture's size,
    // levels and format as they were.
    file.CheckRemaining(bytes);
    SetLevelCount(1);
    m_Width = uint32_t(header.GetWidth());
    m_Height = uint32_t(header.GetHeight());
    // A copy already there keeps its format when it holds the image.
    if (!HoldsBytes(0, bytes))
    {
        m_Format = header.GetBitsPerPixel() == 24 ? D3DFMT_R8G8B8 : D3DFMT_A8R8G8B8;
        LevelCopyOfAtLeast(0, bytes);
    }
    m_Flags |= kHasSystemCopies;
    TgaReadRows(header, file, m_LevelCopies[0]);
}

void cTexture::ReadDdsFile(cFile& file)
{
    const cDdsHeader header = ReadDds(file);
    const int levels = header.GetLevelCount();
    int64_t total = 0;
    // The sizes are summed first so that the length check covers the whole chain before the first
    // level is replaced.
    for (int level = 0; level < levels; ++level)
        total += DdsLevelSize(header, level);
    file.CheckRemaining(total);
    SetLevelCount(levels);
    m_Width = header.width;
    m_Height = header.height;
    m_Format = DdsFormat(header);
    for (int level = 0; level < levels; ++level)
    {
        const int64_t bytes = DdsLevelSize(header, level);
        file.ReadExactly(LevelCopyOfAtLeast(level, bytes), int(bytes));
    }
    // Set only after the last level has been read, so an error partway does not newly mark the
    // copies as present.
    m_Flags |= kHasSystemCopies;
}

// ---------------------------------------------------------------- software work on the copies

void cTexture::ConvertFormat(D3DFORMAT target)
{
    D3DFORMAT result = D3DFMT_UNKNOWN;
    // PixelConversionOf also fills in `result`, the format used from here on instead of `target`.
    switch (PixelConversionOf(m_Format, target, result))
    {
    case ePixelConversion::eNone:
        return;
    case ePixelConversion::eUnsupported:
        throw cException(kUnwrittenConversion, kSimpleExceptionKind);
    case ePixelConversion::eConvert:
        break;
    }
    const int sourceBytes = ConversionSourceBytes(m_Format);
    const int resultBytes = int(D3DFormatBytesPerPixel(result));
    for (int level = 0; level < m_LevelCopies.count; ++level)
    {
        const uint32_t width = LevelWidth(level), height = LevelHeight(level);
        const int64_t pixels = int64_t(width) * height;
        // The block starts zeroed, so a level whose copy is missing or too short becomes zeros
        // instead of being read past its end. With a 2-byte result, a 64 x 32 level takes 4096
        // bytes.
        auto* block = new uint8_t[size_t(pixels * resultBytes)]();
        if (HoldsBytes(level, pixels * sourceBytes))
            ConvertPixels(m_Format, result, m_LevelCopies[level], block, width, height);
        SetLevelCopy(level, block, pixels * resultBytes);
    }
    // Changed only after the loop, since ConvertPixels needs the old format for every level.
    m_Format = result;
}

void cTexture::GenerateMipLevels(int filter, int levelCount)
{
    if ((m_Flags & kHasDeviceObject) || D3DIsDxtFormat(m_Format) || levelCount > 1)
        return;
    if (m_Format != D3DFMT_A8R8G8B8 && m_Format != D3DFMT_R8G8B8)
        return;
    if (levelCount == 0)
        levelCount = MipLevelCountOf(m_Width, m_Height);
    SetLevelCount(levelCount);
    const int bytesPerPixel = FormatBytesPerPixel(m_Format);
    // Each level is made from the one above it, so the order must be ascending. A 256 x 128 R8G8B8
    // texture gives a level 1 of 128 x 64, which is 24576 bytes.
    for (int level = 1; level < levelCount; ++level)
    {
        EnsureLevelCopy(level);
        const uint32_t width = LevelWidth(level - 1), height = LevelHeight(level - 1);
        if (HoldsBytes(level - 1, int64_t(width) * height * bytesPerPixel))
            HalveLevel(bytesPerPixel, filter, m_LevelCopies[level - 1], width, height, m_LevelCopies[level]);
    }
}

void cTexture::ReduceToMaxSize(uint32_t maxWidth, uint32_t maxHeight)
{
    if (D3DIsDxtFormat(m_Format))
        return;
    const uint32_t widthLimit = std::min(maxWidth, kMaxReducedSide);
    const uint32_t heightLimit = std::min(maxHeight, kMaxReducedSide);
    uint32_t width = m_Width, height = m_Height;
    int shift = 0;
    // Both sides are halved together to keep the proportions, even if only one is too long. 2048 x
    // 512 with limits of 512 becomes 512 x 128 with shift 2.
    while (width > widthLimit || height > heightLimit)
    {
        width >>= 1;
        height >>= 1;
        ++shift;
    }
    const bool reducible = m_Format == D3DFMT_R8G8B8 || m_Format == D3DFMT_A8R8G8B8 || m_Format == D3DFMT_R5G6B5;
    const int bytesPerPixel = FormatBytesPerPixel(m_Format);
    if (shift == 0 || m_LevelCopies.count != 1 || !reducible ||
        !HoldsBytes(0, int64_t(m_Width) * m_Height * bytesPerPixel))
        return;
    const int64_t bytes = int64_t(width) * height * bytesPerPixel;
    auto* block = new uint8_t[size_t(bytes)];
    // Sampling needs the old width to step through the source rows, and the source block itself,
    // so SetLevelCopy and the new m_Width and m_Height have to come afterwards.
    SampleReduced(bytesPerPixel, m_LevelCopies[0], m_Width, shift, block, width, height);
    SetLevelCopy(0, block, bytes);
    m_Width = width;
    m_Height = height;
}

cTexture* cTexture::CopyRegion(int x0, int y0, int x1, int y1)
{
    // x1 and y1 are exclusive, so they may equal the texture's width and height. The signs are
    // tested first, which makes the unsigned comparisons valid.
    if (x0 < 0 || y0 < 0 || x1 <= x0 || y1 <= y0 || uint32_t(x1) > m_Width || uint32_t(y1) > m_Height)
        return nullptr;
    auto* copy = new cTexture;
    const uint32_t width = uint32_t(x1 - x0), height = uint32_t(y1 - y0);
    // The new texture belongs to the caller. If its device texture cannot be made it has no level
    // copies, and the HoldsBytes test below then skips every level.
    copy->Create(width, height, m_LevelCopies.count, m_Usage, m_Format, m_Pool, m_Flags);
    const size_t bytesPerPixel = size_t(FormatBytesPerPixel(m_Format));
    const size_t rowBytes = width * bytesPerPixel;
    for (int level = 0; level < m_LevelCopies.count && rowBytes > 0; ++level)
    {
        // Every level is read with level 0's rows; only copies that hold them are.
        if (!HoldsBytes(level, int64_t(m_Width) * m_Height * bytesPerPixel) ||
            !copy->HoldsBytes(level, int64_t(rowBytes) * height))
            continue;
        for (uint32_t row = 0; row < height; ++row)
            std::memcpy(copy->m_LevelCopies[level] + row * rowBytes,
                        m_LevelCopies[level] + ((size_t(y0) + row) * m_Width + size_t(x0)) * bytesPerPixel, rowBytes);
    }
    return copy;
}
