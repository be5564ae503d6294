// Data a designer left out or broke in a copy of the bundled tree, met by
// the real program. In the game form the error reaches the shell's box
// ("Fatal exception caught"): at start-up it ends the program, later it
// ends the frame that met it and the player may go on; in the editor form
// the designer is told once in the "Vantrel" box and the program goes on.
//
// A time the enemy markers need, met while the demo level is played: a
// member of the player's riflemen hit by an enemy his side does not see
// makes a marker, and the frame that updates it asks for the time. Either
// way once: the marker goes, a later hit's marker goes without a word, and
// the frames run on. A model file of a GUI model control and the in-game
// screen's material, met as the GUI is built at start-up. The scenario list and the network game's squad bound,
// met as the player opens their screens (the editor form, windowed, never
// shows the menus). A mission statistic without a name, met as the mission
// ends. The units' shade picture saved with run-length encoding (as image
// editors often save it), which the picture reader refuses, met as the
// units are drawn: raised by one frame in the game form, told once in the
// editor form, and the frames run on with the units drawn without their
// shades.
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Scene/Material.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MissionFinished.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/WinApp.h"
#include "TestSupport/FreePorts.h"
#include "TestSupport/ImageFiles.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kGameFormWithoutMovies = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";

class MissingDataGuiTest : public BundledAppTest
{
protected:
    // A global parameter renamed in the copy's parameters: the name it had is missing.
    void RenameParameter(const std::string& name, const std::string& newName)
    {
        const std::string file = "inf/Gamelogic/GlobalParameters.inf";
        std::string text = tree.Read(file);
        for (const auto& [from, to] : {std::pair{"[" + name + " :", "[" + newName + " :"},
                                       std::pair{"Name = " + name + "\r\n", "Name = " + newName + "\r\n"}})
        {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << "the bundled parameters hold " << from;
            text.replace(at, from.size(), to);
        }
        tree.Write(file, text);
    }
    void LeaveOutTheMarkerTime() { RenameParameter("enemy_marker_visibility", "enemy_marker_shown"); }

    // The program in the game form on the damaged copy, at the main menu.
    void StartTheGameForm(const std::function<void()>& damage)
    {
        // The game form makes its device with its game, at the first idle
        // pass: until then no device counts frames, an earlier program's least.
        device = nullptr;
        MakeReadBackApp("", true);
        CopyTheBundledTree(kGameFormWithoutMovies);
        damage();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
        cDialog::DeactivateGuiScreen("LegalScreen");
        cDialog::ActivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(RunFrames(2));
    }

    // The demo level played in the game form, started as the menus start it.
    void PlayTheDemoInTheGameForm(const std::function<void()>& damage)
    {
        RunTheGameOnTheTestClock();
        ASSERT_NO_FATAL_FAILURE(StartTheGameForm([&] {
            // Without the mission's opening cut scene, which hides the interface.
            tree.Write("levels/demo.events", "");
            damage();
        }));
        cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
        // As the mission's script gives the player control when its cut scene ends.
        Game().GetWorld()->SetSquadPlayerControlEnabled(true);
    }

    // The demo level opened in the editor form and played there.
    void PlayTheDemoInTheEditorForm(const std::function<void()>& damage)
    {
        RunTheGameOnTheTestClock();
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm(false, damage);
        Game().StartGame();
    }

    // A marker shows for seconds of game time, which the program on the real
    // clock spends drawing flat out: once the in-game screen shows, the game
    // goes four tenths of a second a frame.
    void RunTheGameOnTheTestClock()
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    }

    // The first enemy whose hit on the player's first rifleman the side
    // does not see: his hit makes a marker (null when none does).
    const cUnit* HitByAnUnseenEnemy(cWorld& world, cUnit& victim)
    {
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
        {
            const auto* enemy = ObjectCast<cSquad>(squads.GetAt(i));
            const auto* unit = enemy && enemy->GetOwner() != Game().GetLocalSide() && enemy->GetMemberCount() > 0
                                   ? ObjectCast<cUnit>(enemy->GetMember(0))
                                   : nullptr;
            if (!unit)
                continue;
            GetEntityHost().OnUnitHit(victim, *unit);
            if (Markers().GetCount() > 0)
                return unit;
        }
        return nullptr;
    }

    const cOnScreenMarkers& Markers() const { return Dialog<cInGameScreen>().GetMarkers(); }

    // The marker time asked for by two hits' frames: the box `caption` once.
    void TwoUnseenHitsTellOnce(const std::string& caption)
    {
        ASSERT_TRUE(FramesUntil([&] { return Active(cInGameScreen::kName); })) << "the in-game screen shows";
        m_Clock.Start();
        cWorld& world = *Game().GetWorld();
        auto& riflemen = Find<cSquad>(world, kPlayersRiflemen);
        auto* victim = ObjectCast<cUnit>(riflemen.GetMember(0));
        ASSERT_NE(victim, nullptr);
        boxes.clear();
        const cUnit* attacker = HitByAnUnseenEnemy(world, *victim);
        ASSERT_NE(attacker, nullptr) << "an unseen enemy's hit makes a marker";
        ASSERT_TRUE(FramesUntil([&] { return Markers().GetCount() == 0; })) << "the marker goes";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind(caption + ": ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("Global parameter enemy_marker_visibility not found"), std::string::npos) << boxes[0];

        GetEntityHost().OnUnitHit(*victim, *attacker);
        ASSERT_EQ(Markers().GetCount(), 1) << "a later hit makes its marker";
        EXPECT_TRUE(FramesUntil([&] { return Markers().GetCount() == 0; })) << "which goes too";
        EXPECT_TRUE(RunFrames(3)) << "the frames run on";
        EXPECT_EQ(boxes.size(), 1u) << "told once";
    }

    cTestGameClock m_Clock{40, 10};
};
} // namespace

