// tBufferResource: what vertex and index buffers share: a system-memory copy
// of their elements, the device buffer for static data, and one lock rule.
//
// A buffer made with the dynamic usage (D3DUSAGE_DYNAMIC | WRITEONLY) never
// gets a device buffer: it is drawn from its system copy, and every lock
// hands out the copy from its start (discarding on the first lock and when
// the whole buffer is asked for, not overwriting otherwise). Other buffers
// lock their device buffer. A lock of more elements than the buffer holds,
// or of a buffer without the memory to lock, throws the buffer's lock
// message.
#pragma once

#include "Common/Win32/GfxApiResource.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

class tBufferResourceBase
{
public:
    // The usage that marks a dynamic buffer.
    static constexpr uint32_t kDynamicUsage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    // Values of the flags word given to Create.
    static constexpr uint32_t kWantsSystemCopy = 1;
    static constexpr uint32_t kWantsDeviceBuffer = 2;
    static constexpr uint32_t kLockFlagsNotSet = 0xFFFFFFFFu;
    static constexpr uint32_t kUsageNotSet = 0xFFFFFFFFu;
    static constexpr uint32_t kPoolNotSet = 4;
};

template <class tDeviceBuffer>
class tBufferResource : public cGfxApiResource, public tBufferResourceBase
{
public:
    ~tBufferResource() override;

    uint32_t GetFlags() const { return m_Flags; }
    uint32_t GetUsage() const { return m_Usage; }
    uint32_t GetPool() const { return m_Pool; }
    bool IsDynamic() const { return m_Usage == kDynamicUsage; }
    tDeviceBuffer* GetDeviceBuffer() const { return m_DeviceBuffer; }
    uint8_t* GetSystemCopy() const { return m_SystemCopy; }
    uint32_t GetLockFlags() const { return m_LockFlags; }
    bool IsLocked() const { return m_Locked != 0; }
    uint32_t GetAppendCursor() const { return m_AppendCursor; }
    // Frees the system copy; from then on the buffer is its device buffer
    // alone (flags kWantsDeviceBuffer).
    void FreeSystemCopy()
    {
        ReplaceSystemCopy(nullptr);
        m_Flags = kWantsDeviceBuffer;
    }

protected:
    // Stores the settings and the element count and makes the storage the
    // flags ask for, replacing what the buffer held: a zeroed system copy,
    // and a device buffer (never for a dynamic buffer). A failed creation
    // leaves the buffer without one; a copy kept from before goes when the
    // size changes.
    void MakeStorage(uint32_t flags, uint32_t usage, uint32_t pool, uint32_t count, uint32_t elementSize);
    // The kind's device buffer of `bytes` bytes, or null.
    virtual tDeviceBuffer* CreateDeviceBuffer(uint32_t bytes) = 0;
    // The lock rule; throws cException `failure` when the lock cannot be made.
    uint8_t* LockElements(uint32_t count, const char* failure);
    // The device buffer's elements locked for reading only, so that the
    // device keeps what it has uploaded; throws cException `failure` when
    // there is no device buffer or no lock. UnlockElements ends it.
    const uint8_t* LockElementsForReading(const char* failure);
    void UnlockElements();
    // Takes `copy` as the system copy, freeing the old one.
    void ReplaceSystemCopy(uint8_t* copy);
    // Takes `buffer` as the device buffer, releasing the old one.
    void ReplaceDeviceBuffer(tDeviceBuffer* buffer);

    uint32_t m_Flags = 0;
    uint32_t m_Usage = kUsageNotSet;
    uint32_t m_Pool = kPoolNotSet;
    uint32_t m_ElementCount = 0;
    uint32_t m_ElementSize = 0;
    tDeviceBuffer* m_DeviceBuffer = nullptr;
    uint8_t* m_SystemCopy = nullptr;
    uint32_t m_LockFlags = kLockFlagsNotSet;
    uint8_t m_Locked = 0;
    uint8_t* m_LockPointer = nullptr;
    uint32_t m_LockStart = 0;
    uint8_t m_DiscardNext = 1;
    uint32_t m_AppendCursor = 0;
};
