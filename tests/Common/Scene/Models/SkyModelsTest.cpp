// The far models' renders on the recording device: the sky box follows the
// camera and draws whole; the planet turns its parts by the game clock,
// draws its enabled parts far out through matrices of its own and gives the
// device the camera's back.
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/PlanetModel.h"
#include "Common/System/TimerServer.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class SkyModels : public cDrawFixture
{
protected:
    // A model of `kind` loaded from the file and placed in the scene.
    cModel* PlaceKind(const void* kind, const std::string& path, const tVec3<float>& position)
    {
        cBMODLoader loader;
        m_Models.emplace_back(loader.Load(kind, path.c_str(), 0, 42, cModelServer::kBufferUsage));
        cModel* model = m_Models.back().get();
        model->SetPosition(position);
        model->SetScene(m_Scene.get());
        return model;
    }

    std::vector<cRenderPass*> Passes() const
    {
        std::vector<cRenderPass*> passes;
        for (int i = 0; i < cScene::kRenderListCount; ++i)
        {
            if (const tArray<cRenderPass*>* list = m_Scene->GetRenderList(i))
                passes.insert(passes.end(), list->begin(), list->end());
        }
        return passes;
    }

    void RenderOne(cModel& model)
    {
        m_Scene->AdvanceFrameStamp();
        m_Camera->ApplyToDevice();
        model.Render(m_Camera.get(), 1);
    }

    // The pixel and depth (0-1) where a world point lands through a view
    // and a projection.
    static tVec3<float> Project(const tVec3<float>& point, const Matrix4& view, const Matrix4& projection)
    {
        Matrix4 both;
        MatrixMultiply(both, projection, view);
        const Vec4 clip = TransformHomogeneous(point, both);
        return {(clip.x / clip.w + 1) * kWidth / 2, (1 - clip.y / clip.w) * kHeight / 2, clip.z / clip.w};
    }

    // Nine boxes, the first eight named after the planet's parts.
    std::string PlanetFile()
    {
        cBmodWriter writer;
        const char* names[] = {"SPHERE01",    "SPHERE02",    "SPHERE03", "SPHERE04", "COVER",
                               "TERRAGLOW",   "TERRACLOUD0", "TERRACLOUD1", "MOON"};
        for (const char* name : names)
            bmod_pieces::TexturedBox(writer, -1, name, "Box.tga", kBoxMaterial);
        return WriteModel("planet.bmod", writer.Finish());
    }
};

