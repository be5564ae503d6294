// The landscape mesh: the sector tree over the height map, vertex density,
// marking and refreshing changed rectangles, culling, the overlay and the
// line picks of the height server's screen pick.
#include "Game/Terrain/HeightMapMesh.h"

#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "TerrainTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// A map of W × H cells, one world unit each, whose cells a function gives
// until they are set.
class cGridMap : public cWorldTerrainMap
{
public:
    // Calls the cell function once per cell, row by row, and keeps the results, so a later SetCell
    // simply overwrites a stored value and the function is not asked again.
    cGridMap(int columns, int rows, std::function<int(int, int)> cell = [](int, int) { return 0; })
        : m_Columns(columns), m_Rows(rows), m_Cells(size_t(columns) * rows)
    {
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i)
                m_Cells[size_t(j) * columns + i] = cell(i, j);
    }
    int GetColumns() const override { return m_Columns; }
    int GetRows() const override { return m_Rows; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    // Cells lie row after row: in a map 65 columns wide, cell (10, 2) is entry 2 * 65 + 10 = 140.
    // The index is not checked, so callers must stay inside the map.
    int GetCell(int i, int j) const override { return m_Cells[size_t(j) * m_Columns + i]; }
    void SetCell(int i, int j, int value) override { m_Cells[size_t(j) * m_Columns + i] = value; }
    // Fixed at 0, so a height other than zero that a test expects can only have come from the
    // cells.
    float GetInterpolatedValue(float, float) const override { return 0; }

private:
    int m_Columns, m_Rows;
    std::vector<int> m_Cells;
};

const cTerrainTextureNames kTextures("Gfx/Terrain/demo_000_000.tga", "Gfx/Terrain/detail.tga", false);

// The tests change cells after the server is built and expect a refresh to pick them up, so the
// server goes back to the maps it was given. Declare the maps before the server so that they
// outlive it.
cHeightMapMeshServer MakeServer(const cGridMap& heights, const cGridMap* fog = nullptr, int step = 1,
                                const cLandscapeColorCoder* coder = nullptr)
{
    return cHeightMapMeshServer(heights, fog, coder, step, kTextures);
}

// The cast to a reference throws std::bad_cast when the node is a plain sector, which is what lets
// the tree test check its leaves with EXPECT_NO_THROW.
const cHeightMapMesh& Mesh(const cHeightMapSector& node) { return dynamic_cast<const cHeightMapMesh&>(node); }

// The meshes of the tree, in tree order.
void CollectMeshes(const cHeightMapSector& node, std::vector<const cHeightMapMesh*>& meshes)
{
    // A node is tested before its children are visited, which makes the list a depth-first walk.
    // Tests that index the list, such as [0] or [63], depend on that order.
    if (auto* mesh = dynamic_cast<const cHeightMapMesh*>(&node))
        meshes.push_back(mesh);
    for (const auto& child : node.GetChildren())
        CollectMeshes(*child, meshes);
}

// The pointers are borrowed from the server's tree and are valid only as long as that server
// lives.
std::vector<const cHeightMapMesh*> Meshes(const cHeightMapMeshServer& server)
{
    std::vector<const cHeightMapMesh*> meshes;
    CollectMeshes(*server.GetRoot(), meshes);
    return meshes;
}

// Finds a mesh by the exact corner it starts at. Comparing floats for equality works here because
// the origins are whole multiples of 32. A wrong corner throws, so the test fails at the lookup
// and not on a null reference.
const cHeightMapMesh& MeshAt(const cHeightMapMeshServer& server, float x, float y)
{
    for (const cHeightMapMesh* mesh : Meshes(server))
        if (mesh->GetOrigin().x == x && mesh->GetOrigin().y == y)
            return *mesh;
    throw std::runtime_error("no mesh there");
}

// Every plane 1000 units away on the inner side of the given sign.
tFrustumSides SidesAround(float sign)
{
    // A point p is inside a plane {n, d} when n·p >= d. With sign 1 the first two planes ask for x
    // >= -1000 and x <= 1000, which holds for the maps used here. With sign -1 they ask for x >=
    // 1000 and x <= -1000 at once, which no point meets.
    return {{{1, 0, 0, -1000 * sign}, {-1, 0, 0, -1000 * sign}, {0, 1, 0, -1000 * sign}, {0, -1, 0, -1000 * sign}}};
}

