// The game's painter of unit status icons: the world camera projects the
// anchor, the image server loads each icon's image once, and the image is
// drawn in opaque white on the reference screen.
#pragma once

#include "Game/Locomotion/Gadgets.h"

class cGameGadgetPainter : public iGadgetPainter
{
public:
    bool Project(const tVec3<float>& point, tVec2& screen) override;
    void Paint(const CString& fileName, cImage3d*& image, const tVec2& corner) override;
};
