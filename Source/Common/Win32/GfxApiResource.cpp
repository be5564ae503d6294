// Reference counting of device resources and the teardown of a texture base.
#include "Common/Win32/GfxApiResource.h"

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

// The object deletes itself, so it must have been made with new and not be used afterwards.
void cGfxApiResource::Release() { delete this; }

void cGfxApiResource::GiveBack(cGfxApiResource* resource)
{
    if (!resource || resource->m_RefCount <= 0)
        return;
    if (--resource->m_RefCount == 0)
        resource->Release();
}

// The texture leaves the cache and the device stages before its device object is released, so
// neither a lookup by name nor a stage can lead to a freed texture.
cGfxApiBuffer::~cGfxApiBuffer()
{
    iGfxTextureCache* cache = cGfxApi::GetTextureCache();
    if (!m_Name.IsEmpty() && cache)
        cache->RemoveIfPresent(m_Name);
    cGfxApi::UnbindTexture(*this);
    FreeSystemCopies();
    if (m_Flags != 0 && m_DeviceObject)
    {
        m_DeviceObject->Release();
        m_DeviceObject = nullptr;
        m_Flags &= ~kHasDeviceObject;
    }
}

void cGfxApiBuffer::FreeSystemCopies()
{
    for (uint8_t* copy : m_LevelCopies)
        delete[] copy;
    m_LevelCopies.Clear();
    m_Flags &= ~kHasSystemCopies;
}
