// Dialog templates: dialogs described as tables in code, in place of the
// Windows API's dialog resources. A template gives a dialog's caption, size
// and style and, for each control, its id, kind, text, rectangle and style
// bits. Sizes and places are in dialog units (a quarter of the average
// character width, an eighth of the character height of the dialog's font),
// so the layout follows the font.
//
// A template registers itself under its resource id when the program starts;
// CDialog finds it by that id:
//
//     const cDialogItemTemplate kItems[] = {
//         {IDOK, eDialogItem::eButton, "OK", {10, 80, 50, 14}, BS_DEFPUSHBUTTON},
//         {1000, eDialogItem::eEdit, "", {10, 10, 100, 60}, ES_MULTILINE | WS_VSCROLL},
//     };
//     const cDialogTemplate kTemplate(22104, "Multiline string editor", {0, 0, 200, 100}, WS_THICKFRAME, kItems);
#pragma once

#include "Platform/Framework/WinTypes.h"

#include <cstddef>

enum class eDialogItem
{
    eButton,
    eCheckBox,
    eEdit,
    eListBox,
    // A drop-down list.
    eComboBox,
    eStatic,
    eGroupBox,
    // The outline grid (GridCtrl.h).
    eGrid,
    // An editable combo box with a history of entered lines (HistoryComboBox.h).
    eHistoryCombo,
    // A list of text lines drawn on demand (LogListBox.h).
    eLogList,
    // A push-like radio button (RadioButton.h).
    eRadioButton,
    // A horizontal slider over a range of integers (SliderCtrl.h).
    eSlider,
    // A report list view (ListCtrl.h).
    eListView,
    // A tree view (TreeCtrl.h).
    eTreeView,
};

// Style bits of dialogs and controls, with their fixed values.
enum : DWORD
{
    ES_MULTILINE = 0x0004,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_READONLY = 0x0800,
    // A multi-line edit that takes Enter as a new line instead of pressing the default button.
    ES_WANTRETURN = 0x1000,

    LBS_NOTIFY = 0x0001,
    LBS_SORT = 0x0002,
    LBS_EXTENDEDSEL = 0x0800,

    BS_DEFPUSHBUTTON = 0x0001,

    CBS_DROPDOWNLIST = 0x0003,
};

// A rectangle in dialog units: left, top, width, height.
struct cDialogUnits
{
    short x = 0;
    short y = 0;
    short cx = 0;
    short cy = 0;
};

struct cDialogItemTemplate
{
    int id;
    eDialogItem kind;
    const char* text;
    cDialogUnits place;
    DWORD style;
};

class cDialogTemplate
{
public:
    template <size_t N>
    cDialogTemplate(UINT id, const char* caption, cDialogUnits size, DWORD style, const cDialogItemTemplate (&items)[N])
        : cDialogTemplate(id, caption, size, style, items, static_cast<int>(N))
    {
    }
    cDialogTemplate(UINT id, const char* caption, cDialogUnits size, DWORD style, const cDialogItemTemplate* items,
                    int count);
    cDialogTemplate(const cDialogTemplate&) = delete;
    cDialogTemplate& operator=(const cDialogTemplate&) = delete;

    // The template registered under that id; null if none.
    static const cDialogTemplate* Find(UINT id);

    UINT GetId() const { return m_Id; }
    const char* GetCaption() const { return m_Caption; }
    // Width and height of the client area.
    cDialogUnits GetSize() const { return m_Size; }
    DWORD GetStyle() const { return m_Style; }
    const cDialogItemTemplate* GetItems() const { return m_Items; }
    int GetItemCount() const { return m_Count; }

private:
    UINT m_Id;
    const char* m_Caption;
    cDialogUnits m_Size;
    DWORD m_Style;
    const cDialogItemTemplate* m_Items;
    int m_Count;
    const cDialogTemplate* m_Next;
};
