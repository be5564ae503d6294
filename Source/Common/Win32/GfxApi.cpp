// cGfxApi: start-up, device creation, display modes, capabilities, shut-down
// and the buffer registries.
#include "Common/Win32/GfxApi.h"

#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/LogChannel.h"
#include "Common/Win32/GfxApiState.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/DeviceWindow.h"

#include <cmath>
#include <cstring>

namespace
{
// The size at which a failed creation is fatal rather than worth a retry.
constexpr unsigned kFallbackWidth = 800;
constexpr unsigned kFallbackHeight = 600;
// The reference screen of the 2D code.
constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 600.0f;
// Offered modes are 4:3 within this much, compared in single precision.
constexpr float kMinModeRatio = 1.3233334f;
constexpr float kMaxModeRatio = 1.3433334f;
constexpr unsigned kMinModeWidth = 640;
constexpr unsigned kMinModeHeight = 480;
// Blank frames shown right after creation.
constexpr int kBlankFrames = 3;

const char* const kAlreadyInitialised = "cGfxApi::Init(): Already initialization!";
const char* const kBadDirectXVersion = "cGfxApi::Init(): Bad DirectX Version! Dx8.1 Required!";
const char* const kDisplayModeError = "Error in GetAdapterDisplayMode() function!";
const char* const kDepthFormatConflict = "Depth buffer format conflict!";
const char* const kNoAcceleration = "Bad display properties, or hardware acceleration not found!";

// Throws and never returns, so callers need no return or else after it and may rely on the tested
// condition from there on.
[[noreturn]] void Fail(const char* message) { throw cException(message, kSimpleExceptionKind); }

// Sets 64 points at steps of 2 pi / 64 around the x axis, then closes the ring with a copy of the
// first. Entry 16, for example, has the angle pi / 2 and holds (0, 1, nearly 0).
void BuildCircleTable()
{
    auto& table = GfxState().circleTable;
    for (int i = 0; i < cGfxApi::kCirclePoints - 1; ++i)
    {
        const float angle = float(i) * (1.0f / 64.0f) * 2.0f * float(M_PI);
        table[i][0] = 0.0f;
        table[i][1] = std::sin(angle);
        table[i][2] = std::cos(angle);
    }
    // Copied rather than computed: the sine of a single-precision 2 pi is not exactly 0, and a
    // strip drawn through the points would then not meet its own start.
    std::memcpy(table[cGfxApi::kCirclePoints - 1], table[0], sizeof table[0]);
}

// The largest value the format's stencil bits can hold: one bit gives 1, four give 15, eight give
// 255. A format without stencil gives 0.
int StencilMaskOf(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_D15S1:
        return 1;
    case D3DFMT_D24S8:
        return 255;
    case D3DFMT_D24X4S4:
        return 15;
    default:
        return 0;
    }
}

// The order of the candidates is the order of preference, as the first one accepted wins. The
// match is tested against the back buffer format in the present parameters, so ChooseBackBuffer
// must have run before. `chosen` is left as it was when none fits.
bool FindDepthFormat(const D3DFORMAT (&candidates)[3], D3DFORMAT& chosen)
{
    cGfxApiState& s = GfxState();
    const D3DFORMAT target = s.presentParameters.BackBufferFormat;
    for (D3DFORMAT candidate : candidates)
        if (SUCCEEDED(s.direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, target, target, candidate)))
        {
            chosen = candidate;
            return true;
        }
    return false;
}

// Fills the present parameters except the back buffer's size and the depth format, which
// CreateDevice and GfxChooseDepthFormat supply. It reads the desktop mode and the window from the
// shared state, so both must be stored there first.
void ChooseBackBuffer(D3DFORMAT format, bool fullScreen, unsigned backBufferCount)
{
    cGfxApiState& s = GfxState();
    if (format == D3DFMT_UNKNOWN)
        format = s.desktopMode.Format;
    // An adapter that cannot show a back buffer with alpha gets the same 32-bit layout with the
    // alpha byte ignored.
    if (format == D3DFMT_A8R8G8B8 &&
        FAILED(s.direct3D->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, false)))
        format = D3DFMT_X8R8G8B8;

    D3DPRESENT_PARAMETERS& p = s.presentParameters;
    if (fullScreen)
    {
        p.BackBufferCount = backBufferCount;
        p.SwapEffect = D3DSWAPEFFECT_FLIP;
        p.Windowed = false;
        p.BackBufferFormat = format;
    }
    else
    {
        // A window shares the screen with the desktop, and Direct3D 8 wants the same pixel format
        // there, so the format worked out above counts for full screen only.
        p.BackBufferFormat = s.desktopMode.Format;
        p.BackBufferCount = 1;
        // The copy swap effect allows exactly one back buffer, so the caller's count is not used
        // in a window.
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.Windowed = true;
    }
    p.hDeviceWindow = s.window;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.EnableAutoDepthStencil = true;
    // Without this flag the back buffer cannot be locked, and reading the finished image back
    // needs that lock. Lockable back buffers also rule out multisampling.
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
    p.FullScreen_RefreshRateInHz = 0;
    p.FullScreen_PresentationInterval = 0;
}

