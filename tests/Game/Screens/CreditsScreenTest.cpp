// The credits sequence on the game object: the list's layout gaps, the
// fade and scroll timing, the background pictures taking turns, the
// follow-ups (screens, the diary, chained files that show nothing, files
// without their screen information, a chain that comes back to a file, an
// end asked for in a chain), a scroll speed that holds the list still or
// moves it down, the file's item names in any letter case, and the
// campaign-completed screen.
#include "Game/Screens/CampaignCompleted.h"
#include "Game/Screens/CreditsScreen.h"
#include "ScreensFixture.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/ScreenQuad.h"
#include "Game/App/GameObject/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace
{
std::string CreditsFile(const std::string& screenInfo, const std::string& rest = "")
{
    return "[Credits]\n{\n[ScreenInfo]\n{\n" + screenInfo + "}\n" + rest + "}\n";
}

const std::string kShown = "Open = 1\nMusic = \"\"\nSound = \"\"\nDropShadow = 1\n";
// One publisher with one job and one name.
const std::string kAnn = "[Publisher]\n{\n[P]\n{\n[List]\n{\n[J]\n{\nName = \"Ann\"\n}\n}\n}\n}\n";

class CreditsScreenTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        WriteLevel("one");
        StartGame();
        Screen("LegalScreen").Deactivate();
    }
    cCreditsScreen& Credits() { return Dialog<cCreditsScreen>(); }
    static float Now() { return static_cast<float>(VisualTimerServer.GetClock()) / 1000.0f; }
    float HeightAt(int index) const
    {
        float width = 0.0f;
        float height = 0.0f;
        const_cast<CreditsScreenTest*>(this)->Credits().GetItem(index).GetSize(width, height);
        return height;
    }
    // Advances in 0.1 s frames from the start until the sequence finishes; the time it took.
    float RunToEnd(float from, float most)
    {
        for (float t = from; t < most; t += 0.1f)
            if (!Credits().Advance(Now() + t))
                return t;
        return -1.0f;
    }
};
} // namespace

