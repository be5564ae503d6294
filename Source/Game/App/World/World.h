// cWorld: one level in memory: its terrain maps, its entities, the scene
// with its camera and lights, fog of war, the world-level scripts, the
// mission objectives, and the level-wide switches, which are reflected
// properties so that the editor's property grid and the level's ".world"
// file read and write them.
//
// Worlds are made only by the world creators (WorldCreator.h), which the
// game installs one at a time; the class factory refuses to make one. A
// world is built by Init (or InitNew for a flat new level), filled by the
// level or save-game readers, played between Start and Stop, and destroyed
// by the game. While it exists it is the current world: the game-flow
// registries reach it through cRegistryWorld (game time, level identifier,
// message popups, entities), entity code through GetCurrent.
//
// The parts that later subsystems provide come from the world-service
// factory (WorldServices.h); the game-wide services (music, conversations,
// effects, script globals) from the game (GameSubsystems.h).
//
// Files of a level "maps/arena.level": the binary ".level" (header and
// terrain maps) and the text side files ".world", ".entity", ".events",
// ".prevariables" and ".shade" beside it. A save game "saves/one.sgam" names
// its level and keeps ".world", ".entity", ".variables" and ".messages".
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/Property.h"
#include "Common/System/Array.h"
#include "Game/App/Flow/GEQLogWatcher.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Game/App/World/WorldServices.h"

#include <cstdint>
#include <memory>
#include <optional>

class cSavedPlayState;
class cFOWManager;
class cSightServer;
class cActiveMissionObjectives;
class cFile;
class cGame;
class cGlobalEventQueue;
class cSquadTableManager;
class cRootEntityCollection;
class cScenarioProps;

class cWorld : public cNamedObject, public cRegistryWorld
{
    DECLARE_CLASS(cWorld, cNamedObject);

public:
    static constexpr const char* kName = "World";
    // The world's width and length (world units) lie in this range: every
    // map and the sector grid are sized from them.
    static constexpr float kMinSize = 1.0f;
    static constexpr float kMaxSize = 4097.0f;
    // Game-logic slots of the per-tick work.
    static constexpr int kCountSlot = 15;
    static constexpr int kScriptSlot = 12;
    // The event type mask of the world's ten-a-second scripts.
    static constexpr int kWorldEventMask = 8;
    static constexpr int kMusicSlot = 11;
    static constexpr int kDefeatSlot = 9;

    // The parts come from `services`, which must outlive the world; the game
    // must exist. Prints "World Constructor"; makes no part yet.
    explicit cWorld(cWorldServiceFactory& services);
    ~cWorld() override;
    cWorld(const cWorld&) = delete;
    cWorld& operator=(const cWorld&) = delete;

    // The world being built or played, or null.
    static cWorld* GetCurrent();
    // Throws cException when the size is out of range (or not a number).
    static void CheckSize(float width, float length, const CString& what);
    // Sectors along each side of the grid of a world of that size.
    static int SectorGridSize(float width, float length);

    // Builds the parts for the world's width and length and registers the
    // per-tick work; publishes the world as the current one.
    void Init();
    // A flat new level of that size (checked as CheckSize does).
    void InitNew(float width, float length);

    // Level files (WorldFiles.cpp).
    void SaveLevel(const CString& path);
    // Into a world that has only been constructed.
    void LoadLevel(const CString& path);
    // Reads the binary header and terrain maps of an open level file into a
    // constructed world, initialising it; records the file's version in the game.
    static void ReadLevelHeader(cFile& file, cWorld& world);
    void SaveGame(const CString& path, const CString& levelPath);
    void LoadGame(const CString& path);
    // The terrain maps a save game carries after its level path, over the
    // level's; none (an older save) or another size leaves the level's.
    void ReadSavedTerrainMaps(cFile& save, int32_t saveVersion, float savedWidth, float savedLength);
    // The play state kept beside the world in the save game at `path`; none
    // for a save without one. A damaged one raises cFileException.
    static std::optional<cSavedPlayState> ReadSavedPlayState(const CString& path);

    // Play (WorldPlay.cpp).
    void Start();
    void SetupPlay();
    void Stop();
    uint32_t CountFrame(int slot);
    uint32_t RunScripts(int slot);
    uint32_t UpdateMusic(int slot);
    uint32_t CheckSideDefeat(int slot);
    void EndMultiplayerGame(int winner);
    void ActivateStartingObjectives();
    void OnHeightMapChanged(const cMapRect& cells);
    void RebuildLowResHeightMap();
    void RebuildLandscape();
    void RebuildHeightAndPaths();
    // Anchor 0 to 8 places the old content in the new extent (3 × 3 grid).
    void Resize(int anchor, float width, float length);
    // Places a squad of each prototype name at its side's base; a name the
    // prototypes lack is skipped with a WarningLog line.
    void PlaceMultiplayerSquads(const tArray<CString>& names);
    // Where the side's first headquarters flag stands; false without one.
    bool FindHQFlag(int side, tVec3<float>& position) const;
    // Whether a squad's choice of a command for a target may take the command
    // type: with the single-squad test set (a right click orders each squad
    // on its own), when that squad knows it; otherwise (the cursor foretells
    // what a click would order for the first selected squad) when the first
    // squad of the selection knows it.
    bool CanSquadUse(const cNamedObject& squad, int commandType) const;

