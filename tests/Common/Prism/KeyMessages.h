// A key or button going down and up as the window's messages report it:
// the platform's key state changes, and the pressed-key list hears of it.
#pragma once

#include "Common/Prism/PressedKeys.h"
#include "Platform/Framework/Input.h"

inline void KeyDown(int key)
{
    SetKeyState(key, true);
    PressKey(key);
}

inline void KeyUp(int key)
{
    SetKeyState(key, false);
    PressKeyOnce(key);
}
