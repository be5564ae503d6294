// The screenshot key in the real program on a copy of the bundled tree,
// where nothing can be written under the next two numbers (folders stand
// there): the player is told once in a "WARNING" box, not every shot, and
// the program goes on.
#include "Platform/Framework/WinApp.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>

namespace
{
constexpr const char* kShotGameForm =
    "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
// The bundled GUI's "Screenshot" hot key.
constexpr UINT kShotKey = 44;

class ScreenshotGuiTest : public BundledAppTest
{
};
} // namespace

TEST_F(ScreenshotGuiTest, AShotThatCannotBeWrittenIsToldOnceAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(ToTheMainMenu(kShotGameForm));
    tree.MakeFolder("ScreenShot000.tga");
    tree.MakeFolder("ScreenShot001.tga");
    boxes.clear();
    Key(kShotKey);
    Key(kShotKey);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_EQ(boxes[0].rfind("WARNING: ", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find("ScreenShot000.tga"), std::string::npos) << boxes[0];
    EXPECT_FALSE(IsQuitPosted());
    EXPECT_TRUE(RunFrames(2)) << "the frames run on";
    Key(kShotKey);
    EXPECT_TRUE(std::filesystem::is_regular_file(tree.Root() / "ScreenShot002.tga")) << "the next shot is written";
}
