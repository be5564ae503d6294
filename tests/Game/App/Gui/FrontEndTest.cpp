// The front end end to end: the program object on a copy of the bundled
// data tree (as scripts/run.sh runs it, without the intro movies), drawing
// on the real device in a window under Xvfb, its frames read back. The
// legal screen, the main menu over the moving background, the options, a
// scenario started into play through its briefing and opening cut scene, a
// popup, the wait cover, and the quit; the credits over their own pictures;
// a campaign from its first mission into its second; in the demo scenario,
// the fog of war keeping an enemy squad dark and undrawn until the player's
// squad, sent towards it, spots it; the demo scenario played to its end by
// the player's orders, won and lost, on clocks the test runs, ending on the
// finished screen that reads the world's losses and the mission's time; on
// a 1024 x 768 view, the lobby's name field's cursor drawn at the view's
// scale at the end of the typed text.
#include "Common/Prism/Prism.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/System/Random.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/Audio/Messages.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Shell/MoviePlayer.h"
#include "Game/App/World/World.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/LoadingScreen.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/MissionFinished.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/PlayCampaign.h"
#include "Game/Screens/PlayScenario.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/UserInterface.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/FreePorts.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/StdString.h"
#include "Terrain/DemoLandscape.h"
#include "Game/App/DemoMissionOrders.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <wx/image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kProgramInf = "[Default]\n{\nEditorMode = 0\nLevel = \"levels/demo.level\"\nDebugMode = 0\n"
                                    "FmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\nXResolution = 800\nYResolution = 600\n}\n";
constexpr DWORD kGold = 0xF1D326;
// The mission's opening plays its radio briefing in real time: ten frames a
// second show it as well as a machine drawing flat out.
constexpr std::chrono::milliseconds kOpeningFramePeriod{100};

class FrontEndTest : public BundledAppTest
{
protected:
    // Pixels of the last frame in the rectangle of the 800 x 600 space that `accept` takes.
    template <class tAccept>
    int Count(int x0, int y0, int x1, int y1, tAccept accept) const
    {
        int count = 0;
        for (int y = y0 * device->height / 600; y < y1 * device->height / 600; ++y)
            for (int x = x0 * device->width / 800; x < x1 * device->width / 800; ++x)
                count += accept(device->Pixel(x, y));
        return count;
    }
    // Pixels of the rectangle near the colour.
    int Near(DWORD colour, int x0, int y0, int x1, int y1) const
    {
        return Count(x0, y0, x1, y1, [colour](DWORD p) {
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((p >> shift) & 0xFF) - int((colour >> shift) & 0xFF)) <= 40;
            return near;
        });
    }
    // Pixels of the rectangle of a strong green, as the popup's thin letters
    // show over the landscape: green bright and well above red and blue.
    int Green(int x0, int y0, int x1, int y1) const
    {
        return Count(x0, y0, x1, y1, [](DWORD p) {
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            return g >= 170 && g - r >= 100 && g - b >= 100;
        });
    }

    // The legal screen skipped: the main menu over its moving background.
    void SkipToTheMainMenu()
    {
        cDialog::DeactivateGuiScreen("LegalScreen");
        Dialog<cBackgroundScreen>().Show(cLegalScreen::kMenuBackground);
        cDialog::ActivateGuiScreen("MainMenu");
        RunFrames(2);
    }

    // The program started on the bundled tree and its first frame drawn.
    bool StartTheProgram()
    {
        MakeReadBackApp(kProgramInf, true);
        CopyTheBundledTree(kProgramInf);
        if (!app->InitInstance())
            return false;
        app->SetActive(true);
        return RunFrames(1);
    }

    // The program started, the legal screen skipped.
    bool StartOnTheMainMenu()
    {
        if (!StartTheProgram())
            return false;
        SkipToTheMainMenu();
        return true;
    }

    // The program started, from the scenario screen into the demo level's
    // briefing, the pointer out of its way.
    bool StartOnTheDemoBriefing()
    {
        if (!StartTheProgram())
            return false;
        cDialog::DeactivateGuiScreen("MainMenu");
        cDialog::DeactivateGuiScreen("LegalScreen");
        cDialog::ActivateGuiScreen("PlayScenario");
        RunFrames(2);
        Dialog<cPlayScenario>().StartScenario();
        MouseOver(400, 590);
        return Active(cDiary::kName);
    }

    // The file names of the saved campaigns in the save folder, sorted.
    std::vector<std::string> SavedCampaignFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(tree.Root() / "Save"))
            if (entry.path().extension() == ".dat")
                files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    cLogFolderGuard logs{tree.Root() / "log"};
    cSaveFolderGuard saves{tree.Root() / "Save"};
};
} // namespace

TEST_F(FrontEndTest, FromTheLegalScreenThroughTheMenusIntoPlayAndOut)
{
    MakeReadBackApp(kProgramInf, true);
    CopyTheBundledTree(kProgramInf);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    // The first frames under the sanitizers may outlast the legal screen's
    // five seconds, after which it has moved on to the menu: shown again, its
    // wait starts again, so that Escape reaches it and not the menu after it.
    EXPECT_TRUE(Active("LegalScreen") || Active("MainMenu")) << "the program opens on the legal screen";
    ASSERT_TRUE(RunFrames(2));
    cDialog::DeactivateGuiScreen("MainMenu");
    cDialog::DeactivateGuiScreen("LegalScreen");
    cDialog::ActivateGuiScreen("LegalScreen");

    // Escape: the main menu over the moving background, its veil lifting.
    Key(VK_ESCAPE);
    ASSERT_TRUE(Active("MainMenu"));
    EXPECT_FALSE(IsQuitPosted()) << "the menu's own Escape did not see the key";
    EXPECT_TRUE(Active("BackgroundScreen"));
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && Dialog<cScreenCover>().GetFade().GetFadeState() == 0.0f; }));
    RunFrames(2);
    const std::vector<std::vector<uint8_t>> first = device->rows;
    EXPECT_GT(Near(kGold, 360, 555, 440, 580), 6) << "the version banner";
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && device->rows != first; }, 400));
    EXPECT_GT(Near(kGold, 360, 555, 440, 580), 6) << "the banner stays in place";

    // Options: texture detail and the music slider apply at once; Back writes them.
    Dialog<cMainMenu>().OpenOptions();
    RunFrames(2);
    auto& texture = dynamic_cast<cPrismPopupMenu&>(Control("Options", "TextureDetailPopup"));
    texture.selected = 1;
    texture.GetEvents().Fire(kGuiButtonPressed, -1);
    EXPECT_EQ(cGfxApi::GetCachedStageState(0, D3DTSS_MAXMIPLEVEL), 1);
    dynamic_cast<cPrismSlider&>(Control("Options", "MusicSlider")).SetPosition(4);
    EXPECT_EQ(cSoundEngine::Instance().GetGroupVolume("Music"), 40);
    Dialog<cOptions>().Back();
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_NE(tree.Read("inf/options.inf").find("TextureDetail = 1"), std::string::npos);

    // The scenario list holds the demo level; Start plays it.
    cDialog::DeactivateGuiScreen("MainMenu");
    cDialog::ActivateGuiScreen("PlayScenario");
    RunFrames(2);
    auto& list = dynamic_cast<cPrismListBox&>(Control("PlayScenario", cPlayScenario::kListControl));
    ASSERT_GE(list.GetItemCount(), 1);
    EXPECT_EQ(Str(list.GetItemData(0)), "levels/demo.level");
    Dialog<cPlayScenario>().StartScenario();
    ASSERT_TRUE(Active(cDiary::kName)) << "the demo level's briefing comes first";
    // The mission opens on its cut scene, which hides the interface behind
    // the letterbox; once it has ended the interface is back. (Under the
    // sanitizers the load is long and the game clocks' catching up may play
    // the whole scene within the first frames.)
    Press(cDiary::kName, "Next");
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_EQ(Game().GetState(), cGame::ePlay);
    auto& covers = Dialog<cScreenCover>();
    ASSERT_TRUE(FramesEveryUntil(kOpeningFramePeriod, [&] {
        return cESGlobalVariables::Instance()->Find("Demo.CutEnd") && covers.GetFadeTarget() == 1.0f &&
               Active("InGameScreen") && covers.GetFade().GetFadeState() == 0.0f;
    })) << "the cut scene ends and gives the interface back";
    EXPECT_TRUE(covers.GetLetterboxAfterHide()) << "the cut scene hid the interface behind the letterbox";
    // The radio briefing over the cut scene is said out, its panel gone.
    ASSERT_TRUE(FramesEveryUntil(kOpeningFramePeriod, [&] { return Game().GetMessages()->GetQueueLength() == 0; }))
        << "the briefing ends";
    RunFrames(3);

    // An objective's popup shows green, then fades away.
    Game().GetWorld()->ShowPopupText("Objective: hold the ford");
    RunFrames(3);
    EXPECT_GT(Green(100, 100, 700, 150), 50) << "a green popup";
    EXPECT_TRUE(PumpUntil([&] { return RunFrames(1) && Green(100, 100, 700, 150) == 0; }, 5000)) << "gone in time";

    // The wait cover: once black, the frames stop.
    Game().GetWorld()->SetSquadPlayerControlEnabled(false);
    Frame()->RunCommand(32863);
    ASSERT_TRUE(PumpUntil([&] { return Game().GetCoversShown(); }));
    const int drawn = device->frames;
    PumpFor(20);
    EXPECT_EQ(device->frames, drawn) << "covered, no frame is drawn";
    Game().HideCovers();
    Game().GetWorld()->SetSquadPlayerControlEnabled(true);

    // Back in the menu, Quit closes the letterbox and ends the program with its settings written.
    Game().EndMission();
    cDialog::DeactivateGuiScreen("GameViewport");
    cDialog::DeactivateGuiScreen("InGameScreen");
    Dialog<cBackgroundScreen>().Show(cLegalScreen::kMenuBackground);
    cDialog::ActivateGuiScreen("MainMenu");
    RunFrames(2);
    std::filesystem::remove(tree.Root() / "inf/options.inf");
    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
    EXPECT_EQ(cGame::Existing(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(tree.Root() / "inf/options.inf")) << "written at the end";
}