// Mixed vertex processing first, software as the fallback.
bool CreateDirect3DDevice()
{
    cGfxApiState& s = GfxState();
    for (uint32_t behaviour : {D3DCREATE_MIXED_VERTEXPROCESSING, D3DCREATE_SOFTWARE_VERTEXPROCESSING})
    {
        // A local pointer, so that the shared device and its behaviour flags change together and
        // only on success.
        IDirect3DDevice8* device = nullptr;
        if (SUCCEEDED(s.direct3D->CreateDevice(0, D3DDEVTYPE_HAL, s.window, behaviour, &s.presentParameters, &device)))
        {
            s.device = device;
            s.behaviourFlags = behaviour;
            return true;
        }
    }
    return false;
}

// The device's defaults the layer relies on, sent directly.
void SetDeviceDefaults()
{
    // These calls bypass the state caches, which therefore no longer match the device afterwards.
    // CreateDevice invalidates the caches right after this for that reason.
    cGfxApiState& s = GfxState();
    IDirect3DDevice8* device = s.device;
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    uint32_t passes = 0;
    // Asks the driver whether it can draw the stage 0 set-up just made, specular times texture, in
    // the current state. The answer is kept for Validates().
    s.validates = SUCCEEDED(device->ValidateDevice(&passes));
    device->SetRenderState(D3DRS_LIGHTING, true);
    for (int stage = 0; stage < kD3DStageCount; ++stage)
        device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, 1);
    for (int stage = 0; stage < kD3DStageCount; ++stage)
    {
        // The setter brings the cache to 0 and the direct call below then sends 0 in any case, so
        // the device receives it even where the cache already held 0.
        if (cGfxApi::GetCachedStageState(stage, D3DTSS_TEXCOORDINDEX) != 0)
            cGfxApi::SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
        device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
    }
}

// An identity bump-mapping matrix on the stages that can bump-map.
void SetBumpDefaults()
{
    constexpr int kBumpStages = 4;
    for (int stage = 0; stage < kBumpStages; ++stage)
    {
        // Stage states are 32-bit integers, so a float travels as its bit pattern: 1.0f is sent as
        // 0x3F800000, not as the integer 1.
        cGfxApi::SetTextureStageState(stage, D3DTSS_BUMPENVMAT00, FloatBits(1.0f));
        cGfxApi::SetTextureStageState(stage, D3DTSS_BUMPENVMAT01, FloatBits(0.0f));
        cGfxApi::SetTextureStageState(stage, D3DTSS_BUMPENVMAT10, FloatBits(0.0f));
        cGfxApi::SetTextureStageState(stage, D3DTSS_BUMPENVMAT11, FloatBits(1.0f));
    }
}
} // namespace

// Must name the same formats as those StencilMaskOf gives a mask other than 0, and as the stencil
// list in GfxChooseDepthFormat.
bool GfxIsStencilFormat(D3DFORMAT format)
{
    return format == D3DFMT_D15S1 || format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4;
}

// Constant-initialised, so it is ready before any constructor of a static object runs, and other
// files can register with the layer that early.
constinit cGfxApiState g_GfxState;

// Needs the final back buffer size in the present parameters. At 1600 x 1200 the scales are 2 and
// the inverses 0.5; a size of 0 gives an inverse of 0 instead of a division by zero.
void GfxComputeReferenceScale()
{
    cGfxApiState& s = GfxState();
    cGfxReferenceScale& r = s.referenceScale;
    r.width = float(s.presentParameters.BackBufferWidth);
    r.height = float(s.presentParameters.BackBufferHeight);
    r.scaleX = r.width / kReferenceWidth;
    r.scaleY = r.height / kReferenceHeight;
    r.inverseX = r.width > 0 ? kReferenceWidth / r.width : 0.0f;
    r.inverseY = r.height > 0 ? kReferenceHeight / r.height : 0.0f;
}

