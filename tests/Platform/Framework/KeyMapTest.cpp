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

TEST(KeyMap, ModifierKeysymsTellLeftFromRight)
{
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE1), static_cast<int>(VK_LSHIFT));
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE2), static_cast<int>(VK_RSHIFT));
    EXPECT_EQ(SidedVirtualKeyFromKeysym(0xFFE4), static_cast<int>(VK_RCONTROL));
    EXPECT_EQ(SidedVirtualKeyFromKeysym('a'), 0);
}
