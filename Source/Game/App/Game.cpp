#include "Game/App/Game.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EntitySerializer.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/System/Array.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/System/Time.h"
#include "Common/Win32/Drawing/Font.h"
#include "Game/App/Campaign.h"
#include "Game/App/Controls.h"
#include "Game/App/EntityEvents.h"
#include "Game/App/GameEntityServices.h"
#include "Game/App/GameGui.h"
#include "Game/App/GameWorld.h"
#include "Game/App/GfxApiGraphics.h"
#include "Game/App/MainFrame.h"
#include "Game/App/MissionObjective.h"
#include "Game/App/MissionStats.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/ScenarioProps.h"
#include "Game/App/UserProfile.h"
#include "Game/App/VantrelApp.h"
#include "Platform/Win32/SystemClock.h"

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
// The mesh level-of-detail factor the overlay shows, until the meshes keep their own.
constexpr float kMeshLodFactor = 0.0015f;
// The fonts the text renderer offers, each with its description under "inf/".
constexpr const char* kFontListFile = "inf/fonts.inf";
// The process ends quietly when the device layer cannot start (the user was told why).
constexpr int kNoGraphicsExitCode = 0;

cGame* s_Instance = nullptr;
cGame::tServiceFactory s_Factory;

// The device draws into the viewport in both forms: the OpenGL surface is the
// viewport's, and in full screen the viewport fills the borderless frame.
HWND DeviceWindow()
{
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->GetView().GetSafeHwnd() : nullptr;
}

cGame::cServices StandInServices()
{
    cGame::cServices services;
    services.graphics = std::make_unique<cGfxApiGraphics>(DeviceWindow);
    auto gui = std::make_unique<cStandInGui>();
    gui->onEditorScreen = [](bool shown) {
        if (CMainFrame* frame = GetMainFrame())
            frame->ShowEditorDress(shown);
    };
    services.gui = std::move(gui);
    services.fontMaker = &MakeTextFont;
    if (const CVantrelApp* app = GetVantrelApp())
        services.settings = app->GetSettings();
    return services;
}
} // namespace

void cGame::SetServiceFactory(tServiceFactory factory) { s_Factory = std::move(factory); }

cGame* cGame::Instance()
{
    if (!s_Instance)
        new cGame(s_Factory ? s_Factory() : StandInServices());
    return s_Instance;
}

cGame* cGame::Existing() { return s_Instance; }

void cGame::DeleteInstance() { delete s_Instance; }

cGame::cGame(cServices services)
    : m_Graphics(std::move(services.graphics)), m_Gui(std::move(services.gui)),
      m_SystemTime(std::move(services.systemTime)), m_StepTimer(std::move(services.stepTimer)),
      m_FontMaker(services.fontMaker)
{
    if (!m_SystemTime)
        m_SystemTime = [] { return static_cast<int32_t>(timeGetTime()); };
    if (!m_StepTimer)
        m_StepTimer = [](cTimerServer& server) { server.Update(); };
    s_Instance = this;
    try
    {
        Startup(services.settings);
    }
    catch (...)
    {
        // Nobody may find a half-built game object, and the next one must be
        // able to bring the device layer up again.
        s_Instance = nullptr;
        cSoundEngine::Instance().Shutdown();
        DeletePrototypes();
        DeleteText();
        m_Graphics->Shutdown();
        DeleteSharedRegistries();
        throw;
    }
}

void cGame::Startup(const cProgramSettings& settings)
{
    m_EditorMode = settings.editorMode;
    InitSound();
    InitGraphics(settings);
    LoadUserProfile();
    Controls.Reset();
    CreateText();
    LoadPrototypes();
    m_MissionStats = std::make_unique<cMissionStats>();
    m_MissionObjectives = std::make_unique<cMissionObjectiveList>();
    m_MissionObjectives->LoadMissionObjectives(cMissionObjectiveList::kFileName);
    LoadEntityEvents();
    ScanScenarios();
    m_State = settings.editorMode && !m_FullScreen ? eEditing : eFrontEnd;
    PrintToConsole("cGame constructor done.");
}

