// The credits as a player meets them, in the real program on a copy of the
// bundled tree whose credits file names itself as what follows it, played
// on the test's game clock. Escape or a click during the credits ends them
// at the main menu; left alone they roll once and stop there, where the
// chain would show the file a second time. The chain's return is told in
// one "WARNING" box.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/LogFolderGuard.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kCreditsGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";

class CreditsGuiTest : public BundledAppTest
{
protected:
    // The program at the main menu.
    void StartWithCreditsNamingThemselves()
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
        MakeReadBackApp("", true);
        CopyTheBundledTree(kCreditsGameForm);
        std::string credits = tree.Read("inf/Credits.inf");
        const std::string followUp = "Screen = \"MainMenu\"";
        const size_t at = credits.find(followUp);
        ASSERT_NE(at, std::string::npos) << "the bundled credits lead to the main menu";
        credits.replace(at, followUp.size(), "Screen = \"CreditsScreen\", \"Inf\\Credits.inf\"");
        tree.Write("inf/Credits.inf", credits);
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
        m_Clock.Start();
        cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
        cDialog::ActivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(RunFrames(2));
    }

    // The credits opened by a click on the main menu's button, rolling for a while.
    void RollTheCredits()
    {
        Click(ScreenNames::kMainMenu, "Credits");
        ASSERT_TRUE(Reaches(ScreenNames::kCredits)) << "the credits roll";
        ASSERT_TRUE(PlayFor(3000));
        ASSERT_TRUE(Active(ScreenNames::kCredits)) << "and are still rolling";
    }

    // Frames until `ms` more of game time have been played.
    bool PlayFor(int32_t ms)
    {
        const int32_t until = m_Clock.Played() + ms;
        return FramesUntil([&] { return m_Clock.Played() >= until; });
    }

    // Whether the main menu shows and, for a minute of game time, the credits do not come back.
    bool EndAtTheMainMenu()
    {
        if (!FramesUntil([&] { return Active(ScreenNames::kMainMenu); }, std::chrono::seconds(30)))
            return false;
        const int32_t until = m_Clock.Played() + 60000;
        bool back = false;
        FramesUntil([&] {
            back = back || Active(ScreenNames::kCredits);
            return back || m_Clock.Played() >= until;
        });
        return !back && Active(ScreenNames::kMainMenu);
    }

    // The warning boxes shown.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> warnings;
        for (const std::string& box : boxes)
            if (box.rfind("WARNING: ", 0) == 0)
                warnings.push_back(box);
        return warnings;
    }

    cTestGameClock m_Clock{40, 10};
    cLogFolderGuard m_Logs{tree.Root() / "log"};
};
} // namespace

TEST_F(CreditsGuiTest, EscapeOrAClickDuringTheCreditsEndsThemAtTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCreditsNamingThemselves());
    for (const bool click : {false, true})
    {
        SCOPED_TRACE(click ? "a click" : "Escape");
        ASSERT_NO_FATAL_FAILURE(RollTheCredits());
        if (click)
            ClickAt(400.0f, 300.0f);
        else
            Key(VK_ESCAPE);
        EXPECT_TRUE(EndAtTheMainMenu()) << "the credits end and do not start again";
    }
    ASSERT_EQ(Warnings().size(), 1u) << testing::PrintToString(boxes);
    EXPECT_NE(Warnings()[0].find("the chain comes back to Inf\\Credits.inf"), std::string::npos) << Warnings()[0];
}

TEST_F(CreditsGuiTest, LeftAloneCreditsThatNameThemselvesRollOnceAndStopAtTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCreditsNamingThemselves());
    ASSERT_NO_FATAL_FAILURE(RollTheCredits());
    const int32_t rolling = m_Clock.Played();
    ASSERT_TRUE(FramesUntil([&] { return !Active(ScreenNames::kCredits); })) << "the credits end by themselves";
    EXPECT_GT(m_Clock.Played() - rolling, 10000) << "after they have scrolled by";
    EXPECT_TRUE(EndAtTheMainMenu());
    ASSERT_EQ(Warnings().size(), 1u) << testing::PrintToString(boxes);
    EXPECT_NE(Warnings()[0].find("the chain comes back"), std::string::npos) << Warnings()[0];
}
