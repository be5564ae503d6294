#include "Editor/Windows/WorldVMLogViewDlg.h"

#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>

namespace
{
using tVMLog = WorldVMLogViewDlg;
const cDialogItemTemplate kVMLogItems[] = {
    {tVMLog::kListId, eDialogItem::eLogList, "", {7, 7, 300, 200}, 0},
    {tVMLog::kHideId, eDialogItem::eButton, "Hide", {132, 214, 50, 14}, 0},
};
const cDialogTemplate kVMLogTemplate(tVMLog::kTemplateId, "World VM Log", {0, 0, 314, 236}, WS_THICKFRAME,
                                     kVMLogItems);
constexpr const char* kHideRule = "L=X+CENTX,R=X+XLEN+CENTX,T=Y+NY,B=Y+YLEN+NY";
} // namespace

uint32_t WorldVMLogViewDlg::cRefresher::Refresh(int)
{
    m_Dialog.AppendCollectedLines();
    return 0;
}

WorldVMLogViewDlg::WorldVMLogViewDlg() : CDialog(kTemplateId), m_Refresher(*this)
{
    ScriptRunLog.SetLineTap([this](const CString& line) {
        const std::lock_guard<std::mutex> lock(m_CollectedMutex);
        m_Collected.push_back(line);
    });
}

WorldVMLogViewDlg::~WorldVMLogViewDlg()
{
    ScriptRunLog.SetLineTap(nullptr);
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    DestroyWindow();
}

// The refresher starts with the dialog's initialisation.
BOOL WorldVMLogViewDlg::Create() { return CDialog::Create(kTemplateId, nullptr); }

BOOL WorldVMLogViewDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_List = GetDialogItem<CLogListBox>(*this, kListId);
    m_LayoutRules = {};
    AddLayoutRule(kListId, m_LayoutRules, kFillRule);
    AddLayoutRule(kHideId, m_LayoutRules, kHideRule);
    ApplyDialogLayout(*this, m_LayoutRules);
    RegisterRefresher();
    return TRUE;
}

void WorldVMLogViewDlg::RegisterRefresher()
{
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    VisualTimerServer.AddTimer(kRefreshSlot, &m_Refresher, &cRefresher::Refresh);
}

BOOL WorldVMLogViewDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == kHideId && HIWORD(wParam) == BN_CLICKED)
    {
        ShowWindow(SW_HIDE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void WorldVMLogViewDlg::OnSize(UINT, int, int) { ApplyDialogLayout(*this, m_LayoutRules); }

void WorldVMLogViewDlg::OnDestroy()
{
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    CDialog::OnDestroy();
}

void WorldVMLogViewDlg::AppendCollectedLines()
{
    std::vector<CString> lines;
    {
        const std::lock_guard<std::mutex> lock(m_CollectedMutex);
        lines.swap(m_Collected);
    }
    if (!m_List || lines.empty())
        return;
    // Only the new lines are measured: the log may grow long.
    int widest = m_List->GetHorizontalExtent() - m_List->GetAverageCharWidth();
    for (const CString& line : lines)
    {
        m_List->AddString(line);
        widest = std::max(widest, m_List->GetTextWidth(line));
    }
    m_List->SetTopIndex(m_List->GetCount() - 1);
    m_List->SetHorizontalExtent(widest + m_List->GetAverageCharWidth());
}

void WorldVMLogViewDlg::FitHorizontalExtent()
{
    if (!m_List)
        return;
    int widest = 0;
    for (const CString& line : m_List->GetLines())
        widest = std::max(widest, m_List->GetTextWidth(line));
    m_List->SetHorizontalExtent(widest + m_List->GetAverageCharWidth());
}
