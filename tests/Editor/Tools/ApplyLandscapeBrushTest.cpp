// One application of a modifier through a brush: the cells it visits and in
// what order, the change events around it, the mesh rebuild, and brushes at
// and beyond the map's edge.
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifier.h"

#include "Common/Reflection/Event.h"
#include "LandscapeTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Appends the callbacks to one string, so a single comparison checks the order of the passes, the
// cells and their weights. ApplyCell also adds one to the map cell, so a cell visited twice would
// read 2 and not 1.
class cRecordingModifier : public cLandscapeModifier
{
public:
    using cLandscapeModifier::cLandscapeModifier;
    void Activate() override {}
    void Deactivate() override {}
    void BeginApply() override { calls += "begin;"; }
    void Accumulate(int x, int y, float w) override { calls += Cell("a", x, y, w); }
    void EndAccumulate() override { calls += "end;"; }
    void ApplyCell(int x, int y, float w) override
    {
        calls += Cell("c", x, y, w);
        GetMap()->SetValue(x, y, GetMap()->GetValue(x, y) + 1);
    }

    // The log and the expected text both come from here, so the float format cannot differ between
    // them: pass "a" at cell 2,3 with weight 203 reads "a2,3=203.000000;".
    static std::string Cell(const char* pass, int x, int y, float w)
    {
        return std::string(pass) + std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(w) + ";";
    }
    std::string calls;
};

// A brush whose weight names the point it was asked about.
class cPointNamingBrush : public cBrush
{
public:
    // Cell (2, 3) gives 2 * 100 + 3 = 203 and (3, 3) gives 303, so a swapped or shifted coordinate
    // shows up in the logged weight.
    float GetWeight(float x, float y) const override { return x * 100 + y; }
};

// The map's change events in the order they fire, each with the changed area then.
class cEventLog
{
public:
    // The handlers are bound to this object's address, so the log has to stay where it was built,
    // and the map has to outlive it because the destructor goes back to it.
    explicit cEventLog(cTerrainMap& map) : m_Map(map)
    {
        map.GetChangeEvent().SetEvent(MakeEvent(cTerrainMap::kChanging, this, &cEventLog::OnChanging), -1);
        map.GetChangeEvent().SetEvent(MakeEvent(cTerrainMap::kChanged, this, &cEventLog::OnChanged), -1);
    }
    // Takes off both handlers under the same key and owner they were set with; otherwise the map
    // would go on calling into a dead log.
    ~cEventLog()
    {
        m_Map.GetChangeEvent().RemoveEvent(cTerrainMap::kChanging, this);
        m_Map.GetChangeEvent().RemoveEvent(cTerrainMap::kChanged, this);
    }
    void OnChanging() { Record(cTerrainMap::kChanging); }
    void OnChanged() { Record(cTerrainMap::kChanged); }

    std::vector<std::pair<int, cMapRect>> events;

private:
    // The area is read while the event is firing, so an entry shows what a listener would see at
    // that moment, not what the map holds after the stroke.
    void Record(int key) { events.push_back({key, m_Map.GetChangedArea()}); }
    cTerrainMap& m_Map;
};

void ExpectArea(const cMapRect& area, int x, int y, int width, int height)
{
    EXPECT_EQ(area.x, x);
    EXPECT_EQ(area.y, y);
    EXPECT_EQ(area.width, width);
    EXPECT_EQ(area.height, height);
}
} // namespace

TEST(ApplyLandscapeBrush, TwoPassesInRowsBetweenTheChangeEvents)
{
    cLandscapeTestWorld world;
    cRecordingModifier modifier(world.world);
    cTerrainMap& map = *world.maps->FindMap("TerrainType");
    modifier.SetMap(&map);
    cEventLog log(map);
    cPointNamingBrush brush;
    brush.SetPosition(3, 4, 0);
    // The size reaches out to both sides of the position: x runs 3 - 1 = 2 to 4 and y runs 3.5 to
    // 4.5. With the ends rounded down and the high one left out, that gives columns 2 and 3 and
    // row 3.
    brush.SetSize(1, 0.5f, 0); // cells x 2..3, y 3..3

    ApplyLandscapeBrush(brush, &modifier, &world.mesh);

    // Both cells are accumulated before either is applied, with EndAccumulate between the passes.
    // A modifier can therefore gather a value over the whole brush before the first cell changes.
    EXPECT_EQ(modifier.calls, "begin;" + cRecordingModifier::Cell("a", 2, 3, 203) +
                                  cRecordingModifier::Cell("a", 3, 3, 303) + "end;" +
                                  cRecordingModifier::Cell("c", 2, 3, 203) + cRecordingModifier::Cell("c", 3, 3, 303));
    // An ASSERT, because the lines below index the two entries.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].first, cTerrainMap::kChanging);
    EXPECT_EQ(log.events[1].first, cTerrainMap::kChanged);
    ExpectArea(log.events[0].second, 2, 3, 2, 1);
    ExpectArea(log.events[1].second, 2, 3, 2, 1);
    EXPECT_TRUE(world.mesh.rebuilds.empty()) << "only the height map's strokes move the ground";
}

