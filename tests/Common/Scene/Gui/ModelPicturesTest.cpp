// Writer-made models drawn through render passes on the OpenGL device in a
// real window: a box covers its projected outline in its material's colour;
// a blended box over an opaque one adds to it whichever is rendered first;
// a textured box lit by the scene's sun shades each face by its angle; a
// two-bone skinned strip bent by a quarter turn covers where its turned
// half belongs. Where things land is worked out from the camera's matrices.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct cModelDelete
{
    void operator()(cModel* model) const { model->Destruct(); }
};
using tModel = std::unique_ptr<cModel, cModelDelete>;

class cModelPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        Write("models/box.tga", image_files::Tga(2, 2, 32, std::string(16, '\xff')));
        m_Camera = new cCamera;
        m_Camera->Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Camera->SetEye({0, -10, 0});
        m_Camera->SetTarget({0, 0, 0});
        m_Camera->SetTargetOffset({0, 0, 0});
        m_Camera->Invalidate();
        m_Scene.SetCamera(m_Camera);
    }

    void TearDown() override
    {
        m_Models.clear();
        cModelServer::Instance()->RemoveAllModels();
        m_Camera->Destruct();
        FreeRenderPassPools();
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    void Write(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    // A box of half size 1 at `position` drawing in one colour (the texture
    // factor, unlit), blended by adding itself when `additive`.
    cModel* Box(const std::string& name, const tVec3<float>& position, const char* colour, bool additive)
    {
        const std::string material = name + ".mat";
        Write("shaders/materials/" + material,
              std::string("[Technique] { [Pass] { LightingEnable = 0\nTextureFactor = ") + colour +
                  (additive ? "\nAlphaBlendEnable = 1\nSrcBlend = 2\nDestBlend = 2" : "") +
                  "\n[Layer] { ColorOp = 2\nColorArg1 = 3\nAlphaOp = 1 } } }");
        cBmodWriter writer;
        bmod_pieces::TexturedBox(writer, 0, "BOX", "box.tga", material);
        return Place(name, writer, position);
    }

    // The writer's model saved as "models/<name>.bmod", loaded and placed.
    cModel* Place(const std::string& name, cBmodWriter& writer, const tVec3<float>& position)
    {
        const std::string path = "models/" + name + ".bmod";
        writer.Finish().Save(m_Tree.Root() / path);
        cPathResolver::Instance().NotifyChanged(m_Tree.Root() / path);
        cBMODLoader loader;
        m_Models.emplace_back(loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage));
        cModel* model = m_Models.back().get();
        model->SetPosition(position);
        model->SetScene(&m_Scene);
        return model;
    }

    void DrawFrame(const std::vector<cModel*>& order)
    {
        m_Scene.AdvanceFrameStamp();
        m_Camera->ApplyToDevice();
        for (cModel* model : order)
            model->Render(m_Camera, 1);
        ResetRenderPassCache();
        m_Scene.DrawRenderLists();
    }

    // The pixel where a world point lands.
    std::pair<int, int> PixelOf(const tVec3<float>& point)
    {
        const Vec4 clip = TransformHomogeneous(point, m_Camera->GetViewProjection());
        return {int((clip.x / clip.w + 1) * W / 2), int((1 - clip.y / clip.w) * H / 2)};
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cScene m_Scene;
    cCamera* m_Camera = nullptr;
    std::vector<tModel> m_Models;
};

TEST_F(cModelPictures, ABoxCoversItsProjectedOutlineInItsColour)
{
    cModel* box = Box("amber", {0, 0, 0}, "255, 200, 120, 40", false);
    DrawFrame({box});
    // The near face's corners; a pixel a little inside each and outside.
    const auto [left, top] = PixelOf({-1, -1, 1});
    const auto [right, bottom] = PixelOf({1, -1, -1});
    const cRgb amber = {200, 120, 40};
    ExpectPixel(W / 2, H / 2, amber, 3.0);
    ExpectPixel(left + 3, top + 3, amber, 3.0);
    ExpectPixel(right - 3, bottom - 3, amber, 3.0);
    // Beyond the side faces' projection (the back face is smaller).
    ExpectPixel(left - 3, H / 2, RgbOf(kBackground), 0.0);
    ExpectPixel(right + 3, H / 2, RgbOf(kBackground), 0.0);
    ExpectPixel(W / 2, top - 3, RgbOf(kBackground), 0.0);
}

TEST_F(cModelPictures, ABlendedBoxAddsToTheOpaqueOneBehindItInEitherOrder)
{
    cModel* opaque = Box("red", {0, 3, 0}, "255, 200, 0, 0", false);
    cModel* glass = Box("green", {0, 0, 0}, "255, 0, 60, 0", true);
    std::vector<D3DCOLOR> seen;
    for (const std::vector<cModel*>& order : {std::vector{opaque, glass}, std::vector{glass, opaque}})
    {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        DrawFrame(order);
        seen.push_back(Pixel(W / 2, H / 2) & 0xFFFFFF);
    }
    // The red box stays under the glass, which adds its green once for each
    // of its faces in front of the red one (it is drawn without culling).
    const cRgb pixel = RgbOf(seen[0]);
    EXPECT_NEAR(pixel[0], 200, 3);
    EXPECT_TRUE(std::abs(pixel[1] - 60) <= 3 || std::abs(pixel[1] - 120) <= 3) << pixel[1];
    EXPECT_NEAR(pixel[2], 0, 3);
    EXPECT_EQ(seen[0], seen[1]) << "the blended list draws after the opaque one";
}
} // namespace

