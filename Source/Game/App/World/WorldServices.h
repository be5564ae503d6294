// What the world (cWorld) owns from the subsystems that come after it: the
// scene with its camera and lights, the camera controller, the terrain maps
// and the servers built on them, the weather, fog of war, path finding, the
// world's scripts, the selection and the message popups, and the entity
// classes.
//
// The world asks for each part through one factory, cWorldServiceFactory:
// the game's is cGameWorldServices; tests put recorders and doubles there.
//
// The parts the level's ".world" file stores as the world's object
// properties (camera controller, fog of war, terrain shader, plant bender,
// weather) are reflected classes, read into the world's own objects.
#pragma once

#include "Common/Math/Line3.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <memory>

class cCamera;
class cClass;
class cEventHolder;
class cESGlobalEvents;
class cESVirtualMachine;
class cFile;
class cNamedObject;
class cPFMap;
class cPFPath;
class cRootEntityCollection;
class cScene;
class cSoundEventQueue;
class cUnit;
class cWorld;

// A part whose only service to the world is to exist (sight server, colour
// coder, sound event queue): made and deleted in their places.
class cWorldPart
{
public:
    virtual ~cWorldPart() = default;
};

// The world camera as the world sets it up.
struct cWorldCameraSettings
{
    tVec3<float> eye;
    tVec3<float> target;
    float roll = 0;
    float fieldOfView = 0;
    float aspect = 0;
    float farDistance = 0;
    uint32_t fogColor = 0; // bytes blue, green, red and a fourth, low to high
    float fogValue = 0;
};

// A directional light of the world.
struct cWorldLightSettings
{
    CString name;
    float firstColour[4] = {};
    float secondColour[4] = {};
    tVec3<float> direction;
    int group = 0;
};

// A rectangle of the ground in world units, x0 <= x1 and y0 <= y1.
struct cWorldArea
{
    float x0, y0, x1, y1;
    bool operator==(const cWorldArea&) const = default;
};

// The scene with its sector grid, camera and lights.
class cWorldScene
{
public:
    virtual ~cWorldScene() = default;

    // A grid of columns × rows sectors between the two corners; replaces the old one.
    virtual void CreateSectorGrid(int columns, int rows, const tVec3<float>& minCorner,
                                  const tVec3<float>& maxCorner) = 0;
    virtual void SetAmbientColor(uint32_t argb) = 0;
    // Makes the world camera and draws the scene from it.
    virtual void SetCamera(const cWorldCameraSettings& camera) = 0;
    // The world camera, which the camera controller drives.
    virtual cCamera* GetCamera() = 0;
    virtual void AddDirectionalLight(const cWorldLightSettings& light) = 0;
    // Switches a light index of the device off.
    virtual void DisableDeviceLight(int index) = 0;
    // The keys of the models the sector grid files in the rectangle.
    virtual void CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& models) const = 0;
    // One collection pass of the sector grid: the keys of the models of
    // every cell the areas touch, each model once, in the order found.
    virtual void CollectCellModels(const tArray<cWorldArea>& areas, tArray<const void*>& models) = 0;
    // The world camera's pick ray through a point of the screen.
    virtual line3 GetPickRay(float x, float y) const = 0;
    // The scene the game's view draws each frame; none for a scene that is
    // not drawn.
    virtual cScene* GetScene() { return nullptr; }
};

// The camera controller: moves the world camera; records and plays camera paths.
class cWorldCameraController : public cObject
{
    DECLARE_CLASS(cWorldCameraController, cObject);

public:
    // A recorder tick runs this frame (it steps the timer servers itself).
    virtual bool GetRecorderBusy() const = 0;
    // Frames are being recorded: between recorder ticks nothing is drawn.
    virtual bool GetRecordingFrames() const = 0;
    virtual bool GetPlayingPath() const = 0;
    virtual bool GetRecordingPath() const = 0;
    virtual int GetPathTick() const = 0;
    virtual CString GetStatusText() const = 0;
    // Every running transition jumps to its end; queued commands are applied.
    virtual void FinishAll() = 0;
    // Hands the camera back to the player: free mode off, the given top
    // speed, no target followed, no automatic rotation.
    virtual void ReleaseToPlayer(float maxSpeed) = 0;
    // The scene's camera, offered when the controller joins a world; one that
    // already drives a camera keeps it.
    virtual void AttachCamera(cCamera*) {}
};