// Prefers a stencil format when asked, but falls back to plain depth rather than failing. If D24S8
// is refused and D24X4S4 accepted, for instance, the stencil mask becomes 15.
void GfxChooseDepthFormat(bool tryStencilFormats)
{
    static constexpr D3DFORMAT kWithStencil[3] = {D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D15S1};
    static constexpr D3DFORMAT kWithoutStencil[3] = {D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16};
    cGfxApiState& s = GfxState();
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    bool found = false;
    if (tryStencilFormats)
    {
        s.clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
        found = FindDepthFormat(kWithStencil, chosen);
    }
    if (!found)
    {
        // The clear flags go with the list being tried: a Clear that names the stencil fails on a
        // depth buffer that has none.
        s.clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
        found = FindDepthFormat(kWithoutStencil, chosen);
    }
    if (!found)
        Fail(kDepthFormatConflict);
    s.stencilMask = StencilMaskOf(chosen);
    s.presentParameters.AutoDepthStencilFormat = chosen;
}

// ---------------------------------------------------------------- start-up

cEventHolder* cGfxApi::Init()
{
    cGfxApiState& s = GfxState();
    ResetTextureCache();
    BuildCircleTable();
    // The adapter pointer marks the layer as initialised. Shutdown sets it back to null, after
    // which Init may run again.
    if (s.direct3D)
        Fail(kAlreadyInitialised);
    // Gives null when the installed runtime does not fit the SDK version this was built with.
    s.direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!s.direct3D)
        Fail(kBadDirectXVersion);
    // The slot is empty until CreateDevice stores a device in it by index. The list owns it, and
    // Shutdown deletes it.
    s.slots.Add(new cGfxDeviceSlot());
    ResetTextureCache();
    if (s.device)
    {
        InvalidateRenderStates();
        InvalidateStageStates();
    }
    ResetStreamCache();
    std::memset(s.lightEnabled, 0, sizeof s.lightEnabled);
    std::memset(s.lights, 0, sizeof s.lights);
    // Owned by the layer: the returned pointer is valid until Shutdown deletes the holder.
    s.deviceEvents = new cEventHolder();
    return s.deviceEvents;
}

bool cGfxApi::CreateDevice(D3DFORMAT format, cDeviceWindow* window, bool fullScreen, int, int slot, unsigned width,
                           unsigned height, D3DFORMAT depthFormat, unsigned backBufferCount)
{
    // Init must have run, as the adapter object is used without a test. The steps build on each
    // other: desktop mode, back buffer format, depth format, size, device, and then the caches and
    // defaults that need a live device.
    cGfxApiState& s = GfxState();
    s.slotIndex = slot;
    if (FAILED(s.direct3D->GetAdapterDisplayMode(0, &s.desktopMode)))
        Fail(kDisplayModeError);
    s.presentParameters = {};
    s.window = window;
    s.fullScreen = fullScreen;
    ChooseBackBuffer(format, fullScreen, backBufferCount);
    // Only the kind of depth format counts, not the exact one: a request for D16 leads to the list
    // without stencil, where D32 is tried first.
    GfxChooseDepthFormat(depthFormat == D3DFMT_UNKNOWN || GfxIsStencilFormat(depthFormat));

    int windowWidth = 0, windowHeight = 0;
    if (window)
        window->GetClientSize(windowWidth, windowHeight);
    // Width and height fall back separately, so a caller may fix one and take the other from the
    // window's client area.
    s.presentParameters.BackBufferWidth = width ? width : unsigned(windowWidth);
    s.presentParameters.BackBufferHeight = height ? height : unsigned(windowHeight);

    if (!CreateDirect3DDevice())
    {
        // A failure at 1024 x 768 returns false, and the caller can try again at 800 x 600. A
        // failure there leaves nothing smaller to try and throws.
        if (s.presentParameters.BackBufferWidth == kFallbackWidth &&
            s.presentParameters.BackBufferHeight == kFallbackHeight)
            Fail(kNoAcceleration);
        return false;
    }
    // Raised only once a device exists, so a handle remembered with an older number is known to
    // belong to an earlier device.
    ++s.deviceGeneration;
    GfxComputeReferenceScale();
    if (slot >= 0 && slot < s.slots.count && s.slots[slot])
    {
        // Shutdown releases the device through its slot; the pointer in the shared state is a
        // second one to the same device without a reference of its own.
        s.slots[slot]->device = s.device;
        s.slots[slot]->behaviourFlags = s.behaviourFlags;
    }
    s.device->GetDeviceCaps(&s.caps);
    SetDeviceDefaults();
    s.device->GetViewport(&s.viewport);
    // The device is new and its defaults were sent directly, so what the caches held no longer
    // describes it. Left as they were, they could swallow a later set as already done.
    ResetTextureCache();
    InvalidateStageStates();
    InvalidateRenderStates();
    // Both surface getters add a reference, which Shutdown gives back.
    s.device->GetRenderTarget(&s.defaultTarget);
    s.device->GetDepthStencilSurface(&s.defaultDepthStencil);
    s.device->GetViewport(&s.defaultViewport);
    // Goes through the caching setters, so it has to follow the invalidation above.
    SetBumpDefaults();
    for (int i = 0; i < kBlankFrames; ++i)
    {
        BeginFrame();
        s.device->Clear(0, nullptr, s.clearFlags, 0, 0.0f, 0);
        EndFrame(false);
    }
    // The game may also have called Shutdown itself by then. The second run finds null pointers
    // and empty slots and has nothing to release.
    AddExitCleanup(&cGfxApi::Shutdown);
    return true;
}