void cGame::InitSound()
{
    // The listener stays at the origin: 3D sounds are placed relative to it.
    cSoundEngine& engine = cSoundEngine::Instance();
    CMainFrame* frame = GetMainFrame();
    engine.Init(frame ? frame->GetSafeHwnd() : nullptr);
    if (*engine.GetSoundOff())
        return;
    engine.SetListenerPosition(0, 0, 0);
    engine.SetListenerVelocity(0, 0, 0);
    engine.SetListenerOrientation(0, -1, 0, 0, 0, 1);
}

void cGame::InitGraphics(const cProgramSettings& settings)
{
    if (!m_Graphics->Init())
        std::exit(kNoGraphicsExitCode);
    tArray<D3DDISPLAYMODE> modes;
    m_Graphics->GetVideoModes(modes);
    const cGraphicsStartupFlags flags = cGraphicsSettings::ReadSwitches(
        [&settings](const char* section, const char* key, int defaultValue) {
            return settings.GetInt(section, key, defaultValue);
        });
    m_FullScreen = flags.fullScreen;
    m_DisplayModeIndex = cGraphicsSettings::ChooseDisplayMode(modes, m_DisplayModeIndex);
    // Without any mode the device takes the window's size and the desktop's format.
    const D3DDISPLAYMODE mode = modes.count > 0 ? modes[m_DisplayModeIndex] : D3DDISPLAYMODE{};
    ShowFrameForDevice(mode);
    m_Graphics->CreateDevice(mode, m_FullScreen);
    if (m_FullScreen)
    {
        FocusFullScreen();
        m_Gui->SetMouseFullScreen(m_Graphics->GetBackBufferWidth(), m_Graphics->GetBackBufferHeight());
    }
    m_BinaryPrototypeInf = flags.binaryPrototypeInf;
    m_DebugTexts = flags.debugTexts;
}

void cGame::LoadUserProfile()
{
    cUserProfile* profile = cUserProfile::Instance();
    profile->SetFileName(cUserProfile::kFileName);
    profile->Load();
}

void cGame::CreateText()
{
    PrintToConsole("Text constuction.");
    cText::SetFontMaker(m_FontMaker);
    cText::SetScreenSize(m_Graphics->GetBackBufferWidth(), m_Graphics->GetBackBufferHeight());
    delete g_Text;
    g_Text = new cText(kFontListFile);
}

void cGame::DeleteText()
{
    delete g_Text;
    g_Text = nullptr;
    // The fonts' pages go while the device still lives.
    FreeRegisteredFonts();
}

void cGame::LoadPrototypes()
{
    PrintToConsole("Prototypes load");
    m_Prototypes = std::make_unique<cPrototypeCollection>();
    // Installed first: each prototype read files itself through the services.
    m_EntityServices = std::make_unique<cGameEntityServices>(*m_Prototypes);
    m_PreviousEntityServices = cEntitySerializer::SetEntityServices(m_EntityServices.get());
    m_Prototypes->LoadFolder(cPrototypeCollection::kFolder);
}

void cGame::LoadEntityEvents()
{
    PrintToConsole("Entity Events.");
    m_EntityEvents = ::LoadEntityEvents(cEntityEventCollection::kFileName);
    if (!m_EntityEvents)
        m_EntityEvents = std::make_unique<cEntityEventCollection>();
}

void cGame::ScanScenarios()
{
    m_Scenarios = std::make_unique<cScenarioList>();
    m_Scenarios->ScanScenarios();
}

void cGame::DeletePrototypes()
{
    if (m_EntityServices)
        cEntitySerializer::SetEntityServices(m_PreviousEntityServices);
    m_EntityServices.reset();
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
    if (m_FullScreen && mode.Width > 0 && mode.Height > 0)
        frame->MoveWindow(0, 0, int(mode.Width), int(mode.Height));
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
    for (const char* screen : {"InGameScreen", "GameViewport", "MainMenu", "Editor"})
        m_Gui->SetScreenActive(screen, false);
    m_Scenarios.reset();
    m_MissionStats.reset();
    m_MissionObjectives.reset();
    DeleteWorld();
    m_EntityEvents.reset();
    DeletePrototypes();
    cSoundEngine::Instance().Shutdown();
    DeleteText();
    m_Graphics->Shutdown();
    DeleteSharedRegistries();
    Controls.RemoveCallbacks();
    if (s_Instance == this)
        s_Instance = nullptr;
}

