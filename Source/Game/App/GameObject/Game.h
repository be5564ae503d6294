// cGame: the single game object. It owns the running level and the
// game-wide state, and runs one frame of the whole program each time the main
// loop calls Update: draw (GUI and, inside it, the 3D view), step the three
// timer servers (every periodic piece of work of the program runs there),
// present, then let the GUI handle its input.
//
// The game state tells who has the window: 0 a level is played, 1 the editor
// edits, 2 the front end (menus) is shown. Pausing stops game logic and the
// game clock while the camera, the GUI and the network go on.
//
// Its constructor is the program's whole start-up: 43 steps in a fixed
// order (sound, texts, options, movies, the graphics device, the GUI, every
// data table, then the editor with a first world or the front end), each a
// console line and a step of the loading screen. The running level is a
// cWorld installed through a world creator (WorldCreator.h).
//
// The subsystems the game steps reach it through narrow interfaces
// (cGameGraphics, cGameGui, cGameSubsystems, and the world's
// cWorldServiceFactory); a service factory makes them, so that each is
// replaced by the real subsystem when it lands, and tests put recorders there.
#pragma once

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Common/System/TextFont.h"
#include "Common/Win32/DebugOverlay.h"
#include "Common/Win32/GraphicsSettings.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/GameObject/LabelRects.h"
#include "Game/App/GameObject/NameValuePair.h"
#include "Game/App/GameObject/ProgramSettings.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <memory>

class CMainFrame;
class cEntityEventCollection;
class cFormations;
class cMovementCollection;
class cMovementSets;
class cESGlobalEvents;
class cGameAudioHost;
class cMessages;
class cSpeechManager;
class cEntityServices;
class cGameEntityServices;
class cGameEnumSources;
class cEnumSources;
class cGameGraphics;
class cGameGui;
class cGoalsPriorityTable;
class cMissionObjectiveList;
class cMissionStats;
class cNamedObjectCollection;
class cOptionSettings;
class cPrototypeCollection;
class cScenarioList;
class cScriptServices;
class cGameAIWorld;
class cGameWorldScripts;
class cGameScriptServices;
class cTerrainTable;
class cTimerServer;
class cUnitActivityTable;
class cUserInterface;
class cUnitXPTable;
class cWeaponTypeCollection;
class cWorld;
class cWorldCreator;

class cGame : public cObject, public cGameParameterSource
{
    DECLARE_CLASS(cGame, cObject);

public:
    enum eState : int
    {
        ePlay = 0,
        eEditing = 1,
        eFrontEnd = 2,
    };
    // LoadOrSaveLevel and LoadSavegame load in this mode and save in any other.
    static constexpr int kLoadMode = 1;
    // The new world of an editor that opens no level.
    static constexpr float kNewWorldSize = 257.0f;

    struct cServices
    {
        std::unique_ptr<cGameGraphics> graphics;
        std::unique_ptr<cGameGui> gui;
        // Null: the game's own subsystems (cSubsystems) and world parts (cGameWorldServices).
        std::unique_ptr<cGameSubsystems> subsystems;
        std::unique_ptr<cWorldServiceFactory> worldServices;
        cProgramSettings settings;
        // Milliseconds of system time (the in-game map refresh).
        std::function<int32_t()> systemTime;
        // One step of a timer server (a recorder may watch the frame's steps).
        std::function<void(cTimerServer&)> stepTimer;
        // Makes the fonts of the text renderer; without one it has none.
        tTextFontMaker fontMaker = nullptr;
    };
    using tServiceFactory = std::function<cServices()>;

    // Who makes the services of the next game object; null restores the game's own.
    static void SetServiceFactory(tServiceFactory factory);
    // The game object, created on first use.
    static cGame* Instance();
    // The game object when there is one.
    static cGame* Existing();
    static void DeleteInstance();

    // Publishes itself as the game object (a failed start-up leaves none).
    explicit cGame(cServices services);
    ~cGame() override;

    void Update();
    // Writes the diagnostic lines over the frame (only while DebugTexts is set).
    void DrawDebugOverlay();

    void StartGame();
    void EnterEditor();
    void EndMission();
    void Pause();
    void Resume();
    void OnCoversShown();
    void HideCovers();
    void ShowPleaseWait();
    void SaveGameData();
    static const char* GetVersion();

    // Deletes the current world, then makes and fills a new one through the
    // creator. A world whose filling fails is deleted and the game is left
    // without one; the error goes on to the caller.
    void SetWorld(cWorldCreator& creator);
    // Stops and deletes the current world, if any.
    void DeleteWorld();
    cWorld* GetWorld() const { return m_World.get(); }
    // The world of the game object, when there are both; null otherwise.
    static cWorld* ExistingWorld();
    // Mode kLoadMode loads the level file (resuming a paused game and
    // adding it to the recent files); any other mode saves the world as it.
    void LoadOrSaveLevel(const CString& path, int mode);
    // Mode kLoadMode loads the save game; any other saves the world as one,
    // naming the level it was loaded from.
    void LoadSavegame(const CString& path, int mode, const CString& levelPath);

