// The main menu on the game object: its music, the veil that lifts on the
// second frame, the ways out (a quit that waits for the music, on the
// program's own music server however long the player's fade length makes
// it, and the quick ones), the options and the tutorial.
#include "Game/Audio/MusicServer.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "ScreensFixture.h"

#include "Common/System/Exception.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Puts each test in the menu the way a player arrives, with the game started and the legal screen
// closed. Tests then read the recorded music calls, the covers and the posted quit.
class MainMenuTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
        // The start of the game makes music calls of its own; dropping them here lets the tests
        // count only what the menu asks for from now on.
        music->calls.clear();
        Screen("LegalScreen").Deactivate();
        Screen("MainMenu").Activate();
    }
    cMainMenu& Menu() { return Dialog<cMainMenu>(); }
    cScreenCover& Covers() { return Dialog<cScreenCover>(); }
    // Counts exact matches, so the arguments written into the call, as in fade-out:4:0, must agree
    // as well.
    int Calls(const std::string& call) const { return int(std::count(music->calls.begin(), music->calls.end(), call)); }
};

// The menu's song on the program's own music server, the player's fade
// length a minute of music steps (one every 33 ms).
class MainMenuMusicTest : public MainMenuTest
{
protected:
    // Done in the constructor because SetUp already starts the game, and the music server and fade
    // length must be chosen before that.
    MainMenuMusicTest() { UseProgramMusic(std::to_string(kFadeSteps)); }

    // 1800 steps of 33 ms make 59400 ms, just under a minute.
    static constexpr int kFadeSteps = 1800;
    static constexpr int kMusicStepMs = 33;
};

// The player's fade length far beyond what the fade's counter counts down a
// step at a time.
class MainMenuHugeFadeTest : public MainMenuTest
{
protected:
    // A float near 100000000 moves in steps of 8, so taking away 1 would round back to the same
    // value and the fade would never end.
    MainMenuHugeFadeTest() { UseProgramMusic("100000000"); }
};
} // namespace

TEST_F(MainMenuTest, EachVisitPlaysTheMenuMusicUnlessItAlreadyPlays)
{
    EXPECT_EQ(Calls("music-set:mainmenu"), 0) << "the game started it";
    // With another set reported as playing, the next visit has to ask for the menu's music; the
    // visit after that finds it playing and must not ask again.
    music->musicSet = "battle";
    Screen("MainMenu").Deactivate();
    Screen("MainMenu").Activate();
    EXPECT_EQ(Calls("music-set:mainmenu"), 1);
    Screen("MainMenu").Deactivate();
    Screen("MainMenu").Activate();
    EXPECT_EQ(Calls("music-set:mainmenu"), 1) << "not restarted while it plays";
    EXPECT_TRUE(Active("Covers"));
}

TEST_F(MainMenuTest, EachVisitGivesBackTheMouseThatACutSceneTookAway)
{
    cMouse& mouse = cMouse::Instance();
    mouse.SetCursorSuppressed(true);
    Screen("MainMenu").Deactivate();
    Screen("MainMenu").Activate();
    EXPECT_FALSE(mouse.GetCursorSuppressed());
}

TEST_F(MainMenuTest, TheVeilLiftsOnTheSecondDrawnFrameOfEachVisit)
{
    // The second round shows that the count of frames starts again with each visit rather than
    // running on from the first.
    for (int visit = 0; visit < 2; ++visit)
    {
        cFullScreenCover& veil = Covers().GetFade();
        veil.SetFadeState(1.0f);
        veil.SetTarget(1.0f);
        // The 0.1 is the speed looked for again after the last Deactivate, when the menu must have
        // undone its own lift speed.
        veil.SetFadeSpeed(0.1f);
        Screen("MainMenu").Deactivate();
        Screen("MainMenu").Activate();
        Frame();
        EXPECT_EQ(veil.GetTarget(), 1.0f) << visit;
        Frame();
        EXPECT_EQ(veil.GetTarget(), 0.0f) << visit;
        EXPECT_FLOAT_EQ(veil.GetFadeSpeed(), cMainMenu::kVeilLiftSpeed);
        // 34 ticks of 25 ms, enough for the veil to open fully.
        Wait(25 * 34);
        EXPECT_EQ(veil.GetFadeState(), 0.0f);
    }
    Screen("MainMenu").Deactivate();
    EXPECT_FLOAT_EQ(Covers().GetFade().GetFadeSpeed(), 0.1f) << "leaving puts the speeds back";
}

