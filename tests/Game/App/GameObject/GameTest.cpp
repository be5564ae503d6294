#include "Game/App/GameObject/Game.h"

#include "Common/Network/GameMessages.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Screens/OptionSettings.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class GameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        cGame::cServices services = WorldTestServices(trace, entities, parts);
        // Replaces the system clock with the fixture's field, so a test moves time by assigning to
        // now. The lambda keeps a pointer to the fixture, which is fine because TearDown ends the
        // game first.
        services.systemTime = [this] { return now; };
        game = std::make_unique<cGame>(std::move(services));
        gui = static_cast<cRecordingGui*>(&game->GetGui());
        // Forgets the words of the start-up, so each test begins with an empty trace.
        trace.Clear();
    }
    void TearDown() override
    {
        // A pause reaches beyond the game, into the timer servers and the clock. It is undone
        // while the game still exists, and the shared timer state is reset after it, so that no
        // test inherits a stopped timer.
        if (game && game->IsPaused())
            game->Resume();
        game.reset();
        GameLogicTimerServer.ResetPause();
        ResetTimerCategoryLocks();
    }

    // Gives the game a small new world and drops the words its creation left in the trace. The
    // game keeps ownership; the pointer is valid until the world is replaced or the mission ends.
    cWorld* GiveWorld()
    {
        cNewWorldCreator creator(65, 65);
        game->SetWorld(creator);
        trace.Clear();
        return game->GetWorld();
    }

    static cWorldTestCameraController& Camera(cWorld* world)
    {
        // The cast holds because WorldTestServices supplies the world with this camera class; it
        // is not checked at run time.
        return static_cast<cWorldTestCameraController&>(*world->GetCameraController());
    }

    // Runs one update and returns the words of that update alone, separated by spaces, in the
    // order of the calls.
    std::string Frame()
    {
        trace.Clear();
        game->Update();
        return trace.Text();
    }

    // Trace, entities and parts are declared before the game, and so destroyed after it, because
    // the game's services refer to them.
    cTrace trace;
    cWorldTestEntities entities;
    std::vector<std::string> parts;
    int32_t now = 0;
    std::unique_ptr<cGame> game;
    // Points into the game made by SetUp and does not own it. A test that replaces that game must
    // not use it afterwards.
    cRecordingGui* gui = nullptr;
};
} // namespace

TEST_F(GameTest, OneFrameDrawsStepsTheThreeTimerServersThenPresents)
{
    EXPECT_EQ(cGame::Existing(), game.get());
    EXPECT_EQ(game->GetState(), cGame::eFrontEnd);
    EXPECT_EQ(Frame(), "begin render overlay cursor logic visual network lock unlock present gui-update pressed-keys");

    game->SetState(cGame::eEditing);
    // The same line as above without "cursor"; nothing else in the frame depends on the state.
    EXPECT_EQ(Frame(), "begin render overlay logic visual network lock unlock present gui-update pressed-keys")
        << "while editing the system cursor shows instead of the drawn one";
}

TEST_F(GameTest, HoldsDecideWhatIsDrawnAndWhetherTimersStep)
{
    cWorldTestCameraController& camera = Camera(GiveWorld());
    // Each of the three holds removes a different part of the frame: a busy recorder leaves out
    // the three timer steps, frame recording leaves out the drawing, and covers leave out the
    // drawing and the GUI input but keep the timers.
    camera.recorderBusy = true;
    EXPECT_EQ(Frame(), "begin render overlay cursor lock unlock present gui-update pressed-keys")
        << "a recorder tick steps the timers itself";

    camera.recorderBusy = false;
    camera.recordingFrames = true;
    EXPECT_EQ(Frame(), "logic visual network gui-update pressed-keys") << "between recorder ticks nothing is drawn";

    camera.recordingFrames = false;
    game->SetCoversShown(true);
    EXPECT_EQ(Frame(), "logic visual network") << "covered: no drawing and no GUI input, but time goes on";
}

TEST_F(GameTest, AFrameBegunIsEndedWhenTheStartupHoldIsSetMidFrame)
{
    // The hook runs inside Update, at the moment the word is recorded. Setting the hold at
    // "visual" puts it after "begin", so the frame is already open and has to be closed, here by
    // "present-quiet" in place of "lock unlock present".
    trace.onWord = [this](const std::string& word) {
        if (word == "visual")
            game->SetStartupHold(true);
    };
    EXPECT_EQ(Frame(), "begin render overlay cursor logic visual network present-quiet gui-update pressed-keys");
    trace.onWord = nullptr;
    EXPECT_EQ(Frame(), "logic visual network gui-update pressed-keys") << "the hold keeps frames undrawn";
}

