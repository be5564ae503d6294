/*
 * Starts the press track and click sound before any button event fires, so event handlers run with
 * the press feedback already requested.
 */
#include "Common/Prism/PrismMouseButtons.h"

#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismSoundServer.h"

bool FireMouseButtonEvents(cPrismControl& control, const cPrismUserInput& input)
{
    if (input.GetType() == cPrismUserInput::eButtonPressed)
    {
        control.GetAnimator().PlayTrack(kPressTrack);
        control.GetSounds().PlaySound(kClickSound);
    }
    return FireButtonEvents(control, input);
}
