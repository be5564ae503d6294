/*
 * Models a brush as a centre with half extents, weighed point by point or by row.
 */
#include "Game/Terrain/Brush.h"

#include "Game/App/Input/ViewportPick.h"

void cBrush::SetPosition(float x, float y, float z) { m_Position = {x, y, z}; }

void cBrush::SetSize(float x, float y, float z) { m_Size = {x, y, z}; }

void cBrush::GetBounds(float rect[4]) const
{
    // A centre x of 50 with half extent 10 spans 40 to 60.
    rect[0] = m_Position.x - m_Size.x;
    rect[1] = m_Position.y - m_Size.y;
    rect[2] = m_Position.x + m_Size.x;
    rect[3] = m_Position.y + m_Size.y;
}

float cBrush::GetWeight(float, float) const { return 1.0f; }

void cBrush::GetRowWeights(int x0, int count, float step, float y, float* weights) const
{
    // Calls the virtual GetWeight, so a kind that overrides only that keeps its rows consistent.
    for (int i = 0; i < count; ++i)
        weights[i] = GetWeight(float(x0 + i) * step, y);
}

void cBrush::UpdateFromCursor()
{
    const cViewportPick* pick = GetViewportPick();
    tVec3<float> point;
    if (pick && pick->GetPickedPoint(point))
        m_Position = point;
}
