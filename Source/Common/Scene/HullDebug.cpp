/*
 * Queues a hull's sphere and box as debug shapes, copying its vectors into the plain float arrays
 * the graphics layer takes.
 */
#include "Common/Scene/HullDebug.h"

#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/Win32/GfxApi.h"

namespace
{
// The hull is already in world space, so the shapes need a world matrix that changes nothing.
constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
} // namespace

void DrawHullDebug(bool drawSphere, bool drawBox, const cMaterialPass* pass, const cBoundingHull& hull)
{
    const D3DMATRIX& view = cGfxApi::GetTransform(cGfxApi::kTransformView);
    const D3DMATRIX& projection = cGfxApi::GetTransform(cGfxApi::kTransformProjection);
    if (drawSphere)
    {
        const tVec3<float>& c = hull.GetCentre();
        // The array follows the x, y, z order explicitly.
        const float centre[3] = {c.x, c.y, c.z};
        cGfxApi::AddDebugSphere(centre, hull.GetRadius(), &kIdentity, &view, &projection, pass);
    }
    if (drawBox)
    {
        const Box3& box = hull.GetBox();
        const float min[3] = {box.min.x, box.min.y, box.min.z};
        const float max[3] = {box.max.x, box.max.y, box.max.z};
        cGfxApi::AddDebugBox(min, max, &kIdentity, &view, &projection, pass);
    }
}
