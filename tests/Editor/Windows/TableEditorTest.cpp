// The table editor without a display, over a table of reflected rows: the
// columns a row class gives, cell texts and what edits store, value lists,
// buttons, read-only tables and "Add New Item".
#include "Editor/Windows/TableEditor.h"

#include "Common/Reflection/GameTable.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/PropertyFixtures.h"
#include "Editor/Windows/TableInterface.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A table row: a name, a flag, a rate, a path (no column), a level with an
// empty value list, a read-only count and a keyframed size.
class cTableTestRow : public cNamedObject
{
    DECLARE_CLASS(cTableTestRow, cNamedObject);

public:
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    float GetRate() const { return m_Rate; }
    void SetRate(float rate) { m_Rate = rate; }
    tVec3<float> GetPath() const { return m_Path; }
    void SetPath(const tVec3<float>& path) { m_Path = path; }
    int GetLevel() const { return m_Level; }
    void SetLevel(int level) { m_Level = level; }
    int GetFixed() const { return 3; }
    // The setter exists but drops its value. What makes the property read-only is the
    // kAttrReadOnly mark in DeclareClass, not a lack of a setter.
    void SetFixed(int) {}
    // Hands out a pointer to the row's own member, so it is valid only as long as the row.
    // DeclareClass registers it with no setter, and the tests reach it through the cell's button,
    // not by typing.
    cKeyedFloat* GetSize() { return &m_Size; }

    static void DeclareClass(cClass1& c)
    {
        c.AddProperty("Enabled", &cTableTestRow::GetEnabled, &cTableTestRow::SetEnabled);
        c.AddProperty("Rate", &cTableTestRow::GetRate, &cTableTestRow::SetRate);
        c.AddProperty("Path", &cTableTestRow::GetPath, &cTableTestRow::SetPath);
        // The list text is a single blank, which the grid has to offer as "Empty list|" when the
        // cell is about to be edited.
        c.AddProperty("Level", &cTableTestRow::GetLevel, &cTableTestRow::SetLevel)
            .SetAttribute(kAttrEnum, new cTestEnum(" "));
        c.AddProperty("Fixed", &cTableTestRow::GetFixed, &cTableTestRow::SetFixed)
            .SetAttribute(kAttrReadOnly, new cAttribute);
        c.AddProperty("Size", &cTableTestRow::GetSize);
    }

private:
    bool m_Enabled = false;
    float m_Rate = 0.5f;
    tVec3<float> m_Path = {0, 0, 0};
    int m_Level = 0;
    cKeyedFloat m_Size;
};
IMPLEMENT_CLASS(cTableTestRow);

namespace
{
class cTestTable : public cObjectRowInterface
{
public:
    explicit cTestTable(int rows)
    {
        // AddRow is virtual, but during this constructor the call resolves to the version in this
        // class, so the rows are made here whatever derives from it.
        for (int i = 0; i < rows; ++i)
            AddRow();
    }
    int GetRowCount() const override { return static_cast<int>(m_Rows.size()); }
    cNamedObject* GetRow(int index) const override
    {
        // An index below zero or past the end gives null, so callers need no range check of their
        // own.
        return index >= 0 && index < GetRowCount() ? m_Rows[size_t(index)].get() : nullptr;
    }
    // Returns a reference to the public flag, so a test that sets readOnly changes what the editor
    // reads the next time it asks.
    bool& GetReadOnly() override { return readOnly; }
    // Returns the new number of rows, not the index of the new row. The name is built after the
    // push, so names count from one: the first row is "row1" and a sixth would be "row6".
    int AddRow() override
    {
        m_Rows.push_back(std::make_unique<cTableTestRow>());
        m_Rows.back()->SetName(("row" + std::to_string(m_Rows.size())).c_str());
        return GetRowCount();
    }

