/*
 * Runs the main frame's menu and key commands by number against a test game and checks the world,
 * the files on disk, the message boxes and the enabled and checked states. Dialogs are answered
 * from queues that a test fills before the command, and message boxes are recorded and answered
 * with one settable value. Most commands are tried in debug mode, which the fixture turns on, and
 * several tests turn it off at the end to show that the command then does nothing. Timer speeds,
 * the detail factor and the particle cache outlive a test and are put back.
 */
#include "Game/App/Shell/MainFrame.h"

#include "Common/Reflection/CodeProfiler.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/Shell/FrameDialogs.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Answers the frame's dialogs from a script; an empty script cancels.
class cScriptedDialogs : public cFrameDialogs
{
public:
    // The question is logged before the queue is looked at, so a cancelled dialog still leaves its
    // entry and an empty log proves that no dialog opened.
    CString ChooseFile(bool open, const char* extension, const char* filter) override
    {
        asked.push_back(std::string(open ? "open " : "save ") + extension + " " + filter);
        if (files.empty())
            return CString();
        const CString file = files.front().c_str();
        files.pop_front();
        return file;
    }
    // Width and length come in as the values the dialog offers. They are logged before the script
    // overwrites them, and a cancel leaves them as they were.
    bool AskWorldSize(int& width, int& length) override
    {
        asked.push_back("size " + std::to_string(width) + "x" + std::to_string(length));
        if (sizes.empty())
            return false;
        std::tie(width, length) = sizes.front();
        sizes.pop_front();
        return true;
    }
    // Takes its answer from the same queue as AskWorldSize and is logged the same way. The anchor
    // is set even when the answer is a cancel.
    bool AskRescale(int& width, int& length, int& anchor) override
    {
        anchor = 4;
        return AskWorldSize(width, length);
    }

    std::deque<std::string> files;
    std::deque<std::pair<int, int>> sizes;
    std::vector<std::string> asked;
};

// The terrain maps the tools work on.
class cToolMaps : public cStandInTerrainMaps
{
public:
    // One cell in each map differs from its starting value: height (1, 0) shows where the exporter
    // puts a cell, and fog (2, 1) shows that clearing took effect.
    cToolMaps() : cStandInTerrainMaps(0, 0)
    {
        height.SetCell(1, 0, 10);
        fog.SetCell(2, 1, 7);
    }
    // Any other name gives null, which is how a world lacking one particular map is tested.
    cWorldTerrainMap* FindMap(const CString& name) override
    {
        if (name == "HeightMap")
            return &height;
        return name == "StaticFOWMap" ? &fog : nullptr;
    }

    cGridMap height{4, 2, 1.0f, 0.5f, 0.0f};
    cGridMap fog{4, 2, 1.0f, 1.0f, 0.0f};
};

// The frame owns the scripted dialogs, and the raw pointer kept here is only for filling queues
// and reading the log. It is valid as long as the frame keeps those dialogs.
class MainFrameCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test.tree.MakeFolder("levels");
        app.SetDebugMode(true);
        auto owned = std::make_unique<cScriptedDialogs>();
        dialogs = owned.get();
        frame.SetDialogs(std::move(owned));
        // The answer is read when a box is shown, so a test can switch between Yes and No halfway
        // through.
        previousBoxes = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return answer;
        });
        test.game->SetState(cGame::eEditing);
    }

    void TearDown() override
    {
        SetMessageBoxHandler(previousBoxes);
        // These servers are global, so a speed left by one test would carry over into the next.
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
            server->SetSpeed(1);
    }

    // A missing file reads as an empty string, so tests that compare contents first make sure the
    // file is not empty or has the expected size.
    std::string Bytes(const char* name)
    {
        std::ifstream in(test.tree.Root() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Goes through the frame's New command, unlike test.NewWorld, so size checks and dialogs take
    // part. If the size is refused, the world returned is the one that was there before.
    cWorld& NewWorld(int width, int length)
    {
        dialogs->sizes.push_back({width, length});
        frame.RunCommand(57600);
        return test.World();
    }

    cWorldTestGame test;
    CVantrelApp app;
    CMainFrame frame{true};
    cScriptedDialogs* dialogs = nullptr;
    std::vector<std::string> boxes;
    int answer = IDYES;
    tMessageBoxHandler previousBoxes;
};
} // namespace

