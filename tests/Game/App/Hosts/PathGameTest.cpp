// The real game object on a copy of the bundled data tree: the demo level's
// path grids are built from its maps when play starts and again when the
// editor asks; the winding valley is one route, its steep sides blocked.
// Without the largest step a path may climb, neither grid is built.
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/PFMap.h"
#include "Game/AI/PFPath.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GamePathFinder.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
// Cells near the valley's line, y = 128 + 40 sin(x / 45), at both ends.
constexpr float kValleyWestX = 15.0f, kValleyWestY = 141.0f;
constexpr float kValleyEastX = 240.0f, kValleyEastY = 95.0f;
constexpr int kPaintedBlocked = 2;

int BlockedCellsNotOnTheGrid(cWorld& world, const cPFMap& grid)
{
    const cWorldTerrainMap& passability = *world.GetTerrainMaps()->FindMap("Passability");
    int open = 0;
    for (int y = 0; y < grid.GetRows(); ++y)
        for (int x = 0; x < grid.GetColumns(); ++x)
            if (passability.GetCell(x, y) == kPaintedBlocked && grid.GetCell(float(x), float(y)) != cPFMap::kBlocked)
                ++open;
    return open;
}

using PathGame = cBundledTreeTest;
} // namespace

TEST_F(PathGame, TheDemoValleyIsOneRouteAndItsSteepSidesAreBlocked)
{
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        cWorld& world = *game.GetWorld();
        auto* paths = dynamic_cast<cGamePathFinder*>(world.GetPathFinder());
        ASSERT_NE(paths, nullptr) << "the game makes the real path finder";
        paths->RebuildMap(); // what the editor's "Generate Pathfinding map" does
        cPFMap& grid = paths->GetPathFinder().GetMap();
        ASSERT_EQ(grid.GetColumns(), 256);
        ASSERT_EQ(grid.GetRows(), 256);
        EXPECT_EQ(BlockedCellsNotOnTheGrid(world, grid), 0);
        const cWorldTerrainMap& written = *world.GetTerrainMaps()->FindMap("PathfinderMap");
        int blocked = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                blocked += written.GetCell(x, y);
        EXPECT_GT(blocked, 1000) << "the hills' steep sides";
        EXPECT_LT(blocked, 256 * 256 / 2);

        auto path = grid.FindPath(kValleyWestX, kValleyWestY, kValleyEastX, kValleyEastY);
        ASSERT_TRUE(path);
        const tVec2 end = path->GetPoints().back();
        EXPECT_EQ(end.x, kValleyEastX) << "the route along the valley";
        EXPECT_EQ(end.y, kValleyEastY);

        game.StartGame();
        EXPECT_EQ(BlockedCellsNotOnTheGrid(world, paths->GetPathFinder().GetMap()), 0) << "play builds the grid too";
    }
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A data tree whose global parameters lack "pathmap_max_heightdiff" is a
// fault the player and the designer see: the grid the editor asks for and
// the one play builds each raise the table's not-found error, instead of
// a grid on which every cliff is walkable.
TEST_F(PathGame, AMissingLargestStepIsRaisedWhereverTheGridIsBuilt)
{
    std::string parameters = m_Tree.Read("inf/Gamelogic/GlobalParameters.inf");
    const size_t from = parameters.find("[pathmap_max_heightdiff");
    ASSERT_NE(from, std::string::npos);
    parameters.erase(from, parameters.find('[', from + 1) - from);
    m_Tree.Write("inf/Gamelogic/GlobalParameters.inf", parameters);
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    cWorldPathFinder& paths = *game.GetWorld()->GetPathFinder();
    const auto raised = [](const std::function<void()>& build) {
        try
        {
            build();
        }
        catch (const cItemNotFoundException& missing)
        {
            return std::string(missing.GetMessage().GetString());
        }
        return std::string("nothing raised");
    };
    const std::string expected = "Global parameter pathmap_max_heightdiff not found";
    EXPECT_NE(raised([&] { paths.RebuildMap(); }).find(expected), std::string::npos) << "the editor's rebuild";
    EXPECT_NE(raised([&] { game.StartGame(); }).find(expected), std::string::npos) << "play's";
}
