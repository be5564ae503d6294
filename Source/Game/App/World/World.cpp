/*
 * Builds, publishes and tears down a level's parts, and declares the properties through which the
 * editor and the level files reach them. The constructor only resets what the game kept from an
 * earlier mission; Init then makes the world current and creates the scene, the collections, the
 * maps and the helpers in that order, because later parts are built on earlier ones. The per-tick
 * callbacks are registered last, when those parts exist. The destructor takes the parts down in an
 * order of its own, and the part setters at the end take ownership of what they are given.
 */
#include "Game/AI/FOWManager.h"
#include "Game/AI/SightServer.h"
#include "Game/App/World/World.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Trap.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cWorld);

namespace
{
// The level identifier a world carries from construction until SetLevelID gives it another.
constexpr const char* kUnknownLevel = "!Unknown!";
constexpr const char* kNewTexture = "gfx/terrain/level_01/m1_000_000.dds";
constexpr const char* kNewDetail = "gfx/terrain/vegyesdetail.tga";
// The world's variable in its script machine.
constexpr const char* kThisWorldVariable = "ThisWorld";
// The sector grid spans the height range from here to there.
constexpr float kGridFloor = 0.1f;
constexpr float kGridCeiling = 30.0f;
// A world of 2^(k + 3) cells a side gets 2^k sectors a side.
constexpr int kCellsPerSectorExponent = 3;
// The world camera.
constexpr float kCameraFieldOfView = 0.785398f;
constexpr float kCameraFarDistance = 1500.0f;
constexpr uint32_t kCameraFogColor = 0x00646450; // red 0x64, green 0x64, blue 0x50
constexpr float kCameraFogValue = 0.04f;
// The sun shines along -normalize(3, 2, -1); the specular light lights group 1.
constexpr int kSpecularGroup = 1;
// The device light the world keeps off.
constexpr int kUnusedDeviceLight = 7;
// The opaque alpha of the scene ambient colour.
constexpr uint32_t kOpaque = 0xFF000000u;

// Not owned. Init sets it, not the constructor, and the destructor clears it only while it still
// points to the world being destroyed.
cWorld* g_Current = nullptr;

// The current world's "TerrainType" map as the terrain table reads it.
class cTerrainTypeOfWorld : public cTerrainTypeMap
{
public:
    // Set anew on each call of CurrentTerrainType. The accessors below use it without a test, so
    // they may be called only on an object that function has just returned.
    const cWorldTerrainMap* map = nullptr;

    float GetCellWidth() const override { return map->GetCellWidth(); }
    float GetCellHeight() const override { return map->GetCellHeight(); }
    int GetValue(int cellX, int cellY) const override
    {
        // A cell outside the map reads the nearest edge cell: with 64 columns, cellX 70 reads
        // column 63 and -3 reads column 0. std::clamp needs a lower bound no greater than the
        // upper one, so a map without columns or rows must not get here; CurrentTerrainType holds
        // such maps back.
        return map->GetCell(std::clamp(cellX, 0, map->GetColumns() - 1), std::clamp(cellY, 0, map->GetRows() - 1));
    }
};

// Looks the map up on each call, so the answer follows a change of world or of its maps. The one
// static adapter is returned each time, or null without a current world, without the map, or when
// the map is empty.
const cTerrainTypeMap* CurrentTerrainType()
{
    static cTerrainTypeOfWorld s_Map;
    cWorldTerrainMaps* maps = g_Current ? g_Current->GetTerrainMaps() : nullptr;
    s_Map.map = maps ? maps->FindMap("TerrainType") : nullptr;
    const bool usable = s_Map.map && s_Map.map->GetColumns() > 0 && s_Map.map->GetRows() > 0;
    return usable ? &s_Map : nullptr;
}

// Takes ownership of the part and deletes the old one; null just deletes. The comparison matters
// because a property can be set to the object it already holds: resetting a unique_ptr to its own
// pointer would delete the object and keep the dangling address.
template <class T>
void Replace(std::unique_ptr<T>& owned, T* part)
{
    if (owned.get() != part)
        owned.reset(part);
}

// The first colour gets the same value in all four components and the second is all ones, so the
// lights made here differ only in name, first colour and group. The direction comes to about
// (-0.80, -0.53, 0.27).
cWorldLightSettings DirectionalLight(const char* name, float firstColour, int group)
{
    cWorldLightSettings light;
    light.name = name;
    for (int i = 0; i < 4; ++i)
    {
        light.firstColour[i] = firstColour;
        light.secondColour[i] = 1.0f;
    }
    light.direction = -Normalize(tVec3<float>{3.0f, 2.0f, -1.0f});
    light.group = group;
    return light;
}
} // namespace

