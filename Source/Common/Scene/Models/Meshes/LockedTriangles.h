// cLockedTriangles: a mesh's vertices and indices held for reading its
// triangles (picking, hit areas, floors) while it lives. They are read from
// the buffers' system copies, or from their device buffers locked for
// reading only, which leaves what the device has uploaded alone. A lock
// that cannot be made throws the buffer's cException and leaves nothing
// locked.
#pragma once

#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Picking.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

class cLockedTriangles
{
public:
    cLockedTriangles(cVertexBuffer& vertices, cIndexBuffer& indices) : m_Vertices(vertices), m_Indices(indices)
    {
        source.vertices = m_Vertices.Get();
        source.vertexCount = source.vertices ? int(vertices.GetVertexCount()) : 0;
        source.vertexStride = int(vertices.vertexSize);
        source.indices = m_Indices.Get();
        source.indexCount = source.indices ? int(indices.GetIndexCount()) : 0;
        source.shortIndices = indices.GetIndexSize() == 2;
    }

    cTriangleSource source;

private:
    const cVertexView m_Vertices;
    const cIndexView m_Indices;
};
