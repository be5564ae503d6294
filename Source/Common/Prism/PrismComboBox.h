// cPrismComboBox: the control kind "ComboBox", the base control under a
// class of its own: an image, a border and hit areas, no behaviour beyond
// the base's. Data places plain panels with it.
#pragma once

#include "Common/Prism/PrismControl.h"

class cPrismComboBox : public cPrismControl
{
public:
    cPrismComboBox(const cIASection& section, cPrismScreen& screen, int areaId)
        : cPrismControl(section, screen, areaId)
    {
    }
    ~cPrismComboBox() override;
};
