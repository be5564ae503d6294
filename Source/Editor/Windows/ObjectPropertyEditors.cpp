/*
 * Shows object pointers and object arrays as outline rows of the property grid and carries out the
 * commands on them. An array adds one cItemPE per element, which hands its commands, except Save,
 * back to the array. Each OnCommand asks Offers first, so a double click obeys the same limits as
 * the menu. A new object is made before the child rows are removed, so a cancelled choice leaves
 * the grid alone; then the property is changed and the row rebuilt. An object given to SetPointer
 * or Insert goes to the property or, if the setter throws, is deleted.
 */
#include "Editor/Windows/ObjectPropertyEditors.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Editor/Windows/EditorClipboard.h"
#include "Editor/Windows/ObjectFile.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Platform/Framework/GridControl.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdlib>
#include <initializer_list>

namespace
{
constexpr const char* kNullText = "<NULL>";
// An object without a display name shows its class name between these.
constexpr char kClassTextOpen = '<';
constexpr char kClassTextClose = '>';
constexpr const char* kArrayTextFormat = "%s(%d)";
// An element's row sits two outline levels below its array's (the level
// between stays empty), its object's properties one below the element.
constexpr int kElementDepth = 2;
constexpr const char* kEditable = "1";

struct cMenuEntry
{
    UINT id;
    const char* text;
};

constexpr cMenuEntry kPointerMenu[] = {
    {kCommandSet, "&Set"},     {kCommandClear, "&Clear"}, {kCommandCut, "&Cut"},   {kCommandCopy, "&Copy"},
    {kCommandPaste, "&Paste"}, {kCommandLoad, "&Load"},   {kCommandSave, "&Save"},
};
constexpr cMenuEntry kArrayMenu[] = {
    {kCommandAdd, "&Add"},
    {kCommandPasteFirst, "&Paste First"},
    {kCommandPasteLast, "&Paste Last"},
    {kCommandLoad, "&Load"},
};
constexpr cMenuEntry kElementMenu[] = {
    {kCommandDelete, "&Delete"}, {kCommandCut, "&Cut"},           {kCommandCopy, "&Copy"},
    {kCommandPaste, "&Paste"},   {kCommandMoveUp, "&Move Up"},    {kCommandMoveDown, "&Move Down"},
    {kCommandSave, "&Save"},
};

// A read-only grid changes nothing: its menus offer only what reads.
bool ReadsOnly(UINT id) { return id == kCommandCopy || id == kCommandSave; }

// The menu of the entries the grid offers, each enabled unless `disabled`
// says otherwise; null when nothing is offered.
template <size_t N, class tDisabled>
std::unique_ptr<CMenu> BuildMenu(const cMenuEntry (&entries)[N], bool gridReadOnly, tDisabled disabled)
{
    auto menu = std::make_unique<CMenu>();
    bool any = false;
    for (const cMenuEntry& entry : entries)
    {
        // A read-only grid leaves entries out, while the disabled callback only greys them. No
        // entry of kArrayMenu passes ReadsOnly, so such a grid gets no array menu at all; of
        // kPointerMenu Copy and Save remain.
        if (gridReadOnly && !ReadsOnly(entry.id))
            continue;
        menu->AppendItem(entry.id, entry.text);
        menu->EnableItem(entry.id, !disabled(entry.id));
        any = true;
    }
    return any ? std::move(menu) : nullptr;
}

// Whether the editor's menu offers the command, enabled; commands that reach
// an editor by other ways than its menu are held to the same rule.
bool Offers(cPropertyEditor& editor, UINT id)
{
    // The menu is built anew for each check, so the answer follows the editor's present state. A
    // null menu or a missing entry refuses the command just as a disabled one does.
    const std::unique_ptr<CMenu> menu = editor.GetContextMenu();
    const CMenu::cItem* item = menu ? menu->FindItem(id) : nullptr;
    return item && item->enabled;
}

void ShowRefusal(const cException& refusal)
{
    MessageBox(refusal.GetMessage(), EditorBoxCaption(), MB_OK | MB_ICONWARNING);
}

// A new object of the class, or null (shown) when the class refuses.
cObject* CreateOfClass(const cClass* metaclass)
{
    try
    {
        return metaclass->CreateObject();
    }
    catch (const cException& refusal)
    {
        ShowRefusal(refusal);
    }
    return nullptr;
}

// A clone of the clipboard entry when it may go into the property; null otherwise.
cObject* ClipboardClone(const cProperty* property, int index)
{
    const cObject* entry = cEditorClipboard::Instance().GetAt(index);
    return entry && PassesClassCheck(property, entry) ? entry->Clone(nullptr) : nullptr;
}
} // namespace

