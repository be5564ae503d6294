// The pressed-key list: the keys and mouse buttons held or seen this frame,
// in the order they first went down.
//
// The window's key and button messages fill it (PressKey on a key or button
// going down, PressKeyOnce on its release); the GUI root reads it once per
// frame to drive hot keys and the keyboard focus, the game view asks it
// whether a key is held, and UpdatePressedKeys ages it after the GUI's
// update. A key carries kKeyPressedFlag on its first frame and
// kKeyReleasedFlag on its last; it leaves the list after its last frame.
// Mouse buttons use the virtual key codes 1 (left), 2 (right), 4 (middle).
//
// The character typed during the frame (the window's character message)
// is kept beside it and cleared by the same ageing.
#pragma once

#include <cstdint>

struct cPressedKey
{
    uint8_t key;
    uint8_t flags;
};

// Flag values of an entry.
inline constexpr uint8_t kKeyReleasedFlag = 1;
inline constexpr uint8_t kKeyPressedFlag = 2;

// Virtual key codes of the mouse buttons in the list.
inline constexpr int kLeftButtonKey = 1;
inline constexpr int kRightButtonKey = 2;
inline constexpr int kMiddleButtonKey = 4;

bool IsKeyPressed(int key);
// A key went down: its entry gets kKeyPressedFlag, or it is appended with it.
void PressKey(int key);
// A key came up: its entry gets kKeyReleasedFlag, or it is appended with it
// so that a release without a press is still seen for one frame.
void PressKeyOnce(int key);
// Once per frame after the GUI's update: clears the typed character, drops
// the entries in their last frame, clears the others' flags and marks
// released every entry whose key is not down at this moment.
void UpdatePressedKeys();
int GetPressedKeyCount();
// Entry `index` (0 .. count - 1) in list order.
const cPressedKey& GetPressedKey(int index);
// True when one of the three mouse buttons is listed.
bool IsAnyButtonPressed();
// Empties the list and the typed character (a new session, tests).
void ClearPressedKeys();

void SetTypedCharacter(char character);
char GetTypedCharacter();
