// CRadioButton: a push-like radio button (a button that stays pressed while
// checked). The radio buttons of one dialog form one group: checking one,
// by a click or by Check, releases the others.
#pragma once

#include "Platform/Framework/DialogControls.h"

class CRadioButton : public CButton
{
public:
    CRadioButton() : CButton(true) {}

    // Checks this button and releases the dialog's other radio buttons.
    void Check();

protected:
    HWND CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place) override;
    void ShowContent() override;

private:
    void OnToggled();
    void ShowPressed();
};