TEST_F(GameTest, AFrameNotBegunIsNeverEndedWhenTheHoldEndsMidFrame)
{
    game->SetStartupHold(true);
    // The reverse case: the frame starts held, so there was no "begin". Although the hold is
    // lifted during the logic step, no present may follow, which means the decision made at the
    // start of the frame has to be remembered.
    trace.onWord = [this](const std::string& word) {
        if (word == "logic")
            game->SetStartupHold(false);
    };
    EXPECT_EQ(Frame(), "logic visual network gui-update pressed-keys");
}

TEST_F(GameTest, TheStartupHoldEndsByWorldTimeOrByPausing)
{
    game->SetStartupHold(true);
    Frame();
    EXPECT_TRUE(game->GetStartupHold()) << "without a world only a pause ends it";
    cWorld* world = GiveWorld();
    // The limit is exclusive: at a game time of 10 the hold stays, at 11 it ends.
    world->SetGameTime(10);
    Frame();
    EXPECT_TRUE(game->GetStartupHold());
    world->SetGameTime(11);
    Frame();
    EXPECT_FALSE(game->GetStartupHold());

    game->SetStartupHold(true);
    // Time goes back to 0 so that it cannot end the hold; what ends it now is the pause.
    world->SetGameTime(0);
    game->Pause();
    Frame();
    EXPECT_FALSE(game->GetStartupHold());
}

TEST_F(GameTest, TheInGameMapRefreshesAtMostEvery500Ms)
{
    gui->SetScreenActive("InGameScreen", true);
    int refreshes = 0;
    trace.onWord = [&](const std::string& word) { refreshes += word == "map"; };
    // Counting from a last refresh at 0, a refresh needs more than 500 ms. 400 is too early and
    // 501 refreshes; 900 and 1001 are 399 and exactly 500 later, so they do not; 1002 is 501 later
    // and does, and 2000 follows 998 later.
    for (int32_t time : {0, 400, 501, 900, 1001, 1002, 2000})
    {
        now = time;
        game->Update();
    }
    EXPECT_EQ(refreshes, 3) << "at 501, 1002 and 2000";
    EXPECT_EQ(game->GetLastMapRefresh(), 2000);
    // The game ends after this body, counting no more into the gone counter.
    trace.onWord = nullptr;
}

TEST_F(GameTest, PauseStopsGameLogicAndTheClockAndResumeUndoesIt)
{
    game->Pause();
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(GameLogicTimerServer.IsPaused());
    EXPECT_FALSE(VisualTimerServer.IsPaused()) << "camera and GUI go on";
    EXPECT_EQ(TimerCategoryLocks[2], 1) << "category 4 (bit 2) locked";
    EXPECT_TRUE(cTime::Instance()->paused);
    // The lock is a count, not a flag. A second lock would make it 2, and the single resume below
    // would then leave the category locked.
    game->Pause();
    EXPECT_EQ(TimerCategoryLocks[2], 1) << "pausing twice changes nothing";

    game->Resume();
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(GameLogicTimerServer.IsPaused());
    EXPECT_EQ(TimerCategoryLocks[2], 0);
    EXPECT_FALSE(cTime::Instance()->paused);
    game->Resume();
    EXPECT_EQ(TimerCategoryLocks[2], 0) << "resuming when not paused changes nothing";

    // Set after the resume, so the refused pause starts from a game that is running.
    game->SetMultiplayer(true);
    game->Pause();
    EXPECT_FALSE(game->IsPaused()) << "a network game cannot be paused locally";
}

TEST_F(GameTest, APausedFlagSetByHandAndThenResumedLeavesTheNextPauseUndoable)
{
    // The "Paused" property only sets the flag; the resume that follows
    // unlocks a category nothing locked.
    game->SetPaused(true);
    game->Resume();
    EXPECT_TRUE(TimerCategoryMask & 0x4);
    // Had the stray resume left the count at -1, this pause would only bring it back to 0 and the
    // bit would stay set. That the bit is cleared shows that the count did not go below zero.
    game->Pause();
    EXPECT_FALSE(TimerCategoryMask & 0x4);
    game->Resume();
    EXPECT_TRUE(TimerCategoryMask & 0x4) << "the game's visual timers run again";
}