TEST(ApplyLandscapeBrush, HeightStrokesRebuildTheMeshOverTheBrush)
{
    cLandscapeTestWorld world;
    cRecordingModifier modifier(world.world);
    modifier.SetMap(&world.Heights());
    cBrush brush;
    brush.SetPosition(5, 6, 0);
    brush.SetSize(2, 3, 0);
    ApplyLandscapeBrush(brush, &modifier, &world.mesh);
    ASSERT_EQ(world.mesh.rebuilds.size(), 1u);
    // The rebuilt area is the brush's own rectangle in floats, not the cell range: it starts at 5
    // - 2 = 3 and 6 - 3 = 3 and spans twice the size, 4 by 6.
    EXPECT_EQ(world.mesh.rebuilds[0].x, 3.0f);
    EXPECT_EQ(world.mesh.rebuilds[0].y, 3.0f);
    EXPECT_EQ(world.mesh.rebuilds[0].width, 4.0f);
    EXPECT_EQ(world.mesh.rebuilds[0].height, 6.0f);
}

TEST(ApplyLandscapeBrush, ASubCellBrushTouchesNothingButStillAnnouncesAndRebuilds)
{
    cLandscapeTestWorld world;
    cRecordingModifier modifier(world.world);
    modifier.SetMap(&world.Heights());
    cEventLog log(world.Heights());
    cBrush brush;
    brush.SetPosition(5.5f, 5.5f, 0);
    // The brush spans 5.3 to 5.7 on both axes. Both ends round down to 5, so the range from 5 up
    // to but not including 5 holds no cell.
    brush.SetSize(0.2f, 0.2f, 0);
    ApplyLandscapeBrush(brush, &modifier, &world.mesh);
    EXPECT_EQ(modifier.calls, "begin;end;");
    // Listeners still get the changing and changed pair, so code that relies on the two coming
    // together need not treat an empty stroke as a special case.
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(world.mesh.rebuilds.size(), 1u);
}

TEST(ApplyLandscapeBrush, CellsBeyondTheMapAreLeftOutNotPiledOnItsEdge)
{
    cLandscapeTestWorld world;
    cRecordingModifier modifier(world.world);
    cTerrainMap& map = *world.maps->FindMap("Passability");
    modifier.SetMap(&map);
    cBrush brush;
    brush.SetPosition(0, 2, 0);
    // x runs from -4 to 4, so half the columns lie off the map. Clamping the columns one by one
    // would send -4 to -1 onto column 0, which would then read 5 instead of 1.
    brush.SetSize(4, 0.5f, 0);
    ApplyLandscapeBrush(brush, &modifier, &world.mesh);
    EXPECT_EQ(map.GetValue(0, 1), 1u) << "the edge cell changes once";
    EXPECT_EQ(map.GetValue(3, 1), 1u);
    // Column 4 is the high end of the range and stays out, as in the first test.
    EXPECT_EQ(map.GetValue(4, 1), 0u);

    // A cursor far off the map (or nowhere) costs nothing.
    for (float far : {1e9f, -1e9f, std::numeric_limits<float>::infinity(), std::nanf("")})
    {
        // The stroke above left its calls in the log, and so does each turn of this loop.
        modifier.calls.clear();
        brush.SetPosition(far, far, 0);
        ApplyLandscapeBrush(brush, &modifier, &world.mesh);
        EXPECT_EQ(modifier.calls, "begin;end;") << far;
    }
}

TEST(ApplyLandscapeBrush, WithoutAModifierOrAMapNothingHappens)
{
    cLandscapeTestWorld world;
    cBrush brush;
    ApplyLandscapeBrush(brush, nullptr, &world.mesh);
    cRecordingModifier modifier(world.world);
    // This modifier was never given a map. Not even BeginApply may run, since a modifier could
    // reach for its map there.
    ApplyLandscapeBrush(brush, &modifier, &world.mesh);
    EXPECT_EQ(modifier.calls, "");
    EXPECT_TRUE(world.mesh.rebuilds.empty());
}