// Each value passes through the getter and setter named here, so reading a property has the
// setter's side effects: TextureName, DetailName and Grid each call RebuildLandscape, and
// AmbientColor also changes the scene.
void cWorld::DeclareClass(cClass1& c)
{
    c.AddProperty("LevelID", &cWorld::GetLevelID, &cWorld::SetLevelID);
    c.AddProperty("TextureName", &cWorld::GetTextureName, &cWorld::SetTextureName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("DetailName", &cWorld::GetDetailName, &cWorld::SetDetailName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("MapName", &cWorld::GetMapName, &cWorld::SetMapName)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    c.AddProperty("NorthDirection", &cWorld::GetNorthDirection, &cWorld::SetNorthDirection);
    c.AddProperty("GameTime", &cWorld::GetGameTime, &cWorld::SetGameTime);
    c.AddProperty("StartingMissionObjectives", &cWorld::GetStartingMissionObjectives,
                  &cWorld::SetStartingMissionObjectives)
        .SetAttribute(kAttrEditor, new cMultiStringAttribute(new cMissionObjectiveListDescriptor, false));
    // The embedded attribute marks the properties whose value is an object the world owns; their
    // setters go through Replace.
    c.AddProperty("MissionObjectives", &cWorld::GetMissionObjectives, &cWorld::SetMissionObjectives)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("WatchedHeroName", &cWorld::GetWatchedHeroName, &cWorld::SetWatchedHeroName)
        .SetAttribute(kAttrEnum, new cSquadEnumAttribute);
    c.AddProperty("CameraController", &cWorld::GetCameraController, &cWorld::SetCameraController)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("FOWManager", &cWorld::GetFOWManager, &cWorld::SetFOWManager)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("TerrainShader", &cWorld::GetTerrainShader, &cWorld::SetTerrainShader)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("PlantBender", &cWorld::GetPlantBender, &cWorld::SetPlantBender)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("Weather", &cWorld::GetWeather, &cWorld::SetWeather).SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("ScenarioProps", &cWorld::GetScenarioProps, &cWorld::SetScenarioProps)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("SquadPlayerControlEnabled", &cWorld::GetSquadPlayerControlEnabled,
                  &cWorld::SetSquadPlayerControlEnabled);
    c.AddProperty("ShowWaypoints", &cWorld::GetShowWaypoints, &cWorld::SetShowWaypoints);
    c.AddProperty("GodMode", &cWorld::GetGodMode, &cWorld::SetGodMode);
    c.AddProperty("VMLogEnabled", &cWorld::GetVMLogEnabled, &cWorld::SetVMLogEnabled);
    c.AddProperty("DebugMode", &cWorld::GetDebugMode, &cWorld::SetDebugMode);
    c.AddProperty("ScriptRunningEnabled", &cWorld::GetScriptRunningEnabled, &cWorld::SetScriptRunningEnabled);
    c.AddProperty("EmperorMode", &cWorld::GetEmperorMode, &cWorld::SetEmperorMode);
    c.AddProperty("NoDamage", &cWorld::GetNoDamage, &cWorld::SetNoDamage);
    c.AddProperty("FOWEnabled", &cWorld::GetFOWEnabled, &cWorld::SetFOWEnabled);
    c.AddProperty("DrawBorder", &cWorld::GetDrawBorder, &cWorld::SetDrawBorder);
    c.AddProperty("BorderWidth", &cWorld::GetBorderWidth, &cWorld::SetBorderWidth);
    c.AddProperty("StaminaDisabled", &cWorld::GetStaminaDisabled, &cWorld::SetStaminaDisabled);
    c.AddProperty("Grid", &cWorld::GetGrid, &cWorld::SetGrid);
    c.AddProperty("AmbientColor", &cWorld::GetAmbientColor, &cWorld::SetAmbientColor);
    c.AddProperty("PanelColor", &cWorld::GetPanelColor, &cWorld::SetPanelColor);
}

// The game is dereferenced at once, so it must exist before a world is made. The world is not yet
// current and has no parts: GetEntities and the other getters that return a reference must wait
// for Init.
cWorld::cWorld(cWorldServiceFactory& services)
    : m_Game(*cGame::Existing()), m_Services(services), m_EntityClasses(services.GetEntities()),
      m_LevelID(kUnknownLevel),
      m_LogWatcher(GameLogicTimerServer)
{
    PrintToConsole("World Constructor");
    m_Game.GetGui().ClearConversationHistory();
    m_Game.GetFinishedObjectives().FreeToEmpty();
    // The game may have no mission statistics, so the pointer is tested.
    if (cMissionStats* stats = m_Game.GetMissionStats())
        stats->Reset();
    m_Game.GetSubsystems().ResetSpeech();
}

cWorld::~cWorld()
{
    // A world that never reached Init is not the current one and must leave the registries alone.
    // The registry world that Init displaced is put back.
    if (g_Current == this)
    {
        g_Current = nullptr;
        SetRegistryWorld(m_PreviousRegistryWorld);
    }
    cGameSubsystems& subsystems = m_Game.GetSubsystems();
    cGameGui& gui = m_Game.GetGui();
    // The interface was handed the scene by CreateScene, so it has to let go of it before the
    // scene is deleted below.
    gui.ForgetWorld();
    subsystems.DeleteLiveMarks();
    m_ScenarioProps.reset();
    gui.ClearConversationHistory();
    subsystems.StopConversations();
    m_EventQueue.reset();
    m_EventHolder.reset();
    m_MissionObjectives.reset();
    m_MessagePopups.reset();
    // Runs while the entities and the scene still exist; both are destroyed further down.
    subsystems.ClearLiveEffects();
    // The selector and the sight server follow the entities: they go first.
    m_Selector.reset();
    m_SightServer.reset();
    // unique_ptr clears its pointer before it deletes, so FindEntities and the two entity lookups
    // already give null while the entities are being destroyed.
    m_Entities.reset();
    m_ScriptEvents.reset();
    m_ScriptMachine.reset();
    m_ColorCoder.reset();
    m_FOWManager.reset();
    m_HeightServer.reset();
    m_LandscapeMesh.reset();
    m_TerrainMaps.reset();
    m_Weather.reset();
    m_CameraController.reset();
    m_Scene.reset();
    // The timer server outlives the world and holds callbacks with this pointer; left registered,
    // they would be called on a deleted object.
    GameLogicTimerServer.RemoveCallbacks(this);
    m_PathFinder.reset();
    m_SoundEventQueue.reset();
    cESGlobalVariables::DeleteInstance();
    m_TerrainShader.reset();
    m_PlantBender.reset();
}

cWorld* cWorld::GetCurrent() { return g_Current; }

void cWorld::CheckSize(float width, float length, const CString& what)
{
    // Both bounds are inclusive, so 1 and 4097 pass. NaN and infinity are refused as not finite.
    const auto fits = [](float size) { return std::isfinite(size) && size >= kMinSize && size <= kMaxSize; };
    if (!fits(width) || !fits(length))
    {
        CString text;
        text.Format("%s: the world size %g x %g is outside %g to %g", what.GetString(), double(width),
                    double(length), double(kMinSize), double(kMaxSize));
        throw cException(text, kSimpleExceptionKind);
    }
}

// The longer side decides, and the count is a power of two. A size of 129 by 65 has 128 cells on
// its longer side, log2 is 7, less 3 gives 4, so 16 sectors a side. For 100 by 100 the 99 cells
// round up to the same exponent and also give 16. With no cells the logarithm is skipped, as log2
// of 0 is minus infinity.
int cWorld::SectorGridSize(float width, float length)
{
    const int cells = std::max(int(width - 1.0f), int(length) - 1);
    // A world of one cell has one sector: the exponent is clamped at 0.
    const int exponent = cells > 0 ? std::max(0, int(std::ceil(std::log2(double(cells)))) - kCellsPerSectorExponent)
                                   : 0;
    return 1 << exponent;
}

// Width and length must be set beforehand, because the sector grid and the terrain maps are sized
// from them.
void cWorld::Init()
{
    SetName(kName);
    // Publishing comes before the parts are made, so code run by their creation finds this world
    // through GetCurrent. The test keeps a repeated Init from saving this world as its own
    // predecessor, which the destructor would then put back.
    if (g_Current != this)
    {
        g_Current = this;
        m_PreviousRegistryWorld = SetRegistryWorld(this);
        cTerrainTable::SetTerrainTypeMapSource(&CurrentTerrainType);
    }
    PrintToConsole("World init");
    PrintToConsole("CreateScene");
    CreateScene();
    PrintToConsole("CreateCollections");
    CreateCollections();
    PrintToConsole("CreateMaps");
    CreateMaps();
    PrintToConsole("CreateUtils");
    CreateUtils();
    cESGlobalVariables::Instance(); // the script globals exist as long as the world
    m_FrameCounter = 0;
    // Registered after all four creation steps, since the callbacks work on the finished world.
    // The defeat check is added only if the game is in multiplayer at this moment.
    GameLogicTimerServer.AddTimer(kCountSlot, this, &cWorld::CountFrame);
    GameLogicTimerServer.AddTimer(kScriptSlot, this, &cWorld::RunScripts);
    GameLogicTimerServer.AddTimer(kMusicSlot, this, &cWorld::UpdateMusic);
    if (m_Game.GetMultiplayer())
        GameLogicTimerServer.AddTimer(kDefeatSlot, this, &cWorld::CheckSideDefeat);
}

// The size is checked before any member changes, so a refused size leaves the world as it was.
void cWorld::InitNew(float width, float length)
{
    CheckSize(width, length, "New world");
    m_GameInProgress = false;
    m_Width = width;
    m_Length = length;
    // Cleared ahead of the two name setters, which each ask for a landscape rebuild.
    m_SuppressLandscapeRebuild = false;
    Init();
    SetTextureName(kNewTexture);
    SetDetailName(kNewDetail);
    RebuildLandscape();
}

// The grid ends at width - 1 and length - 1, matching the cell count in SectorGridSize: a width of
// 129 spans 0 to 128.
void cWorld::CreateSectorGrid()
{
    const int sectors = SectorGridSize(m_Width, m_Length);
    m_Scene->CreateSectorGrid(sectors, sectors, {0.0f, 0.0f, kGridFloor},
                              {m_Width - 1.0f, m_Length - 1.0f, kGridCeiling});
}

// The scene must come first, as the camera controller and the weather are created on it. The
// interface gets a plain pointer to it, while the world stays the owner.
void cWorld::CreateScene()
{
    m_Scene = m_Services.CreateScene();
    CreateSectorGrid();
    cWorldCameraSettings camera;
    camera.eye = {0.0f, 100.0f, 100.0f};
    camera.target = {0.0f, 0.0f, 0.0f};
    camera.roll = 0.0f;
    camera.fieldOfView = kCameraFieldOfView;
    camera.aspect = 1.0f;
    camera.farDistance = kCameraFarDistance;
    camera.fogColor = kCameraFogColor;
    camera.fogValue = kCameraFogValue;
    m_Scene->SetCamera(camera);
    m_CameraController.reset(m_Services.CreateCameraController(*m_Scene));
    m_Weather.reset(m_Services.CreateWeather(*m_Scene));
    m_ScenarioProps = std::make_unique<cScenarioProps>();
    m_Scene->AddDirectionalLight(DirectionalLight("SUN", 1.0f, 0));
    m_Scene->AddDirectionalLight(DirectionalLight("SPECULAR", 0.0f, kSpecularGroup));
    m_Scene->DisableDeviceLight(kUnusedDeviceLight);
    // A colour set before the scene existed was only stored by SetAmbientColor, so it is applied
    // here.
    m_Scene->SetAmbientColor(AmbientArgb(m_AmbientColor));
    m_Game.GetGui().SetMainScene(m_Scene.get());
}

// The identifiers and counters are reset before the new collection exists, so its first entity
// already starts from fresh ones. The selector comes last because it is given the whole world.
void cWorld::CreateCollections()
{
    m_EntityClasses.ResetIdentifiers();
    // Counters every peer keeps alike start again with the world's entities.
    cTrap::ResetNames();
    cHelicopter::ResetNoiseCounter();
    m_Entities = std::make_unique<cRootEntityCollection>(m_EntityClasses);
    m_EventQueue = std::make_unique<cGlobalEventQueue>(GameLogicTimerServer);
    m_SquadTable = std::make_unique<cSquadTableManager>();
    m_ScriptEvents = m_Services.CreateScriptEvents();
    m_EventHolder = std::make_unique<cEventHolder>();
    m_ScriptMachine = m_Services.CreateScriptMachine();
    // Uses the script machine without a test, so it can only follow its creation.
    BindThisWorld();
    m_Selector = m_Services.CreateSelector(*this);
}

void cWorld::BindThisWorld() { m_ScriptMachine->SetVariable(kThisWorldVariable, this, kVarKept); }

// Needs the scene, the entities and the terrain maps. Assigning each new part destroys the one it
// replaces, so pointers to the former servers must not be kept across this call.
void cWorld::CreateTerrainServers()
{
    PrintToConsole("Create LandscapeColorCoder");
    m_ColorCoder = m_Services.CreateColorCoder(*m_TerrainMaps);
    PrintToConsole("Create HeightMapServer");
    m_HeightServer = m_Services.CreateHeightServer();
    m_HeightServer->SetScene(m_Scene.get());
    m_HeightServer->RebuildSectorTree();
    m_HeightServer->AddEntities(*m_Entities);
    // The mesh may be null here: CreateMaps drops it just before calling this function.
    m_HeightServer->SetLandscapeMesh(m_LandscapeMesh.get());
    PrintToConsole("Create FOWManager");
    m_FOWManager.reset(m_Services.CreateFogOfWar(*this));
}

void cWorld::CreateMaps()
{
    PrintToConsole("Create MapServer");
    m_TerrainMaps = m_Services.CreateTerrainMaps(m_Width, m_Length);
    // The handler captures this world, which owns the maps and destroys them in its destructor, so
    // it does not outlive what it points to.
    m_TerrainMaps->SetHeightMapHandler([this](const cMapRect& cells) { OnHeightMapChanged(cells); });
    m_LandscapeMesh.reset();
    CreateTerrainServers();
    PrintToConsole("Create TerrainShader");
    m_TerrainShader.reset(m_Services.CreateTerrainShader(*m_Entities));
    PrintToConsole("Create PlantBlender");
    m_PlantBender.reset(m_Services.CreatePlantBender(*this));
}

// The last creation step: the path finder and the sight server receive a world that already has
// its scene, entities and maps.
void cWorld::CreateUtils()
{
    m_PathFinder = m_Services.CreatePathFinder(*this);
    m_SightServer = m_Services.CreateSightServer(*this);
    m_SoundEventQueue = m_Services.CreateSoundEventQueue();
    m_MissionObjectives = std::make_unique<cActiveMissionObjectives>();
    m_MessagePopups = m_Services.CreateMessagePopups(*this);
}

// The default of 40 for each component gives 0xFF282828. Values wrap instead of saturating: 300
// keeps its low byte, 44, and -1 becomes 255.
uint32_t cWorld::AmbientArgb(const tVec3<float>& colour)
{
    // Out-of-range and NaN components convert as TruncateToInt32 defines.
    const auto byte = [](float value) { return uint32_t(TruncateToInt32(value)) & 0xFFu; };
    return kOpaque | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

// Without a scene the value is only stored, and CreateScene applies it later.
void cWorld::SetAmbientColor(const tVec3<float>& value)
{
    m_AmbientColor = value;
    if (m_Scene)
        m_Scene->SetAmbientColor(AmbientArgb(value));
}

// Rebuilds even when the name is unchanged, as do SetDetailName and SetGrid.
void cWorld::SetTextureName(const CString& value)
{
    m_TextureName = value;
    RebuildLandscape();
}

void cWorld::SetDetailName(const CString& value)
{
    m_DetailName = value;
    RebuildLandscape();
}

void cWorld::SetGrid(bool value)
{
    m_Grid = value;
    RebuildLandscape();
}

// The new controller is attached before Replace deletes the old one. Null removes the controller
// and attaches nothing.
void cWorld::SetCameraController(cWorldCameraController* part)
{
    // One made by its class name (a level being read) drives the scene's camera.
    if (part && m_Scene)
        part->AttachCamera(m_Scene->GetCamera());
    Replace(m_CameraController, part);
}

// The world owns the part from here on, so the caller must not delete it, and a pointer obtained
// earlier from the getter dangles once another part is set. The other setters built on Replace
// follow the same rule.
void cWorld::SetFOWManager(cWorldFogOfWar* part) { Replace(m_FOWManager, part); }

// The part is held by its base type; the cast gives null both when there is no part and when it is
// of another class, so callers must test the result.
cSightServer* cWorld::GetSightServer() const { return dynamic_cast<cSightServer*>(m_SightServer.get()); }

cFOWManager* cWorld::GetFogOfWar() const { return dynamic_cast<cFOWManager*>(m_FOWManager.get()); }

void cWorld::SetTerrainShader(cWorldTerrainShader* part) { Replace(m_TerrainShader, part); }

void cWorld::SetPlantBender(cWorldPlantBender* part) { Replace(m_PlantBender, part); }

void cWorld::SetWeather(cWorldWeather* part) { Replace(m_Weather, part); }

void cWorld::SetScenarioProps(cScenarioProps* part) { Replace(m_ScenarioProps, part); }

void cWorld::SetMissionObjectives(cActiveMissionObjectives* objectives) { Replace(m_MissionObjectives, objectives); }

// The text is dropped while there are no popups, that is before CreateUtils has made them and
// after the destructor has reset them.
void cWorld::ShowPopupText(const CString& text)
{
    if (m_MessagePopups)
        m_MessagePopups->Show(text);
}

// The registries can ask before CreateCollections has run or during teardown, when there is no
// collection; the answer is then null, here and in FindEntityByName.
cObject* cWorld::FindEntityById(uint32_t id) const { return m_Entities ? m_Entities->FindByID(id) : nullptr; }

cNamedObject* cWorld::FindEntityByName(const CString& name) const
{
    return m_Entities ? m_Entities->Find(name) : nullptr;
}