// Origins pile up over all calls, while the colours and the triangle count are those of the last
// mesh drawn. A test that compares counts after a second pass must allow for the origins of the
// first.
class cRecordingDrawer : public cLandscapeOverlayDrawer
{
public:
    void DrawOverlay(const tVec2& origin, const std::vector<cLandscapeColorVertex>& vertices,
                     const std::vector<uint16_t>&, int triangleCount) override
    {
        origins.push_back(origin);
        colours = vertices;
        triangles = triangleCount;
    }
    std::vector<tVec2> origins;
    std::vector<cLandscapeColorVertex> colours;
    int triangles = 0;
};
} // namespace

TEST(HeightMapMesh, TheTreeSplitsAtPowersOfTwoInMeshes)
{
    // Neighbouring meshes share their border cells: 257 cells span 256 units, which is 8 × 8
    // meshes of 32 units. Halving 8 to 4, 2 and 1 gives the three levels below the root.
    const cGridMap square(257, 257);
    const cHeightMapMeshServer server = MakeServer(square);
    const cHeightMapSector& root = *server.GetRoot();
    ASSERT_EQ(root.GetChildren().size(), 4u);
    for (const auto& quarter : root.GetChildren())
    {
        ASSERT_EQ(quarter->GetChildren().size(), 4u) << "4 × 4 meshes each";
        for (const auto& block : quarter->GetChildren())
        {
            ASSERT_EQ(block->GetChildren().size(), 4u) << "2 × 2 meshes each";
            for (const auto& leaf : block->GetChildren())
                EXPECT_NO_THROW(Mesh(*leaf));
        }
    }
    EXPECT_EQ(Meshes(server).size(), 64u);
    EXPECT_EQ(root.CountNodes(), 1 + 4 + 16 + 64);
    EXPECT_EQ(root.GetBoxMax().x, 256.0f);

    // 161 cells wide (5 meshes) and one mesh long: 2 + (1 + 2).
    const cGridMap strip(161, 33);
    const cHeightMapMeshServer stripServer = MakeServer(strip);
    const cHeightMapSector& stripRoot = *stripServer.GetRoot();
    ASSERT_EQ(stripRoot.GetChildren().size(), 2u);
    EXPECT_EQ(stripRoot.GetChildren()[0]->GetChildren().size(), 2u);
    // The right part holds the three meshes from x = 64 on. Its first child is a sector around a
    // single mesh, not the mesh itself, so that mesh sits as deep as the other leaves.
    const cHeightMapSector& three = *stripRoot.GetChildren()[1];
    ASSERT_EQ(three.GetChildren().size(), 2u);
    EXPECT_EQ(three.GetChildren()[0]->GetChildren().size(), 1u);
    EXPECT_EQ(three.GetChildren()[1]->GetChildren().size(), 2u);
    EXPECT_EQ(Mesh(*three.GetChildren()[0]->GetChildren()[0]).GetOrigin().x, 64.0f);
}