    // cRegistryWorld.
    CString GetLevelID() const override { return m_LevelID; }
    void ShowPopupText(const CString& text) override;
    cObject* FindEntityById(uint32_t id) const override;
    cNamedObject* FindEntityByName(const CString& name) const override;

    // The reflected properties (Properties, in this order): LevelID,
    // TextureName, DetailName, MapName, NorthDirection, GameTime,
    // StartingMissionObjectives, MissionObjectives, WatchedHeroName, the
    // owned parts CameraController, FOWManager, TerrainShader, PlantBender,
    // Weather and ScenarioProps (read into the world's own objects), then
    // the switches.
    static void DeclareClass(cClass1& c);

    virtual cWorldCameraController* GetCameraController() const { return m_CameraController.get(); }
    virtual void SetCameraController(cWorldCameraController* part);
    virtual cWorldFogOfWar* GetFOWManager() const { return m_FOWManager.get(); }
    virtual void SetFOWManager(cWorldFogOfWar* part);
    virtual cWorldTerrainShader* GetTerrainShader() const { return m_TerrainShader.get(); }
    virtual void SetTerrainShader(cWorldTerrainShader* part);
    virtual cWorldPlantBender* GetPlantBender() const { return m_PlantBender.get(); }
    virtual void SetPlantBender(cWorldPlantBender* part);
    virtual cWorldWeather* GetWeather() const { return m_Weather.get(); }
    virtual void SetWeather(cWorldWeather* part);
    virtual cScenarioProps* GetScenarioProps() const { return m_ScenarioProps.get(); }
    virtual void SetScenarioProps(cScenarioProps* part);
    virtual bool GetGodMode() const { return m_GodMode; }
    virtual void SetGodMode(bool value) { m_GodMode = value; }
    virtual bool GetDebugMode() const { return m_DebugMode; }
    virtual void SetDebugMode(bool value) { m_DebugMode = value; }
    virtual bool GetVMLogEnabled() const { return m_VMLogEnabled; }
    virtual void SetVMLogEnabled(bool value) { m_VMLogEnabled = value; }
    virtual bool GetEmperorMode() const { return m_EmperorMode; }
    virtual void SetEmperorMode(bool value) { m_EmperorMode = value; }
    virtual bool GetNoDamage() const { return m_NoDamage; }
    virtual void SetNoDamage(bool value) { m_NoDamage = value; }
    virtual bool GetScriptRunningEnabled() const { return m_ScriptRunningEnabled; }
    virtual void SetScriptRunningEnabled(bool value) { m_ScriptRunningEnabled = value; }
    virtual bool GetSquadPlayerControlEnabled() const { return m_SquadPlayerControlEnabled; }
    // On: the player gets the squads and the camera back (covers hidden);
    // off: the screens refuse player control and the cursor is suppressed.
    virtual void SetSquadPlayerControlEnabled(bool value);
    virtual bool GetShowWaypoints() const { return m_ShowWaypoints; }
    virtual void SetShowWaypoints(bool value) { m_ShowWaypoints = value; }
    virtual bool GetFOWEnabled() const { return m_FOWEnabled; }
    virtual void SetFOWEnabled(bool value) { m_FOWEnabled = value; }
    virtual bool GetDrawBorder() const { return m_DrawBorder; }
    virtual void SetDrawBorder(bool value) { m_DrawBorder = value; }
    virtual float GetBorderWidth() const { return m_BorderWidth; }
    virtual void SetBorderWidth(float value) { m_BorderWidth = value; }
    virtual bool GetStaminaDisabled() const { return m_StaminaDisabled; }
    virtual void SetStaminaDisabled(bool value) { m_StaminaDisabled = value; }
    virtual Argb GetPanelColor() const { return m_PanelColor; }
    virtual void SetPanelColor(Argb value) { m_PanelColor = value; }
    // Mission time in 10 ms ticks, counted while a level is played.
    int GetGameTime() const override { return m_GameTime; }
    virtual void SetGameTime(int value) { m_GameTime = value; }
    virtual tVec3<float> GetNorthDirection() const { return m_NorthDirection; }
    virtual void SetNorthDirection(const tVec3<float>& value) { m_NorthDirection = value; }
    virtual void SetLevelID(const CString& value) { m_LevelID = value; }
    // The three texture settings and the grid rebuild the landscape.
    virtual CString GetTextureName() const { return m_TextureName; }
    virtual void SetTextureName(const CString& value);
    virtual CString GetDetailName() const { return m_DetailName; }
    virtual void SetDetailName(const CString& value);
    virtual bool GetGrid() const { return m_Grid; }
    virtual void SetGrid(bool value);
    virtual CString GetMapName() const { return m_MapName; }
    virtual void SetMapName(const CString& value) { m_MapName = value; }
    virtual CString GetAmbientMusicSet() const { return m_AmbientMusicSet; }
    virtual void SetAmbientMusicSet(const CString& value) { m_AmbientMusicSet = value; }
    virtual CString GetWatchedHeroName() const { return m_WatchedHeroName; }
    virtual void SetWatchedHeroName(const CString& value) { m_WatchedHeroName = value; }
    virtual int GetNoSoundMin() const { return m_NoSoundMin; }
    virtual void SetNoSoundMin(int seconds) { m_NoSoundMin = seconds; }
    virtual int GetNoSoundMax() const { return m_NoSoundMax; }
    virtual void SetNoSoundMax(int seconds) { m_NoSoundMax = seconds; }
    virtual tVec3<float> GetAmbientColor() const { return m_AmbientColor; }
    // Also the scene's ambient colour: opaque, each component truncated to
    // an integer whose low byte is taken.
    virtual void SetAmbientColor(const tVec3<float>& value);
    virtual cActiveMissionObjectives* GetMissionObjectives() const { return m_MissionObjectives.get(); }
    virtual void SetMissionObjectives(cActiveMissionObjectives* objectives);
    // Objective names separated by '|'.
    virtual CString GetStartingMissionObjectives() const { return m_StartingMissionObjectives; }
    virtual void SetStartingMissionObjectives(const CString& value) { m_StartingMissionObjectives = value; }
    bool& GetRunningRef() { return m_Running; }
    bool GetRunning() const { return m_Running; }
    // Set by a right click that orders the selection, cleared by the
    // cursor's refresh (see CanSquadUse).
    void SetSingleSquadTest(bool value) { m_SingleSquadTest = value; }

