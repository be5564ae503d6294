/*
 * Keeps the geometry that all placements of a mesh share and answers questions about it: its box,
 * its vertex declaration and which triangle a ray meets. The main vertex buffer is stream 0, and
 * extra streams are created when first asked for. The box, the declaration and the triangle grid
 * are worked out on demand. The grid relies on the box, so picking computes the hull first, files
 * the triangles of the first level of detail into cells, and then walks the ray through those
 * cells.
 */
#include "Common/Scene/Models/Meshes/Base3dObject.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Models/Meshes/RestPose.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The grid aims at this many triangles a cell.
constexpr int kTrianglesPerCell = 8;

uint32_t TriangleIndexAt(const cTriangleSource& source, int position)
{
    // UINT32_MAX stands for a position outside the index buffer. PositionAt then refuses it as it
    // does any index past the vertices, so one test covers both cases.
    if (position < 0 || position >= source.indexCount)
        return UINT32_MAX;
    if (source.shortIndices)
        return static_cast<const uint16_t*>(source.indices)[position];
    return static_cast<const uint32_t*>(source.indices)[position];
}

// The vertex's position; false for an index past the vertices.
bool PositionAt(const cTriangleSource& source, uint32_t index, tVec3<float>& position)
{
    if (index >= uint32_t(source.vertexCount))
        return false;
    // The position is the first member of a vertex whatever its format, so only the stride is
    // needed. The index is widened before the product so that it cannot overflow 32 bits.
    std::memcpy(&position, source.vertices + size_t(index) * source.vertexStride, sizeof position);
    return true;
}

// A flat mesh has cells of no thickness on one axis. Zero as the reciprocal puts all its triangles
// into layer 0 there instead of dividing by zero.
float ReciprocalOrZero(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

// The cells [lo, hi) of the box per axis.
void CellSpan(const cTriangleGrid& grid, const tVec3<float>& min, const tVec3<float>& max, int (&lo)[3], int (&hi)[3])
{
    const float gridMin[3] = {grid.min.x, grid.min.y, grid.min.z};
    const float size[3] = {grid.cellSize.x, grid.cellSize.y, grid.cellSize.z};
    const float low[3] = {min.x, min.y, min.z};
    const float high[3] = {max.x, max.y, max.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        const int n = grid.counts[axis];
        const float inverse = ReciprocalOrZero(size[axis]);
        // With a grid minimum of 0, cells of 2 and four cells, a box from 3 to 5 gives lo 1 and hi
        // 3, which is cells 1 and 2. The clamps keep both ends within the grid when rounding
        // carries them past it.
        lo[axis] = ClampToInt(std::floor((low[axis] - gridMin[axis]) * inverse), 0, n - 1);
        hi[axis] = ClampToInt(std::ceil((high[axis] - gridMin[axis]) * inverse), 1, n);
    }
}

// A triangle is filed by its bounding box, so it can stand in several cells, including some it
// does not touch. One with a corner that cannot be read is left out of the grid.
void FileTriangle(cTriangleGrid& grid, const cTriangleSource& source, int position)
{
    tVec3<float> corners[3];
    for (int i = 0; i < 3; ++i)
    {
        if (!PositionAt(source, TriangleIndexAt(source, position + i), corners[i]))
            return;
    }
    tVec3<float> min, max;
    StartBounds(min, max);
    for (const tVec3<float>& corner : corners)
        WidenBounds(min, max, corner);
    int lo[3], hi[3];
    CellSpan(grid, min, max, lo, hi);
    // Cells run along x first, then y, then z: with four a side, cell (1, 2, 3) is 1 + (2 + 3 * 4)
    // * 4 = 57.
    for (int z = lo[2]; z < hi[2]; ++z)
        for (int y = lo[1]; y < hi[1]; ++y)
            for (int x = lo[0]; x < hi[0]; ++x)
                grid.cells[x + (y + z * grid.counts[1]) * grid.counts[0]].Add(position);
}
} // namespace

cBase3dObject::cBase3dObject(const CString& name) : cBase3dNode(name), m_MainBuffer(new cVertexBuffer) {}

cBase3dObject::~cBase3dObject() { ReleaseBuffers(); }

// Asking for a stream can create it: GetStream(3) on a mesh without extra streams adds three empty
// buffers. That also raises the count which decides whether a stream declaration is built.
cVertexBuffer* cBase3dObject::GetStream(int index)
{
    if (index <= 0)
        return m_MainBuffer;
    while (m_Streams.count < index)
        m_Streams.Add(new cVertexBuffer);
    return m_Streams[index - 1];
}

void cBase3dObject::SetStream(int, cVertexBuffer* buffer)
{
    // Giving back the buffer already held and then keeping its pointer would leave the mesh with a
    // released buffer.
    if (buffer == m_MainBuffer)
        return;
    cGfxApiResource::GiveBack(m_MainBuffer);
    m_MainBuffer = buffer;
}

void cBase3dObject::SetFaceSection(int index, const cFaceSection& section)
{
    if (index >= 0 && index < m_Sections.count)
        m_Sections[index] = section;
}

void cBase3dObject::ReleaseSystemCopies()
{
    if (m_MainBuffer)
        m_MainBuffer->FreeSystemCopy();
    m_IndexBuffer.FreeSystemCopy();
}

void cBase3dObject::ReleaseBuffers()
{
    m_VertexShader.Reset();
    cGfxApiResource::GiveBack(m_MainBuffer);
    // Cleared because the hull, the grid and the ray test take a null main buffer to mean that
    // there is no geometry.
    m_MainBuffer = nullptr;
    for (cVertexBuffer* stream : m_Streams)
        cGfxApiResource::GiveBack(stream);
    m_Streams.Clear();
}

