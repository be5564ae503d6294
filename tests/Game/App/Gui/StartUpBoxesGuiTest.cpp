// The boxes of the program's start-up, in the real program on a copy of the
// bundled tree. A GUI screen's model that does not load: in the game form
// the start-up ends in the shell's box, which names the file; in the editor
// form the designer is told once for each file, however many screens name
// it, and the program goes on. A start that fails in the game form and that
// the player retries (Cancel on the shell's box) shows no warning box again
// that the failed start showed: a box stands for a cause once in a run.
#include "Game/Screens/OptionSettings.h"
#include "Game/Screens/ScreenNames.h"
#include "Platform/Framework/WinApp.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kStartUpGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
constexpr const char* kStartUpFatalCaption = "Fatal exception caught: ";

class StartUpBoxesGuiTest : public BundledAppTest
{
protected:
    // The copy's GUI with `from`, which it holds once, made `to`.
    void ChangeGui(const std::string& from, const std::string& to)
    {
        const std::string file = "inf/prism/prism.inf";
        std::string gui = tree.Read(file);
        const size_t at = gui.find(from);
        ASSERT_NE(at, std::string::npos) << "the bundled GUI holds " << from;
        ASSERT_EQ(gui.find(from, at + 1), std::string::npos) << from << " once";
        gui.replace(at, from.size(), to);
        tree.Write(file, gui);
    }

    void GiveModel(const std::string& screen, const std::string& model)
    {
        const std::string section = "[" + screen + "]\n{\n";
        ChangeGui(section, section + "model = \"" + model + "\"\n");
    }

    // Two screens name one model file the copy lacks, a third another.
    void NameMissingScreenModels()
    {
        ASSERT_NO_FATAL_FAILURE(GiveModel(ScreenNames::kMainMenu, "models/interface/menu.bmod"));
        ASSERT_NO_FATAL_FAILURE(GiveModel("CampaignCompleted", "models/interface/menu.bmod"));
        ASSERT_NO_FATAL_FAILURE(GiveModel("PlayCampaign", "models/interface/campaign.bmod"));
    }

    // The boxes shown so far whose text begins with `caption`.
    int BoxesOf(const std::string& caption) const
    {
        int count = 0;
        for (const std::string& box : boxes)
            count += box.rfind(caption, 0) == 0;
        return count;
    }
};
} // namespace

TEST_F(StartUpBoxesGuiTest, InTheGameFormAScreensModelThatDoesNotLoadEndsTheStartUpInTheShellsBox)
{
    MakeReadBackApp("", true);
    CopyTheBundledTree(kStartUpGameForm);
    ASSERT_NO_FATAL_FAILURE(NameMissingScreenModels());
    // The first screen's file.
    ExpectTheStartToEndInTheShellsBox("MENU.BMOD");
}

TEST_F(StartUpBoxesGuiTest, InTheEditorFormAScreensModelThatDoesNotLoadIsToldOnceForEachFile)
{
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [this] { NameMissingScreenModels(); }));
    EXPECT_TRUE(RunFrames(3)) << "the frames run on";
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    for (const char* file : {"MENU.BMOD", "CAMPAIGN.BMOD"})
    {
        int naming = 0;
        for (const std::string& box : boxes)
        {
            EXPECT_EQ(box.rfind("Vantrel: ", 0), 0u) << box;
            naming += box.find(std::string("/") + file) != std::string::npos;
        }
        EXPECT_EQ(naming, 1) << file << " in " << testing::PrintToString(boxes);
    }
    for (const char* screen : {ScreenNames::kMainMenu, "CampaignCompleted", "PlayCampaign"})
        EXPECT_EQ(cPrism::Instance()->FindScreen(screen)->GetModel(), nullptr) << screen;
}

// The game form's start meets a warning (the player's options file with a
// syntax error, whose defaults stand in) and then fails (a level of the
// level folder the parser cannot read); the player answers Cancel, and the next idle pass starts
// the game again, which fails the same way; OK then ends the program.
TEST_F(StartUpBoxesGuiTest, AStartRetriedAfterCancelShowsNoWarningBoxTheFailedStartShowed)
{
    MakeReadBackApp("", true);
    CopyTheBundledTree(kStartUpGameForm);
    tree.Write(cOptionSettings::kFileName, "MusicVolume = 30\n}\n}\n");
    tree.Write("levels/broken.world", "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = = 1\n}\n");
    SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        // Cancel on the first failed start only: the second one ends the program.
        return std::string(caption) + ": " == kStartUpFatalCaption && BoxesOf(kStartUpFatalCaption) == 1 ? IDCANCEL : IDOK;
    });
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(PumpUntil([&] { return BoxesOf(kStartUpFatalCaption) == 2; })) << testing::PrintToString(boxes);
    EXPECT_TRUE(IsQuitPosted()) << "OK ends the program";
    ClearPostedQuit();
    EXPECT_EQ(cGame::Existing(), nullptr);
    for (const std::string& box : boxes)
        if (box.rfind(kStartUpFatalCaption, 0) == 0)
            EXPECT_NE(box.find("broken.world"), std::string::npos) << box;
    ASSERT_EQ(BoxesOf("WARNING: "), 1) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("WARNING: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("options.inf is broken"), std::string::npos) << boxes[0];
}
