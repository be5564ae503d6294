/*
 * Moves property values into grid cells and edited cells back into properties, with one editor
 * class per kind of value, chosen by MakePropertyEditor. WriteCell and ReadCell are what works on
 * the cell; by default they pass its text through ValueToVariant and VariantToValue, which the
 * kinds override. Numbers, vectors, colours and quaternions are written through WriteValue, which
 * remembers the last value shown. Text that cannot be read goes to Refuse before a setter is
 * reached, so the property keeps its value.
 */
#include "Editor/Windows/PropertyEditor.h"

#include "Common/Math/MathText.h"
#include "Common/Prism/SortPipeList.h"
#include "Common/Reflection/ArgbText.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/StringUtils.h"
#include "Editor/Windows/CellText.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/ObjectPropertyEditors.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Platform/Framework/DC.h"
#include "Platform/Framework/GridControl.h"
#include "Platform/Framework/WinApp.h"

#include <cstring>
#include <type_traits>
#include <cmath>

namespace
{
constexpr const char* kButtonList = "...";
constexpr const char* kNoNumber = "Not a number: ";
// A cell's frame the special cells leave to the grid.
constexpr int kCellInset = 2;
constexpr COLORREF kSwatchBorder = RGB(0, 0, 0);
constexpr COLORREF kWindowColour = RGB(255, 255, 255);
constexpr COLORREF kWindowTextColour = RGB(0, 0, 0);

// Null when the property has no range attribute, or one of another class; callers then store the
// value unclamped.
const cMinMaxAttribute* RangeOf(const cProperty* property)
{
    return dynamic_cast<const cMinMaxAttribute*>(property->GetAttribute(kAttrRange));
}
} // namespace


const char* EditorBoxCaption()
{
    const CWinApp* app = AfxGetApp();
    return app ? app->GetAppName() : "";
}

// The mere presence of the attribute makes the editor read-only; it is looked up once, so later
// changes to the attributes have no effect on this editor.
cPropertyEditor::cPropertyEditor(cPropertyGrid* grid, const cProperty* property, cObject* object)
    : m_Grid(grid), m_Property(property), m_Object(object), m_ReadOnly(property->GetAttribute(kAttrReadOnly) != nullptr)
{
}

cPropertyEditor::~cPropertyEditor() = default;

void cPropertyEditor::AddToGrid(int level, int& row)
{
    m_Grid->AddEditableRow(m_Property->GetName(), level, this, row);
    ++row;
}

// Compares raw bytes, not values: 0.0 and -0.0 count as different, while a NaN with the same bits
// counts as unchanged. ForgetShownValue must be called when something else changes the cell.
// Example: the property is 100 with a maximum of 100 and the user types 250; the clamped result is
// 100 again, the bytes match, and without the call the cell would go on showing 250.
template <class T, class tFormat>
void cPropertyEditor::WriteValue(int row, cGridControl& grid, const T& value, tFormat format)
{
    // m_Shown has 16 bytes, enough for four floats. A larger type would overrun it, and one that
    // is not trivially copyable may not be copied with memcpy.
    static_assert(sizeof(T) <= kShownSize && std::is_trivially_copyable_v<T>);
    if (m_HasShown && std::memcmp(m_Shown, &value, sizeof(T)) == 0)
        return;
    std::memcpy(m_Shown, &value, sizeof(T));
    m_HasShown = true;
    grid.SetCellText(row, cPropertyGrid::kValueCol, format(value));
}

// Writes on each call, without the check WriteValue makes. A kind that overrides neither this nor
// ValueToVariant gets an empty cell.
void cPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    CString text;
    ValueToVariant(text);
    grid.SetCellText(row, cPropertyGrid::kValueCol, text);
}

void cPropertyEditor::ReadCell(int row, cGridControl& grid)
{
    VariantToValue(grid.GetCellTextDisplay(row, cPropertyGrid::kValueCol), row);
}

std::unique_ptr<CMenu> cPropertyEditor::GetContextMenu() { return nullptr; }

