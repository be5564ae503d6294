// Writer-made models drawn through render passes on the OpenGL device in a
// real window: a box covers its projected outline in its material's colour,
// and a blended box over an opaque one adds to it whichever is rendered
// first. Where the box lands is worked out from the camera's matrices.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Math/ClipPoint.h"
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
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
        writer.Finish().Save(m_Tree.Root() / ("models/" + name + ".bmod"));
        cPathResolver::Instance().NotifyChanged(m_Tree.Root() / ("models/" + name + ".bmod"));
        cBMODLoader loader;
        m_Models.emplace_back(loader.Load(cDynamicModel::GetTag(), ("models/" + name + ".bmod").c_str(), 0, 42,
                                          cModelServer::kBufferUsage));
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
        const cClipPoint clip = TransformToClip(point, m_Camera->GetViewProjection());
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