// Fog of war.
class cWorldFogOfWar : public cObject
{
    DECLARE_CLASS(cWorldFogOfWar, cObject);

public:
    // Prepares the fog of war for the level.
    virtual void Init() = 0;
    virtual void SetupForPlay() = 0;
};

// The terrain shading, stored beside a level in its ".shade" file.
class cWorldTerrainShader : public cObject
{
    DECLARE_CLASS(cWorldTerrainShader, cObject);

public:
    virtual void Load(const CString& fileName) = 0;
    virtual void Save(const CString& fileName) = 0;
};

class cWorldPlantBender : public cObject
{
    DECLARE_CLASS(cWorldPlantBender, cObject);
};

// Hears the root entity collection's map from models to entities change:
// the entity's keys were filed or unfiled (the map already changed), or
// the whole map was emptied.
class iModelKeyListener
{
public:
    virtual void ModelKeysChanged(cNamedObject& entity) = 0;
    virtual void ModelKeysCleared() = 0;

protected:
    ~iModelKeyListener() = default;
};

// The weather: it steps and draws once per frame of the game view, and its
// looped sound pauses when play stops and goes on when it starts again.
class cWorldWeather : public cObject
{
    DECLARE_CLASS(cWorldWeather, cObject);

public:
    // After the scene and the entities' own drawing.
    virtual void Update() = 0;
    virtual void Pause() = 0;
    // A paused sound goes on, any other starts; without a sound nothing happens.
    virtual void Resume() = 0;
};

// A named cell map of the terrain. A value is the stored cell value × scale + offset.
class cWorldTerrainMap
{
public:
    virtual ~cWorldTerrainMap() = default;

    virtual int GetColumns() const = 0;
    virtual int GetRows() const = 0;
    // World units per cell.
    virtual float GetCellWidth() const = 0;
    virtual float GetCellHeight() const = 0;
    virtual float GetScale() const = 0;
    virtual float GetOffset() const = 0;
    virtual int GetCell(int column, int row) const = 0;
    virtual void SetCell(int column, int row, int value) = 0;
    // The bilinear value at a world position.
    virtual float GetInterpolatedValue(float x, float y) const = 0;
    // The cells as bytes, row-major, GetColumns() to a row, for a map that
    // keeps them so; null for any other (read and write it cell by cell).
    virtual uint8_t* GetByteCells() { return nullptr; }
    virtual const uint8_t* GetByteCells() const { return nullptr; }
};

// A rectangle of changed cells: origin and size.
struct cMapRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

// The terrain map server: the level's named maps and the "TerrainMaps" block
// of the level file.
class cWorldTerrainMaps
{
public:
    virtual ~cWorldTerrainMaps() = default;

    // Writes or reads the block (an 11-byte tag, then every map); the map
    // readers choose their layout by the game's file version.
    virtual void Serialize(cFile& file, bool reading) = 0;
    // Every map to the new extent, the old content placed at the offset.
    virtual void Resize(float width, float length, float offsetX, float offsetY) = 0;
    // The map of that name, or null.
    virtual cWorldTerrainMap* FindMap(const CString& name) = 0;
    // Called with the changed cells whenever the "HeightMap" map changes.
    virtual void SetHeightMapHandler(std::function<void(const cMapRect&)> handler) = 0;
};

// The ground's mesh. This base is a landscape without a height map: it
// draws nothing and has nothing to rebuild.
class cWorldLandscapeMesh
{
public:
    virtual ~cWorldLandscapeMesh() = default;
    // Rebuilds the landscape mesh of a rectangle: corner and size.
    virtual void Rebuild(float, float, float, float) {}
    // The "HeightMap" map it is built from, or null.
    virtual const cWorldTerrainMap* GetHeightMap() const { return nullptr; }
    // The editor's landscape shading: whether the ground is drawn lit. A
    // landscape that draws nothing has no shading to switch.
    virtual void SetLighting(bool) {}
    virtual bool GetLighting() const { return false; }
};

class cWorldHeightServer
{
public:
    virtual ~cWorldHeightServer() = default;

