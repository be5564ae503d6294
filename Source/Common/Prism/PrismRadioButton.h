// cPrismRadioButton: the control kind "RadioButton", a check mark with a
// label that a press checks; the press unchecks the other radio buttons of
// its "Group" on the same screen (group 0 included).
#pragma once

#include "Common/Prism/PrismCheckBox.h"

class cPrismRadioButton : public cPrismCheckMark
{
    DECLARE_TAGS(cPrismRadioButton, cRoot);

public:
    cPrismRadioButton(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismRadioButton() override;

    void OnInput(const cPrismUserInput& input) override;

    // Plays the check or uncheck track when the state changes; no event.
    void SetChecked(bool checked);
    int GetGroup() const { return m_Group; }

private:
    int m_Group = 0;
};
