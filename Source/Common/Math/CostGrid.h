// cCostGrid: a plain grid of cost bytes, one per cell, row by row, read with
// the path grid's clamping rule. It stands in for the path finder's grid
// wherever only cost bytes are needed (the nearest-passable-cell search and
// its tests).
#pragma once

#include "Common/Math/PassabilityGrid.h"

#include <vector>

class cCostGrid : public cPassabilityGrid
{
public:
    // A width x height grid with every cell set to `cost`.
    cCostGrid(int width, int height, unsigned char cost);

    void SetCell(int x, int y, unsigned char cost);

    float GetWidth() const override { return float(m_Width); }
    float GetHeight() const override { return float(m_Height); }
    // Below 0 reads 0; at or past the size reads the last row or column.
    unsigned char GetCell(float x, float y) const override;

private:
    int m_Width;
    int m_Height;
    std::vector<unsigned char> m_Costs;
};
