// A level's cut-scene made of the world script calls, in the real program
// on a copy of the bundled data tree, played in the editor form: the world
// event hides the interface behind the letterbox, shows a title on black,
// queues two camera states, waits, lifts the title, brings the interface
// back, hands out the starting objectives, starts a stopwatch and, on its
// value, completes the mission. The frames show the title on black, the
// bars (a tenth of the height each) over the scene while the camera moves
// between its two states, then the interface; the mission completes once.
// While a world event keeps player control away, the game view and the
// in-game screen take no input: the pause and camera keys and the wheel
// change nothing until control comes back.
#include "Game/App/Camera/CameraController.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/MainViewport.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/Audio/MusicServer.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <chrono>
#include <cstdlib>

namespace
{
// The two camera states' targets: the camera travels west to east across the valley.
constexpr float kCutFirstX = 90.0f;
constexpr float kCutSecondX = 170.0f;
constexpr float kCutY = 128.0f;

std::string CutSection(const std::string& header, const std::string& body)
{
    return "[" + header + "]\n{\n" + body + "}\n";
}

std::string CutOnce(const std::string& id, const std::string& procedures)
{
    return CutSection(": cESCRunOnce", "RunID = " + id + "\nDelay = 0\n" + CutSection("Procedures *", procedures));
}

// After `tenths` evaluations of the world event (ten a second), once.
std::string CutAfter(int tenths, const std::string& id, const std::string& procedures)
{
    return CutSection(": cESIf", CutSection("Condition : cSDelay", "DelayInSec = " + std::to_string(tenths) + "\n") +
                                     CutSection("Then *", CutOnce(id, procedures)));
}

std::string CutCameraState(float x, const char* note)
{
    return CutSection(": cSSetCameraState",
                      "AddToQueue = 1\nNote = " + std::string(note) + "\n" +
                          CutSection("Target : cMVec3", "X = " + std::to_string(x) + "\nY = " + std::to_string(kCutY) +
                                                            "\nZ = 0\n") +
                          CutSection("Time : cESFIntConst", "Value = 40\n"));
}

// The world event of the fixture level.
std::string CutSceneEvents()
{
    const std::string intro = CutSection(": cSUserInterfaceSwitchOff", "WideScreenMode = 1\n") +
                              CutSection(": cSUserInterfaceTextScreenOn", "Message = DEMO_TITLE\n") +
                              CutCameraState(kCutFirstX, "west") + CutCameraState(kCutSecondX, "east");
    // Asked only once the stopwatch runs: the value of a missing one is the world's game time.
    const std::string won = CutSection(
        ": cESIf",
        CutSection("Condition : cSDelay", "DelayInSec = 71\n") +
            CutSection("Then *",
                       CutSection(": cESIf",
                                  CutSection("Condition : cESCNumGreater",
                                             CutSection("Value1 : cTGetTimerValue", "TimerName = Clock\n") +
                                                 CutSection("Value2 : cESFIntConst", "Value = 40\n")) +
                                      CutSection("Then *", CutOnce("Cut.Won", CutSection(": cSSetGlobalState",
                                                                                         "State = COMPLETED\n"))))));
    const std::string procedures =
        CutOnce("Cut.Intro", intro) + CutAfter(30, "Cut.Title", CutSection(": cSUserInterfaceTextScreenOff", "")) +
        CutAfter(70, "Cut.Back",
                 CutSection(": cSUserInterfaceSwitchOn", "") + CutSection(": cESAddStartingMissionObjectives", "") +
                     CutSection(": cTStartTimer", "TimerName = Clock\n")) +
        won;
    return CutSection("Cut.Scene : cESEvent",
                      "Name = Cut.Scene\nEnabled = 1\nType = 8\n" + CutSection("Procedures *", procedures));
}

// A world event that takes player control away at once and gives it back
// after `tenths` evaluations.
std::string PlayerControlEvents(int tenths)
{
    const std::string off = CutOnce("Ctl.Off", CutSection(": cMEnablePlayerControl", "Enabled = 0\n"));
    const std::string on = CutAfter(tenths, "Ctl.On", CutSection(": cMEnablePlayerControl", "Enabled = 1\n"));
    return CutSection("Ctl.Scene : cESEvent",
                      "Name = Ctl.Scene\nEnabled = 1\nType = 8\n" + CutSection("Procedures *", off + on));
}

// Keys of the bundled GUI's game view: Pause, and Delete that turns the camera left.
constexpr UINT kCutPauseKey = 19;
constexpr UINT kCutRotateLeftKey = 46;

// Counts the objectives' completed decisions.
struct cCompletions
{
    void OnCompleted() { ++count; }
    int count = 0;
};

class ScriptedCutSceneGuiTest : public BundledAppTest
{
protected:
    // The share of black pixels in the rows [top, bottom) of the frame, as fractions of its height.
    double BlackShare(double top, double bottom) const
    {
        const int from = int(top * device->height), to = int(bottom * device->height);
        int black = 0, all = 0;
        for (int y = from; y < to; y += 2)
            for (int x = 0; x < device->width; x += 4, ++all)
            {
                const DWORD pixel = device->Pixel(x, y);
                black += (pixel & 0xFF) < 12 && (pixel >> 8 & 0xFF) < 12 && (pixel >> 16 & 0xFF) < 12;
            }
        return all ? double(black) / all : 0.0;
    }

