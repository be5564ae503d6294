// Reference counting, the backend factory and format sizes of the layer.
#include "Platform/Direct3D/D3D8.h"

#include "Platform/Direct3D/OpenGL/GLDirect3D.h"

#include <utility>

uint32_t cD3DUnknown::Release()
{
    const uint32_t remaining = --m_RefCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

namespace
{
tDirect3DFactory& InstalledFactory()
{
    static tDirect3DFactory factory;
    return factory;
}
} // namespace

IDirect3D8* Direct3DCreate8(unsigned sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    const tDirect3DFactory& factory = InstalledFactory();
    if (factory)
        return factory();
    return new cGLDirect3D();
}

tDirect3DFactory SetDirect3DFactory(tDirect3DFactory factory)
{
    return std::exchange(InstalledFactory(), std::move(factory));
}

unsigned D3DFormatBytesPerPixel(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
        return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
    case D3DFMT_R3G3B2:
    case D3DFMT_P8:
        return 1;
    default:
        return 0;
    }
}