void cGfxApi::GetVideoModes(tArray<D3DDISPLAYMODE>& modes)
{
    IDirect3D8* direct3D = GfxState().direct3D;
    const uint32_t count = direct3D->GetAdapterModeCount(0);
    for (uint32_t i = 0; i < count; ++i)
    {
        ReleaseLog.Printf("GetVideoModes 1");
        D3DDISPLAYMODE mode = {};
        direct3D->EnumAdapterModes(0, i, &mode);
        if (mode.Format != D3DFMT_X8R8G8B8 && mode.Format != D3DFMT_R5G6B5 && mode.Format != D3DFMT_X1R5G5B5 &&
            mode.Format != D3DFMT_A2B10G10R10)
            continue;
        ReleaseLog.Printf("GetVideoModes 2");
        // Also keeps the division below clear of a height of 0.
        if (mode.Width < kMinModeWidth || mode.Height < kMinModeHeight)
            continue;
        ReleaseLog.Printf("GetVideoModes 3");
        const float ratio = float(mode.Width) / float(mode.Height);
        ReleaseLog.Printf("MinRatio: %.2f, MaxRatio: %.2f, Ratio: %.2f", kMinModeRatio, kMaxModeRatio, ratio);
        // 1024 x 768 gives 1.3333 and passes; 1280 x 1024 gives 1.25 and 1920 x 1080 gives 1.78,
        // and both are left out.
        if (ratio < kMinModeRatio || ratio > kMaxModeRatio)
            continue;
        ReleaseLog.Printf("GetVideoModes 4");
        bool known = false;
        // Adapters list a size once for each refresh rate. The rate is not compared, so 1024 x 768
        // at 60 and at 75 Hz in one format is kept once, with the rate met first. Modes the caller
        // already had in the array count too.
        for (const D3DDISPLAYMODE& kept : modes)
            known = known || (kept.Width == mode.Width && kept.Height == mode.Height && kept.Format == mode.Format);
        if (known)
            continue;
        ReleaseLog.Printf("GetVideoModes 5");
        modes.Add(mode);
    }
}

bool cGfxApi::IsTextureFormatSupported(D3DFORMAT format)
{
    // The answer holds for the current back buffer format, so it means something only after
    // CreateDevice has chosen one.
    const cGfxApiState& s = GfxState();
    return SUCCEEDED(s.direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, s.presentParameters.BackBufferFormat, 0,
                                                   D3DRTYPE_TEXTURE, format));
}

// The upper half of the caps value is a fixed marker: version 1.4 is reported as 0xFFFF0104 and
// returned as 0x0104.
uint32_t cGfxApi::GetCaps() { return GfxState().caps.PixelShaderVersion & 0xFFFF; }

double cGfxApi::GetScreenAspect()
{
    // Asks for the desktop's mode as it is now, falling back to the one CreateDevice stored when
    // there is no adapter object, and to 4:3 when no height is known.
    D3DDISPLAYMODE desktop = GfxState().desktopMode;
    if (GfxState().direct3D)
        GfxState().direct3D->GetAdapterDisplayMode(0, &desktop);
    if (desktop.Height == 0)
        return double(kReferenceWidth) / double(kReferenceHeight);
    return double(int(desktop.Width)) / double(int(desktop.Height));
}

// The factor from a 4:3 picture to the real screen: 1 on a 4:3 desktop, 0.75 on 1920 x 1080.
double cGfxApi::GetAspectCorrection() { return (800.0 / 600.0) / GetScreenAspect(); }

