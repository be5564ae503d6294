// Picking geometry: the walk through a hand-made triangle grid, the cell and
// triangle tests, planes and the point-in tests.
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Two walls facing -x, a far one at x = 3 (triangle 0) and a near one at
// x = 1.2 (triangle 1), under a grid of 4 x 4 x 1 unit cells.
class cPickGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (float x : {3.0f, 1.2f})
        {
            // Counts the vertices stored so far: 0 for the far wall and 3 for the near one, so
            // each wall's indices point at its own corners.
            const uint16_t first = uint16_t(vertices.size() / 3);
            // The corner order makes the wall face -x: (0, 0, 8) x (0, 8, 0) = (-64, 0, 0). Each
            // wall covers y + z up to 8, more than the grid's whole cross-section.
            vertices.insert(vertices.end(), {x, 0, 0, x, 0, 8, x, 8, 0});
            indices.insert(indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2)});
        }
        // The pointers are taken after both walls are in, since a growing vector may move its
        // storage.
        mesh.indices = indices.data();
        mesh.indexCount = int(indices.size());
        mesh.vertices = reinterpret_cast<const uint8_t*>(vertices.data());
        mesh.vertexCount = int(vertices.size() / 3);
        mesh.vertexStride = 12;

        grid.max = {4, 4, 1};
        grid.counts[0] = 4, grid.counts[1] = 4, grid.counts[2] = 1;
        // One list for each of the 4 * 4 * 1 cells; the walk refuses a grid whose counts ask for
        // another number.
        grid.cells.SetCount(16);
    }

    // Cells lie row by row along x, so Cell(1, 1) is number 5. An entry is the position of a
    // triangle's first index, which makes the far wall 0 and the near wall 3.
    tArray<int32_t>& Cell(int x, int y) { return grid.cells[x + y * 4]; }

    bool Pick(const Ray3& ray) { return IntersectRayTriangleGrid(grid, mesh, ray, hit, normal); }

    std::vector<float> vertices;
    std::vector<uint16_t> indices;
    cTriangleSource mesh;
    cTriangleGrid grid;
    tVec3<float> hit = {0, 0, 0};
    tVec3<float> normal = {0, 0, 0};
};

// Starts in the middle of cell (0, 0) and passes exactly through the corner (1, 1), so it reaches
// the x and y borders in the same step.
const Ray3 kDiagonal = {{0.5f, 0.5f, 0.5f}, {1, 1, 0}};

TEST_F(cPickGrid, TheSideCellsBetweenTwoStepsComeBeforeTheDiagonalCell)
{
    Cell(0, 1).Add(0); // the far wall, listed in the cell the ray grazes
    Cell(1, 1).Add(3); // the near wall, in the next cell on the diagonal
    ASSERT_TRUE(Pick(kDiagonal));
    EXPECT_FLOAT_EQ(hit.x, 3.0f) << "the first cell with a hit wins, though its hit lies farther";
    EXPECT_FLOAT_EQ(hit.y, 3.0f);
    EXPECT_EQ(normal, (tVec3<float>{-1, 0, 0}));

    // With the side cell empty the walk goes on to the diagonal cell and finds the near wall.
    Cell(0, 1).Clear();
    ASSERT_TRUE(Pick(kDiagonal));
    EXPECT_FLOAT_EQ(hit.x, 1.2f);
}

TEST_F(cPickGrid, RaysThatCannotHitReportNothing)
{
    // The near wall is listed in every cell, so a miss below cannot come from an empty list. The
    // first pick proves that the set-up can be hit.
    for (tArray<int32_t>& cell : grid.cells)
        cell.Add(3);
    EXPECT_TRUE(Pick({{0.5f, 2, 0.5f}, {1, 0, 0}}));
    EXPECT_FALSE(Pick({{0.5f, 2, 5}, {1, 0, 0}})) << "above the grid's box";
    EXPECT_FALSE(Pick({{3.5f, 2, 0.5f}, {-1, 0, 0}})) << "the back of the wall";
    grid.directionScale = {0, 0, 0};
    EXPECT_FALSE(Pick({{0.5f, 2, 0.5f}, {1, 0, 0}})) << "no dominant direction";
    // The scale is put back so that the NAN direction alone decides the next case.
    grid.directionScale = {1, 1, 1};
    EXPECT_FALSE(Pick({{0.5f, 2, 0.5f}, {NAN, 0, 0}}));
    // Five columns would need 5 * 4 * 1 = 20 lists and there are 16. This comes last because the
    // grid is not restored.
    grid.counts[0] = 5;
    EXPECT_FALSE(Pick({{0.5f, 2, 0.5f}, {1, 0, 0}})) << "a grid without a list for every cell";
}

TEST_F(cPickGrid, ACellGivesItsNearestHitAndPassesOverBrokenEntries)
{
    tArray<int32_t>& cell = Cell(0, 2);
    cell.Add(0);
    cell.Add(2);  // runs past the index list
    cell.Add(-3); // before it
    cell.Add(3);
    // This calls the cell test directly, without the walk. Inside one cell the nearest hit wins,
    // whatever the order of the entries.
    const int at[3] = {0, 2, 0};
    ASSERT_TRUE(IntersectRayCell(at, grid, hit, normal, mesh, {{0.5f, 2, 0.5f}, {1, 0, 0}}));
    EXPECT_FLOAT_EQ(hit.x, 1.2f) << "the nearer wall, listed last";

    // The mesh points into this vector, so the change reaches it at once. Index 4 is a corner of
    // the near wall, whose entry covers indices 3 to 5; with that wall passed over, the far one at
    // x = 3 is left.
    indices[4] = 60000; // a vertex the mesh does not have
    ASSERT_TRUE(IntersectRayCell(at, grid, hit, normal, mesh, {{0.5f, 2, 0.5f}, {1, 0, 0}}));
    EXPECT_FLOAT_EQ(hit.x, 3.0f);
}

