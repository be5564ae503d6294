// The modifiers' heights worked by hand on a Scale 1 height map, the bundled
// map's scale at the bottom of its range, the value painter with its
// overlay, and the undo of a stroke.
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifiers.h"

#include "LandscapeTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
float WorldHeight(const cTerrainMap& map, int x, int y)
{
    return float(map.GetValue(x, y)) * map.GetScale() + map.GetTranslation();
}

// Puts a brush of one cell over (x, y) .. (x + width - 1, y) at full weight.
cBrush RowBrush(int x, int y, int width)
{
    cBrush brush;
    brush.SetPosition(float(x) + float(width) * 0.5f, float(y) + 0.5f, 0);
    brush.SetSize(float(width) * 0.5f, 0.5f, 0);
    return brush;
}
} // namespace

TEST(LandscapeModifiers, SetLevelSmoothAndSinkWorkedByHand)
{
    cLandscapeTestWorld world;
    cTerrainMap& heights = world.Heights();

    cHeightSet set(world.world);
    set.Activate();
    ASSERT_EQ(set.GetMap(), &heights);
    set.SetHeight(20);
    heights.SetValue(2, 2, 10);
    heights.SetValue(3, 2, 10);
    set.ApplyCell(2, 2, 1);
    set.ApplyCell(3, 2, 0.5f);
    EXPECT_EQ(WorldHeight(heights, 2, 2), 20);
    EXPECT_EQ(WorldHeight(heights, 3, 2), 15);

    cHeightLevel level(world.world);
    level.Activate();
    heights.SetValue(5, 5, 0);
    heights.SetValue(6, 5, 10);
    ApplyLandscapeBrush(RowBrush(5, 5, 2), &level, nullptr);
    EXPECT_EQ(WorldHeight(heights, 5, 5), 5);
    EXPECT_EQ(WorldHeight(heights, 6, 5), 5);

    cHeightSmooth smooth(world.world);
    smooth.Activate();
    heights.SetValue(10, 10, 7);
    smooth.ApplyCell(10, 10, 1);
    EXPECT_EQ(WorldHeight(heights, 10, 10), 1);

    cLandscapeToolAirbrush airbrush(world.world);
    airbrush.Activate();
    airbrush.SetStrength(-5); // "Sink terrain"
    heights.SetValue(12, 12, 100);
    airbrush.ApplyCell(12, 12, 0.5f);
    EXPECT_EQ(WorldHeight(heights, 12, 12), 97) << "97.5 kept toward zero";
    airbrush.ApplyCell(12, 12, 0);
    EXPECT_EQ(WorldHeight(heights, 12, 12), 97) << "weight 0 leaves the cell";
}

TEST(LandscapeModifiers, HeightsStayInTheMapsRange)
{
    cDataRootGuard data(VANTREL_DATA_DIR);
    cTerrainMapServer maps(8, 8, [] { return kTerrainMapsCurrentVersion; });
    cLandscapeWorld world{&maps, nullptr, nullptr, 8, 8};
    cTerrainMap& heights = *maps.FindMap("HeightMap");
    ASSERT_EQ(heights.GetScale(), 1.0f / 128);

    cLandscapeToolAirbrush airbrush(world);
    airbrush.Activate();
    airbrush.SetStrength(-5);
    heights.SetValue(1, 1, 64); // 0.5 units up
    airbrush.ApplyCell(1, 1, 1);
    EXPECT_EQ(heights.GetValue(1, 1), 0u) << "sinking stops at the bottom instead of wrapping to a spike";
    airbrush.SetStrength(1000);
    airbrush.ApplyCell(1, 1, 1);
    EXPECT_EQ(heights.GetValue(1, 1), 65535u);
    airbrush.SetStrength(std::nanf(""));
    airbrush.ApplyCell(1, 1, 1);
    EXPECT_EQ(heights.GetValue(1, 1), 65535u) << "no number leaves the cell";

    heights.SetScale(0);
    airbrush.SetStrength(1);
    airbrush.ApplyCell(1, 1, 1);
    EXPECT_EQ(heights.GetValue(1, 1), 65535u) << "a map without a scale is not painted";
}

