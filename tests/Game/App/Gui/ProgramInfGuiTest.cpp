// The start-up switches' file in the real program on a copy of the bundled
// tree: one that is missing or there but cannot be read ends the start-up
// in the shell's box, rather than starting windowed and outside the editor
// as if it said nothing of the form the designer meant to start in.
#include "Platform/Framework/WinApp.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <filesystem>
#include <string>

namespace
{
class ProgramInfGuiTest : public BundledAppTest
{
};
} // namespace

TEST_F(ProgramInfGuiTest, AMissingOrEmptyProgramInfEndsTheStartUpInTheShellsBox)
{
    for (const bool missing : {true, false})
    {
        SCOPED_TRACE(missing ? "missing" : "empty");
        boxes.clear();
        answer = IDOK;
        MakeReadBackApp("", true);
        CopyTheBundledTree("");
        if (missing)
            ASSERT_TRUE(std::filesystem::remove(tree.Root() / "inf/program.inf"));
        EXPECT_FALSE(app->InitInstance()) << "the program ends";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Fatal exception caught: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find("program.inf"), std::string::npos) << boxes[0];
        EXPECT_EQ(Frame(), nullptr) << "no window was made";
        EXPECT_EQ(cGame::Existing(), nullptr);
    }
}
