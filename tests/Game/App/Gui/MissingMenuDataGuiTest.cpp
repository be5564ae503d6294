// What the front end reads that a designer left out or broke, in a copy of
// the bundled tree, met by the real program: the diary file, the main
// menu's first song and the radio messages' back picture as the program
// starts. In the game form the error reaches the shell's box: at start-up it
// ends the program, later it ends the frame that met it and the player goes
// on where he was. In the editor form the designer is told once in the
// "Vantrel" box and the program goes on: without briefings, without the
// song or the back. The song, which does not open, is reported in the sound
// system's box before either. A briefing's picture that is not there, met
// as the player starts the demo scenario, is warned of, and the briefing
// shows without it.
#include "Game/Screens/Diary.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/PlayScenario.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/WinApp.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMenuGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
constexpr const char* kDiaryFile = "inf/Gamelogic/diaryitems.inf";
constexpr const char* kDiaryPicture = "Gfx/Interface/FrontEnd/diary.tga";
// The back of the radio message panel, which the start preloads.
constexpr const char* kMessageBackPicture = "Gfx/Interface/Ingame/messageback.tga";

std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

class MissingMenuDataGuiTest : public BundledAppTest
{
protected:
    void Remove(const char* file) { ASSERT_TRUE(std::filesystem::remove(tree.Root() / file)) << file; }

    // The program in the game form on the copy, the damage done first.
    void StartTheGameForm(const std::function<void()>& damage)
    {
        MakeReadBackApp("", true);
        CopyTheBundledTree(kMenuGameForm);
        ASSERT_NO_FATAL_FAILURE(damage());
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
    }

    // The boxes shown before it (a sound system's report), then the one box
    // of that caption, naming the fault.
    void ExpectOneBox(const std::string& caption, const std::string& fault, const std::vector<std::string>& before = {})
    {
        ASSERT_EQ(boxes.size(), before.size() + 1) << testing::PrintToString(boxes);
        EXPECT_EQ(std::vector<std::string>(boxes.begin(), boxes.end() - 1), before);
        const std::string& box = boxes.back();
        EXPECT_EQ(box.rfind(caption + ": ", 0), 0u) << box;
        EXPECT_NE(Lowered(box).find(Lowered(fault)), std::string::npos) << box;
    }
};

struct cStartFault
{
    const char* what;
    std::function<void()> damage;
    const char* fault; // a part of the error's message
    // What the editor form does without the file.
    std::function<void()> goesOn;
    // The boxes before the error's: a song that does not open is reported
    // in the sound system's box first.
    std::vector<std::string> reports;
};
} // namespace

// Left out, broken, or a song that does not open: the game form's start
// fails in the shell's box, which names the file; OK ends the program. The
// editor form opens the demo after one box; a level then starts without
// its briefing, or the menu plays without the song.
TEST_F(MissingMenuDataGuiTest, AFileTheStartReadsEndsTheGameFormsStartOrIsToldOnceInTheEditorForm)
{
    const auto startsWithoutBriefing = [this] {
        ASSERT_TRUE(OpenBriefing(cPlayScenario::kName, "levels/demo.level"));
        EXPECT_FALSE(Active(cDiary::kName)) << "no briefing";
        EXPECT_EQ(Game().GetState(), cGame::ePlay) << "the level plays at once";
    };
    const cStartFault faults[] = {
        {"the diary file", [this] { Remove(kDiaryFile); }, "diaryitems.inf", startsWithoutBriefing},
        {"a broken diary file",
         [this] { tree.Write(kDiaryFile, "[demo]\n{\nText = = \"#iDIARY_DEMO_1#\"\n}\n"); },
         "Error in inf file: diaryitems.inf", startsWithoutBriefing},
        {"the main menu's first song", [this] { Remove("sounds/music/menu_theme.mp2"); },
         "sounds/music/menu_theme.mp2", [this] { EXPECT_TRUE(RunFrames(3)); },
         {"Sound System Error: Can't open soundfile sounds/music/menu_theme.mp2\n",
          "Choose an option: Press YES to debug, NO to quit"}},
        {"a radio message's back that is no picture",
         [this] { tree.Write(kMessageBackPicture, "not what the name says: ten bytes and more"); }, "messageback.tga",
         [this] { EXPECT_TRUE(RunFrames(3)); }},
    };
    for (const cStartFault& f : faults)
    {
        SCOPED_TRACE(f.what);
        EndTheProgram();
        boxes.clear();
        answer = IDOK;
        ASSERT_NO_FATAL_FAILURE(StartTheGameForm(f.damage));
        ASSERT_TRUE(PumpUntil([&] { return boxes.size() > f.reports.size(); })) << "the shell's box";
        EXPECT_TRUE(IsQuitPosted()) << "OK ends the program";
        ClearPostedQuit();
        ASSERT_NO_FATAL_FAILURE(ExpectOneBox("Fatal exception caught", f.fault, f.reports));
        EXPECT_EQ(cGame::Existing(), nullptr);

        EndTheProgram();
        boxes.clear();
        MakeReadBackApp("", true);
        ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, f.damage));
        ASSERT_NO_FATAL_FAILURE(ExpectOneBox("Vantrel", f.fault, f.reports));
        ASSERT_NO_FATAL_FAILURE(f.goesOn());
        EXPECT_EQ(boxes.size(), f.reports.size() + 1) << testing::PrintToString(boxes);
    }
}

// The demo's briefing without its picture: a picture that is not there is
// the one fault play goes on without. In either form the player's Start on
// the scenario screen shows the briefing's pages without it, after the
// warning box that names the picture.
TEST_F(MissingMenuDataGuiTest, ABriefingsPictureThatIsNotThereIsWarnedOfAndTheBriefingShowsWithoutIt)
{
    const auto briefsWithoutIt = [&](const char* form) {
        ASSERT_EQ(boxes.size(), 1u) << form << ": " << testing::PrintToString(boxes);
        EXPECT_NE(Lowered(boxes[0]).find(Lowered(kDiaryPicture)), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find("left out: the data tree has no such picture"), std::string::npos) << boxes[0];
        EXPECT_TRUE(Active(cDiary::kName)) << form << ": the briefing shows";
        ASSERT_NE(Dialog<cDiary>().GetCurrentEntry(), nullptr);
        EXPECT_EQ(Dialog<cDiary>().GetCurrentEntry()->name, CString("demo"));
        EXPECT_EQ(Dialog<cDiary>().GetPageImage(), nullptr) << form << ": without its picture";
    };
    ASSERT_NO_FATAL_FAILURE(StartTheGameForm([this] { Remove(kDiaryPicture); }));
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
    cDialog::ActivateGuiScreen(ScreenNames::kMainMenu);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(Reaches(ScreenNames::kMainMenu));
    Click(ScreenNames::kMainMenu, "PlayScenario");
    ASSERT_TRUE(Reaches(cPlayScenario::kName));
    Click(cPlayScenario::kName, "Start");
    ASSERT_TRUE(Reaches(cDiary::kName));
    briefsWithoutIt("game form");

    EndTheProgram();
    boxes.clear();
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [this] { Remove(kDiaryPicture); }));
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    ASSERT_TRUE(OpenBriefing(cPlayScenario::kName, "levels/demo.level"));
    EXPECT_TRUE(RunFrames(2));
    briefsWithoutIt("editor form");
}
