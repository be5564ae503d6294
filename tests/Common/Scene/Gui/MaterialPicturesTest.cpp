// Material passes drawing through the camera on the OpenGL device in a real
// window: lighting by a directional light and linear fog, with the expected
// colours worked out from the Direct3D rules.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
struct cPositionNormal
{
    float x, y, z, nx, ny, nz;
};

class cMaterialPictures : public cGLPictures
{
protected:
    std::unique_ptr<cMaterial> LoadMaterial(const std::string& name, const std::string& text)
    {
        const std::string path = "shaders/materials/" + name;
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(path, text));
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, path.c_str());
        return std::make_unique<cMaterial>(path.c_str(), nullptr, nullptr, false);
    }

    // A camera at `eye` looking at `target`, its offsets zero, its view and
    // projection (and fog) on the device, and an identity world matrix.
    static void Aim(cCamera& camera, const tVec3<float>& eye, const tVec3<float>& target)
    {
        camera.SetEye(eye);
        camera.SetTarget(target);
        camera.SetTargetOffset({0, 0, 0});
        camera.Invalidate();
        camera.ApplyToDevice();
        const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        cGfxApi::GetDevice()->SetTransform(D3DTS_WORLD, &identity);
    }

    // A square of side 2 * half in the plane y = depth, x centred, z from
    // bottom to top, facing -y.
    static void DrawSquare(float depth, float half, float bottom, float top)
    {
        const cPositionNormal quad[4] = {{-half, depth, top, 0, -1, 0},
                                         {half, depth, top, 0, -1, 0},
                                         {-half, depth, bottom, 0, -1, 0},
                                         {half, depth, bottom, 0, -1, 0}};
        cGfxApi::SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL);
        cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cPositionNormal));
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};

TEST_F(cMaterialPictures, AQuadLitByADirectionalLightThroughAMaterialPass)
{
    const auto material = LoadMaterial("lit.mat", R"([Technique] { [Pass] {
        [Layer] { ColorOp = 2
                  ColorArg1 = 0
                  AlphaOp = 1 }
        LightingEnable = 1
        ColorVertexEnable = 0
        ZFunc = 4
        DiffuseColor = 0.8, 0.6, 0.4, 1
        AmbientColor = 0.5, 0.5, 0.5, 1 } })");
    cCamera camera;
    Aim(camera, {0, -10, 0}, {0, 0, 0});
    cDirectionalLight light;
    light.direction = {0, 0.6f, 0.8f};
    light.SetDiffuse({1, 1, 1, 1});
    light.Apply(nullptr, 0);
    cGfxApi::GetDevice()->LightEnable(0, true);
    cGfxApi::SetRenderState(D3DRS_AMBIENT, 0xFF404040);

    material->GetPass(0).Apply(nullptr, &camera);
    DrawSquare(0, 3, -3, 3);

    // The light meets the square at N.L = 0.6; the ambient light is 0x40.
    const double diffuse[3] = {0.8, 0.6, 0.4};
    cRgb expected;
    for (int c = 0; c < 3; ++c)
        expected[c] = 255 * std::min(1.0, diffuse[c] * 0.6 + 0.5 * 0x40 / 255.0);
    ExpectPixel(W / 2, H / 2, expected, 3.0);
    ExpectPixel(W / 2 + 10, H / 2 - 10, expected, 3.0);
    ExpectPixel(3, 3, RgbOf(kBackground), 0.0);
}

TEST_F(cMaterialPictures, LinearFogAtAKnownDepth)
{
    // Red from the texture factor; one pass opaque, one adding itself to
    // what lies behind, which fog must darken towards black, not blue.
    const auto material = LoadMaterial("fogged.mat", R"([Technique] {
        [Pass] { [Layer] { ColorOp = 2
                           ColorArg1 = 3
                           AlphaOp = 1 }
                 LightingEnable = 0
                 TextureFactor = 255, 255, 0, 0 }
        [Pass] { [Layer] { ColorOp = 2
                           ColorArg1 = 3
                           AlphaOp = 1 }
                 LightingEnable = 0
                 TextureFactor = 255, 255, 0, 0
                 AlphaBlendEnable = 1
                 SrcBlend = 2
                 DestBlend = 2 } })");
    cCamera camera;
    camera.SetMode(cFog::kModeLinear);
    camera.SetStart(5.0f);
    camera.SetEnd(15.0f);
    camera.SetColor(0xFF0000FF);
    Aim(camera, {0, 0, 0}, {0, 10, 0});

    // Both squares lie at depth 10, halfway into the fog.
    material->GetPass(0).Apply(nullptr, &camera);
    DrawSquare(10, 3, 0.5f, 3);
    material->GetPass(1).Apply(nullptr, &camera);
    DrawSquare(10, 3, -3, -0.5f);

    const double fog = (15.0 - 10.0) / (15.0 - 5.0);
    ExpectPixel(W / 2, 40, {255 * fog, 0, 255 * (1 - fog)}, 3.0);
    const cRgb background = RgbOf(kBackground);
    ExpectPixel(W / 2, 80, {std::min(255.0, background[0] + 255 * fog), background[1], background[2]}, 3.0);
    ExpectPixel(W / 2, H / 2, RgbOf(kBackground), 0.0);
}
} // namespace