TEST_F(GameTest, CoversRaceTimeWhileShownAndFadeOutWhenHidden)
{
    // Called first with player control enabled, where it has to change nothing; the same call
    // further down takes effect once control is disabled.
    game->OnCoversShown();
    EXPECT_FALSE(game->GetCoversShown()) << "only while player control is disabled";
    gui->SetPlayerControlDisabled(true);
    // Only sets the message and the target of the fade. The covers count as shown when
    // OnCoversShown reports it, which also ends the waiting state.
    game->ShowPleaseWait();
    EXPECT_STREQ(gui->GetCoverMessage(), "#iPlease_Wait#");
    EXPECT_EQ(gui->GetCoverTarget(), 1.0f);
    game->OnCoversShown();
    EXPECT_TRUE(game->GetCoversShown());
    EXPECT_FALSE(game->GetPleaseWait());
    EXPECT_EQ(GameLogicTimerServer.GetSpeed(), 1000);
    EXPECT_EQ(NetworkTimerServer.GetSpeed(), 1000);

    // Has to undo the speed-up as well: the timers go from 1000 back to 1, or the game would race
    // on after the covers are gone.
    game->HideCovers();
    EXPECT_FALSE(game->GetCoversShown());
    EXPECT_EQ(VisualTimerServer.GetSpeed(), 1);
    EXPECT_EQ(TimerCategoryLocks[2], 0);
    EXPECT_FLOAT_EQ(gui->GetCoverFadeSpeed(), 0.1f);
    EXPECT_EQ(gui->GetCoverTarget(), 0.0f);
}

TEST_F(GameTest, StateChangesSwitchScreensAndDriveTheWorld)
{
    cWorld* world = GiveWorld();
    // The test walks through one chain, from play to editor to front end, and each step starts
    // from the state the one before it left behind.
    game->StartGame();
    EXPECT_TRUE(world->GetRunning());
    EXPECT_TRUE(game->GetStartupHold()) << "a started world holds the frames until it settles";
    EXPECT_EQ(game->GetState(), cGame::ePlay);
    EXPECT_TRUE(game->GetRunning());
    EXPECT_TRUE(gui->IsScreenActive("InGameScreen"));
    EXPECT_TRUE(gui->IsScreenActive("Covers"));
    EXPECT_TRUE(gui->IsScreenActive("GameViewport"));
    EXPECT_FALSE(gui->IsScreenActive("Editor"));
    // The cover is at full strength at once and does not fade in, so the start of the world is
    // hidden from the first frame.
    EXPECT_EQ(gui->GetCoverCurrent(), 1.0f);

    trace.Clear();
    game->EnterEditor();
    EXPECT_EQ(game->GetState(), cGame::eEditing);
    EXPECT_FALSE(game->GetRunning());
    EXPECT_TRUE(gui->IsScreenActive("Editor"));
    EXPECT_FALSE(gui->IsScreenActive("InGameScreen"));
    EXPECT_EQ(trace.Text(), "hide:InGameScreen hide:Covers");
    EXPECT_FALSE(world->GetRunning());
    EXPECT_EQ(Camera(world).finishCount, 1) << "the camera's transitions jump to their ends";

    // Emptied so that the "-scene" looked for below can only stem from EndMission.
    parts.clear();
    game->EndMission();
    EXPECT_EQ(game->GetState(), cGame::eFrontEnd);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_NE(std::find(parts.begin(), parts.end(), "-scene"), parts.end()) << "the world was deleted";
    EXPECT_STREQ(cGame::GetVersion(), "1.01");
}

TEST_F(GameTest, TheEditorIsRefusedInFullScreen)
{
    // The fixture's game has to go before another is constructed. The new one has its own GUI, so
    // this test looks at the state only.
    game.reset();
    game = std::make_unique<cGame>(
        RecordingServices(trace, SettingsFrom("[Default]\n{\nEditorMode = 1\n}\n[Screen]\n{\nFullScreen = 1\n}\n")));
    EXPECT_EQ(game->GetState(), cGame::eFrontEnd) << "full screen starts in the front end even in editor mode";
    game->EnterEditor();
    EXPECT_EQ(game->GetState(), cGame::eFrontEnd);
}

TEST_F(GameTest, DeletingTheGameHidesScreensDeletesTheWorldThenReleasesTheDevice)
{
    GiveWorld();
    for (const char* screen : {"InGameScreen", "Editor"})
        gui->SetScreenActive(screen, true);
    // Creating the world and showing the screens left entries in both records; clearing them
    // leaves what the deletion adds.
    trace.Clear();
    parts.clear();
    bool worldGoneFirst = false;
    // Runs for each word and overwrites the result, so the value that remains belongs to the last
    // word. It is true only if that word is the shutdown and parts of the world were already
    // deleted by then.
    trace.onWord = [&](const std::string& word) { worldGoneFirst = word == "graphics-shutdown" && !parts.empty(); };
    game.reset();
    EXPECT_EQ(trace.Text(), "hide:InGameScreen hide:Editor graphics-shutdown");
    EXPECT_TRUE(worldGoneFirst) << "the world goes before the device";
    EXPECT_NE(std::find(parts.begin(), parts.end(), "-scene"), parts.end());
    EXPECT_EQ(cGame::Existing(), nullptr);
}

