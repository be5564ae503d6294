// The predefined variables dialog without a display: type names from the
// enumeration text, rows in and out in row order, whole texts, the close
// box discarding, and the in-place editors over the cells.
#include "Editor/Windows/EventVariables.h"

#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESEvent.h"
#include "Editor/Windows/MultiEditListCtrl.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The fixture keeps two predefined entries, Alarm of type TIMER in row 0 and Count of type
// VARIABLE in row 1, and the tests address the rows by these positions. The dialog works on its
// own list of texts, and the collection behind it shows whether those texts were written back.
class EventVariablesTest : public testing::Test
{
protected:
    // The entries go in before Create, so that the list already has its rows when a test starts. A
    // failed assertion here keeps the test body from running, so the tests may use the list
    // pointer unchecked.
    void SetUp() override
    {
        Entry("Alarm", ePredefTimer, "rings");
        Entry("Count", ePredefVariable, "how many");
        ASSERT_TRUE(dialog.Create(cEventVariables::kTemplateId));
        list = dialog.GetList();
        ASSERT_NE(list, nullptr);
    }
    void Entry(const char* name, int type, const char* comment)
    {
        cPredefVarEntry entry;
        entry.name = name;
        entry.type = type;
        entry.comment = comment;
        events.GetPredefinedVariables().Add(entry);
    }
    // Gives one "name,type,comment" text per entry in collection order, with the type as its
    // number: Alarm reads "Alarm,1,rings".
    std::vector<std::string> Stored() const
    {
        std::vector<std::string> rows;
        for (const cPredefVarEntry& entry : events.GetPredefinedVariables())
            rows.push_back(std::string(entry.name.GetString()) + "," + std::to_string(entry.type) + "," +
                           entry.comment.GetString());
        return rows;
    }
    // Hands the key straight to PreTranslateMessage, where a message loop would offer it before
    // dispatching it, so no window needs the focus.
    void Key(UINT key)
    {
        MSG message{nullptr, WM_KEYDOWN, key, 0};
        dialog.PreTranslateMessage(&message);
    }
    // SendMessage returns only after the command has been handled, so a test can check the result
    // on its next line.
    void Click(int id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Must stay above the dialog, which is constructed with a reference to it: members are
    // initialised in this order and destroyed in reverse.
    cESGlobalEvents events{kLevelEventCollection};
    cEventVariables dialog{events};
    cMultiEditListCtrl* list = nullptr;
};
} // namespace

TEST_F(EventVariablesTest, RowsComeFromTheEntriesWithTypeNamesOfTheEnumeration)
{
    // The names follow the enumeration and not the rows, so VARIABLE comes first although row 0 is
    // a TIMER. The position of a name is the type number stored.
    EXPECT_EQ(dialog.GetTypeNames(), (std::vector<CString>{"VARIABLE", "TIMER"}));
    EXPECT_EQ(list->GetOptions(), "VARIABLE|TIMER|");
    EXPECT_EQ(list->GetColumnHeading(0), "Varible");
    EXPECT_EQ(list->GetColumnHeading(1), "Type");
    EXPECT_EQ(list->GetColumnHeading(2), "Comment");
    EXPECT_EQ(list->GetColumnWidth(1), cEventVariables::kTypeColumnWidth);
    EXPECT_EQ(list->GetExtendedStyle(), 0x121u);
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 0), "Alarm");
    EXPECT_EQ(list->GetItemText(0, 1), "TIMER");
    EXPECT_EQ(list->GetItemText(1, 2), "how many");
}

TEST_F(EventVariablesTest, CloseWritesTheRowsBackInRowOrder)
{
    // A new row goes to the end, with the name "New", the first type and no comment.
    Click(cEventVariables::kNewId);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(2, 0), "New");
    EXPECT_EQ(list->GetItemText(2, 1), "VARIABLE");
    // Delete works on the row with the selection mark. Alarm goes, so Count moves up to row 0 and
    // the new row to row 1, which the edits below count on.
    list->SetSelectionMark(0);
    Click(cEventVariables::kDeleteId);
    const std::string longName(250, 'n');
    list->SetItemText(0, 0, longName.c_str());
    // A text that names no type is stored as type 0, which the last row of the expected result
    // shows.
    list->SetItemText(1, 1, "NOT A TYPE");
    Click(cEventVariables::kCloseId);
    EXPECT_EQ(Stored(), (std::vector<std::string>{longName + ",0,how many", "New,0,"}));
}

