// The OpenGL adapter object: what `Direct3DCreate8` makes unless a test
// installs another backend.
//
// OpenGL has no display modes of its own to offer; the host describes the
// desktop (the framework fills it from the window system before the game
// starts), and the adapter offers the usual sizes up to the desktop's in
// 32-bit and 16-bit colour. Devices draw into a cDeviceWindow's context.
#pragma once

#include "Platform/Direct3D/D3D8.h"

#include <vector>

class cGLDirect3D : public IDirect3D8
{
public:
    // The desktop mode the adapter reports; the offered modes follow from it.
    static void SetDesktopMode(const D3DDISPLAYMODE& mode);
    static D3DDISPLAYMODE GetDesktopMode();

    HRESULT GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* mode) override;
    uint32_t GetAdapterModeCount(uint32_t adapter) override;
    HRESULT EnumAdapterModes(uint32_t adapter, uint32_t index, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                            int windowed) override;
    HRESULT CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT CreateDevice(uint32_t adapter, D3DDEVTYPE type, cDeviceWindow* focusWindow, uint32_t behaviourFlags,
                         D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice8** device) override;

private:
    static std::vector<D3DDISPLAYMODE> OfferedModes();
};