cEventHolder* cGfxApi::GetDeviceEvents() { return GfxState().deviceEvents; }

void cGfxApi::Shutdown()
{
    // Releases in the reverse order of creation: the lock, the surfaces, the device, then the
    // adapter object.
    cGfxApiState& s = GfxState();
    UnlockBackBuffer();
    if (s.defaultTarget)
        s.defaultTarget->Release();
    if (s.defaultDepthStencil)
        s.defaultDepthStencil->Release();
    if (s.direct3D)
    {
        // Taken by reference so that the list's own entry becomes null after the delete.
        for (cGfxDeviceSlot*& slot : s.slots)
        {
            if (slot && slot->device)
                slot->device->Release();
            delete slot;
            slot = nullptr;
        }
        s.direct3D->Release();
    }
    delete s.deviceEvents;

    // Start the next life of the layer from scratch; what the neighbours
    // registered stays.
    iGfxTextureCache* cache = s.textureCache;
    void (*flush)() = s.flushDeferredShapes;
    tArray<cBaseVertexBuffer*> vertexBuffers = s.vertexBuffers;
    tArray<cBaseIndexBuffer*> indexBuffers = s.indexBuffers;
    // Carried over the reset so that the next device gets a number no earlier one had.
    const uint32_t generation = s.deviceGeneration;
    s = cGfxApiState();
    s.deviceGeneration = generation;
    s.textureCache = cache;
    s.flushDeferredShapes = flush;
    // Buffers may outlive the layer, and they must still find themselves in the lists when they
    // take themselves out.
    s.vertexBuffers = vertexBuffers;
    s.indexBuffers = indexBuffers;
}

// ---------------------------------------------------------------- accessors

uint32_t cGfxApi::GetDeviceGeneration() { return GfxState().deviceGeneration; }
IDirect3D8* cGfxApi::GetDirect3D() { return GfxState().direct3D; }
// Passed out without a reference added, as is the adapter object: callers must not release it, nor
// keep it past Shutdown.
IDirect3DDevice8* cGfxApi::GetDevice() { return GfxState().device; }
// A reference into the shared state, so its contents change with the next CreateDevice or
// Shutdown.
const D3DPRESENT_PARAMETERS& cGfxApi::GetPresentParameters() { return GfxState().presentParameters; }
const D3DDISPLAYMODE& cGfxApi::GetDesktopMode() { return GfxState().desktopMode; }
bool cGfxApi::IsFullScreen() { return GfxState().fullScreen; }
bool cGfxApi::Validates() { return GfxState().validates; }
uint32_t cGfxApi::GetBehaviourFlags() { return GfxState().behaviourFlags; }
int cGfxApi::GetStencilMask() { return GfxState().stencilMask; }
int cGfxApi::GetClearFlags() { return GfxState().clearFlags; }
const cGfxReferenceScale& cGfxApi::GetReferenceScale() { return GfxState().referenceScale; }
const float (&cGfxApi::GetCircleTable())[kCirclePoints][3] { return GfxState().circleTable; }

// May be called before Init, and the registration lasts through Shutdown.
void cGfxApi::SetTextureCache(iGfxTextureCache* cache) { GfxState().textureCache = cache; }
iGfxTextureCache* cGfxApi::GetTextureCache() { return GfxState().textureCache; }
void cGfxApi::SetDeferredShapesFlush(void (*flush)()) { GfxState().flushDeferredShapes = flush; }

// ---------------------------------------------------------------- registries

void cGfxApi::AddVertexBuffer(cBaseVertexBuffer* buffer) { GfxState().vertexBuffers.Add(buffer); }
void cGfxApi::AddIndexBuffer(cBaseIndexBuffer* buffer) { GfxState().indexBuffers.Add(buffer); }
// Takes out one entry, so each buffer has to be added once and removed once. As the order of the
// list changes, do not remove while looping over it.
void cGfxApi::RemoveVertexBuffer(cBaseVertexBuffer* buffer) { GfxState().vertexBuffers.RemoveFirst(buffer); }
void cGfxApi::RemoveIndexBuffer(cBaseIndexBuffer* buffer) { GfxState().indexBuffers.RemoveFirst(buffer); }
const tArray<cBaseVertexBuffer*>& cGfxApi::GetVertexBufferList() { return GfxState().vertexBuffers; }
const tArray<cBaseIndexBuffer*>& cGfxApi::GetIndexBufferList() { return GfxState().indexBuffers; }
