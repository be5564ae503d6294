// The campaign and save screens over a save folder of the test's own: the
// listing (newest first, equal times by name, unreadable saves by file
// name), new and saved starts, saving, overwriting, deleting and skipping,
// the restart point, and the proposed name in two locales.
#include "Game/Screens/PlayCampaign.h"
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/CreditsScreen.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/Prism/PrismListBox.h"
#include "Game/App/Flow/Campaign.h"
#include "TestSupport/SaveFolderGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace
{
// The second mission is named by a text id, as the bundled campaign names its missions.
constexpr const char* kCampaign = "[One]\n{\nNAME = \"Landing\"\nFILENAME = \"levels/one.level\"\n}\n"
                                  "[Two]\n{\nNAME = \"#iMISSION_BRIDGE#\"\nFILENAME = \"levels/two.level\"\n}\n"
                                  "[Three]\n{\nNAME = \"Hill\"\nFILENAME = \"levels/three.level\"\n}\n";
// In hexadecimal this is 6553f100, the file name the tests expect for a save made at this second.
constexpr std::time_t kNoon = 1700000000; // 14 Nov 2023, 22:13:20 UTC

// Tests work on save files in a folder of their own and press the screens' buttons by firing their
// events. The program's path "Save\\x.dat" and the tree's "SaveFolder/x.dat" name the same file,
// which lets a test write a save through cCampaignState and then age or remove it directly. Two
// times are kept apart: `clock` is what the save screen takes for the present, while m_Base is the
// real time from which file ages are counted. The listing order depends on the second, new file
// names on the first.
class PlayCampaignTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        // This guard takes over from the one in the base fixture, so saves go to SaveFolder
        // instead of PlayerSave.
        m_Saves = std::make_unique<cSaveFolderGuard>(m_Tree.Root() / "SaveFolder");
        std::filesystem::create_directories(m_Tree.Root() / "SaveFolder");
        std::filesystem::create_directories(m_Tree.Root() / "inf" / "Gamelogic");
        WriteFile("inf/Campaigns.inf", kCampaign);
        for (const char* level : {"one", "two", "three"})
            WriteLevel(level);
        // The default soldier pool has the format of a saved campaign, so an unnamed state at
        // level 0 serves as one.
        SaveState("Inf\\Gamelogic\\DefSoldierPool.inf", "", 0);
        WriteFile("Text/English.txt", "[MISSION_BRIDGE][Bridge]\n");
        StartGame();
        Screen("LegalScreen").Deactivate();
        // The function reads the member at each call, so a test could move `clock` later. It is
        // set after StartGame because the dialog belongs to that game; another start would need it
        // set again.
        Dialog<cSaveScreen>().SetClock([this] { return clock; });
    }
    void TearDown() override
    {
        // The base destroys the game first, while the save folder still points into the test's
        // tree; only then is the guard released.
        cScreensFixture::TearDown();
        m_Saves.reset();
    }
    static void SaveState(const std::string& file, const char* name, int level)
    {
        // A local state keeps the shared campaign instance out of it, which some tests check for
        // changes.
        cCampaignState state;
        state.SetLoadName(name);
        state.SetLoadLevel(level);
        cCampaignState::Save(file.c_str(), state);
    }
    // A saved campaign whose file time is `age` seconds in the past.
    void SaveAged(const std::string& file, const char* name, int level, int age)
    {
        SaveState("Save\\" + file, name, level);
        Age(file, age);
    }
    void Age(const std::string& file, int age)
    {
        // Writing a file renews its time, so the age must be set after the save. A greater age
        // means an older file: 300 sorts behind 10.
        std::filesystem::last_write_time(m_Tree.Root() / "SaveFolder" / file, m_Base - std::chrono::seconds(age));
    }
    cPrismListBox& List(const char* screen, const char* name)
    {
        return dynamic_cast<cPrismListBox&>(Control(screen, name));
    }
    std::vector<std::string> Lines(const char* screen, const char* name)
    {
        std::vector<std::string> lines;
        cPrismListBox& list = List(screen, name);
        // Text and value are joined so that one comparison covers both: a save called "Newest" at
        // index 0 reads "Newest=0".
        for (int i = 0; i < list.GetItemCount(); ++i)
            lines.push_back(Str(list.GetItemText(i)) + "=" + std::to_string(list.GetItemValue(i)));
        return lines;
    }
    cPrismEditField& Field() { return dynamic_cast<cPrismEditField&>(Control("SaveScreen", "SaveField")); }
    void Press(const char* screen, const char* control)
    {
        // The release event is what these buttons act on. Firing it directly needs no cursor
        // position or GUI frames, unlike Click.
        Control(screen, control).GetEvents().Fire(kGuiButtonReleased, -1);
    }
    int SaveFiles() const
    {
        int count = 0;
        // The comparison adds 1 for a .dat file and 0 for another.
        for (const auto& entry : std::filesystem::directory_iterator(m_Tree.Root() / "SaveFolder"))
            count += entry.path().extension() == ".dat";
        return count;
    }
    static int SavedLevel(const std::string& file)
    {
        cCampaignState state;
        cCampaignState::Load(file.c_str(), false, state);
        return state.GetLoadLevelRef();
    }

    std::time_t clock = kNoon;

