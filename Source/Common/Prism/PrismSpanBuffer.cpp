// Span insertion, scan conversion of convex polygons and projected meshes,
// and the hit test.
#include "Common/Prism/PrismSpanBuffer.h"

#include "Common/System/LogChannel.h"

#include <algorithm>
#include <cmath>

namespace
{
// The GUI reference screen the spans are kept in.
constexpr double kGuiWidth = 800.0;
constexpr double kGuiHeight = 600.0;
// A pool that runs out of room doubles, starting from this many spans.
constexpr int kFirstPoolCapacity = 64;

bool IsFinite(const cPrismSpanBuffer::cPoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); }

// A stored x: ceil of an edge's x, kept within the 16-bit range.
int StoredX(double x) { return int(std::clamp(x, 0.0, double(cPrismSpanBuffer::kMaxX))); }

// One side of a polygon being scan-converted: it walks the corners from the
// top one (forwards for the left side, backwards for the right) and keeps
// the x of its edge at the current row. Doubles, so that points far off
// the screen never reach an undefined conversion.
struct cEdgeWalker
{
    const cPrismSpanBuffer::cPoint* points;
    int count;
    int step;
    int corner; // the upper corner of the current edge, then its lower one
    double x = 0, slope = 0, rows = 0;

    // Moves to the next edge that covers a row; false at the bottom corner.
    bool NextEdge(int bottom)
    {
        for (;;)
        {
            if (corner == bottom)
                return false;
            const cPrismSpanBuffer::cPoint& a = points[corner];
            corner = (corner + step + count) % count;
            const cPrismSpanBuffer::cPoint& b = points[corner];
            const double firstRow = std::ceil(double(a.y));
            const double h = std::ceil(double(b.y)) - firstRow;
            if (h <= 0)
                continue;
            slope = (double(b.x) - a.x) / (double(b.y) - a.y);
            x = a.x + (firstRow - a.y) * slope;
            rows = h;
            return true;
        }
    }

    // Down one row; false when the polygon ends.
    bool Step(int bottom)
    {
        rows -= 1;
        if (rows > 0)
        {
            x += slope;
            return true;
        }
        return NextEdge(bottom);
    }

    void Skip(double rowCount)
    {
        rows -= rowCount;
        x += slope * rowCount;
    }
};
} // namespace

cPrismSpanBuffer::cPrismSpanBuffer(int rowCount) { m_Rows.SetCount(std::max(rowCount, 0)); }

cPrismSpanBuffer::~cPrismSpanBuffer() = default;

void cPrismSpanBuffer::WarnFull(const char* what)
{
    if (m_Warned)
        return;
    m_Warned = true;
    WarningLog.Printf("GUI hit areas: %s full (%d entries); further areas are left out", what, kMaxEntries);
}

uint16_t cPrismSpanBuffer::AllocateSpan(int x0, int x1, int id)
{
    uint16_t index;
    if (m_Pool.freed.count > 0)
    {
        index = m_Pool.freed[m_Pool.freed.count - 1];
        m_Pool.freed.SetCount(m_Pool.freed.count - 1);
    }
    else
    {
        if (m_Pool.spans.count >= kMaxEntries)
        {
            WarnFull("span pool");
            return kNone;
        }
        if (m_Pool.spans.count == m_Pool.spans.capacity)
            m_Pool.spans.SetCapacity(std::max(m_Pool.spans.capacity * 2, kFirstPoolCapacity));
        index = uint16_t(m_Pool.spans.Add({0, 0, kNoId}));
    }
    m_Pool.spans[index] = {uint16_t(x0), uint16_t(x1), id};
    return index;
}

void cPrismSpanBuffer::FreeSpan(uint16_t span) { m_Pool.freed.Add(span); }

uint16_t cPrismSpanBuffer::NewLink(cRow& row, uint16_t span, uint16_t next)
{
    if (row.links.count >= kMaxEntries)
    {
        WarnFull("row");
        return kNone;
    }
    return uint16_t(row.links.Add({span, next}));
}

uint16_t cPrismSpanBuffer::LinkAfter(cRow& row, uint16_t previous, uint16_t span)
{
    const uint16_t next = previous == kNone ? row.head : row.links[previous].next;
    const uint16_t link = NewLink(row, span, next);
    if (link == kNone)
        return kNone;
    if (previous == kNone)
        row.head = link;
    else
        row.links[previous].next = link;
    if (next == kNone)
        row.tail = link;
    return link;
}

void cPrismSpanBuffer::AddSpan(int row, int x0, int x1, int id)
{
    if (row < 0 || row >= m_Rows.count)
        return;
    x0 = std::clamp(x0, 0, kMaxX);
    x1 = std::clamp(x1, 0, kMaxX);
    if (x0 >= x1)
        return;
    cRow& r = m_Rows[row];
    const uint16_t n = AllocateSpan(x0, x1, id);
    if (n == kNone)
        return;
    // Older spans win: the new one is clipped against each span it meets
    // and fills only the gaps between them, possibly as several pieces.
    uint16_t previous = kNone;
    uint16_t link = r.head;
    while (link != kNone)
    {
        cSpan& span = m_Pool.spans[n];
        const cSpan existing = m_Pool.spans[r.links[link].span];
        if (span.x1 < existing.x0)
            break;
        if (span.x0 <= existing.x1)
        {
            if (existing.x0 > span.x0)
            {
                if (existing.x1 >= span.x1)
                {
                    span.x1 = existing.x0;
                    break;
                }
                const uint16_t left = AllocateSpan(span.x0, existing.x0, id);
                if (left == kNone || LinkAfter(r, previous, left) == kNone)
                {
                    if (left != kNone)
                        FreeSpan(left);
                    FreeSpan(n);
                    return;
                }
            }
            else if (existing.x1 >= span.x1)
            {
                FreeSpan(n);
                return;
            }
            m_Pool.spans[n].x0 = existing.x1;
        }
        previous = link;
        link = r.links[link].next;
    }
    if (LinkAfter(r, previous, n) == kNone)
        FreeSpan(n);
}