TEST(GameStartup, AFailedStartupLeavesNoGameObject)
{
    class cFailingGraphics : public cRecordingGraphics
    {
    public:
        using cRecordingGraphics::cRecordingGraphics;
        // Fails after the device layer was initialised but before a device exists, so the trace
        // shows "init" and no "device" word.
        void CreateDevice(const D3DDISPLAYMODE&, bool) override { throw cException("no device", kSimpleExceptionKind); }
    };
    cTrace trace;
    cGame::cServices services = RecordingServices(trace);
    services.graphics = std::make_unique<cFailingGraphics>(trace);
    // C++ runs no destructor for an object whose constructor threw. The shutdown in the trace and
    // the cleared current game therefore have to come from the constructor's own handling of the
    // failure.
    EXPECT_THROW(cGame game(std::move(services)), cException);
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_EQ(trace.Text(), "init graphics-shutdown") << "the device layer is released for the next attempt";
    trace.Clear();

    cProgramSettings editor;
    editor.editorMode = true;
    // Instance builds its game from this factory on first use and returns the same one afterwards.
    // The lambda refers to locals of this test, so the factory is taken away again before they go
    // out of scope.
    cGame::SetServiceFactory([&] { return RecordingServices(trace, editor); });
    cGame* game = cGame::Instance();
    EXPECT_EQ(game->GetState(), cGame::eEditing) << "editor mode, windowed: the editing state";
    EXPECT_EQ(cGame::Instance(), game);
    cGame::DeleteInstance();
    EXPECT_EQ(cGame::Existing(), nullptr);
    cGame::SetServiceFactory(nullptr);
}

TEST(GameGraphicsStartup, TheModeChoiceWindowAndSwitchesFollowProgramInf)
{
    struct cCase
    {
        const char* programInf;
        const char* optionsInf; // null: the player never chose a mode
        std::vector<D3DDISPLAYMODE> modes;
        const char* trace;
        int modeIndex;
    };
    // 800x600 appears twice, first with 16-bit and then with 32-bit colour. The default choice has
    // to pass over index 1 and take index 2.
    const std::vector<D3DDISPLAYMODE> deep = {
        {640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X8R8G8B8}};
    // Here 800x600 exists in 16-bit colour only, so the choice falls back to index 0, the 1024x768
    // mode.
    const std::vector<D3DDISPLAYMODE> shallow = {{1024, 768, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_R5G6B5}};
    // With no modes at all the device is asked for 0x0 and the index stays 0. A stored Resolution
    // of 0 picks the first mode, 640x480; a stored 7 is beyond the three modes, so the default
    // index 2 is used.
    const cCase cases[] = {
        {"", nullptr, deep, "init device:800x600:windowed", 2},
        {"[Screen]\n{\nFullScreen = 1\n}\n", nullptr, deep, "init device:800x600:full mouse-clip:800x600", 2},
        {"", nullptr, shallow, "init device:1024x768:windowed", 0},
        {"", nullptr, {}, "init device:0x0:windowed", 0},
        {"", "Resolution = 0\n", deep, "init device:640x480:windowed", 0},
        {"", "Resolution = 7\n", deep, "init device:800x600:windowed", 2},
    };
    for (const cCase& c : cases)
    {
        // Each game writes its mode choice to inf/options.inf as it ends: every case starts on its own tree.
        const cStartupDataTree data;
        if (c.optionsInf)
            data.tree.Write("inf/options.inf", c.optionsInf);
        cTrace trace;
        cGame::cServices services = RecordingServices(trace, SettingsFrom(c.programInf));
        // The modes have to be in place before the services move into the game, because the
        // constructor already makes the choice.
        static_cast<cRecordingGraphics&>(*services.graphics).modes = c.modes;
        cGame game(std::move(services));
        EXPECT_EQ(trace.Text(), c.trace) << c.programInf;
        EXPECT_EQ(game.GetDisplayModeIndex(), c.modeIndex) << c.programInf;
        EXPECT_EQ(game.GetFullScreen(), std::string(c.programInf).find("FullScreen = 1") != std::string::npos);
        EXPECT_TRUE(game.GetDebugTexts()) << "the overlay shows unless program.inf turns it off";
        EXPECT_FALSE(game.GetBinaryPrototypeInf());
        EXPECT_EQ(game.GetOptionSettings().ResolutionRef(), c.modeIndex) << "the choice is kept for the next start";
    }

    cTrace trace;
    cGame game(RecordingServices(trace, SettingsFrom("[Default]\n{\nDebugTexts = 0\nBinaryPrototypeInf = 1\n}\n")));
    EXPECT_FALSE(game.GetDebugTexts());
    EXPECT_TRUE(game.GetBinaryPrototypeInf());
    trace.Clear();
    game.Update();
    EXPECT_EQ(trace.Text(), "begin render cursor logic visual network lock unlock present gui-update pressed-keys")
        << "DebugTexts 0: no overlay at all";
}

