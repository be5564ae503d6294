#include "Common/Scene/MaterialServer.h"

#include "Common/Scene/CountedReference.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialFile.h"
#include "Common/System/ExitCleanup.h"
#include "Common/Win32/FetchedTexture.h"

namespace
{
cMaterialServer* s_MaterialServer = nullptr;

// The key of a pair: the texture name's length before the two names, so
// that no two pairs share a key ("ab" with "c" and "a" with "bc" differ).
CString KeyOf(const CString& textureName, const CString& materialFile)
{
    CString key;
    key.Format("%d:", textureName.GetLength());
    return key + textureName + materialFile;
}

// The texture, ready for the device; none for a missing or refused name, nor
// for a file that cannot be read (passed on naming it).
tTextureReference FetchTexture(const CString& textureName, const CString& materialFile)
{
    if (RefuseOutsideName(materialFile, textureName))
        return tTextureReference();
    const cFetchedTexture fetched = FetchTextureOrPassOn(textureName, D3DFMT_A8R8G8B8, false);
    return tTextureReference(fetched.Get());
}
} // namespace

cMaterialServer* cMaterialServer::Instance()
{
    if (!s_MaterialServer)
    {
        s_MaterialServer = new cMaterialServer;
        AddExitCleanup(&cMaterialServer::DeleteInstance);
    }
    return s_MaterialServer;
}

void cMaterialServer::DeleteInstance()
{
    delete s_MaterialServer;
    s_MaterialServer = nullptr;
}

cMaterialServer::~cMaterialServer()
{
    tHashMap<cMaterial*, CString, kBuckets>::iterator it(m_Materials);
    while (it.Next())
        it.GetValue()->Destruct();
}

cMaterial* cMaterialServer::GetMaterial(const CString& textureName, const CString& materialFile)
{
    const CString key = KeyOf(textureName, materialFile);
    cMaterial* material = nullptr;
    if (m_Materials.Lookup(key, material))
        return material;
    const tTextureReference texture = FetchTexture(textureName, materialFile);
    tArray<cTexture*> textures;
    if (texture.Get())
        textures.Add(texture.Get());
    material = new cMaterial(materialFile, &textures, nullptr, false);
    m_Materials.Add(key, material);
    return material;
}

cMaterial* cMaterialServer::RemoveMaterial(const CString& textureName, const CString& materialFile)
{
    const CString key = KeyOf(textureName, materialFile);
    cMaterial* material = nullptr;
    if (m_Materials.Lookup(key, material))
        m_Materials.RemoveIfPresent(key);
    return material;
}
