// The game form of the real program on a copy of the bundled data tree,
// edited after F11: File > New asks the size in "Create new world", as the
// editor form does, and makes a new world of the size the designer typed.
#include "Editor/Windows/NewWorldDialog.h"
#include "Game/App/World/EntityCollection.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "Game/App/Gui/BundledAppTest.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <memory>

namespace
{
constexpr UINT kFileNewCommand = 57600;

using GameFormNewWorldTest = BundledAppTest;
} // namespace

TEST_F(GameFormNewWorldTest, FileNewAfterF11AsksTheSizeAndMakesThatWorld)
{
    ASSERT_TRUE(PlayTheDemoScenarioInTheDebugGameForm());
    Key(VK_F11);
    ASSERT_EQ(Game().GetState(), cGame::eEditing);
    auto* frame = dynamic_cast<wxFrame*>(NativeOf(Frame()));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(PumpUntil([frame] { return frame->GetMenuBar() && frame->GetMenuBar()->IsShownOnScreen(); }));
    wxMenuItem* item = frame->GetMenuBar()->FindItem(WxIdFromCommand(kFileNewCommand));
    ASSERT_NE(item, nullptr);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    ASSERT_TRUE(item->IsEnabled());

    // The designer types 129 by 129 and presses OK. (Shared: without a
    // dialog the call comes after the case.)
    const auto asked = std::make_shared<bool>(false);
    wxTheApp->CallAfter([asked] {
        cNewWorldDialog* dialog = nullptr;
        if (!YieldUntil([&] { return (dialog = OpenModalDialog<cNewWorldDialog>()) != nullptr; }))
            return;
        *asked = true;
        for (int id : {cNewWorldDialog::kWidthId, cNewWorldDialog::kLengthId})
            static_cast<wxTextCtrl*>(NativeItem(*dialog, id))->SetValue("129");
        ::Click(*dialog, IDOK);
    });
    // The menu entry chosen, as the toolkit reports it.
    wxCommandEvent choice(wxEVT_MENU, WxIdFromCommand(kFileNewCommand));
    choice.SetEventObject(item->GetMenu());
    frame->ProcessWindowEvent(choice);
    ASSERT_TRUE(*asked) << "File > New asks the size";
    cWorld* world = Game().GetWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetWidth(), 129.0f);
    EXPECT_EQ(world->GetEntities().GetCount(), 0) << "a new, empty world";
    EXPECT_TRUE(RunFrames(2)) << "the editing goes on in the new world";
    EXPECT_EQ(Game().GetState(), cGame::eEditing);
}
