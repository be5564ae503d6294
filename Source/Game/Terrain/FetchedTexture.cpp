#include "Game/Terrain/FetchedTexture.h"

#include "Common/Scene/CountedReference.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"

namespace
{
constexpr int kFetchBoxFilter = 1;
constexpr int kFetchFullChain = 0;
} // namespace

bool TextureExists(const CString& name)
{
    CString stem;
    return !cTextureCache::Resolve(name, stem).IsEmpty();
}

cFetchedTexture::cFetchedTexture(const CString& name, D3DFORMAT format, bool mipLevels)
    : m_Texture(name.IsEmpty() ? nullptr : cGfxApi::GetTexture(name))
{
    if (!m_Texture || (m_Texture->GetFlags() & cGfxApiBuffer::kHasDeviceObject))
        return;
    try
    {
        if (mipLevels)
            m_Texture->GenerateMipLevels(kFetchBoxFilter, kFetchFullChain);
        m_Texture->ConvertFormat(format);
        cTexture::Upload(*m_Texture, cGfxApiBuffer::kHasDeviceObject);
    }
    catch (...)
    {
        // A picture of a format that cannot be converted: the fetch's
        // reference goes back before the error leaves (no destructor runs).
        DropTextureReference(*m_Texture);
        throw;
    }
}

cFetchedTexture::~cFetchedTexture()
{
    if (m_Texture)
        DropTextureReference(*m_Texture);
}