TEST(GameGraphicsStartupDeathTest, ADeviceLayerThatCannotStartEndsTheProcessWithCodeZero)
{
    // The statement runs in a child process. Exit code 3 is reached only if the constructor
    // returns, so code 0 shows that the process ended inside it. The empty pattern accepts
    // whatever is printed.
    EXPECT_EXIT(
        {
            cTrace trace;
            cGame::cServices services = RecordingServices(trace);
            static_cast<cRecordingGraphics&>(*services.graphics).initWorks = false;
            cGame game(std::move(services));
            std::exit(3);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(GameTest, TheOverlayShowsTheWorldsCheatSwitches)
{
    Frame();
    EXPECT_TRUE(gui->overlayLines.empty()) << "no world: no line";
    cWorld* world = GiveWorld();
    world->SetNoDamage(true);
    world->SetGodMode(true);
    Frame();
    // Each active switch brings its own pair of bars, which is why two neighbours meet in "||".
    EXPECT_EQ(gui->overlayLines, (std::vector<std::string>{"#aNONE#| No Damage || GOD Mode |"}));
}

TEST(GameSyncCheck, InDebugModeTheGameChecksPeersAndItsOverlayShowsADifference)
{
    const cStartupDataTree data; // the desync log goes beside it
    cTrace trace;
    {
        // This game lives in a block of its own so that it has ended before the one with DebugMode
        // starts.
        cGame game(RecordingServices(trace));
        EXPECT_EQ(cSyncChecker::GetGameChecker(), nullptr) << "no checker without DebugMode";
    }
    cWorldTestEntities entities;
    std::vector<std::string> parts;
    cGame game(WorldTestServices(trace, entities, parts, SettingsFrom("[Default]\n{\nDebugMode = 1\n}\n")));
    cSyncChecker* checker = cSyncChecker::GetGameChecker();
    ASSERT_NE(checker, nullptr);
    cNewWorldCreator creator(65, 65);
    game.SetWorld(creator);
    game.SetMultiplayer(true);
    auto* gui = static_cast<cRecordingGui*>(&game.GetGui());
    game.Update();
    // A network game without a difference gives one empty line, unlike the earlier case without a
    // world, which gives no line at all.
    EXPECT_EQ(gui->overlayLines, std::vector<std::string>{""});

    checker->OnTurn(0); // this peer's own fingerprint, equal to itself
    auto* other = new cSyncCheck;
    // Fills a snapshot of full length with one byte value, so it differs from this peer's own
    // fingerprint in content and not in size.
    other->snapshot.assign(cSyncCheck::kStreamBytes, 0xEE);
    cMPApi::Instance()->SendGameMessage(other, 255);
    game.Update();
    EXPECT_EQ(gui->overlayLines, std::vector<std::string>{"Desync"});
}

TEST(GameSound, TheSoundEngineRunsFromTheGamesStartToItsEnd)
{
    SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 3)});
    cSoundEngine& engine = cSoundEngine::Instance();
    // Moves the listener away from the origin before the game starts. The zeros read below then
    // show that the start-up put it back, and not that nobody ever touched it.
    engine.SetListenerPosition(5, 5, 5);
    {
        cTrace trace;
        cGame game(RecordingServices(trace));
        EXPECT_TRUE(*engine.GetInitialised());
        EXPECT_NE(engine.GetPlatform()->GetDevice(), nullptr);
        EXPECT_TRUE(engine.HasThread());
        const cSoundVector& listener = engine.GetListenerPosition();
        EXPECT_EQ(listener.x + listener.y + listener.z, 0.0f) << "the listener waits at the origin";
    }
    // The engine object outlives the game, so it can still be asked here: thread and device have
    // to be gone although the engine itself is not.
    EXPECT_FALSE(*engine.GetInitialised());
    EXPECT_FALSE(engine.HasThread());
    EXPECT_EQ(engine.GetPlatform()->GetDevice(), nullptr);
    // The list of output devices is shared by the process, so the stepped device is removed for
    // the tests that follow.
    ResetAudioOutputDevices();
}
