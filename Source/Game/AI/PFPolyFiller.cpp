// The footprint rasterizer; see PFPolyFiller.h.
#include "Game/AI/PFPolyFiller.h"

#include "Common/Math/GridLine.h"
#include "Game/AI/PFUnit.h"

#include <algorithm>
#include <cmath>

namespace
{
// A triangle is convex, so each of the four clip passes adds at most one vertex: 3 + 4 = 7 fits.
constexpr int kPFMaxClipVertices = 16;
constexpr int64_t kPFFixedOne = 65536;

bool IsFiniteTrianglePoint(const tVec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// ceil(v / 65536) for a 16.16 value of either sign.
int PFCeilFixed(int64_t v) { return int((v + kPFFixedOne - 1) >> 16); }

// Liang-Barsky: the part of the segment inside the rectangle; false when none is.
// Worked in double, where the difference of any two float corners is finite;
// a far corner still rounds the cut ends, which lie inside by construction,
// so they are clamped back into the rectangle.
bool ClipEdgeToRect(tVec2& from, tVec2& to, float xmin, float xmax, float ymin, float ymax)
{
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y;
    double t0 = 0.0, t1 = 1.0;
    // One entry per side, in the order xmin, xmax, ymin, ymax. A negative p means the segment
    // enters across that side, a positive p that it leaves; a negative q means it starts outside.
    // From x = -3 to 5 with xmin = -1, p is -8 and q is -2, so the cut is at t = 0.25, where x =
    // -1.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {from.x - double(xmin), xmax - double(from.x), from.y - double(ymin), ymax - double(from.y)};
    for (int i = 0; i < 4; ++i)
    {
        // Parallel to this side: there is no crossing to compute, and dividing by p would fail.
        // The segment is either wholly outside or not limited here.
        if (p[i] == 0.0)
        {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        // It would enter after it has left, so no part lies inside.
        if (t0 > t1)
            return false;
    }
    const auto at = [&](double t) -> tVec2 {
        return {float(std::clamp(from.x + t * dx, double(xmin), double(xmax))),
                float(std::clamp(from.y + t * dy, double(ymin), double(ymax)))};
    };
    // The lambda reads from by reference, so from may be overwritten only after both ends are
    // computed.
    const tVec2 start = at(t0);
    to = at(t1);
    from = start;
    return true;
}

// One Sutherland-Hodgman pass: keeps the side where inside(v) holds.
template <class tInside, class tCross>
int ClipPolygonSide(const tVec2* in, int count, tVec2* out, tInside inside, tCross cross)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const tVec2& current = in[i];
        // Wraps round, so vertex 0 is paired with the last one and the closing edge is clipped
        // too.
        const tVec2& previous = in[(i + count - 1) % count];
        const bool currentIn = inside(current), previousIn = inside(previous);
        // The crossing is written before the current vertex, which keeps the output in the winding
        // order of the input.
        if (currentIn != previousIn)
            out[written++] = cross(previous, current);
        if (currentIn)
            out[written++] = current;
    }
    return written;
}

tVec2 PFCrossAtX(const tVec2& a, const tVec2& b, float x)
{
    // The divisor is not zero: ClipPolygonSide asks for a crossing only when one end is inside and
    // the other is not, so their x values differ.
    const float t = (x - a.x) / (b.x - a.x);
    return {x, a.y + t * (b.y - a.y)};
}

tVec2 PFCrossAtY(const tVec2& a, const tVec2& b, float y)
{
    const float t = (y - a.y) / (b.y - a.y);
    return {a.x + t * (b.x - a.x), y};
}

// One polygon edge during the scan. x and slope are 16.16 values, slope being the change of x per
// row; the rows run from yStart up to but not including yEnd.
struct cPFScanEdge
{
    int64_t x = 0;
    int64_t slope = 0;
    int yStart = 0;
    int yEnd = 0;
};

// False for an edge that covers no whole scan line.
bool SetUpScanEdge(const int64_t* xs, const int64_t* ys, int from, int to, cPFScanEdge& edge)
{
    // Rounding both ends up gives each row to one edge of a chain: from y = 1.2 to 3.5 the edge
    // covers rows 2 and 3, and an edge that goes on from 3.5 starts at row 4.
    edge.yStart = PFCeilFixed(ys[from]);
    edge.yEnd = PFCeilFixed(ys[to]);
    // Drops horizontal and rising edges as well, so dy below is positive.
    if (edge.yEnd <= edge.yStart)
        return false;
    const int64_t dy = ys[to] - ys[from];
    const int64_t dx = xs[to] - xs[from];
    // For dx = 2.0 and dy = 4.0 this is 131072 * 65536 / 262144 = 32768, half a cell per row.
    edge.slope = dx * kPFFixedOne / dy;
    // The distance from the vertex down to the first whole row; x is moved along the slope by it.
    // A vertex at y = 1.25 starts at row 2 with a prestep of 0.75.
    const int64_t prestep = int64_t(edge.yStart) * kPFFixedOne - ys[from];
    edge.x = xs[from] + edge.slope * prestep / kPFFixedOne;
    return true;
}
} // namespace

