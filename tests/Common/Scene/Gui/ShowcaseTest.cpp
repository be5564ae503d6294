// The showcase scene drawn through cScene on the OpenGL device in a real
// window: a lit textured box that its first animation section moves, fog,
// blended boxes drawn back to front, a skinned arm with a bone turned and
// a morphing face at its weights 0 and 1. Expected colours come from the
// Direct3D lighting, fog and blending rules; expected places from the
// camera's projection.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/BMODLoaderVariants.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "Showcase.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kSceneAmbient = 0xFF404040;
// The sun falls on the box's front (facing -y) at cos = 0.6.
const tVec3<float> kSunOnTheFront = {0, 0.6f, 0.8f};

class cShowcasePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        m_PreviousLog = cPathResolver::Instance().GetLogFolder();
        m_Tree.MakeFolder("log");
        cPathResolver::Instance().SetLogFolder(m_Tree.Root() / "log");
        m_PreviousBox = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        showcase::WriteShowcase(m_Tree, VANTREL_DATA_DIR);
    }

    void TearDown() override
    {
        cModelServer::Instance()->RemoveAllModels();
        showcase::ReleaseSharedMaterials();
        CloseAllLogChannels();
        SetMessageBoxHandler(m_PreviousBox);
        cPathResolver::Instance().SetLogFolder(m_PreviousLog);
        cGLPictures::TearDown();
    }

    // The visual clock, which fades the flares, from 0.
    static void StartClock()
    {
        VisualTimerServer.SetSourceTime(0);
        ResetOnOwnTime(VisualTimerServer);
        VisualTimerServer.Update();
    }
    static void AdvanceClock(int32_t milliseconds)
    {
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + milliseconds);
        VisualTimerServer.Update();
    }

    static void ClearBackBuffer()
    {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    }

    static D3DCOLOR PixelAt(const tVec2& p) { return Pixel(int(std::lround(p.x)), int(std::lround(p.y))); }
    static void ExpectAt(const tVec2& p, const cRgb& expected, double tolerance = 3.0)
    {
        ExpectPixel(int(std::lround(p.x)), int(std::lround(p.y)), expected, tolerance);
    }

    // A camera `eye` looking at `target`.
    static void Aim(cShowcaseScene& shown, const tVec3<float>& eye, const tVec3<float>& target)
    {
        shown.camera.SetEye(eye);
        shown.camera.SetTarget(target);
    }

    // The scene's ambient light, and the eye 6 units in front of the
    // origin (the box's front face 5 units ahead).
    static void LookAtTheFront(cShowcaseScene& shown)
    {
        shown.scene.SetAmbientColor(kSceneAmbient);
        Aim(shown, {0, -6, 0}, {0, 0, 0});
    }

    // The box read by the reader, alone in front of the eye, on a cleared
    // back buffer.
    template <class tLoader>
    static void DrawBoxReadBy()
    {
        ClearBackBuffer();
        cShowcaseScene shown(kSunOnTheFront);
        LookAtTheFront(shown);
        shown.PlaceWith<tLoader>(showcase::kBox, {0, 0, 0});
        shown.Frame();
    }

    // The box's texel times the lit white surface: the sun at `cosine` to
    // the face and the scene's ambient.
    static cRgb LitBox(double cosine)
    {
        const double light = std::min(1.0, cosine + (kSceneAmbient & 0xFF) / 255.0);
        const cRgb texel = RgbOf(showcase::kBoxTexel);
        return {texel[0] * light, texel[1] * light, texel[2] * light};
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    std::filesystem::path m_PreviousLog;
    tMessageBoxHandler m_PreviousBox;
};