// A size must be n*64+1 and at most 4097. 256 and 0 miss the form, 1 is the case n = 0, and 257
// and 129 are n = 4 and n = 2. 4161 is 65*64+1, so it has the right form and fails only on the
// limit, which has its own message.
TEST_F(MainFrameCommandsTest, NewAcceptsOnlySizesTheLevelFilesCanHold)
{
    const struct
    {
        int width, length;
        const char* box; // null: accepted
    } cases[] = {
        {256, 256, "Error: Invalid level size! Must be n*64+1!"},
        {1, 1, nullptr},
        {257, 129, nullptr},
        {0, 65, "Error: Invalid level size! Must be n*64+1!"},
        {4161, 65, "Error: Invalid level size! At most 4097."},
    };
    for (const auto& c : cases)
    {
        // Each case starts from a 65 x 65 world, so a refused size shows as a width that is still
        // 65.
        test.NewWorld(65.0f, 65.0f);
        boxes.clear();
        cWorld& world = NewWorld(c.width, c.length);
        if (c.box)
        {
            EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.width << "x" << c.length;
            EXPECT_EQ(world.GetWidth(), 65.0f) << "no new world";
        }
        else
        {
            EXPECT_TRUE(boxes.empty()) << c.width << "x" << c.length;
            EXPECT_EQ(world.GetWidth(), float(c.width));
            EXPECT_EQ(world.GetLength(), float(c.length));
        }
    }
    EXPECT_EQ(dialogs->asked.front(), "size 257x257") << "the dialog offers 257 × 257";
}

TEST_F(MainFrameCommandsTest, SaveWritesTheLevelPathWhateverWasExportedOrWrittenSince)
{
    // Must be set before the world is made, since the next world takes these maps.
    test.Services().nextTerrainMaps = std::make_unique<cToolMaps>();
    NewWorld(65, 65);
    dialogs->files.push_back("levels/first.level");
    frame.RunCommand(57603);
    EXPECT_EQ(dialogs->asked.back(), "save level Level Files (*.level)|*.level|All Files (*.*)|*.*||")
        << "Save after New acts as Save as";
    EXPECT_EQ(frame.GetLastFilePath(), "levels/first.level");
    const std::string level = Bytes("levels/first.level");
    ASSERT_FALSE(level.empty());

    dialogs->files.push_back("height.tga");
    frame.RunCommand(196);
    dialogs->files.push_back("path.track");
    frame.RunCommand(212);
    const std::string tga = Bytes("height.tga");
    const std::string track = Bytes("path.track");
    // An 18-byte header, then 4 x 2 cells of three bytes each: 42 bytes.
    ASSERT_EQ(tga.size(), 18u + 4 * 2 * 3);
    // Row 1 fills the first four pixels, so cell (1, 0) is pixel 4 + 1 = 5 and starts at byte 18 +
    // 15 = 33. Its height of 10 is the map's maximum and comes out as 255.
    EXPECT_EQ(static_cast<unsigned char>(tga[18 + (4 + 1) * 3]), 255) << "cell (1, 0) is the highest, written last row first";
    EXPECT_EQ(boxes.back(), "Heightmap exporter: Image size: 65 x 65, strength: 5.00");
    ASSERT_EQ(track.size(), 4u);

    boxes.clear();
    // No file name is queued, so this Save can only succeed with the remembered path. The box
    // naming first.level shows that the two exports did not replace it.
    frame.RunCommand(57603);
    EXPECT_EQ(boxes, std::vector<std::string>{"Vantrel: levels/first.level is already exists. Overwrite?"});
    EXPECT_EQ(Bytes("height.tga"), tga);
    EXPECT_EQ(Bytes("path.track"), track);
    EXPECT_EQ(frame.GetLastFilePath(), "levels/first.level");

    answer = IDNO;
    // With the file gone there is nothing to overwrite, so Save must write it although the answer
    // is now No.
    std::filesystem::remove(test.tree.Root() / "levels/first.level");
    boxes.clear();
    frame.RunCommand(57603);
    EXPECT_TRUE(boxes.empty()) << "no question for a new file";
    EXPECT_TRUE(std::filesystem::exists(test.tree.Root() / "levels/first.level"));
    // Cutting the file to three bytes marks it: a save that went ahead would change the size.
    std::filesystem::resize_file(test.tree.Root() / "levels/first.level", 3);
    frame.RunCommand(57603);
    EXPECT_EQ(Bytes("levels/first.level").size(), 3u) << "No keeps the file";
    answer = IDYES;

    frame.RunCommand(231);
    // The cast holds because this world was made with the tool maps queued at the start of the
    // test. The cleared cell held 7.
    cToolMaps& maps = static_cast<cToolMaps&>(*test.World().GetTerrainMaps());
    EXPECT_EQ(maps.fog.GetCell(2, 1), 0) << "Clear FOW Map";
}

