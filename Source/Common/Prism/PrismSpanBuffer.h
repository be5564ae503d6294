// cPrismSpanBuffer: the hit-test raster of one GUI screen.
//
// Every visible control of a screen enters its rectangles (and the
// projected triangles of its screen model's mouse-area objects) tagged with
// its area id; the GUI root then asks for the id at the cursor. Row r holds
// the horizontal spans [x0, x1) of GUI y from r to r + 1, sorted and
// disjoint; a span entered later only fills the gaps left by earlier ones,
// so what was entered first wins an overlap. The screen enters its controls
// topmost first, which makes the hit test agree with the drawing order.
//
// Spans live in one pool with 16-bit indices and a free list, and each row
// links its spans through an array of 16-bit links, so rebuilding a buffer
// allocates nothing per span once its arrays have grown. A buffer holds at
// most 65535 spans and a row at most 65535 links; what does not fit is
// dropped with one warning line.
//
//     cPrismSpanBuffer buffer(600);
//     buffer.AddRect(10, 10, 100, 20, 3);
//     int id = buffer.HitTest(50, 15); // 3
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/System/Array.h"

#include <cstdint>

// A mesh seen from a camera, for AddObject: its triangle list and vertex
// positions as the mesh stores them, its world matrix, and the projection
// of world points to back-buffer pixels.
struct cPrismProjectedMesh
{
    const void* indices = nullptr;
    bool wideIndices = false; // 32-bit indices, else 16-bit
    int indexCount = 0;
    const uint8_t* positions = nullptr; // x, y, z floats at the start of each vertex
    int stride = 0;
    int vertexCount = 0;
    Matrix4 world;
};

class cPrismPixelProjector
{
public:
    virtual ~cPrismPixelProjector() = default;
    // The world point in back-buffer pixels; false when it cannot be seen.
    virtual bool ToPixels(const tVec3<float>& world, float& x, float& y) const = 0;
    virtual float GetBackBufferWidth() const = 0;
    virtual float GetBackBufferHeight() const = 0;
};

class cPrismSpanBuffer
{
public:
    // "None" in every 16-bit index.
    static constexpr uint16_t kNone = 0xFFFF;
    // The most spans of a buffer and links of a row.
    static constexpr int kMaxEntries = 0xFFFF;
    // Stored x values are 16-bit.
    static constexpr int kMaxX = 0xFFFF;
    static constexpr int kNoId = -1;

    struct cSpan
    {
        uint16_t x0, x1; // x1 exclusive
        int32_t id;
    };

    struct cPoint
    {
        float x, y;
    };

    explicit cPrismSpanBuffer(int rowCount);
    virtual ~cPrismSpanBuffer();
    cPrismSpanBuffer(const cPrismSpanBuffer&) = delete;
    cPrismSpanBuffer& operator=(const cPrismSpanBuffer&) = delete;

    void AddRect(float x, float y, float width, float height, int id);
    // A convex polygon wound counter-clockwise on the y-down screen (from
    // the top corner the next point lies on the left boundary); one wound
    // the other way enters nothing.
    void AddPolygon(int pointCount, const cPoint* points, int id);
    // The mesh's triangles, projected and scaled to the 800 x 600 space.
    // A triangle with an index past the vertex count or a corner that does
    // not project to a finite point is skipped.
    void AddObject(const cPrismPixelProjector& projector, const cPrismProjectedMesh& mesh, int id);
    void AddSpan(int row, int x0, int x1, int id);

    // The id of the span under the point, or kNoId.
    int HitTest(float x, float y);

    int GetRowCount() const { return m_Rows.count; }
    // The spans of a row in order, for inspection.
    tArray<cSpan> GetRowSpans(int row) const;
    int GetSpanCount() const { return m_Pool.spans.count - m_Pool.freed.count; }

private:
    struct cLink
    {
        uint16_t span;
        uint16_t next;
    };

    struct cRow
    {
        tArray<cLink> links;
        uint16_t head = kNone;
        uint16_t tail = kNone;
        // The iteration cursor of the last walk.
        uint16_t previous = kNone;
        uint16_t current = kNone;
    };

    struct cSpanPool
    {
        tArray<cSpan> spans;
        tArray<uint16_t> freed;
    };

    // kNone when the pool is full.
    uint16_t AllocateSpan(int x0, int x1, int id);
    void FreeSpan(uint16_t span);
    // A new link of the row to the span, followed by `next`; kNone when the row is full.
    uint16_t NewLink(cRow& row, uint16_t span, uint16_t next);
    // Links the span after `previous` (at the head for kNone); returns the
    // new link, kNone when the row is full.
    uint16_t LinkAfter(cRow& row, uint16_t previous, uint16_t span);
    void WarnFull(const char* what);

    tArray<cRow> m_Rows;
    cSpanPool m_Pool;
    bool m_Warned = false;
};
