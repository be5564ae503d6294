// Filling, copying and editing the vertices of mesh buffers.
//
// A mesh buffer keeps its vertices twice: in its system copy (read for
// bounds, picking and light maps) and in its device buffer (drawn). Both
// are written together so they never disagree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class cIndexBuffer;
class cVertexBuffer;

// Writes `bytes` bytes of `count` elements into the buffer (already made
// for them): its system copy and its device buffer, whichever it has.
void FillBuffer(cVertexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes);
void FillBuffer(cIndexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes);

// A new buffer holding the same vertices: the same usage, pool, format and
// count, device-only when the source has a device buffer, else with the
// source's flags.
cVertexBuffer* CopyVertexBuffer(cVertexBuffer& source);

// Calls `edit` on every vertex of the buffer, in its system copy and in its
// device buffer.
void ForEachVertex(cVertexBuffer& buffer, const std::function<void(uint8_t* vertex)>& edit);