// Both refusals come before the file dialog, so the queued name is still there after each. The
// first is for a world whose game is not in progress, the second for a level path outside the
// test's data folder.
TEST_F(MainFrameCommandsTest, SaveGamesNeedAStartedWorldAndALevelInsideTheData)
{
    NewWorld(65, 65);
    dialogs->files.push_back("saves/one.sgam");
    frame.RunCommand(232);
    EXPECT_EQ(boxes, std::vector<std::string>{"Vantrel: Level has not started yet. Cannot write savegame!"});
    EXPECT_EQ(dialogs->files.size(), 1u) << "no file asked for";

    test.World().SetGameInProgress(true);
    frame.SetLastFilePath((std::filesystem::temp_directory_path() / "elsewhere.level").c_str());
    boxes.clear();
    frame.RunCommand(232);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("outside the data folder"), std::string::npos);
    EXPECT_EQ(dialogs->files.size(), 1u);
}

TEST_F(MainFrameCommandsTest, TheEarlierAcceleratorWinsAndDebugKeysNeedTheirConditions)
{
    EXPECT_EQ(frame.FindAccelerator('S', true, false, true), 241u);
    EXPECT_EQ(frame.FindAccelerator(VK_ADD, true, false, false), 32846u);
    EXPECT_EQ(frame.FindAccelerator('S', false, false, false), 0u) << "a plain key is the view's";

    // Four steps up from speed 1 end at 4 and four steps down end at 1, so the speed is held at
    // both ends.
    for (int i = 0; i < 4; ++i)
        frame.RunCommand(32846);
    EXPECT_EQ(GameLogicTimerServer.GetSpeed(), 4);
    EXPECT_EQ(NetworkTimerServer.GetSpeed(), 4);
    for (int i = 0; i < 4; ++i)
        frame.RunCommand(32847);
    EXPECT_EQ(VisualTimerServer.GetSpeed(), 1);

    frame.RunCommand(241);
    // Both flags start out true, so the false expected below must have been written by the call.
    bool enabled = true, checked = true;
    frame.OnUpdateCommand(241, enabled, checked);
    EXPECT_FALSE(enabled) << "no world";
    test.NewWorld();
    // The same command ran once before there was a world. One press now turns the switch on, so
    // the earlier one was not remembered.
    frame.RunCommand(241);
    frame.OnUpdateCommand(241, enabled, checked);
    EXPECT_TRUE(enabled && checked);
    EXPECT_TRUE(test.World().GetStaminaDisabled());

    app.SetDebugMode(false);
    frame.RunCommand(241);
    EXPECT_TRUE(test.World().GetStaminaDisabled()) << "debug commands need debug mode";
    frame.OnUpdateCommand(241, enabled, checked);
    EXPECT_FALSE(enabled);

    const int mode = frame.GetEditMode();
    // These commands count as handled, as RunCommand returns true, yet they leave the edit mode
    // alone.
    for (UINT id = 32004; id <= 32020; ++id)
        EXPECT_TRUE(frame.RunCommand(id));
    EXPECT_EQ(frame.GetEditMode(), mode) << "the rest of the mode range does nothing";
    frame.OnUpdateCommand(32822, enabled, checked);
    EXPECT_FALSE(enabled) << "no handler: shown disabled";
}