    bool readOnly = false;

private:
    // Rows are held by pointer, so a row keeps its address when the vector grows, and pointers
    // taken from GetRow stay valid after "Add New Item".
    std::vector<std::unique_ptr<cTableTestRow>> m_Rows;
};

// Lifts the editor's message handlers into public reach, so that a test can call them directly in
// place of a real grid or mouse event.
class cOpenTableEditor : public cTableEditor
{
public:
    using cTableEditor::OnAfterEdit;
    using cTableEditor::OnBeforeEdit;
    using cTableEditor::OnCellButtonClick;
    using cTableEditor::OnMouseMove;
    using cTableEditor::OnPaint;
};

class TableEditorTest : public testing::Test
{
protected:
    // The source gets its table and collects its columns before the editor receives it. The
    // closing OnPaint fills the grid, so each test starts with cells that can be read.
    void SetUp() override
    {
        source.SetTable(cTableTestRow::GetStaticClass(), &table);
        source.CollectColumns();
        ASSERT_TRUE(editor.Create(cTableEditor::kTemplateId));
        editor.SetSource(&source);
        editor.OnPaint();
    }
    // Looks a column up by its name, so the tests do not depend on the order of the columns. A
    // name without a column gives -1.
    int Column(const char* name)
    {
        const auto& names = source.GetColumnNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return int(i);
        return -1;
    }
    // Types the text into the cell as the user would; false when the edit was refused.
    bool Edit(int row, int col, const char* text)
    {
        // Starts as refused: the editor has to clear the flag itself for the edit to go on, so a
        // handler that does nothing counts as a refusal.
        bool cancel = true;
        editor.OnBeforeEdit(row, col, cancel);
        if (cancel)
            return false;
        // The text is put in the cell first, because OnAfterEdit receives only the row and column
        // and has to take the typed text from the grid.
        editor.GetGrid()->SetCellText(row, col, text);
        editor.OnAfterEdit(row, col);
        return true;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // editor goes before the source it points to, and the source before the table.
    cTestTable table{5};
    cObjectTableInterface source;
    cOpenTableEditor editor;
};
} // namespace

TEST_F(TableEditorTest, ShowsAHeaderAndOneRowPerItemWithTheSimpleColumns)
{
    EXPECT_EQ(source.GetColumnNames(), (std::vector<CString>{"Name", "Enabled", "Rate", "Level", "Fixed", "Size"}))
        << "no column for the vector";
    const CGridCtrl& grid = *editor.GetGrid();
    // Five items and the header line give six rows. Grid row n therefore shows item n - 1, which
    // is why row 2 below reads "row2", the item at index 1.
    EXPECT_EQ(grid.GetRows(), 6);
    EXPECT_EQ(grid.GetCols(), 6);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    EXPECT_EQ(grid.GetFixedCols(), 1) << "the first column is the rows' header";
    EXPECT_EQ(grid.GetCellText(0, Column("Rate")), "Rate");
    EXPECT_EQ(grid.GetCellText(2, Column("Name")), "row2");
    EXPECT_EQ(grid.GetCellText(1, Column("Enabled")), "0");
    EXPECT_EQ(grid.GetCellText(1, Column("Rate")), "0.5");
    EXPECT_EQ(grid.GetCellText(1, Column("Size")), "") << "a keyframed value has no text";
    editor.SetTitle("Rows");
    EXPECT_EQ(editor.GetWindowText(), "Table Editor - Rows");
}

TEST_F(TableEditorTest, TheCursorIsVisibleOverTheGrid)
{
    const auto count = [] {
        // ShowCursor returns the counter after its change, so one is taken off to get the value
        // before it. The second call undoes the step and leaves the counter as it was.
        const int shown = ShowCursor(TRUE) - 1;
        ShowCursor(FALSE);
        return shown;
    };
    const int before = count();
    // The cursor is hidden only while its counter is below zero, so this steps down until it
    // stands at -1 or lower.
    while (count() >= 0)
        ShowCursor(FALSE);
    editor.OnMouseMove();
    EXPECT_EQ(count(), 0) << "a hidden cursor comes back";
    // Two steps up from 0 bring the counter to 2, from where the next mouse move has to lower it.
    ShowCursor(TRUE);
    ShowCursor(TRUE);
    editor.OnMouseMove();
    EXPECT_EQ(count(), 1) << "a count above one comes down to one";
    // The counter is not part of the fixture, so it is walked back, up or down, to the value the
    // test found.
    while (count() != before)
        ShowCursor(count() < before);
}

TEST_F(TableEditorTest, EditsStoreConvertedValuesAndUnconvertibleTextKeepsTheValue)
{
    const CGridCtrl& grid = *editor.GetGrid();
    auto* row = static_cast<cTableTestRow*>(table.GetRow(0));
    const struct
    {
        const char* column;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"Enabled", "5", "1"}, {"Enabled", "0", "0"}, {"Enabled", "yes", "0"},
        {"Rate", "2.25", "2.25"}, {"Rate", "fast", "2.25"},
    };
    // The cases run in order on the same row and build on each other: "fast" shows 2.25 because
    // the case before it stored 2.25, and "yes" shows 0 because "0" was stored just before.
    for (const auto& c : cases)
    {
        ASSERT_TRUE(Edit(1, Column(c.column), c.typed)) << c.column;
        EXPECT_EQ(grid.GetCellText(1, Column(c.column)), c.shown) << c.column << " " << c.typed;
    }
    EXPECT_EQ(row->GetRate(), 2.25f);
    EXPECT_FALSE(Edit(1, Column("Fixed"), "9")) << "a read-only property";
    // Every class made, as at start-up: the marks set on the name every
    // named object shares are there.
    cClassForcer::ForceAll();
    EXPECT_FALSE(Edit(1, Column("Name"), "first")) << "a row's name is its key";
    EXPECT_EQ(row->GetName(), "row1");
    EXPECT_FALSE(Edit(0, Column("Rate"), "9")) << "the header";
}

