// wx key codes to Windows virtual-key codes (framework-internal).
//
// Letters and digits are their upper-case ASCII codes in both worlds; the
// rest (function keys, the numeric pad, the punctuation keys the hot-key data
// names by their VK_OEM_ codes) goes through a table.
#pragma once

// 0 when the key has no virtual-key code.
int VirtualKeyFromWx(int wxKeyCode);

// As VirtualKeyFromWx for a key event of the game window, where a character
// key without a code of its own (a with umlaut, sharp s, "<" on many
// layouts) gets VK_OEM_102, the same on press and release, so that it
// reaches the pressed-key list and its character can be typed.
// `unicodeKey` is the event's character, 0 (WXK_NONE) for none.
int VirtualKeyOfKeyEvent(int wxKeyCode, int unicodeKey);

// The left/right variant (VK_LSHIFT ...) of a modifier key from its X key
// symbol, or 0.
int SidedVirtualKeyFromKeysym(unsigned long keysym);