// The bundled program settings in a window: the game is seen in the
// resolution the options show, and the program settings name the same size.
TEST_F(FrontEndTest, InAWindowTheViewTheOptionsAndTheProgramSettingsShowOneResolution)
{
    std::ifstream in(std::filesystem::path(VANTREL_DATA_DIR) / "inf/program.inf");
    std::string bundled(std::istreambuf_iterator<char>(in), {});
    const auto movies = bundled.find("FmvOn = 1");
    ASSERT_NE(movies, std::string::npos);
    bundled.replace(movies, 9, "FmvOn = 0");
    MakeReadBackApp(bundled, true);
    CopyTheBundledTree(bundled.c_str());
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    RECT view = {};
    ASSERT_TRUE(PumpUntil([&] {
        Frame()->GetView().GetClientRect(&view);
        return RunFrames(1) && device->width == view.right && device->height == view.bottom;
    }));
    EXPECT_EQ(view.right, 800) << "the first start's mode, 800 x 600";
    EXPECT_EQ(view.bottom, 600);
    EXPECT_NE(bundled.find("XResolution = 800"), std::string::npos);
    EXPECT_NE(bundled.find("YResolution = 600"), std::string::npos);
    const auto& shown = dynamic_cast<const cPrismText&>(Control("Options", "ResolutionValue"));
    EXPECT_STREQ(shown.GetText().GetString(), "800x600x24");
}

// A drop-down list of the options opens in the frame its menu background
// gives: the frame's lines in their colour, under the list's fill.
TEST_F(FrontEndTest, AnOptionsDropDownListOpensInItsFrame)
{
    ASSERT_TRUE(StartOnTheMainMenu());
    Click("MainMenu", "Options");
    ASSERT_TRUE(Reaches("Options"));
    Click("Options", "Gameplay");
    Click("Options", "DifficultyLevelPopup");
    auto& list = dynamic_cast<cPrismPopupMenu&>(Control("Options", "DifficultyLevelPopup"));
    ASSERT_TRUE(list.IsOpen());
    ASSERT_TRUE(RunFrames(2));
    // The frame (200, 200, 160) lies two units round the list, under the
    // list's fill (16, 32, 16 at 192 of 255): whatever is behind, its lines
    // show in one colour. Its own background covers its top and left lines;
    // the bottom and right ones lie beyond it.
    const auto framed = [this](int x0, int y0, int x1, int y1) {
        return Count(x0, y0, x1, y1, [](DWORD p) {
            return std::abs(int(p >> 16 & 0xFF) - 0x3E) <= 6 && std::abs(int(p >> 8 & 0xFF) - 0x4A) <= 6 &&
                   std::abs(int(p & 0xFF) - 0x34) <= 6;
        });
    };
    const int x = int(list.GetX()), y = int(list.GetY());
    const int width = int(list.GetWidth()), height = int(list.GetListHeight());
    ASSERT_GT(height, 20);
    EXPECT_GT(framed(x + width / 3, y + height, x + width * 2 / 3, y + height + 4), width / 4) << "the bottom line";
    EXPECT_GE(framed(x + width, y + height / 3, x + width + 4, y + height * 2 / 3), height / 5) << "the right line";
    CloseLikeAPlayer();
}

TEST_F(FrontEndTest, TheCreditsShowTheirBackdropAndNamesInTheirOwnFont)
{
    MakeReadBackApp(kProgramInf, true);
    CopyTheBundledTree(kProgramInf);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_NE(g_Text, nullptr);
    EXPECT_GT(g_Text->GetFontHeight("folio"), g_Text->GetFontHeight("sima")) << "the names' font is bundled";

    cDialog::DeactivateGuiScreen("LegalScreen");
    cDialog::ActivateGuiScreen("MainMenu");
    RunFrames(2);
    Control("MainMenu", "Credits").GetEvents().Fire(kGuiButtonReleased, -1);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && Active(cCreditsScreen::kName); }));
    // The names in white over the picture, left of where the pointer rests,
    // once the credits have faded in.
    const auto whiteNames = [&] {
        return Count(150, 75, 480, 525, [](DWORD p) { return (p & 0xF0F0F0) == 0xF0F0F0; }) > 40;
    };
    EXPECT_TRUE(PumpUntil([&] { return RunFrames(1) && whiteNames(); }, 400)) << "white names";
    // The dusk picture: a dark violet sky over the upper screen, between the letterbox bars.
    EXPECT_GT(Near(0x301C30, 0, 90, 800, 150), 800 * 60 / 3) << "the dusk sky";

    // The menu's music ends with the program, not in the next test's.
    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

