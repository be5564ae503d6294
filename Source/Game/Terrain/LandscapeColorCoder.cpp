/*
 * Computes the designer's tint for a point by looking up the overlay map's value in its legend,
 * then blending the brush's wash over that colour. SetOverlayMap caches the map's extent and
 * inverse block sizes, which GetColor and AffectsRect rely on, so a change of overlay has to go
 * through it.
 */
#include "Game/Terrain/LandscapeColorCoder.h"

#include "Common/System/LogChannel.h"
#include "Game/Terrain/Brush.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <algorithm>
#include <cmath>

cLandscapeColorCoder::cLandscapeColorCoder(cTerrainMapServer& maps) : m_Maps(maps) { SetOverlayMap(CString()); }

void cLandscapeColorCoder::SetOverlayMap(const CString& name)
{
    m_OverlayMap = name.IsEmpty() ? nullptr : m_Maps.FindMap(name);
    if (!name.IsEmpty() && !m_OverlayMap)
        WarningLog.Print(("Landscape overlay: no terrain map \"" + name + "\", overlay off").GetString());
    if (!m_OverlayMap)
    {
        // Empty areas tell AffectsRect that there is no overlay.
        m_OverlayArea = m_TestArea = {};
        return;
    }
    const tVec2& block = m_OverlayMap->GetBlockSize();
    m_InvCellX = 1 / block.x;
    m_InvCellY = 1 / block.y;
    m_OverlayArea = {0, 0, float(m_OverlayMap->GetWidth()) * block.x, float(m_OverlayMap->GetHeight()) * block.y};
    m_TestArea = m_OverlayArea;
}

Argb cLandscapeColorCoder::GetColor(float x, float y) const
{
    if (!m_OverlayMap && !m_Brush)
        return 0;
    const Argb colour = m_OverlayMap ? OverlayColor(x, y) : 0;
    return m_Brush ? AddBrushWash(colour, x, y) : colour;
}

// A value the legend has no entry for shows nothing.
Argb cLandscapeColorCoder::OverlayColor(float x, float y) const
{
    // World units to cells: with blocks of 2, x = 5 falls in column 2.
    const unsigned value = m_OverlayMap->GetValue(int(m_InvCellX * x), int(m_InvCellY * y));
    const auto& legend = m_OverlayMap->GetLegend();
    return value < unsigned(legend.count) ? legend[int(value)]->Color : 0;
}

Argb cLandscapeColorCoder::AddBrushWash(Argb colour, float x, float y) const
{
    float strength = m_Brush->GetWeight(x, y);
    // A weight that is not finite counts as none; converting it to int would be undefined.
    strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 0.0f;
    const int t = int(strength * float(kBrushOpacity));
    if (t == 0)
        return colour;
    // The wash's share of the summed opacity, in 256ths. Half weight over colour 0 gives t = 110,
    // s = 110 and w = 256: the pure wash at alpha 110. Over an opaque colour s is 365 and w is 77,
    // and alpha stops at 255. As t is above zero here, s is never zero.
    const int s = int(colour >> 24) + t;
    const int w = (t * 256) / s;
    const int c = 255 - w;
    const int red = ((int(colour >> 16) & 0xFF) * c) >> 8;
    const int green = ((int(colour >> 8) & 0xFF) * c + w * kBrushGreen) >> 8;
    const int blue = ((int(colour) & 0xFF) * c + w * kBrushBlue) >> 8;
    const int alpha = std::min(s, 255);
    return (Argb(alpha) << 24) | (Argb(red & 0xFF) << 16) | (Argb(green & 0xFF) << 8) | Argb(blue & 0xFF);
}

bool cLandscapeColorCoder::Overlaps(const cRect& area, float minX, float minY, float maxX, float maxY)
{
    return minX <= area.maxX && maxX >= area.minX && minY <= area.maxY && maxY >= area.minY;
}

void cLandscapeColorCoder::FlipOverlayMap(const CString& name)
{
    if (!m_OverlayMap)
        SetOverlayMap(name);
    else if (m_OverlayMap->GetName() == name)
        SetOverlayMap(CString());
}

bool cLandscapeColorCoder::AffectsRect(float minX, float minY, float maxX, float maxY) const
{
    // The closed test in Overlaps would let an all-zero area match rectangles around the origin,
    // so an empty area is ruled out first.
    const bool testArea = m_TestArea.maxX > m_TestArea.minX || m_TestArea.maxY > m_TestArea.minY;
    if (testArea && Overlaps(m_TestArea, minX, minY, maxX, maxY))
        return true;
    if (!m_Brush)
        return false;
    float rect[4];
    m_Brush->GetBounds(rect);
    return Overlaps({rect[0], rect[1], rect[2], rect[3]}, minX, minY, maxX, maxY);
}
