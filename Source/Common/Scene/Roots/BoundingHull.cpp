#include "Common/Scene/Roots/BoundingHull.h"

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Fustrum.h"

#include <algorithm>

namespace
{
void GrowBox(Box3& box, const tVec3<float>& p)
{
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}
} // namespace

void cBaseBoundingHull::SetBox(const tVec3<float>& first, const tVec3<float>& second)
{
    m_First = first;
    m_Second = second;
    m_Centre = (first + second) * 0.5f;
    m_Radius = Length(first - m_Centre);
    m_Valid = 1;
}

int cBoundingHull::ClassifyInFrustum(cBaseBoundingHull& definitionHull, c3dRoot& owner, cFustrum& camera)
{
    // GetWorldMatrix recomputes only what is stale; asking the flags first
    // spares the call for the many owners that have not moved.
    if (!owner.IsLocalMatrixValid() || !owner.IsWorldMatrixValid())
        owner.GetWorldMatrix();
    if (!definitionHull.IsValid())
        definitionHull.ComputeHull();
    if (!m_Valid)
        UpdateHull();
    camera.MakePlanesValid();
    const cFustrum::cSides& sides = camera.GetSides();
    int touching = 0; // the sphere reaches inside the plane
    int within = 0;   // the sphere lies wholly inside the plane
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
    {
        const float s = sides.x[i] * m_Centre.x + sides.y[i] * m_Centre.y + sides.z[i] * m_Centre.z - sides.d[i];
        touching += s > -m_Radius;
        within += s > m_Radius;
    }
    // Outside (0) unless it reaches inside all four; then crossing (1), or
    // inside (2) when it lies within all four. Counted without branches:
    // hulls of a scene fall either way at random.
    const int reachesAll = touching == cFustrum::kSidePlaneCount;
    const int withinAll = within == cFustrum::kSidePlaneCount;
    return reachesAll * (eCrossing + withinAll);
}

void cBoundingHull::SetFromLocal(cBaseBoundingHull& local, const Matrix4& matrix)
{
    if (!local.IsValid())
        local.ComputeHull();
    local.SetValid(true);
    const tVec3<float>& a = local.GetFirstCorner();
    const tVec3<float>& b = local.GetSecondCorner();
    const tVec3<float> edges[3] = {tVec3<float>{matrix.m[0][0], matrix.m[0][1], matrix.m[0][2]} * (b.x - a.x),
                                   tVec3<float>{matrix.m[1][0], matrix.m[1][1], matrix.m[1][2]} * (b.y - a.y),
                                   tVec3<float>{matrix.m[2][0], matrix.m[2][1], matrix.m[2][2]} * (b.z - a.z)};
    const tVec3<float> origin = TransformPoint(a, matrix);
    for (int i = 0; i < 8; ++i)
    {
        tVec3<float> corner = origin;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (i & (1 << axis))
                corner += edges[axis];
        }
        m_Corners[i] = corner;
    }
    m_Centre = (m_Corners[0] + m_Corners[7]) * 0.5f;
    m_Radius = Length(m_Corners[0] - m_Centre);
    m_Box = {m_Corners[0], m_Corners[0]};
    for (const tVec3<float>& corner : m_Corners)
        GrowBox(m_Box, corner);
    m_Valid = 1;
}

void cBoundingHull::Translate(const tVec3<float>& delta)
{
    m_Centre += delta;
    for (tVec3<float>& corner : m_Corners)
        corner += delta;
    m_Box.min += delta;
    m_Box.max += delta;
    m_Valid = 1;
}
