/*
 * Table tests for the translations from wx key events and X keysyms to Windows virtual key codes.
 * One takes a wx key code, one also weighs the character of the event, and one tells left
 * modifiers from right ones. In each of them 0 means that there is no matching virtual key.
 */
#include "Platform/Framework/KeyMap.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

TEST(KeyMap, WxKeysBecomeTheVirtualKeysTheHotKeyDataNames)
{
    struct cCase
    {
        int wxKey;
        int virtualKey;
    };
    // Letters come out in upper case whichever case goes in, because the virtual key code of a
    // letter is its capital: 'z' gives 'Z'.
    const cCase cases[] = {
        {'A', 'A'},         {'z', 'Z'},           {'7', '7'},
        {'`', VK_OEM_3},    {'[', VK_OEM_4},      {'\'', VK_OEM_7},
        {WXK_ESCAPE, VK_ESCAPE}, {WXK_RETURN, VK_RETURN}, {WXK_SHIFT, VK_SHIFT},
        {WXK_CONTROL, VK_CONTROL}, {WXK_ALT, VK_MENU}, {WXK_F1, VK_F1},
        {WXK_F12, VK_F12},  {WXK_LEFT, VK_LEFT},  {WXK_PAGEDOWN, VK_NEXT},
        {WXK_NUMPAD0, VK_NUMPAD0}, {WXK_NUMPAD_ADD, VK_ADD}, {WXK_NUMPAD_SUBTRACT, VK_SUBTRACT},
        {WXK_NONE, 0},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(VirtualKeyFromWx(c.wxKey), c.virtualKey) << c.wxKey;
}

TEST(KeyMap, CharacterKeysWithoutACodeShareOneOemCode)
{
    struct cCase
    {
        int wxKey;
        int unicodeKey;
        int virtualKey;
    };
    const cCase cases[] = {
        {WXK_NONE, 0xE4, VK_OEM_102}, // a with umlaut: no key code, only the character
        {WXK_NONE, 0xDF, VK_OEM_102}, // sharp s
        {'<', '<', VK_OEM_102},
        {'A', 'A', 'A'},              // keys with a code keep it
        {'-', '-', VK_OEM_MINUS},
        {WXK_F5, WXK_NONE, VK_F5},
        {WXK_NONE, WXK_NONE, 0},      // neither code nor character
        {WXK_MEDIA_NEXT_TRACK, WXK_NONE, 0},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(VirtualKeyOfKeyEvent(c.wxKey, c.unicodeKey), c.virtualKey) << c.wxKey << " " << c.unicodeKey;
}

TEST(KeyMap, ModifierKeysymsTellLeftFromRight)
{
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE1), static_cast<int>(VK_LSHIFT));
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE2), static_cast<int>(VK_RSHIFT));
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE4), static_cast<int>(VK_RCONTROL));
    // An ordinary key has no left or right variant, so the caller gets 0.
    EXPECT_EQ(SidedVirtualKeyFromKeysym('a'), 0);
}
