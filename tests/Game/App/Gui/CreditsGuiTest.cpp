// The credits as a player meets them, in the real program on a copy of the
// bundled tree, played on the test's game clock. Escape during credits
// chained to a second file ends the first one, and the second one rolls
// on the same screen; Escape there ends at the main menu. When the
// credits file names itself as what follows it, Escape or a click ends
// them at the main menu; left alone they roll once and stop there, where
// the chain would show the file a second time. The chain's return is told
// in one "WARNING" box.
#include "Game/App/Gui/TestGameClock.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/ImageFiles.h"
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
    // The program at the main menu, its credits followed by the credits
    // file `next`; the copy holds the second file of a chain too.
    void StartWithCreditsFollowedBy(const std::string& next)
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
        MakeReadBackApp("", true);
        CopyTheBundledTree(kCreditsGameForm);
        WriteSecondCredits();
        std::string credits = tree.Read("inf/Credits.inf");
        const std::string followUp = "Screen = \"MainMenu\"";
        const size_t at = credits.find(followUp);
        ASSERT_NE(at, std::string::npos) << "the bundled credits lead to the main menu";
        credits.replace(at, followUp.size(), "Screen = \"CreditsScreen\", \"" + next + "\"");
        tree.Write("inf/Credits.inf", credits);
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
        m_Clock.Start();
        cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
        cDialog::ActivateGuiScreen(ScreenNames::kMainMenu);
        ASSERT_TRUE(RunFrames(2));
    }

    void StartWithCreditsNamingThemselves() { StartWithCreditsFollowedBy("Inf\\Credits.inf"); }

    // The second file of the chain: one job and one name over a background
    // of its own colour, then the main menu.
    void WriteSecondCredits()
    {
        std::string pixels;
        for (int i = 0; i < kSecondSide * kSecondSide; ++i)
            pixels += std::string{char(kSecondBackground & 0xFF), char(kSecondBackground >> 8 & 0xFF),
                                  char(kSecondBackground >> 16 & 0xFF), char(0xFF)};
        tree.Write("Gfx/second.tga", image_files::Tga(kSecondSide, kSecondSide, 32, pixels));
        tree.Write("inf/Credits2.inf", "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"MainMenu\"\nOpen = 1\nMusic = \"\"\n"
                                       "Sound = \"\"\nScrollSpeed = 40\nDropShadow = 1\n}\n[Image]\n{\n"
                                       "Image = \"Gfx/second.tga\", 60\n}\n[Publisher]\n{\n[Second]\n{\n[List]\n{\n"
                                       "[Encore]\n{\nName = \"The second file\"\n}\n}\n}\n}\n}\n");
    }

    // The frame's pixel left of the list, below the top bar: the background picture.
    DWORD BesideTheList() const { return device->Pixel(device->width * 60 / 800, device->height * 150 / 600); }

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

    static constexpr const char* kSecondCredits = "Inf\\Credits2.inf";
    // 0xRRGGBB, an orange no bundled picture holds.
    static constexpr DWORD kSecondBackground = 0xE07830;
    static constexpr int kSecondSide = 256;

    cTestGameClock m_Clock{40, 10};
    cLogFolderGuard m_Logs{tree.Root() / "log"};
};
} // namespace

TEST_F(CreditsGuiTest, EscapeEndsTheFileOnScreenAndTheChainRollsItsNextFileThenEscapeEndsAtTheMainMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCreditsFollowedBy(kSecondCredits));
    ASSERT_NO_FATAL_FAILURE(RollTheCredits());
    const cCreditsScreen& credits = Dialog<cCreditsScreen>();
    EXPECT_NE(BesideTheList(), kSecondBackground);
    Key(VK_ESCAPE);
    ASSERT_TRUE(FramesUntil([&] { return !credits.IsFadingOut(); })) << "the first file fades out";
    ASSERT_TRUE(PlayFor(1000));
    EXPECT_TRUE(Active(ScreenNames::kCredits)) << "the second file rolls on";
    EXPECT_FALSE(Active(ScreenNames::kMainMenu));
    // Its gaps, its job and its name.
    EXPECT_EQ(credits.GetItemCount(), 6);
    EXPECT_EQ(BesideTheList(), kSecondBackground) << "its background shows";

    Key(VK_ESCAPE);
    EXPECT_TRUE(EndAtTheMainMenu()) << "the second file ends at its follow-up";
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
}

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