TEST_F(MainFrameCommandsTest, CameraCommandsDriveTheWorldsController)
{
    test.NewWorld();
    // The commands reach the controller through the world, so the test reads their effect from
    // that same object.
    auto& camera = static_cast<cCameraController&>(*test.World().GetCameraController());
    frame.RunCommand(32869);
    EXPECT_TRUE(camera.GetFreeCameraMode());
    frame.RunCommand(32867);
    EXPECT_EQ(camera.GetPitchTarget(), 89.0f);
    EXPECT_TRUE(camera.GetPitchTargetSet());
    frame.RunCommand(32852);
    EXPECT_TRUE(camera.GetRecordingPath());
    frame.RunCommand(32854);
    EXPECT_EQ(camera.GetStatusText(), "Recording stopped");

    dialogs->files.push_back("none.track");
    // The named track does not exist. The exception leaves RunCommand instead of being turned into
    // a box there, and the last level path stays empty.
    EXPECT_THROW(frame.RunCommand(211), cException) << "the window procedure reports it";
    EXPECT_EQ(frame.GetLastFilePath(), "") << "tracks keep their own path";
}

TEST_F(MainFrameCommandsTest, ARecentFileOpensTheLevelThroughTheFrame)
{
    NewWorld(129, 65);
    dialogs->files.push_back("levels/wide.level");
    frame.RunCommand(32778);
    // The second world has another width, so the 129 found at the end can only come from the file.
    NewWorld(65, 65);
    // OpenDocumentFile reaches the frame through this pointer. It is cleared again because the
    // frame is declared after the app and so is destroyed first.
    app.m_pMainWnd = &frame;
    EXPECT_TRUE(app.OpenDocumentFile("levels/wide.level"));
    app.m_pMainWnd = nullptr;
    EXPECT_EQ(test.World().GetWidth(), 129.0f);
    EXPECT_EQ(frame.GetLastFilePath(), "levels/wide.level");
}

// A world exists and debug mode is on, so neither can be the reason these commands are disabled.
// RunCommand returns false for them, unlike the idle edit modes, which it reports as handled.
TEST_F(MainFrameCommandsTest, CommandsOfSubsystemsStillToComeShowDisabledAndDoNothing)
{
    test.NewWorld();
    // Editor windows and tables, lightmaps: the editor library's.
    const UINT waiting[] = {32777, 32787, 32788, 178,   179,   32829, 32819, 176,   190,   198,
                            228,   32822, 32824, 32825, 32826, 32827, 185,   225,   240,   32799};
    for (UINT id : waiting)
    {
        bool enabled = true, checked = true;
        frame.OnUpdateCommand(id, enabled, checked);
        EXPECT_FALSE(enabled) << id;
        EXPECT_FALSE(checked) << id;
        EXPECT_FALSE(frame.RunCommand(id)) << id;
    }
}

