#include "Common/Win32/BufferResource.h"

#include "Common/System/Exception.h"
#include "Platform/Direct3D/D3D8.h"

#include <limits>

template <class tDeviceBuffer>
tBufferResource<tDeviceBuffer>::~tBufferResource()
{
    if (m_Locked && m_DeviceBuffer)
        m_DeviceBuffer->Unlock();
    ReplaceSystemCopy(nullptr);
    ReplaceDeviceBuffer(nullptr);
}

template <class tDeviceBuffer>
void tBufferResource<tDeviceBuffer>::MakeStorage(uint32_t flags, uint32_t usage, uint32_t pool, uint32_t count,
                                                 uint32_t elementSize)
{
    const uint64_t previousBytes = uint64_t(m_ElementCount) * m_ElementSize;
    const uint64_t bytes = uint64_t(count) * elementSize;
    m_Flags = flags;
    m_Usage = usage;
    m_Pool = pool;
    m_ElementCount = count;
    m_ElementSize = elementSize;
    // A copy of another size would no longer fit the elements.
    if (flags & kWantsSystemCopy)
        ReplaceSystemCopy(new uint8_t[bytes]());
    else if (bytes != previousBytes)
        ReplaceSystemCopy(nullptr);
    if (flags & kWantsDeviceBuffer)
    {
        ReplaceDeviceBuffer(nullptr);
        if (!IsDynamic() && bytes <= std::numeric_limits<uint32_t>::max())
            m_DeviceBuffer = CreateDeviceBuffer(uint32_t(bytes));
    }
}

template <class tDeviceBuffer>
uint8_t* tBufferResource<tDeviceBuffer>::LockElements(uint32_t count, const char* failure)
{
    m_LockPointer = nullptr;
    m_LockFlags = D3DLOCK_NOSYSLOCK;
    if (count > m_ElementCount)
        throw cException(failure, kSimpleExceptionKind);
    if (IsDynamic())
    {
        m_AppendCursor = 0;
        m_LockFlags = D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE;
        if (m_DiscardNext || count >= m_ElementCount)
        {
            m_DiscardNext = 0;
            m_LockStart = 0;
            m_LockFlags = D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD;
        }
        if (!m_SystemCopy)
            throw cException(failure, kSimpleExceptionKind);
        m_LockPointer = m_SystemCopy;
    }
    else if (!m_DeviceBuffer || FAILED(m_DeviceBuffer->Lock(m_AppendCursor * m_ElementSize, count * m_ElementSize,
                                                              &m_LockPointer, D3DLOCK_NOSYSLOCK)))
    {
        throw cException(failure, kSimpleExceptionKind);
    }
    m_Locked = 1;
    if (IsDynamic())
    {
        m_LockStart = m_AppendCursor;
        m_AppendCursor += count;
    }
    return m_LockPointer;
}

template <class tDeviceBuffer>
const uint8_t* tBufferResource<tDeviceBuffer>::LockElementsForReading(const char* failure)
{
    uint8_t* bytes = nullptr;
    if (!m_DeviceBuffer || FAILED(m_DeviceBuffer->Lock(0, 0, &bytes, D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY)))
        throw cException(failure, kSimpleExceptionKind);
    m_Locked = 1;
    m_LockPointer = bytes;
    return bytes;
}

template <class tDeviceBuffer>
void tBufferResource<tDeviceBuffer>::UnlockElements()
{
    if (!m_Locked || !m_DeviceBuffer)
        return;
    m_DeviceBuffer->Unlock();
    m_Locked = 0;
    m_LockPointer = nullptr;
}

template <class tDeviceBuffer>
void tBufferResource<tDeviceBuffer>::ReplaceSystemCopy(uint8_t* copy)
{
    delete[] m_SystemCopy;
    m_SystemCopy = copy;
}

template <class tDeviceBuffer>
void tBufferResource<tDeviceBuffer>::ReplaceDeviceBuffer(tDeviceBuffer* buffer)
{
    if (m_DeviceBuffer)
        m_DeviceBuffer->Release();
    m_DeviceBuffer = buffer;
}

template class tBufferResource<IDirect3DVertexBuffer8>;
template class tBufferResource<IDirect3DIndexBuffer8>;
