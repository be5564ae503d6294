/*
 * Checks which height the height server gives for a spot, and which point for a picked line, when
 * floor models lie over a landscape. The fixture fills a 32 × 32 height map to a level ground of
 * 10 units and hands it to the server through a minimal landscape mesh. Each test registers its
 * floors, calls Rebuild and only then asks for heights or picks. The pick test swaps in a real
 * mesh server over the same map, since the minimal mesh holds no geometry.
 */
#include "Game/Terrain/HeightServer.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Offers the server a height map and nothing else. The map is borrowed and must outlive the mesh.
class cMapMesh : public cWorldLandscapeMesh
{
public:
    explicit cMapMesh(const cWorldTerrainMap* map) : map(map) {}
    void Rebuild(float, float, float, float) override {}
    const cWorldTerrainMap* GetHeightMap() const override { return map; }
    const cWorldTerrainMap* map;
};

// Two triangles covering the square [x0, x1] × [y0, y1] at height z.
std::vector<cHeightServer::tTriangle> Square(float x0, float y0, float x1, float y1, float z)
{
    // The triangles meet along the diagonal from (x0, y0) to (x1, y1). The first covers the half
    // towards (x1, y0), the second the half towards (x0, y1); the test with broken floors relies
    // on this order.
    return {{{{x0, y0, z}, {x1, y0, z}, {x1, y1, z}}}, {{{x0, y0, z}, {x1, y1, z}, {x0, y1, z}}}};
}

class HeightServer : public ::testing::Test
{
protected:
    HeightServer()
    {
        cTerrainMap& heights = *maps.FindMap("HeightMap");
        for (int y = 0; y < heights.GetHeight(); ++y)
            for (int x = 0; x < heights.GetWidth(); ++x)
                heights.SetValue(x, y, 1280); // 10 units
        server.SetLandscapeMesh(&mesh);
    }

    // The order of the members matters: they are built from top to bottom, and the mesh looks up
    // its map in the map server declared above it.
    cDataRootGuard data{VANTREL_DATA_DIR};
    cTerrainMapServer maps{32, 32, nullptr};
    cMapMesh mesh{maps.FindMap("HeightMap")};
    cHeightServer server;
    // Only the addresses are handed over, to tell the floor models apart; the values play no part.
    int keys[8] = {};
};
} // namespace

TEST_F(HeightServer, FloorsAboveTheLandscapeWinAndOthersDoNot)
{
    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 12));   // a bridge 2 above
    server.AddFloorModel(&keys[1], Square(20, 20, 24, 24, 7)); // a floor below the ground
    server.Rebuild();
    struct cCase
    {
        // A floor counts up to and including its edge, and only where it is above the ground: at
        // (22, 22) the ground's 10 beats the floor's 7. With neither map nor floor the answer is
        // -1.
        float x, y, height;
    } cases[] = {
        {6, 6, 12},  // on the bridge
        {4, 6, 12},  // on its edge
        {2, 2, 10},  // beside it
        {22, 22, 10}, // the ground is higher
        {40, 40, -1}, // outside the map and every floor
    };
    for (const cCase& c : cases)
        EXPECT_FLOAT_EQ(server.GetHeight(c.x, c.y), c.height) << c.x << "," << c.y;
}

TEST_F(HeightServer, TheFirstFloorModelInTreeOrderDecides)
{
    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 11));
    server.AddFloorModel(&keys[1], Square(5, 5, 7, 7, 15));
    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 30)); // already registered
    server.Rebuild();
    // The other floor at this spot is higher, at 15, so the server does not look for the highest.
    // Nor does a second registration under a known key replace the first, or 30 would come back.
    EXPECT_FLOAT_EQ(server.GetHeight(6, 6), 11);
}