TEST_F(MainFrameCommandsTest, EntitiesVisibleHidesTheShownEntitiesAndShowsJustThoseAgain)
{
    test.NewWorld();
    cWorldTestEntity& shown = test.Place<cWorldTestEntity>("Shown");
    cWorldTestEntity& hidden = test.Place<cWorldTestEntity>("Hidden");
    hidden.hidden = true;
    // Returns the command's check mark, which is set while the frame has no entities recorded as
    // hidden. An entity hidden by other means does not clear it.
    const auto nothingHidden = [this] {
        bool enabled = false, checked = false;
        frame.OnUpdateCommand(242, enabled, checked);
        EXPECT_TRUE(enabled);
        return checked;
    };
    EXPECT_TRUE(nothingHidden());

    frame.RunCommand(242);
    EXPECT_TRUE(shown.hidden);
    EXPECT_EQ(frame.GetHiddenEntities(), std::vector<uint32_t>{shown.id}) << "the already hidden one is not recorded";
    EXPECT_FALSE(nothingHidden());
    frame.RunCommand(242);
    EXPECT_FALSE(shown.hidden);
    EXPECT_TRUE(hidden.hidden) << "what was hidden before stays hidden";
    EXPECT_TRUE(nothingHidden());

    // Leaves a recorded identifier behind on purpose. If the new world kept the list, the next
    // press would be taken as "show again" and the fresh entity would stay visible.
    frame.RunCommand(242);
    ASSERT_FALSE(frame.GetHiddenEntities().empty());
    NewWorld(65, 65);
    EXPECT_TRUE(frame.GetHiddenEntities().empty()) << "a new world forgets the old world's identifiers";
    cWorldTestEntity& fresh = test.Place<cWorldTestEntity>("Fresh");
    frame.RunCommand(242);
    EXPECT_TRUE(fresh.hidden) << "the first press hides again";

    app.SetDebugMode(false);
    frame.RunCommand(242);
    EXPECT_TRUE(fresh.hidden) << "a debug command";
}

TEST_F(MainFrameCommandsTest, DebugKeysWorkTheGameViewTheSelectionTheMusicAndTheInterface)
{
    test.NewWorld();
    cRecordingGui& gui = test.Gui();
    const float speed = gui.GetScrollSpeed();
    frame.RunCommand(32848);
    EXPECT_FLOAT_EQ(gui.GetScrollSpeed(), speed / 0.9f);
    frame.RunCommand(32849);
    frame.RunCommand(32849);
    // One press divides by 0.9 and two multiply by it, so speed / 0.9 * 0.9 * 0.9 is speed * 0.9.
    EXPECT_FLOAT_EQ(gui.GetScrollSpeed(), speed * 0.9f);

    cWorldTestSquad& squad = test.Place<cWorldTestSquad>("Alpha");
    cWorldTestEntity& rock = test.Place<cWorldTestEntity>("Rock");
    rock.position = {1, 2, 3};
    cWorldSelector& selection = *test.World().GetSelector();
    // A squad and a plain entity are selected together, so one command shows both that the squad
    // is moved and that the other is skipped.
    selection.Select(&squad);
    selection.Select(&rock);
    gui.SetPickedGroundPoint({12, 34, 5});
    frame.RunCommand(32880);
    EXPECT_EQ(squad.position, (tVec3<float>{12, 34, 5}));
    EXPECT_EQ(rock.position, (tVec3<float>{1, 2, 3})) << "only squads go to the picked point";

    std::vector<std::string>& calls = test.Subsystems().calls;
    calls.clear();
    // With a track set, the first press asks for a fade, and the second, right after it, stops the
    // music.
    test.Subsystems().musicSet = "mainmenu";
    frame.RunCommand(32892);
    frame.RunCommand(32892);
    EXPECT_EQ(calls, (std::vector<std::string>{"fade-out-music:4", "stop-music"}))
        << "a playing track fades out; otherwise the music stops at once";

    // Pressed with the in-game screen active, the command sends the interface target to 0 and
    // hides the selection markers. Pressed again with the screen inactive, it brings both back.
    gui.SetScreenActive("InGameScreen", true);
    frame.RunCommand(208);
    EXPECT_EQ(gui.GetInterfaceTarget(), 0.0f);
    EXPECT_FALSE(selection.IsVisible()) << "the markers go with the interface";
    gui.SetScreenActive("InGameScreen", false);
    frame.RunCommand(208);
    EXPECT_EQ(gui.GetInterfaceTarget(), 1.0f);
    EXPECT_TRUE(selection.IsVisible());
}

