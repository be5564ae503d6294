/*
 * Both public loaders run one shared load and differ only in the handler that receives a
 * cException.
 */
#include "Game/Terrain/LoadedMaterial.h"

#include "Common/Scene/Material.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"

namespace
{
void LoadMaterialPassingOn(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures,
                           void (*passOn)(const cException&))
{
    try
    {
        material.Load(fileName, textures, nullptr, false);
    }
    catch (const cException& error)
    {
        // Called while the exception is still being handled; if the handler returns, the load ends
        // normally and the caller gets no sign of failure. Exceptions of other types bypass it.
        passOn(error);
    }
}
} // namespace

void LoadMaterialOrPassOn(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures)
{
    LoadMaterialPassingOn(material, fileName, textures, &cDataErrors::PassOn);
}

void LoadMaterialOrPassOnOnce(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures)
{
    LoadMaterialPassingOn(material, fileName, textures, &cDataErrors::PassOnOnce);
}
