// Making, filling, reading, copying and editing the buffers of meshes.
//
// A loaded mesh keeps its vertices and indices once: in its device buffers
// when there is a device (the program's devices keep their buffers in
// memory that mesh code can read through a lock), else in system copies.
// Code that reads them (bounds, checks, copies, ramps) takes them from
// wherever they are; a buffer that has both gets every write twice, so the
// two never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

class cIndexBuffer;
class cVertexBuffer;

// The field at `offset` of a vertex, or `fallback` when the vertex format
// lacks it (a negative offset).
template <class T>
T VertexField(const uint8_t* vertex, int32_t offset, T fallback)
{
    if (offset < 0)
        return fallback;
    T value;
    std::memcpy(&value, vertex + offset, sizeof value);
    return value;
}

// Makes the buffer hold `count` elements, held once (see above).
void CreateMeshBuffer(cVertexBuffer& buffer, uint32_t usage, uint32_t fvf, uint32_t count);
void CreateMeshBuffer(cIndexBuffer& buffer, uint32_t usage, uint32_t count);

// Writes `bytes` bytes of `count` elements into the buffer (already made
// for them): its system copy and its device buffer, whichever it has.
void FillBuffer(cVertexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes);
void FillBuffer(cIndexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes);

// The elements of a buffer for reading while the view lives: its system
// copy, or else its device buffer, locked. Null for an empty buffer.
template <class tBuffer>
class tBufferView
{
public:
    explicit tBufferView(tBuffer& buffer);
    ~tBufferView();
    tBufferView(const tBufferView&) = delete;
    tBufferView& operator=(const tBufferView&) = delete;

    const uint8_t* Get() const { return m_Bytes; }

private:
    tBuffer& m_Buffer;
    const uint8_t* m_Bytes = nullptr;
    bool m_Locked = false;
};
using cVertexView = tBufferView<cVertexBuffer>;
using cIndexView = tBufferView<cIndexBuffer>;

// A new buffer holding the same vertices: the same usage, pool, format and
// count, device-only when the source has a device buffer, else with the
// source's flags.
cVertexBuffer* CopyVertexBuffer(cVertexBuffer& source);

// Calls `edit` on every vertex of the buffer, in its system copy and in its
// device buffer.
void ForEachVertex(cVertexBuffer& buffer, const std::function<void(uint8_t* vertex)>& edit);
