// A font of the bundled tree's font list whose description or font file a
// designer left out, met by the real program as it makes its texts at
// start-up. In the game form the start ends in the shell's box
// ("Fatal exception caught"), which names the file; in the editor form the
// designer is told once in the "Vantrel" box, the program goes on and the
// font is left out of the texts.
#include "Common/System/Text.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <filesystem>
#include <string>

namespace
{
constexpr const char* kFontGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\n}\n[Screen]\n{\nFullScreen = 0\n}\n";
// The third font of inf/fonts.inf.
constexpr const char* kLeftOutFont = "folio";
constexpr int kLeftOutFontIndex = 2;

struct cFontCase
{
    const char* what;
    const char* file; // removed from the copy
    const char* named; // in the box
};

const cFontCase kFontCases[] = {
    {"the font description", "inf/fonts/folio.inf", "File Error: folio.inf"},
    {"the font file", "fonts/folio.fnt", "folio.fnt"},
};

class MissingFontGuiTest : public BundledAppTest
{
protected:
    void LeaveOut(const cFontCase& c) { ASSERT_TRUE(std::filesystem::remove(tree.Root() / c.file)) << c.file; }
};
} // namespace

TEST_F(MissingFontGuiTest, InTheGameFormAMissingFontEndsTheStartUpInTheShellsBox)
{
    for (const cFontCase& c : kFontCases)
    {
        SCOPED_TRACE(c.what);
        EndTheProgram();
        boxes.clear();
        MakeReadBackApp("", true);
        CopyTheBundledTree(kFontGameForm);
        ASSERT_NO_FATAL_FAILURE(LeaveOut(c));
        ExpectTheStartToEndInTheShellsBox(c.named);
    }
}

TEST_F(MissingFontGuiTest, InTheEditorFormAMissingFontIsToldOnceAndLeftOutOfTheTexts)
{
    for (const cFontCase& c : kFontCases)
    {
        SCOPED_TRACE(c.what);
        EndTheProgram();
        boxes.clear();
        MakeReadBackApp("", true);
        ASSERT_NO_FATAL_FAILURE(OpenTheDemoInEditorForm(false, [&] { LeaveOut(c); }));
        EXPECT_TRUE(RunFrames(3)) << "the frames run on";
        ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_EQ(boxes[0].rfind("Vantrel: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.named), std::string::npos) << boxes[0];
        ASSERT_NE(g_Text, nullptr);
        ASSERT_EQ(g_Text->GetFontCount(), 3) << "the list keeps the font's name";
        EXPECT_EQ(g_Text->GetFont(kLeftOutFontIndex), nullptr);
        EXPECT_EQ(g_Text->GetFontHeight(kLeftOutFont), 0.0f);
        EXPECT_NE(g_Text->GetFont(0), nullptr) << "the others are made";
    }
}
