/*
 * Manages an object's vertex buffers: stream 0 is the main buffer, and further streams are created
 * on demand and kept until ReleaseBuffers.
 */
#include "Common/Scene/Meshes/Base3dObject.h"

#include "Common/Win32/VertexBuffer.h"

cBase3dObject::cBase3dObject(const CString& name) : cBase3dNode(name), m_MainBuffer(new cVertexBuffer) {}

cBase3dObject::~cBase3dObject() { ReleaseBuffers(); }

cVertexBuffer* cBase3dObject::GetStream(int index)
{
    if (index <= 0)
        return m_MainBuffer;
    // Fills any gap: asking for stream 3 first creates streams 1 to 3.
    while (m_Streams.count < index)
        m_Streams.Add(new cVertexBuffer);
    return m_Streams[index - 1];
}

void cBase3dObject::SetStream(int, cVertexBuffer* buffer)
{
    // Giving back the buffer already held would release the one being kept.
    if (buffer == m_MainBuffer)
        return;
    cGfxApiResource::GiveBack(m_MainBuffer);
    m_MainBuffer = buffer;
}

void cBase3dObject::ReleaseSystemCopies()
{
    if (m_MainBuffer)
        m_MainBuffer->FreeSystemCopy();
    m_IndexBuffer.FreeSystemCopy();
}

void cBase3dObject::ReleaseBuffers()
{
    cGfxApiResource::GiveBack(m_MainBuffer);
    m_MainBuffer = nullptr;
    for (cVertexBuffer* stream : m_Streams)
        cGfxApiResource::GiveBack(stream);
    m_Streams.Clear();
}