// Both values are taken while the object is alive, so a later comparison need not touch an object
// that may have been deleted meanwhile.
cShownObject::cShownObject(const cObject* shown) : object(shown), metaclass(shown ? shown->GetClass() : nullptr) {}

// The class's display name wins over its bracketed class name. The cast gives null for a missing
// attribute as well as for one of another type, and both lead on to the class name.
CString GetObjectRowText(const cObject* object)
{
    if (!object)
        return kNullText;
    const cClass* metaclass = object->GetClass();
    if (const auto* name = dynamic_cast<const cNameAttribute*>(metaclass->GetAttribute(kAttrDisplayName)))
        return name->GetName();
    // Joined rather than formatted: every refill writes the text of every object row.
    CString text(kClassTextOpen);
    text += metaclass->GetName();
    text += kClassTextClose;
    return text;
}

void cObjectPtrPropertyEditor::AddToGrid(int level, int& row)
{
    m_Grid->AddReadOnlyRow(m_Property->GetName(), level, this, row);
    ++row;
    cObject* pointee = m_Property->GetObjectPtr(m_Object);
    m_Shown = cShownObject(pointee);
    m_Grid->AddProperties(pointee, level + 1, row);
}

bool cObjectPtrPropertyEditor::ShowsStaleObjects() const
{
    return !(cShownObject(m_Property->GetObjectPtr(m_Object)) == m_Shown);
}

void cObjectPtrPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    grid.SetCellText(row, cPropertyGrid::kValueCol, GetObjectRowText(m_Property->GetObjectPtr(m_Object)));
}

// The value cell only describes the object, so there is no typed text to take back; the pointer
// changes through the commands alone.
void cObjectPtrPropertyEditor::ReadCell(int, cGridControl&) {}

// A pointer with the embedded attribute gets no menu, and because OnCommand asks Offers, a double
// click on it does nothing either.
bool cObjectPtrPropertyEditor::HasCommands() const { return m_Property->GetAttribute(kAttrEmbedded) == nullptr; }

std::unique_ptr<CMenu> cObjectPtrPropertyEditor::GetContextMenu()
{
    if (!HasCommands())
        return nullptr;
    return BuildMenu(kPointerMenu, m_Grid->IsReadOnly(), [](UINT) { return false; });
}

void cObjectPtrPropertyEditor::SetPointer(cObject* value)
{
    // The child rows edit the object the setter may delete: they go first.
    m_Grid->RemoveChildRows(this);
    try
    {
        m_Property->SetObjectPtr(m_Object, value);
    }
    catch (const cException& refusal)
    {
        ShowRefusal(refusal);
        // A setter that throws is taken not to have kept the object, so it is deleted here. For
        // the null that Clear passes, the delete does nothing.
        delete value;
    }
    // This runs after a refusal too: the child rows are already gone and must be made again for
    // the object that stayed.
    m_Grid->RebuildRow(this);
}

void cObjectPtrPropertyEditor::ChooseAndCreate()
{
    if (const cClass* chosen = GetObjectChoosers().ChooseClass(GetRequiredClass(m_Property)))
        if (cObject* created = CreateOfClass(chosen))
            SetPointer(created);
}

