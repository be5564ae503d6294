// The OpenGL device: Direct3D's state as Direct3D keeps it, resources,
// frames and draws. The state translation is in GLStates.cpp.
#include "Platform/Direct3D/OpenGL/GLDevice.h"

#include "Platform/Direct3D/DeviceWindow.h"
#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/OpenGL/GLDirect3D.h"
#include "Platform/Direct3D/OpenGL/GLSwapInterval.h"
#include "Platform/Direct3D/OpenGL/GLTextureFormats.h"
#include "Platform/Direct3D/OpenGL/GLVertexProgram.h"
#include "Platform/Direct3D/PixelFormats.h"
#include "Platform/Direct3D/VertexShaderCode.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <malloc.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Capabilities the device reports: no pixel shaders, vertex shaders 1.1.
constexpr uint32_t kPixelShaderVersion = 0xFFFF0000;
constexpr uint32_t kVertexShaderVersion = 0xFFFE0101;
// Both the light count reported in the capabilities and the bound that SetLight and LightEnable
// check an index against.
constexpr uint32_t kMaxLights = 8;

GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    }
    // Not reached from Draw: D3DVertexCount gives 0 for an unknown type, and Draw returns before
    // it asks for a mode.
    return GL_TRIANGLES;
}

// One listener for the whole process, not one per device, returned by reference so that the same
// function serves to read and to set it. Being a local static, it can be set before a device
// exists.
cGLCallListener*& CallListener()
{
    static cGLCallListener* listener = nullptr;
    return listener;
}

// Read when a device is constructed, so a change affects devices made afterwards and not one
// already running.
bool& OpenGLDxtDecodingAllowed()
{
    static bool allowed = true;
    return allowed;
}

// The free top of the heap the allocator keeps rather than hands back to
// the system. A software rasterizer bins every frame into tens of megabytes
// of blocks that it frees once the frame is drawn; given back whenever they
// ended up at the heap's top, they were faulted in again page by page by the
// next frame, and a frame of one run took several times as long as the same
// frame of another, as the heap happened to be laid out.
constexpr int kKeptHeapTop = 256 << 20;

// The display's refresh rate the frames are paced to, 0 when unknown: the
// full-screen rate asked for, else the desktop's.
unsigned RefreshRateOf(const D3DPRESENT_PARAMETERS& parameters)
{
    if (!parameters.Windowed && parameters.FullScreen_RefreshRateInHz > 0)
        return parameters.FullScreen_RefreshRateInHz;
    return cGLDirect3D::GetDesktopMode().RefreshRate;
}
} // namespace

// The context must be current before the first OpenGL call here. The link is shared with the
// textures and buffers this device creates, so they can outlive it and still learn whether its
// context is there. The targets and default states come last, as they are built from m_Parameters.
cGLDevice::cGLDevice(cDeviceWindow* window, const D3DPRESENT_PARAMETERS& parameters)
    : m_Window(window), m_Link(std::make_shared<cGLContextLink>()), m_Parameters(parameters)
{
    m_Link->window = window;
    // Applies to the whole process. 256 << 20 is 256 MiB of free heap top that is kept.
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTop);
    MakeCurrent();
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    // `units` starts at 1 in case the query leaves it untouched. The upper limit matches the
    // per-stage arrays, which have kD3DStageCount entries, however many units the driver offers.
    m_TextureUnits = std::clamp(int(units), 1, kD3DStageCount);

    GLuint white = 0;
    const uint32_t texel = 0xFFFFFFFF;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_WhiteTexture = white;
    // Compressed data goes to OpenGL as it is only when that is allowed and the driver's decoding
    // agrees with this layer's own.
    m_Link->s3tc = OpenGLDxtDecodingAllowed() && GLDecodesDxtAsWeDo();

    // Direct3D takes a flat-shaded primitive's colour from its first vertex.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    ApplyPresentationInterval();
    MakeTargets();
    SetDefaultStates();
}

// References are given up first, while the link still names a window, so a resource whose last
// reference was a binding dies with the context still reachable. The link's window is cleared
// last, which tells the resources that live on that their context is gone.
cGLDevice::~cGLDevice()
{
    ReleaseBindings();
    m_BackBuffer->Release();
    m_DepthStencil->Release();
    // The device's OpenGL objects, and the names of the textures that
    // outlive it, are deleted while the context is there; at exit the window
    // and its context may be gone already, and the names with them.
    if (m_Window->MakeCurrent())
    {
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Programs.DeleteAll();
        for (cGLObject* object : m_Link->objects)
            object->DeleteName();
        GLuint names[2] = {m_WhiteTexture, m_Framebuffer};
        glDeleteTextures(1, &names[0]);
        if (m_Framebuffer != 0)
            glDeleteFramebuffers(1, &names[1]);
    }
    else
    {
        m_Programs.Abandon();
        for (cGLObject* object : m_Link->objects)
            object->ForgetName();
    }
    m_Link->window = nullptr;
}

