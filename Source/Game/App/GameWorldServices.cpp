#include "Game/App/GameWorldServices.h"

#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMapServer.h"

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
