// The camera's view and projection on the OpenGL device in a real window:
// where world points land on the screen, and which of two quads the depth
// test keeps. Plain device states draw the vertex colours; the expected
// pixels are worked out here from the camera's own matrices.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Scene/Camera.h"

#include <cmath>

namespace
{
struct cColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};
constexpr uint32_t kColouredFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;

class cCameraPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
        cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        cGfxApi::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        cGfxApi::SetRenderState(D3DRS_ZWRITEENABLE, 1);
        // Looking north (+y) from 10 units south of the origin, +z up.
        camera.SetEye({0, -10, 0});
        camera.SetTarget({0, 0, 0});
        camera.SetTargetOffset({0, 0, 0});
        camera.Invalidate();
        camera.ApplyToDevice();
        const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        cGfxApi::GetDevice()->SetTransform(D3DTS_WORLD, &identity);
    }

    // The pixel (column, row) where the camera shows a world point.
    std::array<int, 2> Projected(const tVec3<float>& p)
    {
        const Matrix4& m = camera.GetViewProjection();
        float clip[4];
        for (int c = 0; c < 4; ++c)
            clip[c] = p.x * m.m[0][c] + p.y * m.m[1][c] + p.z * m.m[2][c] + m.m[3][c];
        const float x = clip[0] / clip[3], y = clip[1] / clip[3];
        return {int((x + 1) * 0.5f * W), int((1 - y) * 0.5f * H)};
    }

    // A square facing the camera, centred on (x, y, z).
    static void DrawSquare(float x, float y, float z, float half, D3DCOLOR colour)
    {
        const cColouredVertex quad[4] = {{x - half, y, z + half, colour},
                                         {x + half, y, z + half, colour},
                                         {x - half, y, z - half, colour},
                                         {x + half, y, z - half, colour}};
        cGfxApi::SetVertexShader(kColouredFvf);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cColouredVertex));
    }

    cCamera camera;
};

TEST_F(cCameraPictures, EastLandsRightOfCentreAndUpInTheUpperHalf)
{
    DrawSquare(3, 0, 0, 0.5f, kRed);
    DrawSquare(0, 0, 3, 0.5f, kGreen);
    const auto east = Projected({3, 0, 0});
    const auto above = Projected({0, 0, 3});
    EXPECT_GT(east[0], W / 2 + 10) << "east of the view axis is right of the centre";
    EXPECT_NEAR(east[1], H / 2, 1);
    EXPECT_LT(above[1], H / 2 - 10) << "above the view axis is in the upper half";
    EXPECT_NEAR(above[0], W / 2, 1);
    ExpectPixel(east[0], east[1], RgbOf(kRed));
    ExpectPixel(above[0], above[1], RgbOf(kGreen));
    // Their mirror places stay empty.
    ExpectPixel(W - east[0], east[1], RgbOf(kBackground));
    ExpectPixel(above[0], H - above[1], RgbOf(kBackground));
}

TEST_F(cCameraPictures, TheNearerOfTwoQuadsWinsInEitherOrder)
{
    const auto centre = Projected({0, 0, 0});
    DrawSquare(0, 5, 0, 3, kGreen); // far
    DrawSquare(0, 0, 0, 1, kRed);   // near
    ExpectPixel(centre[0], centre[1], RgbOf(kRed));

    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    DrawSquare(0, 0, 0, 1, kRed);
    DrawSquare(0, 5, 0, 3, kGreen);
    {
        SCOPED_TRACE("drawn last, the far quad stays behind");
        ExpectPixel(centre[0], centre[1], RgbOf(kRed));
    }
    const auto farEdge = Projected({2.5f, 5, 0});
    SCOPED_TRACE("where nothing is nearer the far quad shows");
    ExpectPixel(farEdge[0], farEdge[1], RgbOf(kGreen));
}
} // namespace
