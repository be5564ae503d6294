// Markers drawn at once on the recording device: projection onto the
// reference screen, screen lines, blended rectangles and arrows, world
// arrows cut at the near plane, order lines, and screen pictures.
#include "Common/Scene/Camera.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/Drawing/ScreenPicture.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// The layout of the colour-only vertices in the recorded draws: four floats and a packed colour,
// 20 bytes. Points divides a draw's bytes by this size, so a field added here would shift every
// vertex read after the first.
struct cColourVertex
{
    float x, y, z, rhw;
    uint32_t colour;
};

class ImmediateDrawing : public cDrawingFixture
{
protected:
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        // The eye stands at the origin and looks along world +y, so in these tests a point's y is
        // its depth: {0, 10, 0} lies straight ahead and {0, -10, 0} behind.
        m_Camera.SetEye({0, 0, 0});
        m_Camera.SetTarget({0, 10, 0});
        m_Camera.Invalidate();
    }

    // The x and y of every vertex of draw `index`, in the layout T.
    template <class T = cColourVertex>
    std::vector<std::pair<float, float>> Points(size_t index)
    {
        // at() throws when there is no such draw, so a missing draw fails the test instead of
        // reading past the list.
        const cRecordedUserDraw& draw = UserDraws().at(index);
        std::vector<std::pair<float, float>> points;
        for (size_t i = 0; i < draw.vertices.size() / sizeof(T); ++i)
            points.emplace_back(VertexOf<T>(draw, i).x, VertexOf<T>(draw, i).y);
        return points;
    }

    // Replaces the running device by one with another back buffer. The size sets the scale from
    // the 800 by 600 reference screen: 1024 by 768 gives 1.28 and 1600 by 1200 gives 2. Call it
    // before drawing, as the expected pixels depend on it.
    void Restart(uint32_t width, uint32_t height)
    {
        cGfxApi::Shutdown();
        StartDevice(width, height);
    }

    cCamera m_Camera;
};

using tPoints = std::vector<std::pair<float, float>>;

TEST_F(ImmediateDrawing, PointsProjectOntoTheReferenceScreen)
{
    // The last argument tells which space the point is in: true for world space, where this camera
    // looks along y, false for view space. Both points lie on the view axis and land on the
    // centre, 400, 300.
    tVec2 out = {-1, -1};
    ASSERT_TRUE(cCamera::ProjectToScreen({0, 10, 0}, m_Camera, out, true));
    EXPECT_FLOAT_EQ(out.x, 400);
    EXPECT_FLOAT_EQ(out.y, 300);
    ASSERT_TRUE(cCamera::ProjectToScreen({0, 0, 10}, m_Camera, out, false)) << "view space looks along z";
    EXPECT_FLOAT_EQ(out.x, 400);

    // Reset to a value no projection here gives, so that the last check can tell an untouched
    // point from one left by the earlier successes.
    out = {-1, -1};
    EXPECT_FALSE(cCamera::ProjectToScreen({0, -10, 0}, m_Camera, out, true));
    // The depth here is 0, so there is nothing to divide by: a point must be in front of the eye,
    // not merely not behind it.
    EXPECT_FALSE(cCamera::ProjectToScreen({3, 0, 0}, m_Camera, out, true)) << "in the eye's plane";
    EXPECT_EQ(out.x, -1) << "a failed projection leaves the point alone";
}

TEST_F(ImmediateDrawing, ScreenLinesAndRectanglesAreScaledAndTheRectangleLeavesBlendingOn)
{
    Restart(1024, 768);
    DrawScreenLine({100, 50}, {400, 300}, 0xFF00FF00);
    // Unlike the line, which takes two end points, the rectangle takes its size first and its
    // corner second. At scale 1.28 the corner 400, 300 becomes 512, 384 and the size 100 by 50
    // becomes 128 by 64, so the far corner is 640, 448.
    FillScreenRectBlended({100, 50}, {400, 300}, 0x80FF0000);
    ASSERT_EQ(UserDraws().size(), 2u);
    EXPECT_EQ(UserDraws()[0].type, D3DPT_LINELIST);
    EXPECT_EQ(UserDraws()[0].primitiveCount, 1u);
    EXPECT_EQ(Points(0), (tPoints{{128, 64}, {512, 384}}));
    EXPECT_EQ(UserDraws()[1].type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(UserDraws()[1].primitiveCount, 2u);
    EXPECT_EQ(Points(1), (tPoints{{512, 384}, {640, 384}, {640, 448}, {512, 448}}));
    EXPECT_EQ(VertexOf<cColourVertex>(UserDraws()[1], 2).colour, 0x80FF0000u);
    // The blend states stay set after the call, so whatever draws next must set its own if it
    // wants to be opaque.
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_ALPHABLENDENABLE), 1);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_SRCBLEND), D3DBLEND_SRCALPHA);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_DESTBLEND), D3DBLEND_INVSRCALPHA);
}