TEST_F(CreditsScreenTest, JobsAndNamesAreSpacedByTheirPlaceAndAPublisherWithoutInfoHasNoLogoOrLinks)
{
    WriteFile("inf/Credits.inf",
              CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                          "[Publisher]\n{\n[First]\n{\n[List]\n{\n"
                          "[Design]\n{\nName = \"Ann\"\nSpace = 40\nName = \"Bob\"\nColour = \"ignored\"\n}\n"
                          "[Code]\n{\nName = \"Cid\"\n}\n}\n}\n}\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    ASSERT_TRUE(Active("Credits"));
    // 172 gap, 60 gap, job, 10 gap, Ann, 40 space, 5 gap, Bob, 30 gap, job, 10 gap, Cid, closing 0 gap.
    ASSERT_EQ(Credits().GetItemCount(), 13);
    const std::pair<int, float> gaps[] = {{0, 172.0f}, {1, 60.0f}, {3, 10.0f}, {5, 40.0f},
                                          {6, 5.0f},   {8, 30.0f}, {10, 10.0f}, {12, 0.0f}};
    for (const auto& [index, height] : gaps)
        EXPECT_EQ(HeightAt(index), height) << "item " << index;
}

// A picture of the list is as large as its texture and drawn as a screen
// picture with the icon material, white at the list's opacity.
TEST_F(CreditsScreenTest, APictureIsAsLargeAsItsTextureAndFadesWithTheList)
{
    WriteFile("shaders/materials/IconNoDiff.mat", ReadDataFile("shaders/materials/IconNoDiff.mat"));
    WriteFile("gfx/seal.tga", Picture(32, 16));
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                                             "[Publisher]\n{\n[First]\n{\n[List]\n{\n"
                                             "[Art]\n{\nPicture = \"gfx/seal.tga\"\n}\n}\n}\n}\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    // 172 gap, 60 gap, job, 10 gap, the picture, closing 0 gap.
    ASSERT_EQ(Credits().GetItemCount(), 6);
    float width = 0.0f, height = 0.0f;
    Credits().GetItem(4).GetSize(width, height);
    EXPECT_EQ(width, 32.0f);
    EXPECT_EQ(height, 16.0f);

    const size_t before = UserDraws().size();
    Credits().GetItem(4).Draw(100.0f, 200.0f, 0.5f, 0.0f, false);
    ASSERT_EQ(UserDraws().size(), before + 1);
    const ScreenQuadVertex topLeft = VertexOf<ScreenQuadVertex>(UserDraws().back(), 3);
    EXPECT_EQ(topLeft.x, 100.0f);
    EXPECT_EQ(topLeft.y, 200.0f);
    EXPECT_EQ(topLeft.colour, 0x7FFFFFFFu) << "white at half the opacity";
    EXPECT_EQ(VertexOf<ScreenQuadVertex>(UserDraws().back(), 1).x, 132.0f);
    EXPECT_EQ(Warnings().find("IconNoDiff"), std::string::npos) << Warnings();
}

// The names of a credits file's items are found whatever their letter case,
// as the keys of every data file are: a file whose "Image", "Name", "Space"
// and "Picture" are written in lower or upper case rolls the same list over
// the same background pictures.
TEST_F(CreditsScreenTest, ItemNamesInAnyLetterCaseRollTheSameCredits)
{
    WriteFile("shaders/materials/IconNoDiff.mat", ReadDataFile("shaders/materials/IconNoDiff.mat"));
    WriteFile("gfx/seal.tga", Picture(32, 16));
    const auto keyedAs = [](int (*change)(int)) {
        const auto key = [change](std::string name) {
            std::transform(name.begin(), name.end(), name.begin(), change);
            return name;
        };
        return CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                           "[Image]\n{\n" + key("Image") + " = \"a.tga\", 1\n" + key("Image") + " = \"b.tga\", 1\n}\n" +
                               "[Publisher]\n{\n[P]\n{\n[List]\n{\n[Art]\n{\n" + key("Name") + " = \"Ann\"\n" +
                               key("Space") + " = 40\n" + key("Picture") + " = \"gfx/seal.tga\"\n}\n}\n}\n}\n");
    };
    const auto asWritten = [](int c) { return c; };
    const auto lower = [](int c) { return std::tolower(c); };
    const auto upper = [](int c) { return std::toupper(c); };
    const std::pair<const char*, int (*)(int)> spellings[] = {{"as written", asWritten}, {"lower case", lower},
                                                             {"upper case", upper}};
    std::vector<float> writtenHeights;
    for (const auto& [spelling, change] : spellings)
    {
        SCOPED_TRACE(spelling);
        WriteFile("inf/Credits.inf", keyedAs(change));
        Credits().Start(cCreditsScreen::kCreditsFile);
        ASSERT_TRUE(Active("Credits"));
        // 172 gap, 60 gap, job, 10 gap, Ann, 40 space, 5 gap, the picture, closing 0 gap.
        ASSERT_EQ(Credits().GetItemCount(), 9);
        std::vector<float> heights;
        for (int i = 0; i < Credits().GetItemCount(); ++i)
            heights.push_back(HeightAt(i));
        EXPECT_EQ(heights[5], 40.0f);
        EXPECT_EQ(heights[7], 16.0f) << "the picture";
        if (writtenHeights.empty())
            writtenHeights = heights;
        EXPECT_EQ(heights, writtenHeights);
        Credits().Advance(Now() + 1.5f);
        EXPECT_EQ(Credits().GetPictureIndex(), 1) << "the second background follows the first";
        Credits().Finish();
        Screen("MainMenu").Deactivate();
    }
}

TEST_F(CreditsScreenTest, TheListFadesOutFiveSecondsAfterItHasScrolledOutAndTheFollowUpRunsTwoSecondsLater)
{
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                                             "[Publisher]\n{\n[P]\n{\n[List]\n{\n[J]\n{\nSpace = 768\n}\n}\n}\n}\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    const float outAt = Credits().GetTotalHeight() / 50.0f + 5.0f;
    EXPECT_GT(Credits().GetTotalHeight(), 999.0f);
    EXPECT_TRUE(Credits().Advance(Now() + outAt - 0.05f));
    EXPECT_FALSE(Credits().IsFadingOut());
    EXPECT_EQ(Credits().GetFade(), 1.0f);
    EXPECT_TRUE(Credits().Advance(Now() + outAt + 0.05f));
    EXPECT_TRUE(Credits().IsFadingOut());
    const float end = RunToEnd(outAt + 0.1f, outAt + 5.0f);
    EXPECT_NEAR(end, outAt + 2.05f, 0.11f);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("MainMenu"));
}

