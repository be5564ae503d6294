/*
 * Adds exclusive choice to a check mark. A press checks the button, then has the screen go through
 * its whole control list and uncheck the others of the group. Membership is not stored: the two
 * screen methods below find it by kind and group number on each call.
 */
#include "Common/Prism/PrismRadioButton.h"

#include "Common/Prism/PrismControlKinds.h"
#include "Common/Prism/PrismInfValues.h"
#include "Common/Prism/PrismModelAnimator.h"
#include "Common/Prism/PrismMouseButtons.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Reflection/PrismUserInput.h"

PRISM_CONTROL_KIND("RadioButton", cPrismRadioButton);

cPrismRadioButton::cPrismRadioButton(const cIASection& section, cPrismScreen& screen, int areaId)
    : cPrismCheckMark(section, screen, areaId)
{
    ReadInfInteger(section, "Group", m_Group);
}

cPrismRadioButton::~cPrismRadioButton() = default;

void cPrismRadioButton::SetChecked(bool checked)
{
    // Repeated calls with the same state stop here, so UncheckRadioGroup can call this for members
    // already unchecked without replaying their track.
    if (checked == IsChecked())
        return;
    GetAnimator().PlayTrack(checked ? kCheckTrack : kUnCheckTrack);
    SetCheckedFlag(checked);
}

void cPrismRadioButton::OnInput(const cPrismUserInput& input)
{
    if (!IsEnabled())
        return;
    cPrismControl::OnInput(input);
    if (input.GetType() != cPrismUserInput::eButtonPressed)
        return;
    if (!IsChecked())
        GetAnimator().PlayTrack(kCheckTrack);
    GetSounds().PlaySound(kCheckSound);
    SetCheckedFlag(true);
    // Runs before the press events fire, so their handlers already find the old choice cleared.
    GetScreen().UncheckRadioGroup(m_Group, this);
    FireMouseButtonEvents(*this, input);
}

namespace
{
cPrismRadioButton* RadioOfGroup(cPrismControl* control, int group)
{
    // Must come before the cast, which is valid only for a control of this kind.
    if (!control->IsKindOf(cPrismRadioButton::GetTag()))
        return nullptr;
    auto* radio = static_cast<cPrismRadioButton*>(control);
    return radio->GetGroup() == group ? radio : nullptr;
}
} // namespace

void cPrismScreen::UncheckRadioGroup(int group, const cPrismControl* except)
{
    for (int i = 0; i < GetControlCount(); ++i)
    {
        cPrismControl* control = GetControl(i);
        if (cPrismRadioButton* radio = RadioOfGroup(control, group); radio && control != except)
            radio->SetChecked(false);
    }
}

cPrismRadioButton* cPrismScreen::GetCheckedRadioButton(int group) const
{
    // SetChecked(true) leaves the rest of the group alone, so several can be checked; the first in
    // list order wins.
    for (int i = 0; i < GetControlCount(); ++i)
        if (cPrismRadioButton* radio = RadioOfGroup(GetControl(i), group); radio && radio->IsChecked())
            return radio;
    return nullptr;
}
