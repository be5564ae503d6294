// cFilteredListDialog: a list window with the class filters of a
// cListFilterSet, chosen with the commands 2000 + index of its Filter
// submenu; the rows the chosen filter matches are hidden, and the caption
// reads "<name> | <filter name>". Both start with "All".
#pragma once

#include "Editor/Windows/ListFilterSet.h"
#include "Editor/Windows/ObjectListDialog.h"

class cFilteredListDialog : public cObjectListDialog
{
public:
    cFilteredListDialog();

    bool IsHidden(cObject* object) const override;
    CString GetCaption() const override;
    // Checks the chosen filter's item.
    void OnContextMenuOpen(CMenu& menu) override;
    // Filter `index` of the set; the rows and caption follow at the next paint.
    void ChooseFilter(int index);
    const CString& GetFilterName() const { return m_FilterName; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The "Filter" submenu of the first `count` filters.
    void AppendFilterMenu(CMenu& menu, int count) const { m_Filters.AppendMenu(menu, count); }

private:
    cListFilterSet m_Filters;
    cObjectFilters* m_Filter;
    CString m_FilterName;
};
