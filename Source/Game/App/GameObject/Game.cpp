/*
 * Builds the one game object, runs its frames, moves it between front end, play and editor, and
 * takes it down again. Instance constructs it, Startup brings up the parts in a fixed order and
 * Publish makes it findable midway; from then on Update draws, steps the three timer servers and
 * updates the GUI. Worlds are exchanged through SetWorld and DeleteWorld, which keep the list of
 * named objects, the effects and the editor's tools in step with m_World. Destruction and a failed
 * start share ReleaseStartedParts, so that function must cope with parts that were never made.
 */
#include "Game/App/GameObject/Game.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/System/Array.h"
#include "Common/System/DataErrors.h"
#include "Common/System/DirFinder.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Text.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Common/System/UnreadFiles.h"
#include "Common/Win32/Drawing/Font.h"
#include "Game/AI/Formation.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/Flow/UserProfile.h"
#include "Game/App/GameObject/Console.h"
#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GfxApiGraphics.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/GameObject/Subsystems.h"
#include "Game/App/Hosts/GameAIWorld.h"
#include "Game/App/Hosts/GameAudioHost.h"
#include "Game/App/Hosts/GameEntityServices.h"
#include "Game/App/Hosts/GameEnumSources.h"
#include "Game/App/Hosts/GameScriptServices.h"
#include "Game/App/Hosts/GameWorldScripts.h"
#include "Game/App/Hosts/GameWorldServices.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/SavedPlayState.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Screens/LoadingScreen.h"
#include "Game/Screens/OptionSettings.h"
#include "Platform/Framework/Input.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_CLASS(cGame);

namespace
{
// The game-logic server's pause source that belongs to the game's pause.
constexpr int kGamePauseSource = 1;
// Timer category of the game-time visual callbacks, locked while paused or covered.
constexpr uint32_t kGameVisualCategory = 4;
// The in-game map texture is refreshed at most this often (system time).
constexpr int32_t kMapRefreshMs = 500;
// World game time (10 ms ticks) after which the start-up hold ends.
constexpr int kStartupHoldTicks = 10;
// While the full-screen cover is shown, game time races ahead by this factor.
constexpr int kCoveredTimerSpeed = 1000;
constexpr float kCoverFadeSpeed = 0.1f;
constexpr const char* kPleaseWaitText = "#iPlease_Wait#";
constexpr const char* kVersionText = "1.01";
// The process ends quietly when the device layer cannot start (the user was told why).
constexpr int kNoGraphicsExitCode = 0;
// The loading screen once a new world is installed.
constexpr float kInstalledProgress = 78.0f;
constexpr int kDefaultMaxStoredFrameNum = 400;
constexpr int kDefaultLocalSide = 2;
constexpr const char* kDashedLine = "-----------------------------------------------";
// The files and folders the start-up reads, in their order.
constexpr const char* kProgramSettingsFile = "inf/program.inf";
constexpr const char* kGameTextsFile = "Text/GameTexts.inf";
constexpr const char* kIntroMovies[] = {"Fmv\\Logos.avi", "Fmv\\Vantrel.avi"};
// Clear first, full width, keep the aspect with bars.
constexpr int kMovieFlags = 0x51;
constexpr const char* kMultiplayerSettingsFile = "Inf\\mplayer.inf";
constexpr const char* kFontsFile = "inf/fonts.inf";
constexpr const char* kPrismFile = "inf/prism/prism.inf";
constexpr const char* kMusicServerFile = "Inf\\Gamelogic\\MusicServer.inf";
constexpr const char* kMusicSettingsFile = "Inf\\MusicSettings.inf";
constexpr const char* kSoundSettingsFile = "Inf\\SoundSettings.inf";
constexpr const char* kMainMenuMusic = "mainmenu";
constexpr const char* kConversationsFile = "Messages/messagekit.txt";
constexpr const char* kSpeechFile = "Messages/speechkit.txt";
constexpr const char* kEffectsFile = "Inf\\Effects\\EffectServer.inf";
constexpr const char* kFormationsFile = "Inf\\Gamelogic\\Formations.inf";
constexpr const char* kScriptEventsFolder = "Inf\\Gamelogic\\GameEvents";
constexpr const char* kScriptEventVariablesFile = "Inf\\Gamelogic\\GameEventsVariables.inf";
constexpr const char* kParticlesFolder = "Inf\\Effects\\Particles";

// A table the editor may have changed goes back to its file unless that is write-protected.
void SaveWritableTable(cObjectRowInterface* table, const char* fileName)
{
    if (table && !table->GetReadOnly())
        WriteTableFile(fileName, *table);
}

// Set by Publish in the middle of Startup and cleared by the destructor or a failed constructor.
// Until Publish has run, Existing and ExistingWorld answer null even though construction is under
// way.
cGame* s_Instance = nullptr;
// While empty, Instance falls back on DefaultServices. It is read only when a game is made, so
// setting it later does not affect a game that already exists.
cGame::tServiceFactory s_Factory;

// The device draws into the viewport in both forms: the OpenGL surface is the
// viewport's, and in full screen the viewport fills the borderless frame.
HWND DeviceWindow()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetView().GetSafeHwnd() : nullptr;
}

cGame::cServices DefaultServices()
{
    cGame::cServices services;
    // The function itself is passed, not a window handle, so the view is looked up at the time the
    // graphics object calls it.
    services.graphics = std::make_unique<cGfxApiGraphics>(DeviceWindow);
    auto gui = std::make_unique<cPrismGui>();
    // The frame is looked up at each call and may be missing, for instance when the destructor
    // switches the "Editor" screen off after the frame has gone.
    gui->onEditorScreen = [](bool shown) {
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowEditorDress(shown);
    };
    services.gui = std::move(gui);
    services.fontMaker = &MakeTextFont;
    // Without an application the settings keep their defaults and carry no file, which makes
    // ReadProgramSettings parse it.
    if (const CVantrelApp* app = GetVantrelApp())
        services.settings = app->GetSettings();
    return services;
}

} // namespace

void SetFrameLevelPath(const CString& path)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetLastFilePath(path);
}

void cGame::SetServiceFactory(tServiceFactory factory) { s_Factory = std::move(factory); }

cGame* cGame::Instance()
{
    // The new pointer is not kept here because Publish stores it in s_Instance. The steps ahead of
    // Publish must therefore not call Instance: it would still find null and begin a second game.
    if (!s_Instance)
        new cGame(s_Factory ? s_Factory() : DefaultServices());
    return s_Instance;
}

