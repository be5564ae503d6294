/*
 * Builds the parts a world asks for. Some are the game's full classes, connected to the scene, the
 * world or the game; others are small ones that only record what they are given or answer with
 * nothing. Several parts receive callbacks in place of values, so they see the current state at
 * each call. Those callbacks hold the world by reference, so the world must outlive the parts that
 * use them. Some factories return a unique_ptr, others a plain pointer from new.
 */
#include "Game/App/StandInWorldServices.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/File.h"
#include "Game/AI/PFPath.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/CameraController.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/GameSelectorHost.h"
#include "Game/App/GameWorldScene.h"
#include "Game/App/World.h"
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/Selector.h"
#include "Game/Terrain/TerrainShader.h"
#include "Game/Terrain/Weather.h"

#include <cstring>

IMPLEMENT_CLASS(cWorldCameraController);
IMPLEMENT_CLASS(cStandInFogOfWar);

// Packs what the plant bender needs to know into callbacks. Scene, size and entities are looked up
// at each call, so a scene replaced or a world resized later is seen without building the bender
// again.
cPlantBender::cSources PlantBenderSources(cWorld& world)
{
    cPlantBender::cSources sources;
    // Plants sway only during play, with no pause and no covers shown. Existing can give null, and
    // without a game they stand still.
    sources.isSwaying = [] {
        const cGame* game = cGame::Existing();
        return game && game->GetState() == cGame::ePlay && !game->IsPaused() && !game->GetCoversShown();
    };
    sources.scene = [&world] { return world.GetScene(); };
    // The area runs from the corner 0, 0 to the world's width and length.
    sources.worldArea = [&world] { return cPlantBender::tBendArea{0, 0, world.GetWidth(), world.GetLength()}; };
    sources.findOwner = [&world](const void* model) { return world.GetEntities().FindByModel(model); };
    return sources;
}

// Opens the file for writing and closes it with no bytes written.
void WriteEmptySideFile(const CString& fileName)
{
    cFile file(fileName, kFileWrite, true);
    file.Close();
}

// Opens and closes the file without reading from it, so its contents play no part.
void ReadEmptySideFile(const CString& fileName)
{
    cFile file(fileName, kFileRead);
    file.Close();
}

void cStandInScene::CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                                     const tVec3<float>& maxCorner)
{
    gridColumns = columns;
    gridRows = rows;
    gridMin = minCorner;
    gridMax = maxCorner;
}

// The settings are kept twice: whole in camera, from which GetPickRay works, and value by value in
// sceneCamera. Both must change together, or picking and view would disagree. Invalidate comes
// after the last setter, so it covers all the new values.
void cStandInScene::SetCamera(const cWorldCameraSettings& settings)
{
    camera = settings;
    sceneCamera.SetEye(settings.eye);
    sceneCamera.SetTarget(settings.target);
    sceneCamera.SetRoll(settings.roll);
    sceneCamera.SetFieldOfView(settings.fieldOfView);
    sceneCamera.SetFar(settings.farDistance);
    sceneCamera.Invalidate();
}

// The screen position is ignored: the ray runs from the eye through the target. With the eye at 0,
// 0, 10 and the target at 0, 0, 0 the direction is 0, 0, -1.
line3 cStandInScene::GetPickRay(float, float) const
{
    line3 ray;
    ray.origin = camera.eye;
    ray.direction = Normalize(camera.target - camera.eye);
    return ray;
}

// The record is nothing but a tag of kTagLength bytes. Reading consumes as many bytes as writing
// puts out, so whatever follows in the file is found at the right position.
void cStandInTerrainMaps::Serialize(cFile& file, bool reading)
{
    char tag[kTagLength];
    if (reading)
    {
        file.ReadExactly(tag, kTagLength);
        return;
    }
    std::memcpy(tag, kTag, kTagLength);
    file.Write(tag, kTagLength);
}

// Takes over the new measures only; no cell data is moved or scaled here.
void cStandInTerrainMaps::Resize(float newWidth, float newLength, float newOffsetX, float newOffsetY)
{
    width = newWidth;
    length = newLength;
    offsetX = newOffsetX;
    offsetY = newOffsetY;
}

