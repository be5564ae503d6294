// The back buffer the GUI's 800 x 600 reference screen is scaled to.
#pragma once

struct cPrismBackBuffer
{
    static constexpr float kGuiWidth = 800.0f;
    static constexpr float kGuiHeight = 600.0f;

    float width = kGuiWidth;
    float height = kGuiHeight;

    // The device's back buffer; the reference size itself while there is
    // no device (nothing is drawn then, and the GUI's arithmetic stays finite).
    static cPrismBackBuffer Current();
};