TEST_F(FrontEndTest, ACampaignRunsFromTheMainMenuThroughItsFirstMissionToTheSecondsDiary)
{
    ASSERT_TRUE(StartOnTheMainMenu());

    // A new campaign: the intro first, then the first mission's diary.
    Press("MainMenu", "Campaign");
    ASSERT_TRUE(Active(cPlayCampaign::kName));
    Press(cPlayCampaign::kName, "Start");
    ASSERT_TRUE(Reaches(cCreditsScreen::kName)) << "the campaign opens on its intro";
    EXPECT_FALSE(Active(cBackgroundScreen::kName)) << "the menu's scene stops behind it";
    Dialog<cCreditsScreen>().RequestEnd();
    ASSERT_TRUE(Reaches(cDiary::kName)) << "the intro hands over to the briefing";
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 0);

    // The mission is played and won; the finished screen offers the next one.
    Press(cDiary::kName, "Next");
    ASSERT_TRUE(Reaches(cInGameScreen::kName)) << "the briefing starts the mission";
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_EQ(Game().CampaignFlagRef(), 1);
    RunFrames(5);
    Dialog<cInGameScreen>().EndNetworkMission(true);
    ASSERT_TRUE(Reaches(cMissionFinished::kName)) << "a won mission ends on the finished screen";
    EXPECT_FALSE(Active(cInGameScreen::kName));
    EXPECT_TRUE(Control(cMissionFinished::kName, "NextButton").IsVisible()) << "a campaign goes on";

    // Saved under its proposed name, the campaign moves on to the second mission's diary.
    Press(cMissionFinished::kName, "NextButton");
    ASSERT_TRUE(Active(cSaveScreen::kName));
    Press(cSaveScreen::kName, "SaveButton");
    ASSERT_TRUE(Reaches(cDiary::kName)) << "saving goes on to the next briefing";
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 1);
    const std::vector<std::string> saved = SavedCampaignFiles();
    ASSERT_EQ(saved.size(), 1u) << "the progress is on disk";

    // The save screen again, as the first mission's win would show it: its
    // line reads the mission's name, not its text id; the line clicked and
    // saved over, the same file holds the progress under that name.
    cDialog::DeactivateGuiScreen(cDiary::kName);
    cCampaignState::Instance()->SetLoadLevel(0);
    cDialog::ActivateGuiScreen(cSaveScreen::kName);
    RunFrames(2);
    auto& saves = dynamic_cast<cPrismListBox&>(Control(cSaveScreen::kName, "ExistingCampaignsList"));
    ASSERT_EQ(saves.GetItemCount(), 1);
    const std::string line = Str(saves.GetItemText(0));
    EXPECT_EQ(line.rfind("The crossing ", 0), 0u) << line;
    auto& field = dynamic_cast<cPrismEditField&>(Control(cSaveScreen::kName, "SaveField"));
    field.SetText("");
    const cPrism2dAreas::cRect& lines = saves.GetAreas().GetArea(0);
    ClickAt(lines.x + 20, lines.y + saves.GetLineStep() / 2);
    EXPECT_EQ(Str(field.GetText()), line) << "the clicked line's name goes into the field";
    Press(cSaveScreen::kName, "SaveButton");
    ASSERT_TRUE(Reaches(cDiary::kName));
    EXPECT_EQ(SavedCampaignFiles(), saved) << "the chosen save is overwritten, no new one made";
    cCampaignState onDisk;
    ASSERT_TRUE(cCampaignState::Load(("Save\\" + saved.front()).c_str(), false, onDisk));
    EXPECT_EQ(Str(onDisk.GetLoadNameRef()), line);
    EXPECT_EQ(onDisk.GetLoadLevelRef(), 1);

    // The second mission is the crossing, left through the in-game menu after a confirmation.
    Press(cDiary::kName, "Next");
    ASSERT_TRUE(Reaches(cInGameScreen::kName));
    ASSERT_NE(Game().GetWorld(), nullptr);
    EXPECT_EQ(Str(Game().GetWorld()->GetLevelID()), "Crossing");
    RunFrames(5);
    Key(VK_ESCAPE);
    ASSERT_TRUE(Active(cInGameOptions::kName)) << "the menu key opens the in-game menu";
    EXPECT_TRUE(Game().IsPaused());
    Dialog<cInGameOptions>().AskQuit();
    RunFrames(1);
    Press("AreYouSure", "Yes");
    ASSERT_TRUE(Reaches("MainMenu")) << "the in-game menu's quit reaches the main menu";
    EXPECT_EQ(Game().GetWorld(), nullptr);

    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

