// The reference screen on the recording device: filled rectangles, the
// plain quad drawer, and the depth-sorted batch of rotated screen quads.
#include "Common/Scene/Camera.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ScreenQuadsTest : public cDrawingFixture
{
protected:
    // A camera whose screen is the back buffer, centred, and an identity
    // view-projection: points are given in clip units.
    void SetUp() override
    {
        cDrawingFixture::SetUp();
        m_Camera.SetCentre(320, 240);
        m_Camera.SetHalfExtents(320, 240);
    }

    void Add(float z, float w, float size = 2, float angle = 0, float nearDistance = 0)
    {
        AddAt(0, 0, z, w, size, angle, nearDistance);
    }
    void AddAt(float x, float y, float z, float w, float size = 2, float angle = 0, float nearDistance = 0)
    {
        Matrix4 m = IdentityMatrix4;
        m.m[3][3] = w; // w = the point's w
        cGfxApi::AddScreenQuad({x, y, z}, m, m_Camera, size, 0xFF00FF00, angle, 1, 1, nearDistance);
    }

    cCamera m_Camera;
};

TEST_F(ScreenQuadsTest, AFilledRectangleIsScaledToTheBackBuffer)
{
    cGfxApi::Shutdown();
    StartDevice(1024, 768);
    cGfxApi::FillScreenRect(400, 300, 100, 100, 0x80FF0000);
    ASSERT_EQ(UserDraws().size(), 1u);
    const cRecordedUserDraw& draw = UserDraws()[0];
    EXPECT_EQ(draw.type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 2u);
    const float expected[4][2] = {{512, 384}, {640, 384}, {512, 512}, {640, 512}};
    for (size_t i = 0; i < 4; ++i)
    {
        const ScreenQuadVertex v = VertexOf<ScreenQuadVertex>(draw, i);
        EXPECT_FLOAT_EQ(v.x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(v.y, expected[i][1]) << i;
        EXPECT_EQ(v.colour, 0x80FF0000u);
        EXPECT_FLOAT_EQ(v.z, 0.5f);
    }
    EXPECT_EQ(Calls("SetVertexShader"), tCallLog{"SetVertexShader 324"});
}

TEST_F(ScreenQuadsTest, AQuadAtTheNearDistanceIsDroppedAndAnEmptyFlushDrawsNothing)
{
    Add(1, 0.5f, 2, 0, 0.5f);
    cGfxApi::FlushScreenQuads();
    cGfxApi::FlushScreenQuads();
    EXPECT_TRUE(UserDraws().empty());
    EXPECT_TRUE(Calls("SetVertexShader").empty());
}

// A quad of 0.2 clip units (64 by 48 pixels) on the 640 x 480 viewport:
// wholly beyond an edge it is dropped, reaching over one it is drawn.
TEST_F(ScreenQuadsTest, OnlyAQuadWhollyOutsideTheViewportIsDropped)
{
    const struct
    {
        float x, y;
        bool drawn;
    } cases[] = {
        {0, 0, true},     {1.05f, 0, true},  {-1.05f, 0, true}, {0, 1.05f, true}, {0, -1.05f, true},
        {1.2f, 0, false}, {-1.2f, 0, false}, {0, 1.3f, false},  {0, -1.3f, false}, {1.2f, 1.3f, false},
    };
    for (const auto& c : cases)
    {
        Device().ClearUserDraws();
        AddAt(c.x, c.y, 0.5f, 1, 0.2f);
        cGfxApi::FlushScreenQuads();
        EXPECT_EQ(UserDraws().size(), c.drawn ? 1u : 0u) << c.x << ", " << c.y;
    }
}

// A box is dropped only where every quad of its points would be, and a
// single point's box exactly where its quad is, wherever it is in front of
// the near distance: under a view whose w is the point's y and whose x
// leans with it.
TEST_F(ScreenQuadsTest, ABoxIsDroppedOnlyWhereTheQuadsOfAllItsPointsAre)
{
    Matrix4 view = {};
    view.m[0][0] = 1;    // clip.x = x + 0.3 y
    view.m[1][0] = 0.3f; //
    view.m[2][1] = 1;    // clip.y = z
    view.m[1][2] = 1;    // clip.z = w = y
    view.m[1][3] = 1;
    const auto queued = [&](const tVec3<float>& at, float size, float nearDistance) {
        Device().ClearUserDraws();
        cGfxApi::AddScreenQuad(at, view, m_Camera, size, 0xFF00FF00, 0.7f, 1, 1, nearDistance);
        cGfxApi::FlushScreenQuads();
        return !UserDraws().empty();
    };
    int dropped = 0, kept = 0;
    for (const float nearDistance : {0.0f, 0.5f})
        for (const float size : {0.2f, 1.5f})
            for (float y : {-1.0f, 0.25f, 0.75f, 2.0f})
                for (float x = -3.1f; x < 3.2f; x += 0.4f)
                    for (float z = -3.3f; z < 3.4f; z += 0.6f)
                    {
                        const tVec3<float> at = {x, y, z};
                        const bool boxDropped =
                            cGfxApi::AreScreenQuadsDropped(at, at, size, view, m_Camera, nearDistance);
                        const bool drawn = queued(at, size, nearDistance);
                        if (y > nearDistance)
                            EXPECT_EQ(boxDropped, !drawn) << x << ", " << y << ", " << z << " size " << size;
                        else
                            EXPECT_FALSE(drawn);
                        (boxDropped ? dropped : kept) += 1;
                        // The box to the next points: dropped only if their
                        // quads, of the larger size, are all dropped.
                        const tVec3<float> far = {x + 0.4f, y * 2.0f + 1.0f, z + 0.6f};
                        if (!cGfxApi::AreScreenQuadsDropped(at, far, size, view, m_Camera, nearDistance))
                            continue;
                        for (int corner = 0; corner < 8; ++corner)
                        {
                            const tVec3<float> point = {corner & 1 ? far.x : x, corner & 2 ? far.y : y,
                                                        corner & 4 ? far.z : z};
                            EXPECT_FALSE(queued(point, size, nearDistance)) << x << ", " << y << ", " << z;
                        }
                    }
    EXPECT_GT(dropped, 100);
    EXPECT_GT(kept, 100);
    const float nan = std::nanf("");
    EXPECT_FALSE(cGfxApi::AreScreenQuadsDropped({nan, 1, 0}, {9, 1, 0}, 1, view, m_Camera, 0));
    EXPECT_FALSE(cGfxApi::AreScreenQuadsDropped({9, 1, 0}, {9, 1, 0}, nan, view, m_Camera, 0));
}

TEST_F(ScreenQuadsTest, AnUnturnedQuadOfSizeTwoSpansOneClipUnitEachWay)
{
    Add(0.5f, 2);
    cGfxApi::FlushScreenQuads();
    ASSERT_EQ(UserDraws().size(), 1u);
    const cRecordedUserDraw& draw = UserDraws()[0];
    // rhw 1/2: one clip unit is half the half extents.
    const float xs[4] = {320 - 160, 320 - 160, 320 + 160, 320 + 160};
    const float ys[4] = {240 + 120, 240 - 120, 240 + 120, 240 - 120};
    const float us[4] = {0, 1, 0, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        const ScreenQuadVertex v = VertexOf<ScreenQuadVertex>(draw, i);
        EXPECT_FLOAT_EQ(v.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(v.y, ys[i]) << i;
        EXPECT_FLOAT_EQ(v.u, us[i]) << i;
        EXPECT_FLOAT_EQ(v.rhw, 0.5f);
        EXPECT_FLOAT_EQ(v.z, 0.25f) << "z / w";
    }
    EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(cGfxApi::GetFrameCounters().primitives, 0) << "the batch is not counted";
}

TEST_F(ScreenQuadsTest, QuadsAreDrawnBackToFrontAndTwentyThousandInTwoDraws)
{
    Add(0.2f, 1);
    Add(0.9f, 1);
    Add(0.5f, 1);
    cGfxApi::FlushScreenQuads();
    ASSERT_EQ(UserDraws().size(), 1u);
    const float depths[3] = {0.9f, 0.5f, 0.2f};
    for (size_t q = 0; q < 3; ++q)
        EXPECT_FLOAT_EQ(VertexOf<ScreenQuadVertex>(UserDraws()[0], 4 * q).z, depths[q]) << q;

    Device().ClearUserDraws();
    log->clear();
    for (int i = 0; i < 20000; ++i)
        Add(float(i % 97) / 97.0f, 1);
    cGfxApi::FlushScreenQuads();
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"),
              (tCallLog{"DrawIndexedPrimitiveUP 4 0 65536 32768 101 28", "DrawIndexedPrimitiveUP 4 0 14464 7232 101 28"}));
    ASSERT_EQ(UserDraws().size(), 2u);
    EXPECT_EQ(*std::max_element(UserDraws()[0].indices.begin(), UserDraws()[0].indices.end()), 65535u);
    const float lastOfFirst = VertexOf<ScreenQuadVertex>(UserDraws()[0], 65532).z;
    const float firstOfSecond = VertexOf<ScreenQuadVertex>(UserDraws()[1], 0).z;
    EXPECT_GE(lastOfFirst, firstOfSecond) << "the second draw goes on in the sorted order";
}

TEST_F(ScreenQuadsTest, ATurnedQuadTurnsItsCorners)
{
    Add(0.5f, 1, 2, float(M_PI) / 2);
    cGfxApi::FlushScreenQuads();
    const ScreenQuadVertex first = VertexOf<ScreenQuadVertex>(UserDraws()[0], 0);
    // s = 1, c = 0: corner 0 is (-a, b) in clip units.
    EXPECT_NEAR(first.x, 320 - 320, 1e-3);
    EXPECT_NEAR(first.y, 240 - 240, 1e-3);
}
} // namespace
