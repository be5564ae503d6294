// The lights of the lock keys, as the X server's keyboard shows them
// (framework-internal; the program asks GetKeyState).
#pragma once

// Whether the light of the lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is
// on; false for any other key and without a display. `display` is an X11 Display*.
bool IsLockKeyLightOn(void* display, int virtualKey);