TEST_F(CreditsScreenTest, EscapeDuringTheFadeInFadesOutFromWhereTheFadeStood)
{
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown));
    Credits().Start(cCreditsScreen::kCreditsFile);
    const float start = Now();
    Credits().Advance(start + 1.0f);
    EXPECT_NEAR(Credits().GetFade(), 0.5f, 1e-4f);
    Credits().RequestEnd();
    EXPECT_TRUE(Credits().IsFadingOut());
    EXPECT_TRUE(Credits().Advance(start + 1.9f));
    EXPECT_NEAR(Credits().GetFade(), 0.05f, 1e-4f);
    EXPECT_FALSE(Credits().Advance(start + 2.1f));
    EXPECT_TRUE(Active("MainMenu"));

    // The hot key asks for the end too: from no fade at all the next step finishes.
    Screen("MainMenu").Deactivate();
    Credits().Start(cCreditsScreen::kCreditsFile);
    Tap(VK_ESCAPE);
    EXPECT_TRUE(Credits().IsFadingOut());
    EXPECT_FALSE(Credits().Advance(Now() + 1.0f));
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("MainMenu"));
}

TEST_F(CreditsScreenTest, BackgroundPicturesTakeTurnsByTheirOwnTimes)
{
    WriteFile("inf/Credits.inf",
              CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                          "[Image]\n{\nImage = \"a.tga\", 4\nImage = \"b.tga\", 4\nImage = \"c.tga\", 2\n}\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    std::vector<int> seen;
    for (int frame = 1; frame <= 115; ++frame)
    {
        Credits().Advance(Now() + 0.1f * float(frame));
        if (seen.empty() || seen.back() != Credits().GetPictureIndex())
            seen.push_back(Credits().GetPictureIndex());
        if (frame == 39)
        {
            EXPECT_EQ(Credits().GetPictureIndex(), 0);
        }
        if (frame == 79)
        {
            EXPECT_EQ(Credits().GetPictureIndex(), 1);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
}

TEST_F(CreditsScreenTest, AFileChainedOnTheActiveScreenStartsAtItsOwnFirstPicture)
{
    for (const char* picture : {"gfx/a.tga", "gfx/b.tga", "gfx/c.tga"})
        WriteFile(picture, Picture(8, 8));
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"CreditsScreen\", \"Inf\\\\Next.inf\"\nScrollSpeed = 500\n" + kShown,
                                             "[Image]\n{\nImage = \"gfx/a.tga\", 1\nImage = \"gfx/b.tga\", 60\n}\n"));
    WriteFile("inf/Next.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown,
                                          "[Image]\n{\nImage = \"gfx/c.tga\", 3\n}\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    // The first file ends on its second picture and hands over to the next.
    const float end = RunToEnd(0.1f, 20.0f);
    ASSERT_GT(end, 0.0f);
    ASSERT_TRUE(Active("Credits")) << "the chained file plays on the same screen";
    EXPECT_EQ(Credits().GetPictureIndex(), 0);
    // Drawn as every frame draws it: the sanitizers see any read past the pictures.
    Credits().Render();
}

TEST_F(CreditsScreenTest, FollowUpsAndFilesThatShowNothing)
{
    // Not shown: the follow-up runs at once.
    WriteFile("inf/Intro.inf", CreditsFile("Screen = \"Options\"\nOpen = 0\nScrollSpeed = 50\n"));
    Credits().Start(cCreditsScreen::kIntroFile);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("Options"));
    Screen("Options").Deactivate();

    // A chain of files that show nothing, naming themselves, stops.
    WriteFile("inf/Intro.inf", CreditsFile("Screen = \"CreditsScreen\", \"Inf\\\\Intro.inf\"\nOpen = 0\n"
                                           "ScrollSpeed = 50\n"));
    Credits().Start(cCreditsScreen::kIntroFile);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("MainMenu"));
    Screen("MainMenu").Deactivate();

    // A file without its Credits section adds nothing and is shown under the
    // screen information of the file before it. Chained, it names itself as
    // its follow-up then, and the chain stops at the main menu.
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"CreditsScreen\", \"Inf\\\\Broken.inf\"\nScrollSpeed = 500\n" +
                                             kShown));
    WriteFile("inf/Broken.inf", "[Thanks]\n{\n}\n");
    Credits().Start(cCreditsScreen::kCreditsFile);
    ASSERT_TRUE(Active("Credits"));
    float end = RunToEnd(0.1f, 20.0f);
    ASSERT_GT(end, 0.0f);
    ASSERT_TRUE(Active("Credits")) << "the file without its section is shown";
    EXPECT_EQ(Credits().GetItemCount(), 0);
    EXPECT_EQ(Credits().GetScrollSpeed(), 500.0f);
    EXPECT_GT(RunToEnd(end + 0.1f, end + 20.0f), 0.0f);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_NE(Warnings().find("Broken.inf; it stops at the main menu"), std::string::npos) << Warnings();
    Screen("MainMenu").Deactivate();

    // So is a file without its ScreenInfo: it leads to the follow-up of the file before it.
    WriteFile("inf/Intro.inf", CreditsFile("Screen = \"Options\"\nOpen = 0\nScrollSpeed = 70\n"));
    Credits().Start(cCreditsScreen::kIntroFile);
    ASSERT_TRUE(Active("Options"));
    Screen("Options").Deactivate();
    WriteFile("inf/Intro.inf", "[Credits]\n{\n" + kAnn + "}\n");
    Credits().Start(cCreditsScreen::kIntroFile);
    ASSERT_TRUE(Active("Credits"));
    EXPECT_EQ(Credits().GetItemCount(), 0) << "no items without the ScreenInfo";
    EXPECT_EQ(Credits().GetScrollSpeed(), 70.0f);
    end = RunToEnd(0.1f, 20.0f);
    EXPECT_GT(end, 0.0f);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("Options"));
    Screen("Options").Deactivate();

    // The diary of a level with its back screen; a level without an entry starts at once.
    WriteFile("inf/Intro.inf", CreditsFile("Screen = \"Diary\", \"levels/one.level\", \"PlayCampaign\"\nOpen = 0\n"
                                           "ScrollSpeed = 50\n"));
    Credits().Start(cCreditsScreen::kIntroFile);
    EXPECT_TRUE(Active("GameViewport"));
}

