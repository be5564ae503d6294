// The game's painter of unit status icons: the world camera projects the
// anchor, the image server loads each icon's image once, and the image is
// drawn in opaque white on the reference screen.
//
// Each picture is asked for once: one that is not there is reported on the
// warning channel, and one that cannot be read is raised naming it, or told
// once in the editor form (GetGamePicture); the icons of either are not
// drawn, and no later frame meets the file again.
#pragma once

#include "Game/Locomotion/Gadgets.h"

#include <set>
#include <string>

class cGameGadgetPainter : public iGadgetPainter
{
public:
    bool Project(const tVec3<float>& point, tVec2& screen) override;
    void Paint(const CString& fileName, cImage3d*& image, const tVec2& corner) override;

private:
    std::set<std::string, std::less<>> m_LeftOut;
};
