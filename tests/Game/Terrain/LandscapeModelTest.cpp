// The landscape meshes as models of the world's scene, on the recording
// device: device buffers holding each mesh's vertices and the shared
// indices, the tile and detail textures in the material's layers, filing in
// the scene's sector grid (again after a rebuild raises the ground), the
// fog colours rewritten, the lighting switch, and leaving the scene.
#include "Game/Terrain/HeightMapMesh.h"

#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/System/Startup.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Terrain/LandscapeModel.h"

#include "LandscapeFixture.h"
#include "TestSupport/DataRootGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace landscape_fixture;

namespace
{
// Runs a terrain mesh server against a recording device and compares what reached the device, the
// scene and the grid with the meshes' own data. Server() builds the two meshes over m_Heights and
// must come before Mesh, Object or DeviceVertices, which all go through m_Server. Changes to
// heights or fog are written into the maps first, then announced with Rebuild or MarkFog, and the
// tests read the results only after RefreshMarked. The lighting switch is checked without such a
// refresh.
class LandscapeModel : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        StartDevice();
        WriteTree(m_Tree, VANTREL_DATA_DIR);
        // One grid cell per mesh, and a row above them.
        m_Scene.CreateSectorGrid(2, 2, {0, 0, -100}, {2 * kMeshSize, 2 * kMeshSize, 100});
    }

    void TearDown() override
    {
        // The server goes first, while the scene that lists its models and the device that holds
        // its buffers are still up.
        m_Server.reset();
        cDirFinder::Forget();
        cRecordingGfx::TearDown();
    }

    cHeightMapMeshServer& Server(const cWorldTerrainMap* fog = nullptr)
    {
        m_Server = std::make_unique<cHeightMapMeshServer>(m_Heights, fog, nullptr, 1, Textures(), &m_Scene);
        return *m_Server;
    }

    // Index 0 is the mesh at x = 0 and index 1 the one at x = kMeshSize. The cast is to a
    // reference, so a child of another type throws instead of giving null.
    const cHeightMapMesh& Mesh(int index) const
    {
        return dynamic_cast<const cHeightMapMesh&>(*m_Server->GetRoot()->GetChildren().at(size_t(index)));
    }

    // The cast is unchecked; it holds because SetUp made the scene's grid with CreateSectorGrid.
    cSectorGrid& Grid() { return static_cast<cSectorGrid&>(*m_Scene.GetSectorGrid()); }

    // Whether the grid cell over the mesh lists the model.
    bool Filed(int column, cModel& model)
    {
        const tArray<cModel*>& models = Grid().GetCell(column, 0).GetModels();
        return std::find(models.begin(), models.end(), &model) != models.end();
    }

    // The cast to the manager root is unchecked, while the cast of its first node throws if that
    // node is not a static object.
    static cBaseStatic3dObject& Object(const cHeightMapMesh& mesh)
    {
        cBase3dRoot* definition = mesh.GetModel()->GetModel().GetModelDefinition();
        return dynamic_cast<cBaseStatic3dObject&>(*static_cast<cBaseManager3dRoot*>(definition)->GetNodes()[0]);
    }

    // What the device buffer holds, read back from the device.
    static std::vector<cLandscapeVertex> DeviceVertices(const cHeightMapMesh& mesh)
    {
        cVertexBuffer& buffer = *Object(mesh).GetStream(0);
        std::vector<cLandscapeVertex> vertices(buffer.GetVertexCount());
        uint8_t* data = nullptr;
        const uint32_t bytes = uint32_t(vertices.size() * sizeof(cLandscapeVertex));
        // EXPECT_EQ, because ASSERT_EQ returns without a value and so cannot be used in a function
        // that returns one.
        EXPECT_EQ(buffer.GetDeviceBuffer()->Lock(0, bytes, &data, D3DLOCK_READONLY), D3D_OK);
        // The copy is made before Unlock, since the pointer is valid only while the buffer is
        // locked.
        std::memcpy(vertices.data(), data, bytes);
        buffer.GetDeviceBuffer()->Unlock();
        return vertices;
    }

    // The sizes are compared first so that memcmp never reads past the shorter vector. The
    // comparison is by bytes, with no tolerance: 0.0 and -0.0 would count as different.
    static bool SameVertices(const std::vector<cLandscapeVertex>& a, const std::vector<cLandscapeVertex>& b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(cLandscapeVertex)) == 0;
    }

    // Gives back at once the reference taken by the lookup, so the caller owns nothing and uses
    // the pointer only to compare identities.
    static cTexture* Cached(const CString& name)
    {
        cTexture* texture = cGfxApi::GetTexture(name);
        DropTextureReference(*texture);
        return texture;
    }

    // The order of the members matters: m_Root is initialised from m_Tree, and destruction runs
    // backwards, so m_Server would go before the scene and the heights it was built on.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLandscapeMap m_Heights;
    cScene m_Scene;
    std::unique_ptr<cHeightMapMeshServer> m_Server;
};
} // namespace