// Clears each pointer after releasing it. The framebuffer binding is not touched, so a caller that
// goes on drawing would still have the old target bound; the destructor binds framebuffer 0
// itself.
void cGLDevice::ReleaseBindings()
{
    for (IDirect3DBaseTexture8*& texture : m_Textures)
    {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    for (cStream& stream : m_Streams)
    {
        if (stream.buffer)
            stream.buffer->Release();
        stream = {};
    }
    if (m_Indices)
        m_Indices->Release();
    m_Indices = nullptr;
    m_IndexObject = nullptr;
    for (cGLTexture** held : {&m_TargetTexture, &m_DepthTexture})
    {
        if (*held)
            (*held)->Release();
        *held = nullptr;
    }
}

void cGLDevice::AllowOpenGLDxtDecoding(bool allow) { OpenGLDxtDecodingAllowed() = allow; }

void cGLDevice::SetCallListener(cGLCallListener* listener) { CallListener() = listener; }

// Forgetting the cached state makes the next settings reach OpenGL again, so this is kept out of
// the common path: BeginScene calls it once, and draws, clears and target changes call it only
// outside a scene. It also rereads the window's height, which GLRow needs to turn rows over; the
// width is dropped.
void cGLDevice::MakeCurrent()
{
    m_Window->MakeCurrent();
    // Between frames OpenGL's state is anyone's: the window's own clear, a
    // read-back, another drawer in the same context.
    m_GL.Forget();
    int width = 0;
    m_Window->GetClientSize(width, m_WindowHeight);
}

void cGLDevice::MakeTargets()
{
    m_BackBuffer = new cGLBackBuffer(m_Window, m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight,
                                     m_Parameters.BackBufferFormat);
    // Has no pixels of its own, as the depth buffer used with the back buffer is the window's. The
    // surface serves to be handed out by GetDepthStencilSurface and recognised again in
    // SetRenderTarget.
    m_DepthStencil = new cMemorySurface(0, 0, m_Parameters.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                        D3DPOOL_DEFAULT);
}

// Writes fields only and makes no OpenGL call; the draws translate them later. Bound textures,
// streams and indices are not touched, nor are the light descriptions, though all lights are
// switched off. Render states are 32-bit words, so those that hold a float are stored by their
// bits.
void cGLDevice::SetDefaultStates()
{
    uint32_t* rs = m_RenderStates;
    std::fill(rs, rs + kD3DRenderStateCount, 0u);
    rs[D3DRS_ZENABLE] = m_Parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = 1;
    rs[D3DRS_LASTPIXEL] = 1;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_FOGSTART] = FloatBits(0.0f);
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = 1;
    rs[D3DRS_LIGHTING] = 1;
    rs[D3DRS_COLORVERTEX] = 1;
    rs[D3DRS_LOCALVIEWER] = 1;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;

    for (int stage = 0; stage < kD3DStageCount; ++stage)
    {
        uint32_t* ss = m_StageStates[stage];
        std::fill(ss, ss + kD3DStageStateCount, 0u);
        // Stage 0 alone starts enabled, and each stage starts with the texture-coordinate set of
        // its own number.
        ss[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ss[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ss[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ss[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ss[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ss[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        ss[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        ss[D3DTSS_TEXCOORDINDEX] = uint32_t(stage);
        ss[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
        ss[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
        ss[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ss[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
        ss[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ss[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ss[D3DTSS_MAXANISOTROPY] = 1;
        m_TextureMatrices[stage] = kIdentity;
    }
    m_View = m_Projection = kIdentity;
    std::fill(std::begin(m_World), std::end(m_World), kIdentity);
    m_Viewport = {0, 0, m_Parameters.BackBufferWidth, m_Parameters.BackBufferHeight, 0.0f, 1.0f};
    m_Material = {};
    std::fill(std::begin(m_LightEnabled), std::end(m_LightEnabled), false);
    m_VertexShader = 0;
    std::memset(m_Constants, 0, sizeof m_Constants);
}

// ---------------------------------------------------------------- frames

HRESULT cGLDevice::Reset(D3DPRESENT_PARAMETERS* parameters)
{
    if (!parameters)
        return D3DERR_INVALIDCALL;
    // Copied, so the null window is filled in here without changing the caller's structure.
    m_Parameters = *parameters;
    if (!m_Parameters.hDeviceWindow)
        m_Parameters.hDeviceWindow = m_Window;
    MakeCurrent();
    ApplyPresentationInterval();
    // The window's framebuffer is bound and a texture target let go before the surfaces are
    // replaced. The new ones and the default viewport then take their size from the parameters
    // stored above.
    BindTarget(nullptr, nullptr);
    m_BackBuffer->Release();
    m_DepthStencil->Release();
    MakeTargets();
    SetDefaultStates();
    return D3D_OK;
}

void cGLDevice::ApplyPresentationInterval()
{
    // Any interval but the immediate one becomes a swap interval of 1. The pacer is given the same
    // decision together with the refresh rate, so the two must be set together when the parameters
    // change.
    const bool waitForRetrace = m_Parameters.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
    GLSetSwapInterval(waitForRetrace ? 1 : 0);
    m_Pacer.Configure(waitForRetrace, RefreshRateOf(m_Parameters));
}

HRESULT cGLDevice::BeginScene()
{
    // Scenes do not nest. The one MakeCurrent here covers the whole scene, and the state cache is
    // trusted from now until EndScene.
    if (m_InScene)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    m_InScene = true;
    return D3D_OK;
}

HRESULT cGLDevice::EndScene()
{
    if (!m_InScene)
        return D3DERR_INVALIDCALL;
    LeaveDrawState();
    m_InScene = false;
    return D3D_OK;
}

HRESULT cGLDevice::Present(const D3DRECT*, const D3DRECT*, cDeviceWindow*, const void*)
{
    MakeCurrent();
    // Flushing first puts the frame's commands under way before the pacer runs, so time spent in
    // BeforePresent is not lost to the renderer. The two pacer calls must stay on either side of
    // the swap.
    glFlush();
    m_Pacer.BeforePresent();
    m_Window->SwapBuffers();
    m_Pacer.AfterPresent();
    return D3D_OK;
}

// Works on the chosen target under the write masks and scissor it sets itself. OpenGL's clear
// obeys the masks left by the last draw, so each buffer to be cleared first has its mask opened;
// going through m_GL keeps the cache right for the next draw. A call that names no buffer fails.
HRESULT cGLDevice::Clear(uint32_t rectCount, const D3DRECT* rects, uint32_t flags, D3DCOLOR colour, float z,
                         uint32_t stencil)
{
    if (!m_InScene)
        MakeCurrent();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET)
    {
        mask |= GL_COLOR_BUFFER_BIT;
        m_GL.ColorMask(true, true, true, true);
        // The colour is packed as ARGB: 0xFF204080 gives red 32, green 64, blue 128 and alpha 255,
        // each divided by 255.
        glClearColor(float(colour >> 16 & 0xFF) / 255.0f, float(colour >> 8 & 0xFF) / 255.0f,
                     float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f);
    }
    if (flags & D3DCLEAR_ZBUFFER)
    {
        mask |= GL_DEPTH_BUFFER_BIT;
        m_GL.DepthMask(true);
        glClearDepth(z);
    }
    if (flags & D3DCLEAR_STENCIL)
    {
        mask |= GL_STENCIL_BUFFER_BIT;
        m_GL.StencilMask(0xFF);
        glClearStencil(GLint(stencil));
    }
    if (mask == 0)
        return D3DERR_INVALIDCALL;

    // A clear covers the viewport, or the parts of the given rectangles
    // inside it.
    const int left = int(m_Viewport.X), top = int(m_Viewport.Y);
    const int right = left + int(m_Viewport.Width), bottom = top + int(m_Viewport.Height);
    // Cuts the area to the viewport and skips it when nothing is left. In a viewport 640 wide at
    // 0, a rectangle from 600 to 700 clears the 40 columns from 600 to 640.
    auto clearArea = [&](int x1, int y1, int x2, int y2) {
        x1 = std::max(x1, left), y1 = std::max(y1, top), x2 = std::min(x2, right), y2 = std::min(y2, bottom);
        if (x2 <= x1 || y2 <= y1)
            return;
        m_GL.Scissor(x1, GLRow(y1, y2 - y1), x2 - x1, y2 - y1);
        if (CallListener())
            CallListener()->Clearing(mask);
        glClear(mask);
    };
    // glClear ignores the viewport, so the scissor box has to confine it. The test is switched off
    // again below, or later draws would be cut to the last rectangle.
    m_GL.Enable(GL_SCISSOR_TEST, true);
    // A count without an array counts as no rectangles: the whole viewport is cleared once, and
    // the loop's own test of `rects` keeps it from running.
    if (rectCount == 0 || !rects)
        clearArea(left, top, right, bottom);
    for (uint32_t i = 0; rects && i < rectCount; ++i)
        clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    m_GL.Enable(GL_SCISSOR_TEST, false);
    return D3D_OK;
}

HRESULT cGLDevice::GetDeviceCaps(D3DCAPS8* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    GLint maxSize = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    *caps = {D3DDEVTYPE_HAL,  uint32_t(maxSize),  uint32_t(maxSize),    uint32_t(m_TextureUnits),
             uint32_t(m_TextureUnits), kMaxLights, 16, kVertexShaderVersion, 96, kPixelShaderVersion};
    return D3D_OK;
}

HRESULT cGLDevice::ValidateDevice(uint32_t* passes)
{
    if (passes)
        *passes = 1;
    return D3D_OK;
}

// ---------------------------------------------------------------- surfaces and targets

HRESULT cGLDevice::GetBackBuffer(uint32_t index, D3DBACKBUFFER_TYPE, IDirect3DSurface8** surface)
{
    if (!surface || index != 0)
        return D3DERR_INVALIDCALL;
    m_BackBuffer->AddRef();
    *surface = m_BackBuffer;
    return D3D_OK;
}

HRESULT cGLDevice::GetFrontBuffer(IDirect3DSurface8* destination)
{
    // The cast accepts only this layer's memory surfaces, and gives null for a null destination as
    // well.
    auto* target = dynamic_cast<cMemorySurface*>(destination);
    if (!target)
        return D3DERR_INVALIDCALL;
    cGLBackBuffer::ReadPixels(m_Window, GL_FRONT, *target);
    // The pixels were written straight into the memory without a lock, so no unlock has counted
    // them.
    target->MarkChanged();
    return D3D_OK;
}

HRESULT cGLDevice::CreateImageSurface(uint32_t width, uint32_t height, D3DFORMAT format, IDirect3DSurface8** surface)
{
    if (!surface || D3DFormatBytesPerPixel(format) == 0)
        return D3DERR_INVALIDCALL;
    *surface = new cMemorySurface(width, height, format);
    return D3D_OK;
}

HRESULT cGLDevice::SetRenderTarget(IDirect3DSurface8* target, IDirect3DSurface8* depthStencil)
{
    // Level 0 of a texture made for drawing into (or for depth), or the
    // back buffer with the window's own depth buffer.
    auto levelZeroOf = [](IDirect3DSurface8* surface, uint32_t usage) -> cGLTexture* {
        // Both casts pass a null through, so a null surface, a plain surface and a texture of
        // another class all end in a null result. The usage must have been given at creation.
        auto* memory = dynamic_cast<cMemorySurface*>(surface);
        auto* texture = memory ? dynamic_cast<cGLTexture*>(memory->GetContainer()) : nullptr;
        D3DSURFACE_DESC desc = {};
        if (!texture || memory->GetLevel() != 0 || FAILED(memory->GetDesc(&desc)) || !(desc.Usage & usage))
            return nullptr;
        return texture;
    };
    cGLTexture* texture = nullptr;
    cGLTexture* depth = nullptr;
    if (target && target != m_BackBuffer)
    {
        texture = levelZeroOf(target, D3DUSAGE_RENDERTARGET);
        if (!texture)
            return D3DERR_INVALIDCALL;
        // With no depth surface, or with the window's own, `depth` stays null and BindTarget
        // attaches none to the texture. When the target is the back buffer or null, the depth
        // argument is not looked at.
        const bool ownDepth = !depthStencil || depthStencil == m_DepthStencil;
        if (!ownDepth && !(depth = levelZeroOf(depthStencil, D3DUSAGE_DEPTHSTENCIL)))
            return D3DERR_INVALIDCALL;
    }
    // Everything that can be refused has been checked by now, so a failed call leaves the old
    // target and viewport in place.
    if (!m_InScene)
        MakeCurrent();
    BindTarget(texture, depth);
    // A new target is drawn into whole.
    m_Viewport = {0, 0, TargetWidth(), TargetHeight(), 0.0f, 1.0f};
    return D3D_OK;
}

// New references are taken before the old ones are released at the end: binding the texture that
// is already the target would otherwise drop what may be its last reference while it is being
// attached. A null `texture` goes back to the window's framebuffer.
void cGLDevice::BindTarget(cGLTexture* texture, cGLTexture* depth)
{
    if (texture)
    {
        texture->AddRef();
        texture->Adopt(m_Link);
        if (depth)
        {
            depth->AddRef();
            depth->Adopt(m_Link);
        }
        // The framebuffer object is made at the first texture target and used again for later
        // ones, which just replace its attachments.
        if (m_Framebuffer == 0)
        {
            GLuint framebuffer = 0;
            glGenFramebuffers(1, &framebuffer);
            m_Framebuffer = framebuffer;
        }
        m_GL.ActiveTexture(0);
        texture->Bind();
        // The comma binds the depth texture first and reads its name afterwards.
        const GLuint depthName = depth ? (depth->Bind(), depth->GetName()) : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->GetName(), 0);
        // Detaching depth and stencil together first, then attaching the depth
        // texture by what it holds.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
        if (depth)
            glFramebufferTexture2D(GL_FRAMEBUFFER,
                                   GLHasStencil(depth->GetFormat()) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                   GL_TEXTURE_2D, depthName, 0);
    }
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (cGLTexture** held : {&m_TargetTexture, &m_DepthTexture})
        if (*held)
            (*held)->Release();
    m_TargetTexture = texture;
    // A depth texture given without a colour texture took no reference above, so it must not be
    // remembered here, where it would later be released.
    m_DepthTexture = texture ? depth : nullptr;
}

uint32_t cGLDevice::TargetWidth() const
{
    return m_TargetTexture ? m_TargetTexture->Level(0).GetWidth() : m_Parameters.BackBufferWidth;
}

uint32_t cGLDevice::TargetHeight() const
{
    return m_TargetTexture ? m_TargetTexture->Level(0).GetHeight() : m_Parameters.BackBufferHeight;
}

// Turns a top-down row into OpenGL's bottom-up one, giving the lowest row of the area. In a window
// 480 high, an area at top 10 and 100 high starts at row 480 - 10 - 100 = 370.
int cGLDevice::GLRow(int top, int height) const
{
    // A texture target is drawn upside down: its rows already count from the top.
    return m_TargetTexture ? top : m_WindowHeight - top - height;
}

HRESULT cGLDevice::GetRenderTarget(IDirect3DSurface8** target)
{
    if (!target)
        return D3DERR_INVALIDCALL;
    if (m_TargetTexture)
        return m_TargetTexture->GetSurfaceLevel(0, target);
    m_BackBuffer->AddRef();
    *target = m_BackBuffer;
    return D3D_OK;
}

HRESULT cGLDevice::GetDepthStencilSurface(IDirect3DSurface8** depthStencil)
{
    if (!depthStencil)
        return D3DERR_INVALIDCALL;
    if (m_DepthTexture)
        return m_DepthTexture->GetSurfaceLevel(0, depthStencil);
    m_DepthStencil->AddRef();
    *depthStencil = m_DepthStencil;
    return D3D_OK;
}

// ---------------------------------------------------------------- resources

HRESULT cGLDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                 D3DPOOL pool, IDirect3DTexture8** texture)
{
    if (!texture || width == 0 || height == 0 || !cMemoryTexture::CanCreate(format, usage))
        return D3DERR_INVALIDCALL;
    *texture = new cGLTexture(m_Link, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT cGLDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                      IDirect3DVertexBuffer8** buffer)
{
    if (!buffer || length == 0)
        return D3DERR_INVALIDCALL;
    // Dynamic buffers are rewritten between draws: uploading them whole each
    // time would cost more than drawing them from memory.
    if (usage & D3DUSAGE_DYNAMIC)
        *buffer = new cMemoryVertexBuffer(length, usage, fvf, pool);
    else
        *buffer = new cGLVertexBuffer(m_Link, length, usage, fvf, pool);
    return D3D_OK;
}

HRESULT cGLDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                     IDirect3DIndexBuffer8** buffer)
{
    // The two index formats are enforced here because DrawIndexedPrimitive takes whatever is not
    // 32-bit to be 16-bit.
    if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_DYNAMIC)
        *buffer = new cMemoryIndexBuffer(length, usage, format, pool);
    else
        *buffer = new cGLIndexBuffer(m_Link, length, usage, format, pool);
    return D3D_OK;
}

HRESULT cGLDevice::ResourceManagerDiscardBytes(uint32_t) { return D3D_OK; }

// ---------------------------------------------------------------- states

HRESULT cGLDevice::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    // The unsigned comparison also catches a negative value. The state is just stored; Draw
    // translates it, so setting one several times between draws costs no OpenGL calls.
    if (uint32_t(state) >= uint32_t(kD3DRenderStateCount))
        return D3DERR_INVALIDCALL;
    m_RenderStates[state] = value;
    return D3D_OK;
}

HRESULT cGLDevice::SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    if (stage >= uint32_t(kD3DStageCount) || uint32_t(type) >= uint32_t(kD3DStageStateCount))
        return D3DERR_INVALIDCALL;
    m_StageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT cGLDevice::SetTexture(uint32_t stage, IDirect3DBaseTexture8* texture)
{
    if (stage >= uint32_t(kD3DStageCount))
        return D3DERR_INVALIDCALL;
    // The new texture is referenced before the old one is released, so that setting the same
    // texture again cannot destroy it.
    if (texture)
        texture->AddRef();
    // A texture can outlive the device that made it, so binding hands it the link of the device
    // now using it. The cast gives null for a null texture.
    if (auto* object = dynamic_cast<cGLTexture*>(texture))
        object->Adopt(m_Link);
    if (m_Textures[stage])
        m_Textures[stage]->Release();
    m_Textures[stage] = texture;
    return D3D_OK;
}

HRESULT cGLDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_VIEW)
        m_View = *matrix;
    else if (state == D3DTS_PROJECTION)
        m_Projection = *matrix;
    else if (state >= D3DTS_WORLD && state < D3DTS_WORLDMATRIX(kD3DWorldMatrixCount))
        m_World[state - D3DTS_WORLD] = *matrix;
    else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        m_TextureMatrices[state - D3DTS_TEXTURE0] = *matrix;
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT cGLDevice::SetViewport(const D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    m_Viewport = *viewport;
    return D3D_OK;
}

HRESULT cGLDevice::GetViewport(D3DVIEWPORT8* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_Viewport;
    return D3D_OK;
}

HRESULT cGLDevice::SetMaterial(const D3DMATERIAL8* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    m_Material = *material;
    return D3D_OK;
}

HRESULT cGLDevice::SetLight(uint32_t index, const D3DLIGHT8* light)
{
    if (!light || index >= kMaxLights)
        return D3DERR_INVALIDCALL;
    // Storing a light does not switch it on; LightEnable does that, and the two may come in either
    // order.
    m_Lights[index] = *light;
    return D3D_OK;
}

HRESULT cGLDevice::LightEnable(uint32_t index, int enable)
{
    if (index >= kMaxLights)
        return D3DERR_INVALIDCALL;
    m_LightEnabled[index] = enable != 0;
    return D3D_OK;
}

// ---------------------------------------------------------------- geometry

HRESULT cGLDevice::SetStreamSource(uint32_t stream, IDirect3DVertexBuffer8* buffer, uint32_t stride)
{
    if (stream >= uint32_t(kD3DStreamCount))
        return D3DERR_INVALIDCALL;
    // An unchecked cast: the buffer must be one that this layer created, because the draws read
    // its memory through the class cast to here.
    auto* memory = static_cast<cMemoryVertexBuffer*>(buffer);
    if (memory)
        memory->AddRef();
    if (m_Streams[stream].buffer)
        m_Streams[stream].buffer->Release();
    // `object` is the same buffer seen as one with an OpenGL buffer object, or null for a dynamic
    // buffer. It holds no reference of its own and is valid as long as `buffer` is.
    m_Streams[stream] = {memory, dynamic_cast<cGLVertexBuffer*>(memory), stride};
    if (m_Streams[stream].object)
        m_Streams[stream].object->Adopt(m_Link);
    return D3D_OK;
}

HRESULT cGLDevice::SetIndices(IDirect3DIndexBuffer8* buffer, uint32_t baseVertexIndex)
{
    auto* memory = static_cast<cMemoryIndexBuffer*>(buffer);
    if (memory)
        memory->AddRef();
    if (m_Indices)
        m_Indices->Release();
    m_Indices = memory;
    // Like a stream's object, a second view of m_Indices without a reference of its own, so the
    // two must change together.
    m_IndexObject = dynamic_cast<cGLIndexBuffer*>(memory);
    if (m_IndexObject)
        m_IndexObject->Adopt(m_Link);
    // Kept until an indexed draw, where StreamsFrom moves the start of the streams by this many
    // vertices.
    m_BaseVertexIndex = baseVertexIndex;
    return D3D_OK;
}

HRESULT cGLDevice::SetVertexShader(uint32_t handle)
{
    // The handle may be a vertex format or a shader and is not checked here. An unknown shader
    // handle is refused when something is drawn with it.
    m_VertexShader = handle;
    // A declaration's constants are loaded when its shader is selected.
    if (const auto shader = m_Shaders.find(handle); shader != m_Shaders.end())
        for (const cVertexDeclaration::cConstants& loaded : shader->second.declaration.constants)
            std::memcpy(m_Constants[loaded.first], loaded.values.data(), loaded.values.size() * sizeof(float));
    return D3D_OK;
}

HRESULT cGLDevice::CreateVertexShader(const uint32_t* declaration, const uint32_t* function, uint32_t* handle,
                                      uint32_t, uint32_t functionSize)
{
    cShader shader;
    cVertexShaderCode code;
    // The declaration and the code are both read before anything is made, so malformed input
    // leaves no trace. The size comes in bytes and the parser takes 32-bit words.
    if (!handle || !shader.declaration.Read(declaration) ||
        (function && ParseVertexShaderCode(function, functionSize / 4, &code) != eShaderFault::eNone))
        return D3DERR_INVALIDCALL;
    // Handles are odd, vertex formats never are.
    const uint32_t made = m_NextShaderHandle++ << 1 | 1;
    // Without a function the entry holds a declaration alone: `programmable` stays unset and Draw
    // sends its vertices down the fixed-function path.
    if (function)
    {
        const cGLVertexProgramText program = GLVertexProgramText(code);
        MakeCurrent();
        if (!m_Programs.AddVertexShader(made, program.text))
            return D3DERR_INVALIDCALL;
        shader.programmable = true;
        shader.writesFog = program.writesFog;
        shader.writesPointSize = program.writesPointSize;
    }
    m_Shaders.emplace(made, std::move(shader));
    *handle = made;
    return D3D_OK;
}

HRESULT cGLDevice::DeleteVertexShader(uint32_t handle)
{
    const auto shader = m_Shaders.find(handle);
    if (shader == m_Shaders.end())
        return D3DERR_INVALIDCALL;
    // The program has to go while the entry still says that there is one, so the erase comes after
    // this.
    if (shader->second.programmable)
    {
        MakeCurrent();
        m_Programs.RemoveVertexShader(handle);
    }
    m_Shaders.erase(shader);
    // Deleting the selected shader selects vertex format 0. That has no position, so draws fail
    // until another format or shader is set.
    if (m_VertexShader == handle)
        m_VertexShader = 0;
    return D3D_OK;
}

HRESULT cGLDevice::SetVertexShaderConstant(uint32_t first, const void* data, uint32_t count)
{
    // Checking `first` before subtracting keeps the right-hand side from wrapping, so a large
    // count cannot slip through.
    if (!data || first > uint32_t(kD3DVertexShaderConstants) || count > uint32_t(kD3DVertexShaderConstants) - first)
        return D3DERR_INVALIDCALL;
    std::memcpy(m_Constants[first], data, size_t(count) * sizeof m_Constants[0]);
    return D3D_OK;
}

// Moves each stream's start to vertex `base`, so that the rest of the draw can count from 0, and
// records how many bytes remain for the later range check. A stream that is unbound, or whose
// start lies past its end, becomes empty.
void cGLDevice::StreamsFrom(uint32_t base, cVertexStream (&streams)[kD3DStreamCount]) const
{
    for (int s = 0; s < kD3DStreamCount; ++s)
    {
        const cStream& stream = m_Streams[s];
        // Computed in 64 bits: base 0x08000000 with stride 32 is exactly 2^32 and would wrap to 0
        // in 32 bits, passing for the start of the buffer.
        const uint64_t offset = uint64_t(base) * stream.stride;
        if (stream.buffer && offset <= stream.buffer->GetSize())
            streams[s] = {stream.buffer->GetData() + offset, stream.stride,
                          uint32_t(stream.buffer->GetSize() - offset)};
        else
            streams[s] = {};
    }
}

HRESULT cGLDevice::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    cVertexStream streams[kD3DStreamCount];
    // The start vertex is absorbed into the stream pointers, so the draw itself begins at vertex
    // 0.
    StreamsFrom(startVertex, streams);
    return Draw({type, primitiveCount, streams, nullptr, false, true});
}

// The caller's minimum index and vertex count are ignored; ReadDrawInput finds the range from the
// indices themselves.
HRESULT cGLDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, uint32_t, uint32_t, uint32_t startIndex,
                                        uint32_t primitiveCount)
{
    if (!m_Indices)
        return D3DERR_INVALIDCALL;
    const bool indices32 = m_Indices->GetFormat() == D3DFMT_INDEX32;
    const uint32_t indexSize = indices32 ? 4 : 2;
    const uint32_t indexCount = D3DVertexCount(type, primitiveCount);
    const uint32_t available = m_Indices->GetSize() / indexSize;
    // Written as a subtraction so that it cannot overflow. A 600-byte buffer of 16-bit indices
    // holds 300: from index 290, 4 listed triangles need 12 where 10 are left, and the draw is
    // refused.
    if (startIndex > available || indexCount > available - startIndex)
        return D3DERR_INVALIDCALL;
    cVertexStream streams[kD3DStreamCount];
    StreamsFrom(m_BaseVertexIndex, streams);
    return Draw({type, primitiveCount, streams, m_Indices->GetData() + size_t(startIndex) * indexSize, indices32, true,
                 m_IndexObject});
}

HRESULT cGLDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t primitiveCount, const void* vertices,
                                   uint32_t stride)
{
    if (!vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    cVertexStream streams[kD3DStreamCount] = {};
    streams[0] = {static_cast<const uint8_t*>(vertices), stride, D3DVertexCount(type, primitiveCount) * stride};
    const HRESULT result = Draw({type, primitiveCount, streams, nullptr, false});
    // A user-pointer draw leaves stream 0 and the indices unbound.
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    return result;
}

HRESULT cGLDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, uint32_t minIndex, uint32_t vertexCount,
                                          uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                          const void* vertices, uint32_t stride)
{
    if (!vertices || !indices || stride == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    cVertexStream streams[kD3DStreamCount] = {};
    // The indices count from the start of the array, not from minIndex, so the readable size
    // includes the vertices before it: minIndex 10, 20 vertices and stride 32 make 960 bytes. An
    // index beyond that fails the range check.
    streams[0] = {static_cast<const uint8_t*>(vertices), stride, (minIndex + vertexCount) * stride};
    const HRESULT result = Draw({type, primitiveCount, streams, indices, indexFormat == D3DFMT_INDEX32});
    // Unbound as after DrawPrimitiveUP, and also when the draw failed.
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    return result;
}

// Fills `in` with the shader or vertex format, where its components lie and the first and last
// vertex reached. It fails for an unknown shader handle, a format without a position, a stride too
// small for the format or a vertex outside the streams, and Draw then stops before touching
// OpenGL.
bool cGLDevice::ReadDrawInput(const cDraw& draw, uint32_t count, cDrawInput& in) const
{
    if (m_VertexShader & 1)
    {
        // Shader handles have bit 0 set, vertex formats never.
        const auto shader = m_Shaders.find(m_VertexShader);
        if (shader == m_Shaders.end())
            return false;
        in.shader = &shader->second;
        in.input = cVertexInput::FromDeclaration(in.shader->declaration, draw.streams);
    }
    else
    {
        const cFvfLayout layout(m_VertexShader);
        // A format with position, normal and one set of two coordinates takes 12 + 12 + 8 = 32
        // bytes; a smaller stride would make neighbouring vertices overlap. A larger one is fine.
        if (layout.position < 0 || int(draw.streams[0].stride) < layout.stride)
            return false;
        in.preTransformed = layout.IsPreTransformed();
        in.input = cVertexInput::FromFvf(layout, draw.streams[0]);
    }
    // The vertices the draw reaches: all of them, or those its indices name.
    in.first = 0;
    // Draw has already returned for a count of 0, so this cannot wrap.
    in.last = count - 1;
    // The index buffer is asked by byte offset into its own data, which the pointer difference
    // recovers; user indices are scanned where they lie.
    if (draw.indexBuffer)
        draw.indexBuffer->Range(uint32_t(static_cast<const uint8_t*>(draw.indices) - draw.indexBuffer->GetData()),
                                count, in.first, in.last);
    else if (draw.indices)
        GLIndexRange(draw.indices, draw.indices32, count, in.first, in.last);
    // An index past the vertices would read outside them.
    return in.input.Fits(in.last);
}

// Reads and checks the input, works out lit or blended vertices on the CPU, sets the states,
// chooses a program, binds the arrays and issues the draw. Nothing in the stored Direct3D state is
// applied before this point, so each draw starts from whatever was set last.
HRESULT cGLDevice::Draw(const cDraw& draw)
{
    const uint32_t count = D3DVertexCount(draw.type, draw.primitiveCount);
    cDrawInput in;
    if (count == 0)
        return D3D_OK;
    if (!ReadDrawInput(draw, count, in))
        return D3DERR_INVALIDCALL;
    if (!m_InScene)
        MakeCurrent();

    // A shader made from a declaration alone counts as fixed-function. Pre-transformed vertices go
    // through neither path and are never lit or blended here.
    const bool programmable = in.shader && in.shader->programmable;
    const bool fixedVertices = !programmable && !in.preTransformed;
    const bool blended = fixedVertices && cFixedFunctionVertices::Blends(RenderState(D3DRS_VERTEXBLEND));
    const bool lit = fixedVertices && RenderState(D3DRS_LIGHTING) != 0;
    // Lighting rules out the kept copy, so lit vertices are processed again for each draw. Unlit
    // blended ones try the copy first, and m_Processed is filled here only when there is none to
    // use.
    cGLBlendedVertices* kept = blended && !lit ? KeptBlend(draw, in) : nullptr;
    // Only the reached span is processed: vertices 100 to 149 make 50.
    if ((blended || lit) && !kept)
        m_Processed.Process(FixedFunctionState(), in.input, in.first, in.last - in.first + 1);

    ApplyViewport(in.preTransformed);
    ApplyTransforms(in.preTransformed, blended);
    ApplyRasterStates(in.preTransformed);
    ApplyFog(in.preTransformed, in.shader);
    const bool fragmentProgram = ApplyStages(programmable ? in.shader : nullptr);
    unsigned program = 0;
    if (programmable || fragmentProgram)
    {
        // Comes after ApplyStages, which decides whether a fragment program is needed. Either half
        // may be absent, with shader handle 0 meaning fixed vertex processing; with neither,
        // program 0 selects the fixed pipeline.
        program = m_Programs.Get(programmable ? m_VertexShader : 0, fragmentProgram ? &m_FragmentKey : nullptr);
        if (program == 0)
            return D3DERR_INVALIDCALL;
    }
    m_GL.UseProgram(program);
    // Must come before the arrays are bound: it fills in.sources, which tells which addresses
    // belong to which buffer object.
    BindStreamObjects(draw, in);
    if (programmable)
    {
        SetProgramUniforms(program, in.shader);
        BindProgramArrays(in);
    }
    else
    {
        if (program != 0)
            SetProgramUniforms(program, nullptr);
        if (in.preTransformed)
            BindPreTransformed(in);
        BindFixedArrays(in, lit, kept);
        BindTexCoords(in);
    }
    m_GL.FinishArrays(m_TextureUnits);
    DrawElements(draw, BindIndices(draw), count, in.first);
    // Outside a scene no EndScene will follow to tidy up, so it is done after each draw.
    if (!m_InScene)
        LeaveDrawState();
    return D3D_OK;
}

// Others draw in the same context. A buffer left bound would make OpenGL read their array or index
// addresses as offsets into it, and a program left in use would replace their fixed-function
// drawing.
void cGLDevice::LeaveDrawState()
{
    m_GL.UseProgram(0);
    m_GL.DisableArrays(m_TextureUnits);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Returns blended vertices stored with the vertex buffer, working them out again only when
// something they depend on has changed, or null when this draw does not qualify. The key has no
// view or projection matrix, so moving the camera alone does not cause new blending.
cGLBlendedVertices* cGLDevice::KeptBlend(const cDraw& draw, const cDrawInput& in)
{
    // Kept for unlit draws of a vertex format from stream 0's buffer object,
    // blending the first world matrices by weights.
    const cStream& stream = m_Streams[0];
    const uint32_t vertexBlend = RenderState(D3DRS_VERTEXBLEND);
    if (!draw.fromStreams || (m_VertexShader & 1) || !stream.object || !draw.streams[0].data ||
        RenderState(D3DRS_INDEXEDVERTEXBLENDENABLE) != 0)
        return nullptr;
    cGLBlendedVertices::cKey key;
    // The buffer's version rises with each writing lock and unlock, so rewritten vertices no
    // longer match the key.
    key.version = stream.object->GetVersion();
    // The byte distance from the buffer's start to the draw's vertex 0, which keeps draws with
    // different base vertices apart.
    key.offset = uint32_t(draw.streams[0].data - stream.object->GetData());
    key.first = in.first;
    key.count = in.last - in.first + 1;
    key.format = m_VertexShader;
    key.stride = draw.streams[0].stride;
    key.vertexBlend = vertexBlend;
    // N weights blend N + 1 matrices, the last weight being implied: D3DVBF_3WEIGHTS takes 4.
    // D3DVBF_0WEIGHTS has the value 256, not 0, and without its own case would ask for 257
    // matrices.
    const int matrices = vertexBlend == D3DVBF_0WEIGHTS ? 1 : int(vertexBlend) + 1;
    std::copy_n(m_World, matrices, key.matrices);
    cGLBlendedVertices& copy = stream.object->BlendedCopy();
    if (!copy.Holds(key))
    {
        // Goes through the shared m_Processed and is copied from there at once, because the next
        // draw that is processed overwrites it.
        m_Processed.Process(FixedFunctionState(), in.input, in.first, key.count);
        copy.Keep(key, m_Processed, in.input.IsFed(D3DVSDE_NORMAL));
    }
    return &copy;
}

// Records each stream buffer's memory range with the name that Bind returns, so an address inside
// it can be turned into an offset in the buffer object. User-pointer draws have no such memory and
// skip this.
void cGLDevice::BindStreamObjects(const cDraw& draw, cDrawInput& in) const
{
    if (!draw.fromStreams)
        return;
    for (const cStream& stream : m_Streams)
        if (stream.object)
            in.sources.Add(stream.object->GetData(), stream.object->GetSize(), stream.object->Bind());
}

// With an index buffer object bound, OpenGL takes the pointer as a byte offset: starting at 16-bit
// index 6 gives 12. Without one, the binding must be cleared so that the pointer is read as an
// address.
const void* cGLDevice::BindIndices(const cDraw& draw) const
{
    if (!draw.indexBuffer)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        return draw.indices;
    }
    draw.indexBuffer->Bind();
    return reinterpret_cast<const void*>(
        uintptr_t(static_cast<const uint8_t*>(draw.indices) - draw.indexBuffer->GetData()));
}

void cGLDevice::DrawElements(const cDraw& draw, const void* indices, uint32_t count, uint32_t first)
{
    // The whole draw goes first, then the line ends if the state asks for them; the other
    // primitive types pass through DrawLastPixels without drawing.
    DrawRange(draw, indices, PrimitiveMode(draw.type), 0, count, first);
    if (RenderState(D3DRS_LASTPIXEL) != 0)
        DrawLastPixels(draw, indices, count, first);
}

void cGLDevice::DrawRange(const cDraw& draw, const void* indices, GLenum mode, uint32_t start, uint32_t count,
                          uint32_t first)
{
    // The arrays start at the first vertex the draw reaches.
    if (draw.indices)
    {
        // The indices may be an offset into a buffer object rather than an address.
        const size_t indexSize = draw.indices32 ? sizeof(uint32_t) : sizeof(uint16_t);
        // Integer arithmetic, since an offset is no valid pointer to add to: start 5 with 16-bit
        // indices moves it on by 10 bytes.
        const auto at = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(indices) + start * indexSize);
        const GLenum type = draw.indices32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        if (CallListener())
            CallListener()->Drawing({mode, int(count), type, at, -GLint(first), 0});
        // The negative base undoes the arrays' shifted start: when the draw reaches from vertex
        // 100, index 105 must fetch element 5.
        glDrawElementsBaseVertex(mode, GLsizei(count), type, at, -GLint(first));
    }
    else
    {
        if (CallListener())
            CallListener()->Drawing({mode, int(count), 0, nullptr, 0, int(start)});
        // `first` is not needed here, because ReadDrawInput leaves it at 0 for a draw without
        // indices.
        glDrawArrays(mode, GLint(start), GLsizei(count));
    }
}

void cGLDevice::DrawLastPixels(const cDraw& draw, const void* indices, uint32_t count, uint32_t first)
{
    // GL leaves a line's last pixel out; a point on each line's end vertex
    // puts it in, as the render state asks. Only the ends are drawn, so no
    // pixel of a blended line is drawn twice.
    m_GL.PointSize(1.0f);
    // Each pair in a list is a line of its own, so 6 vertices put points on 1, 3 and 5. In a
    // strip, the end of one segment is the first pixel of the next, so only the very last vertex
    // is missing.
    if (draw.type == D3DPT_LINELIST)
    {
        for (uint32_t end = 1; end < count; end += 2)
            DrawRange(draw, indices, GL_POINTS, end, 1, first);
    }
    else if (draw.type == D3DPT_LINESTRIP)
    {
        DrawRange(draw, indices, GL_POINTS, count - 1, 1, first);
    }
}