void cPropertyEditor::OnCommand(UINT) {}

void cPropertyEditor::OnDoubleClick() {}

bool cPropertyEditor::IsEnumerated() const { return m_Property->GetAttribute(kAttrEnum) != nullptr; }

void cPropertyEditor::OnBeforeEdit(bool& cancel)
{
    // The flag is only ever raised here, so a refusal made by the caller stands.
    if (m_ReadOnly)
        cancel = true;
    const auto* enumeration = dynamic_cast<const cEnumAttribute*>(m_Property->GetAttribute(kAttrEnum));
    if (!enumeration)
        return;
    CString list = Trim(enumeration->GetText(m_Object));
    // The placeholder gives the drop-down something to show when the attribute yields no entries
    // for this object.
    if (list.IsEmpty())
        list = kEmptyValueList;
    m_Grid->SetComboList(SortPipeList(list));
}

void cPropertyEditor::OnButton()
{
    auto* editor = dynamic_cast<cEditorAttribute*>(m_Property->GetAttribute(kAttrEditor));
    if (!editor)
        return;
    // The value editor may change what the rows below stand for, so those are removed before this
    // row is rebuilt from the property.
    editor->Edit(m_Property, m_Object);
    m_Grid->RemoveChildRows(this);
    m_Grid->RebuildRow(this);
}

// On false the grid's list is left untouched, so the caller can still set up another kind of edit.
bool cPropertyEditor::OnBeforeButtonEdit()
{
    if (!m_Property->GetAttribute(kAttrEditor))
        return false;
    m_Grid->SetComboList(kButtonList);
    return true;
}

void cPropertyEditor::OnEnterRow() {}

// SetComboList takes no row, so a list or button set for this row has to be cleared when the row
// is left.
void cPropertyEditor::OnLeaveRow() { m_Grid->SetComboList(""); }

void cPropertyEditor::DrawCell(CDC&, int, int, int, int, bool&) {}

void cPropertyEditor::ValueToVariant(CString&) {}

void cPropertyEditor::VariantToValue(const CString&, int) {}

void cPropertyEditor::OnRemoved(bool) {}

void cPropertyEditor::Refuse(int row, const CString& text) { m_Grid->ReportEditError(row, text); }

void cStringPropertyEditor::ValueToVariant(CString& text) { text = m_Property->GetString(m_Object); }

void cStringPropertyEditor::VariantToValue(const CString& text, int row)
{
    // A null result means the text is acceptable; otherwise it is the reason to show. The test
    // comes before SetString so that a refused text never reaches the object.
    if (const char* refusal = GetStoredStringRefusal(m_Property, m_Object, text))
        return Refuse(row, kStoredStringRefused + CString(refusal));
    m_Property->SetString(m_Object, text);
}

// The value is shown as the cell's check state, so neither ValueToVariant nor VariantToValue takes
// part. When it is read back, any state other than kGridChecked counts as false.
void cBoolPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    const bool value = m_Property->GetBool(m_Object);
    grid.SetCellChecked(cGridRange{row, cPropertyGrid::kValueCol, row, cPropertyGrid::kValueCol},
                        value ? kGridChecked : kGridUnchecked);
}

void cBoolPropertyEditor::ReadCell(int row, cGridControl& grid)
{
    m_Property->SetBool(m_Object, grid.GetCellChecked(row, cPropertyGrid::kValueCol) == kGridChecked);
}

void cIntPropertyEditor::ReadCell(int row, cGridControl& grid)
{
    // A plain number takes the text route with its refusal and range clamp. A picked enumeration
    // entry is read from the data behind it instead, and is stored without a clamp.
    if (!IsEnumerated())
    {
        cPropertyEditor::ReadCell(row, grid);
        return;
    }
    // An entry without a value ("Empty list") or no entry picked writes nothing.
    const CString data = grid.GetComboData();
    double value = 0.0;
    if (ReadNumber(data, value))
        m_Property->SetInt(m_Object, SaturatedInt(value));
}

void cIntPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    WriteValue(row, grid, m_Property->GetInt(m_Object), FormatInt);
}

