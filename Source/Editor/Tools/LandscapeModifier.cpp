/*
 * Runs a modifier over the map cells under a brush, and holds the row, undo and settings code that
 * modifiers share. The brush's bounds become a clamped cell range, whose weights are buffered
 * during the first pass and handed over whole for the second. By default blocks split into rows
 * and rows into single cells, so a modifier can override whichever level suits it. RestoreMap
 * returns to what BackupMap saved, so the backup has to come before the changes.
 */
#include "Editor/Tools/LandscapeModifier.h"

#include "Editor/Tools/LandscapeWorld.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/Brush.h"
#include "Game/Terrain/TerrainMap.h"
#include "Platform/Framework/Wnd.h"

#include <cmath>
#include <vector>

namespace
{
constexpr const char* kBrushHeightMapName = "HeightMap";

// The cell index of a coordinate in cells, kept within 0..count: cells
// beyond the map are left out, never folded onto its edge.
int BrushCellIndex(float cells, int count)
{
    // The negated test below sends NaN to 0, and the range is checked before the cast to int: with
    // count 128, 3.9 gives 3, -2 gives 0 and 500 gives 128.
    const float whole = std::trunc(cells);
    if (!(whole > 0))
        return 0;
    return whole >= float(count) ? count : int(whole);
}

// A half-open range: x1 and y1 lie one past the last cell, so a brush wholly off the map has equal
// ends and covers nothing.
struct cBrushCells
{
    int x0, y0, x1, y1;
};
} // namespace

void cLandscapeModifier::AccumulateRow(int x0, int y, const float* weights, int count)
{
    for (int i = 0; i < count; ++i)
        Accumulate(x0 + i, y, weights[i]);
}

void cLandscapeModifier::ApplyRow(int x0, int y, const float* weights, int count)
{
    for (int i = 0; i < count; ++i)
        ApplyCell(x0 + i, y, weights[i]);
}

void cLandscapeModifier::ApplyRows(int x0, int y0, int width, int height, const float* weights)
{
    for (int row = 0; row < height; ++row)
        ApplyRow(x0, y0 + row, weights + size_t(row) * size_t(width), width);
}

void cLandscapeModifier::BackupMap()
{
    if (m_Map)
        m_Map->SaveBackup();
}

void cLandscapeModifier::GetCellSize(float size[2]) const
{
    size[0] = m_Map ? m_Map->GetBlockSize().x : 0;
    size[1] = m_Map ? m_Map->GetBlockSize().y : 0;
}

void cLandscapeModifier::RestoreMap()
{
    if (!m_Map)
        return;
    m_Map->RestoreBackup();
    if (m_Map->GetName() == kBrushHeightMapName && m_World.mesh)
        m_World.mesh->Rebuild(0, 0, m_World.width, m_World.length);
}

void cLandscapeModifier::ShowSettings(bool show)
{
    if (m_SettingsWindow)
        m_SettingsWindow->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void ApplyLandscapeBrush(const cBrush& brush, cLandscapeModifier* modifier, cWorldLandscapeMesh* mesh)
{
    cTerrainMap* map = modifier ? modifier->GetMap() : nullptr;
    if (!map)
        return;
    float bounds[4];
    brush.GetBounds(bounds);
    float cellSize[2];
    modifier->GetCellSize(cellSize);
    // Guards the divisions below; the negated form refuses NaN too.
    if (!(cellSize[0] > 0) || !(cellSize[1] > 0))
        return;
    cBrushCells cells{BrushCellIndex(bounds[0] / cellSize[0], map->GetWidth()),
                      BrushCellIndex(bounds[1] / cellSize[1], map->GetHeight()),
                      BrushCellIndex(bounds[2] / cellSize[0], map->GetWidth()),
                      BrushCellIndex(bounds[3] / cellSize[1], map->GetHeight())};
    const int width = cells.x1 > cells.x0 ? cells.x1 - cells.x0 : 0;
    const int height = cells.y1 > cells.y0 ? cells.y1 - cells.y0 : 0;
    // Sent for an empty footprint as well; no return lies between it and NotifyChanged, so the two
    // stay paired.
    map->NotifyChanging(cells.x0, cells.y0, width, height);
    modifier->BeginApply();
    // A brush's weight depends only on the point: the second pass reuses the
    // first pass's weights instead of measuring every cell's distance again.
    std::vector<float> weights(size_t(width) * size_t(height));
    // With cells.y0 at 10 and a width of 7, row 12 starts at weight 14.
    const auto rowWeights = [&](int y) { return weights.data() + size_t(y - cells.y0) * size_t(width); };
    for (int y = cells.y0; y < cells.y1; ++y)
    {
        brush.GetRowWeights(cells.x0, width, cellSize[0], float(y) * cellSize[1], rowWeights(y));
        modifier->AccumulateRow(cells.x0, y, rowWeights(y), width);
    }
    // The first pass is complete before any cell changes, so what a modifier gathers comes from
    // unchanged cells.
    modifier->EndAccumulate();
    modifier->ApplyRows(cells.x0, cells.y0, width, height, weights.data());
    // The mesh takes the brush's own bounds, in the units of the cell size, not cell indices.
    if (map->GetName() == kBrushHeightMapName && mesh)
        mesh->Rebuild(bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]);
    map->NotifyChanged(cells.x0, cells.y0, width, height);
}