    // The scene ambient colour of an AmbientColor value.
    static uint32_t AmbientArgb(const tVec3<float>& colour);

    float GetWidth() const { return m_Width; }
    float GetLength() const { return m_Length; }
    bool GetGameInProgress() const { return m_GameInProgress; }
    void SetGameInProgress(bool value) { m_GameInProgress = value; }
    void SetLandscapeRebuildSuppressed(bool value) { m_SuppressLandscapeRebuild = value; }
    int GetFrameCounter() const { return m_FrameCounter; }
    int GetMainMusicDelay() const { return m_MainMusicDelay; }
    int GetLastSightingTime() const { return m_LastSightingTime; }
    const CString& GetBigWarMusicSet() const { return m_BigWarMusicSet; }
    const CString& GetAttackMusicSet() const { return m_AttackMusicSet; }
    const cGEQLogWatcher& GetLogWatcher() const { return m_LogWatcher; }

    cWorldServiceFactory& GetServices() const { return m_Services; }
    cRootEntityCollection& GetEntities() const { return *m_Entities; }
    // Null while the world is being torn down.
    cRootEntityCollection* FindEntities() const { return m_Entities.get(); }
    cWorldScene* GetScene() const { return m_Scene.get(); }
    cWorldTerrainMaps* GetTerrainMaps() const { return m_TerrainMaps.get(); }
    cWorldHeightServer* GetHeightServer() const { return m_HeightServer.get(); }
    cWorldLandscapeMesh* GetLandscapeMesh() const { return m_LandscapeMesh.get(); }
    cWorldPart* GetColorCoder() const { return m_ColorCoder.get(); }
    cWorldPathFinder* GetPathFinder() const { return m_PathFinder.get(); }
    // The sight server and the fog of war; null where the world's services made others.
    cSightServer* GetSightServer() const;
    cFOWManager* GetFogOfWar() const;
    cGlobalEventQueue* GetEventQueue() const { return m_EventQueue.get(); }
    // The heard events; null in a world whose services make none.
    cSoundEventQueue* GetSoundEventQueue() const { return m_SoundEventQueue.get(); }
    // Every squad of the world while play runs.
    cSquadTableManager& GetSquadTable() const { return *m_SquadTable; }
    cEventHolder& GetEventHolder() const { return *m_EventHolder; }
    cESGlobalEvents* GetScriptEvents() const { return m_ScriptEvents.get(); }
    cESVirtualMachine* GetScriptMachine() const { return m_ScriptMachine.get(); }
    cWorldSelector* GetSelector() const { return m_Selector.get(); }
    cWorldMessagePopups* GetMessagePopups() const { return m_MessagePopups.get(); }

private:
    // The binary ".level" file: header and terrain maps.
    void WriteLevelFile(const CString& path);
    void CreateScene();
    void CreateCollections();
    // The world's scripts reach it as "ThisWorld"; stopping play empties the
    // machine's variables, so starting play binds it again.
    void BindThisWorld();
    void CreateMaps();
    void CreateUtils();
    void CreateSectorGrid();
    // The colour coder, height server and fog of war for the world's size.
    void CreateTerrainServers();
    // Main-music delay: 5 × a random whole number of seconds between the
    // no-sound minimum and maximum (the minimum when it is the larger).
    void ChooseMainMusicDelay();
    // Music choices of UpdateMusic.
    void CheckBigWar();
    void CheckEnemySighting();
    void CheckMusicAreas();
    void PlayMainMusic();
    void SwitchMusic(const CString& set);
    // A global parameter's value; throws cItemNotFoundException when it is missing.
    float Parameter(const char* name) const;
    // The landscape rebuilt over the whole world.
    void RebuildWholeLandscape();
    // The value of a terrain map at a point; 0 without the map.
    float MapValueAt(const char* map, float x, float y);

