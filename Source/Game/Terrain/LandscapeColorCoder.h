// The landscape colour coder: the tint the landscape mesh draws over the
// ground for the level designer. It shows one chosen terrain map in the
// colours of that map's legend, and the editor's current terrain brush as a
// blue wash whose strength follows the brush.
#pragma once

#include "Common/Image/Argb.h"
#include "Game/App/World/WorldServices.h"
#include "Platform/Framework/String.h"

class cBrush;
class cTerrainMap;
class cTerrainMapServer;

class cLandscapeColorCoder : public cWorldPart
{
public:
    // The brush wash: its greatest opacity and its colour's green and blue.
    static constexpr int kBrushOpacity = 220;
    static constexpr int kBrushGreen = 134;
    static constexpr int kBrushBlue = 230;

    explicit cLandscapeColorCoder(cTerrainMapServer& maps);

    // An empty name removes the overlay; an unknown one too, with a warning.
    void SetOverlayMap(const CString& name);
    const cTerrainMap* GetOverlayMap() const { return m_OverlayMap; }
    // Shows the named map when no overlay is shown and removes the overlay
    // when it is that map; another map's overlay stays.
    void FlipOverlayMap(const CString& name);
    void SetBrush(const cBrush* brush) { m_Brush = brush; }
    const cBrush* GetBrush() const { return m_Brush; }

    Argb GetColor(float x, float y) const;
    // Whether the coder colours anything inside the rectangle (min x, min y,
    // max x, max y; closed).
    bool AffectsRect(float minX, float minY, float maxX, float maxY) const;

private:
    struct cRect
    {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    static bool Overlaps(const cRect& area, float minX, float minY, float maxX, float maxY);
    Argb OverlayColor(float x, float y) const;
    Argb AddBrushWash(Argb colour, float x, float y) const;

    cTerrainMapServer& m_Maps;
    cRect m_OverlayArea;
    cRect m_TestArea;
    const cBrush* m_Brush = nullptr; // not owned
    const cTerrainMap* m_OverlayMap = nullptr; // not owned
    float m_InvCellX = 0, m_InvCellY = 0;
};
