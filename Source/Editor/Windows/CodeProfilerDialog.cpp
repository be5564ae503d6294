/*
 * Shows the code profiler's blocks as an outline grid that a timer keeps up to date. A startup
 * step registers the factory that makes the window. Showing it adds a timer callback, which goes
 * through a small helper object to Refresh; that takes a report and writes each block's figures
 * into its row. m_RowMap ties block indices to grid rows and must change along with every row
 * inserted or removed. The timer holds a pointer to the helper, so the callback is withdrawn on
 * hiding, on window destruction and in the destructor.
 */
#include "Editor/Windows/CodeProfilerDialog.h"

#include "Common/Reflection/CodeProfiler.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Input.h"

namespace
{
const cDialogItemTemplate kProfilerItems[] = {
    {cCodeProfilerDialog::kGridId, eDialogItem::eGrid, "", {0, 0, 190, 185}, 0},
};
const cDialogTemplate kProfilerTemplate(cCodeProfilerDialog::kTemplateId, "Profiler", {0, 0, 190, 185},
                                        WS_THICKFRAME, kProfilerItems);
const char* const kProfilerHeaders[] = {"Name", "Value", "Count", "Peak", "Total", "Avg", "Snap"};

void InstallCodeProfilerDialog() { SetCodeProfilerWindowFactory(&MakeCodeProfilerDialog); }
void RemoveCodeProfilerDialog() { SetCodeProfilerWindowFactory(nullptr); }
} // namespace

STARTUP_STEP(kStartupApplication, "code profiler window", &InstallCodeProfilerDialog, &RemoveCodeProfilerDialog);

std::unique_ptr<iCodeProfilerWindow> MakeCodeProfilerDialog()
{
    auto dialog = std::make_unique<cCodeProfilerDialog>(*cCodeProfiler::Instance());
    dialog->Create();
    return dialog;
}

uint32_t cCodeProfilerDialog::cRefresher::Refresh(int)
{
    m_Dialog.Refresh();
    return 0;
}

cCodeProfilerDialog::cCodeProfilerDialog(cCodeProfiler& profiler)
    : CDialog(kTemplateId), m_Profiler(profiler), m_Refresher(*this)
{
}

cCodeProfilerDialog::~cCodeProfilerDialog()
{
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    // Destroyed here, while this class is still whole: from the base destructor a virtual
    // OnDestroy would no longer reach the override.
    DestroyWindow();
}

BOOL cCodeProfilerDialog::Create() { return CDialog::Create(kTemplateId, nullptr); }

void cCodeProfilerDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kGridId, m_Grid);
    if (m_Grid)
        m_Grid->SetEvents(this);
}

void cCodeProfilerDialog::Show(bool visible)
{
    ShowWindow(visible ? SW_SHOW : SW_HIDE);
    // Removing first keeps a repeated Show(true) from adding a second callback. Whether to add one
    // is then asked of the window itself, not taken from the argument.
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    if (IsShown())
        VisualTimerServer.AddTimer(kRefreshSlot, &m_Refresher, &cRefresher::Refresh);
}

bool cCodeProfilerDialog::IsShown() const { return IsWindowVisible(); }

void cCodeProfilerDialog::OnSize(UINT, int cx, int cy)
{
    // A size message can come before data exchange has bound the grid.
    if (m_Grid)
        m_Grid->MoveWindow(0, 0, cx, cy);
}

void cCodeProfilerDialog::OnDestroy()
{
    VisualTimerServer.RemoveCallbacks(&m_Refresher);
    CDialog::OnDestroy();
}

// The window may sit over the game view, which hides the system cursor.
void cCodeProfilerDialog::OnMouseMove()
{
    ShowCursorAtLeast(0);
    HideCursorBelow(2);
}

