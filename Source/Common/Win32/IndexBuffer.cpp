/*
 * Gives the shared buffer base what is particular to indices: the element size of each format and
 * the creation of the device buffer. A buffer joins the cGfxApi registry at its first Create and
 * leaves it when destroyed.
 */
#include "Common/Win32/IndexBuffer.h"

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

namespace
{
const char* const kIndexLockFailed = "cIndexBuffer: Error in Lock operation!";

uint32_t IndexSize(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_INDEX32:
        return 4;
    default:
        return 0;
    }
}
} // namespace

cBaseIndexBuffer::~cBaseIndexBuffer()
{
    if (m_Registered)
        cGfxApi::RemoveIndexBuffer(this);
}

void cBaseIndexBuffer::Create(uint32_t flags, uint32_t usage, uint32_t pool, D3DFORMAT format, uint32_t count)
{
    // Listed once, however often the buffer is remade.
    if (!m_Registered)
        cGfxApi::AddIndexBuffer(this);
    m_Registered = true;
    // Stored before MakeStorage, because CreateDeviceBuffer reads the format from the member.
    m_Format = format;
    MakeStorage(flags, usage, pool, count, IndexSize(format));
}

// Returns null without a device or when creation fails; otherwise the caller receives the buffer's
// one reference.
IDirect3DIndexBuffer8* cBaseIndexBuffer::CreateDeviceBuffer(uint32_t bytes)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    IDirect3DIndexBuffer8* buffer = nullptr;
    if (!device || FAILED(device->CreateIndexBuffer(bytes, m_Usage, m_Format, D3DPOOL(m_Pool), &buffer)))
        return nullptr;
    return buffer;
}

uint8_t* cIndexBuffer::Lock(uint32_t count) { return LockElements(count, kIndexLockFailed); }

const uint8_t* cIndexBuffer::LockForReading() { return LockElementsForReading(kIndexLockFailed); }

void cIndexBuffer::Unlock() { UnlockElements(); }
