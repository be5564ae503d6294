// The landscape as the game's view draws it, through the OpenGL device in a
// real window: a flat level of two meshes, each one terrain tile of its own
// flat colour, seen from above at a slant. Every tile's colour shows where
// the camera sees its ground; ground raised by a rebuild shows where the
// background was and hides what lies behind it; the fog-of-war greys, the
// editor's shading switch, the colour coder's overlay and a quad laid on
// the ground each change the colours as the device's rules say.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/Scene/CountedReference.h"
#include "Common/Scene/Light.h"
#include "Common/Win32/Texture.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Game/Terrain/TerrainQuads.h"

#include "LandscapeFixture.h"
#include "TerrainTestSupport.h"
#include "TestSupport/DataRootGuard.h"

#include <bit>
#include <cmath>
#include <memory>

using namespace landscape_fixture;

namespace
{
// The terrain textures reach the device in 16 bits: a channel keeps 5 or 6 bits.
constexpr double kSixteenBitTolerance = 9.0;
// The ground in the middle of each tile.
const tVec3<float> kLeftMiddle = {kMeshSize / 2, kMeshSize / 2, 0};
const tVec3<float> kRightMiddle = {kMeshSize * 1.5f, kMeshSize / 2, 0};

cRgb Scaled(D3DCOLOR colour, double factor)
{
    const cRgb rgb = RgbOf(colour);
    return {rgb[0] * factor, rgb[1] * factor, rgb[2] * factor};
}

// A colour blended over another with the alpha (0 to 1).
cRgb Over(D3DCOLOR top, double alpha, D3DCOLOR under)
{
    const cRgb a = RgbOf(top), b = RgbOf(under);
    return {a[0] * alpha + b[0] * (1 - alpha), a[1] * alpha + b[1] * (1 - alpha), a[2] * alpha + b[2] * (1 - alpha)};
}

class cLandscapePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        cGLPictures::SetUp();
        RunStartupRegistration();
        WriteTree(m_Tree, VANTREL_DATA_DIR);
        m_Scene.CreateSectorGrid(4, 4, {0, 0, -100}, {2 * kMeshSize, 2 * kMeshSize, 100});
        // The camera came before the device: it takes the whole back buffer now.
        m_Camera.Set({0, 0}, {float(W), float(H)}, {W / 2.0f, H / 2.0f});
        m_Scene.SetCamera(&m_Camera);
        m_Camera.SetTargetOffset({0, 0, 0});
        // Above the seam between the tiles, looking down at a slant across both.
        m_Camera.SetEye({kMeshSize, -30, 70});
        m_Camera.SetTarget({kMeshSize, kMeshSize / 2, 0});
        MakeServer(nullptr, nullptr);
    }

    // The landscape over the fixture's heights with a fog map and a colour coder (null: none).
    void MakeServer(const cWorldTerrainMap* fog, const cLandscapeColorCoder* coder)
    {
        m_Server.reset();
        m_Server = std::make_unique<cHeightMapMeshServer>(m_Heights, fog, coder, 1, Textures(), &m_Scene);
    }

    void TearDown() override
    {
        m_Server.reset();
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    // One frame as the game's view draws it: the marked ground rebuilt,
    // the scene prepared and rendered on a cleared back buffer, the colour
    // coder's overlay over it.
    void Frame()
    {
        m_Server->RefreshMarked();
        m_Camera.Invalidate();
        m_Scene.Prepare(0);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
        cGfxLandscapeOverlayDrawer overlay;
        m_Server->DrawOverlay(FrustumSides(m_Camera), overlay);
    }

    void ExpectAt(const tVec3<float>& point, const cRgb& colour, double tolerance = kSixteenBitTolerance) const
    {
        const Vec4 p = m_Scene.ProjectToViewport(point);
        ExpectPixel(int(std::lround(p.x)), int(std::lround(p.y)), colour, tolerance);
    }

    void ExpectTiles(const cRgb& left, const cRgb& right) const
    {
        ExpectAt(kLeftMiddle, left);
        ExpectAt(kRightMiddle, right);
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLandscapeMap m_Heights;
    cCamera m_Camera;
    cScene m_Scene;
    std::unique_ptr<cHeightMapMeshServer> m_Server;
};
} // namespace