void cIntPropertyEditor::ValueToVariant(CString& text) { text = FormatInt(m_Property->GetInt(m_Object)); }

void cIntPropertyEditor::VariantToValue(const CString& text, int row)
{
    double value = 0.0;
    if (!ReadNumber(text, value))
    {
        Refuse(row, kNoNumber + text);
        return;
    }
    // Out-of-range input is corrected, not refused: with a range of 0 to 100, typing 250 stores
    // 100 and reports no error.
    int stored = SaturatedInt(value);
    if (const cMinMaxAttribute* range = RangeOf(m_Property))
        stored = range->Clamp(stored);
    m_Property->SetInt(m_Object, stored);
}

// WriteCell puts the bare number into the cell, so for an enumeration the entry's text is painted
// over it. Plain integers are left to the grid.
void cIntPropertyEditor::DrawCell(CDC& dc, int left, int top, int right, int bottom, bool&)
{
    if (!IsEnumerated())
        return;
    // The inset keeps the cell's frame visible: a cell from 100 to 200 is painted from 102 to 198.
    const RECT inner{left + kCellInset, top + kCellInset, right - kCellInset, bottom - kCellInset};
    dc.FillSolidRect(&inner, kWindowColour);
    const COLORREF previousText = dc.SetTextColor(kWindowTextColour);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(inner.left, inner.top, GetEnumPropertyText(m_Object, m_Property->GetName()));
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousText);
}

void cFloatPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    WriteValue(row, grid, m_Property->GetFloat(m_Object), FormatFloat);
}

void cFloatPropertyEditor::ValueToVariant(CString& text) { text = FormatFloat(m_Property->GetFloat(m_Object)); }

void cFloatPropertyEditor::VariantToValue(const CString& text, int row)
{
    double value = 0.0;
    // One comma anywhere switches the whole text to the user's locale; without one the reading
    // does not depend on it.
    const bool read = text.Find(',') >= 0 ? ReadLocaleNumber(text, value) : ReadNumber(text, value);
    if (!read)
    {
        Refuse(row, kNoNumber + text);
        return;
    }
    float stored = static_cast<float>(value);
    if (const cMinMaxAttribute* range = RangeOf(m_Property))
        stored = range->Clamp(stored);
    // Checked after the cast and the clamp, because narrowing can itself overflow: 1e39 fits a
    // double but becomes infinity as an IEEE float. A range with a finite maximum brings that back
    // to the maximum, and it is stored; without a range it is refused.
    if (std::isfinite(stored))
        m_Property->SetFloat(m_Object, stored);
    else
        Refuse(row, kNoNumber + text);
}

void cVec2PropertyEditor::WriteCell(int row, cGridControl& grid)
{
    WriteValue(row, grid, m_Property->GetVec2(m_Object), FormatVec2);
}

void cVec2PropertyEditor::ValueToVariant(CString& text) { text = FormatVec2(m_Property->GetVec2(m_Object)); }

// ParseVec2 finishes before SetVec2 is called, so a text that throws halfway leaves both
// components as they were. The exception's message becomes the reason the grid shows.
void cVec2PropertyEditor::VariantToValue(const CString& text, int row)
{
    try
    {
        m_Property->SetVec2(m_Object, ParseVec2(text));
    }
    catch (const cException& e)
    {
        Refuse(row, e.GetMessage());
    }
}

void cVec3PropertyEditor::WriteCell(int row, cGridControl& grid)
{
    WriteValue(row, grid, m_Property->GetVec3(m_Object), FormatVec3);
}

void cVec3PropertyEditor::ValueToVariant(CString& text) { text = FormatVec3(m_Property->GetVec3(m_Object)); }

// Works as for two components: the vector is stored whole or not at all.
void cVec3PropertyEditor::VariantToValue(const CString& text, int row)
{
    try
    {
        m_Property->SetVec3(m_Object, ParseVec3(text));
    }
    catch (const cException& e)
    {
        Refuse(row, e.GetMessage());
    }
}