    // The registries loaded at start.
    cPrototypeCollection* GetPrototypes() const { return m_Prototypes.get(); }
    cMissionStats* GetMissionStats() const { return m_MissionStats.get(); }
    cMissionObjectiveList* GetMissionObjectives() const { return m_MissionObjectives.get(); }
    cEntityEventCollection* GetEntityEvents() const { return m_EntityEvents.get(); }
    // The formations of "Inf\Gamelogic\Formations.inf", empty when it has none.
    cFormations* GetFormations() const { return m_Formations.get(); }
    // Every movement of "Inf\Movements\", also installed as the global collection.
    cMovementCollection* GetMovements() const { return m_Movements.get(); }
    // The sets of "Inf\Gamelogic\MovementSets.inf", empty when it is missing.
    cMovementSets* GetMovementSets() const { return m_MovementSets.get(); }
    // The game's script events (kind 0), which every script machine may run.
    cESGlobalEvents* GetScriptEvents() const { return m_ScriptEvents.get(); }
    cScenarioList* GetScenarios() const { return m_Scenarios.get(); }
    const cGlobalParameters* GetGlobalParameters() const override { return m_GlobalParameters.get(); }
    cGlobalParameters* GetSoundParameters() const { return m_SoundParameters.get(); }
    cUnitXPTable* GetXPTable() const { return m_XPTable.get(); }
    cUnitActivityTable* GetActivityTable() const { return m_ActivityTable.get(); }
    cTerrainTable* GetTerrainTable() const { return m_TerrainTable.get(); }
    cGoalsPriorityTable* GetGoalsPriorityTable() const { return m_GoalsPriorityTable.get(); }
    cWeaponTypeCollection* GetWeaponTypes() const { return m_WeaponTypes.get(); }
    // Named game-wide objects (the entity events, the world).
    cNamedObjectCollection* GetMiscObjects() const { return m_MiscObjects.get(); }
    // The player's settings, read before the graphics device starts.
    cOptionSettings& GetOptionSettings() const { return *m_OptionSettings; }
    // The option settings' difficulty level.
    int GetDifficultyLevel() const override;
    // The objectives finished in the mission (short text; 1 completed, 0 failed).
    tArray<cNameValuePair>& GetFinishedObjectives() { return m_FinishedObjectives; }

    cGameGraphics& GetGraphics() const { return *m_Graphics; }
    cGameGui& GetGui() const { return *m_Gui; }
    cGameSubsystems& GetSubsystems() const { return *m_Subsystems; }
    // The conversation table and the speech manager (null until loaded).
    cMessages* GetMessages() const { return m_Subsystems->GetMessages(); }
    cSpeechManager* GetSpeechManager() const { return m_Subsystems->GetSpeechManager(); }
    cWorldServiceFactory& GetWorldServices() const { return *m_WorldServices; }
    // Milliseconds of system time.
    int32_t GetSystemTime() const { return m_SystemTime(); }
    // The program setting "DebugMode".
    bool IsDebugMode() const { return m_Settings.debugMode; }

    // The screen manager, registered by it before it builds its screens; null without one.
    void SetUserInterface(cUserInterface* manager) { m_UserInterface = manager; }
    cUserInterface* GetUserInterface() const { return m_UserInterface; }

    // Full screen: the device, the frame, the world's camera and the mouse's
    // clip take the mode's size.
    void SwitchFullScreenMode(const D3DDISPLAYMODE& mode);

