#include "Game/Terrain/HeightServer.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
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

    cDataRootGuard data{VANTREL_DATA_DIR};
    cTerrainMapServer maps{32, 32, nullptr};
    cMapMesh mesh{maps.FindMap("HeightMap")};
    cHeightServer server;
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
    EXPECT_FLOAT_EQ(server.GetHeight(6, 6), 11);
}

TEST_F(HeightServer, WithoutAMeshEverythingIsZeroAndWithoutFloorsTheMapAnswers)
{
    server.Rebuild();
    ASSERT_NE(server.GetRoot(), nullptr);
    EXPECT_EQ(server.GetRoot()->maxX, 0.0f);
    EXPECT_FLOAT_EQ(server.GetHeight(3.5f, 3.5f), 10);

    server.AddFloorModel(&keys[0], Square(4, 4, 8, 8, 12));
    server.Rebuild();
    server.SetLandscapeMesh(nullptr);
    EXPECT_EQ(server.GetHeight(6, 6), 0.0f);
    EXPECT_EQ(server.GetHeight(2, 2), 0.0f);
}

TEST_F(HeightServer, BrokenFloorsAreSkippedAndStackedFloorsStopSplitting)
{
    auto broken = Square(4, 4, 8, 8, 12);
    broken[0].corners[1].z = NAN;
    server.AddFloorModel(&keys[0], broken);
    server.AddFloorModel(&keys[1], {{{{1, 1, NAN}, {2, 1, 0}, {1, 2, 0}}}});
    // A hundred floors on one spot would split forever without the cap.
    std::vector<int> many(100);
    for (int& key : many)
        server.AddFloorModel(&key, Square(10, 10, 10.5f, 10.5f, 20));
    server.Rebuild();
    EXPECT_FLOAT_EQ(server.GetHeight(5, 7), 12) << "the sound triangle stays";
    EXPECT_FLOAT_EQ(server.GetHeight(7, 5), 10) << "the broken one is gone";
    EXPECT_FLOAT_EQ(server.GetHeight(1.2f, 1.2f), 10);
    EXPECT_FLOAT_EQ(server.GetHeight(10.25f, 10.25f), 20);
}
