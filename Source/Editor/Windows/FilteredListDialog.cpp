/*
 * Hides the rows that the chosen filter matches. A command from the filter range picks the filter,
 * and filter and name change together before a refill is requested, so rows and caption agree.
 */
#include "Editor/Windows/FilteredListDialog.h"

#include "Platform/Framework/WindowMessages.h"

namespace
{
constexpr const char* kFilteredCaption = "%s | %s";
constexpr const char* kReadOnlyCaption = " (Read only)";
} // namespace

cFilteredListDialog::cFilteredListDialog() : m_Filter(m_Filters.GetFilters(0)), m_FilterName(m_Filters.GetName(0)) {}

bool cFilteredListDialog::IsHidden(cObject* object) const { return m_Filter && m_Filter->Matches(object); }

CString cFilteredListDialog::GetCaption() const
{
    CString caption;
    caption.Format(kFilteredCaption, GetName().GetString(), m_FilterName.GetString());
    return IsReadOnly() ? caption + kReadOnlyCaption : caption;
}

void cFilteredListDialog::OnContextMenuOpen(CMenu& menu) { m_Filters.CheckMenu(menu, m_Filter); }

void cFilteredListDialog::ChooseFilter(int index)
{
    // An index the set has no filters for leaves the present choice, rows and caption as they are.
    if (!m_Filters.GetFilters(index))
        return;
    m_Filter = m_Filters.GetFilters(index);
    m_FilterName = m_Filters.GetName(index);
    RequestRefill();
}

BOOL cFilteredListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Both ends of the range belong to the filters; other ids go on to the base class.
    if (id < cListFilterSet::kFirstCommand || id > cListFilterSet::kLastCommand)
        return cObjectListDialog::OnCommand(wParam, lParam);
    ChooseFilter(int(id - cListFilterSet::kFirstCommand));
    return TRUE;
}