cGame* cGame::Existing() { return s_Instance; }

cWorld* cGame::ExistingWorld() { return s_Instance ? s_Instance->GetWorld() : nullptr; }

// Deleting null does nothing, so this may be called without a game. The destructor clears
// s_Instance itself.
void cGame::DeleteInstance() { delete s_Instance; }

// The subsystems, world services, clock and step function get defaults when left empty. Graphics
// and GUI do not: Startup uses both unchecked, so a factory has to supply them.
cGame::cGame(cServices services)
    : m_Graphics(std::move(services.graphics)), m_Gui(std::move(services.gui)),
      m_Subsystems(std::move(services.subsystems)), m_WorldServices(std::move(services.worldServices)),
      m_SystemTime(std::move(services.systemTime)), m_StepTimer(std::move(services.stepTimer)),
      m_FontMaker(services.fontMaker), m_Settings(std::move(services.settings))
{
    if (!m_Subsystems)
        m_Subsystems = std::make_unique<cSubsystems>();
    // The lambda asks this game for its file version at each call, so a later change of the
    // version is seen. It holds a bare pointer to the game, which owns the services.
    if (!m_WorldServices)
        m_WorldServices = std::make_unique<cGameWorldServices>([this] { return GetFileVersion(); });
    if (!m_SystemTime)
        m_SystemTime = [] { return static_cast<int32_t>(timeGetTime()); };
    if (!m_StepTimer)
        m_StepTimer = [](cTimerServer& server) { server.Update(); };
    // C++ does not run the destructor of an object whose constructor throws, so the clean-up has
    // to be done in the handler.
    try
    {
        Startup();
    }
    catch (...)
    {
        // Nobody may find a half-built game object, and the next one must be
        // able to bring the device layer up again.
        DeleteWorld();
        if (s_Instance == this)
            s_Instance = nullptr;
        // The subsystems this call uses were filled in before the try block, so they exist however
        // early Startup failed.
        ReleaseStartedParts();
        throw;
    }
}

// The order carries dependencies. Settings come before texts and sound, options before graphics
// because they hold the chosen mode, and the device before the text renderer, which needs the back
// buffer's size. CreateMiscObjects precedes the loaders that add to that list, and Publish
// precedes CreateMouse, where the basic GUI looks the game up to size a full-screen mouse.
void cGame::Startup()
{
    SetEarlyDefaults();
    CreateDirectoryFinder();
    InitSoundLibrary();
    ReadProgramSettings();
    LoadGameTexts();
    InitSound();
    LoadOptions();
    SetMemberDefaults();
    TruncateLogs();
    PlayIntroMovies();
    PlaceFullScreenFrame();
    InitGraphics();
    Publish();
    PrintBanner();
    LoadUserProfile();
    StoreMultiplayerSettingsPath();
    ResetInput();
    SeedRandomStreams();
    CreateTextRenderer();
    CreateMouse();
    CreatePrism();
    CreateScreens();
    StartLoadingScreen();
    CreateMiscObjects();
    LoadMusic();
    LoadConversations();
    LoadEffects();
    LoadFormations();
    LoadPrototypes();
    LoadMovements();
    LoadMissionStats();
    LoadParameterTables();
    LoadScriptEvents();
    LoadEntityEvents();
    LoadMovementSets();
    LoadSpeakerHeadsAndScenarios();
    EndLoadingBlock();
    ReadLevelSettings();
    ShowFirstScreen();
    StartSyncChecker();
    ReadMaxStoredFrameNum();
    PrintConstructorDone();
}

void cGame::SetEarlyDefaults()
{
    m_Level.Empty();
    m_ClickCounter = 0;
    m_DebugTexts = false;
    m_OptionsVisited = false;
}

void cGame::CreateDirectoryFinder()
{
    // The index is of the data tree as it is now.
    cDirFinder::Forget();
    cDirFinder::Instance();
}

// Only prints its line. The engine is started by InitSound, after the settings and the game texts
// have been read.
void cGame::InitSoundLibrary() { PrintToConsole("Zarnu.Initialize"); }

void cGame::ReadProgramSettings()
{
    // The application hands over the file it parsed; without one it is read here.
    m_EditorMode = m_Settings.editorMode;
    // Started before the data files are read, with the editor form's way of handling errors.
    // ReleaseStartedParts sets it back with false.
    cDataErrors::Start(m_EditorMode);
    cUnreadFiles::Forget();
    if (!m_Settings.file)
        m_Settings.file = cSettingsSource::FromFile(kProgramSettingsFile);
}

void cGame::LoadGameTexts()
{
    cLanguageServer* texts = cLanguageServer::Instance();
    texts->SetLanguagesFile(kGameTextsFile);
    // The languages file is named first, then the language is picked. Without a "Language" entry
    // the game runs in English.
    texts->SetLanguage(m_Settings.GetText("Default", "Language", kEnglishLanguage));
}

void cGame::InitSound()
{
    // The listener stays at the origin: 3D sounds are placed relative to it.
    cSoundEngine& engine = cSoundEngine::Instance();
    CMainFrame* frame = GetMainFrame();
    engine.Init(frame ? frame->GetSafeHwnd() : nullptr);
    // With sound switched off the listener is not placed at all.
    if (*engine.GetSoundOff())
        return;
    engine.SetListenerPosition(0, 0, 0);
    engine.SetListenerVelocity(0, 0, 0);
    engine.SetListenerOrientation(0, -1, 0, 0, 0, 1);
}

void cGame::LoadOptions()
{
    m_OptionSettings = std::make_unique<cOptionSettings>();
    // Until the player chose a mode the device layer picks the first one (800 x 600).
    m_DisplayModeIndex =
        m_OptionSettings->IsResolutionStored() ? m_OptionSettings->ResolutionRef() : cGraphicsSettings::kNoModeChosen;
}

// Runs after LoadOptions and so must leave m_DisplayModeIndex alone, which was just taken from the
// options. The frame count set here holds only until ReadMaxStoredFrameNum replaces it at the end
// of the start-up.
void cGame::SetMemberDefaults()
{
    m_MaxStoredFrameNum = kDefaultMaxStoredFrameNum;
    m_LastMapRefresh = 0;
    m_StartupHold = false;
    m_World.reset();
    m_CoversShown = false;
    m_PleaseWait = false;
    m_DebugToggle = false;
    m_LocalSide = kDefaultLocalSide;
    m_Running = false;
    m_Multiplayer = false;
    m_Paused = false;
}

void cGame::TruncateLogs() { TruncateLogChannels(); }

