#include "Platform/Framework/LogListBox.h"

#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/dataview.h>

#include <algorithm>

namespace
{
// Without a platform control: the width of the Windows API's default font.
constexpr int kHeadlessCharWidth = 6;
constexpr int kNarrowestColumn = 100;
// Small enough to come from the heap rather than a mapping of its own, so a
// log made again reuses the pages the last one gave back.
constexpr int kBlockSize = 64 * 1024;

// The rows of a log view: the platform asks for the texts of those it shows.
class cLogRows : public wxDataViewVirtualListModel
{
public:
    explicit cLogRows(const cNativeWindow& view) : wxDataViewVirtualListModel(0), m_View(view) {}

    unsigned GetColumnCount() const override { return 1; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValueByRow(wxVariant& value, unsigned row, unsigned) const override
    {
        // The control may have let the view go already: wx deletes views later.
        const auto* list = dynamic_cast<const CLogListBox*>(m_View.owner);
        value = list ? FromText(list->GetText(static_cast<int>(row))) : wxString();
    }
    bool SetValueByRow(const wxVariant&, unsigned, unsigned) override { return false; }

private:
    const cNativeWindow& m_View;
};

class cLogListView : public wxDataViewCtrl, public cNativeWindow
{
public:
    cLogListView(CLogListBox* owner, wxWindow* parent, int id, const RECT& place)
        : wxDataViewCtrl(parent, id, wxPoint(place.left, place.top),
                         wxSize(place.right - place.left, place.bottom - place.top), wxDV_NO_HEADER | wxDV_SINGLE),
          cNativeWindow(owner), m_Rows(new cLogRows(*this))
    {
        BindNativeInput(this, this);
        AssociateModel(m_Rows);
        m_Rows->DecRef();
        AppendTextColumn(wxString(), 0, wxDATAVIEW_CELL_INERT, kNarrowestColumn);
    }

    wxWindow* Window() override { return this; }
    cLogRows& Rows() { return *m_Rows; }

    // As wide as the widest line, at least.
    void FitColumn(int extent) { GetColumn(0)->SetWidth(std::max(extent, kNarrowestColumn)); }

private:
    cLogRows* m_Rows;
};

cLogListView* ViewOf(HWND window) { return window ? dynamic_cast<cLogListView*>(window->Window()) : nullptr; }
} // namespace

void CLogListBox::MakeRoom(int length)
{
    if (length <= m_FreeLength)
        return;
    // A line longer than a block gets a block of its own length.
    const int size = std::max(length, kBlockSize);
    m_Blocks.emplace_back(new char[static_cast<size_t>(size)]);
    m_Free = m_Blocks.back().get();
    m_FreeLength = size;
}

int CLogListBox::AddString(const char* text, int length)
{
    length = std::max(length, 0);
    MakeRoom(length);
    std::copy_n(text, length, m_Free);
    m_Lines.push_back({m_Free, length});
    m_Free += length;
    m_FreeLength -= length;
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->Rows().RowAppended();
    return GetCount() - 1;
}

void CLogListBox::ResetContent()
{
    // A cleared log gives its memory back.
    std::vector<cLine>().swap(m_Lines);
    std::vector<std::unique_ptr<char[]>>().swap(m_Blocks);
    m_Free = nullptr;
    m_FreeLength = 0;
    m_TopIndex = 0;
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->Rows().Reset(0);
}

CString CLogListBox::GetText(int index) const
{
    if (index < 0 || index >= GetCount())
        return CString();
    const cLine& line = m_Lines[static_cast<size_t>(index)];
    return CString(line.text, line.length);
}

std::vector<CString> CLogListBox::GetLines() const
{
    std::vector<CString> lines;
    lines.reserve(m_Lines.size());
    for (const cLine& line : m_Lines)
        lines.emplace_back(line.text, line.length);
    return lines;
}

void CLogListBox::SetTopIndex(int index)
{
    m_TopIndex = index < 0 || m_Lines.empty() ? 0 : (index >= GetCount() ? GetCount() - 1 : index);
    if (cLogListView* view = ViewOf(GetSafeHwnd()); view && !m_Lines.empty())
        view->EnsureVisible(view->Rows().GetItem(static_cast<unsigned>(m_TopIndex)));
}

void CLogListBox::SetHorizontalExtent(int pixels)
{
    m_HorizontalExtent = pixels < 0 ? 0 : pixels;
    if (cLogListView* view = ViewOf(GetSafeHwnd()))
        view->FitColumn(m_HorizontalExtent);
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
        view->Rows().Reset(static_cast<unsigned>(m_Lines.size()));
    SetTopIndex(m_TopIndex);
}