    virtual void SetDebugTexts(bool value) { m_DebugTexts = value; }
    virtual bool GetDebugTexts() const { return m_DebugTexts; }
    virtual void SetLocalSide(int side) { m_LocalSide = side; }
    virtual int GetLocalSide() const { return m_LocalSide; }
    // Set while the options screen is shown.
    virtual void SetOptionsVisited(bool value) { m_OptionsVisited = value; }
    virtual bool GetOptionsVisited() const { return m_OptionsVisited; }
    // 1 while a campaign mission runs, 0 for a scenario.
    virtual void SetCampaignFlag(int flag) { m_CampaignFlag = flag; }
    virtual int& CampaignFlagRef() { return m_CampaignFlag; }
    virtual void SetState(int state) { m_State = state; }
    virtual int GetState() const { return m_State; }
    virtual void SetFileVersion(int version) { m_FileVersion = version; }
    virtual int GetFileVersion() const { return m_FileVersion; }
    virtual bool GetFullScreen() const { return m_FullScreen; }
    virtual bool GetRunning() const { return m_Running; }
    virtual void SetMultiplayer(bool value) { m_Multiplayer = value; }
    virtual bool GetMultiplayer() const { return m_Multiplayer; }
    virtual bool GetDisableFOW() const { return m_DisableFOW; }
    // Nothing sets this flag; it reads false.
    virtual bool GetResumeAtStart() const { return m_ResumeAtStart; }
    virtual void SetStartupHold(bool value) { m_StartupHold = value; }
    virtual bool GetStartupHold() const { return m_StartupHold; }
    virtual void SetDebugToggle(bool value) { m_DebugToggle = value; }
    virtual bool GetDebugToggle() const { return m_DebugToggle; }
    virtual void SetCoversShown(bool value) { m_CoversShown = value; }
    virtual bool GetCoversShown() const { return m_CoversShown; }
    virtual void SetPleaseWait(bool value) { m_PleaseWait = value; }
    virtual bool GetPleaseWait() const { return m_PleaseWait; }
    virtual bool IsPaused() const { return m_Paused; }
    virtual void SetPaused(bool value) { m_Paused = value; }
    virtual void SetLastMapRefresh(int32_t time) { m_LastMapRefresh = time; }
    virtual int32_t GetLastMapRefresh() const { return m_LastMapRefresh; }
    virtual void SetMaxStoredFrameNum(int count) { m_MaxStoredFrameNum = count; }
    virtual int GetMaxStoredFrameNum() const { return m_MaxStoredFrameNum; }
    virtual void SetClickCounter(int count) { m_ClickCounter = count; }
    virtual int GetClickCounter() const { return m_ClickCounter; }

    // Prototype files are read in their binary form ("Default"/"BinaryPrototypeInf").
    bool GetBinaryPrototypeInf() const { return m_BinaryPrototypeInf; }
    // While set, entities draw their name labels.
    bool GetNameLabels() const { return m_NameLabels; }
    void SetNameLabels(bool value) { m_NameLabels = value; }
    // The name labels drawn since the frame began (emptied with the world too).
    cLabelRects& GetLabelRects() { return m_LabelRects; }
    // The display mode in use, an index into the adapter's mode list.
    int GetDisplayModeIndex() const { return m_DisplayModeIndex; }
    // The level the editor opens first ("Default"/"Level").
    const CString& GetLevel() const { return m_Level; }
    // The level file loaded last (a restart loads it again).
    const CString& GetLoadedLevel() const { return m_LoadedLevel; }
    // Where the network code reads its settings.
    const CString& GetMultiplayerSettingsPath() const { return m_MultiplayerSettingsPath; }

private:
    // The start-up, one function per step, in order.
    void Startup();
    void SetEarlyDefaults();
    void CreateDirectoryFinder();
    void InitSoundLibrary();
    void ReadProgramSettings();
    void LoadGameTexts();
    void InitSound();
    void LoadOptions();
    void SetMemberDefaults();
    void TruncateLogs();
    void PlayIntroMovies();
    void PlaceFullScreenFrame();
    void InitGraphics();
    void Publish();
    void PrintBanner();
    void LoadUserProfile();
    void StoreMultiplayerSettingsPath();
    void ResetInput();
    void SeedRandomStreams();
    // The text renderer of the whole program (g_Text) with the font list;
    // its fonts go while the device still lives.
    void CreateTextRenderer();
    void DeleteTextRenderer();
    void CreateMouse();
    void CreatePrism();
    void CreateScreens();
    void StartLoadingScreen();
    void CreateMiscObjects();
    void LoadMusic();
    // The player's music and sound settings go back to their files.
    void SaveAudioSettings();
    void LoadConversations();
    void LoadEffects();
    void LoadFormations();
    void LoadPrototypes();
    void LoadMovements();
    void LoadMissionStats();
    void LoadParameterTables();
    void LoadScriptEvents();
    void LoadEntityEvents();
    void LoadMovementSets();
    void LoadSpeakerHeadsAndScenarios();
    void EndLoadingBlock();
    void ReadLevelSettings();
    void ShowFirstScreen();
    void StartSyncChecker();
    void ReadMaxStoredFrameNum();
    void PrintConstructorDone();

