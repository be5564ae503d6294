/*
 * Changes the cells of a terrain map under a brush. The height kinds share ChangeCells, which
 * turns a row's raw values into world heights, applies the formula each kind passes in, and writes
 * the row back whole. Levelling first gathers a weighted mean, so it needs BeginApply, the
 * accumulating rows and EndAccumulate before its rows are applied. Smoothing keeps three rows of
 * neighbours and carries them down the footprint. The value painter bypasses heights and stores
 * one number directly.
 */
#include "Editor/Tools/LandscapeModifiers.h"

#include "Editor/Tools/LandscapeWorld.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
// One seventh: the cell and its four side neighbours count 1 each and the four corners 0.5 each, 7
// in all.
constexpr float kSmoothNormaliser = 0.14285715f;

// A height map's raw values and world heights.
struct cHeightScale
{
    explicit cHeightScale(const cTerrainMap& map)
        : scale(map.GetScale()), translation(map.GetTranslation()), highest(float(map.GetMaxValue())),
          maxValue(map.GetMaxValue())
    {
    }
    // Cells hold at most 16 bits, so the value converts as a signed one
    // (the same float, in a form whole rows of convert at once).
    float ToHeight(unsigned raw) const { return float(int32_t(raw)) * scale + translation; }
    // The raw value toward zero within the map's range; false for no number.
    bool ToRaw(float height, unsigned& raw) const
    {
        // Needs a scale other than 0. With scale 0.5 and translation -10, height 3.3 gives 26.6,
        // stored as 26, which reads back as 3.
        const float whole = std::trunc((height - translation) / scale);
        if (std::isnan(whole))
            return false;
        // The range is checked as float before the cast, since converting a negative or oversized
        // float to unsigned is undefined: with a highest of 255, -4 gives 0 and 300 gives 255.
        raw = whole <= 0 ? 0u : (whole >= highest ? maxValue : unsigned(whole));
        return true;
    }

    float scale, translation, highest;
    unsigned maxValue;
};

// Past an edge the edge cell repeats: with count 128, -1 gives 0 and 128 gives 127. The count must
// be at least 1.
int ClampCell(int at, int count) { return at < 0 ? 0 : (at >= count ? count - 1 : at); }
} // namespace

void cHeightModifier::Activate()
{
    // Without a map server the map is null, and the row methods then do nothing.
    SetMap(GetWorld().maps ? GetWorld().maps->FindMap("HeightMap") : nullptr);
    ShowSettings(true);
}

void cHeightModifier::Deactivate() { ShowSettings(false); }

unsigned* cHeightModifier::ReadRow(int x0, int y, int count)
{
    // One buffer serves each call, so the returned pointer's values last only until the next
    // ReadRow.
    m_Row.resize(size_t(count));
    GetMap()->GetRow(x0, y, count, m_Row.data());
    return m_Row.data();
}

// Defined here and not in the header, so a kind that calls it, directly or through ChangeRow, has
// to be implemented in this source file.
template <class NewHeight, class Stored>
void cHeightModifier::ChangeCells(int x0, int y, const float* weights, int count, unsigned* raw, NewHeight newHeight,
                                  Stored stored)
{
    cTerrainMap* map = GetMap();
    if (!map || map->GetScale() == 0)
        return;
    const cHeightScale scale(*map);
    // The row goes back whole: cells left alone keep the values read.
    for (int i = 0; i < count; ++i)
    {
        unsigned value;
        // Weight 0 must skip the conversion and not just add nothing: the trip to a height and
        // back truncates, and could lower an untouched cell by one.
        if (weights[i] == 0 || !scale.ToRaw(newHeight(i, scale.ToHeight(raw[i]), weights[i]), value))
            continue;
        raw[i] = value;
        stored(i, value);
    }
    map->SetRow(x0, y, count, raw);
}

void cLandscapeToolAirbrush::ApplyRow(int x0, int y, const float* weights, int count)
{
    // Strength 5 at weight 0.5 raises the cell by 2.5.
    ChangeRow(x0, y, weights, count, [this](int, float h, float weight) { return h + weight * m_Strength; });
}

void cHeightLevel::BeginApply() { m_WeightedSum = m_WeightSum = 0; }

void cHeightLevel::AccumulateRow(int x0, int y, const float* weights, int count)
{
    if (!GetMap())
        return;
    const cHeightScale scale(*GetMap());
    const unsigned* raw = ReadRow(x0, y, count);
    for (int i = 0; i < count; ++i)
    {
        if (weights[i] == 0)
            continue;
        // Height 10 at weight 1 and height 20 at weight 0.5 sum to 20 over 1.5, a level of about
        // 13.3.
        m_WeightedSum += weights[i] * scale.ToHeight(raw[i]);
        m_WeightSum += weights[i];
    }
}

// An empty footprint has both sums 0; testing for it avoids 0 / 0, which would make the level NaN.
void cHeightLevel::EndAccumulate() { m_Level = m_WeightedSum == 0 ? 0 : m_WeightedSum / m_WeightSum; }

void cHeightLevel::ApplyRow(int x0, int y, const float* weights, int count)
{
    // Weight 1 lands on the level and 0.5 goes half way: 20 toward a level of 10 becomes 15.
    ChangeRow(x0, y, weights, count, [this](int, float h, float weight) { return h - weight * (h - m_Level); });
}

void cHeightSet::ApplyRow(int x0, int y, const float* weights, int count)
{
    // The same pull as levelling, but the target is set beforehand, so no first pass is needed.
    ChangeRow(x0, y, weights, count, [this](int, float h, float weight) { return h - weight * (h - m_Target); });
}