    // Bright pixels (the title's letters) in the frame's middle band.
    int BrightInMiddle() const
    {
        int bright = 0;
        for (int y = device->height * 2 / 5; y < device->height * 3 / 5; ++y)
            for (int x = 0; x < device->width; x += 2)
                bright += (device->Pixel(x, y) & 0xFF) > 150;
        return bright;
    }

    // Both screens of the game's input in the input-blocked state (true) or out of it.
    static bool InputBlocked(bool blocked)
    {
        for (const char* name : {cInGameScreen::kName, cMainViewport::kName})
            if (cPrism::Instance()->FindScreen(name)->IsInputBlocked() != blocked)
                return false;
        return true;
    }

    // The camera's turn and distance, as the keys and the wheel change them.
    static std::pair<float, float> CameraPlace(cCameraController& camera)
    {
        return {*camera.GetRotation(), camera.GetDistanceTargetSet() ? camera.GetDistanceTarget() : *camera.GetDistance()};
    }

    // Pause pressed twice and a camera turn held, then the wheel: whether the
    // game paused and whether the camera moved.
    std::pair<bool, bool> TryPauseAndCamera(cCameraController& camera)
    {
        const auto before = CameraPlace(camera);
        Key(kCutPauseKey);
        const bool paused = Game().IsPaused();
        Key(kCutPauseKey);
        Frame()->GetView().SendMessage(WM_KEYDOWN, kCutRotateLeftKey, 1);
        RunFrames(6);
        Frame()->GetView().SendMessage(WM_KEYUP, kCutRotateLeftKey, 1);
        Frame()->GetView().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        RunFrames(10);
        const auto after = CameraPlace(camera);
        return {paused, std::abs(after.first - before.first) > 0.01f || std::abs(after.second - before.second) > 0.01f};
    }

    // Each frame 50 ms of game logic in 10 ms steps, once started.
    cTestGameClock m_Clock{10, 5};
};
} // namespace

