// Index buffers: 16- or 32-bit indices in a system-memory copy and, for
// static data, a device buffer, filled through Lock and Unlock like vertex
// buffers. Every created buffer is listed in the graphics layer's registry
// until it is destroyed.
#pragma once

#include "Common/Win32/BufferResource.h"

class IDirect3DIndexBuffer8;

class cIndexBufferResource : public tBufferResource<IDirect3DIndexBuffer8>
{
};

class cBaseIndexBuffer : public cIndexBufferResource
{
public:
    // The format before Create.
    static constexpr D3DFORMAT kFormatNotSet = D3DFORMAT(103);

    cBaseIndexBuffer() = default;
    ~cBaseIndexBuffer() override;

    // Makes the buffer hold `count` indices of `format` (D3DFMT_INDEX16 or
    // INDEX32; any other format gives indices of no size), replacing what
    // it held.
    void Create(uint32_t flags, uint32_t usage, uint32_t pool, D3DFORMAT format, uint32_t count);

    D3DFORMAT GetFormat() const { return m_Format; }
    uint32_t GetIndexCount() const { return m_ElementCount; }
    uint32_t GetIndexSize() const { return m_ElementSize; }
    // Where the last lock began, in indices (always 0 for a dynamic buffer).
    uint32_t GetLockStart() const { return m_LockStart; }

protected:
    IDirect3DIndexBuffer8* CreateDeviceBuffer(uint32_t bytes) override;

private:
    D3DFORMAT m_Format = kFormatNotSet;
    bool m_Registered = false;
};

class cIndexBuffer : public cBaseIndexBuffer
{
public:
    // Where the caller writes `count` indices; throws
    // "cIndexBuffer: Error in Lock operation!" when no lock can be made.
    uint8_t* Lock(uint32_t count);
    // The device buffer's elements for reading; Unlock ends it.
    const uint8_t* LockForReading();
    void Unlock();
};