    // The editor's first world: the last level opened, the "Level", or new.
    void OpenFirstWorld();
    // The landscape mesh over the whole world.
    void RebuildLandscapeMesh();
    // What a failed start-up or the teardown gives back, so that the next
    // game object can start again.
    void ReleaseStartedParts();
    // Takes the prototype library out of the entity services and deletes it.
    void DeletePrototypes();
    // Takes the game's script events and the services out of the script machine.
    void ReleaseScriptEvents();
    // The profile list and the campaign singletons the screens made.
    static void DeleteSharedRegistries();
    void ShowFrameForDevice(const D3DDISPLAYMODE& mode);
    void FitViewToMode(CMainFrame& frame, const D3DDISPLAYMODE& mode);
    void FocusFullScreen();
    void DrawFrameStart();
    void StepTimers();
    void DrawFrameEnd();
    void SetTimerSpeed(int speed);

    std::unique_ptr<cGameGraphics> m_Graphics;
    std::unique_ptr<cGameGui> m_Gui;
    std::unique_ptr<cGameSubsystems> m_Subsystems;
    std::unique_ptr<cWorldServiceFactory> m_WorldServices;
    std::unique_ptr<cGameAudioHost> m_AudioHost;
    std::function<int32_t()> m_SystemTime;
    std::function<void(cTimerServer&)> m_StepTimer;
    tTextFontMaker m_FontMaker = nullptr;
    cProgramSettings m_Settings;
    std::unique_ptr<cWorld> m_World;
    std::unique_ptr<cOptionSettings> m_OptionSettings;
    cUserInterface* m_UserInterface = nullptr; // the GUI's
    std::unique_ptr<cNamedObjectCollection> m_MiscObjects;
    cDebugOverlay m_Overlay;
    std::unique_ptr<cPrototypeCollection> m_Prototypes;
    std::unique_ptr<cGameEntityServices> m_EntityServices;
    const cEntityServices* m_PreviousEntityServices = nullptr;
    std::unique_ptr<cGameEnumSources> m_EnumSources;
    const cEnumSources* m_PreviousEnumSources = nullptr;
    std::unique_ptr<cMissionStats> m_MissionStats;
    std::unique_ptr<cMissionObjectiveList> m_MissionObjectives;
    std::unique_ptr<cESGlobalEvents> m_ScriptEvents;
    std::unique_ptr<cGameScriptServices> m_ScriptServices;
    const cScriptServices* m_PreviousScriptServices = nullptr;
    std::unique_ptr<cGameAIWorld> m_AIWorld;
    std::unique_ptr<cGameWorldScripts> m_WorldScripts;
    std::unique_ptr<cEntityEventCollection> m_EntityEvents;
    std::unique_ptr<cFormations> m_Formations;
    std::unique_ptr<cMovementCollection> m_Movements;
    std::unique_ptr<cMovementSets> m_MovementSets;
    std::unique_ptr<cScenarioList> m_Scenarios;
    std::unique_ptr<cGlobalParameters> m_GlobalParameters;
    std::unique_ptr<cGlobalParameters> m_SoundParameters;
    std::unique_ptr<cUnitXPTable> m_XPTable;
    std::unique_ptr<cUnitActivityTable> m_ActivityTable;
    std::unique_ptr<cTerrainTable> m_TerrainTable;
    std::unique_ptr<cWeaponTypeCollection> m_WeaponTypes;
    std::unique_ptr<cGoalsPriorityTable> m_GoalsPriorityTable;
    tArray<cNameValuePair> m_FinishedObjectives;
    CString m_Level;
    CString m_LoadedLevel;
    CString m_MultiplayerSettingsPath;
    bool m_LoadLastLevel = false;

    bool m_DebugTexts = false;
    int m_LocalSide = 2;
    bool m_OptionsVisited = false;
    int m_CampaignFlag = 0;
    int m_State = eFrontEnd;
    int m_FileVersion = 0;
    bool m_FullScreen = false;
    bool m_Running = false;
    bool m_Multiplayer = false;
    bool m_DisableFOW = false;
    bool m_ResumeAtStart = false;
    bool m_StartupHold = false;
    bool m_DebugToggle = false;
    bool m_CoversShown = false;
    bool m_PleaseWait = false;
    bool m_Paused = false;
    int32_t m_LastMapRefresh = 0;
    int m_MaxStoredFrameNum = 400;
    int m_ClickCounter = 0;
    bool m_BinaryPrototypeInf = false;
    bool m_NameLabels = false;
    cLabelRects m_LabelRects;
    // The data files are written back only by the editor.
    bool m_EditorMode = false;
    // The option settings' "Resolution" as the start-up chose it.
    int m_DisplayModeIndex = cGraphicsSettings::kNoModeChosen;
};

// A registry of the game object, through its getter; null while there is no game.
template <class T>
T* GetGameRegistry(T* (cGame::*getter)() const)
{
    const cGame* game = cGame::Existing();
    return game ? (game->*getter)() : nullptr;
}

// Tells the frame which level file the editor now holds; nothing without a frame.
void SetFrameLevelPath(const CString& path);