// Squares of one side go in one draw, each the two triangles of the
// rectangle's fan in its own colour; none draws nothing.
TEST_F(ImmediateDrawing, SquaresOfOneSideAreOneDrawOfTheRectanglesTriangles)
{
    Restart(1600, 1200);
    FillScreenSquaresBlended(5, {});
    EXPECT_TRUE(UserDraws().empty());
    // At scale 2 the side of 5 becomes 10 pixels and the corner 100, 50 becomes 200, 100. Two
    // squares of two triangles each make the 4 primitives.
    FillScreenSquaresBlended(5, {{{100, 50}, 0x80FF0000}, {{400, 300}, 0xFF00FF00}});
    ASSERT_EQ(UserDraws().size(), 1u);
    EXPECT_EQ(UserDraws()[0].type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(UserDraws()[0].primitiveCount, 4u);
    EXPECT_EQ(Points(0), (tPoints{{200, 100}, {210, 100}, {210, 110}, {200, 100}, {210, 110}, {200, 110},
                                  {800, 600}, {810, 600}, {810, 610}, {800, 600}, {810, 610}, {800, 610}}));
    // Vertex 5 is the last of the first square and vertex 6 the first of the second, so the colour
    // must change exactly between them.
    EXPECT_EQ(VertexOf<cColourVertex>(UserDraws()[0], 5).colour, 0x80FF0000u);
    EXPECT_EQ(VertexOf<cColourVertex>(UserDraws()[0], 6).colour, 0xFF00FF00u);
    EXPECT_EQ(cGfxApi::GetCachedRenderState(D3DRS_ALPHABLENDENABLE), 1);
}

TEST_F(ImmediateDrawing, ScreenArrowsDrawAHeadAndAShaftWhenLongerThanTheHead)
{
    Restart(800, 600);
    // The sizes are head width, head length and shaft width. The tip is at 200, so the head's base
    // is at 170, 10 to either side of the line, and the shaft fills 100 to 170, 5 to either side.
    DrawScreenArrow(20, 30, 10, {100, 100}, {200, 100}, 0xFFFFFFFF);
    // Only 20 long against a head of 30: the head keeps its full size, so its base at 170 lies
    // behind the arrow's start at 180.
    DrawScreenArrow(20, 30, 10, {180, 100}, {200, 100}, 0xFFFFFFFF);
    DrawScreenArrow(20, 30, 10, {200, 100}, {200, 100}, 0xFFFFFFFF);
    ASSERT_EQ(UserDraws().size(), 2u) << "a zero length draws nothing";
    EXPECT_EQ(UserDraws()[0].primitiveCount, 3u);
    EXPECT_EQ(Points(0), (tPoints{{200, 100}, {170, 90}, {170, 110},
                                  {100, 95}, {100, 105}, {170, 105},
                                  {170, 105}, {170, 95}, {100, 95}}));
    EXPECT_EQ(UserDraws()[1].primitiveCount, 1u) << "shorter than its head: the head alone";
    EXPECT_EQ(Points(1), (tPoints{{200, 100}, {170, 90}, {170, 110}}));
}

TEST_F(ImmediateDrawing, AWorldArrowIsCutWhereItCrossesTheNearPlane)
{
    const cArrow3d arrow = {{-5, -5, 0}, {5, 10, 0}, 4, 6, 2, 0xFF0000FF};
    DrawArrow3d(arrow, m_Camera);
    // Both ends have a negative y and so lie behind the eye; there is no part left to cut to.
    DrawArrow3d({{0, -5, 0}, {1, -1, 0}, 4, 6, 2, 0xFF0000FF}, m_Camera);
    ASSERT_EQ(UserDraws().size(), 1u) << "an arrow wholly behind the near plane is not drawn";

    // From moves along the arrow to where it is the near distance ahead.
    const float t = (m_Camera.GetNear() + 5) / 15;
    tVec2 from, to;
    // The arrow's y runs from -5 to 10, 15 units, so it reaches the near distance at t = (near +
    // 5) / 15, where x is -5 + 10t. The expected arrow is then drawn between the projected ends
    // with the same sizes.
    ASSERT_TRUE(cCamera::ProjectToScreen({-5 + 10 * t, m_Camera.GetNear(), 0}, m_Camera, from, true));
    ASSERT_TRUE(cCamera::ProjectToScreen(arrow.to, m_Camera, to, true));
    DrawScreenArrow(4, 6, 2, from, to, 0xFF0000FF);
    ASSERT_EQ(UserDraws().size(), 2u);
    const tPoints drawn = Points(0), expected = Points(1);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        EXPECT_NEAR(drawn[i].first, expected[i].first, 0.05f) << i;
        EXPECT_NEAR(drawn[i].second, expected[i].second, 0.05f) << i;
    }
}