TEST_F(HeightServer, WithoutAMeshEverythingIsZeroAndWithoutFloorsTheMapAnswers)
{
    server.Rebuild();
    ASSERT_NE(server.GetRoot(), nullptr);
    // Even with no floors Rebuild leaves a root, an empty one of no extent.
    EXPECT_EQ(server.GetRoot()->maxX, 0.0f);
    EXPECT_FLOAT_EQ(server.GetHeight(3.5f, 3.5f), 10);

    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 12));
    server.Rebuild();
    server.SetLandscapeMesh(nullptr);
    // The floor at 12 still covers this spot, but without a landscape mesh the server answers 0
    // before floors count.
    EXPECT_EQ(server.GetHeight(6, 6), 0.0f);
    EXPECT_EQ(server.GetHeight(2, 2), 0.0f);
}

TEST_F(HeightServer, BrokenFloorsAreSkippedAndStackedFloorsStopSplitting)
{
    auto broken = Square(4, 4, 8, 8, 12);
    // Spoils only the triangle on the (8, 4) side of the diagonal. So (5, 7) still finds the floor
    // at 12, while (7, 5) falls through to the ground at 10.
    broken[0].corners[1].z = NAN;
    server.AddFloorModel(&keys[0], broken);
    server.AddFloorModel(&keys[1], {{{{1, 1, NAN}, {2, 1, 0}, {1, 2, 0}}}});
    // A hundred floors on one spot would split forever without the cap.
    std::vector<int> many(100);
    // Each element's address is a key of its own, so all hundred floors are registered. They cover
    // the same square, so no split can ever separate them.
    for (int& key : many)
        server.AddFloorModel(&key, Square(10, 10, 10.5f, 10.5f, 20));
    server.Rebuild();
    EXPECT_FLOAT_EQ(server.GetHeight(5, 7), 12) << "the sound triangle stays";
    EXPECT_FLOAT_EQ(server.GetHeight(7, 5), 10) << "the broken one is gone";
    EXPECT_FLOAT_EQ(server.GetHeight(1.2f, 1.2f), 10);
    EXPECT_FLOAT_EQ(server.GetHeight(10.25f, 10.25f), 20);
}

// Picks meet the nearer of the landscape and the floors; the floor wins ties.
TEST_F(HeightServer, PickedLinesMeetTheNearerOfLandscapeAndFloor)
{
    const cTerrainTextureNames textures("", "", false);
    // Built over the same height map the fixture filled, so heights and picks refer to the same
    // ground.
    cHeightMapMeshServer landscape(*maps.FindMap("HeightMap"), nullptr, nullptr, 1, textures);
    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 12));
    server.Rebuild();
    tVec3<float> point;
    server.SetLandscapeMesh(nullptr);
    // The line does pass through the floor at 12, yet without a landscape nothing is picked.
    EXPECT_FALSE(server.PickLine({{6, 6, 100}, {0, 0, -1}}, point)) << "no landscape mesh yet";

    server.SetLandscapeMesh(&landscape);
    struct cCase
    {
        const char* name;
        line3 line;
        // Nearer means nearer along the line, not higher. Coming down at (6, 6) the floor is met
        // after 88 units and the ground after 90; going up from 0 the ground at 10 comes before
        // the floor at 12. The slanting line has z = 30 - t and reaches 10 at x = 20, passing
        // beside the floor.
        tVec3<float> expected;
    } cases[] = {
        {"down onto the bridge", {{6, 6, 100}, {0, 0, -1}}, {6, 6, 12}},
        {"down beside it", {{2, 2, 100}, {0, 0, -1}}, {2, 2, 10}},
        {"up from below the ground", {{6, 6, 0}, {0, 0, 1}}, {6, 6, 10}},
        {"slanting onto the ground", {{0, 10.5f, 30}, {1, 0, -1}}, {20, 10.5f, 10}},
    };
    for (const cCase& c : cases)
    {
        ASSERT_TRUE(server.PickLine(c.line, point)) << c.name;
        EXPECT_NEAR(point.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(point.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(point.z, c.expected.z, 1e-3f) << c.name;
    }
}
