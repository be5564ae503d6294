// Picking geometry: a ray against a mesh's triangles through a uniform grid
// of cells, and the small predicates the terrain, lightmap and editor code
// share (planes through triangles, point in triangle, point in rectangle).
//
// A mesh definition lists, for each cell of a grid over its box, the
// triangles touching the cell. A pick walks the cells the ray crosses, one
// step along its dominant axis at a time (testing the cells it grazes
// between two steps too), and stops at the first cell whose triangles it
// hits: a hit in an earlier cell wins over a nearer one in a later cell.
// Only front faces are hit; a point on an edge counts as inside.
#pragma once

#include "Common/Math/Shapes.h"
#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

#include <cstdint>

struct Matrix4;

// The grid a mesh definition builds over its triangles.
struct cTriangleGrid
{
    tVec3<float> min = {0, 0, 0};
    tVec3<float> max = {0, 0, 0};
    tVec3<float> cellSize = {1, 1, 1};
    // Applied to a ray's direction before it is walked in cell units.
    tVec3<float> directionScale = {1, 1, 1};
    int32_t counts[3] = {0, 0, 0};
    // Per cell (x + (y + z * ny) * nx): the index-list positions of the
    // first index of each triangle touching the cell.
    tArray<tArray<int32_t>> cells;
};

// The triangles of a mesh as the picking reads them: an index list (16- or
// 32-bit) and vertices whose first three floats are the position.
struct cTriangleSource
{
    const void* indices = nullptr;
    int indexCount = 0;
    bool shortIndices = true;
    const uint8_t* vertices = nullptr;
    int vertexCount = 0;
    int vertexStride = 0;
};

// The triangle of indices first .. first + 2 (positions are each vertex's
// first three floats); false when an index or a vertex lies outside the
// mesh's lists.
bool TriangleAt(const cTriangleSource& mesh, int32_t first, Triangle& triangle);

// The first hit of the walk; the ray in the mesh's own space.
bool IntersectRayTriangleGrid(const cTriangleGrid& grid, const cTriangleSource& mesh, const Ray3& ray,
                              tVec3<float>& hit, tVec3<float>& normal);
// The nearest hit among a cell's triangles. Listed triangles whose indices
// or vertices lie outside the mesh's lists are passed over.
bool IntersectRayCell(const int (&cell)[3], const cTriangleGrid& grid, tVec3<float>& hit, tVec3<float>& normal,
                      const cTriangleSource& mesh, const Ray3& ray);
// The ray's line against the triangle's front face (the hit may lie behind
// the origin); the normal of the triangle's plane.
bool IntersectRayTriangle(const Ray3& ray, const Triangle& triangle, tVec3<float>& hit, tVec3<float>& normal);

// Unit normal (b - a) x (c - a), zero for a degenerate triangle; distance
// normal . a.
Plane PlaneFromTriangle(const tVec3<float>& a, const tVec3<float>& b, const tVec3<float>& c);
// The plane carried by the matrix: the normal turned by its upper 3 x 3
// part (not renormalised), the distance through the carried point
// normal x distance.
Plane TransformPlane(const Plane& plane, const Matrix4& matrix);

// In the coordinate plane where the triangle's shadow is largest.
bool PointInTriangle3d(const Triangle& triangle, const tVec3<float>& point);
// False for a degenerate triangle; points on an edge or a corner are inside.
bool PointInTriangle2d(const tVec2& a, const tVec2& b, const tVec2& c, const tVec2& point);
// Edges inside.
bool PointInRect2d(float x, float y, float x0, float y0, float x1, float y1);
