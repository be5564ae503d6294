// cLockedTriangles: a mesh's vertex and index buffers locked for reading
// its triangles (picking, hit areas), unlocked on the way out. A lock that
// cannot be made throws the buffer's cException and leaves nothing locked.
#pragma once

#include "Common/Scene/Picking.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

class cLockedTriangles
{
public:
    cLockedTriangles(cVertexBuffer& vertices, cIndexBuffer& indices) : m_Vertices(vertices), m_Indices(indices)
    {
        source.vertices = m_Vertices.Lock(m_Vertices.GetVertexCount());
        source.vertexCount = int(m_Vertices.GetVertexCount());
        source.vertexStride = int(m_Vertices.vertexSize);
        try
        {
            source.indices = m_Indices.Lock(m_Indices.GetIndexCount());
        }
        catch (...)
        {
            m_Vertices.Unlock();
            throw;
        }
        source.indexCount = int(m_Indices.GetIndexCount());
        source.shortIndices = m_Indices.GetIndexSize() == 2;
    }
    ~cLockedTriangles()
    {
        m_Indices.Unlock();
        m_Vertices.Unlock();
    }
    cLockedTriangles(const cLockedTriangles&) = delete;
    cLockedTriangles& operator=(const cLockedTriangles&) = delete;

    cTriangleSource source;

private:
    cVertexBuffer& m_Vertices;
    cIndexBuffer& m_Indices;
};