void cGame::PlayIntroMovies()
{
    if (!m_Settings.fmvOn)
        return;
    for (const char* movie : kIntroMovies)
        m_Subsystems->PlayMovie(movie, kMovieFlags);
}

void cGame::PlaceFullScreenFrame()
{
    // Asks the settings directly because m_FullScreen is not assigned before InitGraphics. The
    // size used here is the configured one; ShowFrameForDevice later moves the frame to the size
    // of the mode actually chosen.
    if (!m_Settings.GetInt("Screen", "FullScreen", 0))
        return;
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    frame->MoveWindow(0, 0, m_Settings.GetResolution("XResolution", cProgramSettings::kDefaultXResolution),
                      m_Settings.GetResolution("YResolution", cProgramSettings::kDefaultYResolution));
}

void cGame::InitGraphics()
{
    // std::exit does not unwind the stack, so neither the constructor's handler nor the destructor
    // runs on this path.
    if (!m_Graphics->Init())
        std::exit(kNoGraphicsExitCode);
    tArray<D3DDISPLAYMODE> modes;
    m_Graphics->GetVideoModes(modes);
    const cGraphicsStartupFlags flags = cGraphicsSettings::ReadSwitches(
        [this](const char* section, const char* key, int defaultValue) {
            return m_Settings.GetInt(section, key, defaultValue);
        });
    // Has to be set before ShowFrameForDevice and EnterEditor, which both decide by it.
    m_FullScreen = flags.fullScreen;
    // The stored index may not fit this device's list, so it is passed through ChooseDisplayMode
    // before it is used to index the modes below.
    m_DisplayModeIndex = cGraphicsSettings::ChooseDisplayMode(modes, m_DisplayModeIndex);
    // Written back so that the options hold the mode really in use.
    m_OptionSettings->SetResolution(m_DisplayModeIndex);
    // Without any mode the device takes the window's size and the desktop's format.
    const D3DDISPLAYMODE mode = modes.count > 0 ? modes[m_DisplayModeIndex] : D3DDISPLAYMODE{};
    // The view is shown and sized before the device is created on it. With an empty mode list this
    // only shows the frame, since width and height are then 0.
    ShowFrameForDevice(mode);
    m_Graphics->CreateDevice(mode, m_FullScreen);
    if (m_FullScreen)
    {
        FocusFullScreen();
        // Comes after CreateDevice because the back buffer's size is read from the device layer.
        m_Gui->SetMouseFullScreen(m_Graphics->GetBackBufferWidth(), m_Graphics->GetBackBufferHeight());
    }
    m_BinaryPrototypeInf = flags.binaryPrototypeInf;
    m_DebugTexts = flags.debugTexts;
}

// From here on the rest of the program finds this game through Existing. The audio host is made at
// the same point, and ReleaseStartedParts takes its presence as the sign that it was installed.
void cGame::Publish()
{
    s_Instance = this;
    cGlobalParameters::SetGameParameterSource(this);
    m_AudioHost = std::make_unique<cGameAudioHost>();
    SetAudioHost(m_AudioHost.get());
}


void cGame::PrintBanner()
{
    PrintToConsole(kDashedLine);
    PrintToConsole("Vantrel - Initialization");
    PrintToConsole(kDashedLine);
}

void cGame::LoadUserProfile()
{
    cUserProfile* profile = cUserProfile::Instance();
    profile->SetFileName(cUserProfile::kFileName);
    profile->Load();
}

void cGame::StoreMultiplayerSettingsPath() { m_MultiplayerSettingsPath = kMultiplayerSettingsFile; }

void cGame::ResetInput() { Controls.Reset(); }

void cGame::SeedRandomStreams()
{
    // A tick count of all ones is the seed that asks for the calendar time.
    cRandom::Instance()->SeedAll(static_cast<int>(GetTickCount()));
}

void cGame::CreateTextRenderer()
{
    PrintToConsole("Text constuction.");
    // The font maker and the screen size are static settings of cText and are put in place before
    // the renderer is made.
    cText::SetFontMaker(m_FontMaker);
    cText::SetScreenSize(m_Graphics->GetBackBufferWidth(), m_Graphics->GetBackBufferHeight());
    m_Gui->CreateTextRenderer(kFontsFile);
}

// Safe to repeat: g_Text is set to null after the delete, so a second call, or one before the
// renderer was made, deletes nothing. The fonts are freed only after the renderer that draws with
// them.
void cGame::DeleteTextRenderer()
{
    delete g_Text;
    g_Text = nullptr;
    FreeRegisteredFonts();
}

void cGame::CreateMouse()
{
    PrintToConsole("Mouse singleton init.");
    m_Gui->CreateMouse(m_Settings.GetInt("Screen", "FullScreen", 0) != 0);
}

void cGame::CreatePrism()
{
    PrintToConsole("Prism creation.");
    m_Gui->CreatePrism(kPrismFile);
}

void cGame::CreateScreens() { m_Gui->CreateScreens(); }

void cGame::StartLoadingScreen()
{
    m_Gui->StartLoadingScreen();
    m_Gui->SetLoadingProgress(10);
}

void cGame::CreateMiscObjects()
{
    PrintToConsole("MiscObjects creation");
    m_MiscObjects = std::make_unique<cNamedObjectCollection>();
}

void cGame::LoadMusic()
{
    PrintToConsole("Music Server Init/Load");
    m_Subsystems->LoadMusic(kMusicServerFile, kMusicSettingsFile, kSoundSettingsFile);
    // Adds the audio services to the named objects, which is why CreateMiscObjects has to come
    // first and why the list is emptied before those services are deleted.
    m_Subsystems->ListAudioServices(*m_MiscObjects);
    // A menu set that is already active is left playing instead of being started afresh.
    if (!m_Subsystems->IsMusicSetActive(kMainMenuMusic))
        m_Subsystems->ChangeMusicSet(kMainMenuMusic, 1, -1);
}

void cGame::SaveAudioSettings() { m_Subsystems->SaveAudioSettings(kMusicSettingsFile, kSoundSettingsFile); }

void cGame::LoadConversations()
{
    PrintToConsole("Messages, speech");
    m_Subsystems->LoadConversations(kConversationsFile);
    // The upper-cased language name is in place before the speech file is read.
    SetLanguageName(ToUpper(cLanguageServer::Instance()->GetLanguage()));
    m_Subsystems->LoadSpeech(kSpeechFile, m_Settings.GetInt("Default", "PreloadSpeeches", 0) != 0);
    m_Gui->SetLoadingProgress(20);
}

