// A check box and a radio button without the label they must have ("Text"),
// added to the options screen of a copy of the bundled tree, as the real
// program starts on it. In the game form the start-up ends in the shell's
// box, which names the first control met; in the editor form the designer
// is told of each control once in a "Vantrel" box, and the program runs on
// with both controls there and their labels empty.
#include "Common/Prism/PrismCheckBox.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kUnlabelledGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
constexpr const char* kUnlabelledScreen = "Options";
// The check box comes first in the screen's data, so it is met first.
constexpr const char* kUnlabelledMarks[] = {"UnlabelledBox", "UnlabelledRadio"};

class UnlabelledCheckMarkGuiTest : public BundledAppTest
{
protected:
    // The options screen of the copy with both marks, neither labelled.
    void AddUnlabelledMarks()
    {
        const std::string file = "inf/prism/prism.inf";
        const std::string section = std::string("}\n[") + kUnlabelledScreen + "]\n{\n[Frame]";
        std::string gui = tree.Read(file);
        const size_t at = gui.find(section);
        ASSERT_NE(at, std::string::npos) << "the bundled GUI holds the options screen";
        ASSERT_EQ(gui.find(section, at + 1), std::string::npos);
        gui.insert(at + section.size() - std::string("[Frame]").size(),
                   "[UnlabelledBox]\n{\ntype = \"CheckBox\"\nTwoDArea = 100, 100, 200, 20\n}\n"
                   "[UnlabelledRadio]\n{\ntype = \"RadioButton\"\nTwoDArea = 100, 130, 200, 20\nGroup = 1\n}\n");
        tree.Write(file, gui);
    }
};
} // namespace

TEST_F(UnlabelledCheckMarkGuiTest, InTheGameFormTheStartUpEndsInTheShellsBoxNamingTheControl)
{
    MakeReadBackApp("", true);
    CopyTheBundledTree(kUnlabelledGameForm);
    ASSERT_NO_FATAL_FAILURE(AddUnlabelledMarks());
    ExpectTheStartToEndInTheShellsBox(std::string("GUI control ") + kUnlabelledMarks[0] + " has no label");
}

TEST_F(UnlabelledCheckMarkGuiTest, InTheEditorFormEachControlIsToldOnceAndTheProgramRunsWithoutItsLabel)
{
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [this] { AddUnlabelledMarks(); }));
    EXPECT_TRUE(RunFrames(3)) << "the frames run on";
    ASSERT_EQ(boxes.size(), 2u) << testing::PrintToString(boxes);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        EXPECT_EQ(boxes[i].rfind("Vantrel: ", 0), 0u) << boxes[i];
        EXPECT_NE(boxes[i].find(std::string("GUI control ") + kUnlabelledMarks[i] + " has no label"), std::string::npos)
            << boxes[i];
        const auto& mark = dynamic_cast<const cPrismCheckMark&>(Control(kUnlabelledScreen, kUnlabelledMarks[i]));
        EXPECT_TRUE(mark.GetText().IsEmpty()) << kUnlabelledMarks[i];
    }
}
