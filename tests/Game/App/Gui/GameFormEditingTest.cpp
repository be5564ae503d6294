// The game form in the real program on a copy of the bundled data tree, with
// the debug switches on: a scenario played from the scenario screen, F11
// switches into editing, which dresses the frame with the editor's menu, and
// F11 again back into play, which takes the menu away.

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
class GameFormEditingTest : public BundledAppTest
{
protected:
    // The frame's menu bar as the toolkit shows it; null without one.
    wxMenuBar* ShownMenuBar() const
    {
        auto* frame = dynamic_cast<wxFrame*>(Frame()->GetSafeHwnd()->Window());
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        return bar && PumpUntil([bar] { return bar->IsShownOnScreen(); }) ? bar : nullptr;
    }
};
} // namespace

TEST_F(GameFormEditingTest, F11InPlayShowsTheEditorsMenuAndF11InEditingTakesItAway)
{
    ASSERT_TRUE(PlayTheDemoScenarioInTheDebugGameForm());
    EXPECT_FALSE(Frame()->HasMenu());

    Key(VK_F11);
    ASSERT_EQ(Game().GetState(), cGame::eEditing);
    EXPECT_TRUE(Frame()->IsEditorDressShown());
    wxMenuBar* bar = ShownMenuBar();
    ASSERT_NE(bar, nullptr) << "editing shows the editor's menu";
    EXPECT_EQ(bar->GetMenuLabel(0), "&File");
    EXPECT_FALSE(Frame()->HasToolBar()) << "the game form has no bars to show";

    Key(VK_F11);
    EXPECT_EQ(Game().GetState(), cGame::ePlay);
    EXPECT_FALSE(Frame()->HasMenu()) << "play takes the menu away again";
    EXPECT_FALSE(Frame()->IsEditorDressShown());
}