void cPrismSpanBuffer::AddRect(float x, float y, float width, float height, int id)
{
    const cPoint corners[4] = {{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}};
    AddPolygon(4, corners, id);
}

void cPrismSpanBuffer::AddPolygon(int pointCount, const cPoint* points, int id)
{
    if (pointCount < 3 || !std::all_of(points, points + pointCount, IsFinite))
        return;
    int top = 0, bottom = 0;
    for (int i = 1; i < pointCount; ++i)
    {
        if (points[i].y < points[top].y)
            top = i;
        if (points[i].y > points[bottom].y)
            bottom = i;
    }
    cEdgeWalker left{points, pointCount, +1, top};
    cEdgeWalker right{points, pointCount, -1, top};
    if (!left.NextEdge(bottom) || !right.NextEdge(bottom))
        return;
    const double rowCount = m_Rows.count;
    for (double row = std::trunc(double(points[top].y)); row < rowCount; row += 1)
    {
        if (row < 0)
        {
            // Rows above the screen cost nothing: the walkers jump to the
            // first visible row, or to the end of the shorter edge.
            const double skip = std::min(-row, std::min(left.rows, right.rows) - 1);
            if (skip >= 1)
            {
                left.Skip(skip);
                right.Skip(skip);
                row += skip;
            }
        }
        if (row >= 0)
        {
            const double xl = std::ceil(left.x), xr = std::ceil(right.x);
            if (xr - xl > 0)
                AddSpan(int(row), StoredX(xl), StoredX(xr), id);
        }
        if (!left.Step(bottom) || !right.Step(bottom))
            return;
    }
}

void cPrismSpanBuffer::AddObject(const cPrismPixelProjector& projector, const cPrismProjectedMesh& mesh, int id)
{
    if (!mesh.indices || !mesh.positions)
        return;
    const double toGuiX = kGuiWidth / projector.GetBackBufferWidth();
    const double toGuiY = kGuiHeight / projector.GetBackBufferHeight();
    const auto index = [&mesh](int i) -> uint32_t {
        return mesh.wideIndices ? static_cast<const uint32_t*>(mesh.indices)[i]
                                : static_cast<const uint16_t*>(mesh.indices)[i];
    };
    for (int first = 0; first + 2 < mesh.indexCount; first += 3)
    {
        cPoint corners[3];
        bool usable = true;
        for (int k = 0; k < 3 && usable; ++k)
        {
            const uint32_t vertex = index(first + k);
            if (vertex >= uint32_t(std::max(mesh.vertexCount, 0)))
            {
                usable = false;
                break;
            }
            const auto* p = reinterpret_cast<const float*>(mesh.positions + size_t(vertex) * size_t(mesh.stride));
            const Matrix4& m = mesh.world;
            const tVec3<float> world{p[0] * m.m[0][0] + p[1] * m.m[1][0] + p[2] * m.m[2][0] + m.m[3][0],
                                     p[0] * m.m[0][1] + p[1] * m.m[1][1] + p[2] * m.m[2][1] + m.m[3][1],
                                     p[0] * m.m[0][2] + p[1] * m.m[1][2] + p[2] * m.m[2][2] + m.m[3][2]};
            float px = 0, py = 0;
            usable = projector.ToPixels(world, px, py);
            corners[k] = {float(px * toGuiX), float(py * toGuiY)};
            usable = usable && IsFinite(corners[k]);
        }
        if (usable)
            AddPolygon(3, corners, id);
    }
}

int cPrismSpanBuffer::HitTest(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return kNoId;
    const double row = std::trunc(double(y));
    const double column = std::trunc(double(x));
    if (row < 0 || row >= m_Rows.count || column < 0 || column > kMaxX)
        return kNoId;
    const int col = int(column);
    cRow& r = m_Rows[int(row)];
    r.previous = kNone;
    for (r.current = r.head; r.current != kNone; r.previous = r.current, r.current = r.links[r.current].next)
    {
        const cSpan& span = m_Pool.spans[r.links[r.current].span];
        if (span.x0 <= col && col < span.x1)
            return span.id;
    }
    return kNoId;
}

tArray<cPrismSpanBuffer::cSpan> cPrismSpanBuffer::GetRowSpans(int row) const
{
    tArray<cSpan> spans;
    if (row < 0 || row >= m_Rows.count)
        return spans;
    const cRow& r = m_Rows[row];
    for (uint16_t link = r.head; link != kNone; link = r.links[link].next)
        spans.Add(m_Pool.spans[r.links[link].span]);
    return spans;
}
