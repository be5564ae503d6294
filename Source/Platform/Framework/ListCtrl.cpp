/*
 * Keeps a report list's columns, rows, selection and scroll position in the CListCtrl object and
 * shows them in a wx list view when there is one. Methods that change content update the members
 * first and then the view found by ListViewOf, so the same calls work without a display.
 * ShowContent rebuilds the whole view from the members. In the other direction, the view's events
 * pass through cListCtrlAccess, which stores the chosen row and then notifies. Texts are read from
 * the members, while the top index, page size and row geometry come from the view if it exists.
 */
#include "Platform/Framework/ListCtrl.h"

#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace
{
class cListView : public wxListCtrl, public cNativeWindow
{
public:
    cListView(CWnd* owner, wxWindow* parent, int id, const RECT& place, long style)
        : wxListCtrl(parent, id, wxPoint(place.left, place.top),
                     wxSize(place.right - place.left, place.bottom - place.top), style),
          cNativeWindow(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }
    // The image list lives as long as the view.
    wxImageList images{16, 16, true, 0};

protected:
    // The rows' window hands its mouse events on to the view with its own
    // coordinates, which start below the header; the owner reads them in
    // the view's client area, header included, where the cells are placed.
    bool TryBefore(wxEvent& event) override
    {
        // Shifted before the handlers see the event: with the rows' window at y 24, a click at y 5
        // inside it becomes y 29. Other events give a null cast and pass unchanged.
        auto* mouse = dynamic_cast<wxMouseEvent*>(&event);
        if (const wxWindow* rows = mouse ? RowsWindow() : nullptr)
            mouse->SetPosition(mouse->GetPosition() + rows->GetPosition());
        return wxListCtrl::TryBefore(event);
    }

private:
    // wx keeps the rows' window as a type its headers do not declare: it is
    // the child at that address.
    const wxWindow* RowsWindow() const
    {
        // Compared as plain addresses because the member's type is incomplete here and cannot be
        // converted to wxWindow. With no match the mouse position stays as it came.
        for (const wxWindow* child : GetChildren())
            if (static_cast<const void*>(child) == static_cast<const void*>(m_mainWin))
                return child;
        return nullptr;
    }
};

// Null without a window or when it is not a cListView; callers take that as "no display" and work
// on the members alone.
cListView* ListViewOf(HWND window) { return window ? dynamic_cast<cListView*>(window->Window()) : nullptr; }

long ListStyle(DWORD extended)
{
    // Built from the base style each time, so dropping LVS_EX_GRIDLINES removes the lines again.
    // The other extended styles are stored but do not alter the view.
    long style = wxLC_REPORT | wxLC_SINGLE_SEL;
    if (extended & LVS_EX_GRIDLINES)
        style |= wxLC_HRULES | wxLC_VRULES;
    return style;
}

wxListColumnFormat ColumnFormat(int format)
{
    return format == LVCFMT_RIGHT ? wxLIST_FORMAT_RIGHT
                                  : (format == LVCFMT_CENTER ? wxLIST_FORMAT_CENTRE : wxLIST_FORMAT_LEFT);
}

wxBitmap ImageBitmap(const cListImage& image, uint32_t transparent)
{
    wxImage picture(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Pixels lie row by row: in a 16 wide image, x 3 and y 2 is entry 35. Entries missing
            // from a short pixel vector take the transparent colour, which the mask below hides.
            const size_t at = static_cast<size_t>(y * image.width + x);
            const uint32_t rgb = at < image.pixels.size() ? image.pixels[at] : transparent;
            picture.SetRGB(x, y, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    picture.SetMaskColour((transparent >> 16) & 0xFF, (transparent >> 8) & 0xFF, transparent & 0xFF);
    return wxBitmap(picture);
}
} // namespace

// The way in from the platform control's events.
struct cListCtrlAccess
{
    static void OnSelected(cListView* view, int row)
    {
        // The owner is looked up at event time and may be gone. The row is stored before Notify,
        // so that a handler asking GetSelectedItem gets the new row.
        if (auto* list = dynamic_cast<CListCtrl*>(view->owner))
        {
            list->OnNativeSelect(row);
            list->Notify(LVN_ITEMCHANGED);
        }
    }
    static void OnActivated(cListView* view, int row)
    {
        if (auto* list = dynamic_cast<CListCtrl*>(view->owner))
        {
            list->OnNativeSelect(row);
            list->Notify(LVN_ITEMACTIVATE);
        }
    }
};

int CListCtrl::InsertColumn(int index, const char* heading, int format, int width)
{
    const int at = std::clamp(index, 0, GetColumnCount());
    m_Columns.insert(m_Columns.begin() + at, cColumn{heading, format, width < 0 ? 0 : width});
    // Each row gets an empty text at the same place, which keeps its later texts under their
    // columns. A row can hold fewer texts than there are columns, hence the min.
    for (cRow& row : m_Rows)
        row.texts.insert(row.texts.begin() + std::min<int>(at, static_cast<int>(row.texts.size())), CString());
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->InsertColumn(at, FromText(heading), ColumnFormat(format), width < 0 ? 0 : width);
    return at;
}

CString CListCtrl::GetColumnHeading(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_Columns[static_cast<size_t>(column)].heading : CString();
}

int CListCtrl::GetColumnFormat(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_Columns[static_cast<size_t>(column)].format : LVCFMT_LEFT;
}

int CListCtrl::GetColumnWidth(int column) const
{
    // Answers from the stored column even when a view exists; GetCellRect, and with it the hit
    // test, adds up these widths.
    return column >= 0 && column < GetColumnCount() ? m_Columns[static_cast<size_t>(column)].width : 0;
}

void CListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_Columns[static_cast<size_t>(column)].width = std::max(width, 0);
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->SetColumnWidth(column, std::max(width, 0));
}

void CListCtrl::DeleteAllColumns()
{
    // The rows stay, with their images, but lose their texts; SetItemText lets a row's texts grow
    // again on demand.
    m_Columns.clear();
    for (cRow& row : m_Rows)
        row.texts.clear();
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->DeleteAllColumns();
}

void CListCtrl::SetExtendedStyle(DWORD style)
{
    m_ExtendedStyle = style;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->SetWindowStyleFlag(ListStyle(style));
}

void CListCtrl::SetImageList(const std::vector<cListImage>& images, uint32_t transparent)
{
    m_Images = images;
    m_Transparent = transparent;
    // A full rebuild, since the view's image list is made anew. Without a view this does nothing
    // and the images wait in the members.
    ShowContent();
}

int CListCtrl::InsertItem(int index, const char* text, int image)
{
    const int at = std::clamp(index, 0, GetItemCount());
    cRow row;
    // At least one text even before a column exists, because the next line writes texts[0].
    row.texts.resize(std::max<size_t>(m_Columns.size(), 1));
    row.texts[0] = text;
    row.image = image;
    m_Rows.insert(m_Rows.begin() + at, std::move(row));
    // Keeps the indices on the rows they meant: inserting at 1 moves a selection of 2 to 3. An
    // index of -1 is below any insertion point and stays.
    for (int* index : {&m_Selected, &m_Focused, &m_SelectionMark})
        if (*index >= at)
            ++*index;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
    {
        view->InsertItem(at, FromText(text), image);
        ShowSelection();
    }
    return at;
}

BOOL CListCtrl::SetItemText(int row, int column, const char* text)
{
    // Column 0 is accepted even without columns, matching the one text InsertItem gives a row.
    if (!IsRow(row) || column < 0 || column >= std::max(GetColumnCount(), 1))
        return FALSE;
    std::vector<CString>& texts = m_Rows[static_cast<size_t>(row)].texts;
    if (texts.size() <= static_cast<size_t>(column))
        texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = text;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->SetItem(row, column, FromText(text));
    return TRUE;
}

CString CListCtrl::GetItemText(int row, int column) const
{
    if (!IsRow(row) || column < 0)
        return CString();
    const std::vector<CString>& texts = m_Rows[static_cast<size_t>(row)].texts;
    return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : CString();
}

void CListCtrl::SetItemImage(int row, int image)
{
    if (!IsRow(row))
        return;
    m_Rows[static_cast<size_t>(row)].image = image;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->SetItemImage(row, image);
}

int CListCtrl::GetItemImage(int row) const { return IsRow(row) ? m_Rows[static_cast<size_t>(row)].image : -1; }

BOOL CListCtrl::DeleteItem(int row)
{
    if (!IsRow(row))
        return FALSE;
    m_Rows.erase(m_Rows.begin() + row);
    // Deleting row 2 turns an index of 2 into -1 and 5 into 4, and leaves 1 alone.
    for (int* index : {&m_Selected, &m_Focused, &m_SelectionMark})
        *index = *index == row ? -1 : (*index > row ? *index - 1 : *index);
    // With 5 rows and top index 4, a deletion brings it to 3. The inner max keeps the upper bound
    // at 0 for an emptied list, as clamp needs bounds in order.
    m_TopIndex = std::clamp(m_TopIndex, 0, std::max(GetItemCount() - 1, 0));
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->DeleteItem(row);
    return TRUE;
}

void CListCtrl::DeleteAllItems()
{
    m_Rows.clear();
    m_Selected = m_Focused = m_SelectionMark = -1;
    m_TopIndex = 0;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->DeleteAllItems();
}

void CListCtrl::SetItemSelected(int row, bool selected)
{
    if (!IsRow(row))
        return;
    // One index holds the selection, so selecting a row replaces the former one, and deselecting a
    // row that is not selected changes nothing. Focus and selection mark are left alone.
    if (selected)
        m_Selected = row;
    else if (m_Selected == row)
        m_Selected = -1;
    ShowSelection();
}

bool CListCtrl::IsItemSelected(int row) const { return IsRow(row) && m_Selected == row; }

int CListCtrl::GetSelectedItem() const { return m_Selected; }

void CListCtrl::SetFocusedItem(int row)
{
    // A row out of range clears the focus, whereas SetItemSelected ignores such a row.
    m_Focused = IsRow(row) ? row : -1;
    ShowSelection();
}

void CListCtrl::SetSelectionMark(int row) { m_SelectionMark = IsRow(row) ? row : -1; }

void CListCtrl::EnsureVisible(int row)
{
    if (!IsRow(row))
        return;
    // Scrolls no further than needed: with a page of 10 and top index 0, row 12 gives 3. A page of
    // 0 would put the top one past the row, hence at least 1.
    const int page = std::max(GetCountPerPage(), 1);
    if (row < m_TopIndex)
        m_TopIndex = row;
    else if (row >= m_TopIndex + page)
        m_TopIndex = row - page + 1;
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->EnsureVisible(row);
}

int CListCtrl::GetTopIndex() const
{
    // The user can scroll the view, so its own answer wins; m_TopIndex counts only without one.
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        return static_cast<int>(std::max(view->GetTopItem(), 0L));
    return m_TopIndex;
}

int CListCtrl::GetCountPerPage() const
{
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        return view->GetCountPerPage();
    RECT client{};
    GetClientRect(&client);
    // Integer division leaves out a partly shown row: 100 pixels give 6.
    return (client.bottom - client.top) / kHeadlessRowHeight;
}

int CListCtrl::GetRowHeight() const
{
    wxRect rect;
    // All rows are taken to be as high as row 0. An empty list has no row to measure and gets the
    // fixed height.
    if (cListView* view = ListViewOf(GetSafeHwnd()); view && GetItemCount() > 0 && view->GetItemRect(0, rect))
        return rect.height;
    return kHeadlessRowHeight;
}

bool CListCtrl::SubItemHitTest(POINT point, int& row, int& column) const
{
    row = column = -1;
    const int top = GetTopIndex();
    // One more than the whole rows, for the one cut off at the bottom edge. An empty list gives a
    // count of 0 or less and the loop does not run.
    const int rows = std::min(GetCountPerPage() + 1, GetItemCount() - top);
    for (int r = top; r < top + rows; ++r)
        for (int c = 0; c < GetColumnCount(); ++c)
        {
            const RECT cell = GetCellRect(r, c);
            // Right and bottom are exclusive, so a point on a shared edge belongs to one cell
            // only.
            if (point.x >= cell.left && point.x < cell.right && point.y >= cell.top && point.y < cell.bottom)
            {
                row = r;
                column = c;
                return true;
            }
        }
    return false;
}

RECT CListCtrl::GetCellRect(int row, int column) const
{
    // With columns of 50 and 80 pixels and a scroll of 20, column 1 runs from 30 to 110.
    int left = -m_ScrollX;
    for (int c = 0; c < column && c < GetColumnCount(); ++c)
        left += GetColumnWidth(c);
    const int height = GetRowHeight();
    // Row 7 with top index 5 starts at 32 for a height of 16, and rows above the top get negative
    // values. The view's own position replaces this when it knows the row.
    int top = (row - GetTopIndex()) * height;
    wxRect rect;
    if (cListView* view = ListViewOf(GetSafeHwnd()); view && IsRow(row) && view->GetItemRect(row, rect))
        top = rect.y;
    return RECT{left, top, left + GetColumnWidth(column), top + height};
}

void CListCtrl::ScrollHorizontally(int pixels)
{
    // A relative step that stops at the left edge: from 30, a step of -50 gives 0.
    m_ScrollX = std::max(m_ScrollX + pixels, 0);
    if (cListView* view = ListViewOf(GetSafeHwnd()))
        view->ScrollList(pixels, 0);
}

void CListCtrl::OnNativeSelect(int row)
{
    // The view already shows the user's choice, so nothing is sent back to it.
    m_Selected = m_Focused = m_SelectionMark = IsRow(row) ? row : -1;
}

void CListCtrl::ShowSelection()
{
    cListView* view = ListViewOf(GetSafeHwnd());
    for (int row = 0; view && row < GetItemCount(); ++row)
    {
        const long state = (row == m_Selected ? wxLIST_STATE_SELECTED : 0) | (row == m_Focused ? wxLIST_STATE_FOCUSED : 0);
        // The mask names both states, so a row that lost its selection or focus is cleared in the
        // same pass.
        view->SetItemState(row, state, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
}

void CListCtrl::ShowRow(int row)
{
    // Needs a view and a valid row, as neither is checked; ShowContent makes sure of both.
    // InsertItem fills column 0, so the loop starts at 1.
    cListView* view = ListViewOf(GetSafeHwnd());
    const cRow& content = m_Rows[static_cast<size_t>(row)];
    view->InsertItem(row, FromText(GetItemText(row, 0)), content.image);
    for (int column = 1; column < GetColumnCount(); ++column)
        view->SetItem(row, column, FromText(GetItemText(row, column)));
}

HWND CListCtrl::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    // The dialog's window is the parent, and wx parents delete their children, so nothing here
    // frees the view.
    auto* view = new cListView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)), place,
                               ListStyle(m_ExtendedStyle));
    // Through the view's owner: wx deletes a view later than its control lets it go.
    view->Bind(wxEVT_LIST_ITEM_SELECTED,
               [view](wxListEvent& event) { cListCtrlAccess::OnSelected(view, static_cast<int>(event.GetIndex())); });
    view->Bind(wxEVT_LIST_ITEM_ACTIVATED,
               [view](wxListEvent& event) { cListCtrlAccess::OnActivated(view, static_cast<int>(event.GetIndex())); });
    return view;
}

void CListCtrl::ShowContent()
{
    cListView* view = ListViewOf(GetSafeHwnd());
    if (!view)
        return;
    // Drops columns and rows alike. They are then rebuilt in order: images, columns, rows and last
    // the selection, whose states need rows to exist.
    view->ClearAll();
    // The first image sets the size for the whole list; 16 by 16 serves when there is none.
    const int width = m_Images.empty() ? 16 : m_Images.front().width;
    const int height = m_Images.empty() ? 16 : m_Images.front().height;
    view->images.RemoveAll();
    view->images.Create(width, height, true, static_cast<int>(m_Images.size()));
    for (const cListImage& image : m_Images)
        view->images.Add(ImageBitmap(image, m_Transparent));
    // SetImageList does not take ownership, which is why the list is a member of the view.
    view->SetImageList(&view->images, wxIMAGE_LIST_SMALL);
    for (int column = 0; column < GetColumnCount(); ++column)
    {
        const cColumn& content = m_Columns[static_cast<size_t>(column)];
        view->InsertColumn(column, FromText(content.heading), ColumnFormat(content.format), content.width);
    }
    for (int row = 0; row < GetItemCount(); ++row)
        ShowRow(row);
    ShowSelection();
}