void cObjectPtrPropertyEditor::OnCommand(UINT id)
{
    if (!Offers(*this, id))
        return;
    cObject* pointee = m_Property->GetObjectPtr(m_Object);
    switch (id)
    {
    case kCommandSet: ChooseAndCreate(); break;
    case kCommandClear: SetPointer(nullptr); break;
    case kCommandCut:
        // The clipboard is filled before SetPointer, whose setter may delete the object. A null
        // pointer leaves the clipboard as it was.
        if (pointee)
            cEditorClipboard::Instance().Replace({pointee});
        SetPointer(nullptr);
        break;
    case kCommandCopy:
        if (pointee)
            cEditorClipboard::Instance().Replace({pointee});
        break;
    case kCommandPaste:
        if (cObject* clone = ClipboardClone(m_Property, 0))
            SetPointer(clone);
        break;
    case kCommandLoad:
        // An object of the wrong class stays with the unique_ptr and is deleted when the if ends.
        // One that fits is released to SetPointer, which stores or deletes it.
        if (std::unique_ptr<cObject> loaded = LoadObjectFromUserFile(); loaded && PassesClassCheck(m_Property, loaded.get()))
            SetPointer(loaded.release());
        break;
    case kCommandSave: SaveObjectToUserFile(pointee); break;
    default: break;
    }
}

void cObjectPtrPropertyEditor::OnDoubleClick() { OnCommand(kCommandSet); }

void cArrayPropertyEditor::AddToGrid(int level, int& row)
{
    CString text;
    const int count = m_Property->GetArrayCount(m_Object);
    text.Format(kArrayTextFormat, m_Property->GetName().GetString(), count);
    m_Grid->AddReadOnlyRow(text, level, this, row);
    ++row;
    // Both lists are refilled together with the rows, so entry i describes element i as it was
    // shown. SelectedIndexes and DeleteSelected use the rows, ShowsStaleObjects the objects.
    m_ElementRows.clear();
    m_ShownElements.clear();
    for (int i = 0; i < count; ++i)
    {
        // The row is noted before the element's AddToGrid advances it. With the array at level 0,
        // the element sits at level 2 and its properties at level 3.
        m_ElementRows.push_back(row);
        m_ShownElements.emplace_back(m_Property->GetArrayItem(m_Object, i));
        (new cItemPE(m_Grid, m_Property, m_Object, i, this))->AddToGrid(level + kElementDepth, row);
    }
}

bool cArrayPropertyEditor::ShowsStaleObjects() const
{
    const int count = m_Property->GetArrayCount(m_Object);
    // Comparing the counts first keeps the loop below within m_ShownElements. The loop goes by
    // position, so two different elements that changed places count as stale too.
    if (count != static_cast<int>(m_ShownElements.size()))
        return true;
    for (int i = 0; i < count; ++i)
        if (!(cShownObject(m_Property->GetArrayItem(m_Object, i)) == m_ShownElements[i]))
            return true;
    return false;
}

void cArrayPropertyEditor::WriteCell(int, cGridControl&) {}

void cArrayPropertyEditor::ReadCell(int, cGridControl&) {}

std::unique_ptr<CMenu> cArrayPropertyEditor::GetContextMenu()
{
    return BuildMenu(kArrayMenu, m_Grid->IsReadOnly(), [this](UINT) { return m_ReadOnly; });
}

void cArrayPropertyEditor::OnCommand(UINT id)
{
    if (!Offers(*this, id))
        return;
    switch (id)
    {
    case kCommandAdd: Add(); break;
    case kCommandPasteFirst: PasteClipboard(0); break;
    case kCommandPasteLast: PasteClipboard(-1); break;
    case kCommandLoad:
        if (std::unique_ptr<cObject> loaded = LoadObjectFromUserFile(); loaded && PassesClassCheck(m_Property, loaded.get()))
        {
            m_Grid->RemoveChildRows(this);
            Insert(loaded.release(), -1);
            Rebuild();
        }
        break;
    default: break;
    }
}

