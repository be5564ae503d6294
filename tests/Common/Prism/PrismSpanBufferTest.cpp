// The span buffer: which id owns where two spans meet, how rectangles,
// polygons and projected meshes are scan-converted, the hit test's edges,
// and the clamps that keep hostile areas from wrapping 16-bit values.
#include "Common/Prism/PrismSpanBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int kRows = 600;

// A row as text: "[x0,x1)id ..." in order.
std::string RowText(const cPrismSpanBuffer& buffer, int row)
{
    std::string text;
    for (const cPrismSpanBuffer::cSpan& span : buffer.GetRowSpans(row))
        text += (text.empty() ? "" : " ") + ("[" + std::to_string(span.x0) + "," + std::to_string(span.x1) + ")" +
                                             std::to_string(span.id));
    return text;
}

// The rows 0 .. 599 that hold at least one span.
std::vector<int> RowsWithSpans(const cPrismSpanBuffer& buffer)
{
    std::vector<int> rows;
    for (int row = 0; row < buffer.GetRowCount(); ++row)
        if (buffer.GetRowSpans(row).count > 0)
            rows.push_back(row);
    return rows;
}

// Projects world (x, y, z) to pixels (x, z) on a back buffer of 1600 x 1200,
// hiding points with y < 0.
class cFlatProjector : public cPrismPixelProjector
{
public:
    bool ToPixels(const tVec3<float>& world, float& x, float& y) const override
    {
        x = world.x;
        y = world.z;
        return world.y >= 0;
    }
    float GetBackBufferWidth() const override { return 1600; }
    float GetBackBufferHeight() const override { return 1200; }
};
} // namespace

TEST(PrismSpanBuffer, EarlierSpansWinAndLaterOnesFillTheGaps)
{
    struct cCase
    {
        const char* name;
        std::vector<std::vector<int>> spans; // x0, x1, id in order of entry
        const char* row;
    };
    const cCase cases[] = {
        {"overlap on the right", {{10, 50, 1}, {30, 80, 2}}, "[10,50)1 [50,80)2"},
        {"older span inside", {{30, 40, 1}, {10, 80, 2}}, "[10,30)2 [30,40)1 [40,80)2"},
        {"covered entirely", {{10, 80, 1}, {20, 30, 2}}, "[10,80)1"},
        {"same start, longer", {{10, 30, 1}, {10, 50, 2}}, "[10,30)1 [30,50)2"},
        {"same start, shorter", {{10, 30, 1}, {10, 20, 2}}, "[10,30)1"},
        {"touching on the left", {{30, 40, 1}, {10, 30, 2}}, "[10,30)2 [30,40)1"},
        {"disjoint, sorted", {{50, 60, 1}, {10, 20, 2}, {30, 40, 3}}, "[10,20)2 [30,40)3 [50,60)1"},
        {"bridging two", {{10, 20, 1}, {30, 40, 2}, {0, 50, 3}}, "[0,10)3 [10,20)1 [20,30)3 [30,40)2 [40,50)3"},
        {"empty and reversed spans", {{10, 10, 1}, {20, 15, 2}, {5, 6, 3}}, "[5,6)3"},
    };
    for (const cCase& c : cases)
    {
        cPrismSpanBuffer buffer(kRows);
        for (const std::vector<int>& span : c.spans)
            buffer.AddSpan(7, span[0], span[1], span[2]);
        EXPECT_EQ(RowText(buffer, 7), c.row) << c.name;
    }
}