void cGame::LoadEffects()
{
    PrintToConsole("Effects");
    // The effect sounds are preloaded unless the settings say 0.
    m_Subsystems->LoadEffects(kEffectsFile, m_Settings.GetInt("Default", "PreloadSoundEffects", 1) != 0);
}

void cGame::LoadFormations()
{
    // The leading :: picks the free function. Without it the member of the same name, which takes
    // no arguments, would hide it and the call would not compile.
    m_Formations = ::LoadFormations(kFormationsFile);
    if (m_Formations->GetCount() == 0)
        ReleaseLog.Printf("No formations in %s: a squad placed meets their error", kFormationsFile);
    // The installed pointer and the list entry are plain pointers and m_Formations stays the
    // owner. ReleaseStartedParts takes both away before it frees the object.
    cFormations::Install(m_Formations.get());
    m_MiscObjects->AddObject(m_Formations.get());
    m_Gui->SetLoadingProgress(30);
}

void cGame::LoadPrototypes()
{
    PrintToConsole("Prototypes load");
    m_Prototypes = std::make_unique<cPrototypeCollection>();
    // Installed first: each prototype read files itself through the services.
    m_EntityServices = std::make_unique<cGameEntityServices>(*m_Prototypes);
    // The services installed before are remembered, and DeletePrototypes puts them back ahead of
    // freeing these.
    m_PreviousEntityServices = cEntitySerializer::SetEntityServices(m_EntityServices.get());
    // The editor's lists of prototypes and squads name the game's own.
    m_EnumSources = std::make_unique<cGameEnumSources>(*this);
    m_PreviousEnumSources = SetEnumSources(m_EnumSources.get());
    m_Prototypes->LoadFolder(cPrototypeCollection::kFolder);
}

void cGame::LoadMovements()
{
    PrintToConsole("Movements load");
    m_Movements = std::make_unique<cMovementCollection>();
    // Made the global collection before loading, so that code reached while the movements are read
    // already finds it.
    cMovementCollection::SetGlobal(m_Movements.get());
    m_Movements->LoadAll(cMovementCollection::kFolder);
    m_Gui->SetLoadingProgress(40);
}

void cGame::LoadMissionStats()
{
    m_FinishedObjectives.FreeToEmpty();
    m_MissionStats = std::make_unique<cMissionStats>();
}

void cGame::LoadParameterTables()
{
    PrintToConsole("Parameters load");
    // Two separate objects of one class: the same kind of table is read once from the global file
    // and once from the sound file.
    m_GlobalParameters = std::make_unique<cGlobalParameters>();
    m_GlobalParameters->Load(cGlobalParameters::kGlobalFileName);
    m_SoundParameters = std::make_unique<cGlobalParameters>();
    m_SoundParameters->Load(cGlobalParameters::kSoundFileName);
    m_XPTable = std::make_unique<cUnitXPTable>();
    m_XPTable->Load(cUnitXPTable::kFileName);
    m_ActivityTable = std::make_unique<cUnitActivityTable>();
    m_ActivityTable->Load(cUnitActivityTable::kFileName);
    m_TerrainTable = std::make_unique<cTerrainTable>();
    m_TerrainTable->Load(cTerrainTable::kFileName);
    m_WeaponTypes = std::make_unique<cWeaponTypeCollection>();
    m_WeaponTypes->Load(cWeaponTypeCollection::kFileName);
    m_Gui->SetLoadingProgress(50);
    m_GoalsPriorityTable = std::make_unique<cGoalsPriorityTable>();
    m_GoalsPriorityTable->Load(cGoalsPriorityTable::kFileName);
    m_MissionObjectives = std::make_unique<cMissionObjectiveList>();
    m_MissionObjectives->LoadMissionObjectives(cMissionObjectiveList::kFileName);
}

void cGame::LoadScriptEvents()
{
    PrintToConsole("EventSystem load");
    m_ScriptEvents = std::make_unique<cESGlobalEvents>(kGameEventCollection);
    m_ScriptServices = std::make_unique<cGameScriptServices>(*this);
    // Installed before the event files are read. The previous services are kept so that
    // ReleaseScriptEvents can restore them.
    m_PreviousScriptServices = SetScriptServices(m_ScriptServices.get());
    m_AIWorld = std::make_unique<cGameAIWorld>(*this);
    m_WorldScripts = std::make_unique<cGameWorldScripts>(*this);
    m_ScriptEvents->LoadEventsFromFolder(kScriptEventsFolder);
    m_ScriptEvents->LoadPredefinedVariables(kScriptEventVariablesFile);
}

void cGame::ReleaseScriptEvents()
{
    // Released in the reverse of the order in which LoadScriptEvents made them, so the event
    // collection goes last.
    m_WorldScripts.reset();
    m_AIWorld.reset();
    // Only a game that installed its services restores the earlier ones. After a start that failed
    // sooner, the remembered pointer was never filled in.
    if (m_ScriptServices)
        SetScriptServices(m_PreviousScriptServices);
    m_ScriptServices.reset();
    m_ScriptEvents.reset();
}

void cGame::LoadEntityEvents()
{
    PrintToConsole("Entity Events.");
    m_EntityEvents = ::LoadEntityEvents(cEntityEventCollection::kFileName);
    // The loader answers null when there is no file. An empty collection takes its place, so
    // lookups find no set instead of having no collection to ask.
    if (!m_EntityEvents)
        m_EntityEvents = std::make_unique<cEntityEventCollection>();
    m_MiscObjects->AddObject(m_EntityEvents.get());
    m_Gui->SetLoadingProgress(60);
}

void cGame::LoadMovementSets()
{
    m_MovementSets = ::LoadMovementSets(cMovementSets::kFileName);
    cMovementSets::Install(m_MovementSets.get());
    m_MiscObjects->AddObject(m_MovementSets.get());
    cMarkEffectServer::Instance().ReadMaterial();
    // The mark effect server is a singleton that is merely listed here; the game does not own it.
    m_MiscObjects->AddObject(&cMarkEffectServer::Instance());
    m_Gui->SetLoadingProgress(70);
}

void cGame::LoadSpeakerHeadsAndScenarios()
{
    m_Gui->LoadSpeakerHeads();
    m_Scenarios = std::make_unique<cScenarioList>();
    m_Scenarios->ScanScenarios();
}

