/*
 * Builds small reflected classes and hands them out as class, object and table pointers, so that
 * callers work through reflection and never see the types. There is a chain of three classes to
 * walk through, an object whose string property has a multi-string editor, and a table whose rows
 * carry a keyed float. The types are local to this file; the free functions at its end are the way
 * to them.
 */
#include "Editor/Windows/Gui/ReflectedFixtures.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/KeyedValue.h"

#include <string>
#include <vector>

namespace
{
class cGuiBrowserRoot : public cObject
{
    DECLARE_CLASS(cGuiBrowserRoot, cObject);
};
class cGuiBrowserChild : public cGuiBrowserRoot
{
    DECLARE_CLASS(cGuiBrowserChild, cGuiBrowserRoot);
};
class cGuiBrowserGrandChild : public cGuiBrowserChild
{
    DECLARE_CLASS(cGuiBrowserGrandChild, cGuiBrowserChild);
};

class cColourNames : public cMultiStringDescription
{
public:
    // Clears first, or a second call would list six names instead of three.
    void Refresh(const cObject*) override
    {
        ClearEntries();
        for (const char* name : {"red", "green", "blue"})
            AddEntry(name);
    }
};

class cGuiColourSet : public cObject
{
    DECLARE_CLASS(cGuiColourSet, cObject);

public:
    virtual CString GetColours() const { return m_Colours; }
    virtual void SetColours(CString colours) { m_Colours = colours; }

    static void DeclareClass(cClass1& c)
    {
        // EditColours looks up this attribute by its key to open the editor.
        c.AddProperty("Colours", &cGuiColourSet::GetColours, &cGuiColourSet::SetColours)
            .SetAttribute(kAttrEditor, new cMultiStringAttribute(new cColourNames, false));
    }

private:
    CString m_Colours = "blue";
};

class cGuiKeyframedRow : public cNamedObject
{
    DECLARE_CLASS(cGuiKeyframedRow, cNamedObject);

public:
    cKeyedFloat* GetSize() { return &m_Size; }

    static void DeclareClass(cClass1& c) { c.AddProperty("Size", &cGuiKeyframedRow::GetSize); }

private:
    cKeyedFloat m_Size;
};

class cGuiKeyframedTable : public cObjectRowInterface
{
public:
    int GetRowCount() const override { return static_cast<int>(m_Rows.size()); }
    cNamedObject* GetRow(int index) const override
    {
        // A negative or too large index gives null. The table keeps ownership of the row.
        return index >= 0 && index < GetRowCount() ? m_Rows[size_t(index)].get() : nullptr;
    }
    bool& GetReadOnly() override { return m_ReadOnly; }
    int AddRow() override
    {
        // The row is named after it is added, so the first is "row1". The result is the new count,
        // not the new row's index.
        m_Rows.push_back(std::make_unique<cGuiKeyframedRow>());
        m_Rows.back()->SetName(("row" + std::to_string(m_Rows.size())).c_str());
        return GetRowCount();
    }

private:
    // Rows are held by pointer, so their addresses stay valid when the vector grows.
    std::vector<std::unique_ptr<cGuiKeyframedRow>> m_Rows;
    bool m_ReadOnly = false;
};
} // namespace

IMPLEMENT_CLASS(cGuiBrowserRoot);
IMPLEMENT_CLASS(cGuiBrowserChild);
IMPLEMENT_CLASS(cGuiBrowserGrandChild);
IMPLEMENT_CLASS(cGuiColourSet);
IMPLEMENT_CLASS(cGuiKeyframedRow);

cClass* GuiBrowserRootClass()
{
    // The result is dropped: the deepest class is just asked for once before the root is handed
    // out.
    cGuiBrowserGrandChild::GetStaticClass();
    return cGuiBrowserRoot::GetStaticClass();
}

cClass* GuiBrowserChildClass() { return cGuiBrowserChild::GetStaticClass(); }

cObject* NewColourSet() { return new cGuiColourSet; }

// The cast is unchecked: pass only objects from NewColourSet.
CString GetColours(const cObject& object) { return static_cast<const cGuiColourSet&>(object).GetColours(); }

void EditColours(cObject& object)
{
    // Both lookups are used without a check, so the object's class must have "Colours" with an
    // editor attribute.
    cProperty* property = object.GetClass()->FindProperty("Colours");
    static_cast<cEditorAttribute*>(property->GetAttribute(kAttrEditor))->Edit(property, &object);
}

cClass* KeyframedRowClass() { return cGuiKeyframedRow::GetStaticClass(); }

std::unique_ptr<cObjectRowInterface> NewKeyframedTable(int rows)
{
    // A count of 3 gives row1 to row3; zero or less gives an empty table.
    auto table = std::make_unique<cGuiKeyframedTable>();
    for (int i = 0; i < rows; ++i)
        table->AddRow();
    return table;
}
