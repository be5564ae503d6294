#include "Game/Terrain/InfoDiscMaterial.h"

#include "Common/Scene/Material.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"

#include <memory>

namespace
{
struct cShared
{
    std::unique_ptr<cMaterial> material;
    int holders = 0;
} g_InfoDisc;
} // namespace

cInfoDiscMaterial::cHold::cHold()
{
    if (g_InfoDisc.holders++ > 0)
        return;
    g_InfoDisc.material = std::make_unique<cMaterial>();
    LoadMaterialOrWarn(*g_InfoDisc.material, kFileName);
}

cInfoDiscMaterial::cHold::~cHold()
{
    if (--g_InfoDisc.holders == 0)
        g_InfoDisc.material.reset();
}

cMaterial& cInfoDiscMaterial::cHold::Get() const { return *g_InfoDisc.material; }

bool cInfoDiscMaterial::IsLoaded() { return g_InfoDisc.material != nullptr; }

void LoadMaterialOrWarn(cMaterial& material, const char* fileName, const tArray<cTexture*>* textures)
{
    if (!FileExists(fileName))
    {
        WarningLog.Printf("%s not found", fileName);
        return;
    }
    try
    {
        material.Load(fileName, textures, nullptr, false);
    }
    catch (const cException& error)
    {
        WarningLog.Printf("%s", error.GetMessage().GetString());
    }
}
