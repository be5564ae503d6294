// cCodeProfilerDialog: "Profiler", the main frame's window of the code
// profiler's blocks, a tree of grid rows with their timing columns. While
// shown it refreshes once a second on the visual timer server; each refresh
// reads the blocks' figures since the last one and starts a new interval.
// The rows persist and only grow: a block added later gets its row directly
// below its parent's. Double clicks on a column reset the peaks ("Peak") or
// the totals ("Total"), take snapshots ("Snap"), or empty the grid so the
// next refresh rebuilds the tree ("Name").
#pragma once

#include "Game/App/Shell/CodeProfilerWindow.h"
#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/GridControl.h"

#include <cstdint>
#include <vector>

class cCodeProfiler;
class CGridCtrl;
struct cCodeProfilerReportRow;

class cCodeProfilerDialog : public CDialog, public iCodeProfilerWindow, private cGridEvents
{
public:
    static constexpr UINT kTemplateId = 21000;
    static constexpr int kGridId = 21001;
    // The visual timer server's once-a-second slot.
    static constexpr int kRefreshSlot = 16;
    // The grid's columns.
    enum eColumn : int
    {
        eName,
        eValue,
        eCount,
        ePeak,
        eTotal,
        eAverage,
        eSnapshot,
        eColumnCount,
    };
    // The name column's width, in the grid's units.
    static constexpr int kNameWidth = 3200;

    explicit cCodeProfilerDialog(cCodeProfiler& profiler);
    ~cCodeProfilerDialog() override;

    // Makes the window, hidden and without a parent.
    BOOL Create();
    void Show(bool visible) override;
    bool IsShown() const override;
    // Nothing while the window is hidden.
    void Refresh();
    // What a double click does, by the grid's current column.
    void OnDoubleClick();

    CGridCtrl* GetGrid() const { return m_Grid; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    class cRefresher
    {
    public:
        explicit cRefresher(cCodeProfilerDialog& dialog) : m_Dialog(dialog) {}
        uint32_t Refresh(int slot);

    private:
        cCodeProfilerDialog& m_Dialog;
    };

    void SetUpColumns();
    // The block's grid row; a block without one gets a row below its parent.
    int RowOf(const cCodeProfilerReportRow& row);
    void WriteFigures(int gridRow, const cCodeProfilerReportRow& row);
    void ClearRows();
    void OnDblClick() override { OnDoubleClick(); }
    void OnMouseMove() override;

    cCodeProfiler& m_Profiler;
    CGridCtrl* m_Grid = nullptr;
    cRefresher m_Refresher;
    bool m_ColumnsReady = false;
    // The grid row of each block, by the block's index in the profiler; -1 none.
    std::vector<int> m_RowMap;
};

// The frame's profiler window on the program's profiler, made hidden.
std::unique_ptr<iCodeProfilerWindow> MakeCodeProfilerDialog();