TEST_F(cShowcasePictures, TheLitBoxFollowsItsFirstAnimationSection)
{
    cShowcaseScene shown(kSunOnTheFront);
    LookAtTheFront(shown);
    shown.Place(showcase::kBox, {0, 0, 0});

    shown.Animate(0, showcase::kMoverLength);
    shown.Frame();
    ExpectPixel(W / 2, H / 2, LitBox(0.6));
    const tVec2 rightOfIt = shown.PixelOf({1.5f, -1, 0});
    const tVec2 leftEdge = shown.PixelOf({-0.5f, -1, 0});
    ExpectAt(rightOfIt, RgbOf(kBackground), 0);
    ExpectAt(leftEdge, LitBox(0.6));

    // Halfway through the second lap: one unit along x.
    ClearBackBuffer();
    shown.Animate(1.5f * showcase::kMoverLength, showcase::kMoverLength);
    shown.Frame();
    ExpectAt(rightOfIt, LitBox(0.6));
    ExpectAt(leftEdge, RgbOf(kBackground), 0);
}

TEST_F(cShowcasePictures, TheStreamAndPlantReadersBoxDrawsFromItsOwnStreams)
{
    // Geometry, normals and texture coordinates in one stream, the colours
    // (which this material does not use) in the next: lit as the plain box.
    DrawBoxReadBy<cBMODLoaderStream>();
    ExpectPixel(W / 2, H / 2, LitBox(0.6));
    // The plant's vertices keep no normals: only the ambient light reaches
    // them.
    DrawBoxReadBy<cBMODLoaderPlant>();
    ExpectPixel(W / 2, H / 2, LitBox(0));
}

TEST_F(cShowcasePictures, LinearFogFadesTheBoxByItsDepth)
{
    cShowcaseScene shown(kSunOnTheFront);
    LookAtTheFront(shown);
    shown.camera.SetMode(cFog::kModeLinear);
    shown.camera.SetStart(3);
    shown.camera.SetEnd(13);
    shown.camera.SetColor(0xFF0000FF);
    shown.Place(showcase::kBox, {0, 0, 0});
    shown.Animate(0, showcase::kMoverLength);
    shown.Frame();

    // The front face lies 5 units ahead.
    const double fog = (13.0 - 5.0) / (13.0 - 3.0);
    const cRgb lit = LitBox(0.6);
    ExpectPixel(W / 2, H / 2, {lit[0] * fog, lit[1] * fog, lit[2] * fog + 255 * (1 - fog)});
}

TEST_F(cShowcasePictures, BlendedBoxesAreDrawnBackToFrontWhateverTheirOrder)
{
    cShowcaseScene shown(kSunOnTheFront);
    Aim(shown, {0, -6, 0}, {0, 0, 0});
    // The near box enters first, so only the sort puts it last.
    shown.Place(showcase::kGreenGlass, {-0.8f, -3, 0});
    shown.Place(showcase::kRedGlass, {0, 0, 0});
    shown.Frame();

    // Each box blends its colour twice (its front and back faces).
    const auto over = [](D3DCOLOR glass, const cRgb& behind) {
        const double a = (glass >> 24) / 255.0;
        const cRgb colour = RgbOf(glass);
        cRgb result = behind;
        for (int face = 0; face < 2; ++face)
            for (int c = 0; c < 3; ++c)
                result[c] = a * colour[c] + (1 - a) * result[c];
        return result;
    };
    const cRgb background = RgbOf(kBackground);
    ExpectPixel(W / 2, H / 2, over(showcase::kGreenGlassColour, over(showcase::kRedGlassColour, background)));
    // Right of the near box (x up to 0.2) only the far one is seen.
    const tVec2 farOnly = shown.PixelOf({0.8f, -1, 0});
    ASSERT_GT(farOnly.x, shown.PixelOf({0.2f, -2, 0}).x);
    ExpectAt(farOnly, over(showcase::kRedGlassColour, background));
}

