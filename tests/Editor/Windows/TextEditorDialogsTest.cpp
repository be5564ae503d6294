// The multi-string editor without a display: its lists filled from the
// candidates and the current value, names moved by the buttons and double
// clicks, and what OK gives back.
#include "Editor/Windows/MultiStringEditorDlg.h"

#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Dlg = CMultiStringEditorDlg;

// Reads a list from top to bottom, so comparisons check the order of the entries as well as their
// texts.
std::vector<std::string> Items(const CDialog& dialog, int id)
{
    const CListBox* list = GetDialogItem<CListBox>(dialog, id);
    std::vector<std::string> items;
    for (int i = 0; i < list->GetCount(); ++i)
        items.push_back(list->GetText(i).GetString());
    return items;
}

// Sends the notice a control would send, with its id in the low word and the code in the high
// word. The default is a button click; LBN_DBLCLK stands for a double click in a list.
void Press(CDialog& dialog, int id, UINT code = BN_CLICKED) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code)); }

class MultiStringTest : public testing::Test
{
protected:
    // Both texts are given before Create, so they are there when the lists are filled. A failed
    // ASSERT here leaves only this helper, and the test itself goes on.
    void Open(const char* available, const char* selected)
    {
        dialog.SetAvailable(available);
        dialog.SetSelected(selected);
        ASSERT_TRUE(dialog.Create(Dlg::kTemplateId));
        dialog.ShowWindow(SW_SHOW);
    }

    Dlg dialog;
};
} // namespace

TEST_F(MultiStringTest, TheValueSplitsTheCandidatesAndUnknownNamesAreDropped)
{
    // c is a candidate and part of the value, so it moves to the selected list; x is no candidate
    // and disappears from the result too.
    Open("a|b|c", "c|x");
    EXPECT_EQ(Items(dialog, Dlg::kAvailableListId), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Items(dialog, Dlg::kSelectedListId), (std::vector<std::string>{"c"}));
    Press(dialog, Dlg::kOkId);
    EXPECT_EQ(dialog.GetResult(), "c");
    EXPECT_FALSE(dialog.IsWindowVisible()) << "OK ends the dialog";
}

TEST_F(MultiStringTest, MovingEveryNameGivesThemAllSorted)
{
    Open("c|a|b", "");
    // Index -1 selects every entry of a multiple-selection list.
    GetDialogItem<CListBox>(dialog, Dlg::kAvailableListId)->SetSel(-1);
    Press(dialog, Dlg::kAddId);
    EXPECT_TRUE(Items(dialog, Dlg::kAvailableListId).empty());
    Press(dialog, Dlg::kOkId);
    EXPECT_EQ(dialog.GetResult(), "a|b|c");
}

TEST_F(MultiStringTest, NothingChosenGivesTheEmptyText)
{
    Open("a|b", "a");
    GetDialogItem<CListBox>(dialog, Dlg::kSelectedListId)->SetSel(0);
    // A double click in the selected list moves the name back, and a takes its sorted place before
    // b.
    Press(dialog, Dlg::kSelectedListId, LBN_DBLCLK);
    EXPECT_EQ(Items(dialog, Dlg::kAvailableListId), (std::vector<std::string>{"a", "b"}));
    Press(dialog, Dlg::kOkId);
    EXPECT_EQ(dialog.GetResult(), "");
}

TEST_F(MultiStringTest, AnEmptyCandidateEndsNothing)
{
    // The empty pieces between the two bars and after the last one are skipped, and b behind the
    // gap is still read.
    Open("a||b|", "b");
    EXPECT_EQ(Items(dialog, Dlg::kAvailableListId), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Items(dialog, Dlg::kSelectedListId), (std::vector<std::string>{"b"}));
    Press(dialog, Dlg::kOkId);
    EXPECT_EQ(dialog.GetResult(), "b") << "b is still chosen after OK";
}

TEST_F(MultiStringTest, OnlySelectedEntriesMoveAndCancelGivesNothing)
{
    Open("d|b|a|c", "");
    CListBox* available = GetDialogItem<CListBox>(dialog, Dlg::kAvailableListId);
    // The indexes count the sorted list a, b, c, d and not the order given, so 1 and 3 are b and
    // d.
    available->SetSel(1);
    available->SetSel(3);
    Press(dialog, Dlg::kAvailableListId, LBN_DBLCLK);
    EXPECT_EQ(Items(dialog, Dlg::kAvailableListId), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Items(dialog, Dlg::kSelectedListId), (std::vector<std::string>{"b", "d"}));
    // Two names have already been moved, yet Cancel leaves the result empty.
    Press(dialog, Dlg::kCancelId);
    EXPECT_EQ(dialog.GetResult(), "");
    EXPECT_FALSE(dialog.IsWindowVisible());
}
