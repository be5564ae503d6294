#include "Common/Win32/FetchedTexture.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"

namespace
{
constexpr int kFetchBoxFilter = 1;
constexpr int kFetchFullChain = 0;

// The file the cache read for the name, as its error names it: the name as
// given when no file stands for it.
CString FileReadFor(const CString& name)
{
    CString stem;
    const CString path = cTextureCache::Resolve(name, stem);
    return path.IsEmpty() ? name : path;
}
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
        cGfxApiResource::GiveBack(m_Texture);
        throw;
    }
}

cFetchedTexture::~cFetchedTexture()
{
    if (m_Texture)
        cGfxApiResource::GiveBack(m_Texture);
}

cTexture* cFetchedTexture::TakeReference() const
{
    if (m_Texture)
        m_Texture->AddRef();
    return m_Texture;
}

// Returned as made: the object is neither copied nor moved.
cFetchedTexture FetchTexturePassingOn(const CString& name, D3DFORMAT format, bool mipLevels, tPassOnNamingFile passOn)
{
    try
    {
        return cFetchedTexture(name, format, mipLevels);
    }
    catch (const cException& error)
    {
        passOn(error, FileReadFor(name));
    }
    return cFetchedTexture(CString(), format, mipLevels);
}

cFetchedTexture FetchTextureOrPassOn(const CString& name, D3DFORMAT format, bool mipLevels)
{
    return FetchTexturePassingOn(name, format, mipLevels, &cDataErrors::PassOnNamingFile);
}

cFetchedTexture FetchTextureOrPassOnOnce(const CString& name, D3DFORMAT format, bool mipLevels)
{
    return FetchTexturePassingOn(name, format, mipLevels, &cDataErrors::PassOnOnceNamingFile);
}