void cArrayPropertyEditor::OnDoubleClick() { OnCommand(kCommandAdd); }

void cArrayPropertyEditor::Add()
{
    cClass* required = GetRequiredClass(m_Property);
    // The chooser opens only when there is something to choose; a required class without derived
    // classes is created at once.
    const cClass* chosen =
        required->GetDerivedClasses().count > 0 ? GetObjectChoosers().ChooseClass(required) : required;
    cObject* created = chosen ? CreateOfClass(chosen) : nullptr;
    if (!created)
        return;
    m_Grid->RemoveChildRows(this);
    Insert(created, -1);
    Rebuild();
}

bool cArrayPropertyEditor::Insert(cObject* item, int position)
{
    try
    {
        m_Property->InsertArrayItem(m_Object, item, position);
        return true;
    }
    catch (const cException& refusal)
    {
        ShowRefusal(refusal);
        delete item;
    }
    return false;
}

void cArrayPropertyEditor::Rebuild() { m_Grid->RebuildRow(this); }

void cArrayPropertyEditor::PasteClipboard(int position)
{
    std::vector<cObject*> clones;
    // All clones are made before any row is removed, so entries that fail the class check drop out
    // and a paste with nothing suitable leaves the grid alone.
    for (int i = 0; i < cEditorClipboard::Instance().GetCount(); ++i)
        if (cObject* clone = ClipboardClone(m_Property, i))
            clones.push_back(clone);
    if (clones.empty())
        return;
    m_Grid->RemoveChildRows(this);
    // Advancing after each success keeps the clipboard's order: A and B pasted at 0 land at 0 and
    // 1, where a fixed 0 would give B, A. If A is refused, B takes 0. A position of -1 must stay,
    // as it means the end for each clone.
    for (cObject* clone : clones)
        if (Insert(clone, position) && position >= 0)
            ++position;
    Rebuild();
}

std::vector<int> cArrayPropertyEditor::SelectedIndexes() const
{
    const cGridRange range = m_Grid->GetGridControl().GetSelection();
    std::vector<int> indexes;
    // Only an element's own row counts, not those of its properties. With elements at rows 5 and
    // 9, selecting rows 5 to 7 gives index 0, and rows 6 to 8 give nothing.
    for (int row = range.row1; row <= range.row1 + std::abs(range.row2 - range.row1); ++row)
        for (size_t i = 0; i < m_ElementRows.size(); ++i)
            if (m_ElementRows[i] == row)
                indexes.push_back(static_cast<int>(i));
    return indexes;
}

void cArrayPropertyEditor::DeleteSelected()
{
    const std::vector<int> selected = SelectedIndexes();
    std::vector<int> rows;
    // Indexes shift during the removal, so the old row numbers serve as keys. With element rows 5,
    // 8 and 11 and the first two selected, removing row 5 leaves 8 and 11 in the table; row 8 is
    // then found at index 0, where the second element now is.
    for (int index : selected)
        rows.push_back(m_ElementRows[index]);
    m_Grid->RemoveChildRows(this);
    // Each removal moves the later elements down, and their rows with them in the table.
    for (int row : rows)
        for (size_t i = 0; i < m_ElementRows.size(); ++i)
            if (m_ElementRows[i] == row)
            {
                m_Property->RemoveArrayItem(m_Object, static_cast<int>(i));
                m_ElementRows.erase(m_ElementRows.begin() + static_cast<long>(i));
                break;
            }
    Rebuild();
}

void cArrayPropertyEditor::CopySelected()
{
    std::vector<const cObject*> elements;
    for (int index : SelectedIndexes())
        elements.push_back(m_Property->GetArrayItem(m_Object, index));
    if (!elements.empty())
        cEditorClipboard::Instance().Replace(elements);
}

