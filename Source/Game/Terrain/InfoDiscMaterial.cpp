/*
 * Keeps one material and a count of its holders in file-wide state; raising the count from zero
 * loads the material and returning it to zero frees it.
 */
#include "Game/Terrain/InfoDiscMaterial.h"

#include "Common/Scene/Material.h"
#include "Game/Terrain/LoadedMaterial.h"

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
    try
    {
        LoadMaterialOrPassOn(*g_InfoDisc.material, kFileName);
    }
    catch (...)
    {
        // No holder came to be: the next one reads the file again.
        g_InfoDisc.holders = 0;
        g_InfoDisc.material.reset();
        throw;
    }
}

cInfoDiscMaterial::cHold::~cHold()
{
    if (--g_InfoDisc.holders == 0)
        g_InfoDisc.material.reset();
}

cMaterial& cInfoDiscMaterial::cHold::Get() const { return *g_InfoDisc.material; }

bool cInfoDiscMaterial::IsLoaded() { return g_InfoDisc.material != nullptr; }
