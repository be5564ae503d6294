// CTreeCtrl: a tree view of text items, each carrying a number of the
// program's (item data). Items are named by handles; 0 names none and
// TVI_ROOT stands for the invisible root when inserting. The content lives
// in this object; the platform control shows it and reports a change of the
// selection (TVN_SELCHANGED) and an item activated by a double click or
// Return (NM_DBLCLK), as WM_COMMAND records to the dialog, the item then
// being the selected one.
#pragma once

#include "Platform/Framework/DialogControls.h"

#include <cstdint>
#include <vector>

using HTREEITEM = std::uintptr_t;

enum : HTREEITEM
{
    TVI_ROOT = static_cast<HTREEITEM>(-0x10000),
};

enum : UINT
{
    TVN_SELCHANGED = 0x0501,
    NM_DBLCLK = 0x0502,
};

class CTreeCtrl : public cDialogControl
{
public:
    // Appended as the last child of `parent`.
    HTREEITEM InsertItem(const char* text, HTREEITEM parent = TVI_ROOT);
    BOOL DeleteAllItems();
    int GetCount() const { return static_cast<int>(m_Items.size()); }

    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    // 0 for a top-level item.
    HTREEITEM GetParentItem(HTREEITEM item) const;
    // The first top-level item, the first child, the next sibling; 0 when none.
    HTREEITEM GetRootItem() const { return GetChildItem(TVI_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;

    BOOL SelectItem(HTREEITEM item);
    HTREEITEM GetSelectedItem() const { return m_Selected; }

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    friend struct cTreeCtrlAccess;

    struct cItem
    {
        CString text;
        std::uintptr_t data = 0;
        HTREEITEM parent = 0;
    };

    // The item's index in m_Items, or -1.
    int IndexOf(HTREEITEM item) const;
    HTREEITEM HandleAt(int index) const { return static_cast<HTREEITEM>(index + 1); }
    // The first item after position `from` whose parent is `parent`.
    HTREEITEM NextWithParent(HTREEITEM parent, int from) const;

    // In insertion order; a child always after its parent.
    std::vector<cItem> m_Items;
    HTREEITEM m_Selected = 0;
};