TEST_F(cLandscapePictures, EachTileShowsItsColourWhereTheCameraSeesItsGround)
{
    Frame();
    for (float y : {16.0f, 32.0f, 48.0f})
    {
        SCOPED_TRACE(y);
        ExpectAt({kMeshSize / 2, y, 0}, RgbOf(kTileColours[0]));
        ExpectAt({kMeshSize * 1.5f, y, 0}, RgbOf(kTileColours[1]));
    }
}

TEST_F(cLandscapePictures, GroundRaisedByARebuildStandsUpInFrontOfTheBackground)
{
    // In the air above the far edge of the right tile: nothing behind it.
    const tVec3<float> air = {kMeshSize * 1.5f, kMeshSize, 30};
    Frame();
    ExpectAt(air, RgbOf(kBackground), 2.5);

    // A wall along the far edge of the right tile's mesh, marked and drawn
    // at the next frame.
    for (int j = 30; j < kRows; ++j)
        for (int i = 32; i < kColumns; ++i)
            m_Heights.SetCell(i, j, 60);
    m_Server->Rebuild(kMeshSize, 60, kMeshSize, 4);
    Frame();
    ExpectAt(air, RgbOf(kTileColours[1]));
}

TEST_F(cLandscapePictures, AHillHidesTheTileBehindIt)
{
    // Low over the left tile's near edge, looking across it at the right one.
    m_Camera.SetEye({-40, kMeshSize / 2, 40});
    m_Camera.SetTarget(kRightMiddle);
    Frame();
    ExpectAt(kRightMiddle, RgbOf(kTileColours[1]));

    // A ridge 30 high across the left tile, near its far side.
    for (int j = 0; j < kRows; ++j)
        for (int i = 25; i <= 30; ++i)
            m_Heights.SetCell(i, j, 30);
    m_Server->Rebuild(48, 0, 16, kMeshSize);
    Frame();
    ExpectAt(kRightMiddle, RgbOf(kTileColours[0]));
}

TEST_F(cLandscapePictures, FogOfWarGreysDarkenTheGroundOnlyWhereTheyChanged)
{
    cLandscapeMap fog(255);
    MakeServer(&fog, nullptr);
    Frame();
    ExpectTiles(RgbOf(kTileColours[0]), RgbOf(kTileColours[1]));

    // Half light over the left mesh; its last column, shared with the right
    // mesh, stays lit.
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < 32; ++i)
            fog.SetCell(i, j, 128);
    m_Server->MarkFog(0, 0, 60, kMeshSize);
    Frame();
    ExpectTiles(Scaled(kTileColours[0], 128 / 255.0), RgbOf(kTileColours[1]));
}

TEST_F(cLandscapePictures, TheShadingSwitchLightsTheGroundWithTheAmbientColourAlone)
{
    // A white sun straight above, as the world has one. The landscape's
    // vertices carry no normals: lit, only the ambient light reaches them,
    // whatever their fog grey.
    auto* sun = new cDirectionalLight("SUN");
    sun->SetDiffuse({1, 1, 1, 1});
    sun->direction = {0, 0, -1};
    sun->SetScene(&m_Scene);
    m_Scene.SetAmbientColor(0xFF808080);
    cLandscapeMap fog(64);
    MakeServer(&fog, nullptr);
    ASSERT_FALSE(m_Server->GetLighting());
    Frame();
    ExpectTiles(Scaled(kTileColours[0], 64 / 255.0), Scaled(kTileColours[1], 64 / 255.0));

    m_Server->SetLighting(true);
    Frame();
    ExpectTiles(Scaled(kTileColours[0], 128 / 255.0), Scaled(kTileColours[1], 128 / 255.0));

    m_Server->SetLighting(false);
    Frame();
    ExpectTiles(Scaled(kTileColours[0], 64 / 255.0), Scaled(kTileColours[1], 64 / 255.0));
}

