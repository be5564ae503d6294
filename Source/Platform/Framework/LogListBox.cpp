#include "Platform/Framework/LogListBox.h"

#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

namespace
{
// Without a platform control: the original platform's default font width.
constexpr int kHeadlessCharWidth = 6;
constexpr int kLineMargin = 2;

class cLogListView : public wxVListBox, public cNativeWindow
{
public:
    cLogListView(CLogListBox* owner, wxWindow* parent, int id, const RECT& place)
        : wxVListBox(parent, id, wxPoint(place.left, place.top),
                     wxSize(place.right - place.left, place.bottom - place.top), wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN),
          cNativeWindow(owner), m_List(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }

private:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override
    {
        dc.SetFont(GetFont());
        dc.SetTextForeground(IsSelected(index) ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT)
                                               : GetForegroundColour());
        dc.DrawText(FromText(m_List->GetText(static_cast<int>(index))), rect.x + kLineMargin, rect.y);
    }

    wxCoord OnMeasureItem(size_t) const override { return GetCharHeight() + kLineMargin; }

    CLogListBox* m_List;
};

cLogListView* ViewOf(HWND window) { return window ? dynamic_cast<cLogListView*>(window->Window()) : nullptr; }
} // namespace

int CLogListBox::AddString(const CString& line)
{
    m_Lines.push_back(line);
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->SetItemCount(m_Lines.size());
    return GetCount() - 1;
}

void CLogListBox::ResetContent()
{
    m_Lines.clear();
    m_TopIndex = 0;
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->SetItemCount(0);
}

CString CLogListBox::GetText(int index) const
{
    return index >= 0 && index < GetCount() ? m_Lines[static_cast<size_t>(index)] : CString();
}

void CLogListBox::SetTopIndex(int index)
{
    m_TopIndex = index < 0 || m_Lines.empty() ? 0 : (index >= GetCount() ? GetCount() - 1 : index);
    if (cLogListView* view = ViewOf(GetSafeHwnd()); view && !m_Lines.empty())
        view->ScrollToRow(static_cast<size_t>(m_TopIndex));
}

void CLogListBox::SetHorizontalExtent(int pixels)
{
    m_HorizontalExtent = pixels < 0 ? 0 : pixels;
}

int CLogListBox::GetTextWidth(const CString& text) const
{
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        return view->GetTextExtent(FromText(text)).GetWidth();
    return text.GetLength() * kHeadlessCharWidth;
}

int CLogListBox::GetAverageCharWidth() const
{
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        return view->GetCharWidth();
    return kHeadlessCharWidth;
}

HWND CLogListBox::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    return new cLogListView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)), place);
}

void CLogListBox::ShowContent()
{
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->SetItemCount(m_Lines.size());
    SetTopIndex(m_TopIndex);
}
