// cGfxApi: the frame bracket, device loss and reset, and reading the
// finished image back (pixel tests, screenshots, frame copies).
#include "Common/Win32/GfxApi.h"

#include "Common/Image/Argb.h"
#include "Common/Image/Tga.h"
#include "Common/Reflection/Event.h"
#include "Common/System/File.h"
#include "Common/Win32/GfxApiResource.h"
#include "Common/Win32/GfxApiState.h"
#include "Platform/Direct3D/D3D8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The event parameter fired after every reset.
constexpr int kDeviceResetParameter = -1;
// The fog states a reset carries over, in the order they are sent again.
constexpr D3DRENDERSTATETYPE kFogStates[] = {D3DRS_FOGCOLOR, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGVERTEXMODE,
                                             D3DRS_FOGENABLE};
// Screenshots and frame copies are 32-bit TGA files.
constexpr int kTgaBitsPerPixel = 32;

// D3DERR_DEVICELOST means the device can't be reset yet, D3DERR_DEVICENOTRESET that it can be now.
// Any other failure counts as not lost and starts no reset.
bool IsLost(HRESULT result) { return result == D3DERR_DEVICELOST || result == D3DERR_DEVICENOTRESET; }

// A result of 0 marks a format the read-back code can't handle; callers test for it before they
// copy pixels.
int BytesPerPixel(D3DFORMAT format)
{
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
        return 4;
    return format == D3DFMT_R5G6B5 ? 2 : 0;
}

