/*
 * Makes the terrain parts of a world and, for as long as it lives, puts its own entities object in
 * place as both entity identity and entity host. The terrain maps come first: the colour coder is
 * built on them and the landscape mesh looks up its height map there.
 */
#include "Game/App/GameWorldServices.h"

#include "Game/App/World.h"
#include "Game/Terrain/HeightServer.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMapServer.h"

cGameWorldServices::cGameWorldServices(std::function<int()> fileVersion)
    : m_FileVersion(std::move(fileVersion)), m_PreviousIdentity(SetEntityIdentity(&m_Entities)),
      m_PreviousHost(SetEntityHost(&m_Entities))
{
}

cGameWorldServices::~cGameWorldServices()
{
    // Undone in the reverse order of the constructor.
    SetEntityHost(m_PreviousHost);
    SetEntityIdentity(m_PreviousIdentity);
}

std::unique_ptr<cWorldTerrainMaps> cGameWorldServices::CreateTerrainMaps(float width, float length)
{
    return std::make_unique<cTerrainMapServer>(width, length, m_FileVersion);
}

std::unique_ptr<cWorldPart> cGameWorldServices::CreateColorCoder(cWorldTerrainMaps& maps)
{
    if (auto* server = dynamic_cast<cTerrainMapServer*>(&maps))
        return std::make_unique<cLandscapeColorCoder>(*server);
    return cStandInWorldServices::CreateColorCoder(maps);
}

std::unique_ptr<cWorldHeightServer> cGameWorldServices::CreateHeightServer() { return std::make_unique<cHeightServer>(); }

std::unique_ptr<cWorldLandscapeMesh> cGameWorldServices::CreateLandscapeMesh(cWorldScene&, cWorld& world, float detail)
{
    cWorldTerrainMaps* maps = world.GetTerrainMaps();
    return std::make_unique<cStandInLandscapeMesh>(detail, maps ? maps->FindMap("HeightMap") : nullptr);
}
