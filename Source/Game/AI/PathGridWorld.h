// What the path grid reads of the running level: its named terrain maps,
// ground heights, the terrain table's movement factors, the largest step a
// soldier climbs, and the footprints of the objects that block movement or
// sight. The game answers it from the world; tests from small fixtures.
#pragma once

#include "Common/Math/Vector.h"

#include <vector>

class cWorldTerrainMap;

// A footprint triangle in grid coordinates (x, y).
struct cPFTriangle
{
    tVec2 a, b, c;
};

// The ground outline of one entity. A "PF_OBJECT" node's triangles are
// filled in whichever winding gives spans; the two triangles of a bounding
// box only in the winding they have.
struct cPFFootprint
{
    std::vector<cPFTriangle> triangles;
    bool bothWindings = false;
};

class cPathGridWorld
{
public:
    virtual ~cPathGridWorld() = default;

    // The terrain map of that name, or null.
    virtual cWorldTerrainMap* FindMap(const char* name) = 0;
    virtual float GetHeight(float x, float y) const = 0;
    // The MovementSpeedModifier of a terrain type; false when the table has no row for it.
    virtual bool GetMovementSpeedModifier(int terrainType, float& modifier) const = 0;
    // The terrain table's rows.
    virtual int GetTerrainRowCount() const = 0;
    // The global parameter "pathmap_max_heightdiff".
    virtual float GetMaxHeightDifference() const = 0;
    // The footprints, in world coordinates, of every entity that is not
    // passable and whose model overlaps the rectangle; units, which move,
    // are marked on the live grids instead.
    virtual void CollectBlockingFootprints(float x0, float y0, float x1, float y1,
                                           std::vector<cPFFootprint>& footprints) = 0;
    // The footprints of every sight obstacle (SightObstacleType 2) of the level.
    virtual void CollectSightObstacleFootprints(std::vector<cPFFootprint>& footprints) = 0;
};