TEST(ScenePicking, ARayHitsAFrontFaceIncludingItsEdges)
{
    const Triangle floor = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}; // facing +z
    struct cCase
    {
        const char* name;
        Ray3 ray;
        bool hits;
        tVec3<float> point;
    };
    // The ray is treated as a whole line: in the last case the plane is reached at -2 times the
    // direction and still counts. A caller that wants hits in front of the origin must check that
    // itself. The direction need not have unit length.
    const cCase cases[] = {
        {"from above", {{1, 1, 5}, {0, 0, -1}}, true, {1, 1, 0}},
        {"on the slanted edge", {{2, 2, 5}, {0, 0, -2}}, true, {2, 2, 0}},
        {"on a corner", {{4, 0, 5}, {0, 0, -1}}, true, {4, 0, 0}},
        {"beside it", {{3, 3, 5}, {0, 0, -1}}, false, {}},
        {"from below", {{1, 1, -5}, {0, 0, 1}}, false, {}},
        {"along it", {{1, 1, 0}, {1, 0, 0}}, false, {}},
        {"the line behind the origin", {{1, 1, -2}, {0, 0, -1}}, true, {1, 1, 0}},
    };
    for (const cCase& c : cases)
    {
        // Filled with 9s for each case, so a hit that left its outputs unwritten would fail.
        tVec3<float> hit = {9, 9, 9}, normal = {9, 9, 9};
        EXPECT_EQ(IntersectRayTriangle(c.ray, floor, hit, normal), c.hits) << c.name;
        if (c.hits)
        {
            EXPECT_EQ(hit, c.point) << c.name;
            EXPECT_EQ(normal, (tVec3<float>{0, 0, 1})) << c.name;
        }
    }
}

TEST(ScenePicking, PlanesAreBuiltFromTrianglesAndCarriedByMatrices)
{
    const Plane plane = PlaneFromTriangle({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    EXPECT_EQ(plane.normal, (tVec3<float>{0, 0, 1}));
    // The distance is the dot product of the normal with a point of the plane: (0, 0, 1) with (0,
    // 0, 2) gives 2.
    EXPECT_EQ(plane.distance, 2.0f);
    // Three points on one line span no plane, and the result is a zero normal.
    const Plane none = PlaneFromTriangle({1, 1, 1}, {2, 2, 2}, {3, 3, 3});
    EXPECT_EQ(none.normal, (tVec3<float>{0, 0, 0}));

    Matrix4 m;
    const float half = std::sqrt(0.5f);
    MatrixFromScaleRotationTranslation(m, {1, 1, 1}, {half, 0, 0, half}, {0, 0, 10}); // z to +y, moved up
    const Plane moved = TransformPlane(plane, m);
    EXPECT_NEAR(moved.normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(moved.normal.z, 0.0f, 1e-6f);
    // The point (5, -3, 2) turns to (5, 2, 3) and moves to (5, 2, 13). Its dot product with the
    // new normal (0, 1, 0) is 2, so the move along z leaves the distance as it was.
    const tVec3<float> onIt = TransformPoint({5, -3, 2}, m);
    EXPECT_NEAR(Dot(moved.normal, onIt), moved.distance, 1e-5f) << "a point of the plane stays on it";
}

TEST(ScenePicking, PointsInTrianglesAndRectangles)
{
    EXPECT_TRUE(PointInTriangle2d({0, 0}, {4, 0}, {0, 4}, {1, 1}));
    EXPECT_TRUE(PointInTriangle2d({0, 0}, {0, 4}, {4, 0}, {1, 1})) << "either winding";
    EXPECT_TRUE(PointInTriangle2d({0, 0}, {4, 0}, {0, 4}, {4, 0})) << "a corner is inside";
    EXPECT_TRUE(PointInTriangle2d({0, 0}, {4, 0}, {0, 4}, {2, 2})) << "so is an edge";
    EXPECT_FALSE(PointInTriangle2d({0, 0}, {4, 0}, {0, 4}, {3, 3}));
    EXPECT_FALSE(PointInTriangle2d({0, 0}, {1, 1}, {2, 2}, {1, 1})) << "a degenerate triangle holds nothing";

    const Triangle wall = {{5, 0, 0}, {5, 4, 0}, {5, 0, 4}}; // in the plane x = 5
    EXPECT_TRUE(PointInTriangle3d(wall, {5, 1, 1}));
    // The wall's normal lies along x, so x is dropped and (1, 1) is tested in y and z. The answer
    // does not tell whether the point lies on the plane; 123 is far off it.
    EXPECT_TRUE(PointInTriangle3d(wall, {123, 1, 1})) << "tested in the plane of its largest shadow";
    EXPECT_FALSE(PointInTriangle3d(wall, {5, 3, 3}));

    EXPECT_TRUE(PointInRect2d(10, 5, 0, 0, 10, 10)) << "the right edge is inside";
    EXPECT_TRUE(PointInRect2d(0, 10, 0, 0, 10, 10));
    // The borders count as inside exactly, without a tolerance.
    EXPECT_FALSE(PointInRect2d(10.001f, 5, 0, 0, 10, 10));
}
} // namespace
