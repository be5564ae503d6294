// The list windows' refusals in the running editor, reached as a person
// reaches them: a key coming up in a list's grid, a choice from its context
// menu, each queued as the toolkit queues what the user does. The refusal
// is shown in the "Vantrel" box by the level where every window message is
// dispatched, and the editor goes on with its frames.
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/EventListDialog.h"
#include "Editor/Windows/ObjectListDialog.h"

#include "Game/App/Shell/MainFrame.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"

#include <gtest/gtest.h>
#include <wx/grid.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ListRefusalsTest = tEditorFormFixture<>;

wxGrid* GridOf(const cObjectListDialog& list) { return dynamic_cast<wxGrid*>(NativeOf(dynamic_cast<CWnd*>(list.GetGrid()))); }

void QueueKeyUp(const cObjectListDialog& list, int keyCode)
{
    auto* key = new wxKeyEvent(wxEVT_KEY_UP);
    key->m_keyCode = keyCode;
    GridOf(list)->GetGridWindow()->GetEventHandler()->QueueEvent(key);
}

// A right click on the grid's header row, which opens the list's context menu.
void QueueRightClick(const cObjectListDialog& list)
{
    wxGrid* grid = GridOf(list);
    grid->GetEventHandler()->QueueEvent(new wxGridEvent(grid->GetId(), wxEVT_GRID_CELL_RIGHT_CLICK, grid, -1, 1));
}
} // namespace

TEST_F(ListRefusalsTest, ARefusedListCommandShowsTheVantrelBoxAndTheEditorGoesOn)
{
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    auto* windows = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(windows, nullptr);
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDYES;
    });
    // The person picks Rename from whatever context menu opens.
    const tPopupMenuHandler previousPopup = SetPopupMenuHandler([](const CMenu&) { return UINT(cObjectListDialog::kRenameCommand); });
    cEventListDialog& levelEvents = windows->GetWorldEventList();
    cEventListDialog& gameEvents = windows->GetGameEventList();
    gameEvents.SetReadOnly(true);
    // Shown from the View menu, as the lists start hidden.
    for (UINT command : {cEditorWindows::kGameEventListCommand, cEditorWindows::kWorldEventListCommand})
        NativeOf(Frame())->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, WxIdFromCommand(command)));
    ASSERT_TRUE(WaitForRefill(levelEvents));
    ASSERT_TRUE(WaitForRefill(gameEvents));

    struct cCase
    {
        const char* what;
        std::function<void()> act;
        std::string box;
    };
    const cCase cases[] = {
        // The cursor left in the name column, as a click on a name leaves it
        // (in the check column Enter does nothing).
        {"Enter in an empty list",
         [&] {
             levelEvents.GetGrid()->SetCol(1);
             QueueKeyUp(levelEvents, WXK_RETURN);
         },
         "Vantrel: No item selected!"},
        {"Rename with no row", [&] { QueueRightClick(levelEvents); }, "Vantrel: No item selected!"},
        {"Delete in a read-only list", [&] { QueueKeyUp(gameEvents, WXK_DELETE); },
         "Vantrel: The Event file is read-only. You cannot make changes!"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        boxes.clear();
        c.act();
        ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        const auto presents = [&] { return std::count(trace.words.begin(), trace.words.end(), std::string("present")); };
        const auto before = presents();
        EXPECT_TRUE(PumpUntil([&] { return presents() >= before + 2; })) << "the editor's frames go on";
    }
    SetPopupMenuHandler(previousPopup);
}