// A chain stops at the main menu where it would read one of its files a
// second time, under whatever name the file is given.
TEST_F(CreditsScreenTest, AChainStopsAtTheMainMenuBeforeItShowsAFileASecondTime)
{
    const std::string rest = "ScrollSpeed = 500\n" + kShown;
    WriteFile("inf/Next.inf", CreditsFile("Screen = \"CreditsScreen\", \"INF\\\\CREDITS.INF\"\n" + rest));
    const std::pair<const char*, int> chains[] = {{"inf/credits.inf", 1}, {"Inf\\\\Next.inf", 2}};
    for (const auto& [followUp, files] : chains)
    {
        SCOPED_TRACE(followUp);
        WriteFile("inf/Credits.inf", CreditsFile(std::string("Screen = \"CreditsScreen\", \"") + followUp + "\"\n" + rest));
        Credits().Start(cCreditsScreen::kCreditsFile);
        float end = 0.0f;
        for (int shown = 0; shown < files; ++shown)
        {
            ASSERT_TRUE(Active("Credits")) << "file " << shown + 1 << " shows";
            end = RunToEnd(end + 0.1f, end + 20.0f);
            ASSERT_GT(end, 0.0f);
        }
        EXPECT_FALSE(Active("Credits")) << "the first file does not show again";
        EXPECT_TRUE(Active("MainMenu"));
        Screen("MainMenu").Deactivate();
    }
    EXPECT_NE(Warnings().find("the chain comes back to"), std::string::npos) << Warnings();
}

