// The OpenGL adapter: the desktop the host described, the modes that follow
// from it, the formats the OpenGL device can serve.
#include "Platform/Direct3D/OpenGL/GLDirect3D.h"

#include "Platform/Direct3D/MemoryResources.h"
#include "Platform/Direct3D/OpenGL/GLDevice.h"

namespace
{
D3DDISPLAYMODE& Desktop()
{
    static D3DDISPLAYMODE mode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    return mode;
}

// The sizes offered, smallest first, as long as they fit the desktop.
constexpr uint32_t kOfferedSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                         {1280, 960},  {1280, 1024}, {1400, 1050}, {1600, 1200},
                                         {1920, 1080}, {1920, 1440}, {2048, 1536}};
constexpr D3DFORMAT kOfferedFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};

bool IsDepthFormat(D3DFORMAT format)
{
    // The window's context has a 24-bit depth and an 8-bit stencil buffer;
    // these formats describe it or a part of it.
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16;
}
} // namespace

void cGLDirect3D::SetDesktopMode(const D3DDISPLAYMODE& mode) { Desktop() = mode; }

D3DDISPLAYMODE cGLDirect3D::GetDesktopMode() { return Desktop(); }

std::vector<D3DDISPLAYMODE> cGLDirect3D::OfferedModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    const D3DDISPLAYMODE desktop = Desktop();
    for (D3DFORMAT format : kOfferedFormats)
        for (const auto& size : kOfferedSizes)
            if (size[0] <= desktop.Width && size[1] <= desktop.Height)
                modes.push_back({size[0], size[1], desktop.RefreshRate, format});
    return modes;
}

HRESULT cGLDirect3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode)
        return D3DERR_INVALIDCALL;
    *mode = Desktop();
    return D3D_OK;
}

uint32_t cGLDirect3D::GetAdapterModeCount(uint32_t adapter)
{
    return adapter == 0 ? uint32_t(OfferedModes().size()) : 0;
}

HRESULT cGLDirect3D::EnumAdapterModes(uint32_t adapter, uint32_t index, D3DDISPLAYMODE* mode)
{
    const std::vector<D3DDISPLAYMODE> modes = OfferedModes();
    if (adapter != 0 || !mode || index >= modes.size())
        return D3DERR_INVALIDCALL;
    *mode = modes[index];
    return D3D_OK;
}

HRESULT cGLDirect3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT backBufferFormat, int)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    const bool drawable = backBufferFormat == D3DFMT_A8R8G8B8 || backBufferFormat == D3DFMT_X8R8G8B8 ||
                          backBufferFormat == D3DFMT_R5G6B5;
    return drawable ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT cGLDirect3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, uint32_t usage,
                                       D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // Every format the layer holds is a texture OpenGL can sample: those it
    // has no form for are converted on upload.
    if (resourceType == D3DRTYPE_TEXTURE && cMemoryTexture::CanCreate(checkFormat, usage))
        return D3D_OK;
    return D3DERR_NOTAVAILABLE;
}

HRESULT cGLDirect3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                            D3DFORMAT depthStencilFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    return IsDepthFormat(depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT cGLDirect3D::CreateDevice(uint32_t adapter, D3DDEVTYPE, cDeviceWindow* focusWindow, uint32_t,
                                  D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device)
{
    cDeviceWindow* window = parameters && parameters->hDeviceWindow ? parameters->hDeviceWindow : focusWindow;
    if (adapter != 0 || !window || !device)
        return D3DERR_INVALIDCALL;
    *device = new cGLDevice(window, *parameters);
    return D3D_OK;
}