private:
    std::unique_ptr<cSaveFolderGuard> m_Saves;
    // Whole seconds, so that equal ages give equal file times.
    std::filesystem::file_time_type m_Base =
        std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now());
};
} // namespace

TEST_F(PlayCampaignTest, WithoutSavesOnlyTheNewCampaignLineIsOfferedAndStartsTheIntroThenTheFirstMission)
{
    // A new campaign reads this script when Start is pressed; without the file it ends in an
    // error, as the next test shows.
    WriteFile("inf/Intro.inf", "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"Diary\", \"levels/one.level\", "
                               "\"PlayCampaign\"\nOpen = 1\nScrollSpeed = 50\n}\n}\n");
    // The background has to be running first, or finding it stopped later would prove nothing.
    Screen("BackgroundScreen").Activate();
    Screen("PlayCampaign").Activate();
    EXPECT_EQ(Lines("PlayCampaign", "AvailableCampaignsList").size(), 1u);
    EXPECT_EQ(List("PlayCampaign", "AvailableCampaignsList").GetItemValue(0), 0);
    EXPECT_EQ(List("PlayCampaign", "AvailableCampaignsList").GetSelected(), 0);
    Press("PlayCampaign", "Start");
    EXPECT_FALSE(Active("PlayCampaign"));
    EXPECT_TRUE(Active("Credits")) << "a new campaign opens on its intro";
    EXPECT_FALSE(Active("BackgroundScreen")) << "the menu's scene stops behind the intro";
    // The mission starts only once the intro is over. Ending is requested first, and the very long
    // step then carries the intro past its close in one call.
    Dialog<cCreditsScreen>().RequestEnd();
    Dialog<cCreditsScreen>().Advance(1.0e6f);
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_EQ(game->CampaignFlagRef(), 1);
    EXPECT_FALSE(game->GetMultiplayer());
    EXPECT_EQ(game->GetLocalSide(), 2);
    // Starting a mission also writes the restart point, here at level 0 for the first mission.
    EXPECT_EQ(SavedLevel(CampaignFiles::kRestartFile), 0);
    EXPECT_FALSE(Active("BackgroundScreen"));
}

