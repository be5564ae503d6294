// What path finding costs on the demo level's ground (257 x 257 level, a
// grid of 256 x 256 cells), each case beside the plain work it must stay
// close to, in the same run:
// - cPFMap::FindPath, without and with Smooth, against a plain A* (a
//   std::priority_queue with lazy deletion, g and parent arrays made per
//   search, the same neighbours, step costs, heuristic and bound) over a
//   copy of the same live soldier grid (at most 1.1x and 1.3x);
// - cPathFinder::FindPath with 60 standing and 20 walking units marked
//   before each search (at most 1.6x the plain A*);
// - RebuildMap against a plain pass computing the same cell costs (table
//   row and five heights) into a vector (at most 2x).
// 100 seeded start-goal pairs across the valley; the counters give
// searches per second and expansions per search.
#include "Game/AI/PFPath.h"
#include "Terrain/DemoLandscape.h"
#include "TestSupport/PathTestWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <random>

namespace
{
// The benchmarks share one scene, built on first use: a world filled from the demo landscape, a
// path finder over it, and start-goal pairs picked from the grid once it is rebuilt. The search
// benchmarks walk the pairs in turn and add up expansions for Report, so the plain search and the
// map's own search face the same problems. The cost benchmarks repeat the grid build, by hand and
// through the finder. Since the scene is shared, a benchmark that puts units into the world has to
// take them out again.
constexpr int kPathBenchPairs = 100;
constexpr int kPathBenchSide = demo_landscape::kSide;

// The terrain table's movement factors by terrain type.
const std::vector<float> kPathBenchModifiers = {1.0f, 1.3f, 0.7f, 0.6f, 0.8f, 0.8f, 0.5f};

class cDemoPathWorld : public cPathTestWorld
{
public:
    // The stored heights only serve to derive terrain types and slopes here; height queries go to
    // demo_landscape::Height instead.
    cDemoPathWorld() : cPathTestWorld(kPathBenchSide), m_Heights(demo_landscape::Heights())
    {
        const std::vector<uint8_t> types = demo_landscape::Types(m_Heights);
        for (int y = 0; y < kPathBenchSide; ++y)
            for (int x = 0; x < kPathBenchSide; ++x)
            {
                Map("TerrainType").SetCell(x, y, types[size_t(y) * kPathBenchSide + size_t(x)]);
                if (demo_landscape::Slope(m_Heights, x, y) > demo_landscape::kSteepSlope)
                    Map("Passability").SetCell(x, y, 2);
            }
        modifiers = kPathBenchModifiers;
        // BM_PlainCostPass repeats this limit as a literal 1.0f, so a change here must be made
        // there too, or the two passes no longer compute the same costs.
        maxHeightDifference = 1.0f;
        height = [this](float x, float y) { return demo_landscape::Height(x, y); };
    }

private:
    std::vector<float> m_Heights;
};

struct cPathBenchPair
{
    float sx, sy, gx, gy;
};

// Free cells on either side of the valley's middle, seeded.
std::vector<cPathBenchPair> MakePairs(cPFMap& map)
{
    // The fixed seed repeats the same pairs in each run with the same standard library. West x
    // ends at 100 and east x starts at 156, so a pair is at least 56 columns apart.
    std::mt19937 random(46);
    std::uniform_int_distribution<int> west(8, 100), east(156, 247), any(8, 247);
    std::vector<cPathBenchPair> pairs;
    while (int(pairs.size()) < kPathBenchPairs)
    {
        // Braces evaluate their items left to right, which fixes the order of the random draws;
        // the same calls as function arguments would have no set order.
        const cPathBenchPair pair{float(west(random)), float(any(random)), float(east(random)), float(any(random))};
        // A pair with a blocked end (cost 255) is dropped and drawn again, so the loop ends only
        // if both sides have free cells.
        if (map.GetCell(pair.sx, pair.sy) != 255 && map.GetCell(pair.gx, pair.gy) != 255)
            pairs.push_back(pair);
    }
    return pairs;
}

// The baseline A*.
int PlainAStar(const std::vector<uint8_t>& grid, int side, const cPathBenchPair& pair)
{
    struct cOpen
    {
        int32_t f;
        int cell;
        // Reversed on purpose: std::priority_queue hands out its largest element, and this makes
        // that the one with the smallest f.
        bool operator<(const cOpen& other) const { return f > other.f; }
    };
    auto heuristic = [&](int x, int y) {
        const double dx = std::fabs(pair.gx - x), dy = std::fabs(pair.gy - y);
        // Each product is cut to a whole number by itself. For dx = 3 and dy = 1 that is 75 + 10 =
        // 85.
        return int32_t(std::trunc(25.0 * std::max(dx, dy))) + int32_t(std::trunc(10.25 * std::min(dx, dy)));
    };
    // Allocated and filled on each call, so this cost is part of the measured search.
    std::vector<int32_t> g(grid.size(), INT32_MAX);
    std::vector<int> parent(grid.size(), -1);
    std::vector<uint8_t> closed(grid.size(), 0);
    std::priority_queue<cOpen> open;
    const int start = int(pair.sy) * side + int(pair.sx), goal = int(pair.gy) * side + int(pair.gx);
    g[size_t(start)] = 0;
    open.push({heuristic(int(pair.sx), int(pair.sy)), start});
    static const int steps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    int expansions = 0;
    while (!open.empty() && expansions < cPFMap::kMaxExpansions)
    {
        const cOpen top = open.top();
        open.pop();
        // A cell can be queued several times. Its heuristic is the same each time, so the entry
        // with the lowest g comes out first and later ones are skipped here, without counting as
        // expansions.
        if (closed[size_t(top.cell)])
            continue;
        closed[size_t(top.cell)] = 1;
        // Counted before the goal test, so the goal is included and a search with start equal to
        // goal returns 1.
        ++expansions;
        if (top.cell == goal)
            break;
        const int x = top.cell % side, y = top.cell / side;
        for (const auto& step : steps)
        {
            const int nx = x + step[0], ny = y + step[1];
            if (nx < 0 || ny < 0 || nx >= side || ny >= side)
                continue;
            const int cell = ny * side + nx;
            const uint8_t cost = grid[size_t(cell)];
            if (cost == 255)
                continue;
            // StepCost is given the cost so far and returns the new total, not an increment. The
            // cost is that of the cell being entered; a diagonal step does not check the two cells
            // beside it.
            const int32_t ng = cPFMap::StepCost(cost, step[0] != 0 && step[1] != 0, g[size_t(top.cell)]);
            if (ng < g[size_t(cell)])
            {
                g[size_t(cell)] = ng;
                parent[size_t(cell)] = top.cell;
                // A closed cell reached more cheaply is opened again, and counts once more when it
                // is expanded again.
                closed[size_t(cell)] = 0;
                open.push({ng + heuristic(nx, ny), cell});
            }
        }
    }
    return expansions;
}

struct cPathBenchScene
{
    // The world must stay declared before the finder, which is constructed from it.
    cDemoPathWorld world;
    cPathFinder finder{world};
    std::vector<cPathBenchPair> pairs;

