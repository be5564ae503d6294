// World-space debug shapes and camera-facing ribbons on the recording
// device.
#include "Common/Math/Shapes.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{
// Calls the debug drawing functions and reads back the vertices, indices and transforms that
// reached the recording device. Ribbon tests go through two helpers: Ribbon builds the points,
// clears earlier draws and draws with the fixture's camera, then Centres picks the middle vertices
// out of the first recorded draw. This struct is copied byte for byte from that recording, so its
// fields must match the layout the ribbon code sends. Ribbon settings are shared by the whole
// layer, so a test that changes them puts the defaults back.
struct cRibbonVertex
{
    tVec3<float> position;
    uint32_t colour;
    float u, v;
};

class DebugDrawingTest : public cDrawingFixture
{
protected:
    // The camera at the origin looking along +y, up +z.
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        m_Camera.SetEye({0, 0, 0});
        m_Camera.SetTarget({0, 1, 0});
        m_Camera.SetTargetOffset({0, 0, 0});
        m_Camera.Invalidate();
    }

    // Ribbon points at these world positions, width 0.1, v = index.
    void Ribbon(std::vector<tVec3<float>> positions, int start = 0)
    {
        m_Points.clear();
        for (size_t i = 0; i < positions.size(); ++i)
            m_Points.push_back({positions[i].x, positions[i].y, positions[i].z, 0xFF8040C0, 0.1f, float(i)});
        // Cleared so that draw 0 is this ribbon's, even when a test draws several in a row.
        Device().ClearUserDraws();
        // The count passed is the number of segments, one less than the points: three points make
        // two.
        cGfxApi::DrawBillboardLines(m_Points.data(), int(m_Points.size()) - 1, m_Camera, nullptr, 0.0f, start);
    }

    // The centre vertex of every kept point of the last ribbon.
    std::vector<cRibbonVertex> Centres()
    {
        std::vector<cRibbonVertex> centres;
        // at() throws when nothing was drawn, so a ribbon that vanished unexpectedly fails the
        // test instead of reading past an empty list.
        const cRecordedUserDraw& draw = UserDraws().at(0);
        // Every kept point takes three vertices, the centre first and then its two sides. At 24
        // bytes a vertex a point fills 72 bytes, so a recording of 144 bytes yields centres 0 and
        // 1, read from vertices 0 and 3.
        for (size_t i = 0; i * sizeof(cRibbonVertex) * 3 < draw.vertices.size(); ++i)
            centres.push_back(VertexOf<cRibbonVertex>(draw, 3 * i));
        return centres;
    }

    cCamera m_Camera;
    std::vector<BillboardPoint> m_Points;
};

TEST_F(DebugDrawingTest, ABoxIsTwelveEdgesBetweenItsCorners)
{
    cGfxApi::DrawBox(Box3{{1, 2, 3}, {4, 5, 6}});
    ASSERT_EQ(UserDraws().size(), 1u);
    const cRecordedUserDraw& draw = UserDraws()[0];
    EXPECT_EQ(draw.type, D3DPT_LINELIST);
    // The first eight indices run round the face at the lower y, the next eight round the face at
    // the upper y, and the last four pairs join each corner n to n + 4.
    EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7, 7, 6, 6, 4, 0, 4, 1, 5, 2, 6,
                                                   3, 7}));
    const tVec3<float> corner3 = VertexOf<tVec3<float>>(draw, 3);
    const tVec3<float> corner4 = VertexOf<tVec3<float>>(draw, 4);
    EXPECT_EQ(corner3, (tVec3<float>{4, 2, 6})) << "bit 0 x, bit 1 z";
    EXPECT_EQ(corner4, (tVec3<float>{1, 5, 3})) << "bit 2 y";
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 12);
}

