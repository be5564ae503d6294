/*
 * Finds where a ray meets a mesh by converting it to grid units and walking it cell by cell,
 * handing each crossed cell to IntersectRayCell, which reads its listed triangles through
 * TriangleAt and keeps the nearest hit. Bad indices are refused at the lowest level, so damaged
 * lists cost triangles rather than stray reads. The remaining functions are stateless plane and
 * containment tests. The output hit and normal are written only on success.
 */
#include "Common/Scene/Picking.h"

#include "Common/Math/Geometry.h"
#include "Common/Math/Matrix.h"

#include <cmath>
#include <cstring>

namespace
{
// The walk's cell of a point is its truncated position nudged by this much;
// a start on the grid's far face is pulled inside by kFarFaceMargin.
constexpr float kCellNudge = 0.00005f;
// This must stay larger than kCellNudge: with 8 cells a start at 7.9999 is nudged to 7.99995 and
// remains in cell 7, whereas a smaller margin would push it to 8, outside the grid.
constexpr float kFarFaceMargin = 0.0001f;

int CellIndex(const cTriangleGrid& grid, const int (&cell)[3])
{
    return cell[0] + (cell[1] + cell[2] * grid.counts[1]) * grid.counts[0];
}

// Index `position` of the mesh's list, or -1 outside it.
int64_t IndexAt(const cTriangleSource& mesh, int64_t position)
{
    // A refused position becomes -1, which VertexAt refuses in turn, so TriangleAt needs no check
    // of its own.
    if (position < 0 || position >= mesh.indexCount)
        return -1;
    if (mesh.shortIndices)
    {
        uint16_t index;
        std::memcpy(&index, static_cast<const uint8_t*>(mesh.indices) + position * 2, sizeof index);
        return index;
    }
    // Widening to int64_t keeps a large 32-bit index positive, so it fails the vertexCount test
    // instead of passing for a negative number.
    uint32_t index;
    std::memcpy(&index, static_cast<const uint8_t*>(mesh.indices) + position * 4, sizeof index);
    return index;
}

// The position of vertex `index`; false outside the vertex list.
bool VertexAt(const cTriangleSource& mesh, int64_t index, tVec3<float>& position)
{
    if (index < 0 || index >= mesh.vertexCount)
        return false;
    // Copying bytes avoids any alignment demand on the vertex data or its stride.
    std::memcpy(&position, mesh.vertices + index * mesh.vertexStride, sizeof position);
    return true;
}

} // namespace

bool TriangleAt(const cTriangleSource& mesh, int32_t first, Triangle& triangle)
{
    // In 64 bits, f + 1 and f + 2 cannot overflow even for a position near the 32-bit limit. On
    // failure the triangle may already be partly filled.
    const int64_t f = first;
    return VertexAt(mesh, IndexAt(mesh, f), triangle.v0) && VertexAt(mesh, IndexAt(mesh, f + 1), triangle.v1) &&
           VertexAt(mesh, IndexAt(mesh, f + 2), triangle.v2);
}

namespace
{
bool TestCell(const int (&cell)[3], const cTriangleGrid& grid, const cTriangleSource& mesh, const Ray3& ray,
              tVec3<float>& hit, tVec3<float>& normal)
{
    if (grid.cells[CellIndex(grid, cell)].count == 0)
        return false;
    return IntersectRayCell(cell, grid, hit, normal, mesh, ray);
}

// The cell of a walk position: false when its truncated position lies
// outside the grid (the test keeps the conversion defined for any float).
bool CellOf(const tVec3<float>& p, const cTriangleGrid& grid, int (&cell)[3])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float v = Component(p, axis) + kCellNudge;
        // Truncation goes towards zero, so -0.4 still counts as cell 0, while 8.2 in a grid of 8
        // is refused. The negated form also refuses NaN.
        if (!(v > -1.0f && v < float(grid.counts[axis])))
            return false;
        cell[axis] = int(v);
    }
    return true;
}

// Positive when a, b, p turn anticlockwise with y upwards, negative when clockwise, and zero when
// they lie on one line.
float SignedDoubleArea(const tVec2& a, const tVec2& b, const tVec2& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool SameSideAs(float area, float reference) { return area == 0.0f || (area > 0.0f) == (reference > 0.0f); }
} // namespace

