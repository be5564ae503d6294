/*
 * Keeps a tree of menu items in memory, each pop-up owning a list of its own, and finds items by
 * id so that they can be enabled or checked, beside one process-wide handler for pop-up menus.
 */
#include "Platform/Framework/Menu.h"

void CMenu::AppendItem(UINT id, const char* text, bool checkable)
{
    cItem item;
    item.id = id;
    item.text = text;
    item.checkable = checkable;
    m_Items.push_back(std::move(item));
}

void CMenu::AppendSeparator() { m_Items.emplace_back(); }

CMenu& CMenu::AppendPopup(const char* text)
{
    cItem item;
    item.text = text;
    // The pop-up lives on the heap, so the returned reference stays good when a later append makes
    // m_Items grow and move its items.
    item.popup = std::make_unique<CMenu>();
    m_Items.push_back(std::move(item));
    return *m_Items.back().popup;
}

void CMenu::EnableItem(UINT id, bool enabled)
{
    if (cItem* item = const_cast<cItem*>(FindItem(id)))
        item->enabled = enabled;
}

void CMenu::CheckItem(UINT id, bool checked)
{
    if (cItem* item = const_cast<cItem*>(FindItem(id)))
        item->checked = checked;
}

const CMenu::cItem* CMenu::FindItem(UINT id) const
{
    for (const cItem& item : m_Items)
    {
        if (item.popup)
        {
            // Depth first: of two items with one id the earlier is found.
            if (const cItem* found = item.popup->FindItem(id))
                return found;
        }
        else if (item.id == id && id != 0)
            return &item;
    }
    return nullptr;
}

namespace
{
tPopupMenuHandler& PopupMenuHandler()
{
    static tPopupMenuHandler handler;
    return handler;
}
} // namespace

tPopupMenuHandler SetPopupMenuHandler(tPopupMenuHandler handler)
{
    tPopupMenuHandler previous = std::move(PopupMenuHandler());
    PopupMenuHandler() = std::move(handler);
    return previous;
}

const tPopupMenuHandler& GetPopupMenuHandler() { return PopupMenuHandler(); }
