/*
 * Creates mesh buffers with their elements in one place, then fills, reads, copies or edits them
 * wherever they lie. CreateMeshBuffer picks the place, and the other functions ask the buffer
 * which storage it has instead of repeating that choice. Creation must come before FillBuffer,
 * which allocates nothing itself.
 */
#include "Common/Scene/Models/Meshes/BufferCopy.h"

#include "Common/Win32/GfxApi.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

#include <cstring>
#include <memory>

namespace
{
// Device buffers outlive a device reset in the managed pool.
constexpr uint32_t kMeshPool = D3DPOOL_MANAGED;

// Where a buffer of `usage` keeps its elements: a dynamic buffer, or any
// buffer without a device, in a system copy; others on the device.
uint32_t MeshBufferFlags(uint32_t usage)
{
    const bool device = cGfxApi::GetDevice() && usage != tBufferResourceBase::kDynamicUsage;
    return device ? tBufferResourceBase::kWantsDeviceBuffer : tBufferResourceBase::kWantsSystemCopy;
}

// A device that refuses the buffer leaves the elements in a system copy.
template <class tBuffer, class tCreate>
void CreateHeldOnce(tBuffer& buffer, uint32_t usage, tCreate create)
{
    create(MeshBufferFlags(usage));
    if (!buffer.GetSystemCopy() && !buffer.GetDeviceBuffer())
        create(tBufferResourceBase::kWantsSystemCopy);
}

template <class tBuffer>
void Fill(tBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    // The source may be null here, as the view of an empty buffer is, and there is nothing to
    // lock.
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

uint32_t ElementCount(const cVertexBuffer& buffer) { return buffer.GetVertexCount(); }
uint32_t ElementCount(const cIndexBuffer& buffer) { return buffer.GetIndexCount(); }
} // namespace

void CreateMeshBuffer(cVertexBuffer& buffer, uint32_t usage, uint32_t fvf, uint32_t count)
{
    CreateHeldOnce(buffer, usage, [&](uint32_t flags) { buffer.Create(flags, usage, kMeshPool, fvf, count); });
}

void CreateMeshBuffer(cIndexBuffer& buffer, uint32_t usage, uint32_t count)
{
    CreateHeldOnce(buffer, usage,
                   [&](uint32_t flags) { buffer.Create(flags, usage, kMeshPool, D3DFMT_INDEX16, count); });
}

void FillBuffer(cVertexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    Fill(buffer, count, source, bytes);
}

void FillBuffer(cIndexBuffer& buffer, uint32_t count, const uint8_t* source, size_t bytes)
{
    Fill(buffer, count, source, bytes);
}

template <class tBuffer>
tBufferView<tBuffer>::tBufferView(tBuffer& buffer) : m_Buffer(buffer)
{
    const uint32_t count = ElementCount(buffer);
    if (count == 0)
        return;
    m_Bytes = buffer.GetSystemCopy();
    if (m_Bytes)
        return;
    m_Bytes = buffer.LockForReading();
    // Stays false for an empty buffer and for a system copy, so the destructor unlocks only what
    // this constructor locked.
    m_Locked = true;
}

template <class tBuffer>
tBufferView<tBuffer>::~tBufferView()
{
    if (m_Locked)
        m_Buffer.Unlock();
}

// The member bodies stand in this source file, so other files can link only against the buffer
// types instantiated here.
template class tBufferView<cVertexBuffer>;
template class tBufferView<cIndexBuffer>;

cVertexBuffer* CopyVertexBuffer(cVertexBuffer& source)
{
    // A source flagged for both storages passes on only the device flag, so its copy holds the
    // vertices once.
    const uint32_t flags =
        (source.GetFlags() & cVertexBuffer::kWantsDeviceBuffer) ? cVertexBuffer::kWantsDeviceBuffer : source.GetFlags();
    const uint32_t count = source.GetVertexCount();
    // The unique_ptr frees the copy if creating it or locking the source throws; release then
    // hands ownership to the caller.
    auto copy = std::make_unique<cVertexBuffer>();
    copy->Create(flags, source.GetUsage(), source.GetPool(), source.fvf, count);
    const cVertexView vertices(source);
    FillBuffer(*copy, count, vertices.Get(), size_t(count) * source.vertexSize);
    return copy.release();
}

void ForEachVertex(cVertexBuffer& buffer, const std::function<void(uint8_t* vertex)>& edit)
{
    const uint32_t count = buffer.GetVertexCount();
    const auto each = [&](uint8_t* vertices) {
        for (uint32_t i = 0; i < count; ++i)
            edit(vertices + size_t(i) * buffer.vertexSize);
    };
    // With both storages present, edit runs twice for a vertex, once in each, so it must give the
    // same result from the same bytes and not gather totals outside.
    if (uint8_t* copy = buffer.GetSystemCopy())
        each(copy);
    if (count > 0 && buffer.GetDeviceBuffer())
    {
        each(buffer.Lock(count));
        buffer.Unlock();
    }
}