    virtual void SetScene(cWorldScene* scene) = 0;
    virtual void RebuildSectorTree() = 0;
    virtual void AddEntities(cRootEntityCollection& entities) = 0;
    // The landscape mesh it samples (null: none).
    virtual void SetLandscapeMesh(cWorldLandscapeMesh* mesh) = 0;
    // The ground height at a point.
    virtual float GetHeight(float x, float y) const = 0;
    // The ground point a line meets; false when it meets none.
    virtual bool PickLine(const line3&, tVec3<float>&) const { return false; }
};

class cWorldPathFinder
{
public:
    virtual ~cWorldPathFinder() = default;
    // Rebuilds the world's path grids.
    virtual void RebuildMap() = 0;
    // The path grid with its two live grids (soldiers, vehicles); null while there is none.
    virtual const cPFMap* GetPathMap() const { return nullptr; }
    // A path for the unit to a point, in world coordinates (the caller owns
    // it); null when nothing can be reached.
    virtual std::unique_ptr<cPFPath> FindPath(cUnit& unit, bool force, float x, float y) = 0;
};

// The selection, the stored groups and the marks laid on the ground
// (Game/Screens/Selector.h). Listeners of the selection bind to key 0 of
// its event holder, fired with parameter -1 on every change.
class cWorldSelector
{
public:
    static constexpr int kGroupCount = 11;

    virtual ~cWorldSelector() = default;

    // The selected entities in selection order.
    virtual const tArray<cNamedObject*>& GetSelected() const = 0;
    virtual int GetSelectionCount() const = 0;
    // Null outside 0 to count - 1.
    virtual cNamedObject* GetSelected(int index) const = 0;
    virtual bool IsSelected(const cNamedObject* entity) const = 0;
    virtual void Select(cNamedObject* entity) = 0;
    virtual void Deselect(cNamedObject* entity) = 0;
    // Empties a non-empty selection and tells its listeners.
    virtual void ClearSelection() = 0;
    virtual void ToggleSelection(cNamedObject* entity) = 0;
    // ClearSelection, then Select.
    virtual void SelectOnly(cNamedObject* entity) = 0;
    // Groups 0 to kGroupCount - 1; others are ignored.
    virtual void StoreGroup(int group) = 0;
    virtual void RecallGroup(int group) = 0;
    virtual const tArray<cNamedObject*>& GetGroup(int group) const = 0;
    virtual cEventHolder& GetEvents() = 0;

    // A mark at a point: animated ones play a shrinking ping, others are
    // drawn in the next frame only. An unknown image adds nothing.
    virtual void AddMarker(float x, float y, float z, bool animated, const CString& image, float angle) = 0;
    virtual void AddDamageFlash(float x, float y, float z) = 0;
    virtual void AddHealthDisc(cNamedObject* unit) = 0;
    virtual void RemoveHealthDisc(cNamedObject* unit) = 0;
    // The disc under the entity under the cursor (null: none).
    virtual void SetFocus(cNamedObject* entity) = 0;
    virtual cNamedObject* GetFocus() const = 0;

    // Once a frame from the game view's drawing.
    virtual void Render() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
};

// The world's short announcements (objective changes) over the in-game screen.
class cWorldMessagePopups
{
public:
    virtual ~cWorldMessagePopups() = default;
    // Drops the texts shown and shows this one.
    virtual void Show(const CString& text) = 0;
};

// The kinds of entity the world and its collections tell apart.
enum class eEntityKind : int
{
    eSquad,
    eWaypoint,
    eMusicArea,
    eFOWBeacon,
    eUnit,
    eOwnedEntity,
    eHQFlag,
    eGrass,
};

// What the world asks of the entities placed in it. Entities are reflected
// named objects; their classes answer here.
class cWorldEntities
{
public:
    virtual ~cWorldEntities() = default;

