/*
 * Builds the world parts that need nothing but the scene, the world or its entities, and wires
 * them to the running game through callbacks. The callbacks look the game up when they are called,
 * so pausing or a change of state takes effect without rebuilding a part. Several capture the
 * world by reference, so those parts must not call them once the world is gone.
 */
#include "Game/App/Hosts/BasicWorldServices.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GameSelectorHost.h"
#include "Game/App/Hosts/GameWorldScene.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/Selector.h"
#include "Game/Terrain/TerrainShader.h"
#include "Game/Terrain/Weather.h"

IMPLEMENT_CLASS(cWorldCameraController);

cPlantBender::cSources cBasicWorldServices::PlantBenderSources(cWorld& world)
{
    cPlantBender::cSources sources;
    // With no game object the plants stand still, as they do outside play.
    sources.isSwaying = [] {
        const cGame* game = cGame::Existing();
        return game && game->GetState() == cGame::ePlay && !game->IsPaused() && !game->GetCoversShown();
    };
    sources.scene = [&world] { return world.GetScene(); };
    sources.worldArea = [&world] { return cPlantBender::tBendArea{0, 0, world.GetWidth(), world.GetLength()}; };
    // The entity collection is fetched on each call and may be absent, in which case a model has
    // no owner.
    sources.findOwner = [&world](const void* model) {
        cRootEntityCollection* entities = world.FindEntities();
        return entities ? entities->FindByModel(model) : nullptr;
    };
    // One callback both subscribes and unsubscribes, chosen by the flag; without a collection it
    // does neither.
    sources.hearModelKeys = [&world](iModelKeyListener& listener, bool hear) {
        cRootEntityCollection* entities = world.FindEntities();
        if (entities && hear)
            entities->AddModelKeyListener(listener);
        else if (entities)
            entities->RemoveModelKeyListener(listener);
    };
    return sources;
}

std::unique_ptr<cWorldScene> cBasicWorldServices::CreateScene() { return std::make_unique<cGameWorldScene>(); }

cWorldCameraController* cBasicWorldServices::CreateCameraController(cWorldScene& scene)
{
    // Nothing here keeps the new controller, so the caller has to take charge of it.
    return new cCameraController(scene.GetCamera());
}

cWorldWeather* cBasicWorldServices::CreateWeather(cWorldScene& scene)
{
    return new cWeather(scene.GetCamera(), [] { return cGame::Existing() && cGame::Existing()->IsPaused(); });
}

cWorldTerrainShader* cBasicWorldServices::CreateTerrainShader(const cRootEntityCollection& entities)
{
    return new cTerrainShader(entities);
}

cWorldPlantBender* cBasicWorldServices::CreatePlantBender(cWorld& world)
{
    return new cPlantBender(PlantBenderSources(world));
}

std::unique_ptr<cESGlobalEvents> cBasicWorldServices::CreateScriptEvents()
{
    return std::make_unique<cESGlobalEvents>(kLevelEventCollection);
}

std::unique_ptr<cESVirtualMachine> cBasicWorldServices::CreateScriptMachine()
{
    return std::make_unique<cESVirtualMachine>();
}

std::unique_ptr<cWorldSelector> cBasicWorldServices::CreateSelector(cWorld& world)
{
    // The selector owns its host, but the entity events are passed by address and belong to the
    // world's collection.
    return std::make_unique<cSelector>(std::make_unique<cGameSelectorHost>(world), &world.GetEntities().GetEvents());
}

std::unique_ptr<cWorldMessagePopups> cBasicWorldServices::CreateMessagePopups(cWorld& world)
{
    // Game time counts 10 ms steps.
    constexpr int32_t kMsPerGameTime = 10;
    const cGame* game = cGame::Existing();
    // A game time of 250 reaches the popups as 2500 ms. Without a game they get null parameters.
    return std::make_unique<cMessagePopups>([&world] { return world.GetGameTime() * kMsPerGameTime; },
                                            game ? game->GetGlobalParameters() : nullptr);
}