TEST_F(MissingDataGuiTest, InTheGameFormAMissingMarkerTimeEndsOneFrameInTheShellsBoxAndPlayGoesOn)
{
    // The shell's box: Cancel goes on playing.
    answer = IDCANCEL;
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheGameForm([this] { LeaveOutTheMarkerTime(); }));
    TwoUnseenHitsTellOnce("Fatal exception caught");
}

TEST_F(MissingDataGuiTest, InTheEditorFormAMissingMarkerTimeIsToldInTheVantrelBoxAndPlayGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheEditorForm([this] { LeaveOutTheMarkerTime(); }));
    TwoUnseenHitsTellOnce("Vantrel");
}

namespace
{
// The editor screen's prototype preview names a model file that is not there.
void NameAMissingPreviewModel(const cTempTree& tree)
{
    const std::string file = "inf/prism/prism.inf";
    std::string gui = tree.Read(file);
    const std::string preview = "[Preview]\n{\ntype = \"Model\"\n";
    const size_t at = gui.find(preview);
    ASSERT_NE(at, std::string::npos) << "the bundled editor screen holds its preview";
    gui.insert(at + preview.size(), "Filename = \"models/interface/preview.bmod\"\n");
    tree.Write(file, gui);
}

constexpr const char* kInGameScreenMaterial = "shaders\\materials\\solidflat_alpha.mat";

// The in-game screen's material is gone; an earlier program's reading of it is forgotten.
void RemoveTheInGameScreensMaterial(const cTempTree& tree)
{
    ASSERT_TRUE(std::filesystem::remove(tree.Root() / "shaders/materials/solidflat_alpha.mat"));
    cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, kInGameScreenMaterial);
}

// Files the GUI reads as it is built at start-up.
struct cStartUpFile
{
    const char* what;
    void (*damage)(const cTempTree&);
    const char* message;
    bool previewWithoutModel; // the editor's preview control goes on without its model
};

const cStartUpFile kStartUpFiles[] = {
    {"a model control's model", NameAMissingPreviewModel, "PREVIEW.BMOD", true},
    {"the in-game screen's material", RemoveTheInGameScreensMaterial, "SOLIDFLAT_ALPHA.MAT", false},
};
} // namespace

TEST_F(MissingDataGuiTest, InTheGameFormAFileTheGuiReadsAtStartUpThatDoesNotLoadEndsTheStartUpInTheShellsBox)
{
    for (const cStartUpFile& c : kStartUpFiles)
    {
        SCOPED_TRACE(c.what);
        EndTheProgram();
        boxes.clear();
        MakeReadBackApp("", true);
        CopyTheBundledTree(kGameFormWithoutMovies);
        ASSERT_NO_FATAL_FAILURE(c.damage(tree));
        ExpectTheStartToEndInTheShellsBox(c.message);
    }
}

TEST_F(MissingDataGuiTest, InTheEditorFormAFileTheGuiReadsAtStartUpThatDoesNotLoadIsToldOnceAndTheEditorGoesOn)
{
    for (const cStartUpFile& c : kStartUpFiles)
    {
        SCOPED_TRACE(c.what);
        EndTheProgram();
        boxes.clear();
        MakeReadBackApp("", true);
        ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [&] { c.damage(tree); }));
        EXPECT_TRUE(RunFrames(3)) << "the frames run on";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Vantrel: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
        if (c.previewWithoutModel)
            EXPECT_EQ(dynamic_cast<cPrismModel&>(Control(cEditor::kName, "Preview")).GetModel(), nullptr);
    }
}

