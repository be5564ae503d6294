#include "Game/Effects/EffectTexture.h"

#include "Common/Scene/CountedReference.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Terrain/FetchedTexture.h"

cTexture* FetchEffectTexture(const CString& name, D3DFORMAT format, bool mipLevels)
{
    try
    {
        const cFetchedTexture fetched(name, format, mipLevels);
        if (fetched.Get())
            AddTextureReference(*fetched.Get());
        return fetched.Get();
    }
    catch (const cException& error)
    {
        cDataErrors::PassOnOnceNamingFile(error, name);
        return nullptr;
    }
}
