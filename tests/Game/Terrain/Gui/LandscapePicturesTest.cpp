// The landscape as the game's view draws it, through the OpenGL device in a
// real window: a flat level of two meshes, each one terrain tile of its own
// flat colour, seen from above at a slant; every tile's colour shows where
// the camera sees its ground, and ground raised by a rebuild shows where
// the background was.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Game/Terrain/HeightMapMesh.h"

#include "LandscapeFixture.h"
#include "TestSupport/DataRootGuard.h"

#include <cmath>
#include <memory>

using namespace landscape_fixture;

namespace
{
// The terrain textures reach the device in 16 bits: a channel keeps 5 or 6 bits.
constexpr double kSixteenBitTolerance = 9.0;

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
        m_Server = std::make_unique<cHeightMapMeshServer>(m_Heights, nullptr, nullptr, 1, Textures(), &m_Scene);
    }

    void TearDown() override
    {
        m_Server.reset();
        cDirFinder::Forget();
        cGLPictures::TearDown();
    }

    // One frame as the game's view draws it: the marked ground rebuilt,
    // the scene prepared and rendered on a cleared back buffer.
    void Frame()
    {
        m_Server->RefreshMarked();
        m_Camera.Invalidate();
        m_Scene.Prepare(0);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
    }

    void ExpectAt(const tVec3<float>& point, D3DCOLOR colour, double tolerance = kSixteenBitTolerance) const
    {
        const Vec4 p = m_Scene.ProjectToViewport(point);
        ExpectPixel(int(std::lround(p.x)), int(std::lround(p.y)), RgbOf(colour), tolerance);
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
        ExpectAt({kMeshSize / 2, y, 0}, kTileColours[0]);
        ExpectAt({kMeshSize * 1.5f, y, 0}, kTileColours[1]);
    }
}

TEST_F(cLandscapePictures, GroundRaisedByARebuildStandsUpInFrontOfTheBackground)
{
    // In the air above the far edge of the right tile: nothing behind it.
    const tVec3<float> air = {kMeshSize * 1.5f, kMeshSize, 30};
    Frame();
    ExpectAt(air, kBackground, 2.5);

    // A wall along the far edge of the right tile's mesh, marked and drawn
    // at the next frame.
    for (int j = 30; j < kRows; ++j)
        for (int i = 32; i < kColumns; ++i)
            m_Heights.SetCell(i, j, 60);
    m_Server->Rebuild(kMeshSize, 60, kMeshSize, 4);
    Frame();
    ExpectAt(air, kTileColours[1]);
}