// The menus' screens whose data the copy lacks or breaks: opening the
// screen as a player does ends the frame in the shell's box, which names
// the fault; the player goes on (Cancel) and nothing was started.
TEST_F(MissingDataGuiTest, InTheGameFormAScreensMissingDataEndsTheFrameThatOpensItInTheShellsBox)
{
    struct cCase
    {
        const char* what;
        std::function<void()> damage;
        std::vector<std::pair<const char*, const char*>> clicks; // screen, button
        const char* message;
    };
    const std::vector<std::pair<const char*, const char*>> toTheScenarios = {{"MainMenu", "PlayScenario"}};
    const std::vector<std::pair<const char*, const char*>> toTheLobby = {{"MainMenu", "Multiplayer"},
                                                                          {"MultiplayerMenu", "CreateServer"}};
    const cCase cases[] = {
        {"the scenario list", [this] { std::filesystem::remove(tree.Root() / cPlayScenario::kScenariosFile); },
         toTheScenarios, "scenarios.inf"},
        {"a broken scenario list",
         [this] { tree.Write(cPlayScenario::kScenariosFile, "[Demo]\n{\nFilename = = \"levels/demo.level\"\n}\n"); },
         toTheScenarios, "Error in inf file: scenarios.inf"},
        {"the network game's squad bound",
         [this] {
             RenameParameter("MULTI_MAX_SQUAD_NUMBER", "MULTI_MOST_SQUADS");
             const std::vector<int> ports = FreeUdpPorts(2);
             tree.Write("game_inf/mplayer.dat", LoopbackMultiplayerSettings(ports[0], ports[1]));
         },
         toTheLobby, "Global parameter MULTI_MAX_SQUAD_NUMBER not found"},
    };
    answer = IDCANCEL;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EndTheProgram();
        ASSERT_NO_FATAL_FAILURE(StartTheGameForm(c.damage));
        boxes.clear();
        for (const auto& [screen, button] : c.clicks)
        {
            ASSERT_TRUE(Reaches(screen));
            Click(screen, button);
        }
        ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); })) << "the shell's box";
        EXPECT_TRUE(RunFrames(3)) << "Cancel: the frames run on";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Fatal exception caught: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
        EXPECT_FALSE(MultiplayerScreens::Service().IsHosting()) << "no game is hosted";
    }
}

// The mission's first statistic, its time, without a name in the copy's
// statistics file: the mission's end in the game form ends its frame in the
// shell's box; in the editor form the designer is told once and the results
// show the time without a name.
TEST_F(MissingDataGuiTest, AMissionStatisticWithoutANameIsRaisedAsTheMissionEndsOrToldOnceInTheEditorForm)
{
    const auto unnameTheTime = [this] { tree.Write("inf/Gamelogic/missionstats.inf", "EnemyLosses = \"Enemy losses\", 2\n"); };
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "game form");
        EndTheProgram();
        answer = IDCANCEL;
        if (editorForm)
            ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheEditorForm(unnameTheTime));
        else
            ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheGameForm(unnameTheTime));
        ASSERT_TRUE(FramesUntil([&] { return Active(cInGameScreen::kName); })) << "the in-game screen shows";
        m_Clock.Start();
        const cMissionStats& stats = *Game().GetMissionStats();
        ASSERT_TRUE(FramesUntil([&] { return stats.GetCount() > 0; })) << "the mission's time is counted";
        boxes.clear();
        Game().GetWorld()->GetMissionObjectives()->SetForceFailed(true);
        ASSERT_TRUE(FramesUntil([&] { return !boxes.empty() || Active(cMissionFinished::kName); }))
            << "the mission ends";
        if (!editorForm)
            EXPECT_TRUE(RunFrames(3)) << "Cancel: the frames run on";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind(editorForm ? "Vantrel: " : "Fatal exception caught: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("Item '1' not found int HashMap"), std::string::npos) << boxes[0];
        if (!editorForm)
            continue;
        ASSERT_TRUE(Active(cMissionFinished::kName)) << "the results show";
        auto& list = dynamic_cast<cPrismListBox&>(Control(cMissionFinished::kName, "StatList"));
        ASSERT_GE(list.GetItemCount(), 1);
        EXPECT_EQ(std::string(list.GetItemText(0)).rfind(cMissionFinished::kTab, 0), 0u)
            << "the time without a name: " << list.GetItemText(0).GetString();
    }
}

namespace
{
constexpr const char* kShadePicture = "models/shade.tga";
} // namespace

TEST_F(MissingDataGuiTest, AShadePictureThatCannotBeReadIsRaisedByOneFrameOrToldOnceInTheEditorForm)
{
    const auto packTheShadePicture = [this] { tree.Write(kShadePicture, image_files::RleTga(64, 64, 32, "shde")); };
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "game form");
        EndTheProgram();
        boxes.clear();
        // The shell's box: Cancel goes on playing.
        answer = IDCANCEL;
        if (editorForm)
        {
            MakeReadBackApp("", true);
            ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, packTheShadePicture));
        }
        else
        {
            // The mission as it opens, its cut scene showing the valley.
            ASSERT_NO_FATAL_FAILURE(StartTheGameForm(packTheShadePicture));
            cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
            ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
        }
        ASSERT_TRUE(FramesUntil([&] { return !boxes.empty(); })) << "a unit's shade is met";
        EXPECT_TRUE(RunFrames(20)) << "the frames run on";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind(editorForm ? "Vantrel: " : "Fatal exception caught: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(kShadePicture), std::string::npos) << boxes[0];
    }
}
