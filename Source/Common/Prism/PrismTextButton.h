// cPrismTextButton: the control kind "TextButton", a push button with a
// text label centred vertically over it. The label is a whole text control
// built from the button's own section, so one section gives both the
// button's keys and the text's; it is no control of the screen (no hit
// area, nothing binds to its events) and gets the button's activation,
// input and drawing after the button.
#pragma once

#include "Common/Prism/PrismButton.h"

#include <memory>

class cPrismText;

class cPrismTextButton : public cPrismButton
{
public:
    cPrismTextButton(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismTextButton() override;

    void OnActivate() override;
    void OnDeActivate() override;
    void OnInput(const cPrismUserInput& input) override;
    void Render() override;

    cPrismText& GetLabel() const { return *m_Label; }

private:
    std::unique_ptr<cPrismText> m_Label;
};
