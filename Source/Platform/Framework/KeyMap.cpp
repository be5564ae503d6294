/*
 * Translates key codes of wx and X into Windows virtual-key codes through range arithmetic, one
 * lookup table and a switch. VirtualKeyFromWx tries the cheap contiguous ranges first and the
 * table last. VirtualKeyOfKeyEvent builds on it and adds a catch-all code for character keys it
 * cannot name. The keysym function stands apart, since the table's modifier entries do not tell
 * left from right. Nothing here depends on earlier calls.
 */
#include "Platform/Framework/KeyMap.h"

#include "Platform/Framework/WindowMessages.h"

#include <wx/defs.h>

#include <unordered_map>

namespace
{
const std::unordered_map<int, int>& KeyTable()
{
    // Built on the first call and shared from then on. WXK_CONTROL and WXK_RAW_CONTROL are one
    // value except on macOS; the map then keeps a single entry, and both give VK_CONTROL. Several
    // keys share a result, so the table cannot be read backwards.
    static const std::unordered_map<int, int> table = {
        {WXK_BACK, VK_BACK}, {WXK_TAB, VK_TAB}, {WXK_RETURN, VK_RETURN}, {WXK_ESCAPE, VK_ESCAPE},
        {WXK_SPACE, VK_SPACE}, {WXK_DELETE, VK_DELETE}, {WXK_SHIFT, VK_SHIFT}, {WXK_ALT, VK_MENU},
        {WXK_CONTROL, VK_CONTROL}, {WXK_RAW_CONTROL, VK_CONTROL}, {WXK_PAUSE, VK_PAUSE},
        {WXK_CAPITAL, VK_CAPITAL}, {WXK_END, VK_END}, {WXK_HOME, VK_HOME}, {WXK_LEFT, VK_LEFT},
        {WXK_UP, VK_UP}, {WXK_RIGHT, VK_RIGHT}, {WXK_DOWN, VK_DOWN}, {WXK_PAGEUP, VK_PRIOR},
        {WXK_PAGEDOWN, VK_NEXT}, {WXK_SELECT, VK_SELECT}, {WXK_PRINT, VK_PRINT},
        {WXK_SNAPSHOT, VK_SNAPSHOT}, {WXK_INSERT, VK_INSERT}, {WXK_HELP, VK_HELP},
        {WXK_CLEAR, VK_CLEAR}, {WXK_CANCEL, VK_CANCEL}, {WXK_WINDOWS_LEFT, VK_LWIN},
        {WXK_WINDOWS_RIGHT, VK_RWIN}, {WXK_WINDOWS_MENU, VK_APPS}, {WXK_NUMLOCK, VK_NUMLOCK},
        {WXK_SCROLL, VK_SCROLL}, {WXK_MULTIPLY, VK_MULTIPLY}, {WXK_ADD, VK_ADD},
        {WXK_SEPARATOR, VK_SEPARATOR}, {WXK_SUBTRACT, VK_SUBTRACT}, {WXK_DECIMAL, VK_DECIMAL},
        {WXK_DIVIDE, VK_DIVIDE}, {WXK_NUMPAD_MULTIPLY, VK_MULTIPLY}, {WXK_NUMPAD_ADD, VK_ADD},
        {WXK_NUMPAD_SEPARATOR, VK_SEPARATOR}, {WXK_NUMPAD_SUBTRACT, VK_SUBTRACT},
        {WXK_NUMPAD_DECIMAL, VK_DECIMAL}, {WXK_NUMPAD_DIVIDE, VK_DIVIDE},
        {WXK_NUMPAD_ENTER, VK_RETURN}, {WXK_NUMPAD_SPACE, VK_SPACE}, {WXK_NUMPAD_TAB, VK_TAB},
        {WXK_NUMPAD_HOME, VK_HOME}, {WXK_NUMPAD_END, VK_END}, {WXK_NUMPAD_LEFT, VK_LEFT},
        {WXK_NUMPAD_UP, VK_UP}, {WXK_NUMPAD_RIGHT, VK_RIGHT}, {WXK_NUMPAD_DOWN, VK_DOWN},
        {WXK_NUMPAD_PAGEUP, VK_PRIOR}, {WXK_NUMPAD_PAGEDOWN, VK_NEXT},
        {WXK_NUMPAD_INSERT, VK_INSERT}, {WXK_NUMPAD_DELETE, VK_DELETE},
        {';', VK_OEM_1}, {'=', VK_OEM_PLUS}, {',', VK_OEM_COMMA}, {'-', VK_OEM_MINUS},
        {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2}, {'`', VK_OEM_3}, {'[', VK_OEM_4},
        {'\\', VK_OEM_5}, {']', VK_OEM_6}, {'\'', VK_OEM_7},
    };
    return table;
}

// wx codes from here on are keys without a character (WXK_START).
constexpr int kFirstSpecialWxKey = WXK_START;

// X key symbols of the modifier keys.
enum : unsigned long
{
    kXkShiftL = 0xFFE1,
    kXkShiftR = 0xFFE2,
    kXkControlL = 0xFFE3,
    kXkControlR = 0xFFE4,
    kXkAltL = 0xFFE9,
    kXkAltR = 0xFFEA,
};
} // namespace

int VirtualKeyFromWx(int wxKeyCode)
{
    if ((wxKeyCode >= 'A' && wxKeyCode <= 'Z') || (wxKeyCode >= '0' && wxKeyCode <= '9'))
        return wxKeyCode;
    // Folded to upper case, 'q' (113) giving 81: the raw code of 'a' is 0x61, which Windows uses
    // for VK_NUMPAD1.
    if (wxKeyCode >= 'a' && wxKeyCode <= 'z')
        return wxKeyCode - 'a' + 'A';
    // F5 lies 4 above WXK_F1 and so gives VK_F1 + 4. F13 and above have no table entry either and
    // end as 0.
    if (wxKeyCode >= WXK_F1 && wxKeyCode <= WXK_F12)
        return VK_F1 + (wxKeyCode - WXK_F1);
    if (wxKeyCode >= WXK_NUMPAD0 && wxKeyCode <= WXK_NUMPAD9)
        return VK_NUMPAD0 + (wxKeyCode - WXK_NUMPAD0);
    const auto found = KeyTable().find(wxKeyCode);
    return found == KeyTable().end() ? 0 : found->second;
}

int VirtualKeyOfKeyEvent(int wxKeyCode, int unicodeKey)
{
    if (const int key = VirtualKeyFromWx(wxKeyCode))
        return key;
    // Either sign of a character is enough: a code such as 0xE4, or a Unicode value above the
    // space. A key with neither, such as an unlisted special key, stays 0.
    const bool printableCode = wxKeyCode > ' ' && wxKeyCode < kFirstSpecialWxKey;
    return printableCode || unicodeKey > ' ' ? static_cast<int>(VK_OEM_102) : 0;
}

int SidedVirtualKeyFromKeysym(unsigned long keysym)
{
    switch (keysym)
    {
    case kXkShiftL: return VK_LSHIFT;
    case kXkShiftR: return VK_RSHIFT;
    case kXkControlL: return VK_LCONTROL;
    case kXkControlR: return VK_RCONTROL;
    case kXkAltL: return VK_LMENU;
    case kXkAltR: return VK_RMENU;
    default: return 0;
    }
}
