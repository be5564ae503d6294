// cPFPolyFiller: the scan-line triangle rasterizer that turns footprint
// triangles into path-grid cells. Each covered cell is either written with
// a value into a byte grid or, while a collector is set, appended to that
// unit record's cell list (the unit's marks are counted there).
//
// A triangle marks the cells its three edges pass through and the cells of
// its spans; spans come only from the winding whose left chain (walked
// forward from the topmost vertex) lies left of the right chain.
#pragma once

#include "Game/AI/PathGridWorld.h"

#include <cstdint>

class cPFUnit;

class cPFPolyFiller
{
public:
    cPFPolyFiller(uint8_t* target, int rowLength, int rows);
    virtual ~cPFPolyFiller() = default;

    virtual void SetCollector(cPFUnit* collector) { m_Collector = collector; }
    virtual cPFUnit* GetCollector() const { return m_Collector; }

    // The grid written to and its size in cells; cells outside it are never written.
    void SetTarget(uint8_t* target, int rowLength, int rows);
    void SetClipRect(float xmin, float xmax, float ymin, float ymax);

    // Skips a triangle with a vertex that is not a finite number.
    void FillTriangle(const cPFTriangle& triangle, uint8_t value);
    // Only when (C.y - B.y)(A.x - B.x) - (A.y - B.y)(C.x - B.x) is not negative.
    void FillTriangleIfFacing(const cPFTriangle& triangle, uint8_t value);
    // Each triangle in the winding that gives spans (tried as given, then
    // with two vertices swapped), or as given only for a box outline.
    void FillFootprint(const cPFFootprint& footprint, uint8_t value);

    static float SignedArea(const cPFTriangle& triangle);

private:
    void MarkCell(int x, int y, uint8_t value);
    void FillEdge(tVec2 from, tVec2 to, uint8_t value);
    int OutCode(const tVec2& point) const;
    void FillPolygon(const tVec2* vertices, int count, uint8_t value);

    cPFUnit* m_Collector = nullptr; // not owned
    uint8_t* m_Target;              // not owned
    int m_RowLength;
    int m_Rows;
    float m_XMin = 0.0f, m_XMax = 640.0f, m_YMin = 0.0f, m_YMax = 480.0f;
};
