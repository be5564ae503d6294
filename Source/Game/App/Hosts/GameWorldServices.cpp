/*
 * Makes the parts that a world asks for, and registers its own entity classes, effects and gadget
 * painter for as long as it lives. The parts build on each other: the colour coder is made over
 * the terrain maps, and the landscape mesh reads both the maps and the coder back from the world.
 * The world must therefore hold its maps and its coder before it asks for the mesh. Where a needed
 * map is of another kind or absent, a plain base part is returned, not null.
 */
#include "Game/App/Hosts/GameWorldServices.h"

#include "Game/AI/SightServer.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/Hosts/GamePathFinder.h"
#include "Game/App/World/WorldFogView.h"
#include "Game/App/World/World.h"

#include <algorithm>
#include <cmath>
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/HeightServer.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMapServer.h"

// Members are initialised in the order the header declares them, so m_Entities and m_GadgetPainter
// exist before their addresses are registered. Each setter returns what was registered before,
// which is kept for the destructor; moving those declarations would break this.
cGameWorldServices::cGameWorldServices(std::function<int()> fileVersion)
    : m_FileVersion(std::move(fileVersion)), m_PreviousIdentity(SetEntityIdentity(&m_Entities)),
      m_PreviousHost(SetEntityHost(&m_Entities)), m_PreviousEffectHost(SetEffectHost(&m_Entities.GetEffects())),
      m_PreviousGadgetPainter(SetGadgetPainter(&m_GadgetPainter))
{
}

cGameWorldServices::~cGameWorldServices()
{
    // Undone in the reverse order of the constructor. This runs in the destructor's body, while
    // the members are still alive, so no registration is left pointing at a destroyed member.
    SetGadgetPainter(m_PreviousGadgetPainter);
    SetEffectHost(m_PreviousEffectHost);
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
    return std::make_unique<cWorldPart>();
}

std::unique_ptr<cWorldHeightServer> cGameWorldServices::CreateHeightServer() { return std::make_unique<cHeightServer>(); }

std::unique_ptr<cWorldPathFinder> cGameWorldServices::CreatePathFinder(cWorld& world)
{
    return std::make_unique<cGamePathFinder>(world);
}

cWorldFogOfWar* cGameWorldServices::CreateFogOfWar(cWorld& world)
{
    // The manager owns its view, but is itself handed out as a raw pointer that this class does
    // not keep, so deleting it is left to the receiving side.
    return new cFOWManager(std::make_unique<cWorldFogView>(world));
}

std::unique_ptr<cWorldPart> cGameWorldServices::CreateSightServer(cWorld& world)
{
    return std::make_unique<cSightServer>(&world.GetEntities().GetEvents());
}

std::unique_ptr<cSoundEventQueue> cGameWorldServices::CreateSoundEventQueue()
{
    return std::make_unique<cSoundEventQueue>();
}

namespace
{
// The world hands over 2 to the power (this − "LandscapeDetail").
constexpr float kDetailBase = 2.0f;

// The loading screen of the game, when there is one.
cGameGui* LoadingGui()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetGui() : nullptr;
}

} // namespace

std::unique_ptr<cWorldLandscapeMesh> cGameWorldServices::CreateLandscapeMesh(cWorldScene& scene, cWorld& world,
                                                                             float vertexStep)
{
    cWorldTerrainMaps* maps = world.GetTerrainMaps();
    const cWorldTerrainMap* heights = maps ? maps->FindMap("HeightMap") : nullptr;
    if (!heights)
        return std::make_unique<cWorldLandscapeMesh>();
    // May be null when the world has no such map; unlike the height map, it is passed on as it is.
    cWorldTerrainMap* fog = maps->FindMap("FOWMap");
    // Null when CreateColorCoder fell back to the plain part, since the cast then fails.
    const auto* coder = dynamic_cast<const cLandscapeColorCoder*>(world.GetColorCoder());
    // Undoes the power of two to get the detail level back: a vertexStep of 1 gives 2 - 0 = 2, and
    // a vertexStep of 4 gives 2 - 2 = 0. The step must be above zero, or the logarithm has no
    // finite value.
    const int step = cHeightMapMeshServer::VertexStepFor(kDetailBase - std::log2(vertexStep));
    auto mesh = std::make_unique<cHeightMapMeshServer>(
        *heights, fog, coder, step, cTerrainTextureNames(world.GetTextureName(), world.GetDetailName(), world.GetGrid()),
        scene.GetScene());
    // Building the ground is a long load: each node built steps the loading screen.
    mesh->SetLoading({[](float percent, int steps) {
                          // The callbacks capture nothing and look up the loading screen on each
                          // call, so they do not depend on this object's lifetime and do nothing
                          // when no game exists.
                          if (cGameGui* gui = LoadingGui())
                              gui->SetLoadingRange(percent, steps);
                      },
                      [] {
                          if (cGameGui* gui = LoadingGui())
                              gui->StepLoading();
                      },
                      [] {
                          if (cGameGui* gui = LoadingGui())
                              gui->EndLoadingRange();
                      }});
    return mesh;
}
