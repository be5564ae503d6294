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
    item.popup = std::make_unique<CMenu>();
    m_Items.push_back(std::move(item));
    return *m_Items.back().popup;
}
