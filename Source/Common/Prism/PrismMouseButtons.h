// The events a clickable control fires for a held, pressed or released
// mouse button: first the one for any button (4, 5, 6), then the button's
// own (left, middle, right). A press also plays the control's press track
// and click sound; kinds that never registered them play nothing.
#pragma once

class cPrismControl;
class cPrismUserInput;

inline constexpr const char* kPressTrack = "OnMousePressTrack";
inline constexpr const char* kClickSound = "OnClickSound";

// True when the input was a button input and its events were fired.
bool FireMouseButtonEvents(cPrismControl& control, const cPrismUserInput& input);
