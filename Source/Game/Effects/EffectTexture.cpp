/*
 * Fetches an effect's texture and hands the caller its own reference.
 */
#include "Game/Effects/EffectTexture.h"

#include "Common/Win32/FetchedTexture.h"

cTexture* FetchEffectTexture(const CString& name, D3DFORMAT format, bool mipLevels)
{
    return FetchTextureOrPassOnOnce(name, format, mipLevels).TakeReference();
}
