// The script log window without a display: the channel's lines, printed
// whether or not the channel writes its file, enter at the refresh with the
// extent of the widest; Hide hides; a gone window hears nothing.
#include "Editor/Windows/WorldVMLogViewDlg.h"

#include "Common/System/LogChannel.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

TEST(WorldVMLogView, ScriptLinesEnterAtTheRefreshWithTheWidestExtent)
{
    WorldVMLogViewDlg dialog;
    ASSERT_TRUE(dialog.Create());
    CLogListBox& list = *dialog.GetList();
    ScriptRunLog.Print("Event Start: SetVariable");
    ScriptRunLog.Printf("%s %d", "line", 2);
    EXPECT_EQ(list.GetCount(), 0);
    dialog.AppendCollectedLines();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetText(0), "Event Start: SetVariable");
    EXPECT_EQ(list.GetText(1), "line 2");
    const int widest = list.GetTextWidth("Event Start: SetVariable");
    EXPECT_EQ(list.GetHorizontalExtent(), widest + list.GetAverageCharWidth());
    ScriptRunLog.Print("x");
    dialog.AppendCollectedLines();
    EXPECT_EQ(list.GetHorizontalExtent(), widest + list.GetAverageCharWidth());
    dialog.FitHorizontalExtent();
    EXPECT_EQ(list.GetHorizontalExtent(), widest + list.GetAverageCharWidth());

    dialog.ShowWindow(SW_SHOW);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(WorldVMLogViewDlg::kHideId, BN_CLICKED), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST(WorldVMLogView, AGoneWindowNoLongerCollects)
{
    {
        WorldVMLogViewDlg dialog;
        dialog.Create();
    }
    ScriptRunLog.Print("nobody listens");
    WorldVMLogViewDlg next;
    ASSERT_TRUE(next.Create());
    next.AppendCollectedLines();
    EXPECT_EQ(next.GetList()->GetCount(), 0);
}