TEST_F(EventVariablesTest, TheCloseBoxDiscardsTheEdits)
{
    Click(cEventVariables::kNewId);
    list->SetItemText(0, 0, "Renamed");
    // Both the new row and the new name exist only in the list, and closing this way leaves the
    // collection with its two entries untouched.
    dialog.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"Alarm,1,rings", "Count,0,how many"}));
}

TEST_F(EventVariablesTest, InPlaceEditorsCoverTheCellAndEndAsTheKeysSay)
{
    // A double click on the name cell of row 1 starts an edit with its text.
    const RECT cell = list->GetCellRect(1, 0);
    // The point lies two pixels inside the cell's top left corner, so the hit test has to find row
    // 1, column 0 by itself.
    list->OnLButtonDblClk(0, POINT{cell.left + 2, cell.top + 2});
    CInPlaceEdit* edit = list->GetEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(list->IsItemSelected(1));
    EXPECT_EQ(edit->GetDlgCtrlID(), cMultiEditListCtrl::kEditorId);
    EXPECT_EQ(edit->GetWindowText(), "Count");
    EXPECT_EQ(list->GetEditorRect().left, cell.left);
    EXPECT_EQ(list->GetEditorRect().bottom, cell.bottom);

    // Typing past the edit's width widens it to the text and 5, up to the list's edge.
    edit->SetWindowText("Counter");
    // The change handler is called by hand after the text is set, so the new width can be checked
    // at once.
    list->OnEditChanged();
    const int wanted = edit->GetTextWidth("Counter") + cMultiEditListCtrl::kWidenMargin;
    EXPECT_EQ(list->GetEditorRect().right - list->GetEditorRect().left,
              std::max<int>(wanted, cell.right - cell.left));
    // 200 wide letters ask for more room than the list has, so the right edge stops at the client
    // area's.
    edit->SetWindowText(CString(std::string(200, 'w').c_str()));
    list->OnEditChanged();
    RECT client{};
    list->GetClientRect(&client);
    EXPECT_EQ(list->GetEditorRect().right, client.right);

    // Escape throws away the long text typed above, and the cell still reads "Count".
    Key(VK_ESCAPE);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(list->GetItemText(1, 0), "Count");

    ASSERT_TRUE(list->EditSubLabel(1, 0));
    list->GetEdit()->SetWindowText("Total");
    Key(VK_RETURN);
    EXPECT_EQ(list->GetItemText(1, 0), "Total");

    // The type cell gets the option list, ten cells tall, at its first
    // option whatever the cell holds; Escape leaves the cell as it was.
    ASSERT_TRUE(list->EditSubLabel(0, 1));
    cInPlaceCombo* combo = list->GetCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 2);
    CString shown;
    combo->GetLBText(combo->GetCurSel(), shown);
    EXPECT_EQ(shown, "VARIABLE");
    const RECT typeCell = list->GetCellRect(0, 1);
    EXPECT_EQ(list->GetEditorRect().bottom - list->GetEditorRect().top,
              cMultiEditListCtrl::kComboRows * (typeCell.bottom - typeCell.top));
    EXPECT_EQ(combo->GetFontHeight(), cEventVariables::kFontHeight - cMultiEditListCtrl::kComboFontReduction);
    Key(VK_ESCAPE);
    EXPECT_EQ(list->GetEditor(), nullptr);
    EXPECT_EQ(list->GetItemText(0, 1), "TIMER");

    // Losing the focus ends the edit with the option shown.
    ASSERT_TRUE(list->EditSubLabel(0, 1));
    // The notification goes to the dialog, as from the combo box itself. The box opened at its
    // first option and nobody chose another, so the cell changes from TIMER to VARIABLE.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(cMultiEditListCtrl::kEditorId, CBN_KILLFOCUS), 0);
    EXPECT_EQ(list->GetItemText(0, 1), "VARIABLE");

    ASSERT_TRUE(list->EditSubLabel(0, 1));
    list->GetCombo()->SetCurSel(1);
    Key(VK_RETURN);
    EXPECT_EQ(list->GetItemText(0, 1), "TIMER");
}

TEST(EnumerationNames, TakeTheQuotedNameOfEachEntry)
{
    // An entry ends at a bar, and only the text between its quotes counts, not the numbers before
    // it. An entry without quotes adds no name, not even an empty one.
    EXPECT_EQ(EnumerationNames("#0;0 - \"VARIABLE\"|#1;1 - \"TIMER\"|"), (std::vector<CString>{"VARIABLE", "TIMER"}));
    EXPECT_EQ(EnumerationNames("no quote|"), std::vector<CString>{});
}