void cGame::EndLoadingBlock()
{
    PrintToConsole("End of loading block.");
    const bool fullScreen = m_Settings.GetInt("Screen", "FullScreen", 0) != 0;
    // The editor starts only in a window. Editor mode with "FullScreen" set to 1 gives eFrontEnd,
    // in line with EnterEditor, which refuses full screen.
    m_State = m_EditorMode && !fullScreen ? eEditing : eFrontEnd;
}

void cGame::ReadLevelSettings()
{
    if (m_Settings.GetInt("Default", "PreloadParticles", 0))
        m_Subsystems->LoadParticles(kParticlesFolder);
    m_Level = m_Settings.GetText("Default", "Level", CString());
    m_DisableFOW = m_Settings.GetInt("Default", "DisableFOW", 0) != 0;
    m_LoadLastLevel = m_Settings.GetInt("Default", "LoadLastLevel", 0) != 0;
}

void cGame::ShowFirstScreen()
{
    // The editor goes straight into a world, while the game itself begins with the legal screen
    // and no world at all.
    if (m_State == eEditing)
    {
        m_Gui->ReleaseLoadingPicture();
        PrintToConsole("World construction.");
        // The bar starts again for the world. LoadOrSaveLevel does this and releases the picture
        // on its own, but the path that makes a new world does neither, so both calls are needed
        // around OpenFirstWorld.
        m_Gui->StartLoadingScreen();
        OpenFirstWorld();
        m_Gui->ReleaseLoadingPicture();
        m_Gui->SetScreenActive("GameViewport", true);
        // Comes after the world exists, because EnterEditor stops it and resets its fog of war and
        // camera controller.
        EnterEditor();
        return;
    }
    m_Gui->SetScreenActive("LegalScreen", true);
    m_Gui->SetLoadingProgress(100);
    m_Gui->ReleaseLoadingPicture();
}

void cGame::OpenFirstWorld()
{
    const CVantrelApp* app = GetVantrelApp();
    // The sources are tried in turn: last level, configured level, new world. With "LoadLastLevel"
    // on but an empty recent list, a configured "Level" is still opened; if that is empty too, a
    // new square world of kNewWorldSize is made.
    const CString lastLevel = m_LoadLastLevel && app ? app->GetLastRecentFile() : CString();
    if (!lastLevel.IsEmpty())
        return LoadOrSaveLevel(lastLevel, kLoadMode);
    if (!m_Level.IsEmpty())
        return LoadOrSaveLevel(m_Level, kLoadMode);
    cNewWorldCreator creator(kNewWorldSize, kNewWorldSize);
    SetWorld(creator);
}

void cGame::StartSyncChecker()
{
    if (m_Settings.debugMode)
        cSyncChecker::Start();
}

void cGame::ReadMaxStoredFrameNum()
{
    // Parses the settings file again instead of asking m_Settings, so the number is the one in the
    // file at the end of the start-up.
    cProgramSettings fresh;
    fresh.file = cSettingsSource::FromFile(kProgramSettingsFile);
    m_MaxStoredFrameNum = fresh.GetInt("Default", "MaxStoredFrameNum", kDefaultMaxStoredFrameNum);
}

void cGame::PrintConstructorDone()
{
    PrintToConsole("cGame constructor done.");
    PrintToConsole(kDashedLine);
}

void cGame::ReleaseStartedParts()
{
    // Called whether or not StartSyncChecker started anything, because that depends on the debug
    // setting.
    cSyncChecker::Stop();
    // The list holds pointers to objects freed further down, so it is emptied before the first of
    // them goes.
    if (m_MiscObjects)
        m_MiscObjects->RemoveAll();
    ReleaseScriptEvents();
    m_EntityEvents.reset();
    // Uninstalled only if this game's formations are the ones in use; a collection installed by
    // someone else stays. The movement sets below follow the same rule.
    if (cFormations::GetInstalled() == m_Formations.get())
        cFormations::Install(nullptr);
    m_Formations.reset();
    if (cMovementSets::GetInstalled() == m_MovementSets.get())
        cMovementSets::Install(nullptr);
    m_MovementSets.reset();
    m_Movements.reset();
    DeletePrototypes();
    m_Subsystems->DeleteAudioServices();
    cSoundEngine::Instance().Shutdown();
    // The renderer and its fonts go while the device layer is still up; the shutdown follows.
    DeleteTextRenderer();
    m_Graphics->Shutdown();
    DeleteSharedRegistries();
    cGlobalParameters::SetGameParameterSource(nullptr);
    cGlobalParameters::ResetEnemyMuls();
    cDataErrors::Start(false);
    cUnreadFiles::Forget();
    // A start that failed before Publish never installed a host, and then the one in place is left
    // untouched.
    if (m_AudioHost)
        SetAudioHost(nullptr);
    m_AudioHost.reset();
}

// Answers 0 before LoadOptions has run and again once the destructor has released the options.
int cGame::GetDifficultyLevel() const { return m_OptionSettings ? m_OptionSettings->DifficultyLevelRef() : 0; }

void cGame::DeletePrototypes()
{
    // The earlier services are restored before these are freed, so the serializer is not left
    // pointing at a deleted object. The enum sources below are handled alike, and the prototypes
    // go last because the services refer to them.
    if (m_EntityServices)
        cEntitySerializer::SetEntityServices(m_PreviousEntityServices);
    m_EntityServices.reset();
    if (m_EnumSources)
        SetEnumSources(m_PreviousEnumSources);
    m_EnumSources.reset();
    m_Prototypes.reset();
}

void cGame::DeleteSharedRegistries()
{
    cUserProfile::DeleteInstance();
    cCampaignState::DeleteInstance();
    cCampaignList::DeleteInstance();
}

void cGame::ShowFrameForDevice(const D3DDISPLAYMODE& mode)
{
    // The device draws into a shown view. In full screen the borderless frame
    // takes the mode's size at the origin, and the view fills it.
    CMainFrame* frame = GetMainFrame();
    if (!frame)
        return;
    frame->ShowWindow(SW_SHOWNORMAL);
    // A mode without a size means the device found none: the frame is shown but keeps its
    // measures.
    if (mode.Width == 0 || mode.Height == 0)
        return;
    // Three cases: full screen takes the mode's size, a windowed game is fitted to it, and a
    // windowed editor is left where it stands.
    if (m_FullScreen)
        frame->MoveWindow(0, 0, int(mode.Width), int(mode.Height));
    else if (!m_EditorMode)
        FitViewToMode(*frame, mode);
}

