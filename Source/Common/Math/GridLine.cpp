// The grid line stepper; see GridLine.h.
#include "Common/Math/GridLine.h"

#include <cmath>

void cGridLine::Init(int x0, int y0, int x1, int y1, int width, int height)
{
    startX = x0;
    startY = y0;
    endX = x1;
    endY = y1;
    cellWidth = float(width);
    cellHeight = float(height);
    const float inverseWidth = 1.0f / cellWidth, inverseHeight = 1.0f / cellHeight;
    // Differences are measured in cells, so width and height must not be zero. From (0, 0) to
    // (250, 100) with cells of 100, steps is about 2.5, stepX 1 and stepY 0.4.
    const float ddx = float(x1) * inverseWidth - float(x0) * inverseWidth;
    const float ddy = float(y1) * inverseHeight - float(y0) * inverseHeight;
    steps = std::fabs(ddx);
    if (std::fabs(ddy) > std::fabs(ddx))
        steps = std::fabs(ddy);
    // Coinciding points would divide by zero; with zero steps the walk is the start point alone.
    if (steps == 0.0f)
    {
        stepX = stepY = 0.0f;
    }
    else
    {
        stepX = ddx / steps;
        stepY = ddy / steps;
    }
}

void cGridLine::GetPoint(int i, int& x, int& y) const
{
    const float index = float(i);
    if (index > steps)
    {
        x = endX;
        y = endY;
        return;
    }
    const float cellsX = std::trunc(index * stepX);
    // Truncation rounds toward zero, so offsets of 0.8 and -0.8 cells both stay on the starting
    // row.
    const float cellsY = std::trunc(index * stepY);
    x = startX + int(cellsX * cellWidth);
    y = startY + int(cellsY * cellHeight);
}

int cGridLine::GetPointCount() const
{
    return int(std::ceil(steps) + 1.0f);
}

// Init does not set the current point, so this must run before the first Step.
void cGridLine::Reset()
{
    curX = float(startX);
    curY = float(startY);
}

void cGridLine::Step()
{
    curX += stepX * cellWidth;
    curY += stepY * cellHeight;
    if (float(endX) < curX || float(endY) < curY)
    {
        curX = float(endX);
        curY = float(endY);
    }
}

// The exact comparison relies on Step copying both end coordinates once either is passed.
bool cGridLine::IsAtEnd() const
{
    return curX == float(endX) && curY == float(endY);
}

void cGridLine::GetCurrent(int& x, int& y) const
{
    x = int(curX);
    y = int(curY);
}

void cGridLine::GetPointF(int i, float& x, float& y) const
{
    const float index = float(i);
    if (index > steps)
    {
        x = float(endX);
        y = float(endY);
        return;
    }
    x = float(startX) + stepX * cellWidth * index;
    y = float(startY) + index * stepY * cellHeight;
}
