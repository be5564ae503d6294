// Reference counting and the backend factory of the layer.
#include "Platform/Direct3D/D3D8.h"

#include "Platform/Direct3D/OpenGL/GLDirect3D.h"

#include <utility>

// Counts references down to deletion, and creates adapter objects through one process-wide factory
// slot, with OpenGL when it is empty.
uint32_t cD3DUnknown::Release()
{
    // Kept in a local because the member is gone after the delete.
    const uint32_t remaining = --m_RefCount;
    if (remaining == 0)
        delete this;
    return remaining;
}

namespace
{
tDirect3DFactory& InstalledFactory()
{
    // Constructed on first use, so callers in other files' static initialisers find it ready.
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