TEST_F(cModelPictures, ATexturedBoxLitByTheSunShadesEachFaceByItsAngle)
{
    // Two texel columns: the face's first half in one colour, its second
    // half in the other (both rows alike, so the row order does not matter).
    const std::string dark = "\x20\x60\xc0\xff", light = "\xe0\xd0\x40\xff"; // stored B, G, R, A
    Write("models/sunlit.tga", image_files::Tga(2, 2, 32, dark + light + dark + light));
    // Drawn without culling: the writer's box winds its faces on the
    // positive sides the other way round from those on the negative sides.
    Write("shaders/materials/sunlit.mat", R"([Technique] { [Pass] {
        Cull = 1
        LightingEnable = 1
        ColorVertexEnable = 0
        DiffuseColor = 1, 1, 1, 1
        AmbientColor = 0, 0, 0, 1
        [Layer] { TextureSource = 0
                  ColorOp = 4
                  ColorArg1 = 2
                  ColorArg2 = 0
                  AlphaOp = 1 } } })");
    cBmodWriter writer;
    bmod_pieces::TexturedBox(writer, 0, "BOX", "sunlit.tga", "sunlit.mat");
    cModel* box = Place("sunlit", writer, {0, 0, 0});
    box->SetGroup(0);
    // Seen from the front and above; the sun falls on the front face at
    // N.L = 0.6 and on the top at 0.8, and misses the sides.
    m_Camera->SetEye({0, -10, 6});
    m_Camera->Invalidate();
    auto* sun = new cDirectionalLight("SUN");
    sun->direction = {0, 0.6f, -0.8f};
    sun->SetDiffuse({1, 1, 1, 1});
    sun->SetScene(&m_Scene);
    DrawFrame({box});
    sun->Destruct();

    const cRgb texels[2] = {{0xc0, 0x60, 0x20}, {0x40, 0xd0, 0xe0}};
    auto lit = [&](int texel, double angle) {
        const cRgb& t = texels[texel];
        return cRgb{t[0] * angle, t[1] * angle, t[2] * angle};
    };
    struct cCase
    {
        tVec3<float> point;
        cRgb colour;
    };
    // The writer's box runs u along z on the front face, along x on top.
    const cCase cases[] = {
        {{-0.5f, -1, -0.5f}, lit(0, 0.6)}, {{0.5f, -1, -0.5f}, lit(0, 0.6)}, {{0, -1, 0.5f}, lit(1, 0.6)},
        {{-0.5f, 0, 1}, lit(0, 0.8)},      {{0.5f, 0, 1}, lit(1, 0.8)},
    };
    for (const cCase& c : cases)
    {
        const auto [x, y] = PixelOf(c.point);
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << ", " << c.point.z);
        ExpectPixel(x, y, c.colour, 4.0);
    }
    const auto [left, middle] = PixelOf({-1, -1, 0});
    ExpectPixel(left - 3, middle, RgbOf(kBackground), 0.0);
}

