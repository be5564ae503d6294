// CMenu: a menu bar or pop-up menu described in code (in place of the Windows
// API's menu resources), turned into a real menu when a frame takes it.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

// Standard command ids of the framework.
enum : UINT
{
    ID_FILE_MRU_FILE1 = 0xE110, // 57616: the first recent-file entry
    ID_FILE_MRU_LAST = 0xE11F,
    ID_APP_ABOUT = 0xE140,
    ID_VIEW_TOOLBAR = 0xE800, // 59392
    ID_VIEW_STATUS_BAR = 0xE801,
    ID_APP_EXIT = 0xE141,
};

// Tracking flag of a pop-up menu: the choice is answered, not sent.
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu
{
public:
    struct cItem
    {
        UINT id = 0; // 0 with no popup: a separator
        CString text;
        bool checkable = false;
        bool enabled = true;
        bool checked = false; // shown for a checkable item
        std::unique_ptr<CMenu> popup;
    };

    void AppendItem(UINT id, const char* text, bool checkable = false);
    void AppendSeparator();
    // The returned pop-up belongs to this menu.
    CMenu& AppendPopup(const char* text);

    // A disabled (grey) item cannot be chosen. Items of pop-ups included.
    void EnableItem(UINT id, bool enabled);
    void CheckItem(UINT id, bool checked);
    // The item of that id, searched through the pop-ups; null if none.
    const cItem* FindItem(UINT id) const;

    const std::vector<cItem>& GetItems() const { return m_Items; }

private:
    std::vector<cItem> m_Items;
};

// Chooses from a pop-up menu in place of the user: the command id, or 0 for
// none. Tests install one; while one is installed no real menu is shown.
using tPopupMenuHandler = std::function<UINT(const CMenu& menu)>;

// Installs the handler (an empty one restores the real menus); returns the previous one.
tPopupMenuHandler SetPopupMenuHandler(tPopupMenuHandler handler);
const tPopupMenuHandler& GetPopupMenuHandler();