TEST(HeightMapMesh, LandscapeDetailSetsTheVertexDensity)
{
    struct cCase
    {
        float detail;
        int step, side, triangles;
    };
    // The side is 32 / step + 1 vertices and the triangles are 2 * (32 / step)²: step 4 gives 9
    // and 2 * 8 * 8 = 128. Details above 2 stay at the finest step, while negative ones and NAN
    // fall back to the coarsest.
    const cCase cases[] = {{0, 4, 9, 128},    {1, 2, 17, 512},      {2, 1, 33, 2048},
                           {3, 1, 33, 2048},  {-1, 4, 9, 128},      {NAN, 4, 9, 128}};
    const cGridMap map(33, 33);
    for (const cCase& c : cases)
    {
        const int step = cHeightMapMeshServer::VertexStepFor(c.detail);
        EXPECT_EQ(step, c.step) << c.detail;
        // The server dies at the end of each pass and the shared indices go with its last mesh, so
        // each density starts from a fresh index list.
        const cHeightMapMeshServer server = MakeServer(map, nullptr, step);
        const cHeightMapMesh& mesh = *Meshes(server)[0];
        EXPECT_EQ(mesh.GetVertices().size(), size_t(c.side * c.side));
        EXPECT_EQ(cHeightMapMeshServer::GetSharedIndices()->size(), size_t(c.triangles * 3));
    }
    EXPECT_EQ(cHeightMapMeshServer::GetSharedIndices(), nullptr) << "freed with the last mesh";

    const cHeightMapMeshServer coarse = MakeServer(map, nullptr, 4);
    const std::vector<uint16_t>& indices = *cHeightMapMeshServer::GetSharedIndices();
    // With 9 vertices a row, the first square has corners 0, 1, 9 and 10. Both of its triangles
    // contain the diagonal from 0 to 10, and the next square repeats the pattern one vertex on.
    EXPECT_EQ(std::vector<uint16_t>(indices.begin(), indices.begin() + 12),
              (std::vector<uint16_t>{0, 10, 9, 0, 1, 10, 1, 11, 10, 1, 2, 11}));
}

TEST(HeightMapMesh, VerticesCarryHeightFogAndTextureCoordinates)
{
    // Each cell gets its own height within a row, and rows differ by 100, so a swapped axis or a
    // wrong offset shows up in the number. The fog changes at column 40, inside the right mesh, so
    // that one mesh carries both greys.
    const cGridMap heights(65, 33, [](int i, int j) { return i + 100 * j; });
    const cGridMap fog(65, 33, [](int i, int) { return i < 40 ? 255 : 64; });
    const cHeightMapMeshServer server = MakeServer(heights, &fog, 2);
    const cHeightMapMesh& right = MeshAt(server, 32, 0);
    // Row 1, column 5: cell (32 + 10, 2).
    const cLandscapeVertex& vertex = right.GetVertices()[1 * 17 + 5];
    // The x and y of a vertex count from the mesh's origin, while its height is the plain cell
    // value: cell (42, 2) gives 42 + 100 * 2.
    EXPECT_EQ(vertex.position, (tVec3<float>{10, 2, 42 + 200}));
    // Fog 64 is 0x40, repeated in red, green and blue under full alpha. Vertex 0 below stands on
    // cell 32, before the change at column 40, and so is white.
    EXPECT_EQ(vertex.diffuse, 0xFF404040u);
    EXPECT_EQ(right.GetVertices()[0].diffuse, 0xFFFFFFFFu);
    // Unlike the position, the tile coordinate counts from the map's edge: x = 42 on a tile 64
    // units wide.
    EXPECT_FLOAT_EQ(vertex.tileUV.x, 42.0f / 64.0f);
    EXPECT_EQ(Str(right.GetTileTexture()), "GFX/TERRAIN/DEMO_000_000.tga");
    EXPECT_EQ(right.GetBoxMin().x, 32.0f);
    // The highest cell of this mesh is its far corner (64, 32), with 64 + 100 * 32.
    EXPECT_EQ(right.GetBoxMax().z, 64.0f + 3200.0f);

    // Names run on across servers (and worlds).
    const int next = cHeightMapMesh::GetNextNumber();
    // The number was read before this server was built, and reading it does not use it up: the two
    // meshes take that number and the one after it.
    const cHeightMapMeshServer again = MakeServer(heights);
    EXPECT_EQ(Str(Meshes(again)[0]->GetName()), "Landscape" + std::to_string(next));
    EXPECT_EQ(Str(Meshes(again)[1]->GetName()), "Landscape" + std::to_string(next + 1));
}