void cGame::Update()
{
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        server->StampTime();

    const bool recording = m_World && m_World->IsRecorderBusy();
    const bool hold = (!recording && m_World && m_World->IsRecordingFrames()) || m_CoversShown;

    const bool frameBegun = !hold && !m_StartupHold;
    if (frameBegun)
        DrawFrameStart();
    if (!recording)
        StepTimers();
    bool frameEnded = false;
    if (!hold && !m_StartupHold)
    {
        const int32_t now = m_SystemTime();
        if (now - m_LastMapRefresh > kMapRefreshMs)
        {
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

    if ((m_World && m_World->GetGameTime() > kStartupHoldTicks) || m_Paused)
        m_StartupHold = false;

    if (!m_CoversShown)
    {
        m_Gui->Update();
        m_Gui->UpdatePressedKeys();
    }
}

void cGame::DrawFrameStart()
{
    m_Graphics->BeginFrame();
    m_Gui->Render();
    if (!m_StartupHold)
        DrawDebugOverlay();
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
    input.lodFactor = kMeshLodFactor;
    if (m_World)
        m_World->DescribeForOverlay(input);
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
    m_State = ePlay;
    m_Running = true;
    if (m_World)
        m_World->Start();
    m_Gui->SetScreenActive("Editor", false);
    for (const char* screen : {"InGameScreen", "Covers", "GameViewport"})
        m_Gui->SetScreenActive(screen, true);
    m_Gui->ResetCovers();
    m_Gui->SetCoverMessage("");
    m_Gui->SetCoverCurrent(1.0f);
    m_Gui->SetCoverTarget(1.0f);
    if (CMainFrame* frame = GetMainFrame())
        frame->SetFocus();
}

void cGame::EnterEditor()
{
    if (m_FullScreen)
        return;
    m_State = eEditing;
    m_Running = false;
    m_Gui->SetScreenActive("Editor", true);
    m_Gui->SetScreenActive("InGameScreen", false);
    m_Gui->SetScreenActive("Covers", false);
    if (m_World)
    {
        m_World->Stop();
        m_World->FinishCameraMoves();
    }
}

void cGame::EndMission()
{
    m_State = eFrontEnd;
    m_Running = false;
    if (m_World)
        m_World->Stop();
    DeleteWorld();
    m_Gui->SetCoverCurrent(1.0f);
    m_Gui->SetCoverTarget(1.0f);
    m_Gui->SetCoverMessage("");
}

void cGame::Pause()
{
    if (m_Multiplayer || m_Paused)
        return;
    GameLogicTimerServer.SetPauseSource(kGamePauseSource);
    LockTimerCategories(kGameVisualCategory);
    m_Paused = true;
    cTime::Instance()->RecordPause();
}

void cGame::Resume()
{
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
    if (!m_Gui->IsPlayerControlDisabled())
        return;
    SetTimerSpeed(kCoveredTimerSpeed);
    LockTimerCategories(kGameVisualCategory);
    m_CoversShown = true;
    if (m_World)
        m_World->FinishCameraMoves();
}

void cGame::HideCovers()
{
    if (!m_CoversShown)
        return;
    UnlockTimerCategories(kGameVisualCategory);
    SetTimerSpeed(1);
    m_CoversShown = false;
    m_Gui->SetCoverFadeSpeed(kCoverFadeSpeed);
    if (!m_PleaseWait)
        m_Gui->SetCoverTarget(0.0f);
}

void cGame::ShowPleaseWait()
{
    m_Gui->SetCoverFadeSpeed(kCoverFadeSpeed);
    if (!m_CoversShown && !m_PleaseWait)
    {
        m_Gui->SetCoverTarget(1.0f);
        m_Gui->SetCoverMessage(kPleaseWaitText);
    }
    m_PleaseWait = true;
}

void cGame::SaveGameData()
{
    if (!m_EditorMode)
        return;
    if (m_Prototypes && !m_Prototypes->GetReadOnlyRef())
        m_Prototypes->SaveFolder(cPrototypeCollection::kFolder, m_BinaryPrototypeInf);
    if (m_EntityEvents)
        SaveEntityEvents(*m_EntityEvents, cEntityEventCollection::kFileName);
}

const char* cGame::GetVersion() { return kVersionText; }

void cGame::SetWorld(std::unique_ptr<cGameWorld> world) { m_World = std::move(world); }

void cGame::DeleteWorld() { m_World.reset(); }