bool IntersectRayTriangleGrid(const cTriangleGrid& grid, const cTriangleSource& mesh, const Ray3& ray,
                              tVec3<float>& hit, tVec3<float>& normal)
{
    const int64_t cellCount = int64_t(grid.counts[0]) * grid.counts[1] * grid.counts[2];
    tVec3<float> entry;
    // The box test only rejects rays that miss; the walk starts from the ray's origin, not from
    // the entry point.
    if (cellCount <= 0 || grid.cells.count < cellCount || !IntersectRayBox(Box3{grid.min, grid.max}, ray, entry))
        return false;
    tVec3<float> p = ray.origin - grid.min;
    p = {p.x / grid.cellSize.x, p.y / grid.cellSize.y, p.z / grid.cellSize.z};
    const tVec3<float> s = {ray.direction.x * grid.directionScale.x, ray.direction.y * grid.directionScale.y,
                            ray.direction.z * grid.directionScale.z};

    // The dominant axis k: each step advances one cell along it.
    int k = 0;
    if (std::fabs(s.y) > std::fabs(Component(s, k)))
        k = 1;
    if (std::fabs(s.z) > std::fabs(Component(s, k)))
        k = 2;
    const float dominant = std::fabs(Component(s, k));
    if (dominant == 0.0f)
        return false;
    // Dividing by the dominant component makes the step along k exactly one cell, either way: s =
    // (2, -4, 1) gives k = 1 and step (0.5, -1, 0.25). A common factor in directionScale cancels
    // here.
    const tVec3<float> step = {s.x / dominant, s.y / dominant, s.z / dominant};

    const float n = float(grid.counts[k]);
    float& pk = Component(p, k);
    // A start beyond the far face slides back along the ray: with n = 8, pk = 10 and a step of -1,
    // it takes 2.0001 steps to reach 7.9999. Since pk refers into p, the addition changes it too,
    // and the assignment afterwards removes rounding.
    if (pk >= 0.0f && pk > n - kFarFaceMargin)
    {
        p += step * (pk - (n - kFarFaceMargin));
        pk = n - kFarFaceMargin;
    }
    else if (pk < 0.0f)
    {
        p += step * -pk;
        pk = 0.0f;
    }

    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    bool hasPrevious = false;
    int q[3] = {0, 0, 0};
    for (; pk >= 0.0f && pk <= n; p += step)
    {
        int c[3];
        // A position outside the grid sideways is skipped but still advances, because the ray may
        // enter further on.
        if (!CellOf(p, grid, c))
            continue;
        // Sideways moves are tested in the previous slab of k before the new cell. With k = 0,
        // going from (2,3,3) to (3,4,4) tests (2,4,3), (2,3,4), (2,4,4) and then (3,4,4).
        if (hasPrevious)
        {
            // The cells the ray grazes between the two steps.
            int side[3] = {q[0], q[1], q[2]};
            if (c[i] != q[i])
            {
                side[i] = c[i];
                if (TestCell(side, grid, mesh, ray, hit, normal))
                    return true;
                side[i] = q[i];
            }
            if (c[j] != q[j])
            {
                side[j] = c[j];
                if (TestCell(side, grid, mesh, ray, hit, normal))
                    return true;
            }
            if (c[i] != q[i] && c[j] != q[j])
            {
                side[i] = c[i];
                side[j] = c[j];
                if (TestCell(side, grid, mesh, ray, hit, normal))
                    return true;
            }
        }
        if (TestCell(c, grid, mesh, ray, hit, normal))
            return true;
        q[0] = c[0], q[1] = c[1], q[2] = c[2];
        hasPrevious = true;
    }
    return false;
}

bool IntersectRayCell(const int (&cell)[3], const cTriangleGrid& grid, tVec3<float>& hit, tVec3<float>& normal,
                      const cTriangleSource& mesh, const Ray3& ray)
{
    bool found = false;
    float nearest = 0.0f;
    for (int32_t first : grid.cells[CellIndex(grid, cell)])
    {
        Triangle triangle;
        tVec3<float> point, faceNormal;
        if (!TriangleAt(mesh, first, triangle) || !IntersectRayTriangle(ray, triangle, point, faceNormal))
            continue;
        // Squared distance orders hits the same way without a root. The strict comparison keeps
        // the first listed triangle when two are equally near.
        const float distance = LengthSquared(point - ray.origin);
        if (!found || distance < nearest)
        {
            found = true;
            nearest = distance;
            hit = point;
            normal = faceNormal;
        }
    }
    return found;
}

