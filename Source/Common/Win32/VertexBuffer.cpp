/*
 * Keeps vertices in system memory, in a device buffer or in both, along with a description of
 * their format that has to match the stored bytes. Create registers the buffer once, describes the
 * format and then makes the storage from the size and format just set. Locking and unlocking pass
 * straight on to the shared element code. AddWhiteDiffuse widens existing static vertices by a
 * colour, which means changing the description and the storage together.
 */
#include "Common/Win32/VertexBuffer.h"

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/D3DX8.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
const char* const kVertexLockFailed = "cVertexBuffer: Error in Lock operation!";

constexpr uint32_t kPlainFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr uint32_t kWhiteFormat = kPlainFormat | D3DFVF_DIFFUSE;
// Vertex sizes of the two formats: position and normal (24 bytes), the
// colour, the texture coordinates (8 bytes).
constexpr uint32_t kPlainVertexSize = 32;
constexpr uint32_t kWhiteVertexSize = 36;
constexpr uint32_t kPositionNormalBytes = 24;
constexpr uint32_t kTexCoordBytes = 8;
// The colour every vertex gets: white, alpha 0 (bytes FF FF FF 00).
constexpr uint32_t kWhiteColour = 0x00FFFFFF;

// Copies 32-byte vertices into 36-byte ones: bytes 0 to 23 stay in place, the colour takes 24 to
// 27, and the texture coordinates move from 24 to 28. Vertex 2 is read at byte 64 and written at
// byte 72, so the two arrays must not overlap.
void AddWhite(const uint8_t* plain, uint8_t* white, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i, plain += kPlainVertexSize, white += kWhiteVertexSize)
    {
        std::memcpy(white, plain, kPositionNormalBytes);
        std::memcpy(white + kPositionNormalBytes, &kWhiteColour, 4);
        std::memcpy(white + kPositionNormalBytes + 4, plain + kPositionNormalBytes, kTexCoordBytes);
    }
}
} // namespace

cBaseVertexBuffer::~cBaseVertexBuffer()
{
    if (m_Registered)
        cGfxApi::RemoveVertexBuffer(this);
}

void cBaseVertexBuffer::Create(uint32_t flags, uint32_t usage, uint32_t pool, uint32_t fvf, uint32_t count)
{
    // Listed once, however often the buffer is remade: the destructor takes
    // one entry out.
    if (!m_Registered)
        cGfxApi::AddVertexBuffer(this);
    m_Registered = true;
    // The format comes first: it sets vertexSize, which the next line passes on, and fvf, which
    // CreateDeviceBuffer reads.
    DescribeFormat(fvf);
    MakeStorage(flags, usage, pool, count, vertexSize);
}

void cBaseVertexBuffer::DescribeFormat(uint32_t code)
{
    SetFVF(code);
    // The declaration is asked for with a position, whatever the format.
    uint32_t tokens[MAX_FVF_DECL_SIZE] = {};
    D3DXDeclaratorFromFVF(code | D3DFVF_XYZ, tokens);
    const uint32_t* end = std::find(tokens, tokens + MAX_FVF_DECL_SIZE, D3DVSD_END);
    m_DeclarationTokens.Clear();
    // With no end token in the array, the list stays empty instead of holding an unterminated
    // declaration.
    if (end == tokens + MAX_FVF_DECL_SIZE)
        return;
    for (const uint32_t* token = tokens; token <= end; ++token)
        m_DeclarationTokens.Add(*token);
}

IDirect3DVertexBuffer8* cBaseVertexBuffer::CreateDeviceBuffer(uint32_t bytes)
{
    IDirect3DDevice8* device = cGfxApi::GetDevice();
    IDirect3DVertexBuffer8* buffer = nullptr;
    if (!device || FAILED(device->CreateVertexBuffer(bytes, m_Usage, fvf, D3DPOOL(m_Pool), &buffer)))
        return nullptr;
    return buffer;
}

uint8_t* cVertexBuffer::Lock(uint32_t count) { return LockElements(count, kVertexLockFailed); }

const uint8_t* cVertexBuffer::LockForReading() { return LockElementsForReading(kVertexLockFailed); }

void cVertexBuffer::Unlock() { UnlockElements(); }

void cVertexBuffer::AddWhiteDiffuse()
{
    if (IsDynamic() || fvf != kPlainFormat)
        return;
    const uint32_t count = m_ElementCount;
    auto white = std::make_unique<uint8_t[]>(size_t(count) * kWhiteVertexSize);
    // The new vertices are built before the description changes, so a failed lock returns with the
    // buffer as it was.
    if (m_SystemCopy)
        AddWhite(m_SystemCopy, white.get(), count);
    else if (m_DeviceBuffer)
    {
        uint8_t* plain = nullptr;
        if (FAILED(m_DeviceBuffer->Lock(0, 0, &plain, D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY)))
            return;
        AddWhite(plain, white.get(), count);
        m_DeviceBuffer->Unlock();
    }

    DescribeFormat(kWhiteFormat);
    // The element size has to follow the format: 100 vertices grow from 3200 to 3600 bytes.
    m_ElementSize = vertexSize;
    if (m_DeviceBuffer)
    {
        IDirect3DVertexBuffer8* buffer = CreateDeviceBuffer(count * kWhiteVertexSize);
        uint8_t* target = nullptr;
        if (buffer && SUCCEEDED(buffer->Lock(0, 0, &target, D3DLOCK_NOSYSLOCK)))
        {
            std::memcpy(target, white.get(), size_t(count) * kWhiteVertexSize);
            buffer->Unlock();
        }
        ReplaceDeviceBuffer(buffer);
    }
    // The array now belongs to the buffer; without a system copy the unique_ptr frees it.
    if (m_SystemCopy)
        ReplaceSystemCopy(white.release());
}