cPFPolyFiller::cPFPolyFiller(uint8_t* target, int rowLength, int rows)
    : m_Target(target), m_RowLength(rowLength), m_Rows(rows)
{
}

void cPFPolyFiller::SetTarget(uint8_t* target, int rowLength, int rows)
{
    m_Target = target;
    m_RowLength = rowLength;
    m_Rows = rows;
}

void cPFPolyFiller::SetClipRect(float xmin, float xmax, float ymin, float ymax)
{
    m_XMin = xmin;
    m_XMax = xmax;
    m_YMin = ymin;
    m_YMax = ymax;
}

float cPFPolyFiller::SignedArea(const cPFTriangle& t)
{
    // Twice the area; callers use only the sign. For a = (0,0), b = (0,4), c = (4,4) it is 16, and
    // in that winding the left chain of FillPolygon does lie on the left.
    return (t.c.y - t.b.y) * (t.a.x - t.b.x) - (t.a.y - t.b.y) * (t.c.x - t.b.x);
}

void cPFPolyFiller::MarkCell(int x, int y, uint8_t value)
{
    // With a collector, value and the grid size are ignored and a cell may be listed several
    // times. cPFUnit skips cells off the map, and counts repeated ones as often in Mark as in
    // Unmark.
    if (m_Collector)
    {
        m_Collector->GetCells().push_back({float(x), float(y)});
        return;
    }
    // The clip rectangle is set apart from the grid size, so clipping alone does not keep the
    // index inside the target.
    if (m_Target && x >= 0 && y >= 0 && x < m_RowLength && y < m_Rows)
        m_Target[size_t(y) * size_t(m_RowLength) + size_t(x)] = value;
}

void cPFPolyFiller::FillEdge(tVec2 from, tVec2 to, uint8_t value)
{
    // Only the part near the clip rectangle is stepped: a far vertex would
    // otherwise cost one step per cell of its distance.
    if (!ClipEdgeToRect(from, to, m_XMin - 1.0f, m_XMax + 1.0f, m_YMin - 1.0f, m_YMax + 1.0f))
        return;
    cGridLine line;
    line.Init(int(from.x), int(from.y), int(to.x), int(to.y), 1, 1);
    const int last = int(std::ceil(line.steps));
    for (int i = 0; i <= last; ++i)
    {
        int x, y;
        line.GetPoint(i, x, y);
        // Strict on all sides: with the default rectangle the edges mark columns 1 to 639 and rows
        // 1 to 479. This also drops cells from the one-cell margin used for clipping.
        if (m_XMin < float(x) && float(x) < m_XMax && m_YMin < float(y) && float(y) < m_YMax)
            MarkCell(x, y, value);
    }
}

int cPFPolyFiller::OutCode(const tVec2& p) const
{
    // One bit per side, so a common bit in all three codes puts the whole triangle beyond that
    // side. A point exactly on a side counts as inside.
    return (p.y < m_YMin ? 1 : 0) | (p.y > m_YMax ? 2 : 0) | (p.x < m_XMin ? 4 : 0) | (p.x > m_XMax ? 8 : 0);
}