void cArgbPropertyEditor::WriteCell(int row, cGridControl& grid)
{
    WriteValue(row, grid, m_Property->GetArgb(m_Object), ArgbToText);
}

void cArgbPropertyEditor::ValueToVariant(CString& text) { text = ArgbToText(m_Property->GetArgb(m_Object)); }

// The colour parser also reports bad text by throwing, which must not escape into the grid's event
// handling.
void cArgbPropertyEditor::VariantToValue(const CString& text, int row)
{
    try
    {
        m_Property->SetArgb(m_Object, ArgbFromText(text));
    }
    catch (const cException& e)
    {
        Refuse(row, e.GetMessage());
    }
}

// Paints a colour sample over the right end of the cell and leaves the text beside it alone. Alpha
// plays no part in the sample.
void cArgbPropertyEditor::DrawCell(CDC& dc, int left, int top, int right, int bottom, bool&)
{
    const Argb colour = m_Property->GetArgb(m_Object);
    const COLORREF previousBack = dc.GetBkColor();
    // The sample is 30 pixels wide but never starts left of the cell: from 100 to 200 it covers
    // 170 to 200, and in a cell from 100 to 120 it covers the whole width.
    RECT swatch{right - kSwatchWidth > left ? right - kSwatchWidth : left, top, right, bottom};
    CPen border(PS_SOLID, 1, kSwatchBorder);
    CBrush hollow;
    CPen* previousPen = dc.SelectObject(&border);
    CBrush* previousBrush = dc.SelectObject(&hollow);
    dc.Rectangle(&swatch);
    // The old brush and pen go back before the local ones are destroyed, since a GDI object must
    // not be deleted while a device context has it selected.
    dc.SelectObject(previousBrush);
    dc.SelectObject(previousPen);
    // Shrinking by 2 on each side keeps the fill off the border just drawn: 170 to 200 becomes 172
    // to 198.
    swatch = {swatch.left + kCellInset, swatch.top + kCellInset, swatch.right - kCellInset, swatch.bottom - kCellInset};
    dc.FillSolidRect(&swatch, RGB(ArgbRed(colour), ArgbGreen(colour), ArgbBlue(colour)));
    // FillSolidRect changes the background colour of the device context, so the saved one is put
    // back for whatever is drawn next.
    dc.SetBkColor(previousBack);
}

// Takes two rows: starting at row 4, the group goes to 4, the axis-angle row to 5 one level
// deeper, and the caller continues at 6.
void cQuatPropertyEditor::AddToGrid(int level, int& row)
{
    m_Grid->AddReadOnlyRow(m_Property->GetName(), level, this, row);
    ++row;
    (new cQuatPE(m_Grid, m_Property, m_Object, cQuatPE::kRowText, kQuatFormAxisAngle))->AddToGrid(level + 1, row);
}

// The group row has no value of its own; the row below it writes and reads the quaternion.
void cQuatPropertyEditor::WriteCell(int, cGridControl&) {}

void cQuatPropertyEditor::ReadCell(int, cGridControl&) {}

// The form is fixed per row and goes to both FormatQuat and ParseQuat, so text the cell shows is
// read back in the same notation.
cQuatPropertyEditor::cQuatPE::cQuatPE(cPropertyGrid* grid, const cProperty* property, cObject* object,
                                      const CString& text, int form)
    : cPropertyEditor(grid, property, object), m_Text(text), m_Form(form)
{
}

// Labelled with the given text, not the property's name, which the group row above already
// carries.
void cQuatPropertyEditor::cQuatPE::AddToGrid(int level, int& row)
{
    m_Grid->AddEditableRow(m_Text, level, this, row);
    ++row;
}

void cQuatPropertyEditor::cQuatPE::WriteCell(int row, cGridControl& grid)
{
    // The lambda may capture this because WriteValue calls it before returning and does not keep
    // it.
    WriteValue(row, grid, m_Property->GetQuat(m_Object), [this](const Quaternion& q) { return FormatQuat(q, m_Form); });
}

