// cMaterialServer: the materials that combine one texture with one material
// file, shared by everything that names the same pair (sprites, markers,
// flares). The server owns them and destroys them when it is deleted at
// program exit.
#pragma once

#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

class cMaterial;

class cMaterialServer
{
public:
    static constexpr int kBuckets = 251;

    // Created on first use; its deletion is on the exit clean-up list.
    static cMaterialServer* Instance();

    // The material of the pair, made on first request: the texture is
    // fetched from the texture cache, converted to 32-bit ARGB and uploaded,
    // and the material file is loaded with it as its only texture. A
    // texture name leaving the data tree is refused with a warning and the
    // material goes without it, as without a missing texture; the material
    // file's errors (cMaterial::Load) pass to the caller and nothing is kept.
    cMaterial* GetMaterial(const CString& textureName, const CString& materialFile);

    // Takes the pair's material out of the server and hands it to the
    // caller, who owns it from then on; null when the pair has none.
    cMaterial* RemoveMaterial(const CString& textureName, const CString& materialFile);

    int GetCount() const { return m_Materials.GetCount(); }

private:
    cMaterialServer() = default;
    virtual ~cMaterialServer();
    static void DeleteInstance();

    tHashMap<cMaterial*, CString, kBuckets> m_Materials; // owned
};