TEST(PrismSpanBuffer, HitTestFindsTheSpanUnderThePoint)
{
    cPrismSpanBuffer buffer(kRows);
    buffer.AddSpan(0, 10, 50, 4);
    buffer.AddSpan(599, 0, 800, 9);
    struct cCase
    {
        float x, y;
        int id;
    };
    const cCase cases[] = {
        {10, 0, 4},     {49.9f, 0.9f, 4}, {50, 0, -1},   {9.99f, 0, -1},  {-0.5f, 599, 9},
        {799, 599.5f, 9}, {10, 600, -1},  {10, -1, -1},  {70000, 599, -1}, {-1, 599, -1},
        {std::numeric_limits<float>::quiet_NaN(), 0, -1}, {10, std::numeric_limits<float>::infinity(), -1},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(buffer.HitTest(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST(PrismSpanBuffer, RectanglesStartAtTheTruncatedTopAndCeilTheirEdges)
{
    cPrismSpanBuffer buffer(kRows);
    buffer.AddRect(10.2f, 10.5f, 20, 2, 3);
    EXPECT_EQ(RowsWithSpans(buffer), (std::vector<int>{10, 11}));
    EXPECT_EQ(RowText(buffer, 10), "[11,31)3");

    cPrismSpanBuffer whole(kRows);
    whole.AddRect(0, 0, 800, 600, 1);
    EXPECT_EQ(RowsWithSpans(whole).size(), 600u);
    EXPECT_EQ(RowText(whole, 599), "[0,800)1");
}

TEST(PrismSpanBuffer, PolygonsMustRunCounterClockwiseOnTheScreen)
{
    const cPrismSpanBuffer::cPoint counter[3] = {{100, 100}, {50, 200}, {150, 200}};
    const cPrismSpanBuffer::cPoint clockwise[3] = {{100, 100}, {150, 200}, {50, 200}};
    cPrismSpanBuffer buffer(kRows);
    buffer.AddPolygon(3, clockwise, 1);
    EXPECT_TRUE(RowsWithSpans(buffer).empty());
    buffer.AddPolygon(3, counter, 2);
    EXPECT_EQ(buffer.HitTest(100, 150), 2);
    EXPECT_EQ(buffer.HitTest(60, 120), -1) << "outside the left edge";
    EXPECT_EQ(RowsWithSpans(buffer).front(), 101) << "the apex row is empty";
    EXPECT_EQ(RowsWithSpans(buffer).back(), 199);
}

TEST(PrismSpanBuffer, HostileAreasAreClampedSkippedOrCheap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    cPrismSpanBuffer buffer(kRows);
    buffer.AddRect(-100, 5, 150, 1, 1); // negative x must not wrap past 65535
    EXPECT_EQ(RowText(buffer, 5), "[0,50)1");
    buffer.AddRect(-1e30f, -1e30f, 2e30f, 2e30f, 2); // huge: every row once, clamped
    EXPECT_EQ(RowText(buffer, 0), "[0,65535)2");
    EXPECT_EQ(RowText(buffer, 599), "[0,65535)2");
    EXPECT_EQ(RowText(buffer, 5), "[0,50)1 [50,65535)2");
    EXPECT_EQ(buffer.GetSpanCount(), 1 + 600);

    cPrismSpanBuffer broken(kRows);
    broken.AddRect(nan, 10, 10, 10, 1);
    broken.AddRect(10, inf, 10, 10, 1);
    broken.AddRect(10, 10, inf, 10, 1);
    broken.AddRect(10, 1e9f, 10, 10, 1);
    EXPECT_TRUE(RowsWithSpans(broken).empty());
}

TEST(PrismSpanBuffer, APoolThatRunsOutStopsWithoutWrapping)
{
    cPrismSpanBuffer buffer(kRows);
    // 65535 one-pixel spans fill the pool exactly; more are dropped.
    for (int i = 0; i < cPrismSpanBuffer::kMaxEntries + 10; ++i)
        buffer.AddSpan(i % kRows, 2 * (i / kRows), 2 * (i / kRows) + 1, i);
    EXPECT_EQ(buffer.GetSpanCount(), cPrismSpanBuffer::kMaxEntries);
    EXPECT_EQ(buffer.HitTest(0, 0), 0);
    EXPECT_EQ(buffer.HitTest(2, 1), kRows + 1);
    const int lastPlaced = cPrismSpanBuffer::kMaxEntries - 1;
    EXPECT_EQ(buffer.HitTest(float(2 * (lastPlaced / kRows)), float(lastPlaced % kRows)), lastPlaced);
}

TEST(PrismSpanBuffer, ObjectsEnterTheirProjectedTrianglesWithEitherIndexWidth)
{
    // A square of two counter-clockwise triangles (on the screen) from
    // pixels (200, 200) to (400, 400), plus one triangle behind the camera
    // and one naming a vertex that does not exist.
    const float vertices[] = {200, 0, 200, 200, 0, 400, 400, 0, 400, 400, 0, 200, 0, -1, 0};
    const uint16_t narrow[] = {0, 1, 2, 0, 2, 3, 0, 4, 1, 0, 1, 9};
    const uint32_t wide[] = {0, 1, 2, 0, 2, 3, 0, 4, 1, 0, 1, 70000};
    for (bool wideIndices : {false, true})
    {
        cPrismProjectedMesh mesh;
        mesh.indices = wideIndices ? static_cast<const void*>(wide) : static_cast<const void*>(narrow);
        mesh.wideIndices = wideIndices;
        mesh.indexCount = 12;
        mesh.positions = reinterpret_cast<const uint8_t*>(vertices);
        mesh.stride = 3 * sizeof(float);
        mesh.vertexCount = 5;
        mesh.world = IdentityMatrix4;
        mesh.world.m[3][0] = 20; // moved 20 pixels right
        cPrismSpanBuffer buffer(kRows);
        buffer.AddObject(cFlatProjector(), mesh, 6);
        // Pixels of a 1600 x 1200 back buffer are halved into GUI units.
        EXPECT_EQ(RowsWithSpans(buffer).front(), 100) << wideIndices;
        EXPECT_EQ(RowsWithSpans(buffer).back(), 199) << wideIndices;
        EXPECT_EQ(RowText(buffer, 150), "[110,160)6 [160,210)6") << wideIndices;
    }
}
