#include "Common/Scene/Models/Meshes/BufferCopy.h"

#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

#include <cstring>
#include <memory>

namespace
{
template <class tBuffer>
void Fill(tBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    if (bytes == 0)
        return;
    if (uint8_t* copy = buffer.GetSystemCopy())
        std::memcpy(copy, source, bytes);
    if (buffer.GetDeviceBuffer())
    {
        std::memcpy(buffer.Lock(count), source, bytes);
        buffer.Unlock();
    }
}
} // namespace

void FillBuffer(cVertexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    Fill(buffer, count, source, bytes);
}

void FillBuffer(cIndexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    Fill(buffer, count, source, bytes);
}

cVertexBuffer* CopyVertexBuffer(cVertexBuffer& source)
{
    const uint32_t flags =
        (source.GetFlags() & cVertexBuffer::kWantsDeviceBuffer) ? cVertexBuffer::kWantsDeviceBuffer : source.GetFlags();
    const uint32_t count = source.GetVertexCount();
    auto copy = std::make_unique<cVertexBuffer>();
    copy->Create(flags, source.GetUsage(), source.GetPool(), source.fvf, count);
    if (count == 0)
        return copy.release();
    const size_t bytes = size_t(count) * source.vertexSize;
    // A buffer without a system copy is read where a lock puts it.
    const uint8_t* vertices = source.GetSystemCopy();
    if (!vertices)
        vertices = source.Lock(count);
    FillBuffer(*copy, count, vertices, bytes);
    source.Unlock();
    return copy.release();
}

void ForEachVertex(cVertexBuffer& buffer, const std::function<void(uint8_t* vertex)>& edit)
{
    const uint32_t count = buffer.GetVertexCount();
    const auto each = [&](uint8_t* vertices) {
        for (uint32_t i = 0; i < count; ++i)
            edit(vertices + size_t(i) * buffer.vertexSize);
    };
    if (uint8_t* copy = buffer.GetSystemCopy())
        each(copy);
    if (count > 0 && buffer.GetDeviceBuffer())
    {
        each(buffer.Lock(count));
        buffer.Unlock();
    }
}