void cCodeProfilerDialog::Refresh()
{
    if (!m_Grid || !IsShown())
        return;
    // Drawing is off while rows and cells change, so the grid does not repaint for each of them;
    // every path from here must turn it on again.
    m_Grid->SetRedraw(false);
    if (!m_ColumnsReady)
        SetUpColumns();
    // The report starts the next interval: figures are per refresh.
    for (const cCodeProfilerReportRow& row : m_Profiler.BuildReport())
        WriteFigures(RowOf(row), row);
    m_Grid->SetRedraw(true);
}

void cCodeProfilerDialog::SetUpColumns()
{
    m_Grid->SetRows(0);
    m_Grid->SetCols(0);
    m_Grid->SetRows(1);
    m_Grid->SetFixedRows(1);
    m_Grid->SetCols(eColumnCount);
    for (int col = 0; col < eColumnCount; ++col)
        m_Grid->SetCellText(0, col, kProfilerHeaders[col]);
    m_Grid->SetColWidth(eName, kNameWidth);
    m_ColumnsReady = true;
}

int cCodeProfilerDialog::RowOf(const cCodeProfilerReportRow& row)
{
    // A block that already has a row keeps it, which is what lets rows persist between refreshes.
    if (row.index < static_cast<int>(m_RowMap.size()) && m_RowMap[row.index] >= 0)
        return m_RowMap[row.index];
    // Blocks come parent first, so a parent always has its row here.
    const bool hasParentRow = row.parentIndex >= 0 && row.parentIndex < static_cast<int>(m_RowMap.size()) &&
                              m_RowMap[row.parentIndex] >= 0;
    // With the parent at row 3 the new row is 4, and rows 4 and 5 move to 5 and 6. A later sibling
    // therefore lands above an earlier one. A block without a parent row goes to row 1, under the
    // header.
    const int at = hasParentRow ? m_RowMap[row.parentIndex] + 1 : 1;
    m_Grid->AddItem(row.name, at);
    m_Grid->SetIsSubtotal(at, true);
    m_Grid->SetRowOutlineLevel(at, row.depth);
    // Follows the shift in the grid. It runs before the new row is recorded, or that entry would
    // be moved as well; entries of -1 stay, since `at` is at least 1.
    for (int& mapped : m_RowMap)
        if (mapped >= at)
            ++mapped;
    // Indices skipped by the growth get -1, so those blocks still count as having no row.
    if (row.index >= static_cast<int>(m_RowMap.size()))
        m_RowMap.resize(row.index + 1, -1);
    m_RowMap[row.index] = at;
    return at;
}

void cCodeProfilerDialog::WriteFigures(int gridRow, const cCodeProfilerReportRow& row)
{
    m_Grid->SetCellText(gridRow, eValue, row.value);
    m_Grid->SetCellText(gridRow, eCount, row.count);
    m_Grid->SetCellText(gridRow, ePeak, row.peak);
    m_Grid->SetCellText(gridRow, eTotal, row.total);
    m_Grid->SetCellText(gridRow, eAverage, row.average);
    m_Grid->SetCellText(gridRow, eSnapshot, row.snapshot);
}

void cCodeProfilerDialog::OnDoubleClick()
{
    if (!m_Grid)
        return;
    // The resets and snapshots change the profiler alone; the cells show it at the next refresh.
    // Clearing the rows empties the grid at once and leaves the profiler's figures as they are.
    switch (m_Grid->GetCol())
    {
    case eName:
        ClearRows();
        break;
    case ePeak:
        m_Profiler.ResetPeaks();
        break;
    case eTotal:
        m_Profiler.ResetTotals();
        break;
    case eSnapshot:
        m_Profiler.TakeSnapshots();
        break;
    default:
        break;
    }
}

void cCodeProfilerDialog::ClearRows()
{
    while (m_Grid->GetRows() > 1)
        m_Grid->RemoveItem(1);
    // The map must go with the rows, or RowOf would hand out rows that no longer exist. The header
    // stays, so the columns need no new setup.
    m_RowMap.clear();
}
