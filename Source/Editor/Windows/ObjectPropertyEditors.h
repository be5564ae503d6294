// The property grid's editors of objects: an object pointer (its row, the
// pointed object's properties below it, and the commands Set, Clear, Cut,
// Copy, Paste, Load and Save), an array of objects (Add, Paste First, Paste
// Last, Load) and one element of an array (Delete, Cut, Copy, Paste, Move Up,
// Move Down, Save). Objects put into a pointer or an array must be of the
// property's required class; pasted objects are clones of the clipboard's.
//
// A command that changes what a row shows removes the row's children before
// the change (the setter may delete the objects they edit) and rebuilds the
// row after it. A refusal a setter throws is shown in a box and changes nothing.
#pragma once

#include "Editor/Windows/PropertyEditor.h"

#include <vector>

class cClass;

// The row text of an object: its class's display name, "<class name>", or "<NULL>".
CString GetObjectRowText(const cObject* object);

// An object as its rows show it: its address and class (an object made at
// the address of a deleted one counts as the same only if of the same class).
struct cShownObject
{
    const cObject* object = nullptr;
    const cClass* metaclass = nullptr;

    explicit cShownObject(const cObject* shown = nullptr);
    bool operator==(const cShownObject&) const = default;
};

class cObjectPtrPropertyEditor : public cPropertyEditor
{
public:
    using cPropertyEditor::cPropertyEditor;

    void AddToGrid(int level, int& row) override;
    void WriteCell(int row, cGridControl& grid) override;
    void ReadCell(int row, cGridControl& grid) override;
    std::unique_ptr<CMenu> GetContextMenu() override;
    void OnCommand(UINT id) override;
    void OnDoubleClick() override;
    bool ShowsStaleObjects() const override;

private:
    bool HasCommands() const;
    // Puts the object (owned from now on, or null) into the pointer and shows it.
    void SetPointer(cObject* value);
    void ChooseAndCreate();

    cShownObject m_Shown;
};

class cArrayPropertyEditor : public cPropertyEditor
{
public:
    // One element of the array.
    class cItemPE : public cPropertyEditor
    {
    public:
        cItemPE(cPropertyGrid* grid, const cProperty* property, cObject* object, int index,
                cArrayPropertyEditor* array);

        void AddToGrid(int level, int& row) override;
        void WriteCell(int row, cGridControl& grid) override;
        void ReadCell(int row, cGridControl& grid) override;
        std::unique_ptr<CMenu> GetContextMenu() override;
        void OnCommand(UINT id) override;

        int GetIndex() const { return m_Index; }

    private:
        cObject* GetElement() const;
        // The element's String property that labels it (class attribute 22), or null.
        const cProperty* GetLabelProperty() const;

        int m_Index;
        cArrayPropertyEditor* m_Array;
    };

    using cPropertyEditor::cPropertyEditor;

    void AddToGrid(int level, int& row) override;
    void WriteCell(int row, cGridControl& grid) override;
    void ReadCell(int row, cGridControl& grid) override;
    std::unique_ptr<CMenu> GetContextMenu() override;
    void OnCommand(UINT id) override;
    void OnDoubleClick() override;
    bool ShowsStaleObjects() const override;

    // The grid row of each element's row when it was added, in element order.
    const std::vector<int>& GetElementRows() const { return m_ElementRows; }

    // What the element commands do to the array; each shows the array afresh.
    void DeleteSelected();
    void CopySelected();
    void PasteClipboard(int position);
    void Swap(int first, int second);

private:
    void Add();
    // Inserts the object (owned from now on) at the position (-1 the end); false when refused.
    bool Insert(cObject* item, int position);
    // The elements whose rows the grid's selected range covers, in row order (their indexes).
    std::vector<int> SelectedIndexes() const;
    void Rebuild();

    std::vector<int> m_ElementRows;
    std::vector<cShownObject> m_ShownElements;
};