TEST(HeightMapMesh, MarkedRectanglesRebuildTouchingMeshesAtTheNextRefresh)
{
    cGridMap heights(97, 33);
    cHeightMapMeshServer server = MakeServer(heights);
    int steps = 0;
    std::vector<std::string> ranges;
    // Set after the server was built, so the lists hold only what the later rebuilds report and
    // nothing from the first build.
    server.SetLoading({[&](float percent, int count) { ranges.push_back(std::to_string(int(percent)) + "% in " +
                                                                        std::to_string(count)); },
                       [&] { ++steps; }, [&] { ranges.push_back("end"); }});
    // The cell changes behind the server's back. Its mesh keeps the old height until a marked
    // rectangle touches it and RefreshMarked runs.
    heights.SetCell(40, 5, 7);

    struct cCase
    {
        float x, width;
        std::vector<int> rebuilt; // build counts of the meshes at 0, 32, 64
    };
    // The counts start at 1 for the first build and run on from case to case, so the order of the
    // cases matters. The middle mesh reaches 2 with the first case and 3 with the second; the
    // third leaves all as they were.
    const cCase cases[] = {
        {32, 0, {2, 2, 1}},   // touching the edge between the first two
        {40, 1, {2, 3, 1}},   // inside the middle one only
        {200, 5, {2, 3, 1}},  // outside: nothing
    };
    for (const cCase& c : cases)
    {
        server.Rebuild(c.x, 0, c.width, 1);
        server.RefreshMarked();
        const std::vector<int> counts = {MeshAt(server, 0, 0).GetBuildCount(), MeshAt(server, 32, 0).GetBuildCount(),
                                         MeshAt(server, 64, 0).GetBuildCount()};
        EXPECT_EQ(counts, c.rebuilt) << c.x;
    }
    // Column 40 is column 8 of the mesh that starts at 32, and a row holds 33 vertices at step 1.
    EXPECT_EQ(MeshAt(server, 32, 0).GetVertices()[5 * 33 + 8].position.z, 7.0f);
    EXPECT_GT(steps, 0) << "the loading screen advances while marking";
    // Each rebuild opens 15 percent of the bar over the tree's six nodes
    // (the root, two sectors, three meshes) and closes it, marked or not.
    const std::string range = "15% in 6";
    EXPECT_EQ(ranges, (std::vector<std::string>{range, "end", range, "end", range, "end"}));
}

TEST(HeightMapMesh, MarkFogRewritesOnlyTheColoursOfOverlappingMeshes)
{
    cGridMap heights(65, 33);
    cGridMap fog(65, 33, [](int, int) { return 255; });
    cHeightMapMeshServer server = MakeServer(heights, &fog);
    // Three cells change but only the fog around (10, 10) is marked. The other two changes must
    // stay unseen: the height at that same cell, and the fog at (50, 10) in the right mesh.
    fog.SetCell(10, 10, 128);
    fog.SetCell(50, 10, 128);
    heights.SetCell(10, 10, 9);
    server.MarkFog(9, 9, 2, 2);
    server.RefreshMarked();
    const cHeightMapMesh& left = MeshAt(server, 0, 0);
    const cLandscapeVertex& vertex = left.GetVertices()[10 * 33 + 10];
    EXPECT_EQ(vertex.diffuse, 0xFF808080u) << "the fog grey is rewritten";
    EXPECT_EQ(vertex.position.z, 0.0f) << "positions are not rebuilt";
    EXPECT_EQ(left.GetBuildCount(), 1);
    EXPECT_EQ(MeshAt(server, 32, 0).GetVertices()[10 * 33 + 18].diffuse, 0xFFFFFFFFu) << "not overlapping";

    // A fog mark under a sector whose other mesh is rebuilt still arrives.
    server.Rebuild(0, 0, 1, 1);
    server.MarkFog(40, 0, 20, 20);
    server.RefreshMarked();
    EXPECT_EQ(MeshAt(server, 32, 0).GetVertices()[10 * 33 + 18].diffuse, 0xFF808080u);
}

TEST(HeightMapMesh, CullingShowsTheSectorsInsideTheSides)
{
    const cGridMap heights(257, 257);
    cHeightMapMeshServer server = MakeServer(heights);
    server.Cull(SidesAround(-1)); // every plane far on the wrong side
    EXPECT_FALSE(server.GetRoot()->IsVisible());
    // Meshes below a hidden root must read as hidden too, although the root alone already fails
    // the planes.
    EXPECT_FALSE(Meshes(server)[0]->IsVisible());
    server.Cull(SidesAround(1));
    EXPECT_TRUE(Meshes(server)[63]->IsVisible());

    // Only x < 100 inside: the meshes beyond go out.
    tFrustumSides half = SidesAround(1);
    // By the rule n·p >= d this asks for -x >= -100. The mesh at 0 ends at x = 32 and passes; the
    // one at 224 lies wholly beyond.
    half[1] = {-1, 0, 0, -100};
    server.Cull(half);
    EXPECT_TRUE(MeshAt(server, 0, 0).IsVisible());
    EXPECT_FALSE(MeshAt(server, 224, 0).IsVisible());
}

