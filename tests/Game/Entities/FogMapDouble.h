// A 100 x 100 terrain map of one-unit cells ("FOWMap" as a rule): `value`
// everywhere but at the cells the test lists, sampled as `interpolated`.
#pragma once

#include "Game/App/World/WorldServices.h"

#include <vector>

class cTestFogMap : public cWorldTerrainMap
{
public:
    struct cCell
    {
        int x, y, value;
    };

    int GetColumns() const override { return 100; }
    int GetRows() const override { return 100; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    int GetCell(int column, int row) const override
    {
        for (const cCell& cell : cells)
            if (cell.x == column && cell.y == row)
                return cell.value;
        return value;
    }
    void SetCell(int, int, int) override {}
    float GetInterpolatedValue(float, float) const override { return interpolated; }

    int value = 255;
    float interpolated = 0;
    std::vector<cCell> cells;
};
