// cPFPath: a path as the search returns it: grid points from start to end,
// and its cost (the f of the last node). Smooth gives a new path with the
// nearly collinear points dropped and the path pulled straight wherever a
// line over the grid is free.
#pragma once

#include "Common/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class cPassabilityGrid;

class cPFPath
{
public:
    virtual ~cPFPath() = default;

    virtual void SetCost(int32_t cost) { m_Cost = cost; }
    virtual void AddCost(int32_t cost) { m_Cost += cost; }
    virtual int32_t* GetCost() { return &m_Cost; }

    // A new path (cost 0) over the grid's cells; this one is left unchanged.
    std::unique_ptr<cPFPath> Smooth(const cPassabilityGrid& grid) const;

    std::vector<tVec2>& GetPoints() { return m_Points; }
    const std::vector<tVec2>& GetPoints() const { return m_Points; }

    // The straight line between the cells of two points crosses no blocked
    // cell (each stepped cell read at its centre); a non-finite end is blocked.
    static bool IsLineFree(const cPassabilityGrid& grid, const tVec2& from, const tVec2& to);

private:
    std::vector<tVec2> m_Points;
    int32_t m_Cost = 0;
};