// The missing intro is the designer's fault, which goes on to the player's
// click from the menu, where he can go on.
TEST_F(PlayCampaignTest, ANewCampaignWhoseIntroIsMissingEndsAtTheMenuWithItsSceneWithTheReadersError)
{
    Screen("BackgroundScreen").Activate();
    Screen("PlayCampaign").Activate();
    // The text stays empty if nothing is thrown, so the search for the file name below fails in
    // that case too.
    std::string raised;
    try
    {
        Press("PlayCampaign", "Start");
    }
    catch (const cException& error)
    {
        raised = error.GetMessage().GetString();
    }
    EXPECT_NE(raised.find("Intro.inf"), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_TRUE(Active("BackgroundScreen"));
}

TEST_F(PlayCampaignTest, SavesAreListedNewestFirstEqualTimesByNameAndUnreadableOnesByFileName)
{
    // The ages give the order 10, 100, 100, 200, 300. Of the two equal ones c.dat is written
    // before b.dat, so the order of writing cannot produce the expected result by chance.
    SaveAged("a.dat", "Oldest", 1, 300);
    SaveAged("c.dat", "Same C", 1, 100);
    SaveAged("b.dat", "Same B", 2, 100);
    SaveAged("d.dat", "Newest", 2, 10);
    WriteFile("SaveFolder/e.dat", "[broken\n{\n");
    Age("e.dat", 200);
    // Level 7 marks the running campaign. Reading the saves for the list must not load them into
    // the shared instance.
    cCampaignState::Instance()->SetLoadLevel(7);
    Screen("PlayCampaign").Activate();
    std::vector<std::string> lines = Lines("PlayCampaign", "AvailableCampaignsList");
    ASSERT_FALSE(lines.empty());
    // An item's value is its save's index. With five saves these are 0 to 4, and the new
    // campaign's line takes the next number, 5; with no saves it takes 0.
    EXPECT_EQ(List("PlayCampaign", "AvailableCampaignsList").GetItemValue(0), 5) << "the new campaign's line";
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{"Newest=0", "Same B=1", "Same C=2", "e.dat=3", "Oldest=4"}));
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 7) << "listing leaves the running campaign alone";

    List("PlayCampaign", "AvailableCampaignsList").SetSelected(4);
    Press("PlayCampaign", "Start");
    EXPECT_TRUE(Active("MessageBox")) << "an unreadable save is refused";
    EXPECT_TRUE(Active("PlayCampaign"));
    Screen("MessageBox").Deactivate();

    std::filesystem::remove(m_Tree.Root() / "SaveFolder" / "b.dat");
    List("PlayCampaign", "AvailableCampaignsList").SetSelected(2);
    Press("PlayCampaign", "Start");
    EXPECT_TRUE(Active("MessageBox")) << "a save gone since the listing is refused";
    Screen("MessageBox").Deactivate();

    Screen("BackgroundScreen").Activate();
    List("PlayCampaign", "AvailableCampaignsList").SetSelected(1);
    Press("PlayCampaign", "Start");
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_FALSE(Active("BackgroundScreen"));
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 2);
    EXPECT_EQ(SavedLevel(CampaignFiles::kRestartFile), 2);
}

TEST_F(PlayCampaignTest, SavingAndSkippingBothMoveOnByOneMission)
{
    // The screen stands between missions: a save made at level 0 stores level 1, the mission to
    // play next.
    cCampaignState::Instance()->SetLoadLevel(0);
    Screen("SaveScreen").Activate();
    Field().SetText("Mine");
    Press("SaveScreen", "SaveButton");
    EXPECT_EQ(SaveFiles(), 1);
    EXPECT_EQ(SavedLevel("Save\\6553f100.dat"), 1) << "named by the second in hexadecimal";
    EXPECT_EQ(SavedLevel(CampaignFiles::kRestartFile), 1);
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 1);
    EXPECT_FALSE(Active("SaveScreen"));

    Screen("SaveScreen").Activate();
    // Escape skips the save but not the step forward, so the level goes from 1 to 2 and the
    // restart point follows.
    Tap(VK_ESCAPE);
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 2);
    EXPECT_EQ(SavedLevel(CampaignFiles::kRestartFile), 2);
    EXPECT_EQ(SaveFiles(), 1) << "skipping writes no save";
}

TEST_F(PlayCampaignTest, AListedNameOverwritesItsSaveAndTwoNewSavesInOneSecondMakeTwoFiles)
{
    // The clock stands still, so the names compete for one second. "First" takes 6553f100, "first"
    // finds it in use and moves to 6553f101, and the second "First" goes back into its own file.
    for (const char* name : {"First", "first", "First"})
    {
        // Each save moves the campaign on, so the level is put back to give the three passes the
        // same start.
        cCampaignState::Instance()->SetLoadLevel(0);
        Screen("SaveScreen").Activate();
        Field().SetText(name);
        Press("SaveScreen", "SaveButton");
        Screen("GameViewport").Deactivate();
    }
    EXPECT_EQ(SaveFiles(), 2) << "a name differing in case is a new save; the same name overwrites";
    EXPECT_TRUE(std::filesystem::exists(m_Tree.Root() / "SaveFolder" / "6553f100.dat"));
    EXPECT_TRUE(std::filesystem::exists(m_Tree.Root() / "SaveFolder" / "6553f101.dat"));
}

