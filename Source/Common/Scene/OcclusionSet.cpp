/*
 * Draws queued screen points in one call and later compares their pixels with their own colours,
 * so DrawPoints must run before TestPoints for the results to mean anything.
 */
#include "Common/Scene/OcclusionSet.h"

#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"

namespace occlusion_detail
{
void DrawPoints(const tArray<cOcclusionPoint>& points)
{
    PredefinedPass(ePredefinedLine).Apply();
    // These flags describe cOcclusionPoint's memory layout, so its fields must keep this order.
    cGfxApi::SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    cGfxApi::DrawPrimitiveUP(D3DPT_POINTLIST, uint32_t(points.count), points.data, sizeof(cOcclusionPoint));
}

void TestPoints(const tArray<cOcclusionPoint>& points, tArray<int32_t>& results)
{
    results.SetCount(points.count);
    const auto* first = points.data;
    // Both strides skip whole points, so no separate coordinate array is needed.
    cGfxApi::TestPixelColors(points.count, reinterpret_cast<const cGfxPixelPoint*>(&first->x),
                             sizeof(cOcclusionPoint), &first->colour, sizeof(cOcclusionPoint), results.data,
                             sizeof(int32_t), kOcclusionTolerance);
}
} // namespace occlusion_detail
