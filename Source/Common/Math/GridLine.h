// cGridLine: walks the straight segment between two integer points one grid
// cell at a time. The footprint filler, the path finder's straight-move test
// and the line-of-sight sampler step along it.
//
// Usage: Init, then GetPoint(i) for i = 0 .. GetPointCount() - 1; callers
// stop early when a point fails their test. Every point is the start moved
// by whole cells (not snapped to cell boundaries); once i passes `steps`
// the exact end point is returned. The dominant axis moves one cell per
// step; the other moves where the truncated offset changes.
#pragma once

class cGridLine
{
public:
    float steps;          // cell steps from start to end, may be fractional
    int startX, startY;
    int endX, endY;
    float stepX, stepY;   // cell offset per step; the larger is +-1
    float cellWidth, cellHeight;
    float curX, curY;     // current point of the incremental walk

    void Init(int x0, int y0, int x1, int y1, int width, int height);
    void GetPoint(int i, int& x, int& y) const;
    int GetPointCount() const;

    // The incremental walk. Step only looks for passing the end toward
    // larger x or y: a walk toward smaller coordinates jumps to the end at
    // its first step.
    void Reset();
    void Step();
    bool IsAtEnd() const;
    void GetCurrent(int& x, int& y) const;
    // Like GetPoint, without truncation to whole cells.
    void GetPointF(int i, float& x, float& y) const;
};