TEST_F(cShowcasePictures, TurningTheArmsSecondBoneSwingsTheStripsOuterHalf)
{
    cShowcaseScene shown({0, 0, -1});
    Aim(shown, {1.5f, -3, 5}, {1.5f, 0.5f, 0});
    cModel& arm = shown.Place(showcase::kArm, {0, 0, 0});
    shown.Frame();

    const tVec2 root = shown.PixelOf({0.5f, 0.5f, 0});
    const tVec2 tip = shown.PixelOf({2.7f, 0.5f, 0});
    const tVec2 swung = shown.PixelOf({1.5f, -1.5f, 0});
    const D3DCOLOR skin = PixelAt(root);
    ASSERT_NE(skin & 0xFFFFFF, kBackground & 0xFFFFFF);
    ExpectAt(tip, RgbOf(skin), 1);
    ExpectAt(swung, RgbOf(kBackground), 0);

    // A quarter turn clockwise about z at the second bone (x = 1): the
    // outer half now covers x 1 to 2, y -2 to -1.
    auto& bones = static_cast<cDynamicModel&>(arm).GetBoneReferences();
    ASSERT_EQ(bones.count, 2);
    const float half = std::sqrt(0.5f);
    bones[1].node->SetRotation(Quaternion{0, 0, half, half});
    ClearBackBuffer();
    shown.Frame();
    ExpectAt(root, RgbOf(skin), 1);
    ExpectAt(tip, RgbOf(kBackground), 0);
    ExpectAt(swung, RgbOf(skin), 1);
}

TEST_F(cShowcasePictures, TheFaceRisesWithItsMorphWeight)
{
    cShowcaseScene shown({0, 0, -1});
    Aim(shown, {1, -3, 5}, {1, 1, 0});
    cModel& face = shown.Place(showcase::kFace, {0, 0, 0});
    auto* mesh = dynamic_cast<cMorphed3dObject*>(face.FindNode("FACE"));
    ASSERT_NE(mesh, nullptr);
    // Seen from the eye, the first point lies beyond the flat grid and on
    // the risen one; the second on the flat grid and in front of the risen.
    const tVec2 risen = shown.PixelOf({1, 1.5f, 1});
    const tVec2 flat = shown.PixelOf({1, 0.2f, 0});

    mesh->SetWeightByName("UP", 0);
    shown.Frame();
    // Unlit (the grid has no normals): the shader's ambient level 0.2.
    const cRgb surface = {51, 51, 51};
    ExpectAt(flat, surface, 1);
    ExpectAt(risen, RgbOf(kBackground), 0);

    mesh->SetWeightByName("UP", 1);
    ClearBackBuffer();
    shown.Frame();
    ExpectAt(risen, surface, 1);
    ExpectAt(flat, RgbOf(kBackground), 0);
}
TEST_F(cShowcasePictures, TheFlareGlowsWhileSeenAndFadesWhenHidden)
{
    cShowcaseScene shown(kSunOnTheFront);
    shown.scene.SetAmbientColor(kSceneAmbient);
    Aim(shown, {0, -8, 1.5f}, {0, 0, 1.5f});
    shown.Place(showcase::kBeacon, {0, 0, 0});
    StartClock();
    const tVec2 glow = shown.PixelOf({showcase::kFlareAt[0], showcase::kFlareAt[1], showcase::kFlareAt[2]});
    const cRgb background = RgbOf(kBackground);

    shown.Frame();
    ExpectAt(glow, background, 0); // a new flare starts faded out
    AdvanceClock(1000);
    ClearBackBuffer();
    shown.Frame();
    const cRgb added = {255, 255, background[2]};
    ExpectAt(glow, added);

    // A box between the eye and the flare: the next test finds the flare
    // hidden, and the glow fades out.
    shown.Place(showcase::kBox, {0, -4, 3});
    AdvanceClock(1000);
    ClearBackBuffer();
    shown.Frame();
    AdvanceClock(1000);
    ClearBackBuffer();
    shown.Frame();
    ExpectAt(glow, LitBox(0.6));
}

TEST_F(cShowcasePictures, TheSpriteGroupDrawsItsSpriteInItsColour)
{
    cShowcaseScene shown(kSunOnTheFront);
    Aim(shown, {0, -8, 1.5f}, {0, 0, 1.5f});
    shown.Place(showcase::kBeacon, {0, 0, 0});
    shown.Frame();
    ExpectAt(shown.PixelOf({showcase::kSpriteAt[0], showcase::kSpriteAt[1], showcase::kSpriteAt[2]}),
             RgbOf(showcase::kSpriteColour));
}
} // namespace