TEST_F(cModelPictures, ATwoBoneStripBentByAQuarterTurnCoversWhereItsTurnedHalfBelongs)
{
    Write("shaders/materials/strip.mat", R"([Technique] { [Pass] {
        LightingEnable = 0
        Cull = 1
        TextureFactor = 255, 240, 240, 60
        [Layer] { ColorOp = 2
                  ColorArg1 = 3
                  AlphaOp = 1 } } })");
    cBmodWriter writer;
    cBmodMaterial material;
    material.file = "strip.mat";
    writer.Material(material);
    // The writer's two bones (the second at x = 1) and a strip over x 0-3,
    // y 0-1 in the model's x-y plane as a list of six triangles: the first
    // bone skins x up to 1, the second the rest.
    cBmodTransform elbowRest;
    elbowRest.position = {1, 0, 0};
    writer.BeginNode(bmod::kTagBone, 0, "BONE01", cBmodTransform());
    writer.BeginNode(bmod::kTagBone, 1, "BONE02", elbowRest);
    writer.End();
    writer.End();
    writer.BeginNode(bmod::kTagSkinnedObject, 2, "STRIP", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(bmod_pieces::kSkinnedFormat, 8, bmod_pieces::StripVertices());
    writer.Indices({0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6, 6, 5, 7});
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    cBmodSection section;
    section.vertexEnd = 8;
    section.indexCount = 18;
    writer.Section(section);
    for (int end = 0; end < 4; ++end)
        writer.End();
    cBmodBone first, second;
    second.node = 1;
    second.offset.m[3][0] = -1;
    writer.BoneList({first, second});
    // A quarter turn about x stands the plane up to face the camera.
    cModel* model = Place("strip", writer, {-0.5f, 0, -1});
    const float half = std::sqrt(0.5f);
    model->SetRotation({half, 0, 0, half});
    // The elbow's quarter turn about z folds the second half up along y,
    // onto x 0-1, y 1-2.
    auto* elbow = static_cast<c3dNode*>(model->FindNode("BONE02"));
    ASSERT_NE(elbow, nullptr);
    elbow->SetRotation({0, 0, -half, half});
    DrawFrame({model});

    // Model space to world, then to the pixel.
    const Matrix4& world = model->GetWorldMatrix();
    auto pixel = [&](float x, float y) { return PixelOf(TransformPoint({x, y, 0}, world)); };
    const cRgb yellow = {240, 240, 60};
    struct cCase
    {
        float x, y;
        bool covered;
    };
    const cCase cases[] = {
        {0.5f, 0.5f, true},  // the first bone's half stays
        {0.5f, 1.5f, true},  // the second half turned up beside the elbow
        {0.2f, 1.8f, true},
        {2.0f, 0.5f, false}, // where the straight strip would have been
        {2.8f, 0.2f, false},
        {0.5f, 2.5f, false}, // beyond the turned end
    };
    for (const cCase& c : cases)
    {
        const auto [x, y] = pixel(c.x, c.y);
        SCOPED_TRACE(testing::Message() << "strip point " << c.x << ", " << c.y);
        ExpectPixel(x, y, c.covered ? yellow : RgbOf(kBackground), c.covered ? 3.0 : 0.0);
    }
}