void cQuatPropertyEditor::cQuatPE::ValueToVariant(CString& text)
{
    text = FormatQuat(m_Property->GetQuat(m_Object), m_Form);
}

void cQuatPropertyEditor::cQuatPE::VariantToValue(const CString& text, int row)
{
    try
    {
        m_Property->SetQuat(m_Object, ParseQuat(text, m_Form));
    }
    catch (const cException& e)
    {
        Refuse(row, e.GetMessage());
    }
}

cKeyedValuePropertyEditor::cKeyedValuePropertyEditor(cPropertyGrid* grid, const cProperty* property,
                                                     cObject* object)
    : cPropertyEditor(grid, property, object)
{
}

// Defined here because the header only forward-declares cObjectKeyframer, and unique_ptr needs the
// complete type to delete it.
cKeyedValuePropertyEditor::~cKeyedValuePropertyEditor() = default;

// Empty on purpose in place of the base versions: the default would overwrite the cell with an
// empty text, as there is no ValueToVariant for a keyed value.
void cKeyedValuePropertyEditor::WriteCell(int, cGridControl&) {}

void cKeyedValuePropertyEditor::ReadCell(int, cGridControl&) {}

// Offers the button without looking for an editor attribute, since OnButton here opens the
// keyframe window itself.
bool cKeyedValuePropertyEditor::OnBeforeButtonEdit()
{
    m_Grid->SetComboList(kButtonList);
    return true;
}

void cKeyedValuePropertyEditor::OnButton()
{
    // A window closed by its own Close button is hidden, and counts as closed.
    const bool shown = m_Keyframer && m_Keyframer->IsWindowVisible();
    // The old window goes in either case. If it was visible, the click just closes it; if it was
    // hidden, a new one is made below and loaded afresh from the property.
    m_Keyframer.reset();
    if (shown)
        return;
    m_Keyframer = std::make_unique<cObjectKeyframer>();
    m_Keyframer->Create(cObjectKeyframer::kTemplateId, nullptr);
    // Loaded after the window exists and before it is shown, so it appears already filled.
    m_Keyframer->Load(m_Property, m_Object);
    m_Keyframer->ShowWindow(SW_SHOW);
}

void cKeyedValuePropertyEditor::OnRemoved(bool objectGone)
{
    // Forget has to come before the reset: it detaches the window from an object that may be
    // deleted, and after the reset there is no window left to tell.
    if (objectGone && m_Keyframer)
        m_Keyframer->Forget();
    m_Keyframer.reset();
}

// The caller owns the result and must expect null. A new kind of value needs a case here as well
// as its class.
std::unique_ptr<cPropertyEditor> MakePropertyEditor(cPropertyGrid* grid, const cProperty* property, cObject* object)
{
    switch (property->GetType())
    {
    case ePropertyString: return std::make_unique<cStringPropertyEditor>(grid, property, object);
    case ePropertyBool: return std::make_unique<cBoolPropertyEditor>(grid, property, object);
    case ePropertyInt: return std::make_unique<cIntPropertyEditor>(grid, property, object);
    case ePropertyFloat: return std::make_unique<cFloatPropertyEditor>(grid, property, object);
    case ePropertyVec2: return std::make_unique<cVec2PropertyEditor>(grid, property, object);
    case ePropertyVec3: return std::make_unique<cVec3PropertyEditor>(grid, property, object);
    case ePropertyArgb: return std::make_unique<cArgbPropertyEditor>(grid, property, object);
    case ePropertyObjectPtr: return std::make_unique<cObjectPtrPropertyEditor>(grid, property, object);
    case ePropertyMultiObjectPtr: return std::make_unique<cArrayPropertyEditor>(grid, property, object);
    case ePropertyQuat: return std::make_unique<cQuatPropertyEditor>(grid, property, object);
    default:
        // Keyed types are recognised by a test instead of a case each; it is reached only by types
        // not listed above.
        if (IsKeyedPropertyType(property->GetType()))
            return std::make_unique<cKeyedValuePropertyEditor>(grid, property, object);
        return nullptr;
    }
}