TEST_F(ScriptedCutSceneGuiTest, TheLevelsCutSceneShowsTitleLetterboxCameraAndInterfaceAndWinsOnce)
{
    // The cut scene at a pace of its own, the same frames on any machine:
    // on the real clocks a loaded machine's long frames each carried
    // seconds of it, and once it went from the camera's glide to the
    // mission's end in so few frames that neither the camera at its second
    // state nor the interface back was seen.
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    namespace fs = std::filesystem;
    fs::copy(VANTREL_DATA_DIR, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\nFmvOn = 0\n}\n");
    tree.Write("levels/demo.events", CutSceneEvents());
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    auto* camera = dynamic_cast<cCameraController*>(world->GetCameraController());
    ASSERT_NE(camera, nullptr);
    cActiveMissionObjectives* objectives = world->GetMissionObjectives();
    ASSERT_NE(objectives, nullptr);
    cCompletions completions;
    objectives->GetEvents().AddEvent(
        MakeEvent(cActiveMissionObjectives::kMissionCompletedEvent, &completions, &cCompletions::OnCompleted));

    bool titleOnBlack = false, barsOverScene = false, cameraBetween = false, cameraAtSecond = false;
    bool interfaceBack = false;
    cGame::Existing()->StartGame();
    m_Clock.Start();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    // The mission's end may take the world away: nothing of it is read once the mission completed.
    while (completions.count == 0 && std::chrono::steady_clock::now() < limit)
    {
        const float x = camera->GetLookAt().x;
        cameraAtSecond = cameraAtSecond || std::abs(x - kCutSecondX) < 1.0f;
        const bool listed = objectives->GetCount() == 3;
        ASSERT_TRUE(RunFrames(1));
        const double top = BlackShare(0.0, 0.09), bottom = BlackShare(0.91, 1.0);
        const double middle = BlackShare(0.15, 0.85), belowTop = BlackShare(0.11, 0.14);
        if (middle > 0.97 && BrightInMiddle() > 20)
            titleOnBlack = true;
        // Black down to a tenth of the height and up from nine tenths, not below and above them.
        const bool bars = top > 0.97 && bottom > 0.97 && middle < 0.95 && belowTop < 0.9;
        if (bars && !interfaceBack)
        {
            barsOverScene = true;
            cameraBetween = cameraBetween || (x > kCutFirstX + 5 && x < kCutSecondX - 5 && titleOnBlack);
        }
        if (barsOverScene && listed && bottom < 0.9 && top < 0.9)
            interfaceBack = true;
    }
    EXPECT_TRUE(titleOnBlack) << "the title on black";
    EXPECT_TRUE(barsOverScene) << "the letterbox's bars, a tenth of the height each, over the scene";
    EXPECT_TRUE(cameraBetween) << "the camera on its way from the first state to the second";
    EXPECT_TRUE(cameraAtSecond) << "the camera reaches the second state";
    EXPECT_TRUE(interfaceBack) << "the interface back, the starting objectives listed";
    ASSERT_TRUE(RunFrames(30));
    EXPECT_EQ(completions.count, 1) << "the mission completes once";
    if (cGame::Existing()->GetWorld() == world)
        objectives->GetEvents().RemoveEvent(cActiveMissionObjectives::kMissionCompletedEvent, &completions);
    CloseLikeAPlayer();
}

TEST_F(ScriptedCutSceneGuiTest, WhilePlayerControlIsAwayThePauseAndCameraInputChangeNothing)
{
    // Fifty milliseconds of game a frame: control comes back after 120
    // frames, on any machine, and the keys take some 30.
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm(false, [this] { tree.Write("levels/demo.events", PlayerControlEvents(60)); });
    cWorld& world = *Game().GetWorld();
    auto& camera = *ObjectCast<cCameraController>(world.GetCameraController());
    MouseOver(400, 300);
    m_Clock.Start();
    Game().StartGame();
    ASSERT_TRUE(FramesUntil([&] { return !world.GetSquadPlayerControlEnabled(); })) << "the event takes control away";
    EXPECT_TRUE(InputBlocked(true)) << "both screens are blocked";
    EXPECT_TRUE(Game().GetGui().IsPlayerControlDisabled());
    const auto [pausedWhileAway, movedWhileAway] = TryPauseAndCamera(camera);
    EXPECT_FALSE(pausedWhileAway) << "Pause does nothing";
    EXPECT_FALSE(movedWhileAway) << "the camera keys and the wheel do nothing";
    ASSERT_FALSE(world.GetSquadPlayerControlEnabled()) << "control still away while the keys were tried";

    ASSERT_TRUE(FramesUntil([&] { return world.GetSquadPlayerControlEnabled(); })) << "the event gives control back";
    EXPECT_TRUE(InputBlocked(false)) << "both screens take input again";
    EXPECT_FALSE(Game().GetGui().IsPlayerControlDisabled());
    ASSERT_TRUE(CameraComesToRest());
    const auto [pausedWithControl, movedWithControl] = TryPauseAndCamera(camera);
    EXPECT_TRUE(pausedWithControl) << "Pause works again";
    EXPECT_TRUE(movedWithControl) << "the camera turns again";
    CloseLikeAPlayer();
}