void cGame::FitViewToMode(CMainFrame& frame, const D3DDISPLAYMODE& mode)
{
    // In a window the game is seen in the resolution chosen in the options,
    // as far as the desktop holds it; the editor's frame keeps the place it
    // was given.
    RECT outer;
    RECT view;
    frame.GetWindowRect(&outer);
    frame.GetView().GetClientRect(&view);
    // The mode is cut to the desktop: 1920 wide on a desktop of 1280 gives a view of 1280.
    const int width = std::min(int(mode.Width), GetSystemMetrics(SM_CXSCREEN));
    const int height = std::min(int(mode.Height), GetSystemMetrics(SM_CYSCREEN));
    if (view.right == width && view.bottom == height)
        return;
    // Frame size minus view size is what the borders and bars take, and that is added to the
    // wanted view. A frame of 816 x 639 around a view of 800 x 600, asked for 1024 x 768, becomes
    // 1040 x 807. The top left corner stays where it was.
    frame.MoveWindow(outer.left, outer.top, outer.right - outer.left - view.right + width,
                     outer.bottom - outer.top - view.bottom + height);
}

void cGame::SwitchFullScreenMode(const D3DDISPLAYMODE& mode)
{
    m_Graphics->ResetToMode(mode);
    // Read back after the reset, so the camera and the mouse follow the buffer that really exists
    // and not the mode asked for.
    const int width = m_Graphics->GetBackBufferWidth(), height = m_Graphics->GetBackBufferHeight();
    cWorldScene* scene = m_World ? m_World->GetScene() : nullptr;
    if (cCamera* camera = scene ? scene->GetCamera() : nullptr)
    {
        // Origin, size and centre of the picture: a buffer of 1024 x 768 gives the centre 512,
        // 384. The transform built for the old size is then marked invalid.
        camera->Set({0, 0}, {float(width), float(height)}, {float(width) * 0.5f, float(height) * 0.5f});
        camera->InvalidateTransform();
    }
    ShowFrameForDevice(mode);
    FocusFullScreen();
    m_Gui->SetMouseFullScreen(width, height);
}

void cGame::FocusFullScreen()
{
    // The shown frame is already the active window. It is not maximised:
    // without a change of the display mode that would stretch it past the
    // mode's size.
    if (CMainFrame* frame = GetMainFrame())
        frame->GetView().SetFocus();
}


