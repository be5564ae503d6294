#include "Game/App/Hosts/GameGadgetPainter.h"

#include "Common/Prism/PrismImages.h"
#include "Common/Scene/Camera.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/EntityHost.h"

#include <string_view>

namespace
{
constexpr uint32_t kGadgetColour = 0xFFFFFFFF;
} // namespace

bool cGameGadgetPainter::Project(const tVec3<float>& point, tVec2& screen)
{
    cCamera* camera = GetEntityHost().GetCamera();
    return camera && cCamera::ProjectToScreen(point, *camera, screen, true);
}

void cGameGadgetPainter::Paint(const CString& fileName, cImage3d*& image, const tVec2& corner)
{
    // Looked up without a copy of the name: asked of every icon in every frame.
    if (!image && !m_LeftOut.contains(std::string_view(fileName.GetString())))
    {
        // Left out before it is asked for: an error raised here is not met again.
        m_LeftOut.emplace(fileName.GetString());
        image = GetGamePicture(fileName);
        if (image)
            m_LeftOut.erase(fileName.GetString());
    }
    if (image)
        cGfxApi::DrawImage(image, corner.x, corner.y, kGadgetColour);
}
