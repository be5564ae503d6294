// cBasicWorldServices: the world's parts that are the same in every game,
// whatever entity classes and ground it has: the scene (cGameWorldScene)
// with a camera for the camera controller to drive, the weather, the terrain
// shader, the plant bender, the level's script events and machine, the
// selector and the message popups. cGameWorldServices adds the ground, the
// perception, the path finding and the entity classes.
#pragma once

#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/PlantBender.h"

class cBasicWorldServices : public cWorldServiceFactory
{
public:
    std::unique_ptr<cWorldScene> CreateScene() override;
    cWorldCameraController* CreateCameraController(cWorldScene& scene) override;
    cWorldWeather* CreateWeather(cWorldScene& scene) override;
    cWorldTerrainShader* CreateTerrainShader(const cRootEntityCollection& entities) override;
    cWorldPlantBender* CreatePlantBender(cWorld& world) override;
    std::unique_ptr<cESGlobalEvents> CreateScriptEvents() override;
    std::unique_ptr<cESVirtualMachine> CreateScriptMachine() override;
    // The selector (Selector.h) over the world's entities.
    std::unique_ptr<cWorldSelector> CreateSelector(cWorld& world) override;
    // The popups of the game screens (MessagePopups.h).
    std::unique_ptr<cWorldMessagePopups> CreateMessagePopups(cWorld& world) override;

    // The running world as the plant bender reads it: plants sway while a
    // level is in play, neither paused nor under its covers.
    static cPlantBender::cSources PlantBenderSources(cWorld& world);
};
