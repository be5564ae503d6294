// cObjectListDialog: the base of the editor's list windows. A docked tool
// window whose grid shows the objects of one named-object collection as
// rows of a check cell, the object's name and its class name, rebuilt once
// at the next paint after the collection reports changes. New, Edit, Rename
// and Delete work on the rows; Edit shows the one selected object, or a
// proxy over all selected objects, in the list's property window.
//
// Derived lists hide rows (IsHidden), colour them (GetRowColour), fill the
// check column (IsChecked) and add commands to the context menu. A refused
// command raises a cUserError (MakeUserError) before it changes anything;
// the application shows it and the editor goes on.
#pragma once

#include "Common/Reflection/Root.h"
#include "Editor/Windows/ToolWindow.h"
#include "Platform/Framework/GridControl.h"

#include <memory>
#include <vector>

class CGridCtrl;
class CMenu;
class CPropertyDialog;
class cClass;
class cMultiObject;
class cNamedObject;
class cNamedObjectCollection;
class cObject;
class cObjectNameDialog;
class cUserError;

// The error a list window raises for a refused request.
cUserError MakeUserError(const CString& message);

// Ends an object the editor deletes. An entity's ExtraHook runs first, so
// that what it made goes with it (a squad's members); then its Destruct.
void DeleteEditedObject(cNamedObject& object);

class cObjectListDialog : public cToolWindow, public cRoot, protected cGridEvents
{
public:
    static constexpr UINT kTemplateId = 133;
    static constexpr int kGridId = 1002;
    // The commands of menu 150 ("Object").
    static constexpr UINT kMenuId = 150;
    static constexpr UINT kNewCommand = 32815;
    static constexpr UINT kEditCommand = 1040;
    static constexpr UINT kRenameCommand = 32795;
    static constexpr UINT kDeleteCommand = 1039;
    static constexpr int kCheckColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kClassColumn = 2;
    static constexpr int kDefaultCheckWidth = 200;
    static constexpr int kDefaultNameWidth = 2000;
    static constexpr COLORREF kWhite = 0xFFFFFF;
    static constexpr const char* kCheckWidthEntry = "colCheckWidth";
    static constexpr const char* kNameWidthEntry = "colNameWidth";
    static constexpr const char* kNoItemSelected = "No item selected!";
    static constexpr const char* kCannotRenameNull = "Cannot Rename NULL object";

    explicit cObjectListDialog(UINT templateId = kTemplateId, CWnd* parent = nullptr);
    ~cObjectListDialog() override;

    // The window inside its docking bar (or alone without one).
    BOOL CreateWindow(CWnd* parent);

    virtual void SetName(const CString& name) { m_Name = name; }
    virtual const CString& GetName() const { return m_Name; }
    virtual void SetKindName(const CString& name) { m_KindName = name; }
    virtual const CString& GetKindName() const { return m_KindName; }
    virtual void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    virtual bool IsReadOnly() const { return m_ReadOnly; }
    virtual void SetShowCheckColumn(bool show) { m_ShowCheckColumn = show; }
    virtual bool GetShowCheckColumn() const { return m_ShowCheckColumn; }
    virtual void SetShowClassColumn(bool show) { m_ShowClassColumn = show; }
    virtual bool GetShowClassColumn() const { return m_ShowClassColumn; }
    virtual void SetClass(cClass* metaclass) { m_Class = metaclass; }
    virtual cClass* GetClass() const { return m_Class; }
    virtual void SetCurrentName(const CString& name) { m_CurrentName = name; }
    virtual const CString& GetCurrentName() const { return m_CurrentName; }
    virtual void SetPropertyWindow(CPropertyDialog* window) { m_PropertyWindow = window; }
    virtual CPropertyDialog* GetPropertyWindow() const { return m_PropertyWindow; }
    virtual bool IsSelected(const CString& name) const;
    virtual void Select(const CString& name);
    virtual void SelectAndShow(const CString& name);
    virtual void Deselect(const CString& name);
    virtual void DeselectAll();
    virtual void ForgetSelection() { m_SelectedRows.clear(); }
    virtual void EditSelection();
    virtual void SetRowSelected(int row, bool on);
    virtual bool IsChecked(cObject* object) const;
    virtual bool IsHidden(cObject* object) const;
    virtual cNamedObject* NewObject(const CString& name);
    virtual void DeleteObject(const CString& name);
    virtual void EnableRefresh() { m_AutoRefresh = true; }
    virtual void DisableRefresh() { m_AutoRefresh = false; }
    virtual CString GetCaption() const;
    virtual void OnContextMenuOpen(CMenu&) {}
    virtual COLORREF GetRowColour(cObject* object) const;