TEST(LandscapeModifiers, ValuePainterPaintsWhereTheBrushWeighsAndShowsItsMap)
{
    cLandscapeTestWorld world;
    cTerrainMap& types = *world.maps->FindMap("TerrainType");
    cTerrainMapValueModifier painter(world.world, types);
    painter.Activate();
    EXPECT_EQ(world.coder->GetOverlayMap(), &types);
    painter.SetValue(1);
    cCircularBrush brush;
    brush.SetPosition(4, 4, 0);
    brush.SetSize(2, 2, 0);
    ApplyLandscapeBrush(brush, &painter, &world.mesh);
    EXPECT_EQ(types.GetValue(4, 4), 1u);
    EXPECT_EQ(types.GetValue(3, 3), 1u);
    EXPECT_EQ(types.GetValue(2, 2), 0u) << "outside the circle";
    EXPECT_EQ(types.GetValue(6, 4), 0u) << "on the rim the weight is 0";
    painter.Deactivate();
    EXPECT_EQ(world.coder->GetOverlayMap(), nullptr);
}

TEST(LandscapeModifiers, RestoreMapUndoesTheStrokeAndTheWholeGroundFollows)
{
    cLandscapeTestWorld world;
    cTerrainMap& heights = world.Heights();
    heights.SetValue(3, 3, 4);
    cHeightSet set(world.world);
    set.Activate();
    set.SetHeight(50);
    set.BackupMap();
    ApplyLandscapeBrush(RowBrush(2, 3, 3), &set, &world.mesh);
    EXPECT_EQ(WorldHeight(heights, 3, 3), 50);
    world.mesh.rebuilds.clear();

    for (int undo = 0; undo < 2; ++undo)
    {
        set.RestoreMap();
        EXPECT_EQ(WorldHeight(heights, 3, 3), 4);
        EXPECT_EQ(WorldHeight(heights, 2, 3), 0);
        ASSERT_EQ(world.mesh.rebuilds.size(), size_t(undo + 1));
        EXPECT_EQ(world.mesh.rebuilds.back().x, 0);
        EXPECT_EQ(world.mesh.rebuilds.back().width, 16);
        EXPECT_EQ(world.mesh.rebuilds.back().height, 16);
    }
}

namespace
{
// A stroke worked out a cell at a time, as the row pass must match: the same
// clipped cells, each weighed by GetWeight and handed over on its own.
void CellByCellStroke(const cBrush& brush, cLandscapeModifier& modifier)
{
    const cTerrainMap& map = *modifier.GetMap();
    float bounds[4], cell[2];
    brush.GetBounds(bounds);
    modifier.GetCellSize(cell);
    const auto clip = [](float at, int count) { return at <= 0 ? 0 : std::min(int(std::trunc(at)), count); };
    const int x0 = clip(bounds[0] / cell[0], map.GetWidth()), x1 = clip(bounds[2] / cell[0], map.GetWidth());
    const int y0 = clip(bounds[1] / cell[1], map.GetHeight()), y1 = clip(bounds[3] / cell[1], map.GetHeight());
    const auto weight = [&](int x, int y) { return brush.GetWeight(float(x) * cell[0], float(y) * cell[1]); };
    modifier.BeginApply();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            modifier.Accumulate(x, y, weight(x, y));
    modifier.EndAccumulate();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            modifier.ApplyCell(x, y, weight(x, y));
}

std::vector<unsigned> Cells(const cTerrainMap& map)
{
    std::vector<unsigned> cells;
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            cells.push_back(map.GetValue(x, y));
    return cells;
}
} // namespace

