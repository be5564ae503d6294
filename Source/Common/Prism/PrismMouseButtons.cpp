#include "Common/Prism/PrismMouseButtons.h"

#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Reflection/PrismUserInput.h"

namespace
{
struct cButtonEvents
{
    int any, left, middle, right;
};

constexpr cButtonEvents kHeld = {kGuiButtonHeld, kGuiLeftHeld, kGuiMiddleHeld, kGuiRightHeld};
constexpr cButtonEvents kPressed = {kGuiButtonPressed, kGuiLeftPressed, kGuiMiddlePressed, kGuiRightPressed};
constexpr cButtonEvents kReleased = {kGuiButtonReleased, kGuiLeftReleased, kGuiMiddleReleased, kGuiRightReleased};

void Fire(cPrismControl& control, const cButtonEvents& events, int button)
{
    control.FireEvent(events.any);
    switch (button)
    {
    case cPrismUserInput::eLeftButton: control.FireEvent(events.left); break;
    case cPrismUserInput::eMiddleButton: control.FireEvent(events.middle); break;
    case cPrismUserInput::eRightButton: control.FireEvent(events.right); break;
    default: break;
    }
}
} // namespace

bool FireMouseButtonEvents(cPrismControl& control, const cPrismUserInput& input)
{
    switch (input.GetType())
    {
    case cPrismUserInput::eButtonHeld: Fire(control, kHeld, input.GetButton()); return true;
    case cPrismUserInput::eButtonPressed:
        control.GetAnimator().PlayTrack(kPressTrack);
        control.GetSounds().PlaySound(kClickSound);
        Fire(control, kPressed, input.GetButton());
        return true;
    case cPrismUserInput::eButtonReleased: Fire(control, kReleased, input.GetButton()); return true;
    default: return false;
    }
}
