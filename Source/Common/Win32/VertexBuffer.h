// Vertex buffers: a system-memory copy of the vertices and, for static
// data, a device buffer; the vertices described by their flexible vertex
// format and by the vertex-shader declaration built from it.
//
//     cVertexBuffer buffer;
//     buffer.Create(cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer, 0, D3DPOOL_MANAGED,
//                   D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, count);
//     memcpy(buffer.Lock(count), vertices, count * buffer.vertexSize);
//     buffer.Unlock();
//
// Every created buffer is listed in the graphics layer's registry until it
// is destroyed.
#pragma once

#include "Common/System/Array.h"
#include "Common/Win32/BufferResource.h"
#include "Common/Win32/VertexFormatIdentifier.h"

class IDirect3DVertexBuffer8;

class cVertexBufferResource : public tBufferResource<IDirect3DVertexBuffer8>
{
};

class cBaseVertexBuffer : public cVertexBufferResource, public cVertexFormatIdentifier
{
public:
    cBaseVertexBuffer() = default;
    ~cBaseVertexBuffer() override;

    // Makes the buffer hold `count` vertices of format `fvf`, replacing what
    // it held. May be called again to resize.
    void Create(uint32_t flags, uint32_t usage, uint32_t pool, uint32_t fvf, uint32_t count);

    uint32_t GetVertexCount() const { return m_ElementCount; }
    // The declaration for the FVF, ending with D3DVSD_END; empty when the
    // format has none.
    const tArray<uint32_t>& GetDeclarationTokens() const { return m_DeclarationTokens; }

protected:
    IDirect3DVertexBuffer8* CreateDeviceBuffer(uint32_t bytes) override;
    // The identifier and the declaration of `fvf`.
    void DescribeFormat(uint32_t fvf);

private:
    tArray<uint32_t> m_DeclarationTokens;
    bool m_Registered = false;
};

class cVertexBuffer : public cBaseVertexBuffer
{
public:
    // Where the caller writes `count` vertices; throws
    // "cVertexBuffer: Error in Lock operation!" when no lock can be made.
    uint8_t* Lock(uint32_t count);
    // The device buffer's elements for reading; Unlock ends it.
    const uint8_t* LockForReading();
    void Unlock();

    // Turns an XYZ | NORMAL | TEX1 buffer into XYZ | NORMAL | DIFFUSE | TEX1,
    // every vertex getting the colour 0x00FFFFFF; other formats and dynamic
    // buffers are left alone. The vertices come from the system copy, or
    // from the device buffer when there is no copy.
    void AddWhiteDiffuse();
};
