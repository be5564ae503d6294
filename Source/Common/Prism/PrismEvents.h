// The event keys the GUI toolkit fires on the event holders of screens,
// controls and hot keys, always with the parameter -1. Game screens bind
// their handlers to these keys by name of screen, control or hot key.
#pragma once

enum eGuiEvent : int
{
    kGuiMouseEntered = 0,    // control
    kGuiMouseLeft = 1,       // control
    kGuiMouseMoved = 2,      // control, screen
    kGuiWheel = 3,           // screen
    kGuiButtonHeld = 4,      // any button; fired before the button's own key
    kGuiButtonPressed = 5,
    kGuiButtonReleased = 6,
    kGuiLeftHeld = 8,
    kGuiRightHeld = 9,
    kGuiMiddleHeld = 10,
    kGuiLeftPressed = 11,
    kGuiLeftReleased = 12,
    kGuiMiddlePressed = 13,
    kGuiMiddleReleased = 14,
    kGuiRightPressed = 15,
    kGuiRightReleased = 16,
    kGuiKeyHeld = 18,        // screen; a hot key every frame it is down
    kGuiKeyReleased = 19,    // screen; a hot key on the check after it came up
    kGuiKeyPressed = 20,     // screen; a hot key on its first frame down
    kGuiOpened = 21,         // popup menu
    kGuiClosed = 22,         // popup menu
    kGuiBeforeRender = 23,   // screen, control
    kGuiAfterRender = 24,    // screen; control kinds after their drawing
    kGuiActivated = 25,      // screen, control
    kGuiDeactivated = 26,    // screen, control
    kGuiFocusTaken = 29,     // popup menu
    kGuiFocusLost = 30,      // popup menu; also when it closes
    kGuiValueChanged = 32,   // value controls
};

// The parameter every toolkit firing carries.
inline constexpr int kGuiEventParameter = -1;
