// CPropertyDialog: the tool window that shows and edits the properties of one
// object: a dialog whose one control, the grid control, fills it, with a
// cPropertyGrid over it. The editor frame keeps several, each with its own
// profile section ("Properties", "EffectProperties", ...); list windows and
// the debugger call SetObject whenever their selection changes, and set the
// object to none before they destroy a shown object.
//
// The window forwards the grid control's events to the grid, runs the
// editors' context menus, buttons and double clicks (the editor used last is
// the menu target of the commands 2000 to 2200), hides on Escape and ignores
// Enter. Its visibility is never stored; its column widths are, with SaveState.
#pragma once

#include "Common/Reflection/Root.h"
#include "Editor/Windows/LayoutRules.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Editor/Windows/ToolWindow.h"
#include "Platform/Framework/GridControl.h"

#include <memory>

class CGridCtrl;
class cObject;

class CPropertyDialog : public cToolWindow, public cRoot, private cGridEvents, private cPropertyGridOwner
{
public:
    static constexpr UINT kTemplateId = 2021;
    static constexpr int kGridId = 2030;
    static constexpr UINT kFirstCommand = 2000;
    static constexpr UINT kLastCommand = 2200;
    static constexpr const char* kDefaultName = "Properties";

    explicit CPropertyDialog(UINT templateId = kTemplateId, CWnd* parent = nullptr);
    ~CPropertyDialog() override;

    // The dialog, then the grid over its control with this window's section and flags.
    BOOL CreateWindow(CWnd* parent);

    CString GetProfileSection() const override { return m_ProfileSection; }
    virtual void SetName(const CString& name) { m_Name = name; }
    virtual CString GetName() const { return m_Name; }
    // The grid's; only after CreateWindow.
    virtual void SetReadOnly(bool readOnly);
    virtual bool IsReadOnly() const;
    // Before CreateWindow: the grid keeps the section it was made with.
    virtual void SetProfileSection(const CString& section) { m_ProfileSection = section; }
    virtual void SetSortNames(bool sort);
    virtual void SetExpandAll(bool expand);

    // Shows the object (none: only the root row).
    void SetObject(cObject* object);
    cObject* GetObject() const { return m_Object; }
    cPropertyGrid* GetGrid() const { return m_Grid.get(); }
    CGridCtrl* GetGridControl() const { return m_GridControl; }
    // The editor whose menu or button was used last; null once its row is gone.
    cPropertyEditor* GetMenuTarget() const { return m_MenuTarget; }

    void LoadVisibility() override {}
    void SaveVisibility() override {}
    void SaveState() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnSize(UINT type, int width, int height) override;
    void OnContextMenu(CWnd* window, POINT screen) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // cGridEvents.
    void OnRowColChange(int oldRow, int oldCol, int newRow, int newCol) override;
    void OnDblClick() override;
    void OnKeyDown(UINT key, int shift) override;
    void OnAfterCollapse(int row, int state) override;
    void OnDrawCell(CDC& dc, int row, int col, const RECT& rect) override;
    void OnBeforeEdit(int row, int col, bool& cancel) override;
    void OnAfterEdit(int row, int col) override;
    void OnCellButtonClick(int row, int col) override;
    // cPropertyGridOwner.
    void OnEditorRemoved(cPropertyEditor* editor) override;
    void ShowEditError(const CString& text) override;

    CString m_Name = kDefaultName;
    CString m_ProfileSection;
    cLayoutRules m_LayoutRules;
    CGridCtrl* m_GridControl = nullptr;
    std::unique_ptr<cPropertyGrid> m_Grid;
    cPropertyEditor* m_MenuTarget = nullptr;
    cObject* m_Object = nullptr;
    bool m_SortNames = false;
    bool m_ExpandAll = false;
};
