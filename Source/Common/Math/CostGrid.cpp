// The stand-in cost grid; see CostGrid.h.
#include "Common/Math/CostGrid.h"

namespace
{
// Clamping comes before the cast to a cell index: in a grid 10 wide, 9.7 and 10.0 both read column
// 9.
float Clamp(float v, int size)
{
    if (v < 0.0f)
        return 0.0f;
    if (v >= float(size))
        return float(size - 1);
    return v;
}
} // namespace

cCostGrid::cCostGrid(int width, int height, unsigned char cost)
    : m_Width(width), m_Height(height), m_Costs(size_t(width) * size_t(height), cost)
{
}

void cCostGrid::SetCell(int x, int y, unsigned char cost)
{
    // The cell must lie inside the grid, as nothing is clamped here, unlike in GetCell.
    m_Costs[size_t(y) * size_t(m_Width) + size_t(x)] = cost;
}

unsigned char cCostGrid::GetCell(float x, float y) const
{
    const int column = int(Clamp(x, m_Width));
    const int row = int(Clamp(y, m_Height));
    return m_Costs[size_t(row) * size_t(m_Width) + size_t(column)];
}