namespace
{
// A colour's relative luminance (sRGB, 0 to 1), from 0xRRGGBB.
double RelativeLuminance(DWORD rgb)
{
    const auto linear = [](DWORD level) {
        const double v = double(level & 0xFF) / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// How far apart two colours stand for the eye: 1 for the same, 21 for black on white.
double ContrastRatio(DWORD a, DWORD b)
{
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Contrast enough for text of any size to be read.
constexpr double kReadableContrast = 4.5;

// The pixels of a kept frame, rows from the top, four bytes (B, G, R, A) each.
using tKeptFrame = std::vector<std::vector<uint8_t>>;

// What a writing changed in a frame, found by hiding it.
struct cLetters
{
    // The pixels of its rectangles that differ with and without it.
    int pixels = 0;
    // The least contrast of the letters' cores with what lies behind them:
    // of the changed pixels, the twentieth that stand out most (the rest are
    // the letters' soft edges, small figures mostly edge).
    double core = 0;
};

// The letters in the rectangles (800 x 600 units) that `written` shows and
// the frame `behind`, the same without them, does not.
cLetters LettersOver(const tKeptFrame& written, const cReadBackGraphics& behind,
                     const std::vector<cPrism2dAreas::cRect>& areas)
{
    std::vector<double> contrasts;
    for (const cPrism2dAreas::cRect& area : areas)
        for (int y = std::max(0, int(area.y) * behind.height / 600);
             y < std::min(behind.height, int(area.y + area.height) * behind.height / 600); ++y)
            for (int x = std::max(0, int(area.x) * behind.width / 800);
                 x < std::min(behind.width, int(area.x + area.width) * behind.width / 800); ++x)
            {
                const uint8_t* p = &written[size_t(y)][size_t(x) * 4];
                const DWORD ink = DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | DWORD(p[0]);
                const DWORD paper = behind.Pixel(x, y) & 0xFFFFFF;
                if (ink != paper)
                    contrasts.push_back(ContrastRatio(ink, paper));
            }
    cLetters letters;
    letters.pixels = int(contrasts.size());
    std::sort(contrasts.begin(), contrasts.end(), std::greater<>());
    if (!contrasts.empty())
        letters.core = contrasts[contrasts.size() / 20];
    return letters;
}
} // namespace

// The briefing's pages and their number are written on the diary's cream
// paper in a dark ink: the letters' pixels (those that hiding the text
// changes) stand out from the paper under them as print stands out from
// its page.
TEST_F(FrontEndTest, TheBriefingIsWrittenInDarkInkOnItsPaper)
{
    ASSERT_TRUE(StartOnTheDemoBriefing()) << "the demo level's briefing";
    RunFrames(2);
    const tKeptFrame written = device->rows;
    for (const char* text : {"DiaryText", "PageNumber"})
        Control(cDiary::kName, text).Hide();
    RunFrames(2);
    struct cWriting
    {
        const char* control;
        int leastLetterPixels;
    };
    for (const cWriting& writing : {cWriting{"DiaryText", 400}, cWriting{"PageNumber", 20}})
    {
        SCOPED_TRACE(writing.control);
        const cLetters letters =
            LettersOver(written, *device, {Control(cDiary::kName, writing.control).GetAreas().GetArea(0)});
        ASSERT_GE(letters.pixels, writing.leastLetterPixels) << "the text is drawn";
        EXPECT_GE(letters.core, kReadableContrast) << "the letters stand out from the paper";
    }
    Dialog<cDiary>().Back();
    RunFrames(1);
    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

// Each page of the briefing is written within the diary's text area, its
// sentence broken into lines that fit: no letter pixel (one that hiding the
// text changes) lies outside the area, and the letters stand in more than one
// band of rows.
TEST_F(FrontEndTest, EachBriefingPageIsWrittenInLinesWithinItsTextArea)
{
    ASSERT_TRUE(StartOnTheDemoBriefing()) << "the demo level's briefing";
    cPrismControl& page = Control(cDiary::kName, "DiaryText");
    const cPrism2dAreas::cRect& area = page.GetAreas().GetArea(0);
    const int left = int(area.x) * device->width / 800, right = int(area.x + area.width) * device->width / 800;
    const int top = int(area.y) * device->height / 600, bottom = int(area.y + area.height) * device->height / 600;
    CString previousPage;
    for (int number = 1; number <= 2; ++number)
    {
        SCOPED_TRACE("page " + std::to_string(number));
        const CString shown = dynamic_cast<cPrismText&>(page).GetText();
        EXPECT_NE(shown, previousPage) << "the next page is shown";
        previousPage = shown;
        RunFrames(2);
        const std::vector<std::vector<uint8_t>> written = device->rows;
        page.Hide();
        RunFrames(2);
        int letterPixels = 0, outside = 0, bands = 0;
        std::string firstOutside;
        bool previousRowWritten = false;
        for (int y = 0; y < device->height; ++y)
        {
            bool rowWritten = false;
            for (int x = 0; x < device->width; ++x)
            {
                const uint8_t* p = &written[size_t(y)][size_t(x) * 4];
                if ((DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16) == device->Pixel(x, y))
                    continue;
                ++letterPixels;
                rowWritten = true;
                if (x >= left && x < right && y >= top && y < bottom)
                    continue;
                if (outside++ == 0)
                    firstOutside = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
            bands += rowWritten && !previousRowWritten;
            previousRowWritten = rowWritten;
        }
        EXPECT_GE(letterPixels, 400) << "the page is written";
        EXPECT_EQ(outside, 0) << "letter pixels outside the area, the first at " << firstOutside;
        EXPECT_GE(bands, 2) << "the page's sentence takes more than one line";
        page.Show();
        Press(cDiary::kName, "NextPage");
    }
    Dialog<cDiary>().Back();
    RunFrames(1);
    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

namespace
{
// The pause source the lobby's case holds the menu landscape still with.
constexpr int kLandscapeHeldStill = 0;
// Where the lobby writes: the level's description 60 below its 128-high
// picture in three lines of small letters, 260 wide; each squad's count and
// price under its 48-high icon, in the rest of its grid cell. Beside the
// picture, above the arrows that choose another level, it writes nothing.
const cPrism2dAreas::cRect kLevelDescription = {17, 180, 260, 50};
const cPrism2dAreas::cRect kBesideTheLevelPicture = {155, 46, 150, 22};
constexpr float kLobbySquadIconHeight = 48;
// Places of the lobby where nothing is written while no one chats: between
// the level's panel and the player's, and the chat's list.
const std::vector<cPrism2dAreas::cRect> kLobbyWithoutWriting = {{0, 250, 300, 110}, {330, 360, 440, 140}};

// Under each squad's icon in the lobby's grid, the rest of its cell.
std::vector<cPrism2dAreas::cRect> LobbyPriceLines(size_t squads)
{
    std::vector<cPrism2dAreas::cRect> lines;
    for (size_t i = 0; i < squads; ++i)
    {
        const float column = float(i % cMultiplayerOptions::kGridColumns);
        const float row = float(i / cMultiplayerOptions::kGridColumns);
        lines.push_back({cMultiplayerOptions::kGridLeft + column * cMultiplayerOptions::kCellWidth,
                         cMultiplayerOptions::kGridTop + row * cMultiplayerOptions::kCellHeight + kLobbySquadIconHeight,
                         cMultiplayerOptions::kCellWidth, cMultiplayerOptions::kCellHeight - kLobbySquadIconHeight});
    }
    return lines;
}
} // namespace

// The lobby (Multiplayer, Create game) writes in a fixed olive over the
// moving menu landscape, its grass and its sky: its panels lie under its
// texts, so that each stands out from what lies behind it as print does.
// The letters are those that taking the lobby's own writing and its text
// controls away changes, the landscape held still.
TEST_F(FrontEndTest, TheLobbysTextsStandOutFromTheLandscapeBehindThem)
{
    MakeReadBackApp(kProgramInf, true);
    CopyTheBundledTree(kProgramInf);
    const std::vector<int> ports = FreeUdpPorts(2);
    tree.Write("game_inf/mplayer.dat", LoopbackMultiplayerSettings(ports[0], ports[1]));
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    SkipToTheMainMenu();
    Click("MainMenu", "Multiplayer");
    ASSERT_TRUE(Reaches("MultiplayerMenu"));
    Click("MultiplayerMenu", "CreateServer");
    ASSERT_TRUE(Reaches(cMultiplayerOptions::kName)) << "the game is created";
    const cLobbyRules& lobby = Dialog<cMultiplayerOptions>().Rules();
    ASSERT_TRUE(FramesUntil([&] { return lobby.HasLevel() && !lobby.GetSquads().GetMine().empty(); }))
        << "the lobby offers the level's squads";
    MouseOver(400, 590);
    VisualTimerServer.SetPauseSource(kLandscapeHeldStill);
    RunFrames(2);
    const tKeptFrame written = device->rows;
    cPrism::Instance()->FindScreen(cMultiplayerOptions::kName)->GetEvents().RemoveEvent(kGuiAfterRender,
                                                                                       &Dialog<cMultiplayerOptions>());
    const char* const texts[] = {"OwnIP", "MoneyText", "Name"};
    for (const char* text : texts)
        Control(cMultiplayerOptions::kName, text).Hide();
    RunFrames(2);
    VisualTimerServer.ClearPauseSource(kLandscapeHeldStill);
    ASSERT_EQ(LettersOver(written, *device, kLobbyWithoutWriting).pixels, 0) << "the landscape holds still";

    struct cWriting
    {
        const char* what;
        std::vector<cPrism2dAreas::cRect> areas;
        int leastLetterPixels;
    };
    const auto areaOf = [&](const char* control) {
        return std::vector<cPrism2dAreas::cRect>{Control(cMultiplayerOptions::kName, control).GetAreas().GetArea(0)};
    };
    const cWriting writings[] = {{"the level's description", {kLevelDescription}, 1000},
                                 {"the squads' price lines", LobbyPriceLines(lobby.GetSquads().GetMine().size()), 500},
                                 {"the credit points", areaOf("MoneyText"), 200},
                                 {"the address", areaOf("OwnIP"), 100},
                                 {"the player's name", areaOf("Name"), 60}};
    for (const cWriting& writing : writings)
    {
        SCOPED_TRACE(writing.what);
        const cLetters letters = LettersOver(written, *device, writing.areas);
        ASSERT_GE(letters.pixels, writing.leastLetterPixels) << "the text is drawn";
        EXPECT_GE(letters.core, kReadableContrast) << "the letters stand out from what lies behind them";
    }
    EXPECT_EQ(LettersOver(written, *device, {kBesideTheLevelPicture}).pixels, 0) << "no level's name";
    // The panels take no clicks: the grid under them still sells its squads.
    const int first = lobby.GetSquads().GetMine().front();
    ClickAt(cMultiplayerOptions::kGridLeft + cMultiplayerOptions::kCellWidth / 2,
            cMultiplayerOptions::kGridTop + cMultiplayerOptions::kCellHeight / 2);
    EXPECT_TRUE(FramesUntil([&] { return lobby.GetSquads().GetEntry(first).count == 1; })) << "a squad is bought";
    Click(cMultiplayerOptions::kName, "BackServer");
    ASSERT_TRUE(Reaches("MultiplayerMenu"));
    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

namespace
{
// The player's options choosing the third of the modes the device offers,
// after 640 x 480 and 800 x 600: a window the game sees at 1024 x 768.
constexpr const char* kLargeViewOptions = "Resolution = 2\n";
constexpr int kLargeViewWidth = 1024, kLargeViewHeight = 768;
// The pause source the name field's blink is held with.
constexpr int kBlinkHeld = 0;
// What a white bar raises each channel of a dark panel by, at least.
constexpr int kBarLift = 48;
// Letters a player adds to the lobby's name.
constexpr const char* kTypedIntoTheName = "Kid";
// Columns from the last letter's ink to the bar's: between them lie the
// letter's and the bar's side bearings and the one column the renderer
// leaves between glyphs, two blank columns at most at this size.
constexpr int kBarAfterTheText = 3;

// Whether the pixel of `lit` is brighter than that of `unlit` in every channel by the lift.
bool LitOver(const tKeptFrame& lit, const tKeptFrame& unlit, int x, int y)
{
    const size_t at = size_t(x) * 4;
    for (size_t channel = 0; channel < 3; ++channel)
        if (int(lit[size_t(y)][at + channel]) - int(unlit[size_t(y)][at + channel]) < kBarLift)
            return false;
    return true;
}
} // namespace

// The lobby's name field, taken by a click on a 1024 x 768 view and typed
// into, shows its cursor as a plain string of its font: the "|" in the
// field's white at the cursor's place in the 800 x 600 space scaled to the
// view, drawn the font's line high at the view's scale, lower than the
// field's own text, which is laid out at the font's own size, reaches; and
// it stands right after the last letter of the text, where the next one goes.
TEST_F(FrontEndTest, OnALargerViewTheNameFieldsCursorIsItsFontsBarScaledToTheViewAtTheTextsEnd)
{
    MakeReadBackApp(kProgramInf, true);
    CopyTheBundledTree(kProgramInf);
    tree.Write("inf/options.inf", kLargeViewOptions);
    const std::vector<int> ports = FreeUdpPorts(2);
    tree.Write("game_inf/mplayer.dat", LoopbackMultiplayerSettings(ports[0], ports[1]));
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] {
        return RunFrames(1) && device->width == kLargeViewWidth && device->height == kLargeViewHeight;
    })) << device->width << " x " << device->height;
    SkipToTheMainMenu();
    Click("MainMenu", "Multiplayer");
    ASSERT_TRUE(Reaches("MultiplayerMenu"));
    Click("MultiplayerMenu", "CreateServer");
    ASSERT_TRUE(Reaches(cMultiplayerOptions::kName)) << "the game is created";
    auto& name = dynamic_cast<cPrismEditField&>(Control(cMultiplayerOptions::kName, "Name"));
    Click(cMultiplayerOptions::kName, "Name");
    ASSERT_TRUE(name.HasFocus()) << "a click gives the field the keyboard";
    const std::string named = Str(name.GetText());
    TypeLikeAPlayer(kTypedIntoTheName);
    ASSERT_EQ(Str(name.GetText()), named + kTypedIntoTheName) << "the keys write into the field";
    MouseOver(400, 590);
    // A frame with the cursor shown and one with it hidden, the visual clock held for each.
    const auto heldFrame = [&](bool shown) {
        VisualTimerServer.ClearPauseSource(kBlinkHeld);
        EXPECT_TRUE(
            FramesUntil([&] { return (name.GetBlinkCounter() < cPrismEditField::kCursorShownBelow) == shown; }));
        VisualTimerServer.SetPauseSource(kBlinkHeld);
        RunFrames(2);
        return device->rows;
    };
    const tKeptFrame shown = heldFrame(true);
    const tKeptFrame hidden = heldFrame(false);
    // The same still frame without the field: what the text lights.
    name.Hide();
    RunFrames(2);
    const tKeptFrame without = device->rows;
    name.Show();
    VisualTimerServer.ClearPauseSource(kBlinkHeld);

    const cPrism2dAreas::cRect& area = name.GetAreas().GetArea(0);
    const float sx = float(kLargeViewWidth) / 800.0f, sy = float(kLargeViewHeight) / 600.0f;
    const float scaledLine = g_Text->GetFontHeight(cPrismText::kDefaultFont), ownLine = scaledLine / sy;
    const int left = int(sx * (area.x + name.GetCursorOffset()) + 0.5f), top = int(sy * area.y + 0.5f);
    int lit = 0, leftmost = kLargeViewWidth, lowest = 0;
    for (int y = std::max(0, top - 8); y < std::min(kLargeViewHeight, top + int(scaledLine) + 8); ++y)
        for (int x = std::max(0, left - 8); x < std::min(kLargeViewWidth, left + 16); ++x)
            if (LitOver(shown, hidden, x, y))
            {
                ++lit;
                leftmost = std::min(leftmost, x);
                lowest = std::max(lowest, y);
            }
    ASSERT_GT(lit, 4) << "the cursor shows, and hides as it blinks";
    EXPECT_GE(leftmost, left) << "its bar stands in its glyph's place from the cursor's";
    EXPECT_LE(leftmost, left + 8);
    // The bar reaches its cell's foot: past half way from the font's own line to its line at the view's scale.
    EXPECT_GT(float(lowest), float(top) + (ownLine + scaledLine) / 2) << "drawn the line high at the view's scale";
    EXPECT_LE(float(lowest), float(top) + scaledLine + 2);
    // The text's last letter: its rightmost pixel over the field's line.
    int textRight = -1;
    for (int y = std::max(0, top - 8); y < std::min(kLargeViewHeight, top + int(scaledLine) + 8); ++y)
        for (int x = int(sx * area.x); x < std::min(kLargeViewWidth, int(sx * (area.x + area.width))); ++x)
            if (LitOver(hidden, without, x, y))
                textRight = std::max(textRight, x);
    ASSERT_GE(textRight, 0) << "the text is drawn";
    EXPECT_GT(leftmost, textRight) << "the bar stands after the text, not over it";
    EXPECT_LE(leftmost, textRight + kBarAfterTheText) << "the bar stands at the text's end";
    CloseLikeAPlayer();
}

namespace
{
constexpr const char* kIntroProgramInf = "[Default]\n{\nEditorMode = 0\nLevel = \"levels/demo.level\"\nDebugMode = 0\n"
                                         "FmvOn = 1\n}\n[Screen]\n{\nFullScreen = 0\nXResolution = 800\n"
                                         "YResolution = 600\n}\n";
// The intro's two movies last seven seconds together.
constexpr auto kIntroPlayedOut = std::chrono::seconds(6);
// The enemy's riflemen are brought this far from the player's before they
// are ordered towards them: beyond the fog's reveal (range of vision 30, 1.2
// times as far) and the members' sight, until the player's squad has walked
// half the way.
constexpr float kEnemyGap = 44.0f;
// The demo's sides: the insurgents and the allies, the player's.
constexpr int kInsurgentSide = 1;
constexpr int kAlliedSide = 2;
// The sight icon's pale face.
constexpr uint32_t kSightIconFace = 0xE0F0FF;

// Steps of the movie player's loop while a movie plays, counted through
// the player's message pump (the framework's own, handed on).
struct cIntroWatch
{
    int steps = 0;
    cIntroWatch()
    {
        MoviePlayer.SetMessagePump([this](const tMessageFilter& filter) {
            steps += MoviePlayer.IsPlaying() ? 1 : 0;
            PumpWaitingMessages(filter);
        });
    }
    ~cIntroWatch() { MoviePlayer.SetMessagePump(nullptr); }
};

// The frame as a PNG file, for the README's picture.
void SaveFramePng(const cReadBackGraphics& frame, const std::string& path)
{
    wxImage image(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const DWORD pixel = frame.Pixel(x, y);
            image.SetRGB(x, y, pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG)) << path;
}

// The running world's game time and each side's units and dead, taken
// after every count of the game time (the world's own callback of that
// slot runs first): what the world held when its mission ended.
class cWorldTally
{
public:
    cWorldTally() = default;
    ~cWorldTally() { GameLogicTimerServer.RemoveCallbacks(this); }
    // From the running world's start on.
    void Watch() { GameLogicTimerServer.AddTimer(cWorld::kCountSlot, this, &cWorldTally::Take); }
    cWorldTally(const cWorldTally&) = delete;
    cWorldTally& operator=(const cWorldTally&) = delete;

    int gameTime = -1;
    std::map<int, int> units, dead;

private:
    uint32_t Take(int)
    {
        const cGame* game = cGame::Existing();
        cWorld* world = game ? game->GetWorld() : nullptr;
        if (!world)
            return 0;
        gameTime = world->GetGameTime();
        units.clear();
        dead.clear();
        const cSquadCollection& squads = world->GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                for (int m = 0; m < squad->GetMemberCount(); ++m)
                {
                    ++units[squad->GetOwner()];
                    dead[squad->GetOwner()] += squad->GetMember(m)->HasDeadStatus() ? 1 : 0;
                }
        return 0;
    }
};

class DemoPlayTest : public FrontEndTest
{
protected:
    // Pixels of the last frame, as rows.
    using tFrame = std::vector<std::vector<uint8_t>>;

    // How many pixels of the square of `radius` around the screen point differ between two frames.
    int ChangedAround(const tFrame& a, const tFrame& b, int px, int py, int radius) const
    {
        int changed = 0;
        for (int y = std::max(0, py - radius); y <= std::min(device->height - 1, py + radius); ++y)
            for (int x = std::max(0, px - radius); x <= std::min(device->width - 1, px + radius); ++x)
            {
                int difference = 0;
                for (int c = 0; c < 3; ++c)
                    difference += std::abs(int(a[size_t(y)][size_t(x) * 4 + c]) - int(b[size_t(y)][size_t(x) * 4 + c]));
                changed += difference > 30;
            }
        return changed;
    }

    // The demo scenario from the main menu to its end, on clocks the test
    // runs (25 steps of 40 ms of game logic a frame), the player's orders
    // given every two game seconds: false when no end comes within six game
    // minutes. From the level's load on, the game's own streams and clock as
    // a network game starts them, seeded and back to 0 (a player's game
    // seeds them from the time of day); so the battle goes alike every time.
    bool PlayTheDemoToItsEnd(const std::function<void(cWorld&)>& orders, cWorldTally& tally)
    {
        constexpr int32_t kRoundMs = 2000;
        constexpr int32_t kLongestMissionMs = 6 * 60 * 1000;
        constexpr int kMissionSeed = 2718;
        cTestGameClock& clock = m_MissionClock;
        stepTimer = [&clock](cTimerServer& server) { clock.Step(server); };
        ToTheMainMenu(kProgramInf);
        OpenTheDemoBriefing();
        if (HasFatalFailure())
            return false;
        cRandom::Instance()->SeedAll(kMissionSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        clock.Start();
        Press(cDiary::kName, "Next");
        if (!Reaches(cInGameScreen::kName))
            return false;
        tally.Watch();
        clock.afterStep = [&](int32_t played) {
            cWorld* world = Game().GetWorld();
            if (played % kRoundMs == 0 && world && world->GetSquadPlayerControlEnabled())
                orders(*world);
        };
        FramesUntil([&] { return Active(cMissionFinished::kName) || clock.Played() > kLongestMissionMs; },
                    std::chrono::minutes(20));
        clock.afterStep = nullptr;
        return Active(cMissionFinished::kName);
    }

    // The finished screen's statistics rows read the mission's time and each
    // side's losses as the world held them at its end, as a person sees
    // them: the rows look exactly like those lines drawn in their place, and
    // a line one death off looks otherwise.
    void ExpectTheStatisticsOf(const cWorldTally& tally, int local, int enemy)
    {
        // The world counts its game time in hundredths of a second.
        const int seconds = tally.gameTime / 100;
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d", seconds / 60, seconds % 60);
        const std::map<std::string, std::string> values = {{"Mission time", time},
                                                           {"Enemy losses", std::to_string(tally.dead.at(enemy))},
                                                           {"Own losses", std::to_string(tally.dead.at(local))}};
        const auto line = [](const std::string& name, const std::string& value) { return name + "#t400#" + value; };
        auto& list = dynamic_cast<cPrismListBox&>(Control(cMissionFinished::kName, "StatList"));
        std::vector<std::string> shown;
        for (int i = 0; i < list.GetItemCount(); ++i)
            shown.push_back(Str(list.GetItemText(i)));
        // Each row as the expected line, the one-off row with one more enemy loss.
        std::vector<std::string> expected = shown, oneOff = shown;
        for (const auto& entry : values)
        {
            const auto& name = entry.first;
            const auto& value = entry.second;
            const auto row = std::find_if(shown.begin(), shown.end(),
                                          [&](const std::string& text) { return text.rfind(name + "#", 0) == 0; });
            ASSERT_NE(row, shown.end()) << name << " is listed";
            EXPECT_EQ(*row, line(name, value));
            expected[size_t(row - shown.begin())] = line(name, value);
            if (name == "Enemy losses")
                oneOff[size_t(row - shown.begin())] = line(name, std::to_string(tally.dead.at(enemy) + 1));
        }

        // The rows as a person sees them, with the pointer away from them.
        MouseOver(10, 10);
        const cPrism2dAreas::cRect& area = list.GetAreas().GetArea(0);
        const float sx = float(device->width) / 800.0f, sy = float(device->height) / 600.0f;
        const auto rows = [&] {
            std::vector<DWORD> pixels;
            for (int y = int(area.y * sy); y < int((area.y + area.height) * sy); ++y)
                for (int x = int(area.x * sx); x < int((area.x + area.width) * sx); ++x)
                    pixels.push_back(device->Pixel(x, y));
            return pixels;
        };
        const auto drawnWith = [&](const std::vector<std::string>& items) {
            list.Clear();
            for (const std::string& item : items)
                list.AddItem(item.c_str(), 0);
            RunFrames(2);
            return rows();
        };
        const std::vector<DWORD> onScreen = rows();
        EXPECT_NE(drawnWith({}), onScreen) << "the rows are drawn";
        EXPECT_EQ(drawnWith(expected), onScreen) << "the screen shows the world's losses and time";
        EXPECT_NE(drawnWith(oneOff), onScreen) << "one death more shows";
        drawnWith(shown);
    }

    // From the main menu through the scenario list's demo level and its briefing into play.
    void StartTheDemoScenario()
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheDemoScenario());
        ASSERT_NO_FATAL_FAILURE(WaitForTheOpeningToEnd());
    }

    // From the main menu through the scenario list's demo level and its briefing to the in-game screen.
    void EnterTheDemoScenario()
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheDemoBriefing());
        Press(cDiary::kName, "Next");
        ASSERT_TRUE(Reaches(cInGameScreen::kName));
    }

    // From the main menu through the scenario list's demo level to its briefing.
    void OpenTheDemoBriefing()
    {
        Press("MainMenu", "PlayScenario");
        ASSERT_TRUE(Active(cPlayScenario::kName));
        Press(cPlayScenario::kName, "Start");
        ASSERT_TRUE(Active(cDiary::kName)) << "the briefing";
    }

    // The mission's opening cut scene and its radio briefing run out.
    void WaitForTheOpeningToEnd()
    {
        auto& covers = Dialog<cScreenCover>();
        ASSERT_TRUE(FramesEveryUntil(kOpeningFramePeriod, [&] {
            return cESGlobalVariables::Instance()->Find("Demo.CutEnd") && covers.GetFadeTarget() == 1.0f &&
                   Active(cInGameScreen::kName) && covers.GetFade().GetFadeState() == 0.0f &&
                   Game().GetMessages()->GetQueueLength() == 0;
        }));
    }

    // The game's clocks of PlayTheDemoToItsEnd, which the program steps until it ends.
    cTestGameClock m_MissionClock{40, 25};
    // The fog case's walk: five steps of 40 ms a frame, so that the walk
    // takes the same frames however fast the machine draws, and a sight icon
    // that shows for a moment of game time still shows in several of them.
    cTestGameClock m_WalkClock{40, 5};
};
} // namespace

TEST_F(DemoPlayTest, FromTheIntroIntoTheDemoMissionASquadClickedAndDrawnThenBackToTheMenu)
{
    MakeReadBackApp(kIntroProgramInf, true);
    CopyTheBundledTree(kIntroProgramInf);
    {
        // The game starts with the first frame, and plays the intro before it.
        const cIntroWatch intro;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(RunFrames(1));
        EXPECT_GT(intro.steps, 0) << "the intro movies played";
        EXPECT_GE(std::chrono::steady_clock::now() - started, kIntroPlayedOut) << "to their end";
    }
    EXPECT_TRUE(Active("LegalScreen") || Active("MainMenu")) << "the legal screen follows the intro";
    // Shown again, so that Escape reaches it (see the first case).
    cDialog::DeactivateGuiScreen("MainMenu");
    cDialog::DeactivateGuiScreen("LegalScreen");
    cDialog::ActivateGuiScreen("LegalScreen");
    Key(VK_ESCAPE);
    ASSERT_TRUE(Active("MainMenu"));

    // The scenario list's demo level, its briefing, then its loading screen
    // while it loads: each showing takes a picture other than the last. A
    // load faster than the first frame's delay draws no frame of it, so no
    // frame is required here (InGameViewGuiTest draws them).
    const int pictureBefore = cLoadingScreen::Instance().GetLastPicture();
    StartTheDemoScenario();
    EXPECT_NE(cLoadingScreen::Instance().GetLastPicture(), pictureBefore) << "the loading screen showed";
    cWorld& world = *Game().GetWorld();
    // The mission's opening may hold the player's orders back for a while.
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && world.GetSquadPlayerControlEnabled(); }, 3000));
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(kPlayersRiflemen));
    ASSERT_NE(squad, nullptr);
    ASSERT_GT(squad->GetMemberCount(), 1);

    // A left click on one of the riflemen selects his squad.
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    const cUnit& clicked = *squad->GetMember(1);
    ASSERT_TRUE(PointTheMouseAt(world, clicked.GetPos() + tVec3<float>{0, 0, kBodyHeight})) << "the rifleman is in view";
    ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    ASSERT_TRUE(world.GetSelector()->IsSelected(squad)) << "selected by the click";
    EXPECT_EQ(world.GetSelector()->GetSelectionCount(), 1);

    // The picture: the squad's members drawn where they stand (without the
    // rain's streaks and with the pointer and its tool tip away over the
    // panel, hiding them changes the frame around each of them).
    ObjectCast<cWeather>(world.GetWeather())->GetRain()->SetEnable(false);
    RECT window, client;
    Frame()->GetView().GetWindowRect(&window);
    Frame()->GetView().GetClientRect(&client);
    SetCursorPos(window.left + client.right / 2, window.top + client.bottom * 3 / 4);
    PumpFor(1);
    Frame()->GetView().SendMessage(WM_MOUSEMOVE, 0, 0);
    RunFrames(3);
    if (const char* path = std::getenv("VANTREL_DEMO_SCREENSHOT"))
        SaveFramePng(*device, path);
    const tFrame shown = device->rows;
    for (int m = 0; m < squad->GetMemberCount(); ++m)
        squad->GetMember(m)->SetHided(true);
    RunFrames(3);
    int unitsSeen = 0;
    for (int m = 0; m < squad->GetMemberCount(); ++m)
    {
        int px = 0, py = 0;
        const cUnit& member = *squad->GetMember(m);
        if (DevicePoint(world, member.GetPos() + tVec3<float>{0, 0, kBodyHeight}, px, py))
            unitsSeen += ChangedAround(shown, device->rows, px, py, 6) > 6 ? 1 : 0;
    }
    EXPECT_EQ(unitsSeen, squad->GetMemberCount()) << "every member drawn";
    for (int m = 0; m < squad->GetMemberCount(); ++m)
        squad->GetMember(m)->SetHided(false);

    // The level's markers (waypoints, river points, signals, beacons, music
    // areas) are the designer's: the player sees none of them.
    int markers = 0;
    for (int i = 0; i < world.GetEntities().GetCount(); ++i)
        if (auto* marker = ObjectCast<cWaypoint>(world.GetEntities().GetAt(i)))
        {
            ++markers;
            const cModel* model = marker->GetModel();
            EXPECT_TRUE(!model || model->IsHidden()) << marker->GetName().GetString() << " shows in play";
        }
    EXPECT_GT(markers, 4) << "the demo level places markers";

    // A right click on the ground beside them orders the squad there, and its members walk.
    const std::vector<tVec3<float>> before = MemberPlaces(*squad);
    tVec3<float> goal = squad->GetPos() + tVec3<float>{8, 8, 0};
    goal.z = world.GetHeightServer()->GetHeight(goal.x, goal.y);
    ASSERT_TRUE(PointTheMouseAt(world, goal)) << "the ground beside them is in view";
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    const auto walked = [&] { return AMemberWalkedFrom(*squad, before); };
    EXPECT_TRUE(FramesUntil(walked)) << "the ordered squad walks";

    // The pond in the bay beside the player's squads, explored from the
    // start: the camera glides there and finds its water drawn blue.
    using demo_landscape::kPondX, demo_landscape::kPondY, demo_landscape::kPondZ;
    ASSERT_TRUE(LookAt(world, {kPondX, kPondY, kPondZ}));
    int pondX = 0, pondY = 0;
    ASSERT_TRUE(DevicePoint(world, {kPondX, kPondY, kPondZ}, pondX, pondY)) << "the pond is in view";
    const DWORD water = device->Pixel(pondX, pondY);
    EXPECT_TRUE(IsWaterBlue(water)) << std::hex << water << ": blue water";

    // The in-game menu's quit, confirmed, returns to the main menu.
    Key(VK_ESCAPE);
    ASSERT_TRUE(Active(cInGameOptions::kName)) << "the menu key opens the in-game menu";
    Dialog<cInGameOptions>().AskQuit();
    RunFrames(1);
    Press("AreYouSure", "Yes");
    ASSERT_TRUE(Reaches("MainMenu"));
    EXPECT_EQ(Game().GetWorld(), nullptr);

    Dialog<cMainMenu>().Quit();
    EXPECT_EQ(app->Run(), 0);
}