TEST_F(PlayCampaignTest, ChoosingALineAndSavingOverwritesThatSaveUnderTheNameTheLineReads)
{
    // An older save that stored the mission's text id as its name.
    SaveAged("a.dat", "#iMISSION_BRIDGE#", 1, 100);
    cCampaignState::Instance()->SetLoadLevel(0);
    Screen("SaveScreen").Activate();
    EXPECT_EQ(Lines("SaveScreen", "ExistingCampaignsList"), std::vector<std::string>{"Bridge=0"});
    // The screen opens with a proposed name in the field. Emptying it makes sure that the "Bridge"
    // found below comes from the chosen line.
    Field().SetText("");
    List("SaveScreen", "ExistingCampaignsList").SetSelected(0);
    Control("SaveScreen", "ExistingCampaignsList").GetEvents().Fire(kGuiButtonPressed, -1);
    ASSERT_EQ(Str(Field().GetText()), "Bridge");
    Press("SaveScreen", "SaveButton");
    EXPECT_EQ(SaveFiles(), 1) << "the chosen save is overwritten, no new one made";
    cCampaignState saved;
    cCampaignState::Load("Save\\a.dat", false, saved);
    // The file now holds the plain text, no longer the text id that it was saved with.
    EXPECT_EQ(Str(saved.GetLoadNameRef()), "Bridge");
    EXPECT_EQ(saved.GetLoadLevelRef(), 1);
}

TEST_F(PlayCampaignTest, DeleteAsksFirstAndAnEmptyNameSavesNothing)
{
    SaveAged("a.dat", "Old", 1, 100);
    Screen("SaveScreen").Activate();
    // The proposed name has to be removed, or the button would save under it.
    Field().SetText("");
    Press("SaveScreen", "SaveButton");
    EXPECT_TRUE(Active("SaveScreen"));
    List("SaveScreen", "ExistingCampaignsList").SetSelected(0);
    Control("SaveScreen", "ExistingCampaignsList").GetEvents().Fire(kGuiButtonPressed, -1);
    EXPECT_EQ(Str(Field().GetText()), "Old");
    Press("SaveScreen", "DeleteButton");
    ASSERT_TRUE(Active("AreYouSure"));
    // "No" leaves the file in place. The same question answered with "Yes" removes it and takes
    // its line off the list.
    Control("AreYouSure", "No").GetEvents().Fire(kGuiButtonReleased, -1);
    EXPECT_EQ(SaveFiles(), 1);
    Press("SaveScreen", "DeleteButton");
    Control("AreYouSure", "Yes").GetEvents().Fire(kGuiButtonReleased, -1);
    EXPECT_EQ(SaveFiles(), 0);
    EXPECT_TRUE(Lines("SaveScreen", "ExistingCampaignsList").empty());
}

TEST_F(PlayCampaignTest, TheProposedNameNamesTheNextMissionInTheUsersDateAndTimeForms)
{
    // The name shows local time, so the zone is fixed for the result to be the same on each
    // machine. tzset makes the C library take up the changed variable.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(Str(CampaignFiles::ProposeSaveName("Bridge", kNoon, "C")), "Bridge 11/14/23 22:13");
    const CString german = CampaignFiles::ProposeSaveName("Bridge", kNoon, "de_DE.UTF-8");
    const CString american = CampaignFiles::ProposeSaveName("Bridge", kNoon, "en_US.UTF-8");
    // A locale that is not installed yields the "C" form, which is how its absence is recognised.
    // The skip also leaves out the checks below.
    if (Str(german) == "Bridge 11/14/23 22:13")
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(Str(german), "Bridge 14.11.2023 22:13");
    EXPECT_EQ(Str(american), "Bridge 11/14/2023 10:13 PM");

    // At level 0 the next mission is the second one, whose text id reads "Bridge". The date comes
    // from the fixture's clock.
    cCampaignState::Instance()->SetLoadLevel(0);
    Dialog<cSaveScreen>().SetTimeLocale("C");
    Screen("SaveScreen").Activate();
    EXPECT_EQ(Str(Field().GetText()), "Bridge 11/14/23 22:13");
}
