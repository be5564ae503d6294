// cPathFinder: the world's path-finding service. A unit asks it for a path
// to a point; it brings every unit's footprint up to date on the live
// grids, moves the start and goal onto free cells, keeps the unit's current
// waypoints when they are still clear (unless forced), runs the search and
// smoothing and hands back the points in world coordinates.
//
// It owns the path grid and one footprint record per unit, keyed by the
// unit's identifier. cPathFinderWorld is what it reads of the world beside
// the grid's maps: the squads' members in squad and member order.
#pragma once

#include "Game/AI/PFMap.h"
#include "Game/AI/PFUnit.h"

#include <map>
#include <memory>

class cPFPath;

class cPathFinderWorld : public cPathGridWorld
{
public:
    // Every member of every squad of the world, in squad order and member order.
    virtual void CollectSquadMembers(std::vector<cPFUnitView>& units) = 0;
    // Standing squad mates never block a search while it is set.
    virtual bool GetSharedSight() const = 0;
};

class cPathFinder
{
public:
    // Reads the "Passability" map's cell size and size; the grid has one
    // cell less in each direction (none without the map).
    explicit cPathFinder(cPathFinderWorld& world);
    ~cPathFinder();
    cPathFinder(const cPathFinder&) = delete;
    cPathFinder& operator=(const cPathFinder&) = delete;

    // Builds the whole grid; every unit's marks are gone with it.
    void RebuildMap();
    // A new path in world coordinates for the unit, or null when nothing was
    // reached (or the target is not a number). Without `force` a unit whose
    // current waypoints are still clear gets them back.
    std::unique_ptr<cPFPath> FindPath(const cPFUnitView& unit, bool force, float targetX, float targetY);
    // The unit left the world: its marks are removed and its record dropped.
    void ForgetUnit(uint32_t unitId);

    cPFMap& GetMap() { return *m_Map; }
    const cPFUnit* FindRecord(uint32_t unitId) const;

    // The passable cell of the active grid nearest the cell (x, y)
    // (FindNearestPassableCell), or (0, 0) when none is found.
    tVec2 NearestPassableCell(float x, float y) const;
    // The same search; the fallback cell when none is found.
    tVec2 NearestPassableCellOr(float fallbackX, float fallbackY, float x, float y) const;

private:
    cPFUnit& GetRecord(uint32_t unitId);
    void UpdateFootprints(const cPFUnitView& requester, const std::vector<cPFUnitView>& units);
    bool AreWaypointsClear(const cPFUnitView& unit) const;
    void ToWorld(std::vector<tVec2>& points, const tVec2& start, const tVec2& startCell, const tVec2& freeStart,
                 const tVec2& target, const cPFUnitView& unit) const;

    std::unique_ptr<cPFMap> m_Map;
    cPathFinderWorld& m_World;
    float m_CellWidth = 1.0f;
    float m_CellHeight = 1.0f;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    std::map<uint32_t, std::unique_ptr<cPFUnit>> m_Records;
    tVec2 m_LastRequester{0.0f, 0.0f};
};
