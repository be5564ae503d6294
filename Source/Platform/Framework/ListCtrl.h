// CListCtrl: a report list view. Rows of texts under headed columns, each
// row with an optional small image from the control's image list, a single
// selection, a focused row and a selection mark (the row last chosen).
//
// The content lives in this object; the platform control shows it and
// reports what the user does: a change of the selection (LVN_ITEMCHANGED),
// a row activated by a double click or Return (LVN_ITEMACTIVATE), both as
// WM_COMMAND records to the dialog. Changes the program makes send nothing.
// Without a display rows have a fixed height, which keeps the geometry
// (top index, hit test, cell rectangles) usable.
#pragma once

#include "Platform/Framework/DialogControls.h"

#include <cstdint>
#include <vector>

enum : UINT
{
    LVN_ITEMCHANGED = 0x0401,
    LVN_ITEMACTIVATE = 0x0402,
};

// Extended styles, with their fixed values.
enum : DWORD
{
    LVS_EX_GRIDLINES = 0x0001,
    LVS_EX_FULLROWSELECT = 0x0020,
    LVS_EX_FLATSB = 0x0100,
};

// Column alignment.
enum : int
{
    LVCFMT_LEFT = 0,
    LVCFMT_RIGHT = 1,
    LVCFMT_CENTER = 2,
};

// A small picture of the image list: rows of 0xRRGGBB pixels, top row first.
struct cListImage
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class CListCtrl : public cDialogControl
{
public:
    // Row height and header height without a platform control.
    static constexpr int kHeadlessRowHeight = 16;

    int InsertColumn(int index, const char* heading, int format = LVCFMT_LEFT, int width = -1);
    int GetColumnCount() const { return static_cast<int>(m_Columns.size()); }
    CString GetColumnHeading(int column) const;
    int GetColumnFormat(int column) const;
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);
    void DeleteAllColumns();

    void SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const { return m_ExtendedStyle; }
    // The image list; `transparent` pixels are not drawn.
    void SetImageList(const std::vector<cListImage>& images, uint32_t transparent);
    int GetImageCount() const { return static_cast<int>(m_Images.size()); }

    // At `index` (clamped to the end); returns the row.
    int InsertItem(int index, const char* text, int image = -1);
    BOOL SetItemText(int row, int column, const char* text);
    CString GetItemText(int row, int column) const;
    void SetItemImage(int row, int image);
    int GetItemImage(int row) const;
    BOOL DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_Rows.size()); }

    void SetItemSelected(int row, bool selected);
    bool IsItemSelected(int row) const;
    // The selected row, or -1.
    int GetSelectedItem() const;
    void SetFocusedItem(int row);
    int GetFocusedItem() const { return m_Focused; }
    int GetSelectionMark() const { return m_SelectionMark; }
    void SetSelectionMark(int row);

    // Scrolls the row into view.
    void EnsureVisible(int row);
    int GetTopIndex() const;
    // Whole rows the client area shows.
    int GetCountPerPage() const;
    int GetRowHeight() const;
    // The cell under a point of the client area: the visible rows from the
    // top index and the columns by their widths; false off every cell.
    bool SubItemHitTest(POINT point, int& row, int& column) const;
    // The cell in client coordinates.
    RECT GetCellRect(int row, int column) const;
    // Scrolls the columns by that many pixels.
    void ScrollHorizontally(int pixels);
    int GetHorizontalScroll() const { return m_ScrollX; }

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    friend struct cListCtrlAccess;

    struct cColumn
    {
        CString heading;
        int format = LVCFMT_LEFT;
        int width = 0;
    };
    struct cRow
    {
        std::vector<CString> texts;
        int image = -1;
    };

    bool IsRow(int row) const { return row >= 0 && row < GetItemCount(); }
    void ShowRow(int row);
    void ShowSelection();
    // The user chose a row in the platform control.
    void OnNativeSelect(int row);

    std::vector<cColumn> m_Columns;
    std::vector<cRow> m_Rows;
    std::vector<cListImage> m_Images;
    uint32_t m_Transparent = 0;
    DWORD m_ExtendedStyle = 0;
    int m_Selected = -1;
    int m_Focused = -1;
    int m_SelectionMark = -1;
    int m_TopIndex = 0;
    int m_ScrollX = 0;
};