// The row pass works a row in one loop, reads a smoothed cell's neighbours
// from buffers it keeps up to date, and weighs a row with the part across it
// summed once: every stroke must leave the very cells the cell-by-cell pass
// leaves, also where a brush hangs over the map's edges and corners (the
// neighbour beyond the edge is the edge cell itself, changed as it goes).
TEST(LandscapeModifiers, RowsLeaveTheCellsACellByCellStrokeLeaves)
{
    cLandscapeTestWorld world("0.37");
    cTerrainMap& heights = world.Heights();
    for (int y = 0; y < heights.GetHeight(); ++y)
        for (int x = 0; x < heights.GetWidth(); ++x)
            heights.SetValue(x, y, unsigned((x * 37 + y * 91 + x * y * 13) % 200));
    heights.SaveBackup();
    const std::vector<unsigned> before = Cells(heights);

    cLandscapeToolAirbrush airbrush(world.world);
    airbrush.SetStrength(-3.3f);
    cHeightLevel level(world.world);
    cHeightSet set(world.world);
    set.SetHeight(21.7f);
    cHeightSmooth smooth(world.world);
    const struct
    {
        const char* name;
        cLandscapeModifier* modifier;
    } modifiers[] = {{"airbrush", &airbrush}, {"level", &level}, {"set", &set}, {"smooth", &smooth}};
    const struct
    {
        float x, y, z, radius, hardness;
    } strokes[] = {
        {8.3f, 7.6f, 0, 5, 0.5f},    // inside
        {0.4f, 15.7f, 0, 4, 0.5f},   // over the top left corner
        {15.9f, 8.0f, 0, 3, 0.2f},   // over the right edge
        {8.0f, 0.2f, 1.5f, 6, 0.0f}, // over the bottom edge, above the ground
        {8.0f, 8.0f, 0, 20, 0.9f},   // the whole map
    };
    for (const auto& [name, modifier] : modifiers)
    {
        modifier->Activate();
        for (const auto& stroke : strokes)
        {
            cCircularBrush brush;
            brush.SetPosition(stroke.x, stroke.y, stroke.z);
            brush.SetSize(stroke.radius, stroke.radius, 0);
            brush.SetHardness(stroke.hardness);
            heights.RestoreBackup();
            ApplyLandscapeBrush(brush, modifier, nullptr);
            const std::vector<unsigned> byRows = Cells(heights);
            heights.RestoreBackup();
            CellByCellStroke(brush, *modifier);
            EXPECT_EQ(byRows, Cells(heights)) << name << ", stroke at (" << stroke.x << ", " << stroke.y << ")";
            EXPECT_NE(byRows, before) << "the stroke changed cells";
        }
        modifier->Deactivate();
    }
}

// A row settles the cells far beyond the rim or deep in the hard core from
// their squared distance; points exactly on the rim and on the core's edge
// (the second brush, on whole units) must still weigh what GetWeight says.
TEST(LandscapeBrushes, ARowsWeightsAreEachPointsWeight)
{
    const struct
    {
        float x, y, z, radius, hardness;
    } brushes[] = {{3.3f, -1.7f, 0.25f, 6, 0.3f}, {0, 0, 0, 4, 0.5f}, {1, 1, 0, 3, 1.0f}, {0, 0, 0, 0, 0.5f}};
    for (const auto& shape : brushes)
    {
        cCircularBrush brush;
        brush.SetPosition(shape.x, shape.y, shape.z);
        brush.SetSize(shape.radius, shape.radius, 0);
        brush.SetHardness(shape.hardness);
        for (const float step : {1.0f, 0.37f, 2.5f})
            for (const float y : {-1.7f, 0.0f, 1.0f, 2.9f, 4.3f})
            {
                float row[16];
                brush.GetRowWeights(-6, 16, step, y, row);
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ(row[i], brush.GetWeight(float(-6 + i) * step, y))
                        << "radius " << shape.radius << ", step " << step << ", y " << y << ", " << i;
            }
    }
}

TEST(WordTerrainMap, ClampsWrapsStartsAtZeroAndResizesAroundItsCorner)
{
    cTempTree tree;
    cDataRootGuard guard(tree.Root());
    std::string maps = LandscapeTestMaps("0.5");
    maps.replace(maps.find("Scale = 0.5"), 11, "Scale = 0.5\nTranslation = -100");
    tree.Write("Inf/TerrainMaps.inf", maps);
    cTerrainMapServer server(4, 4, [] { return kTerrainMapsCurrentVersion; });
    cTerrainMap& heights = *server.FindMap("HeightMap");
    EXPECT_EQ(heights.GetValue(2, 2), 200u) << "raw 200 is world height 0";
    heights.SetValue(0, 3, 17);
    EXPECT_EQ(heights.GetValue(-5, 3), 17u);
    heights.SetValue(1, 1, 70000);
    EXPECT_EQ(heights.GetValue(1, 1), 4464u);

    heights.SetValue(0, 0, 9);
    const int oldWidth = heights.GetWidth();
    heights.Resize(oldWidth + 2, heights.GetHeight() + 2, 1, 1);
    EXPECT_EQ(heights.GetValue(1, 1), 9u);
    EXPECT_EQ(heights.GetValue(2, 2), 4464u);
    EXPECT_EQ(heights.GetValue(0, 0), 9u);
    EXPECT_EQ(heights.GetValue(oldWidth + 1, 0), 9u);
}
