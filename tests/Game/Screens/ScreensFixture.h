// What the front-end screen tests share: the game object itself on a data
// tree of the test's own (the start-up files and a small GUI file holding
// the screens' controls and hot keys), with the real GUI, a recording
// device of 800 x 600, recording subsystems whose music a test may keep
// playing or leave to the program's own music server, a system clock the
// test sets, and timer servers stepped by hand.
//
// Screens are reached as the game reaches them, through its screen
// manager; a frame is the GUI's render and update as the game runs them.
#pragma once

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/DrawingFixture.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/StandInWorldServices.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/Audio/MusicSet.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/UserInterface.h"
#include "GuiSounds/WaveWriter.h"
#include "ScreensGuiFile.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/StdString.h"

#include "Common/Prism/KeyMessages.h"
#include "Platform/Framework/WindowMessages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>


// The recording subsystems, with music that a test can keep playing
// through a fade-out; music calls are noted too.
class cScreensSubsystems : public cRecordingSubsystems
{
public:
    bool ChangeMusicSet(const CString& set, int style, int duration) override
    {
        calls.push_back("music-set:" + Str(set));
        return cRecordingSubsystems::ChangeMusicSet(set, style, duration);
    }
    void FadeOutMusic(int style, int steps) override
    {
        calls.push_back("fade-out:" + std::to_string(style) + ":" + std::to_string(steps));
        if (!keepPlaying)
            cRecordingSubsystems::FadeOutMusic(style, steps);
    }
    int GetMusicState() const override { return keepPlaying ? eMusicChanging : cRecordingSubsystems::GetMusicState(); }

    bool keepPlaying = false;
};

// The recording subsystems with the program's own music server, read from
// the test's tree at the game's start and stepped on the visual timers.
class cProgramMusicSubsystems : public cScreensSubsystems
{
public:
    void LoadMusic(const char* server, const char* settings, const char* sounds) override
    {
        cSubsystems::LoadMusic(server, settings, sounds);
    }
    void ListAudioServices(cNamedObjectCollection& services) override { cSubsystems::ListAudioServices(services); }
    bool IsMusicSetActive(const CString& set) const override { return cSubsystems::IsMusicSetActive(set); }
    bool ChangeMusicSet(const CString& set, int style, int duration) override
    {
        return cSubsystems::ChangeMusicSet(set, style, duration);
    }
    CString GetMusicSetName() const override { return cSubsystems::GetMusicSetName(); }
    int GetMusicState() const override { return cSubsystems::GetMusicState(); }
    void FadeOutMusic(int style, int steps) override { cSubsystems::FadeOutMusic(style, steps); }
    void StopMusic() override { cSubsystems::StopMusic(); }
    void SetMusicMasterVolume(float percent) override { cSubsystems::SetMusicMasterVolume(percent); }
};

// Stand-in world parts with the game's entity kinds (squads, units), which
// are the entities' host as in the game.
class cScreensWorldServices : public cStandInWorldServices
{
public:
    cScreensWorldServices() : m_PreviousHost(SetEntityHost(&m_GameEntities)) {}
    ~cScreensWorldServices() override { SetEntityHost(m_PreviousHost); }
    cWorldEntities& GetEntities() override { return m_GameEntities; }

private:
    cGameEntities m_GameEntities;
    cEntityHost* m_PreviousHost;
};

// A squad badge of that half size, turning in its "IDLE" when asked.
inline std::string InGameBadgeFile(float half, bool idle)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = "badge.mat";
    writer.Material(material);
    bmod_pieces::ColouredBlock(writer, 0, "Shield", {-half, -0.1f, -half}, {half, 0.1f, half}, 0xFF2A4A7A);
    if (idle)
        writer.Markers({{4000.0f, "IDLE"}});
    const tBmodBytes bytes = writer.Finish().bytes;
    return std::string(bytes.begin(), bytes.end());
}

