/*
 * Presents reflected objects as a grid: a column is a property name and a row is an object of the
 * table. The row class and table are set first, then the columns are collected from the class.
 * Nearly every cell question goes through one lookup that checks the position and yields the
 * object and its property, and the answer then depends on the property's type or attributes.
 * Simple values are read and written as text, while keyframed ones open in a separate window.
 */
#include "Editor/Windows/TableInterface.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/Property.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Editor/Windows/CellText.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Platform/Framework/MessageBox.h"

#include <cmath>

namespace
{
const char* const kErrorCaption = "Error";

// The range tests rely on the order of the property type enumeration, so a type inserted inside a
// range becomes a column as well.
bool IsTableColumnType(int type)
{
    return (type >= ePropertyString && type <= ePropertyFloat) || (type >= ePropertyKeyedArgb && type <= ePropertyKeyedInt) ||
           type == ePropertyKeyedVec3;
}

bool HasKeyframes(int type) { return type >= ePropertyKeyedArgb && type <= ePropertyKeyedVec3 && type != ePropertyKeyedVec2; }

// Sets a typed text unless the table's file could not hold it; then a box
// says why and the cell keeps its value. Rows are written back by
// WriteTableFile, whose "Name" item gives a row's name back whatever its
// section label makes of it, so the text form's own rule holds for every
// text cell, the name's too.
void SetCellText(const cProperty* property, cObject* object, const CString& text)
{
    if (const char* refusal = cInfAnalyzer::GetTextRefusal(text))
        MessageBox(kStoredStringRefused + CString(refusal), kErrorCaption, MB_OK | MB_ICONERROR);
    else
        property->SetString(object, text);
}
} // namespace

cObjectTableInterface::cObjectTableInterface() = default;

cObjectTableInterface::~cObjectTableInterface() = default;

void cObjectTableInterface::SetTable(cClass* rowClass, cObjectRowInterface* table)
{
    m_RowClass = rowClass;
    m_Table = table;
    // The header counts as a row: a table of 5 rows gives 6, no table gives 1. The count is kept
    // here and is renewed by SetTable and AddNewItem.
    m_RowCount = table ? table->GetRowCount() + 1 : 1;
}

void cObjectTableInterface::CollectColumns()
{
    // Starts afresh, so a repeated call doesn't double the columns; without a row class there are
    // none. SetTable leaves the columns alone, so this has to follow a change of class.
    m_ColumnNames.clear();
    if (!m_RowClass)
        return;
    for (const CString& name : m_RowClass->GetPropertyNames())
    {
        const cProperty* property = m_RowClass->FindProperty(name);
        if (property && IsTableColumnType(property->GetType()))
            m_ColumnNames.push_back(name);
    }
}

bool cObjectTableInterface::IsReadOnly() const { return m_Table && m_Table->GetReadOnly(); }

// Grid row 1 is table row 0. The header row fails the check, which makes it neither editable nor
// able to offer a list or button. The row is checked against the table's present count, not the
// kept one, so a row removed meanwhile is refused.
bool cObjectTableInterface::Cell(int column, int row, cObject*& object, const cProperty*& property) const
{
    if (!m_Table || !m_RowClass || column < 0 || column >= GetColumnCount() || row < 1 || row > m_Table->GetRowCount())
        return false;
    object = m_Table->GetRow(row - 1);
    property = m_RowClass->FindProperty(m_ColumnNames[size_t(column)]);
    return object && property;
}

CString cObjectTableInterface::GetCellValue(int column, int row) const
{
    // The header is answered before the lookup, which would refuse row 0.
    if (row == 0)
        return column >= 0 && column < GetColumnCount() ? m_ColumnNames[size_t(column)] : CString();
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    if (!Cell(column, row, object, property))
        return CString();
    switch (property->GetType())
    {
    case ePropertyString: return property->GetString(object);
    case ePropertyBool: return property->GetBool(object) ? "1" : "0";
    case ePropertyInt: return FormatInt(property->GetInt(object));
    case ePropertyFloat: return FormatFloat(property->GetFloat(object));
    // Keyframed properties have no text form here: their cell stays empty and is edited through
    // its button.
    default: return CString();
    }
}

void cObjectTableInterface::SetCellValue(int column, int row, const CString& value)
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    if (!Cell(column, row, object, property))
        return;
    double number = 0.0;
    // Text that is no number leaves a number as it was.
    const bool isNumber = ReadNumber(value, number);
    switch (property->GetType())
    {
    case ePropertyString: SetCellText(property, object, value); break;
    case ePropertyBool:
        if (isNumber)
            property->SetBool(object, SaturatedInt(number) != 0);
        break;
    case ePropertyInt:
        if (isNumber)
            property->SetInt(object, SaturatedInt(number));
        break;
    case ePropertyFloat:
        // A number can be finite as a double and still too large for a float: "1e39" is beyond the
        // limit of about 3.4e38, so the old value stays.
        if (isNumber && std::isfinite(float(number)))
            property->SetFloat(object, float(number));
        break;
    default: break;
    }
}

bool cObjectTableInterface::HasValueList(int column, int row) const
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    return Cell(column, row, object, property) && dynamic_cast<const cEnumAttribute*>(property->GetAttribute(kAttrEnum));
}

CString cObjectTableInterface::GetValueList(int column, int row) const
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    if (!Cell(column, row, object, property))
        return CString();
    // The attribute gets the row's object, so the list may differ from row to row.
    const auto* list = dynamic_cast<const cEnumAttribute*>(property->GetAttribute(kAttrEnum));
    return list ? list->GetText(object) : CString();
}

bool cObjectTableInterface::IsCellEditable(int column, int row) const
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    // This asks about the property alone; whether the whole table is read-only is a separate
    // question that the caller has to ask too.
    return Cell(column, row, object, property) && !property->GetAttribute(kAttrReadOnly);
}

bool cObjectTableInterface::HasEditorButton(int column, int row) const
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    if (!Cell(column, row, object, property))
        return false;
    // Must agree with OpenCellEditor, which handles the same two cases: keyframes by type,
    // anything else by its editor attribute.
    return HasKeyframes(property->GetType()) || dynamic_cast<const cEditorAttribute*>(property->GetAttribute(kAttrEditor));
}

void cObjectTableInterface::OpenCellEditor(int column, int row)
{
    cObject* object = nullptr;
    const cProperty* property = nullptr;
    if (!Cell(column, row, object, property))
        return;
    // Keyframed types go on to the keyframe window even if they carry an editor attribute.
    if (!HasKeyframes(property->GetType()))
    {
        if (auto* editor = dynamic_cast<cEditorAttribute*>(property->GetAttribute(kAttrEditor)))
            editor->Edit(property, object);
        return;
    }
    // One keyframe window for the tables, made at its first use and emptied
    // at each later one, so it stays where the user put it.
    if (!m_Keyframer)
    {
        m_Keyframer = std::make_unique<cObjectKeyframer>();
        m_Keyframer->Create(cObjectKeyframer::kTemplateId, nullptr);
    }
    else
        m_Keyframer->Reset();
    // Loaded after the reset, which would otherwise empty what was just loaded.
    m_Keyframer->Load(property, object);
    m_Keyframer->ShowWindow(SW_SHOW);
    // A window the user left behind the frame comes back into sight.
    m_Keyframer->BringWindowToTop();
    m_Keyframer->SetFocus();
}

void cObjectTableInterface::AddNewItem()
{
    if (!m_Table)
        return;
    m_Table->AddRow();
    // Recounted from the table instead of adding one, so the count is right whatever AddRow did.
    m_RowCount = m_Table->GetRowCount() + 1;
}
