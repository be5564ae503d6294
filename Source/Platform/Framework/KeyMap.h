// wx key codes to Windows virtual-key codes (framework-internal).
//
// Letters and digits are their upper-case ASCII codes in both worlds; the
// rest (function keys, the numeric pad, the punctuation keys the hot-key data
// names by their VK_OEM_ codes) goes through a table.
#pragma once

// 0 when the key has no virtual-key code.
int VirtualKeyFromWx(int wxKeyCode);

// The left/right variant (VK_LSHIFT ...) of a modifier key from its X key
// symbol, or 0.
int SidedVirtualKeyFromKeysym(unsigned long keysym);