    cPathBenchScene()
    {
        // MakePairs reads cell costs from the map, so the rebuild has to come first.
        finder.RebuildMap();
        pairs = MakePairs(finder.GetMap());
    }
};

cPathBenchScene& Scene()
{
    // Built by the first benchmark that asks, before its timed loop, and then kept with whatever
    // state the benchmarks leave in it.
    static cPathBenchScene scene;
    return scene;
}

void Report(benchmark::State& state, int64_t expansions)
{
    state.counters["searches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // The lower bound of 1 avoids a division by zero when nothing has run.
    state.counters["expansions/search"] = double(expansions) / double(std::max<int64_t>(state.iterations(), 1));
}

void BM_PlainAStar(benchmark::State& state)
{
    cPathBenchScene& scene = Scene();
    // Copied before the loop, so the copy is not timed.
    const std::vector<uint8_t> grid = scene.finder.GetMap().GetLiveSoldierGrid();
    int64_t expansions = 0;
    size_t i = 0;
    for (auto _ : state)
        expansions += PlainAStar(grid, scene.finder.GetMap().GetColumns(), scene.pairs[i++ % scene.pairs.size()]);
    Report(state, expansions);
}
BENCHMARK(BM_PlainAStar);

void BM_PFMapFindPath(benchmark::State& state)
{
    cPathBenchScene& scene = Scene();
    cPFMap& map = scene.finder.GetMap();
    // FindPath takes no grid argument; the live soldier grid is chosen here to match the one the
    // plain search uses.
    map.SetActiveGrid(&map.GetLiveSoldierGrid());
    const bool smooth = state.range(0) != 0;
    int64_t expansions = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const cPathBenchPair& pair = scene.pairs[i++ % scene.pairs.size()];
        std::unique_ptr<cPFPath> path = map.FindPath(pair.sx, pair.sy, pair.gx, pair.gy);
        // FindPath can return null, and then there is nothing to smooth; the expansions of that
        // search still count.
        if (smooth && path)
            benchmark::DoNotOptimize(path->Smooth(map));
        expansions += map.GetExpansionCount();
    }
    Report(state, expansions);
}
BENCHMARK(BM_PFMapFindPath)->Arg(0)->Arg(1);

void BM_PathFinderFindPath(benchmark::State& state)
{
    cPathBenchScene& scene = Scene();
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(12, 243);
    scene.world.units.clear();
    // Ids run from 1 to 80, which gives 8 units to each of the 10 squad numbers and stays clear of
    // the requester's 1000.
    for (uint32_t id = 1; scene.world.units.size() < 80; ++id)
    {
        cPFUnitView unit;
        unit.id = id;
        unit.squad = int(id % 10);
        unit.owner = 1;
        unit.soldier = true;
        unit.position = {float(cell(random)) + 0.3f, float(cell(random)) + 0.3f};
        // The first 60 units get no waypoint and stand; the last 20 get one and count as walking.
        if (scene.world.units.size() >= 60)
            unit.waypoints = {{float(cell(random)) + 0.5f, float(cell(random)) + 0.5f}};
        scene.world.units.push_back(unit);
    }
    cPFUnitView requester;
    requester.id = 1000;
    requester.soldier = true;
    int64_t expansions = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const cPathBenchPair& pair = scene.pairs[i++ % scene.pairs.size()];
        // The half moves a whole-numbered point inside its cell: 20 becomes 20.5, which still
        // truncates to 20.
        requester.position = {pair.sx + 0.5f, pair.sy + 0.5f};
        benchmark::DoNotOptimize(scene.finder.FindPath(requester, true, pair.gx + 0.5f, pair.gy + 0.5f));
        expansions += scene.finder.GetMap().GetExpansionCount();
    }
    scene.world.units.clear();
    Report(state, expansions);
}
BENCHMARK(BM_PathFinderFindPath);