void cHeightSmooth::ReadHeights(int y, cNeighbourhood::cRow& row)
{
    const cHeightScale scale(*GetMap());
    const size_t columns = size_t(m_Rows.columns);
    row.raw.resize(columns);
    row.heights.resize(columns);
    GetMap()->GetRow(m_Rows.firstColumn, y, m_Rows.columns, row.raw.data());
    for (size_t i = 0; i < columns; ++i)
        row.heights[i] = scale.ToHeight(row.raw[i]);
}

void cHeightSmooth::ReadNeighbourhood(int x0, int y, int count)
{
    const cTerrainMap& map = *GetMap();
    // For x0 10 and count 4 this reads columns 9 to 14; at the map's left edge there is no extra
    // column, and firstColumn equals x0.
    m_Rows.firstColumn = ClampCell(x0 - 1, map.GetWidth());
    m_Rows.columns = ClampCell(x0 + count, map.GetWidth()) - m_Rows.firstColumn + 1;
    ReadHeights(ClampCell(y - 1, map.GetHeight()), m_Rows.above);
    ReadHeights(ClampCell(y, map.GetHeight()), m_Rows.row);
    ReadHeights(ClampCell(y + 1, map.GetHeight()), m_Rows.below);
}

// Works only for the row just below the one last smoothed, over the same columns.
void cHeightSmooth::CarryNeighbourhood(int y)
{
    // Row y - 1 holds what was stored in it, row y is as yet unchanged; only
    // the row below is read.
    std::swap(m_Rows.above, m_Rows.row);
    // After both swaps, below holds the row no longer needed, which the next read overwrites.
    std::swap(m_Rows.row, m_Rows.below);
    ReadHeights(ClampCell(y + 1, GetMap()->GetHeight()), m_Rows.below);
}

// A row handed over by itself cannot count on which row came before, so its three rows are read
// afresh.
void cHeightSmooth::ApplyRow(int x0, int y, const float* weights, int count)
{
    if (!GetMap() || count <= 0)
        return;
    ReadNeighbourhood(x0, y, count);
    SmoothRow(x0, y, weights, count);
}

void cHeightSmooth::ApplyRows(int x0, int y0, int width, int height, const float* weights)
{
    if (!GetMap() || width <= 0)
        return;
    for (int row = 0; row < height; ++row)
    {
        if (row == 0)
            ReadNeighbourhood(x0, y0, width);
        else
            CarryNeighbourhood(y0 + row);
        SmoothRow(x0, y0 + row, weights + size_t(row) * size_t(width), width);
    }
}

void cHeightSmooth::SmoothRow(int x0, int y, const float* weights, int count)
{
    const int width = GetMap()->GetWidth();
    const int height = GetMap()->GetHeight();
    // On the map's top or bottom row the row beyond is the row itself, and
    // must see its changes as they are made.
    float* row = m_Rows.row.heights.data();
    const float* above = ClampCell(y - 1, height) == ClampCell(y, height) ? row : m_Rows.above.heights.data();
    const float* below = ClampCell(y + 1, height) == ClampCell(y, height) ? row : m_Rows.below.heights.data();
    // Turns a map column into a buffer index. At the left edge column -1 becomes 0, so the cell
    // stands in for its own missing neighbour.
    const auto column = [&](int x) { return ClampCell(x, width) - m_Rows.firstColumn; };
    const cHeightScale scale(*GetMap());
    // A row inside the map has its raw values among the neighbourhood's; a
    // cell beyond an edge (a single cell handed over) reads its own.
    const bool inside = x0 >= 0 && count <= width - x0;
    // The raw values start at firstColumn, so cell x0 lies at index 1, or 0 at the map's left
    // edge.
    unsigned* raw = inside ? m_Rows.row.raw.data() + (x0 - m_Rows.firstColumn) : ReadRow(x0, y, count);
    // The second function puts each stored value back into the row as a height, truncation
    // included, so the next cell averages what the map will hold.
    ChangeCells(
        x0, y, weights, count, raw,
        [&](int i, float, float weight) {
            const int l = column(x0 + i - 1), c = column(x0 + i), r = column(x0 + i + 1);
            const float h = row[c];
            const float sides = row[c] + row[r] + below[c] + row[l] + above[c];
            const float corners = below[r] + above[r] + above[l] + below[l];
            // A cell at 14 among zeros averages 14 / 7 = 2, and weight 0.5 then takes it to 8.
            const float average = (sides + 0.5f * corners) * kSmoothNormaliser;
            return h - weight * (h - average);
        },
        [&](int i, unsigned value) { row[column(x0 + i)] = scale.ToHeight(value); });
}

cTerrainMapValueModifier::cTerrainMapValueModifier(const cLandscapeWorld& world, cTerrainMap& map)
    : cLandscapeModifier(world)
{
    // The map is fixed here; unlike the height kinds, Activate looks none up.
    SetMap(&map);
}

void cTerrainMapValueModifier::Activate()
{
    ShowSettings(true);
    SetOverlay(true);
}

void cTerrainMapValueModifier::Deactivate()
{
    ShowSettings(false);
    SetOverlay(false);
}

void cTerrainMapValueModifier::SetOverlay(bool on)
{
    if (GetWorld().coder)
        GetWorld().coder->SetOverlayMap(on ? GetMap()->GetName() : CString());
}

void cTerrainMapValueModifier::ApplyCell(int x, int y, float weight)
{
    // A weight other than 0 paints the value in full, without blending. Negative values are
    // stopped before the cast, or -1 would turn into a huge number and be stored as the map's
    // maximum.
    if (weight == 0 || m_Value < 0)
        return;
    const unsigned value = unsigned(m_Value);
    GetMap()->SetValue(x, y, value > GetMap()->GetMaxValue() ? GetMap()->GetMaxValue() : value);
}