TEST_F(ImmediateDrawing, OrderLinesDrawAStripAndAHead)
{
    DrawLineSegment3d({0, 20, 0}, m_Camera, {0, 20, 0}, nullptr, 2, 1, 1, 0xFFFFFFFF);
    EXPECT_TRUE(UserDraws().empty()) << "a line of no length";
    DrawLineSegment3d({-3, 20, 0}, m_Camera, {3, 20, 0}, nullptr, 2, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(UserDraws().size(), 2u) << "the strip, then the head";
    // This line is 0.5 long, less than any of the sizes passed. Draws add up through the test, so
    // 3 means one more than before.
    DrawLineSegment3d({2.5f, 20, 0}, m_Camera, {3, 20, 0}, nullptr, 2, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(UserDraws().size(), 3u) << "a line shorter than its head: the head alone";
}

TEST_F(ImmediateDrawing, APictureCoversItsScaledRectangleAndTurnsWithItsTexture)
{
    Restart(1024, 768);
    cScreenPicture picture;
    picture.X = 400;
    picture.Y = 300;
    picture.DrawRotated();
    picture.Angle = std::numbers::pi_v<float> / 2;
    picture.DrawRotated();
    ASSERT_EQ(UserDraws().size(), 2u);
    EXPECT_EQ(UserDraws()[0].type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(UserDraws()[0].primitiveCount, 2u);
    // The position is the picture's centre: 400, 300 scales to 512, 384, and the corners lie 32
    // pixels from it. The picture's default side is therefore 50 reference units, 64 pixels here.
    EXPECT_EQ(Points<ScreenQuadVertex>(0), (tPoints{{480, 416}, {544, 416}, {544, 352}, {480, 352}}))
        << "lower left first";
    const ScreenQuadVertex first = VertexOf<ScreenQuadVertex>(UserDraws()[0], 0);
    EXPECT_EQ(first.u, 0);
    EXPECT_EQ(first.v, 1);
    const tPoints turned = Points<ScreenQuadVertex>(1);
    // A quarter turn is clockwise on the screen, where y grows downwards: the lower left corner
    // 480, 416 moves to the upper left, 480, 352. The vertex order stays, and the comparison is
    // near because the float angle is not exactly a quarter turn.
    const tPoints expected = {{480, 352}, {480, 416}, {544, 416}, {544, 352}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(turned[i].first, expected[i].first, 1e-3f) << i;
        EXPECT_NEAR(turned[i].second, expected[i].second, 1e-3f) << i;
    }
    EXPECT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[1], 0).v, 1) << "the texture turns with the picture";
}

TEST_F(ImmediateDrawing, PictureOpacityIsClampedIntoTheAlpha)
{
    cScreenPicture picture;
    // Opacity is clamped to 0 to 1 and scaled to 255 with the fraction cut: 0.5 gives 127.5 and so
    // 0x7F. Not-a-number must end as 0, and the colour below the alpha stays white.
    const std::pair<float, uint32_t> cases[] = {{1, 0xFFFFFFFF}, {0.5f, 0x7FFFFFFF}, {3, 0xFFFFFFFF},
                                                {-2, 0x00FFFFFF}, {std::nanf(""), 0x00FFFFFF}};
    for (const auto& [opacity, colour] : cases)
    {
        picture.DrawAt(100, 200, opacity);
        EXPECT_EQ(picture.Color, colour) << opacity;
    }
    // DrawAt takes the upper left corner, while X and Y hold the centre: 100 and 200 plus half the
    // default side of 50.
    EXPECT_EQ(picture.X, 125);
    EXPECT_EQ(picture.Y, 225);
}
} // namespace