cGame::~cGame()
{
    // The game timers are the program's: a game ended while paused would
    // leave them stopped for the next one.
    Resume();
    // The screens are switched off first, while the world and the other parts they may show still
    // exist.
    for (const char* screen : {"InGameScreen", "GameViewport", "MainMenu", "Editor"})
        m_Gui->SetScreenActive(screen, false);
    // Written as the game ends (its destructor writes inf/options.inf).
    m_OptionSettings.reset();
    cLoadingScreen::DeleteInstance();
    m_GoalsPriorityTable.reset();
    m_Scenarios.reset();
    m_MissionStats.reset();
    m_FinishedObjectives.FreeToEmpty();
    m_MissionObjectives.reset();
    m_LabelRects.Clear();
    // The world goes before the weapon types and the tables that are released below.
    DeleteWorld();
    m_WeaponTypes.reset();
    m_TerrainTable.reset();
    m_ActivityTable.reset();
    m_XPTable.reset();
    m_GlobalParameters.reset();
    m_SoundParameters.reset();
    // Has to come before ReleaseStartedParts, which deletes the audio services whose settings are
    // saved here.
    SaveAudioSettings();
    ReleaseStartedParts();
    Controls.RemoveCallbacks();
    // Cleared last, so code that runs during the teardown still finds the game through Existing.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void cGame::Update()
{
    // All three servers take their time at the start of the pass, before drawing and before any
    // callback runs.
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        server->StampTime();

    const cWorldCameraController* camera = m_World ? m_World->GetCameraController() : nullptr;
    const bool recording = camera && camera->GetRecorderBusy();
    // Two recording states work in opposite ways. While the recorder is busy, frames are drawn but
    // the timers stand still; while frames are being recorded and it is not busy, the timers run
    // and nothing is drawn. Shown covers also stop the drawing, whatever the camera does.
    const bool hold = (!recording && camera && camera->GetRecordingFrames()) || m_CoversShown;

    // Decided once, before the timers run, because their callbacks can change m_StartupHold. The
    // end of the pass relies on this value to close exactly the frame that was begun.
    const bool frameBegun = !hold && !m_StartupHold;
    if (frameBegun)
        DrawFrameStart();
    if (!recording)
        StepTimers();
    bool frameEnded = false;
    // Here hold is still the value from the start of the pass, but m_StartupHold is read anew and
    // may have changed in StepTimers.
    if (!hold && !m_StartupHold)
    {
        const int32_t now = m_SystemTime();
        // The gap must exceed the limit: after a refresh at 1000, a pass at 1500 does nothing and
        // one at 1501 refreshes.
        if (now - m_LastMapRefresh > kMapRefreshMs)
        {
            // Stamped even when the in-game screen is off, so the map may wait up to another
            // interval after that screen appears.
            m_LastMapRefresh = now;
            if (m_Gui->IsScreenActive("InGameScreen"))
                m_Gui->RefreshInGameMap();
        }
        // Only a frame begun this pass is presented: a callback may have ended the hold.
        if (frameBegun)
        {
            DrawFrameEnd();
            frameEnded = true;
        }
    }
    // A callback that started a world set the start-up hold mid-frame: close the
    // begun frame as a loading screen does, so that frames stay paired.
    if (frameBegun && !frameEnded)
        m_Graphics->EndFrame(false);

    // At 10 ms a tick the hold ends once more than 100 ms of game time have passed, that is from
    // tick 11. A pause ends it too, since a stopped game clock would not get there.
    if ((m_World && m_World->GetGameTime() > kStartupHoldTicks) || m_Paused)
        m_StartupHold = false;

    // Read after the timers, so a callback that hides the covers lets the GUI run in the same
    // pass. The keys are cleared after Update has seen them, which keeps a quick tap visible for
    // one pass. While covered neither runs, and pressed keys stay listed.
    if (!m_CoversShown)
    {
        m_Gui->Update();
        m_Gui->UpdatePressedKeys();
    }
}

void cGame::DrawFrameStart()
{
    // Label rectangles belong to a single frame and are collected anew in each.
    m_LabelRects.Clear();
    m_Graphics->BeginFrame();
    m_Gui->Render();
    if (!m_StartupHold)
        DrawDebugOverlay();
    // Drawn after the GUI and the overlay, so the cursor lies on top. In the editor state the game
    // draws none.
    if (!m_StartupHold && (m_State == ePlay || m_State == eFrontEnd))
        m_Gui->DrawCursor();
}

void cGame::DrawDebugOverlay()
{
    if (!m_DebugTexts)
        return;
    cDebugOverlayInput input;
    input.worldExists = m_World != nullptr;
    input.multiplayer = m_Multiplayer;
    input.mouseX = Controls.cursorX;
    input.mouseY = Controls.cursorY;
    input.lodFactor = c3dObject::GetLODDistanceFactor();
    input.musicName = m_Subsystems->GetMusicName();
    input.musicSet = m_Subsystems->GetMusicSetName();
    input.desync = cSyncChecker::IsGameDesynchronised();
    // Without a world these fields keep the values the input starts with, and worldExists tells
    // the overlay so.
    if (m_World)
    {
        input.worldDebugMode = m_World->GetDebugMode();
        input.mainMusicDelay = m_World->GetMainMusicDelay();
        input.noDamage = m_World->GetNoDamage();
        input.godMode = m_World->GetGodMode();
        input.vmLogEnabled = m_World->GetVMLogEnabled();
        const cWorldCameraController& camera = *m_World->GetCameraController();
        input.playingPath = camera.GetPlayingPath();
        input.recordingPath = camera.GetRecordingPath();
        input.recordingFrames = camera.GetRecordingFrames();
        input.pathTick = camera.GetPathTick();
        input.cameraStatus = camera.GetStatusText();
    }
    m_Gui->DrawDebugOverlay(m_Overlay.Update(uint32_t(m_SystemTime()), input));
}

void cGame::StepTimers()
{
    // Game logic first: what it changes is what the visual and network work sees.
    m_StepTimer(GameLogicTimerServer);
    m_StepTimer(VisualTimerServer);
    m_StepTimer(NetworkTimerServer);
}

void cGame::DrawFrameEnd()
{
    // Every drawn frame takes one back-buffer lock, released before presenting.
    m_Graphics->LockBackBuffer();
    m_Graphics->UnlockBackBuffer();
    m_Graphics->EndFrame(true);
}

void cGame::SetTimerSpeed(int speed)
{
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        server->SetSpeed(speed);
}

void cGame::StartGame()
{
    // Play begins behind a closed cover: the world is started first, then the editor's screen
    // gives way to the game's, and finally the cover is set to full.
    m_State = ePlay;
    m_Running = true;
    if (m_World)
    {
        cWorldSelector& selector = *m_World->GetSelector();
        // What was selected before, for instance in the editor, is not carried into play.
        if (selector.GetSelected().count > 0)
            selector.ClearSelection();
        m_World->GetFOWManager()->SetupForPlay();
        m_World->Start();
        m_World->SetupPlay();
    }
    m_Gui->SetScreenActive("Editor", false);
    for (const char* screen : {"InGameScreen", "Covers", "GameViewport"})
        m_Gui->SetScreenActive(screen, true);
    m_Subsystems->StartParticleUpdate();
    m_Gui->SetMainSceneEditor(false);
    m_Gui->ResetCovers();
    m_Gui->SetCoverMessage("");
    // Current and target are both 1 and ResetCovers has just zeroed the fade speed, so the picture
    // stays covered until something sets a new target, as HideCovers does.
    m_Gui->SetCoverCurrent(1.0f);
    m_Gui->SetCoverTarget(1.0f);
    if (CMainFrame* frame = GetMainFrame())
        frame->SetFocus();
}

void cGame::EnterEditor()
{
    // The counterpart of StartGame, refused in full screen. The world is kept but stopped, its fog
    // of war is set up anew without the play settings, and running camera work is finished.
    if (m_FullScreen)
        return;
    m_State = eEditing;
    m_Running = false;
    m_Gui->SetScreenActive("Editor", true);
    m_Gui->SetScreenActive("InGameScreen", false);
    m_Gui->SetScreenActive("Covers", false);
    if (m_World)
        m_World->Stop();
    m_Subsystems->StopParticleUpdate();
    if (m_World)
        m_World->GetFOWManager()->Init();
    m_Gui->SetMainSceneEditor(true);
    if (m_World)
        m_World->GetCameraController()->FinishAll();
}

void cGame::EndMission()
{
    m_State = eFrontEnd;
    m_Running = false;
    if (m_World)
        m_World->Stop();
    m_Subsystems->StopParticleUpdate();
    // Back in the front end there is no world, so whatever follows must check m_World. The cover
    // is left closed with an empty message.
    DeleteWorld();
    m_Gui->SetCoverCurrent(1.0f);
    m_Gui->SetCoverTarget(1.0f);
    m_Gui->SetCoverMessage("");
}

void cGame::Pause()
{
    // A multiplayer game does not pause. The second test keeps the timer lock below to one for
    // each pause, so that the single unlock in Resume matches it.
    if (m_Multiplayer || m_Paused)
        return;
    GameLogicTimerServer.SetPauseSource(kGamePauseSource);
    // Game logic stops as a whole, but of the visual callbacks only the game-time category is
    // locked; the others go on running while paused.
    LockTimerCategories(kGameVisualCategory);
    m_Paused = true;
    cTime::Instance()->RecordPause();
}

void cGame::Resume()
{
    // Does nothing unless paused, which lets the destructor and LoadOrSaveLevel call it without
    // asking first.
    if (!m_Paused)
        return;
    GameLogicTimerServer.ClearPauseSource(kGamePauseSource);
    UnlockTimerCategories(kGameVisualCategory);
    m_Paused = false;
    cTime::Instance()->RecordResume();
}

void cGame::OnCoversShown()
{
    m_PleaseWait = false;
    // With the player in control a full cover is only a picture: the game keeps its speed, and
    // HideCovers will later find m_CoversShown false and do nothing.
    if (!m_Gui->IsPlayerControlDisabled())
        return;
    // Game time runs through the covered stretch at a thousand times its speed while game-time
    // visuals are locked. Once m_CoversShown is set, Update neither draws nor updates the GUI.
    // HideCovers undoes the speed, the lock and the flag.
    SetTimerSpeed(kCoveredTimerSpeed);
    LockTimerCategories(kGameVisualCategory);
    m_CoversShown = true;
    m_Subsystems->NotifyCovered();
    if (m_World)
        m_World->GetCameraController()->FinishAll();
}

void cGame::HideCovers()
{
    if (!m_CoversShown)
        return;
    UnlockTimerCategories(kGameVisualCategory);
    SetTimerSpeed(1);
    m_CoversShown = false;
    m_Gui->SetCoverFadeSpeed(kCoverFadeSpeed);
    // A wait requested while covered keeps the cover closed: ShowPleaseWait then only sets its
    // flag, and this test leaves the target at 1.
    if (!m_PleaseWait)
        m_Gui->SetCoverTarget(0.0f);
}

void cGame::ShowPleaseWait()
{
    m_Gui->SetCoverFadeSpeed(kCoverFadeSpeed);
    // The target and the message are set only for the first request made while uncovered. Repeated
    // calls, or one made while already covered, just renew the fade speed and the flag.
    if (!m_CoversShown && !m_PleaseWait)
    {
        m_Gui->SetCoverTarget(1.0f);
        m_Gui->SetCoverMessage(kPleaseWaitText);
    }
    m_PleaseWait = true;
}

void cGame::SaveGameData()
{
    // Only the editor form writes game data back; in the plain game the call does nothing.
    if (!m_EditorMode)
        return;
    const CWaitCursor wait;
    // Parts that were not loaded are skipped, and so are those marked read-only. Formations,
    // entity events and movement sets have no such mark tested here and are handed to their save
    // functions whenever they exist.
    if (m_Prototypes && !m_Prototypes->GetReadOnlyRef())
        m_Prototypes->SaveFolder(cPrototypeCollection::kFolder, m_BinaryPrototypeInf);
    if (m_WeaponTypes && !m_WeaponTypes->GetReadOnly())
        m_WeaponTypes->Save(cWeaponTypeCollection::kFileName);
    SaveWritableTable(m_XPTable.get(), cUnitXPTable::kFileName);
    SaveWritableTable(m_ActivityTable.get(), cUnitActivityTable::kFileName);
    SaveWritableTable(m_TerrainTable.get(), cTerrainTable::kFileName);
    SaveWritableTable(m_GoalsPriorityTable.get(), cGoalsPriorityTable::kFileName);
    SaveWritableTable(m_GlobalParameters.get(), cGlobalParameters::kGlobalFileName);
    SaveWritableTable(m_SoundParameters.get(), cGlobalParameters::kSoundFileName);
    if (m_ScriptEvents && !m_ScriptEvents->IsReadOnly())
    {
        m_ScriptEvents->SaveEventsToFolder(kScriptEventsFolder);
        m_ScriptEvents->SavePredefinedVariables(kScriptEventVariablesFile);
    }
    m_Subsystems->SaveEffects(kEffectsFile);
    if (m_Formations)
        SaveFormations(*m_Formations, kFormationsFile);
    if (m_EntityEvents)
        SaveEntityEvents(*m_EntityEvents, cEntityEventCollection::kFileName);
    if (m_MovementSets)
        SaveMovementSets(*m_MovementSets, cMovementSets::kFileName);
    m_Subsystems->SaveMusic(kMusicServerFile);
}

const char* cGame::GetVersion() { return kVersionText; }

void cGame::SetWorld(cWorldCreator& creator)
{
    // The old world goes before the new one is created, so two never exist together. If creation
    // or building fails, the game is left without a world.
    DeleteWorld();
    // The game holds the world before Build fills it, so code reached during the build can already
    // find it through the game.
    m_World.reset(creator.CreateWorld(*m_WorldServices));
    try
    {
        creator.Build();
    }
    catch (...)
    {
        // A half-filled world is no state later operations could handle.
        m_World.reset();
        throw;
    }
    // Listed only after a complete build, which is why the handler above has nothing to take out
    // of the list.
    m_MiscObjects->AddObject(m_World.get());
    m_Subsystems->StopConversations();
    m_World->GetFOWManager()->Init();
    m_Subsystems->ResetSpeechTimes();
    if (CMainFrame* frame = GetMainFrame())
        frame->SetUpTerrainTool();
    m_Gui->SetLoadingProgress(kInstalledProgress);
}

void cGame::DeleteWorld()
{
    // The editor's tools let go of the world's maps before they go.
    if (CMainFrame* frame = m_World ? GetMainFrame() : nullptr)
        frame->ResetEditorViews();
    if (m_World)
        m_World->Stop();
    m_Subsystems->StopParticleUpdate();
    // Taken out of the list before it is freed, or the list would keep a pointer to a deleted
    // world.
    if (m_World && m_MiscObjects)
        m_MiscObjects->RemoveObjectIfPresent(m_World.get());
    m_Subsystems->ClearActiveConversations();
    m_LabelRects.Clear();
    m_World.reset();
    // The camera went with the world: the next world's effects must not look through it.
    cEffectServerCollection::Instance().SetCamera(nullptr);
}

void cGame::LoadOrSaveLevel(const CString& path, int mode)
{
    const CWaitCursor wait;
    // Any mode other than kLoadMode saves. That path uses m_World unchecked, so a world must
    // exist.
    if (mode != kLoadMode)
    {
        m_World->SaveLevel(path);
        return;
    }
    // A pause left over from the running world would keep the timers of the loaded one stopped.
    Resume();
    m_Gui->StartLoadingScreen();
    m_Gui->SetLoadingProgress(1);
    cLoadWorldCreator creator(path);
    SetWorld(creator);
    // Reached only when SetWorld did not throw, so a failed load neither changes the remembered
    // level nor enters the recent files.
    m_LoadedLevel = path;
    if (CWinApp* app = AfxGetApp())
        app->AddToRecentFileList(path);
    RebuildLandscapeMesh();
    m_Gui->SetLoadingProgress(100);
    m_Gui->ReleaseLoadingPicture();
}

void cGame::LoadSavegame(const CString& path, int mode, const CString& levelPath)
{
    const CWaitCursor wait;
    if (mode != kLoadMode)
    {
        m_World->SaveGame(path, levelPath);
        return;
    }
    // Checked before the running world goes: a save whose play state is
    // damaged leaves the game as it was.
    const std::optional<cSavedPlayState> playState = cWorld::ReadSavedPlayState(path);
    cLoadSavegameWorldCreator creator(path);
    SetWorld(creator);
    // Restored after SetWorld, which tears down the old world and fills the new one. A save
    // without a play state leaves the world as it was built.
    if (playState)
        playState->Restore();
    RebuildLandscapeMesh();
}

void cGame::RebuildLandscapeMesh()
{
    // Covers the whole ground from the origin to the world's width and length. A world without a
    // landscape mesh is skipped, but m_World itself must exist.
    if (cWorldLandscapeMesh* mesh = m_World->GetLandscapeMesh())
        mesh->Rebuild(0.0f, 0.0f, m_World->GetWidth(), m_World->GetLength());
}