bool SameMatrix(const D3DMATRIX& a, const Matrix4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

TEST_F(SkyModels, TheSkyBoxSurroundsTheCameraAndDrawsEvenWhatIsBehindIt)
{
    cBmodWriter writer;
    // The box's material at the top, where the loader reads materials (the
    // box writes its own copy inside the dummy, which the loader skips).
    cBmodMaterial material;
    material.file = kBoxMaterial;
    writer.Material(material);
    cBmodTransform behind;
    behind.position = {0, -5, 0};
    writer.BeginNode(bmod::kTagDummy, -1, "BEHIND", behind);
    bmod_pieces::TexturedBox(writer, -1, "BOX", "Box.tga", kBoxMaterial);
    writer.End();
    cModel* sky = PlaceKind(cSkyBox::GetTag(), WriteModel("sky.bmod", writer.Finish()), {0, 0, 0});

    RenderOne(*sky);
    EXPECT_EQ(sky->GetPosition(), m_Camera->GetEyePosition());
    EXPECT_EQ(sky->GetScale(), (tVec3<float>{cSkyBox::kScale, cSkyBox::kScale, cSkyBox::kScale}));
    EXPECT_EQ(Passes().size(), 1u) << "a box 500 units behind the camera is drawn all the same";
    m_Scene->DrawRenderLists();

    sky->SetHidden(true);
    RenderOne(*sky);
    EXPECT_TRUE(Passes().empty());
}

TEST_F(SkyModels, APlanetDrawsItsEnabledPartsFarOutAtTheirOnScreenSize)
{
    auto& planet = static_cast<cPlanetModel&>(*PlaceKind(cPlanetModel::GetTag(), PlanetFile(), {0, 90, 0}));
    planet.EnableSlot(5, false);
    GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 4000);
    GameLogicTimerServer.Update();
    ASSERT_GT(GameLogicTimerServer.GetClock(), 0);

    RenderOne(planet);
    const std::vector<cRenderPass*> passes = Passes();
    ASSERT_EQ(passes.size(), 7u) << "children 0-7 less the disabled one; child 8 is never drawn";
    for (const cRenderPass* pass : passes)
        EXPECT_NE(static_cast<const cRenderPassObj*>(pass)->instance, planet.GetChildNodes()[5]);
    // The four turning parts hold their turn at the game clock, in the
    // clock's units of 0.175 a millisecond, each from its rate and offset.
    const float t = float(GameLogicTimerServer.GetClock()) * 0.175f;
    const struct
    {
        int part;
        tVec3<float> rate, offset;
    } turnings[] = {{2, {3.3e-5f, 0, 0}, {0, 0, 0}},
                    {3, {-5e-5f, 0, 2e-5f}, {0.7f, 1.5707963f, 0}},
                    {6, {3.3e-5f, 0, 0}, {0, 0, -2.1f}},
                    {7, {-5e-5f, 0, 2e-5f}, {2.1f, 4.712389f, 0}}};
    for (const auto& turning : turnings)
    {
        Quaternion expected;
        QuaternionFromAnglesXYZ(expected, turning.rate * t + turning.offset);
        QuaternionNormalize(expected, expected);
        const Quaternion held = planet.GetChildNodes()[turning.part]->GetRotation();
        EXPECT_NEAR(held.x, expected.x, 1e-5f) << "part " << turning.part;
        EXPECT_NEAR(held.y, expected.y, 1e-5f) << "part " << turning.part;
        EXPECT_NEAR(held.z, expected.z, 1e-5f) << "part " << turning.part;
        EXPECT_NEAR(held.w, expected.w, 1e-5f) << "part " << turning.part;
    }

    // A point on the planet lands on the same pixel, but out near the far
    // plane of 150000 and still inside the depth range.
    const Matrix4 view = std::bit_cast<Matrix4>(passes[0]->view);
    const Matrix4 projection = std::bit_cast<Matrix4>(passes[0]->projection);
    const tVec3<float> point = {1, 89, 1};
    const tVec3<float> near = Project(point, m_Camera->GetViewMatrix(), m_Camera->GetProjectionMatrix());
    const tVec3<float> far = Project(point, view, projection);
    EXPECT_NEAR(far.x, near.x, 0.5f);
    EXPECT_NEAR(far.y, near.y, 0.5f);
    EXPECT_NEAR(TransformPoint(point, view).z, 150000, 100);
    EXPECT_GT(far.z, 0);
    EXPECT_LT(far.z, 1);

    // The device and its kept copies have the camera's matrices again.
    EXPECT_TRUE(SameMatrix(cGfxApi::GetTransform(cGfxApi::kTransformView), m_Camera->GetViewMatrix()));
    EXPECT_TRUE(SameMatrix(cGfxApi::GetTransform(cGfxApi::kTransformProjection), m_Camera->GetProjectionMatrix()));
    const auto sent = Calls("SetTransform");
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[sent.size() - 1].rfind("SetTransform 2 ", 0), 0u) << sent.back() << ": the view put back last";
    m_Scene->DrawRenderLists();

    RenderOne(planet);
    m_Scene->DrawRenderLists();
    m_Scene->SetDistantProjection(false);
    planet.SetPosition({0, 19000, 0});
    RenderOne(planet);
    for (const cRenderPass* pass : Passes())
    {
        EXPECT_TRUE(SameMatrix(pass->view, m_Camera->GetViewMatrix())) << "without the distant projection";
        EXPECT_TRUE(SameMatrix(pass->projection, m_Camera->GetProjectionMatrix()));
    }
    m_Scene->DrawRenderLists();
    EXPECT_FLOAT_EQ(planet.GetChildNodes()[2]->GetScale().x, 1.12f) << "the near parts take the distance scale";
    EXPECT_FLOAT_EQ(planet.GetChildNodes()[3]->GetScale().z, 1.12f);
    EXPECT_FLOAT_EQ(planet.GetChildNodes()[4]->GetScale().x, 1.0f);

    planet.SetHidden(true);
    RenderOne(planet);
    EXPECT_TRUE(Passes().empty());
}