void cBase3dObject::ResetLocalMatrix()
{
    m_Local = RestMatrix(*this);
    m_LocalValid = 1;
}

void cBase3dObject::ComputeHull()
{
    // A mesh without vertices gets a box of no size at the origin, not the unfilled bounds that
    // StartBounds sets up.
    if (!m_MainBuffer || m_MainBuffer->GetVertexCount() == 0)
        return SetBox({0, 0, 0}, {0, 0, 0});
    const uint32_t count = m_MainBuffer->GetVertexCount();
    const cVertexView view(*m_MainBuffer);
    const uint8_t* vertices = view.Get();
    tVec3<float> min, max;
    StartBounds(min, max);
    for (uint32_t i = 0; i < count; ++i)
    {
        tVec3<float> position;
        std::memcpy(&position, vertices + size_t(i) * m_MainBuffer->vertexSize, sizeof position);
        WidenBounds(min, max, position);
    }
    SetBox(min, max);
}

int cBase3dObject::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    if (cBaseMotivator::IsHidden())
        return 0;
    cBase3dNode::ExtendBounds(matrix, min, max);
    // The local matrix is rebuilt from the rest pose each time, since m_Local is read directly
    // below.
    ResetLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, m_Local);
    if (!IsValid())
        ComputeHull();
    WidenBounds(min, max, TransformPoint(GetFirstCorner(), carried));
    WidenBounds(min, max, TransformPoint(GetSecondCorner(), carried));
    return 1;
}

void cBase3dObject::BuildStreamDeclaration()
{
    tArray<cGfxStreamDeclaration> streams;
    // The loop includes m_Streams.count because stream 0 lies outside that list. GetStream adds
    // nothing within this range.
    for (int stream = 0; stream <= m_Streams.count; ++stream)
    {
        const cVertexBuffer& buffer = *GetStream(stream);
        const tArray<uint32_t>& tokens = buffer.GetDeclarationTokens();
        streams.Add({tokens.data, tokens.count, buffer.GetUsage()});
    }
    m_VertexShader.Reset(cGfxApi::CreateStreamVertexShader(streams.data, streams.count));
}

uint32_t cBase3dObject::GetVertexShaderHandle()
{
    // Only a mesh with extra streams needs a declaration of its own; it is rebuilt when the one
    // held is no longer current.
    if (m_Streams.count > 0 && !m_VertexShader.IsCurrent())
        BuildStreamDeclaration();
    return m_VertexShader.Get();
}

void cBase3dObject::BuildTriangleGrid()
{
    // Equal corners mean that the grid has not been built yet.
    if (!(m_Grid.min == m_Grid.max) || !m_MainBuffer)
        return;
    const cLODRecord level = GetRecord(0);
    const int end = std::min(level.firstSection + level.sectionCount, m_Sections.count);
    int triangles = 0;
    for (int i = std::max(level.firstSection, 0); i < end; ++i)
        triangles += std::max(m_Sections[i].primitiveCount, 0);
    // 500 triangles at eight a cell ask for 63 cells; the cube root, 3.98, rounds up to 4 a side,
    // so 64 cells.
    const int n = int(std::ceil(std::cbrt(std::ceil(double(triangles) / kTrianglesPerCell))));
    if (!IsValid())
        ComputeHull();
    m_Grid.cells.Clear();
    m_Grid.min = GetFirstCorner();
    m_Grid.max = GetSecondCorner();
    m_Grid.counts[0] = m_Grid.counts[1] = m_Grid.counts[2] = n;
    // Without triangles the cells stay empty, which IntersectRay takes as a miss, and the
    // divisions by n are never reached.
    if (n == 0)
        return;
    const tVec3<float> extent = m_Grid.max - m_Grid.min;
    m_Grid.cellSize = {extent.x / n, extent.y / n, extent.z / n};
    // The scale is relative to the largest side: cells of (2, 4, 1) normalise to (0.5, 1, 0.25)
    // and give a direction scale of (2, 1, 4).
    const float largest = std::max({m_Grid.cellSize.x, m_Grid.cellSize.y, m_Grid.cellSize.z});
    const tVec3<float> normalised = largest > 0 ? m_Grid.cellSize * (1.0f / largest) : tVec3<float>{1, 1, 1};
    m_Grid.directionScale = {ReciprocalOrZero(normalised.x), ReciprocalOrZero(normalised.y), ReciprocalOrZero(normalised.z)};
    m_Grid.cells.SetCount(n * n * n);
    for (tArray<int32_t>& cell : m_Grid.cells)
        cell.Clear();
    cLockedTriangles locked(*m_MainBuffer, m_IndexBuffer);
    for (int i = std::max(level.firstSection, 0); i < end; ++i)
    {
        const cFaceSection& section = m_Sections[i];
        // What is filed is the place of the triangle's first index in the index buffer: triangle 2
        // of a section starting at 30 is filed as 36.
        for (int t = 0; t < section.primitiveCount; ++t)
            FileTriangle(m_Grid, locked.source, section.firstIndex + 3 * t);
    }
}

bool cBase3dObject::IntersectRay(const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal)
{
    if (!m_MainBuffer)
        return false;
    // Done before the buffers are locked below, because building the grid locks them itself.
    BuildTriangleGrid();
    if (m_Grid.cells.count == 0)
        return false;
    cLockedTriangles locked(*m_MainBuffer, m_IndexBuffer);
    return IntersectRayTriangleGrid(m_Grid, locked.source, ray, hit, normal);
}
