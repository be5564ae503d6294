/*
 * Keeps a tree's items in a flat vector and mirrors them into a wxTreeCtrl while a native view
 * exists. Every query is answered from the vector, so content can be added before the view is
 * created; ShowContent then builds the view from it, and later changes update both. A handle is
 * the item's vector position plus one, and a map in the view ties handles to wx items. User events
 * travel the other way: the wx item is turned back into a handle, stored as the selection, then
 * notified.
 */
#include "Platform/Framework/TreeCtrl.h"

#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/treectrl.h>

#include <map>

namespace
{
class cTreeView : public wxTreeCtrl, public cNativeWindow
{
public:
    // The rectangle's edges become a position and a size: left 10 and right 110 give x 10 and
    // width 100.
    cTreeView(CWnd* owner, wxWindow* parent, int id, const RECT& place)
        : wxTreeCtrl(parent, id, wxPoint(place.left, place.top),
                     wxSize(place.right - place.left, place.bottom - place.top),
                     wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_SINGLE),
          cNativeWindow(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }

    // Our handle of each platform item, and the other way.
    std::map<HTREEITEM, wxTreeItemId> items;
    // A linear search, since the map is keyed by handle; 0 when the item is not in the map, which
    // then reads as no selection.
    HTREEITEM HandleOf(const wxTreeItemId& id) const
    {
        for (const auto& [handle, item] : items)
            if (item == id)
                return handle;
        return 0;
    }
    // Set while the program changes the selection: no report then.
    bool quiet = false;
};

cTreeView* TreeViewOf(HWND window) { return window ? dynamic_cast<cTreeView*>(window->Window()) : nullptr; }
} // namespace

// The way in from the platform control's events.
struct cTreeCtrlAccess
{
    static void OnEvent(cTreeView* view, const wxTreeItemId& id, UINT code)
    {
        auto* tree = dynamic_cast<CTreeCtrl*>(view->owner);
        if (!tree || view->quiet)
            return;
        // Stored before the notification, so a handler asking for the selected item gets the one
        // the event is about.
        tree->m_Selected = view->HandleOf(id);
        tree->Notify(code);
    }
};

int CTreeCtrl::IndexOf(HTREEITEM item) const
{
    // Handle 1 is index 0; handle 0 gives -1 and so fails the range check below.
    const auto index = static_cast<std::intptr_t>(item) - 1;
    return item != TVI_ROOT && index >= 0 && index < GetCount() ? static_cast<int>(index) : -1;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent)
{
    // An unknown parent, 0 included, makes the item top-level; such items store parent 0, not
    // TVI_ROOT.
    if (parent != TVI_ROOT && IndexOf(parent) < 0)
        parent = TVI_ROOT;
    m_Items.push_back(cItem{text, 0, parent == TVI_ROOT ? 0 : parent});
    const HTREEITEM handle = HandleAt(GetCount() - 1);
    if (cTreeView* view = TreeViewOf(GetSafeHwnd()))
    {
        const wxTreeItemId under = parent == TVI_ROOT ? view->GetRootItem() : view->items[parent];
        view->items[handle] = view->AppendItem(under, FromText(text));
        // Expanded after the append, when the parent has a child to show.
        if (parent != TVI_ROOT)
            view->Expand(under);
    }
    return handle;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    // Handles start again at 1 after this, so one kept from before may name a new item.
    m_Items.clear();
    m_Selected = 0;
    if (cTreeView* view = TreeViewOf(GetSafeHwnd()))
    {
        view->quiet = true;
        view->DeleteChildren(view->GetRootItem());
        view->items.clear();
        view->quiet = false;
    }
    return TRUE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const int index = IndexOf(item);
    return index >= 0 ? m_Items[static_cast<size_t>(index)].text : CString();
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data)
{
    const int index = IndexOf(item);
    if (index < 0)
        return FALSE;
    m_Items[static_cast<size_t>(index)].data = data;
    return TRUE;
}

std::uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const int index = IndexOf(item);
    return index >= 0 ? m_Items[static_cast<size_t>(index)].data : 0;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const int index = IndexOf(item);
    return index >= 0 ? m_Items[static_cast<size_t>(index)].parent : 0;
}

HTREEITEM CTreeCtrl::NextWithParent(HTREEITEM parent, int from) const
{
    for (int index = from; index < GetCount(); ++index)
        if (m_Items[static_cast<size_t>(index)].parent == parent)
            return HandleAt(index);
    return 0;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    if (item != TVI_ROOT && IndexOf(item) < 0)
        return 0;
    // A child is stored after its parent, so the search can start just past it; top-level items
    // are sought from index 0 under parent 0.
    return NextWithParent(item == TVI_ROOT ? 0 : item, item == TVI_ROOT ? 0 : IndexOf(item) + 1);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    const int index = IndexOf(item);
    // With A (1), its child B (2) and top-level C (3), the search from A starts at index 1, skips
    // B, whose parent is 1, and returns 3.
    return index >= 0 ? NextWithParent(m_Items[static_cast<size_t>(index)].parent, index + 1) : 0;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    // 0 is accepted and clears the selection; TVI_ROOT is refused.
    if (item != 0 && IndexOf(item) < 0)
        return FALSE;
    // Set here because the quiet flag makes OnEvent return before it would record the selection.
    m_Selected = item;
    if (cTreeView* view = TreeViewOf(GetSafeHwnd()))
    {
        view->quiet = true;
        if (item)
            view->SelectItem(view->items[item]);
        else
            view->UnselectAll();
        view->quiet = false;
    }
    return TRUE;
}

HWND CTreeCtrl::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    auto* view = new cTreeView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)), place);
    // Through the view's owner: wx deletes a view later than its control lets it go.
    view->Bind(wxEVT_TREE_SEL_CHANGED,
               [view](wxTreeEvent& event) { cTreeCtrlAccess::OnEvent(view, event.GetItem(), TVN_SELCHANGED); });
    view->Bind(wxEVT_TREE_ITEM_ACTIVATED,
               [view](wxTreeEvent& event) { cTreeCtrlAccess::OnEvent(view, event.GetItem(), NM_DBLCLK); });
    return view;
}

void CTreeCtrl::ShowContent()
{
    cTreeView* view = TreeViewOf(GetSafeHwnd());
    if (!view)
        return;
    view->quiet = true;
    view->DeleteAllItems();
    view->items.clear();
    const wxTreeItemId root = view->AddRoot(wxString());
    // Insertion order puts each parent's wx item in the map before a child looks it up.
    for (int index = 0; index < GetCount(); ++index)
    {
        const cItem& item = m_Items[static_cast<size_t>(index)];
        const wxTreeItemId under = item.parent ? view->items[item.parent] : root;
        view->items[HandleAt(index)] = view->AppendItem(under, FromText(item.text));
    }
    view->ExpandAll();
    if (m_Selected)
        view->SelectItem(view->items[m_Selected]);
    view->quiet = false;
}