class cScreensFixture : public cDrawingFixture
{
protected:
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        UseDevice(800, 600);
        // Each test's clocks start at 0 with every schedule due, from the
        // source time the last test left (the real clock may lie behind it).
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        {
            ResetOnOwnTime(*server);
            server->Update();
        }
        WriteStartupData(m_Tree);
        WriteFile("inf/prism/prism.inf", kScreensGuiFile);
        // The in-game panel's badge while no single squad is selected: its
        // first refresh in a level loads it.
        WriteFile("shaders/materials/badge.mat", "[Technique]\n{\n[Pass]\n{\n[Layer]\n{\nColorOp = 2\nColorArg1 = 0\n}\n}\n}\n");
        WriteFile("Gfx/Objects/Additional/unit_patch.bmod", InGameBadgeFile(1, true));
        ClearPressedKeys();
        ResetInputState();
    }

    void TearDown() override
    {
        game.reset();
        // Models are read again by the next test, which may write other files under their names.
        cModelServer::Instance()->RemoveAllModels();
        ClearPostedQuit();
        GameLogicTimerServer.ResetPause();
        ResetTimerCategoryLocks();
        ClearPressedKeys();
        ResetInputState();
        cPrism::SetCursorReader(nullptr);
        cDrawingFixture::TearDown();
    }

    // The player's own multiplayer settings, which live in the save folder.
    void WritePlayerSettings(const std::string& content) { WriteFile(kPlayerSettings, content); }
    std::string ReadPlayerSettings() const { return m_Tree.Read(kPlayerSettings); }

    void UseDevice(unsigned width, unsigned height)
    {
        cGfxApi::Shutdown();
        StartDevice(width, height);
    }

    // The game object on the test's tree, with these program settings.
    cGame& StartGame(const std::string& programInf = "[Default]\n{\nEditorMode = 0\n}\n")
    {
        game.reset();
        cGame::cServices services =
            RecordingServices(trace, SettingsFrom(programInf), [this] { return int32_t(now); });
        static_cast<cRecordingGraphics&>(*services.graphics).modes = modes;
        if (stepTimer)
            services.stepTimer = stepTimer;
        // The world's parts as stand-ins: the screens need a world, not its
        // ground. Its entity kinds are the game's when a test asks.
        services.worldServices = MakeWorldServices();
        services.gui = std::make_unique<cPrismGui>();
        std::unique_ptr<cScreensSubsystems> subsystems = programMusic ? std::make_unique<cProgramMusicSubsystems>()
                                                                      : std::make_unique<cScreensSubsystems>();
        music = subsystems.get();
        services.subsystems = std::move(subsystems);
        game = std::make_unique<cGame>(std::move(services));
        cPrism::SetCursorReader(&ReadCursor);
        return *game;
    }

    // The next games play their music on the program's own music server:
    // sets of one song of a second ("mainmenu" unless named), and the
    // player's settings with that fade length in music steps, as the file
    // gives it.
    void UseProgramMusic(const std::string& fadeSteps, const std::vector<std::string>& sets = {"mainmenu"})
    {
        const std::vector<std::uint8_t> song =
            MakeWaveFile({22050, 1, 16}, Pcm16(std::vector<std::int16_t>(22050, 500)));
        WriteFile(kProgramSong, std::string(song.begin(), song.end()));
        const std::string id = std::to_string(cMusicFile::MakeFileID(kProgramSong));
        std::string musicSets;
        for (const std::string& set : sets)
            musicSets += "[: cMusicSet]\n{\nName = \"" + set + "\"\n[MusicEntrys *]\n{\n[: cMusicSetEntry]\n{\nFileID = " +
                         id + "\n}\n}\n}\n";
        WriteFile("inf/Gamelogic/MusicServer.inf",
                  "[Music Server : cMusicServer]\n{\n[MusicFiles *]\n{\n[: cMusicFile]\n{\nFileName = \"" +
                      std::string(kProgramSong) + "\"\nFileID = " + id + "\n}\n}\n[MusicSets *]\n{\n" + musicSets +
                      "}\n}\n");
        WriteFile("inf/MusicSettings.inf",
                  "[MusicServerSettings : cMusicServerSettings]\n{\nFadeSpeed = " + fadeSteps + "\n}\n");
        programMusic = true;
    }

    virtual std::unique_ptr<cWorldServiceFactory> MakeWorldServices()
    {
        if (gameEntities)
            return std::make_unique<cScreensWorldServices>();
        return std::make_unique<cStandInWorldServices>();
    }

    template <class T>
    T& Dialog()
    {
        T* dialog = dynamic_cast<T*>(game->GetUserInterface()->FindDialog(T::kName));
        EXPECT_NE(dialog, nullptr) << T::kName;
        return *dialog;
    }

    static cPrismScreen& Screen(const char* name)
    {
        cPrismScreen* screen = cDialog::FindGuiScreen(name);
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }
    static cPrismControl& Control(const char* screen, const char* name)
    {
        cPrismControl* control = Screen(screen).FindControl(name);
        EXPECT_NE(control, nullptr) << name;
        return *control;
    }
    static bool Active(const char* name) { return cDialog::IsGuiScreenActive(name); }

    // Every server's clock moves on by `ms` and runs what fell due.
    static void Advance(int ms)
    {
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        {
            server->SetSourceTime(server->GetSourceTime() + ms);
            server->Update();
        }
    }
    // The system clock and the timers move on together, in steps of `step`.
    void Wait(int ms, int step = 25)
    {
        for (int waited = 0; waited < ms; waited += step)
        {
            now += step;
            Advance(step);
        }
    }

    // One frame of the GUI as the game runs it.
    void Frame()
    {
        game->GetGui().Render();
        game->GetGui().Update();
        game->GetGui().UpdatePressedKeys();
    }

    // A left click at the centre of the control: down in one frame, up in the next.
    void Click(const char* screen, const char* name)
    {
        const cPrism2dAreas::cRect& area = Control(screen, name).GetAreas().GetArea(0);
        s_Cursor = {area.x + area.width / 2, area.y + area.height / 2};
        Frame();
        KeyDown(VK_LBUTTON);
        Frame();
        KeyUp(VK_LBUTTON);
        Frame();
        Frame();
    }
    // A key pressed in one frame and released in the next.
    void Tap(int key)
    {
        KeyDown(key);
        Frame();
        KeyUp(key);
        Frame();
        Frame();
    }

    // A small level of 65 x 33 with its side files, at "levels/<name>.level".
    void WriteLevel(const std::string& name)
    {
        const float size[2] = {65, 33};
        WriteFile("levels/" + name + ".level", std::string("Vantrel level\x07\0\0\0", 17) +
                                                   std::string(reinterpret_cast<const char*>(size), sizeof size) +
                                                   "WorldTerrainMaps");
        WriteFile("levels/" + name + ".world", "[World : cWorld]\n{\nLevelID = \"" + name + "\"\n}\n");
        for (const char* side : {"entity", "events", "prevariables", "shade"})
            WriteFile("levels/" + name + "." + side, "");
    }

    static cPrismCursor ReadCursor() { return s_Cursor; }

    static inline cPrismCursor s_Cursor;
    cTrace trace;
    // The system clock in milliseconds (it may wrap).
    uint32_t now = 0;
    cScreensSubsystems* music = nullptr;
    // The games' music is the program's own music server (UseProgramMusic).
    bool programMusic = false;
    static constexpr const char* kProgramSong = "sounds/menu.wav";
    // The world's squads and units are the game's classes.
    bool gameEntities = false;
    // How the next game steps a timer server in its frames, when set.
    std::function<void(cTimerServer&)> stepTimer;
    // The adapter's display modes the next game sees.
    std::vector<D3DDISPLAYMODE> modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5}};
    static constexpr const char* kPlayerSettings = "PlayerSave/mplayer.inf";
    // No test reads or writes the real player's save folder.
    cSaveFolderGuard saveFolder{m_Tree.Root() / "PlayerSave"};
    std::unique_ptr<cGame> game;
};
