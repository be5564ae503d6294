// Occlusion points of models and flare markers drawn and read back on the
// OpenGL device in a real window: a point lands on the very pixel its test
// reads, at the corners and the centre of the view, and a wall in front of
// a point hides it.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Startup.h"

#include <memory>
#include <vector>

namespace
{
struct cModelDelete
{
    void operator()(cModel* model) const { model->Destruct(); }
};
using tModel = std::unique_ptr<cModel, cModelDelete>;

struct cColouredVertex
{
    float x, y, z;
    D3DCOLOR colour;
};

class cOcclusionPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        m_Camera = new cCamera;
        m_Camera->Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Camera->SetEye({0, 0, 0});
        m_Camera->SetTarget({0, 10, 0});
        m_Camera->SetTargetOffset({0, 0, 0});
        m_Camera->Invalidate();
        m_Camera->ApplyToDevice();
        m_Scene.SetCamera(m_Camera);
        m_Scene.AdvanceFrameStamp();
    }

    void TearDown() override
    {
        m_Models.clear();
        m_Camera->Destruct();
        cGLPictures::TearDown();
    }

    // A model without parts whose occlusion point is `point`.
    cModel* PointModel(const tVec3<float>& point)
    {
        m_Models.emplace_back(CreateModelOfKind(cStaticModel::GetTag()));
        cModel* model = m_Models.back().get();
        model->CreateDefinition("POINT");
        model->SetScene(&m_Scene);
        model->SetOcclusionTest(true);
        model->SetOcclusionPoint(point);
        return model;
    }

    // The world point at view depth 10 whose projection falls in the middle
    // of pixel (x, y).
    tVec3<float> AtPixel(int x, int y)
    {
        Matrix4 inverse = m_Camera->GetViewProjection();
        MatrixInverse(inverse);
        const float w = 10.0f;
        const float clip[4] = {(x + 0.5f - W / 2.0f) / (W / 2.0f) * w, (H / 2.0f - y - 0.5f) / (H / 2.0f) * w,
                               0.5f * w, w};
        float out[4] = {};
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                out[column] += clip[row] * inverse.m[row][column];
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    }

    // An opaque grey wall across the whole view at depth y.
    static void DrawWall(float y)
    {
        const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        cGfxApi::GetDevice()->SetTransform(D3DTS_WORLD, &identity);
        cGfxApi::SetRenderState(D3DRS_LIGHTING, 0);
        cGfxApi::SetRenderState(D3DRS_ZENABLE, 1);
        cGfxApi::SetRenderState(D3DRS_ZWRITEENABLE, 1);
        cGfxApi::SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        const D3DCOLOR grey = 0xFF808080;
        const cColouredVertex wall[4] = {
            {-100, y, 100, grey}, {100, y, 100, grey}, {-100, y, -100, grey}, {100, y, -100, grey}};
        cGfxApi::SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(cColouredVertex));
    }

    void RenderAndTest()
    {
        for (const tModel& model : m_Models)
            model->Render(m_Camera, 2);
        cModel::DrawOcclusionPoints();
        cGfxApi::LockBackBuffer();
        cModel::ReadOcclusionPoints();
        cGfxApi::UnlockBackBuffer();
    }

    cScene m_Scene;
    cCamera* m_Camera = nullptr;
    std::vector<tModel> m_Models;
};

TEST_F(cOcclusionPictures, APointLandsOnThePixelItIsReadFromAtTheCornersAndTheCentre)
{
    const int pixels[][2] = {{0, 0}, {W - 1, 0}, {0, H - 1}, {W - 1, H - 1}, {W / 2, H / 2}};
    for (const auto& pixel : pixels)
        PointModel(AtPixel(pixel[0], pixel[1]));
    RenderAndTest();
    for (size_t i = 0; i < m_Models.size(); ++i)
        EXPECT_TRUE(m_Models[i]->IsOcclusionVisible()) << "pixel " << pixels[i][0] << ", " << pixels[i][1];
}

TEST_F(cOcclusionPictures, AModelBehindAWallIsNotSeenAndOneInFrontIs)
{
    DrawWall(5);
    cModel* behind = PointModel({0, 10, 0});
    cModel* inFront = PointModel({0.5f, 3, 0.5f});
    RenderAndTest();
    EXPECT_FALSE(behind->IsOcclusionVisible());
    EXPECT_TRUE(inFront->IsOcclusionVisible());
}
} // namespace
