// A colour of the GUI's data that lacks a value, met by the real program in
// the editor form on a copy of the bundled tree: every border colour of
// prism.inf holds three values instead of four. The error channel's report
// would end the program before the designer could mend the file; here it
// shows one "WARNING" box, however many controls meet it, and the editor
// runs on. (In the game form the report ends the program: ArgbTest.)
#include "Common/System/LogChannel.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kGuiFile = "inf/prism/prism.inf";
constexpr const char* kFullColour = "BorderColor = 200, 200, 160, 255";
constexpr const char* kShortColour = "BorderColor = 200, 200, 160";

class BrokenGuiColourGuiTest : public BundledAppTest
{
protected:
    // Each border colour of the copy's GUI without its alpha; how many.
    int ShortenTheBorderColours()
    {
        std::string gui = tree.Read(kGuiFile);
        int count = 0;
        for (size_t at = gui.find(kFullColour); at != std::string::npos; at = gui.find(kFullColour, at))
        {
            gui.replace(at, std::string(kFullColour).size(), kShortColour);
            ++count;
        }
        tree.Write(kGuiFile, gui);
        return count;
    }
};
} // namespace

TEST_F(BrokenGuiColourGuiTest, InTheEditorFormOneWarningBoxIsShownAndTheProgramRunsOn)
{
    int shortened = 0;
    MakeReadBackApp("", true);
    ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [&] { shortened = ShortenTheBorderColours(); }));
    ASSERT_GT(shortened, 1) << "the bundled GUI has several border colours";
    EXPECT_TRUE(RunFrames(3)) << "the frames run on";
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("WARNING: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("Not enough color parameters in Inf File!"), std::string::npos) << boxes[0];
}