TEST_F(DemoPlayTest, TheFogHidesTheEnemyUntilThePlayersSquadClosesInAndSpotsHim)
{
    stepTimer = [this](cTimerServer& server) { m_WalkClock.Step(server); };
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenu(kProgramInf));
    ASSERT_NO_FATAL_FAILURE(StartTheDemoScenario());
    cWorld& world = *Game().GetWorld();
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && world.GetSquadPlayerControlEnabled(); }, 3000));
    CalmTheStorm(world);
    const int local = Game().GetLocalSide();
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(kPlayersRiflemen));
    auto* enemy = ObjectCast<cSquad>(world.GetEntities().Find(kEnemyRiflemen));
    ASSERT_TRUE(squad && enemy);
    ASSERT_EQ(squad->GetOwner(), local);
    ASSERT_NE(enemy->GetOwner(), local);

    // The enemy squad brought to the player's, on the way to where it stood.
    const tVec3<float> from = squad->GetPos();
    const tVec3<float> away = enemy->GetPos() - from;
    const float length = std::hypot(away.x, away.y);
    const tVec3<float> towards = {away.x / length, away.y / length, 0};
    const auto ground = [&](float along) {
        tVec3<float> p = from + towards * along;
        p.z = world.GetHeightServer()->GetHeight(p.x, p.y);
        return p;
    };
    const tVec3<float> enemyGround = ground(kEnemyGap);
    enemy->SetPos(enemyGround);
    const auto* fog = dynamic_cast<cTerrainMapServer*>(world.GetTerrainMaps())->FindMap("FOWMap");
    ASSERT_NE(fog, nullptr);
    ASSERT_EQ(fog->GetValue(int(enemyGround.x), int(enemyGround.y)), 0) << "the enemy stands on unexplored ground";

    // The screen: the ground round the player's squad lit, dark where the
    // enemy stands, and none of the enemy drawn.
    const auto greyAt = [&](const tVec3<float>& spot) {
        int x = 0, y = 0;
        EXPECT_TRUE(DevicePoint(world, spot, x, y)) << "in view: " << x << ", " << y;
        return GreyAround(x, y);
    };
    ASSERT_TRUE(LookAt(world, from));
    RunFrames(5);
    const double lit = greyAt(from);
    ASSERT_TRUE(LookAt(world, enemyGround));
    RunFrames(5);
    const double dark = greyAt(enemyGround);
    EXPECT_LT(dark, 0.25 * lit) << "unexplored ground " << dark << " against the squad's " << lit;
    const auto drawnMembers = [&](cSquad& of) {
        const tFrame shown = device->rows;
        for (int m = 0; m < of.GetMemberCount(); ++m)
            of.GetMember(m)->SetHided(true);
        RunFrames(3);
        int drawn = 0;
        for (int m = 0; m < of.GetMemberCount(); ++m)
        {
            int px = 0, py = 0;
            if (DevicePoint(world, of.GetMember(m)->GetPos() + tVec3<float>{0, 0, kBodyHeight}, px, py))
                drawn += ChangedAround(shown, device->rows, px, py, 6) > 6 ? 1 : 0;
        }
        for (int m = 0; m < of.GetMemberCount(); ++m)
            of.GetMember(m)->SetHided(false);
        return drawn;
    };
    EXPECT_EQ(drawnMembers(*enemy), 0) << "the unseen enemy is not drawn";

    // The player's squad selected and sent towards the enemy in two legs, as
    // far as the view reaches each time: the first of its members to see an
    // enemy shows the sight icon over his head.
    ASSERT_TRUE(LookAt(world, from));
    ASSERT_TRUE(PointTheMouseAt(world, squad->GetMember(0)->GetPos() + tVec3<float>{0, 0, kBodyHeight}));
    ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    ASSERT_TRUE(world.GetSelector()->IsSelected(squad));
    m_WalkClock.Start();
    int iconFrames = 0;
    frameWatch = [&] {
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            cUnit& member = *squad->GetMember(m);
            int px = 0, py = 0;
            if (DevicePoint(world, member.GetPos() + tVec3<float>{0, 0, member.GetModelHeight() + 1.0f}, px, py))
                iconFrames += CountColourAround(px, py, kSightIconFace, std::max(4, 8 * device->width / 800)) > 10;
        }
    };
    cSightServer& sight = *world.GetSightServer();
    const auto enemySeen = [&] {
        for (int m = 0; m < enemy->GetMemberCount(); ++m)
            if (sight.IsSeenBySide(*enemy->GetMember(m), local))
                return true;
        return false;
    };
    // The members take their formation's places round the goal.
    const auto arrived = [&](const tVec3<float>& goal) {
        float nearest = 1e30f;
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            const tVec3<float> p = squad->GetMember(m)->GetPos();
            nearest = std::min(nearest, std::hypot(p.x - goal.x, p.y - goal.y));
        }
        return nearest < 4.0f;
    };
    for (const float leg : {kEnemyGap / 4, kEnemyGap / 2})
    {
        ASSERT_TRUE(LookAt(world, ground(leg)));
        ASSERT_TRUE(PointTheMouseAt(world, ground(leg))) << leg << " units on is in view";
        ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
        ASSERT_TRUE(FramesUntil([&] { return enemySeen() || arrived(ground(leg)); })) << "the squad walks " << leg;
    }
    ASSERT_TRUE(FramesUntil(enemySeen)) << "the squad spots the enemy once it has closed in";
    const int seenAt = world.GetGameTime();
    ASSERT_TRUE(FramesUntil([&] { return world.GetGameTime() > seenAt + 50; }));
    frameWatch = nullptr;
    EXPECT_GT(iconFrames, 0) << "the sight icon showed over the spotter";
    ASSERT_TRUE(LookAt(world, enemyGround));
    ASSERT_TRUE(enemySeen());
    EXPECT_GT(drawnMembers(*enemy), 0) << "the spotted enemy is drawn";
}