// Builds no geometry: it counts the calls and keeps the last size. The height parameter is the
// extent along the ground and so lands in rebuiltLength.
void cStandInLandscapeMesh::Rebuild(float, float, float width, float height)
{
    ++rebuildCount;
    rebuiltWidth = width;
    rebuiltLength = height;
}

std::unique_ptr<cWorldScene> cStandInWorldServices::CreateScene() { return std::make_unique<cGameWorldScene>(); }

cWorldCameraController* cStandInWorldServices::CreateCameraController(cWorldScene& scene)
{
    return new cCameraController(scene.GetCamera());
}

cWorldWeather* cStandInWorldServices::CreateWeather(cWorldScene& scene)
{
    // The pause state is asked for at each call, and no game counts as not paused.
    return new cWeather(scene.GetCamera(), [] { return cGame::Existing() && cGame::Existing()->IsPaused(); });
}

std::unique_ptr<cWorldTerrainMaps> cStandInWorldServices::CreateTerrainMaps(float width, float length)
{
    return std::make_unique<cStandInTerrainMaps>(width, length);
}

std::unique_ptr<cWorldPart> cStandInWorldServices::CreateColorCoder(cWorldTerrainMaps&) { return std::make_unique<cWorldPart>(); }

std::unique_ptr<cWorldHeightServer> cStandInWorldServices::CreateHeightServer()
{
    return std::make_unique<cStandInHeightServer>();
}

std::unique_ptr<cWorldLandscapeMesh> cStandInWorldServices::CreateLandscapeMesh(cWorldScene&, cWorld&, float detail)
{
    return std::make_unique<cStandInLandscapeMesh>(detail);
}

cWorldFogOfWar* cStandInWorldServices::CreateFogOfWar(cWorld&) { return new cStandInFogOfWar; }

cWorldTerrainShader* cStandInWorldServices::CreateTerrainShader(const cRootEntityCollection& entities)
{
    return new cTerrainShader(entities);
}

cWorldPlantBender* cStandInWorldServices::CreatePlantBender(cWorld& world)
{
    return new cPlantBender(PlantBenderSources(world));
}

// Null stands for no path, and every request gets it, so callers have to be ready for it.
std::unique_ptr<cPFPath> cStandInPathFinder::FindPath(cUnit&, bool, float, float) { return nullptr; }

std::unique_ptr<cWorldPathFinder> cStandInWorldServices::CreatePathFinder(cWorld&)
{
    return std::make_unique<cStandInPathFinder>();
}

std::unique_ptr<cWorldPart> cStandInWorldServices::CreateSightServer(cWorld&) { return std::make_unique<cWorldPart>(); }

// There is no queue here; whoever holds the result must test it for null before use.
std::unique_ptr<cSoundEventQueue> cStandInWorldServices::CreateSoundEventQueue() { return nullptr; }

std::unique_ptr<cESGlobalEvents> cStandInWorldServices::CreateScriptEvents()
{
    return std::make_unique<cESGlobalEvents>(kLevelEventCollection);
}

std::unique_ptr<cESVirtualMachine> cStandInWorldServices::CreateScriptMachine()
{
    return std::make_unique<cESVirtualMachine>();
}

std::unique_ptr<cWorldSelector> cStandInWorldServices::CreateSelector(cWorld& world)
{
    // The selector takes ownership of its host but only borrows the event object, which belongs to
    // the world's entities and must outlive it.
    return std::make_unique<cSelector>(std::make_unique<cGameSelectorHost>(world), &world.GetEntities().GetEvents());
}

std::unique_ptr<cWorldMessagePopups> cStandInWorldServices::CreateMessagePopups(cWorld& world)
{
    // Game time counts 10 ms steps.
    constexpr int32_t kMsPerGameTime = 10;
    // The game may be absent, and the popups then get null parameters. The parameters are fetched
    // once, here, while the clock below is read at each call: game time 250 gives 2500 ms.
    const cGame* game = cGame::Existing();
    return std::make_unique<cMessagePopups>([&world] { return world.GetGameTime() * kMsPerGameTime; },
                                            game ? game->GetGlobalParameters() : nullptr);
}