// Escape or a click ends the file on screen only: the chain goes on to its
// next file, on the same screen, and an end asked for there runs that
// file's follow-up.
TEST_F(CreditsScreenTest, AnEndAskedForEndsTheFileOnScreenAndTheChainGoesOn)
{
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"CreditsScreen\", \"Inf\\\\Next.inf\"\nScrollSpeed = 50\n" + kShown));
    WriteFile("inf/Next.inf", CreditsFile("Screen = \"Options\"\nScrollSpeed = 50\n" + kShown, kAnn));
    Credits().Start(cCreditsScreen::kCreditsFile);
    ASSERT_EQ(Credits().GetItemCount(), 2) << "the first file: its opening and closing gaps";
    Credits().Advance(Now() + 1.0f);
    Credits().RequestEnd();
    const float end = RunToEnd(1.1f, 10.0f);
    ASSERT_GT(end, 0.0f);
    EXPECT_TRUE(Active("Credits")) << "the next file is shown";
    EXPECT_FALSE(Active("Options"));
    EXPECT_EQ(Credits().GetItemCount(), 6) << "its gaps, job and name";
    EXPECT_FALSE(Credits().IsFadingOut());

    Credits().Advance(Now() + end + 1.0f);
    Credits().RequestEnd();
    EXPECT_GT(RunToEnd(end + 1.1f, end + 10.0f), 0.0f);
    EXPECT_FALSE(Active("Credits"));
    EXPECT_TRUE(Active("Options")) << "the last file's follow-up runs";
}

// A scroll speed is taken as written: a list held still or moving down never
// leaves the screen, and Escape or a click on it ends the file.
TEST_F(CreditsScreenTest, AScrollSpeedIsTakenAsWrittenAndTheListThatNeverLeavesEndsOnEscapeOrAClick)
{
    const struct
    {
        const char* speed;
        float read;
        bool click;
    } cases[] = {{"0", 0.0f, false}, {"-5", -5.0f, true}, {"\"fast\"", 0.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.speed);
        WriteFile("inf/Credits.inf",
                  CreditsFile(std::string("Screen = \"Options\"\nScrollSpeed = ") + c.speed + "\n" + kShown, kAnn));
        Credits().Start(cCreditsScreen::kCreditsFile);
        EXPECT_EQ(Credits().GetScrollSpeed(), c.read);
        Wait(60000, 1000);
        Frame();
        ASSERT_TRUE(Active("Credits")) << "a minute on, the list has not left";
        EXPECT_FALSE(Credits().IsFadingOut());
        if (c.click)
            Click("Credits", "Window");
        else
            Tap(VK_ESCAPE);
        EXPECT_TRUE(Credits().IsFadingOut());
        Wait(2500, 500);
        Frame();
        EXPECT_FALSE(Active("Credits"));
        ASSERT_TRUE(Active("Options")) << "the file's follow-up runs";
        Screen("Options").Deactivate();
    }
}

TEST_F(CreditsScreenTest, ClosingTheCampaignCompletedScreenRollsTheCreditsInTheMenus)
{
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\n" + kShown));
    Screen("CampaignCompleted").Activate();
    Dialog<cCampaignCompleted>().Close();
    EXPECT_FALSE(Active("CampaignCompleted"));
    EXPECT_TRUE(Active("Credits"));
    EXPECT_EQ(game->GetState(), 2);
}

TEST_F(CreditsScreenTest, TheSpokenTrackPlaysWithTheSequenceAndEndsWithIt)
{
    WriteFile("sounds/voice.wav", ReadDataFile("sounds/gui/activate.wav"));
    WriteFile("inf/Credits.inf", CreditsFile("Screen = \"MainMenu\"\nScrollSpeed = 50\nOpen = 1\n"
                                             "Sound = \"sounds/voice.wav\"\n"));
    Credits().Start(cCreditsScreen::kCreditsFile);
    ASSERT_NE(Credits().GetSpeech(), nullptr);
    EXPECT_TRUE(Credits().GetSpeech()->IsPlaying());
    Credits().Finish();
    EXPECT_EQ(Credits().GetSpeech(), nullptr) << "the track ends with the sequence";
}
