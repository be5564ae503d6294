// Craters: an explosion lowers the height map around a point by a radial
// profile (full depth in the middle, falling linearly to nothing at the
// rim), fires the map's change event for the cells it touched (decals on
// the ground follow it there) and has the landscape rebuilt over the
// square it touched.
#pragma once

#include "Common/Math/Vector.h"

class cTerrainMap;
class cTerrainMapServer;
class cWorldLandscapeMesh;

class cLandscapeDeformation
{
public:
    virtual ~cLandscapeDeformation() = default;

    void SetStrength(float strength) { m_Strength = strength; }
    float GetStrength() const { return m_Strength; }
    void SetHardness(float hardness) { m_Hardness = hardness; }
    float GetHardness() const { return m_Hardness; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetRadius() const { return m_Radius; }

    // The depth at an offset from the centre.
    float GetDepth(float dx, float dy) const;
    // Lowers the "HeightMap" map around (x, y); z is not used. The mesh,
    // when given, is rebuilt over the touched square.
    void Deform(cTerrainMapServer& maps, cWorldLandscapeMesh* mesh, const tVec3<float>& position) const;

private:
    bool IsUsable() const;
    // The change event for the cells written around the point, n cells each way.
    static void NotifyTouched(cTerrainMap& heights, const tVec3<float>& position, int n);

    float m_Strength = 0.5f; // depth at the centre, in world height units
    float m_Hardness = 0.1f; // part of the radius over which the full depth holds
    float m_Radius = 6.0f;   // world units
};