TEST_F(MainMenuTest, TheVeilStaysWhileTheGameHoldsIt)
{
    cFullScreenCover& veil = Covers().GetFade();
    veil.SetTarget(1.0f);
    game->SetPleaseWait(true);
    // Two frames are what lifts the veil in the test above, so only the hold can keep the target
    // at 1 here.
    Frame();
    Frame();
    EXPECT_EQ(veil.GetTarget(), 1.0f);
}

TEST_F(MainMenuTest, QuitFadesTheMusicClosesTheBarsAndEndsOnceSilent)
{
    Menu().Quit();
    // The second call must neither start another fade nor disturb the quit already under way.
    Menu().Quit();
    EXPECT_EQ(Calls("fade-out:4:0"), 1) << "a second quit is ignored";
    EXPECT_TRUE(Screen("MainMenu").IsInputBlocked());
    const cWideScreenCover& bars = Covers().GetLetterbox();
    EXPECT_EQ(bars.GetCoverRate(), 1.0f);
    EXPECT_EQ(bars.GetTarget(), 1.0f);
    EXPECT_FLOAT_EQ(bars.GetFadeSpeed(), cMainMenu::kQuitBarSpeed);
    // Quit only starts the fade and the bars; the program is ended later by QuitWhenSilent, which
    // the timer server calls.
    EXPECT_FALSE(IsQuitPosted());
    Wait(100);
    EXPECT_TRUE(IsQuitPosted()) << "without music the first check ends the program";
    // The end depends on the music alone, so the bars may still be on their way.
    EXPECT_LT(bars.GetFadeState(), 1.0f) << "before the bars have met";
    // Once the quit is posted the check has to take itself off the timer, or it would go on being
    // called for this menu.
    EXPECT_FALSE(VisualTimerServer.HasCallback(&Menu(), &cMainMenu::QuitWhenSilent));
}

// The quit's fade takes the player's fade length: the program waits for the
// music long after the bars have met, and once the fade has run its course
// and the music has stopped, the next check ends it.
TEST_F(MainMenuMusicTest, QuitWaitsForTheMusicHoweverLongItsFadeTakes)
{
    const cMusicServer& server = *cMusicServer::Existing();
    // Without a playing song there would be nothing to wait for, and the rest would prove nothing.
    ASSERT_TRUE(server.IsSetActive("mainmenu")) << "the menu's song plays";
    Click("MainMenu", "Quit");
    EXPECT_TRUE(Menu().IsQuitting());
    EXPECT_EQ(server.GetServerState(), eServerStateEnum::eChanging);
    EXPECT_EQ(server.GetFadeLength(), float(kFadeSteps)) << "the player's fade length";
    // 68 ticks of 25 ms: past the meeting of the bars, yet far from the end of a fade of 59400 ms.
    Wait(1700);
    EXPECT_EQ(Covers().GetLetterbox().GetFadeState(), 1.0f) << "the bars meet after about 67 ticks";
    int waited = 1700;
    // The limit of 118800 ms, twice the fade, turns a fade that never ends into a failed check
    // below instead of an endless loop.
    while (server.GetServerState() == eServerStateEnum::eChanging && waited < 2 * kFadeSteps * kMusicStepMs)
    {
        ASSERT_FALSE(IsQuitPosted()) << "the music still fades after " << waited << " ms";
        Wait(25);
        waited += 25;
    }
    EXPECT_EQ(server.GetServerState(), eServerStateEnum::eStopped);
    // One step is allowed for, which gives at least 1799 * 33 = 59367 ms.
    EXPECT_GE(waited, (kFadeSteps - 1) * kMusicStepMs) << "the whole fade, on the game's clock";
    Wait(100);
    EXPECT_TRUE(IsQuitPosted()) << "the first check after the music stopped";
    EXPECT_FALSE(VisualTimerServer.HasCallback(&Menu(), &cMainMenu::QuitWhenSilent));
}