// Each channel moves to the top of its byte and the low bits stay 0, so full white 0xFFFF becomes
// 0xFFF8FCF8, not 0xFFFFFFFF. Alpha is always opaque.
uint32_t WidenR5G6B5(uint16_t pixel)
{
    const uint32_t blue = (pixel & 0x1F) << 3;
    const uint32_t green = (pixel >> 5 & 0x3F) << 2;
    const uint32_t red = (pixel >> 11 & 0x1F) << 3;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

// Drops alpha and the low bits of each channel: 0xFFFF8040 has red 31, green 32 and blue 8, which
// gives 0xFC08. Narrowing a pixel made by WidenR5G6B5 gives back the original.
uint16_t NarrowToR5G6B5(D3DCOLOR colour)
{
    const uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
    return uint16_t(red >> 3 << 11 | green >> 2 << 5 | blue >> 3);
}

// One row of the back buffer as 32-bit pixels; formats without a 32-bit
// form leave the row as it was.
void CopyRowAs32(uint8_t* target, const uint8_t* source, int width, D3DFORMAT format)
{
    if (BytesPerPixel(format) == 4)
        std::memcpy(target, source, size_t(width) * 4);
    else if (format == D3DFMT_R5G6B5)
        for (int x = 0; x < width; ++x)
        {
            uint16_t pixel;
            // Rows are plain bytes, so pixels go through memcpy rather than a cast pointer that
            // would assume alignment and type.
            std::memcpy(&pixel, source + x * 2, 2);
            const uint32_t wide = WidenR5G6B5(pixel);
            std::memcpy(target + x * 4, &wide, 4);
        }
}

// Reset calls this twice: with true before the device reset, to free only default-pool textures,
// and with false after it, to call RecreateDeviceObject on every cached texture whatever its pool.
void WalkTextureCache(bool release)
{
    iGfxTextureCache* cache = GfxState().textureCache;
    if (!cache)
        return;
    cache->ForEach([release](cGfxApiBuffer& texture) {
        if (!release)
            texture.RecreateDeviceObject();
        else if (texture.GetPool() == D3DPOOL_DEFAULT)
            texture.ReleaseDeviceObject();
    });
}

// Gives back the references that Reset took with GetRenderTarget and GetDepthStencilSurface; a
// Direct3D 8 reset fails while they are held. Clearing the pointers keeps a second call from
// releasing them twice.
void ReleaseDefaultTargets()
{
    cGfxApiState& s = GfxState();
    if (s.defaultTarget)
        s.defaultTarget->Release();
    if (s.defaultDepthStencil)
        s.defaultDepthStencil->Release();
    s.defaultTarget = nullptr;
    s.defaultDepthStencil = nullptr;
}

// Writes a 32-bit TGA file of `rows` (top row first, `pitch` bytes apart).
void WriteTga(const CString& fileName, const uint8_t* rows, int width, int height, int pitch)
{
    const cTgaHeader header = MakeTgaHeader(width, height, kTgaBitsPerPixel);
    cFile file(fileName, kFileWrite);
    file.Write(header.bytes, kTgaHeaderSize);
    TgaWriteRows(header, file, rows, pitch);
    file.Close();
}

// Copies the back buffer into `target` (rows of `targetPitch` bytes) as
// 32-bit pixels, or as they are when `as32` is false.
void ReadBackBuffer(uint8_t* target, int targetPitch, bool as32)
{
    cGfxApiState& s = GfxState();
    const D3DPRESENT_PARAMETERS& p = s.presentParameters;
    IDirect3DSurface8* backBuffer = nullptr;
    // On failure the target keeps what it held, which is why CopyBackBuffer hands in a zeroed
    // block.
    if (FAILED(s.device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return;
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
    {
        const auto* source = static_cast<const uint8_t*>(locked.pBits);
        // The bytes of real pixels in a row, such as 800 * 2 = 1600 for a 16-bit format. The
        // locked pitch may be larger, so source and target rows are each found by their own pitch.
        const int rowBytes = int(p.BackBufferWidth) * BytesPerPixel(p.BackBufferFormat);
        for (uint32_t y = 0; y < p.BackBufferHeight; ++y)
        {
            uint8_t* row = target + size_t(y) * targetPitch;
            const uint8_t* from = source + size_t(y) * locked.Pitch;
            if (as32)
                CopyRowAs32(row, from, int(p.BackBufferWidth), p.BackBufferFormat);
            else
                std::memcpy(row, from, size_t(rowBytes));
        }
        backBuffer->UnlockRect();
    }
    backBuffer->Release();
}
} // namespace

// ---------------------------------------------------------------- frames

void cGfxApi::BeginFrame()
{
    cGfxApiState& s = GfxState();
    // Counting starts over here and not in EndFrame, so the finished frame's numbers can still be
    // read until the next BeginFrame.
    s.counters = {};
    if (IsLost(s.device->TestCooperativeLevel()))
        Reset(nullptr);
    if (IsLost(s.device->BeginScene()))
        Reset(nullptr);
    // The device may have dropped its vertex format with the last frame.
    if (s.vertexShader != 0)
        s.device->SetVertexShader(s.vertexShader);
}

void cGfxApi::EndFrame(bool withStatistics)
{
    cGfxApiState& s = GfxState();
    if (withStatistics)
    {
        // The flush must run while the scene is still open and before the lists are emptied. The
        // lists are emptied even without a flush function, so shapes can't pile up from frame to
        // frame.
        if (s.flushDeferredShapes)
            s.flushDeferredShapes();
        s.debugSpheres.FreeToEmpty();
        s.debugBoxes.FreeToEmpty();
        s.debugLines.FreeToEmpty();
    }
    s.device->EndScene();
    if (IsLost(s.device->Present(nullptr, nullptr, nullptr, nullptr)))
        Reset(nullptr);
}

// A null request resets with the present parameters already stored. The order matters:
// default-pool objects go first, then the device is reset, then textures, targets and cached
// states are sent again, because a reset puts the device's states back to their defaults. Returns
// the device's result, or 0 when there is no device.
int cGfxApi::Reset(const D3DPRESENT_PARAMETERS* request)
{
    cGfxApiState& s = GfxState();
    if (!s.device)
        return 0;
    ReleaseDefaultTargets();
    D3DPRESENT_PARAMETERS& p = s.presentParameters;
    if (request)
    {
        // Width 0 means keep the present size and format; height and format are then ignored too.
        // The multisample type is taken from the request in either case.
        if (request->BackBufferWidth != 0)
        {
            p.BackBufferWidth = request->BackBufferWidth;
            p.BackBufferHeight = request->BackBufferHeight;
            p.BackBufferFormat = request->BackBufferFormat;
        }
        p.MultiSampleType = request->MultiSampleType;
    }
    WalkTextureCache(true);
    int32_t fog[std::size(kFogStates)];
    // The fog values are saved before anything is reapplied, so the loop further down sends these
    // values whatever the reapply steps do to the cache.
    for (size_t i = 0; i < std::size(kFogStates); ++i)
        fog[i] = s.renderStates[kFogStates[i]];
    // Chosen again because the request may have changed the back-buffer format. Stencil formats
    // are tried only if the current depth format has stencil bits.
    GfxChooseDepthFormat(GfxIsStencilFormat(p.AutoDepthStencilFormat));

    HRESULT result = s.device->Reset(&p);
    // A device that was lost during the first attempt may already be ready again; it gets one more
    // try, and only if it reports that it can be reset.
    if (result == D3DERR_DEVICELOST && s.device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
        result = s.device->Reset(&p);

    WalkTextureCache(false);
    // The viewport covers the whole new back buffer, and both cached viewports must follow it, as
    // the size may have changed.
    const D3DVIEWPORT8 whole = {0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    s.viewport = whole;
    s.device->SetViewport(&whole);
    s.defaultViewport = whole;
    GfxComputeReferenceScale();
    // Each of these calls adds a reference that ReleaseDefaultTargets gives back at the next
    // reset.
    s.device->GetRenderTarget(&s.defaultTarget);
    s.device->GetDepthStencilSurface(&s.defaultDepthStencil);

    ReapplyRenderStates();
    ReapplyStageStates();
    ResetTextureCache();
    ResetStreamCache();
    ReapplyLights();
    for (size_t i = 0; i < std::size(kFogStates); ++i)
        s.device->SetRenderState(kFogStates[i], uint32_t(fog[i]));
    ResetTransformCache();
    // Only the range of the last constant upload is remembered and restored; a count of 0 means
    // there is nothing to send.
    if (s.constantCount > 0)
        s.device->SetVertexShaderConstant(s.constantFirst, s.constants, s.constantCount);
    // Fired once textures, states and transforms have been sent again, so that handlers can build
    // on them.
    if (s.deviceEvents)
        s.deviceEvents->Fire(kDeviceResetEvent, kDeviceResetParameter);
    // Comes after the handlers, so a depth mode they set through the cache is also turned back to
    // D3DZB_USEW.
    if (s.renderStates[D3DRS_ZENABLE] != int32_t(D3DZB_USEW))
        SetRenderState(D3DRS_ZENABLE, D3DZB_USEW);
    return result;
}

// Clears and presents several frames in a row, so that the buffers of a flipping swap chain are
// cleared as they come round. Flags of 0 stand for everything in clearFlags. Queued debug shapes
// survive, as EndFrame(false) doesn't touch them.
void cGfxApi::ClearFrames(uint32_t flags, D3DCOLOR colour, float z)
{
    constexpr int kFrames = 3;
    cGfxApiState& s = GfxState();
    if (flags == 0)
        flags = uint32_t(s.clearFlags);
    for (int i = 0; i < kFrames; ++i)
    {
        BeginFrame();
        // Masked inside the loop because BeginFrame may reset the device and so change clearFlags.
        // With the default flags, a request for target and stencil clears the target only;
        // Direct3D rejects a stencil clear without a stencil buffer.
        const uint32_t common = flags & uint32_t(s.clearFlags);
        if (common != 0)
            s.device->Clear(0, nullptr, common, colour, z, 0);
        EndFrame(false);
    }
}

const cGfxFrameCounters& cGfxApi::GetFrameCounters() { return GfxState().counters; }

void cGfxApi::AddPrimitives(int count) { GfxState().counters.primitives += count; }

// ---------------------------------------------------------------- back-buffer lock and pixel tests

void cGfxApi::LockBackBuffer()
{
    cGfxApiState& s = GfxState();
    // Locks don't nest: a second call does nothing, and a single UnlockBackBuffer ends the lock.
    if (s.lockedBackBuffer || !s.device)
        return;
    s.lockedRect = {};
    IDirect3DSurface8* surface = nullptr;
    if (FAILED(s.device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface)))
        return;
    // D3DLOCK_NOSYSLOCK keeps Direct3D from holding its system-wide lock for as long as the
    // surface stays locked.
    if (FAILED(surface->LockRect(&s.lockedRect, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK)))
    {
        surface->Release();
        s.lockedRect = {};
        return;
    }
    // Stored only after the lock succeeded, so a non-null pointer means that lockedRect is valid.
    // The surface reference is held until UnlockBackBuffer.
    s.lockedBackBuffer = surface;
    ++s.counters.backBufferLocks;
}

void cGfxApi::UnlockBackBuffer()
{
    cGfxApiState& s = GfxState();
    if (!s.lockedBackBuffer)
        return;
    s.lockedBackBuffer->UnlockRect();
    s.lockedBackBuffer->Release();
    s.lockedBackBuffer = nullptr;
    s.lockedRect = {};
}

// The pointer is valid only until UnlockBackBuffer. Without a lock, both outputs keep their
// values.
bool cGfxApi::GetLockedBackBuffer(uint8_t*& bits, int& pitch)
{
    const cGfxApiState& s = GfxState();
    if (!s.lockedBackBuffer)
        return false;
    bits = static_cast<uint8_t*>(s.lockedRect.pBits);
    pitch = s.lockedRect.Pitch;
    return true;
}

// Writes 1 or 0 for each point. Strides are in bytes, so the points, colours and results may be
// fields of larger records, and a colour stride of 0 tests every point against one colour. A point
// outside the back buffer, or a failed lock, gives 0.
void cGfxApi::TestPixelColors(int count, const cGfxPixelPoint* points, int pointStride, const D3DCOLOR* expected,
                              int colourStride, int32_t* results, int resultStride, D3DCOLOR tolerance)
{
    // Without the scene's lock the test takes one of its own for the while.
    const bool ownLock = !GfxState().lockedBackBuffer;
    if (ownLock)
        LockBackBuffer();
    uint8_t* bits = nullptr;
    int pitch = 0;
    const bool locked = GetLockedBackBuffer(bits, pitch);
    const D3DPRESENT_PARAMETERS& p = GfxState().presentParameters;
    const auto* point = reinterpret_cast<const uint8_t*>(points);
    const auto* colour = reinterpret_cast<const uint8_t*>(expected);
    auto* result = reinterpret_cast<uint8_t*>(results);
    for (int i = 0; i < count; ++i, point += pointStride, colour += colourStride, result += resultStride)
    {
        int32_t match = 0;
        cGfxPixelPoint where;
        D3DCOLOR wanted;
        std::memcpy(&where, point, sizeof where);
        std::memcpy(&wanted, colour, sizeof wanted);
        const int x = int(where.x), y = int(where.y);
        const int width = int(p.BackBufferWidth), height = int(p.BackBufferHeight);
        if (locked && x >= 0 && y >= 0 && x < width && y < height)
        {
            uint8_t* row = bits + size_t(y) * pitch;
            if (BytesPerPixel(p.BackBufferFormat) == 4)
            {
                uint8_t* pixel = row + x * 4;
                // The bounds are inclusive and separate for each channel: 0x80 wanted with a
                // tolerance of 0x10 accepts 0x70 to 0x90.
                const Argb low = ArgbSubtractSaturated(wanted, tolerance);
                const Argb high = ArgbAddSaturated(wanted, tolerance);
                match = 1;
                // Bytes 0 to 2 of a pixel in memory are blue, green and red, matching shifts 0, 8
                // and 16. Alpha isn't compared, as X8R8G8B8 leaves that byte undefined.
                for (int channel = 0; channel < 3; ++channel)
                {
                    const int shift = 8 * channel;
                    if (pixel[channel] < (low >> shift & 0xFF) || pixel[channel] > (high >> shift & 0xFF))
                        match = 0;
                }
                // A found marker is painted over so that the next test of the
                // same place does not find it again.
                if (match)
                    std::memcpy(pixel, x == width - 1 ? pixel - 4 : pixel + 4, 4);
            }
            else if (p.BackBufferFormat == D3DFMT_R5G6B5)
            {
                uint16_t pixel;
                std::memcpy(&pixel, row + x * 2, 2);
                // The wanted colour loses the same low bits as the screen did, then must match
                // exactly; the tolerance plays no part here.
                match = pixel == NarrowToR5G6B5(wanted) ? 1 : 0;
            }
        }
        std::memcpy(result, &match, sizeof match);
    }
    // A lock that was held before the call stays in place for its owner.
    if (ownLock)
        UnlockBackBuffer();
}

// ---------------------------------------------------------------- screenshots and frame copies

void cGfxApi::SaveScreenshot(const CString& fileName)
{
    cGfxApiState& s = GfxState();
    const D3DPRESENT_PARAMETERS& p = s.presentParameters;
    IDirect3DSurface8* image = nullptr;
    if (FAILED(s.device->CreateImageSurface(p.BackBufferWidth, p.BackBufferHeight, D3DFMT_A8R8G8B8, &image)))
        return;
    D3DLOCKED_RECT locked = {};
    // In a window the front buffer would be the whole desktop, so the back buffer is read instead.
    // GetFrontBuffer delivers A8R8G8B8, the format the image surface was made with.
    if (p.Windowed)
    {
        if (SUCCEEDED(image->LockRect(&locked, nullptr, 0)))
        {
            ReadBackBuffer(static_cast<uint8_t*>(locked.pBits), locked.Pitch, true);
            image->UnlockRect();
        }
    }
    else
        s.device->GetFrontBuffer(image);

    // Writing the file may throw; the image must then be unlocked and released before the
    // exception goes on.
    try
    {
        if (SUCCEEDED(image->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        {
            WriteTga(fileName, static_cast<const uint8_t*>(locked.pBits), int(p.BackBufferWidth),
                     int(p.BackBufferHeight), locked.Pitch);
            image->UnlockRect();
        }
    }
    catch (...)
    {
        image->UnlockRect();
        image->Release();
        throw;
    }
    image->Release();
}

// The caller owns the block and returns it through FreeBackBufferCopy. Rows are packed without
// padding: 800 x 600 at 2 bytes makes 960000 bytes. In full screen or with an unsupported format
// the block stays zeroed.
uint8_t* cGfxApi::CopyBackBuffer()
{
    const D3DPRESENT_PARAMETERS& p = GfxState().presentParameters;
    const int bytes = BytesPerPixel(p.BackBufferFormat);
    const size_t size = size_t(p.BackBufferWidth) * bytes * p.BackBufferHeight;
    auto* block = new uint8_t[size > 0 ? size : 1]();
    if (p.Windowed && bytes > 0)
        ReadBackBuffer(block, int(p.BackBufferWidth) * bytes, false);
    return block;
}

void cGfxApi::FreeBackBufferCopy(uint8_t* block) { delete[] block; }

// Size and format come from the current present parameters, so the block must have been copied
// since they last changed.
void cGfxApi::SaveBufferAsTga(const uint8_t* block, const CString& fileName)
{
    const D3DPRESENT_PARAMETERS& p = GfxState().presentParameters;
    const int width = int(p.BackBufferWidth), height = int(p.BackBufferHeight);
    const int bytes = BytesPerPixel(p.BackBufferFormat);
    // A 16-bit copy is widened first; a copy without pixels is saved black.
    std::vector<uint8_t> widened;
    const uint8_t* rows = block;
    if (bytes != 4)
    {
        // Zero bytes are black, so a format that BytesPerPixel doesn't know is saved as a black
        // image of the right size.
        widened.assign(size_t(width) * 4 * height, 0);
        if (bytes == 2)
            for (int y = 0; y < height; ++y)
                CopyRowAs32(&widened[size_t(y) * width * 4], block + size_t(y) * width * 2, width, D3DFMT_R5G6B5);
        rows = widened.data();
    }
    WriteTga(fileName, rows, width, height, width * 4);
}