    CString GetProfileSection() const override { return m_ProfileSection; }
    void SetProfileSection(const CString& section) { m_ProfileSection = section; }
    // Column widths after position and visibility.
    void SaveState() override;

    // Binds the list to a collection (null: none); the rows follow at the next paint.
    void SetCollection(cNamedObjectCollection* collection);
    cNamedObjectCollection* GetCollection() const { return m_Collection; }
    // The object of the current row; "No item selected!" without one.
    cNamedObject* GetCurrentObject() const;
    cNamedObject* SelectedObjectAt(int index) const;
    // The first data row of that exact name; -1 when none.
    int FindRow(const CString& name) const;
    CString RowName(int row) const;
    void RememberSelection();
    void RestoreSelection();
    const std::vector<int>& GetSelectedRowList() const { return m_SelectedRows; }
    bool IsFresh() const { return m_Fresh; }
    // The rows are rebuilt at the next paint.
    void RequestRefill();
    // Stale rows are rebuilt now, for a command that reads them before the
    // window was painted again.
    void RefillIfStale();
    cGridControl* GetGrid() const;

    // The commands; each may raise a cUserError.
    void CheckWritable() const;
    cNamedObject* NewObjectDialog();
    void RenameCurrent();
    void DeleteSelection();

    // The collection reported a change.
    void OnCollectionChanged(cObject* change);

protected:
    // Runs the name dialog; false when cancelled. Tests answer it.
    virtual bool AskName(cObjectNameDialog& dialog);
    // Rebuilds the rows now (the paint's work when not fresh).
    void Refill();
    void SetContextMenu(UINT menuId) { m_ContextMenu = menuId; }
    // The context menu of a list: resource id to menu.
    virtual std::unique_ptr<CMenu> MakeContextMenu(UINT menuId) const;
    // New, Edit, Rename and Delete, as menu 150 has them.
    static void AppendObjectCommands(CMenu& menu);

    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    void OnSize(UINT type, int width, int height) override;
    void OnContextMenu(CWnd* window, POINT screen) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // cGridEvents.
    void OnDblClick() override;
    void OnKeyDown(UINT key, int shift) override;
    void OnKeyUp(UINT key, int shift) override;

private:
    void SetUpColumns();
    void Fill();
    void SortRows();
    void FitGrid();
    void ShowInPropertyWindow(cObject* object, bool readOnly);
    static bool IsGridKey(UINT key);

    CString m_Name = "Object List";
    CString m_KindName = "Object";
    bool m_ReadOnly = false;
    bool m_ShowCheckColumn = false;
    bool m_ShowClassColumn = true;
    cClass* m_Class;
    CString m_CurrentName;
    CGridCtrl* m_Grid = nullptr;
    bool m_Fresh = false;
    bool m_ColumnsReady = false;
    CPropertyDialog* m_PropertyWindow = nullptr;
    cNamedObjectCollection* m_Collection = nullptr;
    std::vector<int> m_SelectedRows;
    UINT m_ContextMenu = 0;
    CString m_ProfileSection = "ObjectList";
    bool m_AutoRefresh = true;
    std::vector<CString> m_RememberedNames;
    std::unique_ptr<cMultiObject> m_Proxy;
};
