// cPFUnit: one unit's marks on the two live path grids: the cells of its
// soldier footprint (or the cells its vehicle outline covers) on the
// soldier grid, and a square block on the vehicle grid. Marks are counted
// per cell, so cells shared by several units, or statically blocked, only
// reopen when the last reason is gone.
//
// cPFUnitView is what the path finder reads of a unit before a search.
#pragma once

#include "Game/AI/PathGridWorld.h"

#include <cstdint>
#include <vector>

class cPFMap;

struct cPFUnitView
{
    uint32_t id = 0;
    int squad = -1; // place of the unit's squad among the world's squads
    int owner = 0;
    tVec2 position;
    float direction = 0.0f; // radians
    bool hidden = false;
    bool soldier = false;
    bool vehicle = false;
    bool dead = false; // unit status bit 2
    bool mounting = false; // its command is a MOUNT
    bool accurateMoving = false;
    std::vector<tVec2> waypoints; // the points it is walking along
    cPFFootprint modelFootprint; // in model space; no triangles: none
};

class cPFUnit
{
public:
    // Units within this many cells of the grid's border mark nothing.
    static constexpr float kBorderMargin = 10.0f;

    explicit cPFUnit(uint32_t unitId) : m_UnitId(unitId) {}
    virtual ~cPFUnit() = default;

    // Stores the flag without touching any grid.
    virtual void SetMarked(bool marked) { m_Marked = marked; }
    virtual bool GetMarked() const { return m_Marked; }

    // Brings the marks up to date with the unit: none while it is hidden,
    // a dead soldier or mounting; at its destination when it walks, else
    // where it stands.
    void Update(cPFMap& map, const cPFUnitView& unit);
    void Mark(cPFMap& map);
    void Unmark(cPFMap& map);

    uint32_t GetUnitId() const { return m_UnitId; }
    std::vector<tVec2>& GetCells() { return m_Cells; }
    const std::vector<tVec2>& GetCells() const { return m_Cells; }
    // x, y, width, height of the block on the vehicle grid.
    const float* GetRect() const { return m_Rect; }

private:
    void BuildSoldierFootprint(const tVec2& at);
    void BuildVehicleFootprint(cPFMap& map, const cPFUnitView& unit, const tVec2& at);

    std::vector<tVec2> m_Cells;
    float m_Rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_UnitId;
    tVec2 m_MarkedAt{0.0f, 0.0f};
    bool m_Marked = false;
};