void cArrayPropertyEditor::Swap(int first, int second)
{
    const int count = m_Property->GetArrayCount(m_Object);
    // The menu offers Move Up and Move Down at every position; this test makes them do nothing on
    // the first element (second is -1) and on the last (second equals count).
    if (first < 0 || second < 0 || first >= count || second >= count)
        return;
    m_Grid->RemoveChildRows(this);
    m_Property->SwapArrayItems(m_Object, first, second);
    Rebuild();
}

cArrayPropertyEditor::cItemPE::cItemPE(cPropertyGrid* grid, const cProperty* property, cObject* object, int index,
                                       cArrayPropertyEditor* array)
    : cPropertyEditor(grid, property, object), m_Index(index), m_Array(array)
{
}

cObject* cArrayPropertyEditor::cItemPE::GetElement() const
{
    return m_Index < m_Property->GetArrayCount(m_Object) ? m_Property->GetArrayItem(m_Object, m_Index) : nullptr;
}

const cProperty* cArrayPropertyEditor::cItemPE::GetLabelProperty() const
{
    const cObject* element = GetElement();
    const auto* label =
        element ? dynamic_cast<const cPropertyNameAttribute*>(element->GetClass()->GetAttribute(kAttrLabelProperty))
                : nullptr;
    const cProperty* property = label ? element->GetClass()->FindProperty(label->GetPropertyName()) : nullptr;
    // WriteCell and ReadCell use GetString and SetString on the label, so a property of another
    // type counts as no label. A non-null result also means that GetElement is not null.
    return property && property->GetType() == ePropertyString ? property : nullptr;
}

void cArrayPropertyEditor::cItemPE::AddToGrid(int level, int& row)
{
    cObject* element = GetElement();
    m_Grid->AddReadOnlyRow(GetObjectRowText(element), level, this, row);
    ++row;
    m_Grid->AddProperties(element, level + 1, row);
}

void cArrayPropertyEditor::cItemPE::WriteCell(int row, cGridControl& grid)
{
    if (const cProperty* label = GetLabelProperty())
    {
        grid.SetCellText(row, cPropertyGrid::kValueCol, label->GetString(GetElement()));
        grid.SetCellText(row, cPropertyGrid::kEditableCol, kEditable);
    }
}

void cArrayPropertyEditor::cItemPE::ReadCell(int row, cGridControl& grid)
{
    const cProperty* label = GetLabelProperty();
    if (!label)
        return;
    const CString text = grid.GetCellTextDisplay(row, cPropertyGrid::kValueCol);
    // The text is tested before SetString, so a refused entry leaves the stored label unchanged.
    if (const char* refusal = GetStoredStringRefusal(label, GetElement(), text))
        return Refuse(row, kStoredStringRefused + CString(refusal));
    label->SetString(GetElement(), text);
}

std::unique_ptr<CMenu> cArrayPropertyEditor::cItemPE::GetContextMenu()
{
    return BuildMenu(kElementMenu, m_Grid->IsReadOnly(), [this](UINT id) { return m_ReadOnly && id != kCommandSave; });
}

void cArrayPropertyEditor::cItemPE::OnCommand(UINT id)
{
    if (!Offers(*this, id))
        return;
    // The array's commands rebuild its rows, this one's among them: only locals from here on.
    cArrayPropertyEditor* array = m_Array;
    const int index = m_Index;
    switch (id)
    {
    case kCommandDelete: array->DeleteSelected(); break;
    case kCommandCopy: array->CopySelected(); break;
    case kCommandCut:
        array->CopySelected();
        array->DeleteSelected();
        break;
    // The clones go right behind this element: pasting on element 2 starts at position 3. Delete,
    // Copy and Cut go by the grid's selected range instead of this index.
    case kCommandPaste: array->PasteClipboard(index + 1); break;
    case kCommandMoveUp: array->Swap(index, index - 1); break;
    case kCommandMoveDown: array->Swap(index, index + 1); break;
    case kCommandSave: SaveObjectToUserFile(GetElement()); break;
    default: break;
    }
}
