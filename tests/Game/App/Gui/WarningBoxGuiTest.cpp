// One warning box per cause, in the real program on a copy of the bundled
// tree with one fault in it, played on the test's game clock: a fault met
// again and again (by every control and squad that shows a picture, a chain
// of credits files that comes back to a file) shows its "WARNING" box once.
// Its line is written each time the fault is met, and the game goes on.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Audio/Messages.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/LogFolderGuard.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kFaultyGameForm =
    "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";

class WarningBoxGuiTest;

struct cRepeatedFault
{
    const char* name;
    std::function<void(WarningBoxGuiTest&)> damage; // the copy's fault, made before the program starts
    std::function<void(WarningBoxGuiTest&)> meet;   // the fault met again and again
    const char* box;                                // a part of the one box's text, as the line has it
    const char* line;                               // a part of every line the fault writes
    int meetings;                                   // the lines written at least
};

void PrintTo(const cRepeatedFault& fault, std::ostream* out) { *out << fault.name; }

std::string InLowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

class WarningBoxGuiTest : public BundledAppTest, public testing::WithParamInterface<cRepeatedFault>
{
public:
    // What the cases of the table use of the program's fixture.
    using BundledAppTest::Active;
    using BundledAppTest::FramesUntil;
    using BundledAppTest::Game;
    using BundledAppTest::Key;
    using BundledAppTest::Press;
    using BundledAppTest::RunFrames;
    using BundledAppTest::tree;

    // Every `from` of the copy's file, which holds one at least, becomes `to`.
    void Replace(const std::string& file, const std::string& from, const std::string& to)
    {
        std::string text = tree.Read(file);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " holds " << from;
        for (size_t found = at; found != std::string::npos; found = text.find(from, found + to.size()))
            text.replace(found, from.size(), to);
        tree.Write(file, text);
    }
    void Remove(const std::string& file) { ASSERT_TRUE(std::filesystem::remove(tree.Root() / file)) << file; }

    // The demo level started as the menus start it, the player in command,
    // without the mission's opening cut scene (its events are left out).
    void PlayTheDemo()
    {
        cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
        cDialog::DeactivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(StartLevelPlay("levels/demo.level"));
        Game().GetWorld()->SetSquadPlayerControlEnabled(true);
        ASSERT_TRUE(Reaches(ScreenNames::kInGameScreen));
    }

    // Frames until `ms` more of game time have been played.
    bool PlayFor(int32_t ms)
    {
        const int32_t until = m_Clock.Played() + ms;
        return FramesUntil([&] { return m_Clock.Played() >= until; });
    }

    cTestGameClock m_Clock{40, 10};
    cLogFolderGuard m_Logs{tree.Root() / "log"};
};

const cRepeatedFault kRepeatedFaults[] = {
    {"BrokenCreditsChain",
     [](WarningBoxGuiTest& test) {
         test.Replace("inf/Credits.inf", "Screen = \"MainMenu\"", "Screen = \"CreditsScreen\", \"Inf\\Broken.inf\"");
         test.tree.Write("inf/Broken.inf", "[Thanks]\r\n{\r\nName = \"Everybody\"\r\n}\r\n");
     },
     [](WarningBoxGuiTest& test) {
         cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
         cDialog::ActivateGuiScreen(ScreenNames::kMainMenu);
         ASSERT_TRUE(test.RunFrames(2));
         test.Press(ScreenNames::kMainMenu, "Credits");
         ASSERT_TRUE(test.Active(ScreenNames::kCredits)) << "the credits roll";
         test.Key(VK_ESCAPE);
         // The broken file shows nothing under the credits' own follow-up,
         // which names it again: the chain would read it every 7 s for ever.
         ASSERT_TRUE(test.PlayFor(30000));
         EXPECT_TRUE(test.Active(ScreenNames::kMainMenu)) << "the chain stops at the main menu";
         EXPECT_FALSE(test.Active(ScreenNames::kCredits));
     },
     "Credits: the chain comes back to Inf\\Broken.inf", "the chain comes back to", 1},
    {"RemovedSquadIconPicture",
     [](WarningBoxGuiTest& test) { test.Remove("Gfx/Interface/Ingame/squadicons/rifleman.tga"); },
     [](WarningBoxGuiTest& test) {
         ASSERT_NO_FATAL_FAILURE(test.PlayTheDemo());
         // Each activation of the in-game screen shows the squads' icons afresh.
         for (int again = 0; again < 2; ++again)
         {
             cDialog::DeactivateGuiScreen(ScreenNames::kInGameScreen);
             ASSERT_TRUE(test.RunFrames(2));
             cDialog::ActivateGuiScreen(ScreenNames::kInGameScreen);
             ASSERT_TRUE(test.RunFrames(2));
         }
         ASSERT_TRUE(test.PlayFor(2000));
     },
     "GUI image gfx/interface/ingame/squadicons/rifleman.tga left out", "squadicons/rifleman.tga left out", 3},
};

std::string FaultName(const testing::TestParamInfo<cRepeatedFault>& info) { return info.param.name; }

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
} // namespace

TEST_P(WarningBoxGuiTest, AFaultMetAgainAndAgainShowsOneBoxItsLinesAreAllWrittenAndTheGameGoesOn)
{
    const cRepeatedFault& fault = GetParam();
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    CopyTheBundledTree(kFaultyGameForm);
    tree.Write("levels/demo.events", "");
    ASSERT_NO_FATAL_FAILURE(fault.damage(*this));
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    m_Clock.Start();
    ASSERT_NO_FATAL_FAILURE(fault.meet(*this));

    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes) << "\nWarningLog:\n" << m_Logs.Read("WarningLog");
    EXPECT_EQ(boxes[0].rfind("WARNING: ", 0), 0u) << boxes[0];
    EXPECT_NE(InLowerCase(boxes[0]).find(InLowerCase(fault.box)), std::string::npos) << boxes[0];
    EXPECT_GE(Occurrences(InLowerCase(m_Logs.Read("WarningLog")), InLowerCase(fault.line)), fault.meetings)
        << "every meeting is written";
    const int32_t played = m_Clock.Played();
    EXPECT_TRUE(PlayFor(1000)) << "the game goes on";
    EXPECT_GT(m_Clock.Played(), played);
    EXPECT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
}

INSTANTIATE_TEST_SUITE_P(BundledTree, WarningBoxGuiTest, testing::ValuesIn(kRepeatedFaults), FaultName);
