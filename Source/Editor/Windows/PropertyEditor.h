// cPropertyEditor: the value editor of one row of the property grid. It knows
// one property of one object; it adds its row (and the rows below it), writes
// the value into the row's "Value" cell as text or a check box, reads an
// edited cell back into the property, decides whether the cell may be
// edited, offers drop-down lists, context menus and the "..." button, and
// draws special cells. The kind follows the property's type code
// (MakePropertyEditor); the object kinds are in ObjectPropertyEditors.h.
//
// Numbers are written with "." whatever the process locale. A float typed
// with "," is read by the user's own locale ("1,5" is 1.5 in German, 15 in
// English, where the comma groups thousands). Text that holds no number, a
// vector with too few parts, an unreadable colour, or a text that could not
// be saved and read back as it is (GetStoredStringRefusal) is refused: the
// property keeps its value and the grid shows why.
#pragma once

#include "Platform/Framework/Menu.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <memory>

class CDC;
class cGridControl;
class cObject;
class cObjectKeyframer;
class cProperty;
class cPropertyGrid;

// The commands of the editors' context menus.
enum : UINT
{
    kCommandSet = 2001,
    kCommandAdd = 2002,
    kCommandClear = 2003,
    kCommandDelete = 2004,
    kCommandCut = 2005,
    kCommandCopy = 2006,
    kCommandPaste = 2007,
    kCommandPasteFirst = 2008,
    kCommandPasteLast = 2009,
    kCommandMoveUp = 2010,
    kCommandMoveDown = 2011,
    kCommandLoad = 2012,
    kCommandSave = 2013,
};

class cPropertyEditor
{
public:
    cPropertyEditor(cPropertyGrid* grid, const cProperty* property, cObject* object);
    virtual ~cPropertyEditor();
    cPropertyEditor(const cPropertyEditor&) = delete;
    cPropertyEditor& operator=(const cPropertyEditor&) = delete;

    // Adds an editable row named after the property at `row`, which advances.
    virtual void AddToGrid(int level, int& row);
    virtual void WriteCell(int row, cGridControl& grid);
    virtual void ReadCell(int row, cGridControl& grid);
    // The row's context menu, or null.
    virtual std::unique_ptr<CMenu> GetContextMenu();
    virtual void OnCommand(UINT id);
    virtual void OnDoubleClick();
    // The value cell is about to be edited: may cancel, and sets the drop-down list of an enumeration.
    virtual void OnBeforeEdit(bool& cancel);
    virtual bool IsEnumerated() const;
    // The "..." button: the property's value editor, then the row afresh.
    virtual void OnButton();
    // Offers the "..." button (true) when the property has a value editor.
    virtual bool OnBeforeButtonEdit();
    virtual void OnEnterRow();
    virtual void OnLeaveRow();
    virtual void DrawCell(CDC& dc, int left, int top, int right, int bottom, bool& done);
    // The value as the cell's text, and a cell's text into the value.
    virtual void ValueToVariant(CString& text);
    virtual void VariantToValue(const CString& text, int row);
    // The row is gone: windows the editor opened close now, while the object
    // still exists; or, when a setter of another property may have deleted
    // the object (`objectGone`), without writing into it.
    virtual void OnRemoved(bool objectGone);
    // Whether the rows below show objects the property no longer holds (a
    // setter of another property replaced them): the row must be added afresh.
    virtual bool ShowsStaleObjects() const { return false; }
    // The cell no longer shows the last value written (new row, user's text).
    void ForgetShownValue() { m_HasShown = false; }

    cPropertyGrid* GetGrid() const { return m_Grid; }
    const cProperty* GetProperty() const { return m_Property; }
    cObject* GetObject() const { return m_Object; }
    bool IsReadOnly() const { return m_ReadOnly; }

protected:
    // Tells the grid that the cell's text could not be read.
    void Refuse(int row, const CString& text);
    // Writes the text of a plain value only when the value differs from the
    // one the cell was last written from: refreshing all rows after an edit
    // formats only what changed.
    template <class T, class tFormat>
    void WriteValue(int row, cGridControl& grid, const T& value, tFormat format);

