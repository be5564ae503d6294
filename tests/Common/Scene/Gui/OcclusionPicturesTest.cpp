// Occlusion points of models and flare markers drawn and read back on the
// OpenGL device in a real window: a point lands on the very pixel its test
// reads, at the corners and the centre of the view, and a wall in front of
// a point hides it; a flare seen draws its faded element, and one hidden
// fades it out while its plain element stays.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialServer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <memory>
#include <vector>

namespace
{
struct cOcclusionModelDelete
{
    void operator()(cModel* model) const { model->Destruct(); }
};
using tOcclusionModel = std::unique_ptr<cModel, cOcclusionModelDelete>;

struct cOcclusionVertex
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
        // The flare test's file lookups indexed this test's tree, which goes
        // with it: the next test in this process indexes its own.
        cDirFinder::Forget();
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
        const cOcclusionVertex wall[4] = {
            {-100, y, 100, grey}, {100, y, 100, grey}, {-100, y, -100, grey}, {100, y, -100, grey}};
        cGfxApi::SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(cOcclusionVertex));
    }

    void RenderAndTest()
    {
        for (const tOcclusionModel& model : m_Models)
            model->Render(m_Camera, 2);
        cModel::DrawOcclusionPoints();
        cGfxApi::LockBackBuffer();
        cModel::ReadOcclusionPoints();
        cGfxApi::UnlockBackBuffer();
    }

    // One frame of the flare in the scene render's order, `wall` drawn first.
    void DrawFlareFrame(cFlare& flare, bool wall)
    {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        if (wall)
            DrawWall(5);
        flare.Project(IdentityMatrix4, *m_Camera);
        flare.BuildQuads(*m_Camera);
        flare.RegisterMarker(*m_Camera);
        cFlare::DrawPlainGroups();
        cFlare::DrawMarkers();
        cGfxApi::LockBackBuffer();
        cFlare::TestMarkers();
        cGfxApi::UnlockBackBuffer();
        cFlare::DrawFadedGroups();
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cScene m_Scene;
    cCamera* m_Camera = nullptr;
    std::vector<tOcclusionModel> m_Models;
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

TEST_F(cOcclusionPictures, AFlareSeenDrawsItsFadedElementAndOneHiddenFadesItOut)
{
    const auto write = [&](const std::string& relative, const std::string& content) {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    };
    write("gfx/textures/flare/white.tga", image_files::Tga(2, 2, 32, std::string(16, '\xff')));
    // The vertex colour, drawn over everything, writing no depth.
    write("shaders/materials/flat.mat", "[Technique] { [Pass] { LightingEnable = 0\nZFunc = 8\nZWriteEnable = 0\n"
                                        "[Layer] { ColorOp = 2\nColorArg1 = 0\nAlphaOp = 2\nAlphaArg1 = 0 } } }");
    cMaterial* flat = cMaterialServer::Instance()->GetMaterial("GFX\\TEXTURES\\FLARE\\white.tga",
                                                               "SHADERS\\MATERIALS\\flat.mat");
    cFGlow plain, faded;
    plain.material = faded.material = flat;
    plain.size = faded.size = 40;
    plain.colour[2] = 255;  // red at the flare
    faded.colour[1] = 255;  // green at the screen centre, faded by the test
    faded.distanceFromPosition = 1;
    faded.zAffectToIntensity = 1;
    auto* definition = new cBaseFlare("LAMP");
    definition->settings.position = {2, 10, 1};
    definition->settings.elements = {plain, faded};
    auto* flare = new cFlare;
    flare->SetDefinition(definition);
    flare->InitFromBase(definition);
    definition->DropReference();

    const auto step = [&](bool wall) {
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 400);
        VisualTimerServer.Update();
        DrawFlareFrame(*flare, wall);
    };
    step(false);
    step(false);
    EXPECT_TRUE(flare->IsVisible());
    const int x = int(flare->GetScreenX()), y = int(flare->GetScreenY());
    ExpectPixel(W / 2, H / 2, {0, 255, 0}, 3.0);
    ExpectPixel(x + 2, y + 2, {255, 0, 0}, 3.0);

    step(true);
    EXPECT_FALSE(flare->IsVisible()) << "the wall hides the marker";
    step(true);
    EXPECT_EQ(flare->GetFade(), 0.0f);
    ExpectPixel(W / 2, H / 2, {128, 128, 128}, 3.0);
    ExpectPixel(x + 2, y + 2, {255, 0, 0}, 3.0);
    flare->Destruct();
}