// The quit's fade is held at the longest the counter counts down, 2^24
// steps, and runs down a step every 33 ms from there: it ends in its time.
TEST_F(MainMenuHugeFadeTest, TheQuitsFadeRunsDownHoweverLongThePlayersFadeLength)
{
    const cMusicServer& server = *cMusicServer::Existing();
    // The setting itself stays as written; only the length used for the fade is cut.
    EXPECT_EQ(server.GetSettings()->GetFadeSpeed(), 1e8f) << "as the player's file has it";
    Click("MainMenu", "Quit");
    ASSERT_EQ(server.GetServerState(), eServerStateEnum::eChanging);
    const float length = server.GetFadeLength();
    EXPECT_EQ(length, 16777216.0f);
    const float before = server.GetFadeCounter();
    // The counter may already have moved since the click, so the test measures from here and not
    // from the full length.
    EXPECT_LE(before, length);
    Wait(30 * 33, 33);
    // Up to 2^24 a float holds every whole number, so each step of 1 counts. Comparing as double
    // keeps the expected difference of 30 exact.
    EXPECT_EQ(double(server.GetFadeCounter()), double(before) - 30) << "a step every 33 ms";
    EXPECT_FALSE(IsQuitPosted());
}

TEST_F(MainMenuTest, ActivatingTheMenuAgainDropsAPendingQuit)
{
    // Music that goes on playing keeps the quit pending; otherwise the first check could end the
    // program before the menu is left.
    music->keepPlaying = true;
    Menu().Quit();
    Screen("MainMenu").Deactivate();
    Screen("MainMenu").Activate();
    EXPECT_FALSE(Menu().IsQuitting());
    // A check left on the timer would end the program later, under a player who has come back to
    // the menu.
    EXPECT_FALSE(VisualTimerServer.HasCallback(&Menu(), &cMainMenu::QuitWhenSilent));
}

TEST_F(MainMenuTest, EscapeAndTheWindowButtonEndAtOnceWithoutFade)
{
    Tap(VK_ESCAPE);
    EXPECT_TRUE(IsQuitPosted());
    // Without this the quit posted by Escape would satisfy the check on the window button too.
    ClearPostedQuit();
    Click("MainMenu", "Window");
    EXPECT_TRUE(IsQuitPosted());
    // This is the call Quit makes, so none of them means that neither way out went through Quit.
    EXPECT_EQ(Calls("fade-out:4:0"), 0);
    EXPECT_FALSE(Menu().IsQuitting());
}

TEST_F(MainMenuTest, ButtonsSwitchToTheirScreens)
{
    // The Credits and PlayScenario cases open screens that read these files; the scenario list
    // holds nothing but a remark, so it is empty.
    WriteFile("inf/Credits.inf", "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"MainMenu\"\nOpen = 1\nScrollSpeed = 30\n}\n}\n");
    WriteFile("inf/scenarios.inf", "; no scenario yet\n");
    const struct
    {
        const char* button;
        const char* screen;
    } cases[] = {{"Campaign", "PlayCampaign"}, {"Multiplayer", "MultiplayerMenu"}, {"PlayScenario", "PlayScenario"},
                 {"Credits", "Credits"}, {"Options", "Options"}};
    for (const auto& c : cases)
    {
        Click("MainMenu", c.button);
        EXPECT_FALSE(Active("MainMenu")) << c.button;
        EXPECT_TRUE(Active(c.screen)) << c.button;
        // Every click leaves the menu, so it is put back for the next case.
        Screen(c.screen).Deactivate();
        Screen("MainMenu").Activate();
    }
    // Options remembers the screen it was opened from, which is where leaving it has to lead.
    EXPECT_EQ(Dialog<cOptions>().ReturnScreenRef(), &Screen("MainMenu"));
}

TEST_F(MainMenuTest, TheTutorialStartsPlayOrRaisesTheErrorOfTheLevelItCannotLoad)
{
    // Opened so that the end of the test can see the start of play close it.
    Screen("BackgroundScreen").Activate();
    std::string raised;
    // The exception is caught so that the same test can go on to the working start. If none is
    // thrown, raised stays empty and the search below fails.
    try
    {
        Click("MainMenu", "Tutorial");
    }
    catch (const cException& error)
    {
        raised = Str(error.GetMessage());
    }
    EXPECT_NE(raised.find("Levels\\tutorial.level"), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(Active("MainMenu")) << "without its level the menu stays";

    // The level now exists, so the same click has to work; the failed attempt must not have left
    // anything that prevents it.
    WriteLevel("tutorial");
    Click("MainMenu", "Tutorial");
    ASSERT_NE(game->GetWorld(), nullptr);
    EXPECT_STREQ(game->GetWorld()->GetLevelID(), "tutorial");
    EXPECT_EQ(game->GetState(), cGame::ePlay);
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_TRUE(Active("InGameScreen"));
    EXPECT_FALSE(Active("MainMenu"));
    EXPECT_FALSE(Active("BackgroundScreen"));
}