TEST_F(DebugDrawingTest, ACircleMakesItsNormalUnitLengthAndLiesAcrossIt)
{
    // Passed by reference and normalised in place, so it must be a variable; length 2 becomes
    // length 1.
    tVec3<float> normal = {0, 0, 2};
    cGfxApi::DrawCircle(normal, {1, 2, 3}, m_Camera, 5, 0xFFFF0000, 0);
    EXPECT_EQ(normal, (tVec3<float>{0, 0, 1}));
    const D3DMATRIX& world = cGfxApi::GetTransform(cGfxApi::kTransformWorld0);
    // The rows follow from normal (0, 0, 1) and radius 5. The x axis crossed with the normal is
    // (0, -1, 0), giving _22 = -5, and the normal crossed with that is (1, 0, 0), giving _31 = 5.
    // The last row holds the centre.
    EXPECT_FLOAT_EQ(world._13, 5.0f) << "row 0: the normal times the radius";
    EXPECT_FLOAT_EQ(world._22, -5.0f) << "row 1: x cross the normal";
    EXPECT_FLOAT_EQ(world._31, 5.0f) << "row 2: the normal cross that";
    EXPECT_FLOAT_EQ(world._43, 3.0f);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_TEXTUREFACTOR), int32_t(0xFFFF0000));
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_ZWRITEENABLE), 0);
    ASSERT_EQ(UserDraws().size(), 1u);
    EXPECT_EQ(UserDraws()[0].primitiveCount, 64u);

    // A normal along x is the degenerate case: its cross product with the x axis is zero, and so
    // is the next product built from it.
    tVec3<float> xAxis = {3, 0, 0};
    cGfxApi::DrawCircle(xAxis, {0, 0, 0}, m_Camera, 1, 0xFFFF0000, 0);
    const D3DMATRIX& flat = cGfxApi::GetTransform(cGfxApi::kTransformWorld0);
    for (float entry : {flat._21, flat._22, flat._23, flat._31, flat._32, flat._33})
        EXPECT_EQ(entry, 0.0f) << "u and v vanish: the circle shrinks to a point";
}

TEST_F(DebugDrawingTest, ASphereIsThreeGreatCirclesAndNothingWithoutSegments)
{
    cGfxApi::DrawSphere(Ball{{0, 0, 0}, 2}, 4);
    ASSERT_EQ(UserDraws().size(), 2u);
    // With 4 segments the first draw holds two circles, 2 * 4 lines, and the second draw holds the
    // remaining one.
    EXPECT_EQ(UserDraws()[0].primitiveCount, 8u);
    EXPECT_EQ(UserDraws()[1].primitiveCount, 4u);
    // A circle of 4 segments stores 5 points, the last closing it, so the second circle begins at
    // vertex 5.
    const tVec3<float> ringBStart = VertexOf<tVec3<float>>(UserDraws()[0], 5);
    EXPECT_NEAR(ringBStart.y, 0.0f, 1e-6) << "cos 90 degrees";
    EXPECT_NEAR(ringBStart.z, 2.0f, 1e-6);
    Device().ClearUserDraws();
    cGfxApi::DrawSphere(Ball{{0, 0, 0}, 2}, 0);
    cGfxApi::DrawSphere(Ball{{0, 0, 0}, 2}, -3);
    EXPECT_TRUE(UserDraws().empty());
}

TEST_F(DebugDrawingTest, QueuedShapesAreDrawnAtTheFramesEndWithTheTransformsTheyWereQueuedWith)
{
    D3DMATRIX world = std::bit_cast<D3DMATRIX>(IdentityMatrix4);
    // A translation of 7 marks this matrix, so the check at the end can tell it from an identity
    // left by other code.
    world._41 = 7;
    const D3DMATRIX view = std::bit_cast<D3DMATRIX>(m_Camera.GetViewMatrix());
    const D3DMATRIX projection = std::bit_cast<D3DMATRIX>(m_Camera.GetProjectionMatrix());
    const float centre[3] = {1, 2, 3};
    cGfxApi::AddDebugSphere(centre, 1, &world, &view, &projection, &PredefinedPass(ePredefinedLine));
    cGfxApi::AddDebugLine(0, 0, 0, 1, 1, 1, &world, &view, &projection, &PredefinedPass(ePredefinedLine));
    // The camera moves after queuing and before the frame ends, so a shape drawn with the camera's
    // current view would fail the comparison below.
    m_Camera.SetEye({50, 50, 50});
    m_Camera.Invalidate();
    cGfxApi::BeginFrame();
    cGfxApi::EndFrame(true);
    // The sphere makes two draws, 2 * 20 lines and then 20, and the queued line makes the third.
    ASSERT_EQ(UserDraws().size(), 3u);
    EXPECT_EQ(UserDraws()[0].primitiveCount, 40u) << "20 segments";
    EXPECT_EQ(UserDraws()[2].type, D3DPT_LINELIST);
    EXPECT_FLOAT_EQ(cGfxApi::GetTransform(cGfxApi::kTransformWorld0)._41, 7.0f);
    EXPECT_EQ(std::memcmp(&cGfxApi::GetTransform(cGfxApi::kTransformView), &view, sizeof view), 0)
        << "the view it was queued with, not the moved camera's";
    EXPECT_EQ(cGfxApi::GetDebugSpheres().count, 0) << "the lists are emptied";
}