void cPFPolyFiller::FillTriangle(const cPFTriangle& triangle, uint8_t value)
{
    if (!IsFiniteTrianglePoint(triangle.a) || !IsFiniteTrianglePoint(triangle.b) || !IsFiniteTrianglePoint(triangle.c))
        return;
    // The edges are drawn for either winding and before the spans, so a sliver that has no cell in
    // any span still leaves marks.
    FillEdge(triangle.a, triangle.b, value);
    FillEdge(triangle.b, triangle.c, value);
    FillEdge(triangle.c, triangle.a, value);

    const int codeA = OutCode(triangle.a), codeB = OutCode(triangle.b), codeC = OutCode(triangle.c);
    if (codeA & codeB & codeC)
        return;
    tVec2 first[kPFMaxClipVertices] = {triangle.a, triangle.b, triangle.c};
    int count = 3;
    if (codeA | codeB | codeC)
    {
        // The passes alternate between the two buffers; their number is even, so the result ends
        // in first, which FillPolygon reads.
        tVec2 second[kPFMaxClipVertices];
        const float xmin = m_XMin, xmax = m_XMax, ymin = m_YMin, ymax = m_YMax;
        count = ClipPolygonSide(first, count, second, [=](const tVec2& v) { return v.x >= xmin; },
                                [=](const tVec2& a, const tVec2& b) { return PFCrossAtX(a, b, xmin); });
        count = ClipPolygonSide(second, count, first, [=](const tVec2& v) { return v.x <= xmax; },
                                [=](const tVec2& a, const tVec2& b) { return PFCrossAtX(a, b, xmax); });
        count = ClipPolygonSide(first, count, second, [=](const tVec2& v) { return v.y >= ymin; },
                                [=](const tVec2& a, const tVec2& b) { return PFCrossAtY(a, b, ymin); });
        count = ClipPolygonSide(second, count, first, [=](const tVec2& v) { return v.y <= ymax; },
                                [=](const tVec2& a, const tVec2& b) { return PFCrossAtY(a, b, ymax); });
        // A triangle can pass outside a corner of the rectangle without sharing an out-code bit,
        // and is then clipped away here.
        if (count < 3)
            return;
    }
    FillPolygon(first, count, value);
}

void cPFPolyFiller::FillPolygon(const tVec2* vertices, int count, uint8_t value)
{
    // In 64 bits the products in SetUpScanEdge have room: x = 640 is already 41943040 in 16.16,
    // and it is scaled by 65536 once more.
    int64_t xs[kPFMaxClipVertices], ys[kPFMaxClipVertices];
    int top = 0, bottom = 0;
    for (int i = 0; i < count; ++i)
    {
        xs[i] = std::llround(double(vertices[i].x) * double(kPFFixedOne));
        ys[i] = std::llround(double(vertices[i].y) * double(kPFFixedOne));
        if (ys[i] < ys[top])
            top = i;
        if (ys[i] > ys[bottom])
            bottom = i;
    }
    // Both chains start at the topmost vertex and walk to the bottom one, left through rising
    // indices and right through falling ones.
    int left = top, right = top;
    cPFScanEdge leftEdge, rightEdge;
    bool hasLeft = false, hasRight = false;
    for (;;)
    {
        // Edges that cover no row are passed over. A chain that stands at the bottom vertex has no
        // edge left, which ends the fill.
        while (!hasLeft)
        {
            if (left == bottom)
                return;
            const int next = (left + 1) % count;
            hasLeft = SetUpScanEdge(xs, ys, left, next, leftEdge);
            left = next;
        }
        while (!hasRight)
        {
            if (right == bottom)
                return;
            const int next = (right + count - 1) % count;
            hasRight = SetUpScanEdge(xs, ys, right, next, rightEdge);
            right = next;
        }
        // The rows where both current edges are active; x and slope stay valid through this whole
        // band.
        const int y = std::max(leftEdge.yStart, rightEdge.yStart);
        const int end = std::min(leftEdge.yEnd, rightEdge.yEnd);
        for (int row = y; row < end; ++row)
        {
            const int last = PFCeilFixed(rightEdge.x);
            // The span is half open: from 2.5 to 5.0 it marks columns 3 and 4. When the left edge
            // lies right of the right one it is empty, which is why the opposite winding yields no
            // spans.
            for (int x = PFCeilFixed(leftEdge.x); x < last; ++x)
                MarkCell(x, row, value);
            leftEdge.x += leftEdge.slope;
            rightEdge.x += rightEdge.slope;
        }
        leftEdge.yStart = rightEdge.yStart = end;
        // An edge that reaches below the band is kept, its x already stepped to row end; a
        // finished one is replaced by the next in its chain.
        hasLeft = leftEdge.yEnd > end;
        hasRight = rightEdge.yEnd > end;
    }
}

void cPFPolyFiller::FillTriangleIfFacing(const cPFTriangle& triangle, uint8_t value)
{
    // A triangle of area 0 passes in both windings, so FillFootprint marks its edges twice when it
    // tries both.
    if (SignedArea(triangle) >= 0.0f)
        FillTriangle(triangle, value);
}

void cPFPolyFiller::FillFootprint(const cPFFootprint& footprint, uint8_t value)
{
    for (const cPFTriangle& triangle : footprint.triangles)
    {
        if (!footprint.bothWindings)
        {
            FillTriangleIfFacing(triangle, value);
            continue;
        }
        FillTriangleIfFacing(triangle, value);
        // Swapping two vertices reverses the sign of the area, so a triangle given in the other
        // winding is drawn by this call.
        FillTriangleIfFacing({triangle.a, triangle.c, triangle.b}, value);
    }
}
