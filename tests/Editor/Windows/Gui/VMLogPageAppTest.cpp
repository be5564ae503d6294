// The program in its editor form on the bundled demo level, driven through
// the X server: Alt+I shows the Info window, and on its "VM Log" page a
// double click on a line of one list empties that list; the other keeps
// its line.
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Editor/Windows/VMLogInfo.h"
#include "Game/App/World/WorldServices.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/choice.h>
#include <wx/uiaction.h>

namespace
{
using VMLogPageAppTest = EditorAppTest;

int VMLogPageIndex()
{
    const cInfoPageRegistry& registry = *cInfoPageRegistry::Instance();
    for (int i = 0; i < registry.GetCount(); ++i)
        if (registry.GetAt(i)->GetName() == cVMLogInfo::kPageName)
            return i;
    return -1;
}

// The middle of the list's first row on the screen; false when the list shows no row.
bool FirstRowOnScreen(wxListBox& box, wxPoint& at)
{
    const int x = box.GetClientSize().x / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < box.GetClientSize().y; ++y)
        if (box.HitTest(x, y) == 0)
        {
            if (top < 0)
                top = y;
            bottom = y;
        }
    if (top < 0)
        return false;
    at = box.ClientToScreen(wxPoint(x, (top + bottom) / 2));
    return true;
}
} // namespace

TEST_F(VMLogPageAppTest, ADoubleClickOnALineEmptiesItsList)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cInfoDlg& info = editor->GetInfo();
    // With nothing selected the page follows no squad or unit and leaves the lists alone.
    world->GetSelector()->ClearSelection();

    wxUIActionSimulator user;
    Frame()->GetView().SetFocus();
    PumpFor(2);
    user.Char('i', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return info.IsWindowVisible() && info.GetCurrentPage() == 0; }))
        << "Alt+I shows the window, its page list filled";

    auto* pages = dynamic_cast<wxChoice*>(NativeItem(info, cInfoDlg::kPageListId));
    ASSERT_NE(pages, nullptr);
    const int page = VMLogPageIndex();
    ASSERT_GE(page, 0);
    pages->SetSelection(page);
    wxCommandEvent chosen(wxEVT_CHOICE, pages->GetId());
    chosen.SetInt(page);
    chosen.SetEventObject(pages);
    pages->ProcessWindowEvent(chosen);
    auto* vmLog = dynamic_cast<cVMLogInfo*>(info.GetObject());
    ASSERT_NE(vmLog, nullptr);
    ASSERT_NE(vmLog->GetSquadList(), nullptr);

    vmLog->GetSquadList()->AddString("squad line");
    vmLog->GetUnitList()->AddString("unit line");
    auto* squadBox = dynamic_cast<wxListBox*>(NativeOf(vmLog->GetSquadList()));
    auto* unitBox = dynamic_cast<wxListBox*>(NativeOf(vmLog->GetUnitList()));
    ASSERT_TRUE(squadBox && unitBox);
    wxPoint line;
    ASSERT_TRUE(PumpUntil([&] { return unitBox->IsShownOnScreen() && FirstRowOnScreen(*unitBox, line); }));

    user.MouseMove(line);
    PumpFor(2);
    user.MouseDblClick();
    EXPECT_TRUE(PumpUntil([&] { return vmLog->GetUnitList()->GetCount() == 0; })) << "the unit's list holds no line";
    EXPECT_EQ(unitBox->GetCount(), 0u) << "nor does it show one";
    EXPECT_EQ(vmLog->GetSquadList()->GetCount(), 1) << "the squad's list keeps its line";
    EXPECT_EQ(squadBox->GetCount(), 1u);
}
