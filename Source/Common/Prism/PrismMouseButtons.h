// The events a clickable control fires for a held, pressed or released
// mouse button: first the one for any button (4, 5, 6), then the button's
// own (left, middle, right). A press also plays the control's press track
// and click sound; kinds that never registered them play nothing.
#pragma once

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/PrismUserInput.h"

class cPrismControl;

inline constexpr const char* kPressTrack = "OnMousePressTrack";
inline constexpr const char* kClickSound = "OnClickSound";

// Fires the event of any button, then that of the input's button; another
// button value fires only the first. True when the input was a button input.
template <class Target>
bool FireButtonEvents(Target& target, const cPrismUserInput& input)
{
    struct cButtonEvents
    {
        int any, left, middle, right;
    };
    cButtonEvents events;
    switch (input.GetType())
    {
    case cPrismUserInput::eButtonHeld: events = {kGuiButtonHeld, kGuiLeftHeld, kGuiMiddleHeld, kGuiRightHeld}; break;
    case cPrismUserInput::eButtonPressed:
        events = {kGuiButtonPressed, kGuiLeftPressed, kGuiMiddlePressed, kGuiRightPressed};
        break;
    case cPrismUserInput::eButtonReleased:
        events = {kGuiButtonReleased, kGuiLeftReleased, kGuiMiddleReleased, kGuiRightReleased};
        break;
    default: return false;
    }
    target.FireEvent(events.any);
    switch (input.GetButton())
    {
    case cPrismUserInput::eLeftButton: target.FireEvent(events.left); break;
    case cPrismUserInput::eMiddleButton: target.FireEvent(events.middle); break;
    case cPrismUserInput::eRightButton: target.FireEvent(events.right); break;
    default: break;
    }
    return true;
}

// The button events of a control, a press first playing its press track
// and click sound. True when the input was a button input.
bool FireMouseButtonEvents(cPrismControl& control, const cPrismUserInput& input);