bool IntersectRayTriangle(const Ray3& ray, const Triangle& triangle, tVec3<float>& hit, tVec3<float>& normal)
{
    const tVec3<float>& a = triangle.v0;
    const tVec3<float>& b = triangle.v1;
    const tVec3<float>& c = triangle.v2;
    const Plane plane = PlaneFromTriangle(a, b, c);
    const float f = Dot(plane.normal, ray.direction);
    // Only a direction against the normal passes. A parallel ray, a back face and a degenerate
    // triangle with its zero normal all stop here, before the division.
    if (!(f < 0.0f))
        return false;
    const float g = Dot(plane.normal, ray.origin) - plane.distance;
    // The direction need not be unit length: from height 10 above a level plane with direction (0,
    // 0, -2), f is -2 and g is 10, so the point lies 5 directions along.
    const tVec3<float> point = ray.origin + ray.direction * (g / -f);
    if (Dot(plane.normal, Cross(b - a, point - b)) < 0.0f || Dot(plane.normal, Cross(c - b, point - c)) < 0.0f ||
        Dot(plane.normal, Cross(a - c, point - a)) < 0.0f)
        return false;
    hit = point;
    normal = plane.normal;
    return true;
}

Plane PlaneFromTriangle(const tVec3<float>& a, const tVec3<float>& b, const tVec3<float>& c)
{
    const tVec3<float> normal = Normalize(Cross(b - a, c - a));
    return {normal, Dot(normal, a)};
}

Plane TransformPlane(const Plane& plane, const Matrix4& m)
{
    const tVec3<float>& n = plane.normal;
    const tVec3<float> turned = {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0],
                                 n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
                                 n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
    // The normal times the distance is a point on the plane only if the normal has unit length.
    // For normal (0,0,1), distance 5 and a translation of 3 along z, the carried point is (0,0,8)
    // and the new distance 8.
    const tVec3<float> point = TransformPoint(n * plane.distance, m);
    return {turned, Dot(turned, point)};
}

bool PointInTriangle3d(const Triangle& triangle, const tVec3<float>& point)
{
    const float yz = TriangleAreaYZ(triangle);
    const float xz = TriangleAreaXZ(triangle);
    const float xy = TriangleAreaXY(triangle);
    const Triangle& t = triangle;
    // Dropping the axis with the largest projection avoids testing a sliver. The point's offset
    // along that axis is ignored, so a point off the triangle's plane can still count as inside.
    if (yz >= xz && yz >= xy)
        return PointInTriangle2d({t.v0.y, t.v0.z}, {t.v1.y, t.v1.z}, {t.v2.y, t.v2.z}, {point.y, point.z});
    if (xz >= yz && xz >= xy)
        return PointInTriangle2d({t.v0.x, t.v0.z}, {t.v1.x, t.v1.z}, {t.v2.x, t.v2.z}, {point.x, point.z});
    return PointInTriangle2d({t.v0.x, t.v0.y}, {t.v1.x, t.v1.y}, {t.v2.x, t.v2.y}, {point.x, point.y});
}

bool PointInTriangle2d(const tVec2& a, const tVec2& b, const tVec2& c, const tVec2& point)
{
    const float area = SignedDoubleArea(a, b, c);
    if (area == 0.0f)
        return false;
    // Comparing with the triangle's own sign makes either winding work. For (0,0), (4,0), (0,4)
    // the area is 16; point (1,1) gives 4, 8 and 4 and is inside, while (5,1) gives -8 on the
    // second edge and is not.
    return SameSideAs(SignedDoubleArea(a, b, point), area) && SameSideAs(SignedDoubleArea(b, c, point), area) &&
           SameSideAs(SignedDoubleArea(c, a, point), area);
}

bool PointInRect2d(float x, float y, float x0, float y0, float x1, float y1)
{
    // The first corner must hold the smaller coordinates; swapped corners match nothing.
    return x >= x0 && y >= y0 && x <= x1 && y <= y1;
}
