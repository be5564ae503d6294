#include "Game/App/Hosts/GameGadgetPainter.h"

#include "Common/Scene/Camera.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/EntityHost.h"

namespace
{
constexpr int kGadgetTileSize = 128;
constexpr uint32_t kGadgetColour = 0xFFFFFFFF;
} // namespace

bool cGameGadgetPainter::Project(const tVec3<float>& point, tVec2& screen)
{
    cCamera* camera = GetEntityHost().GetCamera();
    return camera && cCamera::ProjectToScreen(point, *camera, screen, true);
}

void cGameGadgetPainter::Paint(const CString& fileName, cImage3d*& image, const tVec2& corner)
{
    if (!image)
        image = cImage3dServer::Instance()->GetImage(fileName, kGadgetTileSize, kGadgetTileSize, D3DFORMAT(0));
    if (image)
        cGfxApi::DrawImage(image, corner.x, corner.y, kGadgetColour);
}