TEST_F(cLandscapePictures, TheOverlayBlendsTheLegendColoursOfTheMapOverTheGround)
{
    // "TerrainType": Open (0) red at alpha 128, Marsh (2) blue at alpha 200.
    m_Tree.Write("Inf/TerrainMaps.inf", kFixtureMaps);
    cTerrainMapServer maps(2 * kMeshSize, kMeshSize, nullptr);
    cTerrainMap& types = *maps.FindMap("TerrainType");
    for (int y = 0; y < types.GetHeight(); ++y)
        for (int x = int(kMeshSize); x < types.GetWidth(); ++x)
            types.SetValue(x, y, 2);
    cLandscapeColorCoder coder(maps);
    MakeServer(nullptr, &coder);
    Frame();
    ExpectTiles(RgbOf(kTileColours[0]), RgbOf(kTileColours[1]));

    coder.SetOverlayMap("TerrainType");
    Frame();
    ExpectTiles(Over(0xFFFF0000, 128 / 255.0, kTileColours[0]), Over(0xFF0000FF, 200 / 255.0, kTileColours[1]));

    coder.SetOverlayMap("");
    Frame();
    ExpectTiles(RgbOf(kTileColours[0]), RgbOf(kTileColours[1]));
}

TEST_F(cLandscapePictures, AQuadBlendsHalfOverTheGroundSeenThroughTheCameraAndItsFog)
{
    constexpr D3DCOLOR kQuadColour = 0xFF20F040;
    m_Tree.Write("gfx/quad.tga", FlatTga(kQuadColour));
    cDirFinder::Forget();
    const tTextureReference texture(cGfxApi::GetTexture("gfx/quad.tga"));
    ASSERT_NE(texture.Get(), nullptr);
    DropTextureReference(*texture.Get()); // the fetch's own reference
    cTexture::Upload(*texture.Get(), cGfxApiBuffer::kHasDeviceObject);

    Frame();
    // The fixture's ground is flat at height 0. Whatever drew before left
    // the transforms of the camera's own space, as the rain does: the quad
    // is still seen through the world's camera.
    const cGroundHeights flat([](float, float) { return 0.0f; });
    const D3DMATRIX identity = std::bit_cast<D3DMATRIX>(IdentityMatrix4);
    cGfxApi::SetTransform(D3DTS_VIEW, identity);
    cGfxApi::SetTransform(D3DTS_PROJECTION, identity);
    DrawTerrainQuad({flat, &m_Camera}, kLeftMiddle.x, kLeftMiddle.y, 8, 0, texture.Get(), 128, nullptr, 1, 1);
    ExpectAt(kLeftMiddle, Over(kQuadColour, 128 / 255.0, kTileColours[0]));
    // Beside the quad's square the ground is as drawn.
    ExpectAt({kLeftMiddle.x, kLeftMiddle.y - 16, 0}, RgbOf(kTileColours[0]));
    ExpectAt(kRightMiddle, RgbOf(kTileColours[1]));

    // In fog that is thick from just before the eye on, the quad takes the
    // fog's colour as the ground does.
    constexpr D3DCOLOR kFogColour = 0xFF8040C0;
    m_Camera.SetMode(cFog::kModeLinear);
    m_Camera.SetStart(0.0f);
    m_Camera.SetEnd(1.0f);
    m_Camera.SetColor(kFogColour);
    Frame();
    ExpectAt(kRightMiddle, RgbOf(kFogColour));
    DrawTerrainQuad({flat, &m_Camera}, kLeftMiddle.x, kLeftMiddle.y, 8, 0, texture.Get(), 128, nullptr, 1, 1);
    ExpectAt(kLeftMiddle, RgbOf(kFogColour));
}