// The demo scenario played to its end through the menus: the player's
// attack orders, a round of clicks every two game seconds through the
// game's command path, win it; the finished screen says so and reads the
// world's losses and time.
TEST_F(DemoPlayTest, ThePlayersAttackOrdersWinTheMissionAndTheFinishedScreenReadsTheWorldsLossesAndTime)
{
    cWorldTally tally;
    cAttackOrders attack(kAlliedSide);
    ASSERT_TRUE(PlayTheDemoToItsEnd([&](cWorld& world) { attack.Give(world); }, tally)) << "the mission ends";
    EXPECT_FALSE(Active(cInGameScreen::kName));
    EXPECT_EQ(Dialog<cMissionFinished>().GetResult(), cMissionFinished::kCompleted) << "won";
    EXPECT_EQ(tally.dead.at(kInsurgentSide), tally.units.at(kInsurgentSide))
        << "every insurgent fell";
    EXPECT_LT(tally.dead.at(kAlliedSide), tally.units.at(kAlliedSide));
    ExpectTheStatisticsOf(tally, kAlliedSide, kInsurgentSide);
    CloseLikeAPlayer();
}

// Squads kept running through the enemy at his tank without a fire order
// lose the demo: every allied squad that can move falls, and the finished
// screen says the mission failed and reads the world's losses and time.
TEST_F(DemoPlayTest, RecklessOrdersLoseTheMissionAndTheFinishedScreenReadsTheWorldsLossesAndTime)
{
    cWorldTally tally;
    cRecklessOrders reckless(kAlliedSide);
    ASSERT_TRUE(PlayTheDemoToItsEnd([&](cWorld& world) { reckless.Give(world); }, tally)) << "the mission ends";
    EXPECT_NE(Dialog<cMissionFinished>().GetResult(), cMissionFinished::kCompleted) << "lost";
    EXPECT_LT(tally.dead.at(kInsurgentSide), tally.units.at(kInsurgentSide));
    EXPECT_GE(tally.dead.at(kAlliedSide), tally.units.at(kAlliedSide) - 1)
        << "all but the cannon fell";
    ExpectTheStatisticsOf(tally, kAlliedSide, kInsurgentSide);
    CloseLikeAPlayer();
}
