// cPrismButton: the control kind "Button". It shows its press image while a
// mouse button pressed on it is down, plays its press track and click
// sound, and fires events for held, pressed and released buttons (most
// screens act on the release). cPrismToggleButton ("ToggleButton") flips
// an on state at each release, after the release's events, and shows the
// press image while on.
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismButton : public cPrismControl
{
public:
    cPrismButton(const cIASection& section, cPrismScreen& screen, int areaId);
    ~cPrismButton() override;

    void ResolveImages() override;
    void OnActivate() override;
    void OnDeActivate() override;
    void OnInput(const cPrismUserInput& input) override;
    void UpdateImage() override;
    void Render() override;

    bool IsPressed() const { return m_Pressed; }
    int GetPressIndex() const { return m_PressIndex; }

protected:
    void SetPressed(bool pressed) { m_Pressed = pressed; }
    // The press image instead of the state image, when there is one.
    void ShowPressImage();

private:
    bool m_Pressed = false;
    CString m_PressImage;
    int m_PressIndex = -1;
};

class cPrismToggleButton : public cPrismButton
{
public:
    using cPrismButton::cPrismButton;

    void OnInput(const cPrismUserInput& input) override;
    void UpdateImage() override;

    // Read and set by the owner; a set fires nothing.
    bool on = false;
};
