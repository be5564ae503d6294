// cPropertyGrid: the reflected properties of one object as an outline in the
// editor's grid control: one row per shown property, with nested rows for
// the properties of objects that a property points to, for the elements of
// arrays and for the axis-angle form of quaternions. Each row belongs to one
// value editor (PropertyEditor.h) that writes the row's cells and reads an
// edit back; after every edit all rows are written again, because a setter
// may change other properties. The grid owns no window: the property window
// creates it over its grid control and forwards the control's events.
//
// Columns: 0 "Name" (with the outline), 1 the editor button, 2 "Value",
// 3 "Editable" (hidden: 1 for a value cell that may be edited in place).
// Row 0 is the header, row 1 "Root". Widths are in twips and kept in the
// owner's profile section once the columns have been set up.
//
// An editor's command can remove the rows of the editor that runs it (an
// array element deleting itself). While an event or command runs inside an
// cEventScope the editors of removed rows are only let go of (their windows
// closed) and are deleted when the outermost scope ends.
#pragma once

#include "Common/Reflection/PropertyFilter.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <memory>
#include <vector>

class CDC;
class cGridControl;
class cObject;
class cPropertyEditor;

// What the grid tells the window that shows it.
class cPropertyGridOwner
{
public:
    virtual ~cPropertyGridOwner() = default;
    // The editor's row is gone; the editor itself may live until the running event ends.
    virtual void OnEditorRemoved(cPropertyEditor* editor) = 0;
    // A typed value could not be read; the property kept its value.
    virtual void ShowEditError(const CString& text) = 0;
};

class cPropertyGrid
{
public:
    enum : int
    {
        kNameCol = 0,
        kButtonCol = 1,
        kValueCol = 2,
        kEditableCol = 3,
        kColumnCount = 4,
        kRootRow = 1,
    };
    static constexpr int kDefaultNameWidth = 2000;
    static constexpr int kDefaultValueWidth = 2500;
    static constexpr int kDefaultEditorWidth = 250;
    static constexpr const char* kNameWidthEntry = "colNameWidth";
    static constexpr const char* kValueWidthEntry = "colValueWidth";
    static constexpr const char* kEditorWidthEntry = "colEditorWidth";
    // The background of a value cell whose typed text could not be read.
    static constexpr DWORD kErrorColour = 0x00C0C0FF;

    // Editors removed meanwhile are deleted when the outermost scope ends.
    class cEventScope
    {
    public:
        explicit cEventScope(cPropertyGrid& grid);
        ~cEventScope();
        cEventScope(const cEventScope&) = delete;
        cEventScope& operator=(const cEventScope&) = delete;

    private:
        cPropertyGrid& m_Grid;
    };

    cPropertyGrid(cGridControl& grid, const CString& profileSection);
    // Removes its rows (their editors go with them); the control outlives the grid.
    virtual ~cPropertyGrid();
    cPropertyGrid(const cPropertyGrid&) = delete;
    cPropertyGrid& operator=(const cPropertyGrid&) = delete;

    virtual void SetReadOnly(bool readOnly) { m_ReadOnly = readOnly; }
    virtual bool IsReadOnly() const { return m_ReadOnly; }
    virtual void SetSortNames(bool sort) { m_SortNames = sort; }
    virtual bool GetSortNames() const { return m_SortNames; }
    virtual void SetExpandAll(bool expand) { m_ExpandAll = expand; }
    virtual bool GetExpandAll() const { return m_ExpandAll; }

    void SetOwner(cPropertyGridOwner* owner) { m_Owner = owner; }
    cGridControl& GetGridControl() const { return m_Grid; }
    tPropertyFilterList& GetFilters() { return m_Filters; }

    // Fills the rows from 1 on (they must have been removed) for the object.
    void SetObject(cObject* object);
    // One row per shown property of the object, inserted at `row`, which advances.
    void AddProperties(cObject* object, int level, int& row);
    // Insert one row at `position` (-1 appends); each answers the row.
    int AddEditableRow(const CString& text, int level, cPropertyEditor* editor, int position);
    int AddReadOnlyRow(const CString& text, int level, cPropertyEditor* editor, int position);
    // Removes rows [first, end) and lets their editors go; `objectsGone`:
    // a setter may have deleted the objects the rows show.
    void RemoveRows(int first, int end, bool objectsGone = false);
    // Removes the rows below the editor's row that lie deeper in the outline.
    void RemoveChildRows(cPropertyEditor* editor);
    // Removes the editor's row and has the editor add it (and its rows) again where it was.
    void RebuildRow(cPropertyEditor* editor);
    // Every editor writes its cell.
    void RefreshAll();
    void SetComboList(const CString& list);
    void SetRedraw(bool redraw);

    // Sorts names[first .. last] in place, byte-wise (the entries point at the names).
    static void SortNames(const CString** names, int first, int last);
    void ResetColumns();
    void SaveColumnWidths(const CString& section);
    void LoadColumnWidths(const CString& section);

    // The grid control's events, as the property window forwards them.
    void OnBeforeEdit(int row, int col, bool& cancel);
    void OnAfterEdit(int row);
    void OnRowChanged(int oldRow, int newRow);
    void OnDrawCell(CDC& dc, int row, int col, const RECT& rect, bool& done);
    void OnRowExpanded(int row, int state);

    // The editor of the current row, or null.
    cPropertyEditor* GetCurrentEditor() const;
    cPropertyEditor* GetRowEditor(int row) const;
    // The row holding the editor; -1 when none does.
    int FindRow(const cPropertyEditor* editor) const;

    // An editor could not read its cell: the cell is marked and the owner told.
    void ReportEditError(int row, const CString& text);
    const CString& GetEditError() const { return m_EditError; }

private:
    int AddRow(const CString& text, int level, cPropertyEditor* editor, int position, bool editable);
    // Takes the editor's row and its children out and has the editor add them
    // again at that row; the row after the last one added.
    int ReAdd(cPropertyEditor* editor, int row, bool objectsGone);
    // The first row from `row` on whose level is not deeper than `level`; the row count when none.
    int SubtreeEnd(int row, int level) const;
    void ClearEditError();
    void Retire(cPropertyEditor* editor, bool objectGone);
    void DeleteRetired();

    cGridControl& m_Grid;
    tPropertyFilterList m_Filters; // not owned
    CString m_ProfileSection;
    cPropertyGridOwner* m_Owner = nullptr;
    bool m_ReadOnly = false;
    bool m_SortNames = true;
    bool m_ExpandAll = false;
    bool m_ColumnsReady = false;
    int m_EventDepth = 0;
    std::vector<std::unique_ptr<cPropertyEditor>> m_Retired;
    CString m_EditError;
    // The row whose value cell is marked with an error; -1 none.
    int m_ErrorRow = -1;
};