TEST_F(TableEditorTest, ValueListsAndButtonsAreOfferedAndAReadOnlyTableStillGrows)
{
    bool cancel = true;
    editor.OnBeforeEdit(1, Column("Level"), cancel);
    EXPECT_FALSE(cancel);
    // The combo list tells the grid what the cell offers: entries parted by bars give a drop-down,
    // and "..." gives a button.
    EXPECT_EQ(editor.GetGrid()->GetComboList(), "Empty list|");
    editor.OnBeforeEdit(1, Column("Size"), cancel);
    EXPECT_EQ(editor.GetGrid()->GetComboList(), "...");
    editor.OnCellButtonClick(1, Column("Size"));
    cObjectKeyframer* keyframer = source.GetKeyframer();
    ASSERT_NE(keyframer, nullptr) << "the keyframe window opens on the cell";
    EXPECT_TRUE(keyframer->IsWindowVisible());
    EXPECT_EQ(keyframer->GetEditedObject(), table.GetRow(0));
    keyframer->ShowWindow(SW_HIDE);
    // Grid row 3 is item 2, as the header takes row 0.
    editor.OnCellButtonClick(3, Column("Size"));
    EXPECT_EQ(source.GetKeyframer(), keyframer) << "the one window, emptied and used again";
    EXPECT_EQ(keyframer->GetEditedObject(), table.GetRow(2));
    EXPECT_TRUE(keyframer->IsWindowVisible());

    table.readOnly = true;
    editor.SetTitle("Rows");
    EXPECT_EQ(editor.GetWindowText(), "Table Editor - Rows (Read only)");
    // Rate accepts edits in a writable table, so this refusal comes from the table's flag and not
    // from the property.
    EXPECT_FALSE(Edit(1, Column("Rate"), "3"));
    // Plays the user who picks the first menu entry by returning its id. The handler that was
    // installed before is kept and put back after the message, so other tests are not answered by
    // this one.
    tPopupMenuHandler previous = SetPopupMenuHandler([](const CMenu& menu) {
        EXPECT_EQ(menu.GetItems().front().text, "Add New Item");
        return menu.GetItems().front().id;
    });
    editor.SendMessage(WM_CONTEXTMENU, 0, 0);
    SetPopupMenuHandler(std::move(previous));
    EXPECT_EQ(table.GetRowCount(), 6);
    // Adding a row only marks the grid as out of date. It is filled again by the next OnPaint,
    // which then shows six items and the header, seven rows.
    EXPECT_FALSE(editor.IsFilled());
    editor.OnPaint();
    EXPECT_EQ(editor.GetGrid()->GetRows(), 7);
}