TEST_F(LandscapeModel, EveryMeshIsAModelOfTheSceneWithItsVerticesIndicesAndTileOnTheDevice)
{
    Server();
    // An ASSERT, as the loop below indexes both children.
    ASSERT_EQ(m_Server->GetRoot()->GetChildren().size(), 2u);
    const std::vector<uint16_t>& shared = *cHeightMapMeshServer::GetSharedIndices();
    for (int index = 0; index < 2; ++index)
    {
        SCOPED_TRACE(index);
        const cHeightMapMesh& mesh = Mesh(index);
        ASSERT_NE(mesh.GetModel(), nullptr);
        cModel& model = mesh.GetModel()->GetModel();
        EXPECT_EQ(model.GetPosition(), (tVec3<float>{index * kMeshSize, 0, 0}));
        EXPECT_EQ(model.GetModelDefinition()->GetName(), mesh.GetName());
        EXPECT_TRUE(SameVertices(DeviceVertices(mesh), mesh.GetVertices()));

        cBaseStatic3dObject& object = Object(mesh);
        EXPECT_EQ(object.GetName(), mesh.GetName() + "obj");
        cIndexBuffer& indices = object.GetIndexBuffer();
        ASSERT_EQ(indices.GetIndexCount(), shared.size());
        uint8_t* data = nullptr;
        // The length is in bytes, two for each 16-bit index.
        ASSERT_EQ(indices.GetDeviceBuffer()->Lock(0, uint32_t(shared.size() * 2), &data, D3DLOCK_READONLY), D3D_OK);
        EXPECT_EQ(std::memcmp(data, shared.data(), shared.size() * 2), 0);
        indices.GetDeviceBuffer()->Unlock();
        const cFaceSection& section = object.GetFaceSections()[0];
        EXPECT_EQ(section.material, 0);
        // A mesh is 32 x 32 cells of two triangles, 2048 in all, on 33 x 33 = 1089 vertices,
        // because a row of 32 cells has 33 corners. That count fits 16-bit indices.
        EXPECT_EQ(section.primitiveCount, 2 * 32 * 32);
        EXPECT_EQ(section.vertexCount, 33 * 33);

        // Each mesh shows its own tile, the detail texture on top.
        cMaterialPass* pass = mesh.GetModel()->GetPass();
        ASSERT_NE(pass, nullptr);
        // Comparing pointers shows that the layer holds the very texture the cache has under that
        // name, not a second copy.
        EXPECT_EQ(pass->GetLayer(0).GetTexture(), Cached(TileName(index * kMeshSize)));
        EXPECT_EQ(pass->GetLayer(1).GetTexture(), Cached(kDetailName));
        // The right name alone would not prove a picture was loaded; this flag shows that the
        // texture has its device object.
        EXPECT_EQ(pass->GetLayer(0).GetTexture()->GetFlags() & cGfxApiBuffer::kHasDeviceObject,
                  cGfxApiBuffer::kHasDeviceObject);
        EXPECT_EQ(pass->LightingEnable, 0);

        EXPECT_TRUE(Filed(index, model));
    }
}

TEST_F(LandscapeModel, ARebuildRewritesTheDeviceVerticesAndFilesTheRaisedMeshWithItsNewHeights)
{
    Server();
    // Column 32 is the edge where mesh 0 ends and mesh 1 begins, so from there on all of mesh 1 is
    // raised.
    for (int j = 0; j < kRows; ++j)
        for (int i = 32; i < kColumns; ++i)
            m_Heights.SetCell(i, j, 40);
    // The rectangle starts at x = kMeshSize and measures kMeshSize each way, which is the ground
    // of mesh 1.
    m_Server->Rebuild(kMeshSize, 0, kMeshSize, kMeshSize);
    m_Server->RefreshMarked();

    const cHeightMapMesh& raised = Mesh(1);
    EXPECT_TRUE(SameVertices(DeviceVertices(raised), raised.GetVertices()));
    EXPECT_FLOAT_EQ(raised.GetVertices()[1].position.z, 40.0f);
    cModel& model = raised.GetModel()->GetModel();
    // The qualified name selects the box of cBoundingHull itself, whatever other GetBox the
    // model's class may have.
    EXPECT_FLOAT_EQ(model.cBoundingHull::GetBox().max.z, 40.0f);
    // The grid's tree grew to the new height, so the scene does not cull the hill.
    EXPECT_GE(Grid().GetCell(1, 0).GetTreeNode()->GetBox().max.z, 40.0f);
    EXPECT_TRUE(Filed(1, model));
}

TEST_F(LandscapeModel, FogColoursReachTheDeviceAndLightingReachesThePass)
{
    cLandscapeMap fog;
    cHeightMapMeshServer& server = Server(&fog);
    EXPECT_EQ(DeviceVertices(Mesh(0))[0].diffuse, 0xFF000000u);
    // A fog value of 128 is 0x80 and goes into red, green and blue alike while alpha stays 0xFF,
    // giving 0xFF808080. The untouched cell gave black, 0xFF000000.
    fog.SetCell(0, 0, 128);
    server.MarkFog(0, 0, 1, 1);
    server.RefreshMarked();
    EXPECT_EQ(DeviceVertices(Mesh(0))[0].diffuse, 0xFF808080u);
    EXPECT_TRUE(SameVertices(DeviceVertices(Mesh(0)), Mesh(0).GetVertices()));

    server.SetLighting(true);
    for (int index = 0; index < 2; ++index)
        EXPECT_EQ(Mesh(index).GetModel()->GetPass()->LightingEnable, 1);
}

TEST_F(LandscapeModel, AMissingTileKeepsTheMaterialsTexturesAndADeletedServerLeavesTheScene)
{
    // The tile must be gone before Server() builds the meshes. Only the one for mesh 1 is removed,
    // so mesh 0 serves as the control.
    std::filesystem::remove(m_Tree.Root() / TileName(kMeshSize).GetString());
    Server();
    EXPECT_NE(Mesh(0).GetModel()->GetPass()->GetLayer(0).GetTexture(), nullptr);
    EXPECT_EQ(Mesh(1).GetModel()->GetPass()->GetLayer(0).GetTexture(), nullptr);
    // The detail layer stays empty too, although the detail file is still there: without its tile
    // the mesh gets neither texture.
    EXPECT_EQ(Mesh(1).GetModel()->GetPass()->GetLayer(1).GetTexture(), nullptr);

    m_Server.reset();
    // All four cells are checked, including the upper row that no mesh covers.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(Grid().GetCell(column, row).GetModels().count, 0);
}