    // The metaclass of a kind; null while no such class exists.
    virtual cClass* GetKindClass(eEntityKind kind) const = 0;
    // The entities made from now on are numbered from 0 again.
    virtual void ResetIdentifiers() = 0;
    // The keys the model map files the entity under: its model, each part
    // of a grass patch, nothing for an entity without a model.
    virtual void GetModelKeys(const cNamedObject& entity, tArray<const void*>& keys) const = 0;
    // True for the kinds whose state a save game keeps (units, squads, traps).
    virtual bool IsSavedInGames(const cNamedObject& entity) const = 0;
    virtual void Reinit(cNamedObject& entity) = 0;
    // The initialisation sequence of an entity placed by code.
    virtual void Initialise(cNamedObject& entity) = 0;
    virtual bool RayIntersect(cNamedObject& entity, cWorldScene& scene, const line3& ray, float x, float y,
                              float& distance) = 0;
    virtual tVec3<float> GetPosition(const cNamedObject& entity) const = 0;
    virtual void SetPosition(cNamedObject& entity, const tVec3<float>& position) = 0;
    virtual int GetSide(const cNamedObject& entity) const = 0;
    virtual bool IsHidden(const cNamedObject& entity) const = 0;
    // The entity's hide or show operation.
    virtual void SetHidden(cNamedObject& entity, bool hidden) = 0;
    // Bit 0: the entity keeps its height when the height map changes.
    virtual int GetEditorFlags(const cNamedObject& entity) const = 0;
    // A unit whose mover sets its height itself (a flying helicopter): the
    // height map changing under it leaves its height to the mover.
    virtual bool MoverKeepsHeight(const cNamedObject&) const { return false; }
    virtual void StartPlay(cNamedObject& entity) = 0;
    virtual void Activate(cNamedObject& entity) = 0;
    virtual void Deactivate(cNamedObject& entity) = 0;

    // Squads.
    virtual int GetMemberCount(const cNamedObject& squad) const = 0;
    virtual cNamedObject* GetMember(const cNamedObject& squad, int index) const = 0;
    virtual bool IsActive(const cNamedObject& squad) const = 0;
    virtual bool IsAlive(const cNamedObject& squad) const = 0;
    // The squad's knowledge knows the command type and does not block it.
    virtual bool KnowsCommand(const cNamedObject& squad, int commandType) const = 0;
    // Units: the game time of their last fight (0: none).
    virtual int GetCombatTime(const cNamedObject& unit) const = 0;
    // Music areas: starts the area's music when the position lies inside.
    virtual void CheckMusicArea(cNamedObject& area, const tVec3<float>& position) = 0;
};

// Makes the world's parts. Each Create answers a new object the caller owns.
class cWorldServiceFactory
{
public:
    virtual ~cWorldServiceFactory() = default;

    virtual std::unique_ptr<cWorldScene> CreateScene() = 0;
    virtual cWorldCameraController* CreateCameraController(cWorldScene& scene) = 0;
    // The weather, drawn with the scene's camera.
    virtual cWorldWeather* CreateWeather(cWorldScene& scene) = 0;
    virtual std::unique_ptr<cWorldTerrainMaps> CreateTerrainMaps(float width, float length) = 0;
    // The colour coder over the world's terrain maps.
    virtual std::unique_ptr<cWorldPart> CreateColorCoder(cWorldTerrainMaps& maps) = 0;
    virtual std::unique_ptr<cWorldHeightServer> CreateHeightServer() = 0;
    virtual std::unique_ptr<cWorldLandscapeMesh> CreateLandscapeMesh(cWorldScene& scene, cWorld& world,
                                                                     float detail) = 0;
    // The fog of war over the world's fog maps (made after the landscape).
    virtual cWorldFogOfWar* CreateFogOfWar(cWorld& world) = 0;
    // The terrain shader of the world's entities.
    virtual cWorldTerrainShader* CreateTerrainShader(const cRootEntityCollection& entities) = 0;
    virtual cWorldPlantBender* CreatePlantBender(cWorld& world) = 0;
    virtual std::unique_ptr<cWorldPathFinder> CreatePathFinder(cWorld& world) = 0;
    // The record of who sees whom, hearing of the world's entities leaving.
    virtual std::unique_ptr<cWorldPart> CreateSightServer(cWorld& world) = 0;
    // The world's heard events; null where nothing is heard.
    virtual std::unique_ptr<cSoundEventQueue> CreateSoundEventQueue() = 0;
    // The level's script events (a collection of kind 1) and the world's script machine.
    virtual std::unique_ptr<cESGlobalEvents> CreateScriptEvents() = 0;
    virtual std::unique_ptr<cESVirtualMachine> CreateScriptMachine() = 0;
    // The selection of the world, whose entities it follows.
    virtual std::unique_ptr<cWorldSelector> CreateSelector(cWorld& world) = 0;
    // Its clock is the world's game time.
    virtual std::unique_ptr<cWorldMessagePopups> CreateMessagePopups(cWorld& world) = 0;
    // The entity classes (not owned; they live as long as the program).
    virtual cWorldEntities& GetEntities() = 0;
};
