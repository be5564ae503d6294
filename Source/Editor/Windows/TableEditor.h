// cTableEditor: the "Table Editor" tool window, a grid over a
// cTableInterface: a header row of column names and one row per table
// row. Cells are edited in place (a drop-down where the column offers a
// value list, a button where it has its own editor); every edit goes
// straight into the table and the cell then shows what was stored. Its
// context menu's "Add New Item" appends a row, also to a read-only table.
#pragma once

#include "Editor/Windows/ToolWindow.h"
#include "Platform/Framework/GridControl.h"

class CGridCtrl;
class cTableInterface;

class cTableEditor : public cToolWindow, private cGridEvents
{
public:
    static constexpr UINT kTemplateId = 157;
    static constexpr int kGridId = 1002;
    // The context menu's one item; the same number as IDOK, which Enter presses.
    static constexpr UINT kAddNewItemCommand = 1;
    static constexpr const char* kAddNewItem = "Add New Item";

    explicit cTableEditor(CWnd* parent = nullptr);
    ~cTableEditor() override;

    CString GetProfileSection() const override { return "TableEditor"; }
    // The table shown (not owned; null: none); the grid is laid out and filled at the next paint.
    void SetSource(cTableInterface* source);
    cTableInterface* GetSource() const { return m_Source; }
    // "Table Editor - <name>", with " (Read only)" for a read-only table.
    void SetTitle(const CString& name);
    CGridCtrl* GetGrid() const { return m_Grid; }
    bool IsFilled() const { return m_Filled; }
    // The table changed shape: laid out and filled again at the next paint.
    void Reset();
    void AddNewItem();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnContextMenu(CWnd* window, POINT screen) override;

    // cGridEvents.
    using cToolWindow::OnMouseMove;
    // Over the grid the cursor is visible, as over the window itself.
    void OnMouseMove() override;
    void OnBeforeEdit(int row, int col, bool& cancel) override;
    void OnAfterEdit(int row, int col) override;
    void OnCellButtonClick(int row, int col) override;

private:
    void Layout();
    void Fill();
    void FitGrid();

    bool m_LayoutSet = false;
    bool m_Filled = false;
    cTableInterface* m_Source = nullptr;
    CGridCtrl* m_Grid = nullptr;
};
