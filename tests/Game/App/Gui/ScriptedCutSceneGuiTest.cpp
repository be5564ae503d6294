// A level's cut-scene made of the world script calls, in the real program
// on a copy of the bundled data tree, played in the editor form: the world
// event hides the interface behind the letterbox, shows a title on black,
// queues two camera states, waits, lifts the title, brings the interface
// back, hands out the starting objectives, starts a stopwatch and, on its
// value, completes the mission. The frames show the title on black, the
// bars (a tenth of the height each) over the scene while the camera moves
// between its two states, then the interface; the mission completes once.
#include "Game/App/Camera/CameraController.h"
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

// Counts the objectives' completed decisions.
struct cCompletions
{
    void OnCompleted() { ++count; }
    int count = 0;
};

class ScriptedCutSceneGuiTest : public ReadBackAppTest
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
