// A time the enemy markers need, left out of a copy of the bundled tree,
// met by the real program while the demo level is played: a member of the
// player's riflemen hit by an enemy his side does not see makes a marker,
// and the frame that updates it asks for the time. In the game form the
// error ends that frame in the shell's box, which lets the player go on; in
// the editor form the designer is told in the "Vantrel" box and the frame
// goes on. Either way once: the marker goes, a later hit's marker goes
// without a word, and the frames run on.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/OnScreenMarkers.h"
#include "Game/Screens/ScreenNames.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <functional>
#include <string>
#include <utility>

namespace
{
constexpr const char* kGameFormWithoutMovies = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";

class MissingDataGuiTest : public BundledAppTest
{
protected:
    // "enemy_marker_visibility" renamed in the copy's parameters.
    void LeaveOutTheMarkerTime()
    {
        const std::string file = "inf/Gamelogic/GlobalParameters.inf";
        std::string text = tree.Read(file);
        for (const auto& [from, to] : {std::pair{"[enemy_marker_visibility :", "[enemy_marker_shown :"},
                                       std::pair{"Name = enemy_marker_visibility\r\n", "Name = enemy_marker_shown\r\n"}})
        {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << "the bundled parameters hold " << from;
            text.replace(at, std::string(from).size(), to);
        }
        tree.Write(file, text);
    }

    // The demo level played in the game form, started as the menus start it.
    void PlayTheDemoInTheGameForm()
    {
        RunTheGameOnTheTestClock();
        MakeReadBackApp("", true);
        CopyTheBundledTree(kGameFormWithoutMovies);
        // Without the mission's opening cut scene, which hides the interface.
        tree.Write("levels/demo.events", "");
        LeaveOutTheMarkerTime();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
        cDialog::DeactivateGuiScreen("LegalScreen");
        cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
        // As the mission's script gives the player control when its cut scene ends.
        Game().GetWorld()->SetSquadPlayerControlEnabled(true);
    }

    // The demo level opened in the editor form and played there.
    void PlayTheDemoInTheEditorForm()
    {
        RunTheGameOnTheTestClock();
        MakeReadBackApp("", true);
        OpenTheDemoInEditorForm(false, [this] { LeaveOutTheMarkerTime(); });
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
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheGameForm());
    TwoUnseenHitsTellOnce("Fatal exception caught");
}

TEST_F(MissingDataGuiTest, InTheEditorFormAMissingMarkerTimeIsToldInTheVantrelBoxAndPlayGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(PlayTheDemoInTheEditorForm());
    TwoUnseenHitsTellOnce("Vantrel");
}
