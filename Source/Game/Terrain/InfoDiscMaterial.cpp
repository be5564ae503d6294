#include "Game/Terrain/InfoDiscMaterial.h"

#include "Common/Scene/Material.h"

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
    if (g_InfoDisc.holders++ == 0)
        g_InfoDisc.material = std::make_unique<cMaterial>(kFileName, nullptr, nullptr, false);
}

cInfoDiscMaterial::cHold::~cHold()
{
    if (--g_InfoDisc.holders == 0)
        g_InfoDisc.material.reset();
}

cMaterial& cInfoDiscMaterial::cHold::Get() const { return *g_InfoDisc.material; }

bool cInfoDiscMaterial::IsLoaded() { return g_InfoDisc.material != nullptr; }