TEST_F(DebugDrawingTest, ARibbonStartsAtTheNearPlaneAndVanishesBehindTheCamera)
{
    // The first point lies at depth 0.005, before the crossing at 0.01, and the second at 1.005.
    // The cut falls at (0.01 - 0.005) / 1.0 = 0.005 of the segment, and since the points carry
    // values 0 and 1, that fraction is also the expected u.
    Ribbon({{0.001f, 0.005f, 0}, {0, 1.005f, 0.5f}, {0.5f, 2, 0}});
    const auto centres = Centres();
    ASSERT_EQ(centres.size(), 3u);
    EXPECT_NEAR(centres[0].position.z, 0.01f, 1e-6) << "view depth of the crossing";
    EXPECT_NEAR(centres[0].u, 0.005f, 1e-5) << "v interpolated to the crossing";
    EXPECT_NEAR(centres[1].position.z, 1.005f, 1e-5);

    Ribbon({{0, -1, 0}, {0, -2, 0}, {1, -3, 0}});
    EXPECT_TRUE(UserDraws().empty());
}

TEST_F(DebugDrawingTest, PointsThatBendNothingOnTheScreenAreDropped)
{
    Ribbon({{-1, 5, 0}, {0, 5, 0}, {1, 5, 0}});
    const auto straight = Centres();
    ASSERT_EQ(straight.size(), 2u) << "the end points only";
    // The surviving end point keeps its own value 2; values are not renumbered when a point is
    // dropped.
    EXPECT_FLOAT_EQ(straight[1].u, 2.0f);
    Ribbon({{-1, 5, 0}, {0, 5, 1}, {1, 5, 0}});
    EXPECT_EQ(Centres().size(), 3u) << "a bend keeps its point";
    cGfxApi::GetBillboardSettings().tolerance = 0;
    Ribbon({{-1, 5, 0}, {0, 5, 0}, {1, 5, 0}});
    EXPECT_EQ(Centres().size(), 3u) << "no tolerance keeps every point";
    // The settings outlive the ribbon, so the defaults return before the next case and for later
    // tests.
    cGfxApi::GetBillboardSettings() = cBillboardSettings();
    // These points do bend, so only their lying off the screen explains the empty result.
    Ribbon({{50, 5, 0}, {60, 5, 1}, {70, 5, 0}});
    EXPECT_TRUE(UserDraws().empty()) << "all beyond one edge";
}

TEST_F(DebugDrawingTest, TheStripStartsAtTheGivenPointCyclically)
{
    Ribbon({{0, 5, 0}, {0, 5, 1}, {1, 5, 1}, {1, 5, 3}}, -1);
    const auto centres = Centres();
    ASSERT_FALSE(centres.empty());
    EXPECT_FLOAT_EQ(centres[0].u, 3.0f) << "start -1 of 4 points is point 3";
    EXPECT_FLOAT_EQ(centres[1].u, 0.0f);
    const cRecordedUserDraw& draw = UserDraws()[0];
    // One segment takes four triangles, two on each side of the centre line. Point 0 owns vertices
    // 0 to 2 and point 1 owns 3 to 5, so 0-1-4 and 0-4-3 cover one side, 0-3-5 and 0-5-2 the
    // other.
    EXPECT_EQ(std::vector<uint32_t>(draw.indices.begin(), draw.indices.begin() + 12),
              (std::vector<uint32_t>{0, 1, 4, 0, 4, 3, 0, 3, 5, 0, 5, 2}));
    const cRibbonVertex side = VertexOf<cRibbonVertex>(draw, 1);
    EXPECT_FLOAT_EQ(side.v, 0.0f);
    EXPECT_FLOAT_EQ(VertexOf<cRibbonVertex>(draw, 2).v, 1.0f);
    EXPECT_FLOAT_EQ(centres[0].v, 0.5f);
}

TEST_F(DebugDrawingTest, ProjectedPointsCarryTheirOutcodes)
{
    struct cCase
    {
        tVec3<float> point;
        int outcode;
    };
    // Each edge has its own bit: 1 beyond +x, 2 beyond -x, 4 below and 8 above. A point behind the
    // camera reports 1 as well, so that value alone does not tell the two apart.
    const cCase cases[] = {
        {{0, 5, 0}, 0}, {{0, -5, 0}, 1}, {{50, 5, 0}, 1}, {{-50, 5, 0}, 2}, {{0, 5, -50}, 4}, {{0, 5, 50}, 8},
    };
    for (const cCase& c : cases)
    {
        float out[4];
        EXPECT_EQ(cGfxApi::ProjectPoint(m_Camera, c.point, out), c.outcode)
            << c.point.x << " " << c.point.y << " " << c.point.z;
    }
}
} // namespace
