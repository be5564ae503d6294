/*
 * Lowers height map cells around a point by a radial depth, then reports the changed cells and has
 * the mesh rebuilt. Deform writes all cells first, so listeners and mesh see the finished crater.
 */
#include "Game/Terrain/LandscapeDeformation.h"

#include "Common/Math/ClampToInt.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <algorithm>
#include <cmath>

float cLandscapeDeformation::GetDepth(float dx, float dy) const
{
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d > m_Radius)
        return 0.0f;
    const float q = d / m_Radius;
    // A hardness of 1 or more means full depth out to the rim, and must not reach the division by
    // 1 - m_Hardness. With the defaults, a distance of 3.3 gives q = 0.55 and half the strength,
    // 0.25.
    if (q < m_Hardness || m_Hardness >= 1.0f)
        return m_Strength;
    return m_Strength * (1 - (q - m_Hardness) / (1 - m_Hardness));
}

bool cLandscapeDeformation::IsUsable() const
{
    return std::isfinite(m_Strength) && std::isfinite(m_Hardness) && std::isfinite(m_Radius) && m_Radius > 0;
}

void cLandscapeDeformation::Deform(cTerrainMapServer& maps, cWorldLandscapeMesh* mesh,
                                   const tVec3<float>& position) const
{
    cTerrainMap* heights = maps.FindMap("HeightMap");
    if (!heights || !IsUsable() || !std::isfinite(position.x) || !std::isfinite(position.y))
        return;
    const float bx = heights->GetBlockSize().x, by = heights->GetBlockSize().y;
    // Whole blocks within the radius; the cap bounds the loops for a huge radius.
    const int n = int(std::min(m_Radius / bx, float(cTerrainMap::kMaxSide)));
    // Raw values past the cell range stay at its ends: a word cell that
    // wrapped would turn a crater into a spike.
    const float highest = float(heights->GetMaxValue());
    for (int i = -n; i < n; ++i)
        for (int j = -n; j < n; ++j)
        {
            const float cx = position.x + float(j) * bx, cy = position.y + float(i) * by;
            const int cellX = int(cx), cellY = int(cy);
            const float h = float(heights->GetValue(cellX, cellY)) * heights->GetScale() + heights->GetTranslation();
            // Back from world height to the stored value. With scale 0.25 and translation -10, a
            // stored 60 is height 5; a depth of 0.5 leaves 4.5, stored as 58. Fractions are cut
            // off.
            const float raw = (h - GetDepth(position.x - cx, position.y - cy) - heights->GetTranslation()) /
                              heights->GetScale();
            heights->SetValue(cellX, cellY, unsigned(std::clamp(std::trunc(raw), 0.0f, highest)));
        }
    // With n at zero the loops wrote nothing, so there is no change to report.
    if (n > 0)
        NotifyTouched(*heights, position, n);
    if (mesh)
        mesh->Rebuild(position.x - m_Radius, position.y - m_Radius, 2 * m_Radius, 2 * m_Radius);
}

void cLandscapeDeformation::NotifyTouched(cTerrainMap& heights, const tVec3<float>& position, int n)
{
    const float bx = heights.GetBlockSize().x, by = heights.GetBlockSize().y;
    const auto column = [&](float x) { return ClampToInt(x, 0, heights.GetWidth() - 1); };
    const auto row = [&](float y) { return ClampToInt(y, 0, heights.GetHeight() - 1); };
    // The loops stop at n - 1, so the far edge does too. Both ends are clamped into the map and
    // inclusive, hence the + 1 in the sizes below.
    const int x0 = column(position.x - float(n) * bx), x1 = column(position.x + float(n - 1) * bx);
    const int y0 = row(position.y - float(n) * by), y1 = row(position.y + float(n - 1) * by);
    heights.NotifyChanged(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}