TEST(HeightMapMesh, TheOverlayDrawsTheCodersColoursWhereItColours)
{
    const cTerrainFixture fixture;
    cTerrainMapServer maps(65, 33, nullptr);
    cLandscapeColorCoder coder(maps);
    const cGridMap heights(65, 33);
    cHeightMapMeshServer server = MakeServer(heights, nullptr, 4, &coder);
    cRecordingDrawer drawer;
    server.DrawOverlay(SidesAround(1), drawer);
    EXPECT_TRUE(drawer.origins.empty()) << "neither overlay nor brush";
    // The frame is counted even though nothing was drawn in it.
    EXPECT_EQ(server.GetFrameCount(), 1);

    maps.FindMap("TerrainType")->SetValue(4, 0, 2);
    coder.SetOverlayMap("TerrainType");
    server.DrawOverlay(SidesAround(1), drawer);
    // Both meshes are drawn, although only one cell of the type map was set.
    ASSERT_EQ(drawer.origins.size(), 2u);
    EXPECT_EQ(drawer.triangles, 128);
    // The recorder keeps the last mesh drawn, the one starting at x = 32, so its first vertex must
    // have the coder's colour for (32, 0).
    EXPECT_EQ(drawer.colours[0].diffuse, coder.GetColor(32, 0));
    server.DrawOverlay(SidesAround(-1), drawer);
    EXPECT_EQ(drawer.origins.size(), 2u) << "nothing outside the view";
}

TEST(HeightMapMesh, PicksMeetTheRampWhereTheLineCrossesIt)
{
    struct cCase
    {
        const char* name;
        std::function<int(int, int)> height;
        line3 line;
        tVec3<float> expected;
    };
    // Each line meets the ramp where its height equals x or y. "x leads" has x = t and z = 40 - t,
    // equal at t = 20. "from outside" starts at x = -30, before the map, and meets at t = 50,
    // where x = -30 + 50 and z = 70 - 50. The halves keep the lines between the grid rows.
    const cCase cases[] = {
        {"x leads", [](int i, int) { return i; }, {{0, 5.5f, 40}, {1, 0, -1}}, {20, 5.5f, 20}},
        {"y leads", [](int, int j) { return j; }, {{5.5f, 0, 40}, {0, 1, -1}}, {5.5f, 20, 20}},
        {"from outside", [](int i, int) { return i; }, {{-30, 40.5f, 70}, {1, 0, -1}}, {20, 40.5f, 20}},
        {"straight down", [](int i, int) { return i; }, {{10.5f, 7.5f, 100}, {0, 0, -1}}, {10.5f, 7.5f, 10.5f}},
    };
    for (const cCase& c : cases)
    {
        const cGridMap heights(65, 65, c.height);
        const cHeightMapMeshServer server = MakeServer(heights);
        tVec3<float> point;
        ASSERT_TRUE(server.IntersectLine(c.line, point)) << c.name;
        EXPECT_NEAR(point.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(point.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(point.z, c.expected.z, 1e-3f) << c.name;
    }
    const cGridMap flat(65, 65);
    const cHeightMapMeshServer server = MakeServer(flat);
    tVec3<float> point;
    // Taken backwards, this line would meet the ground at (5, 10, 0), which is on the map. The
    // pick must fail because only the part ahead of the starting point counts.
    EXPECT_FALSE(server.IntersectLine({{10, 10, 5}, {1, 0, 1}}, point)) << "rising away from the ground";
    EXPECT_FALSE(server.IntersectLine({{10, 10, 5}, {0, 0, 0}}, point)) << "no direction";
}
