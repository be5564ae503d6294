// The world's parts as the game makes them: on top of the parts every game
// makes alike (cBasicWorldServices), the terrain maps, colour coder, height
// server, landscape mesh, fog of war, path finder, sight server, heard events
// and the entity classes. While it lives its entity classes are the ones
// the object model and the entities know, and its effects' host the one
// the effects know.
#pragma once

#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/Hosts/GameGadgetPainter.h"
#include "Game/App/Hosts/BasicWorldServices.h"

#include <functional>

class cGameWorldServices : public cBasicWorldServices
{
public:
    // The version source gives the file version of the level being read.
    explicit cGameWorldServices(std::function<int()> fileVersion);
    ~cGameWorldServices() override;
    cGameWorldServices(const cGameWorldServices&) = delete;
    cGameWorldServices& operator=(const cGameWorldServices&) = delete;

    std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) override;
    // Over the terrain map server; a part that does nothing over other maps.
    std::unique_ptr<cWorldPart> CreateColorCoder(cWorldTerrainMaps& maps) override;
    std::unique_ptr<cWorldHeightServer> CreateHeightServer() override;
    // The landscape mesh over the world's height map, its ground coloured by
    // "FOWMap"; without a height map, a landscape that draws nothing.
    std::unique_ptr<cWorldLandscapeMesh> CreateLandscapeMesh(cWorldScene& scene, cWorld& world, float vertexStep) override;

    // The path finder over the world's maps, entities and squads.
    std::unique_ptr<cWorldPathFinder> CreatePathFinder(cWorld& world) override;
    // The fog of war (cFOWManager) over the running world.
    cWorldFogOfWar* CreateFogOfWar(cWorld& world) override;
    // The sight server (cSightServer), which is also the entities' sight.
    std::unique_ptr<cWorldPart> CreateSightServer(cWorld& world) override;
    // The heard events, cleared every second on the game-logic timer.
    std::unique_ptr<cSoundEventQueue> CreateSoundEventQueue() override;

    cWorldEntities& GetEntities() override { return m_Entities; }

private:
    std::function<int()> m_FileVersion;
    cGameEntities m_Entities;
    const cEntityIdentity* m_PreviousIdentity;
    cEntityHost* m_PreviousHost;
    cEffectHost* m_PreviousEffectHost;
    cGameGadgetPainter m_GadgetPainter;
    iGadgetPainter* m_PreviousGadgetPainter;
};
