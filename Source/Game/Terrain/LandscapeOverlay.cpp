/*
 * Copies a camera's side planes into plain four-number records for culling, and draws coloured
 * triangles straight from the caller's vectors. Both functions keep nothing between calls, but a
 * draw leaves its device state set.
 */
#include "Game/Terrain/LandscapeOverlay.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"

#include <bit>

tFrustumSides FrustumSides(cCamera& camera)
{
    // This must come before the reads below, which take the planes as the camera holds them.
    camera.MakePlanesValid();
    tFrustumSides sides;
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
    {
        const Plane& plane = camera.GetPlane(i);
        sides[size_t(i)] = {plane.normal.x, plane.normal.y, plane.normal.z, plane.distance};
    }
    return sides;
}

void cGfxLandscapeOverlayDrawer::DrawOverlay(const tVec2& origin, const std::vector<cLandscapeColorVertex>& vertices,
                                            const std::vector<uint16_t>& indices, int triangleCount)
{
    Matrix4 world = IdentityMatrix4;
    // Row 3 holds the translation: with origin (64, 32), a vertex at (1, 2, 5) lands at (65, 34,
    // 5), its height unchanged.
    world.m[3][0] = origin.x;
    world.m[3][1] = origin.y;
    cGfxApi::SetTransform(D3DTS_WORLD, std::bit_cast<D3DMATRIX>(world));
    if (cGfxApi::GetCachedVertexShader() != kVertexFormat)
        cGfxApi::SetVertexShader(kVertexFormat);
    PredefinedPass(ePredefinedBlendedDiffuse).Apply();
    // Set after the pass is applied, so that flat shading holds for this draw whatever the pass
    // chose.
    cGfxApi::SetRenderStateIfChanged(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, uint32_t(vertices.size()), uint32_t(triangleCount),
                                    indices.data(), D3DFMT_INDEX16, vertices.data(), sizeof(cLandscapeColorVertex));
}