    cPropertyGrid* m_Grid;
    const cProperty* m_Property;
    cObject* m_Object;
    bool m_ReadOnly;

private:
    // The raw value the cell was last written from.
    static constexpr size_t kShownSize = 16;
    unsigned char m_Shown[kShownSize] = {};
    bool m_HasShown = false;
};

class cStringPropertyEditor : public cPropertyEditor
{
public:
    using cPropertyEditor::cPropertyEditor;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

class cBoolPropertyEditor : public cPropertyEditor
{
public:
    using cPropertyEditor::cPropertyEditor;
    void WriteCell(int row, cGridControl& grid) override;
    void ReadCell(int row, cGridControl& grid) override;
};

class cIntPropertyEditor : public cPropertyEditor
{
public:
    void WriteCell(int row, cGridControl& grid) override;
    using cPropertyEditor::cPropertyEditor;
    void ReadCell(int row, cGridControl& grid) override;
    void DrawCell(CDC& dc, int left, int top, int right, int bottom, bool& done) override;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

class cFloatPropertyEditor : public cPropertyEditor
{
public:
    void WriteCell(int row, cGridControl& grid) override;
    using cPropertyEditor::cPropertyEditor;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

class cVec2PropertyEditor : public cPropertyEditor
{
public:
    void WriteCell(int row, cGridControl& grid) override;
    using cPropertyEditor::cPropertyEditor;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

class cVec3PropertyEditor : public cPropertyEditor
{
public:
    void WriteCell(int row, cGridControl& grid) override;
    using cPropertyEditor::cPropertyEditor;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

class cArgbPropertyEditor : public cPropertyEditor
{
public:
    // The swatch: the rightmost pixels of the value cell.
    static constexpr int kSwatchWidth = 30;

    void WriteCell(int row, cGridControl& grid) override;
    using cPropertyEditor::cPropertyEditor;
    void DrawCell(CDC& dc, int left, int top, int right, int bottom, bool& done) override;
    void ValueToVariant(CString& text) override;
    void VariantToValue(const CString& text, int row) override;
};

// A quaternion: a group row and one editable "Axang" row below it.
class cQuatPropertyEditor : public cPropertyEditor
{
public:
    // The axis-angle row: axis x, y, z and the angle in degrees.
    class cQuatPE : public cPropertyEditor
    {
    public:
        static constexpr const char* kRowText = "Axang";

        cQuatPE(cPropertyGrid* grid, const cProperty* property, cObject* object, const CString& text, int form);
        void AddToGrid(int level, int& row) override;
        void WriteCell(int row, cGridControl& grid) override;
        void ValueToVariant(CString& text) override;
        void VariantToValue(const CString& text, int row) override;

    private:
        CString m_Text;
        int m_Form;
    };

    using cPropertyEditor::cPropertyEditor;
    void AddToGrid(int level, int& row) override;
    void WriteCell(int row, cGridControl& grid) override;
    void ReadCell(int row, cGridControl& grid) override;
};

// A keyed value: the "..." button opens its keyframe window, and closes it again.
class cKeyedValuePropertyEditor : public cPropertyEditor
{
public:
    cKeyedValuePropertyEditor(cPropertyGrid* grid, const cProperty* property, cObject* object);
    ~cKeyedValuePropertyEditor() override;

    void WriteCell(int row, cGridControl& grid) override;
    void ReadCell(int row, cGridControl& grid) override;
    void OnButton() override;
    bool OnBeforeButtonEdit() override;
    void OnRemoved(bool objectGone) override;

    // The keyframe window this row opened, or null.
    cObjectKeyframer* GetKeyframer() const { return m_Keyframer.get(); }

private:
    std::unique_ptr<cObjectKeyframer> m_Keyframer;
};

// The editor of a property by its type code; null for a code no kind edits.
std::unique_ptr<cPropertyEditor> MakePropertyEditor(cPropertyGrid* grid, const cProperty* property, cObject* object);

// The caption of the editors' message boxes.
const char* EditorBoxCaption();