TEST_F(MainFrameCommandsTest, ClearingTheParticleCacheReadsAnEditedDefinitionAgain)
{
    const char* const name = "Inf\\Effects\\Particles\\puff";
    // Rewrites the same definition file with another life time, so the value read back tells a
    // cached template from a fresh one.
    const auto write = [&](int life) {
        test.tree.Write("inf/Effects/Particles/puff.inf", // beside the tree's own inf/program.inf
                        "[puff : cParticleSystemTemplate]\n{\nLifeTime = " + std::to_string(life) + "\n}\n");
    };
    cParticleSystemCollection& particles = cParticleSystemCollection::Instance();
    write(10);
    ASSERT_NE(particles.GetTemplate(name), nullptr);
    EXPECT_EQ(particles.GetTemplate(name)->GetLifeTime(), 10.0f);
    write(20);
    EXPECT_EQ(particles.GetTemplate(name)->GetLifeTime(), 10.0f) << "kept in the cache";
    bool enabled = false, checked = true;
    frame.OnUpdateCommand(244, enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(frame.RunCommand(244));
    EXPECT_EQ(particles.GetTemplate(name)->GetLifeTime(), 20.0f) << "read again";
    app.SetDebugMode(false);
    frame.OnUpdateCommand(244, enabled, checked);
    EXPECT_FALSE(enabled) << "a debug command";
    // The collection is shared by the whole program, so the test's template is dropped before
    // another test can find it.
    particles.ClearTemplates();
}

// One key multiplies the factor by 1.2 and the other divides by it. One step up and two down leave
// start / 1.2, and the press outside debug mode must not move it from there.
TEST_F(MainFrameCommandsTest, MeshDetailKeysScaleTheLevelOfDetailFactorInDebugMode)
{
    const float start = c3dObject::GetLODDistanceFactor();
    frame.RunCommand(32870);
    EXPECT_FLOAT_EQ(c3dObject::GetLODDistanceFactor(), start * 1.2f);
    frame.RunCommand(32871);
    frame.RunCommand(32871);
    EXPECT_FLOAT_EQ(c3dObject::GetLODDistanceFactor(), start * 1.2f / 1.2f / 1.2f);
    app.SetDebugMode(false);
    frame.RunCommand(32870);
    EXPECT_FLOAT_EQ(c3dObject::GetLODDistanceFactor(), start / 1.2f);
    // The factor is static and would otherwise stay changed for later tests.
    c3dObject::SetLODDistanceFactor(start);
}

// The command is disabled until a world exists. Two presses turn the labels on and off again.
TEST_F(MainFrameCommandsTest, NameLabelsNeedAWorldAndFlipTheGamesSwitch)
{
    bool enabled = true, checked = true;
    frame.OnUpdateCommand(1014, enabled, checked);
    EXPECT_FALSE(enabled);
    test.NewWorld();
    frame.OnUpdateCommand(1014, enabled, checked);
    EXPECT_TRUE(enabled);
    frame.RunCommand(1014);
    EXPECT_TRUE(test.game->GetNameLabels());
    frame.RunCommand(1014);
    EXPECT_FALSE(test.game->GetNameLabels());
}

TEST_F(MainFrameCommandsTest, TheShadingSwitchFlipsTheLandscapesLightingInDebugModeWithAWorld)
{
    bool enabled = true, checked = true;
    frame.OnUpdateCommand(32801, enabled, checked);
    EXPECT_FALSE(enabled) << "no world";
    // Without a world the command is still reported as handled, though there is no landscape to
    // switch.
    EXPECT_TRUE(frame.RunCommand(32801));

    test.NewWorld();
    auto* landscape = static_cast<cStandInLandscapeMesh*>(test.World().GetLandscapeMesh());
    ASSERT_NE(landscape, nullptr);
    ASSERT_FALSE(landscape->GetLighting());
    frame.OnUpdateCommand(32801, enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(checked) << "the button has no check mark";
    frame.RunCommand(32801);
    EXPECT_TRUE(landscape->GetLighting());
    frame.RunCommand(32801);
    EXPECT_FALSE(landscape->GetLighting());

    // A second frame, built with false where the fixture's has true, works on the same world. Its
    // two presses turn the lighting on and off, so the landscape is unlit again before debug mode
    // is switched off.
    CMainFrame gameForm{false};
    gameForm.OnUpdateCommand(32801, enabled, checked);
    EXPECT_TRUE(enabled) << "its key works in the game form too";
    gameForm.RunCommand(32801);
    EXPECT_TRUE(landscape->GetLighting());
    gameForm.RunCommand(32801);
    app.SetDebugMode(false);
    frame.OnUpdateCommand(32801, enabled, checked);
    EXPECT_FALSE(enabled) << "a debug key";
    frame.RunCommand(32801);
    EXPECT_FALSE(landscape->GetLighting()) << "neither switched it";
}

TEST_F(MainFrameCommandsTest, TheProfilerCaptureStartsIsDeletedAndIsWrittenOnce)
{
    frame.RunCommand(32887);
    cCodeProfilerCapture* first = frame.GetProfilerCapture();
    ASSERT_NE(first, nullptr);
    // Sampling moves the first capture's counter, so the 0 found after the second start shows that
    // a new capture took its place.
    SampleProfilerHistory(*first);
    frame.RunCommand(32887);
    ASSERT_NE(frame.GetProfilerCapture(), nullptr) << "a new capture replaces the running one";
    EXPECT_EQ(frame.GetProfilerCapture()->sampleCounter, 0);
    frame.RunCommand(32888);
    EXPECT_EQ(frame.GetProfilerCapture(), nullptr);

    frame.RunCommand(32889);
    EXPECT_FALSE(std::filesystem::exists(test.tree.Root() / "TimerLog.txt")) << "no capture, nothing written";
    frame.RunCommand(32887);
    SampleProfilerHistory(*frame.GetProfilerCapture());
    frame.RunCommand(32889);
    EXPECT_EQ(frame.GetProfilerCapture(), nullptr);
    // Searching backwards from position 0 can match only there, so this tests that the log begins
    // with "Root" and a tab.
    EXPECT_EQ(Bytes("TimerLog.txt").rfind("Root\t", 0), 0u) << Bytes("TimerLog.txt");

    app.SetDebugMode(false);
    frame.RunCommand(32887);
    EXPECT_EQ(frame.GetProfilerCapture(), nullptr) << "a debug command";
}

// Export and clear commands are enabled only if the world has the map they need. With the tool
// maps, 196 and 231 find theirs, while 197 stays disabled because FindMap gives null for
// "Passability".
TEST_F(MainFrameCommandsTest, TerrainMapToolsWaitForTheWorldsMaps)
{
    struct cCase
    {
        bool withMaps;
        UINT id;
        bool enabled;
    };
    // The tool maps hold "HeightMap" and "StaticFOWMap", not "Passability".
    const cCase cases[] = {{false, 196, false}, {false, 197, false}, {false, 231, false},
                           {true, 196, true},   {true, 197, false},  {true, 231, true}};
    for (const cCase& c : cases)
    {
        if (c.withMaps)
            test.Services().nextTerrainMaps = std::make_unique<cToolMaps>();
        test.NewWorld();
        // Starts as the opposite of the expected value, so a call that wrote nothing would fail.
        bool enabled = !c.enabled, checked = false;
        frame.OnUpdateCommand(c.id, enabled, checked);
        EXPECT_EQ(enabled, c.enabled) << c.id << (c.withMaps ? " with" : " without") << " maps";
    }
    // The last world in the table does have maps, just not the one this command needs. The dialog
    // log covers the whole test, since test.NewWorld asks nothing.
    frame.RunCommand(197);
    EXPECT_TRUE(dialogs->asked.empty()) << "a disabled export asks for no file";
}
