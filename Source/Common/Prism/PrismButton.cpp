/*
 * Adds press handling to the base control. OnInput records in a flag whether a mouse button is
 * held, UpdateImage turns that flag into an image index, and the base Render draws the image at
 * that index. The toggle kind reuses this and lays its own on state over it. Overrides call the
 * base first, because the image choice corrects what the base has just picked.
 */
#include "Common/Prism/PrismButton.h"

#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Reflection/PrismUserInput.h"
#include "Common/System/InfAnalyzer/IASection.h"

PRISM_CONTROL_KIND("Button", cPrismButton);
PRISM_CONTROL_KIND("ToggleButton", cPrismToggleButton);

cPrismButton::cPrismButton(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismControl(section, screen, areaId)
{
    ReadInfText(section, "PressImage", m_PressImage);
    if (const cIAItem* item = section.GetItem(kPressTrack))
        GetAnimator().AddTrack(*item, screen.GetAnimatedModel());
    GetSounds().AddSound(kClickSound, &section);
}

cPrismButton::~cPrismButton() = default;

void cPrismButton::ResolveImages()
{
    cPrismControl::ResolveImages();
    m_PressIndex = AddImage(m_PressImage);
}

void cPrismButton::OnActivate()
{
    cPrismControl::OnActivate();
    m_Pressed = false;
}

void cPrismButton::OnDeActivate()
{
    cPrismControl::OnDeActivate();
    // OnInput drops input while the control is disabled, as a hidden one is, so a release may
    // never arrive. Without this the button would come back looking pressed.
    m_Pressed = false;
}

void cPrismButton::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() == cPrismUserInput::eButtonPressed)
        m_Pressed = true;
    else if (input.GetType() == cPrismUserInput::eButtonReleased)
        m_Pressed = false;
    FireMouseButtonEvents(*this, input);
}

void cPrismButton::ShowPressImage()
{
    if (m_PressIndex >= 0)
        SetCurrentImage(m_PressIndex);
}

void cPrismButton::UpdateImage()
{
    cPrismControl::UpdateImage();
    // With background 0, press 1 and no mouse-over image, a release under the mouse leaves the
    // base's choice at 1; the second branch puts it back to 0.
    if (m_Pressed)
        ShowPressImage();
    else if (GetCurrentImage() == m_PressIndex && GetBackgroundIndex() >= 0)
        SetCurrentImage(GetBackgroundIndex()); // a state without an image of its own keeps no press image
}

void cPrismButton::Render()
{
    cPrismControl::Render();
    FireEvent(kGuiAfterRender);
}

void cPrismToggleButton::OnInput(const cPrismUserInput& input)
{
    cPrismButton::OnInput(input);
    // Asked again after the base call, since a handler of the release may have disabled the
    // button; handlers still see the old on state.
    if (IsEnabled() && input.GetType() == cPrismUserInput::eButtonReleased)
        on = !on;
}

void cPrismToggleButton::UpdateImage()
{
    cPrismButton::UpdateImage();
    if (on)
        ShowPressImage();
}