    // The game that made the world, which outlives it.
    cGame& m_Game;
    cWorldServiceFactory& m_Services;
    cWorldEntities& m_EntityClasses;

    std::unique_ptr<cWorldCameraController> m_CameraController;
    std::unique_ptr<cWorldFogOfWar> m_FOWManager;
    std::unique_ptr<cWorldTerrainShader> m_TerrainShader;
    std::unique_ptr<cWorldPlantBender> m_PlantBender;
    std::unique_ptr<cWorldWeather> m_Weather;
    std::unique_ptr<cScenarioProps> m_ScenarioProps;
    bool m_GodMode = false;
    bool m_DebugMode = false;
    bool m_VMLogEnabled = false;
    bool m_EmperorMode = false;
    bool m_NoDamage = false;
    bool m_ScriptRunningEnabled = true;
    bool m_SquadPlayerControlEnabled = true;
    bool m_ShowWaypoints = true;
    bool m_FOWEnabled = true;
    bool m_DrawBorder = false;
    float m_BorderWidth = 45.0f;
    bool m_StaminaDisabled = false;
    Argb m_PanelColor = 0xff404040;
    int m_GameTime = 0;
    tVec3<float> m_NorthDirection{-1.0f, 0.0f, 0.0f};
    CString m_LevelID;
    CString m_TextureName;
    CString m_DetailName;
    bool m_Grid = false;
    CString m_MapName;
    CString m_AmbientMusicSet;
    CString m_WatchedHeroName;
    int m_NoSoundMin = 0;
    int m_NoSoundMax = 0;
    tVec3<float> m_AmbientColor{40.0f, 40.0f, 40.0f};
    int m_LastSightingTime = 0;
    CString m_BigWarMusicSet;
    CString m_AttackMusicSet;

    std::unique_ptr<cWorldScene> m_Scene;
    std::unique_ptr<cWorldTerrainMaps> m_TerrainMaps;
    std::unique_ptr<cWorldLandscapeMesh> m_LandscapeMesh;
    std::unique_ptr<cWorldPart> m_ColorCoder;
    std::unique_ptr<cWorldHeightServer> m_HeightServer;
    std::unique_ptr<cWorldPathFinder> m_PathFinder;
    std::unique_ptr<cRootEntityCollection> m_Entities;
    std::unique_ptr<cESGlobalEvents> m_ScriptEvents;
    std::unique_ptr<cGlobalEventQueue> m_EventQueue;
    std::unique_ptr<cSquadTableManager> m_SquadTable;
    std::unique_ptr<cEventHolder> m_EventHolder;
    std::unique_ptr<cESVirtualMachine> m_ScriptMachine;
    std::unique_ptr<cSoundEventQueue> m_SoundEventQueue;
    std::unique_ptr<cWorldMessagePopups> m_MessagePopups;
    std::unique_ptr<cActiveMissionObjectives> m_MissionObjectives;
    CString m_StartingMissionObjectives;
    bool m_GameInProgress = false;
    float m_Width = 0;
    float m_Length = 0;
    int m_FrameCounter = 0;
    bool m_Running = false;
    std::unique_ptr<cWorldPart> m_SightServer;
    std::unique_ptr<cWorldSelector> m_Selector;
    int m_MainMusicDelay = 0;
    bool m_SingleSquadTest = false;
    cGEQLogWatcher m_LogWatcher;
    bool m_SuppressLandscapeRebuild = false;
    cRegistryWorld* m_PreviousRegistryWorld = nullptr;
};