void BM_PlainCostPass(benchmark::State& state)
{
    cPathBenchScene& scene = Scene();
    const int side = scene.finder.GetMap().GetColumns();
    std::vector<uint8_t> costs(size_t(side) * size_t(side));
    const cPathTestMap& types = scene.world.Map("TerrainType");
    for (auto _ : state)
    {
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                const float m = kPathBenchModifiers[size_t(types.GetCell(x, y))];
                const float fx = float(x), fy = float(y), here = scene.world.GetHeight(fx, fy);
                // The tests stop at the first steep neighbour, so level ground costs the full five
                // height reads. At the border they ask for heights outside the grid, such as x =
                // -1.
                const bool steep = std::fabs(here - scene.world.GetHeight(fx + 1, fy)) > 1.0f ||
                                   std::fabs(here - scene.world.GetHeight(fx - 1, fy)) > 1.0f ||
                                   std::fabs(here - scene.world.GetHeight(fx, fy - 1)) > 1.0f ||
                                   std::fabs(here - scene.world.GetHeight(fx, fy + 1)) > 1.0f;
                // The quotient is truncated: a factor of 1.3 gives 7 and 0.6 gives 16, while a
                // steep cell is blocked with 255.
                costs[size_t(y) * size_t(side) + size_t(x)] = steep ? 255 : uint8_t(10.0f / m);
            }
        benchmark::DoNotOptimize(costs.data());
    }
}
BENCHMARK(BM_PlainCostPass)->Unit(benchmark::kMillisecond);

// Rebuilds the shared finder's map in place, from terrain that no benchmark here changes.
void BM_RebuildMap(benchmark::State& state)
{
    cPathBenchScene& scene = Scene();
    for (auto _ : state)
        scene.finder.RebuildMap();
}
BENCHMARK(BM_RebuildMap)->Unit(benchmark::kMillisecond);
} // namespace
