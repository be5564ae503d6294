#include "Common/Scene/Models/Meshes/Base3dObject.h"

#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/RestPose.h"
#include "Common/Win32/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{

} // namespace

cBase3dObject::cBase3dObject(const CString& name) : cBase3dNode(name), m_MainBuffer(new cVertexBuffer) {}

cBase3dObject::~cBase3dObject() { ReleaseBuffers(); }

cVertexBuffer* cBase3dObject::GetStream(int index)
{
    if (index <= 0)
        return m_MainBuffer;
    while (m_Streams.count < index)
        m_Streams.Add(new cVertexBuffer);
    return m_Streams[index - 1];
}

void cBase3dObject::SetStream(int, cVertexBuffer* buffer)
{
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

void cBase3dObject::ResetLocalMatrix()
{
    m_Local = RestMatrix(*this);
    m_LocalValid = 1;
}

void cBase3dObject::ComputeHull()
{
    if (!m_MainBuffer || m_MainBuffer->GetVertexCount() == 0)
        return SetBox({0, 0, 0}, {0, 0, 0});
    const uint32_t count = m_MainBuffer->GetVertexCount();
    const cVertexView view(*m_MainBuffer);
    const uint8_t* vertices = view.Get();
    tVec3<float> min, max;
    StartBounds(min, max);
    for (uint32_t i = 0; i < count; ++i)
    {
        tVec3<float> position;
        std::memcpy(&position, vertices + size_t(i) * m_MainBuffer->vertexSize, sizeof position);
        WidenBounds(min, max, position);
    }
    SetBox(min, max);
}

int cBase3dObject::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    if (cBaseMotivator::IsHidden())
        return 0;
    cBase3dNode::ExtendBounds(matrix, min, max);
    ResetLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, m_Local);
    if (!IsValid())
        ComputeHull();
    WidenBounds(min, max, TransformPoint(GetFirstCorner(), carried));
    WidenBounds(min, max, TransformPoint(GetSecondCorner(), carried));
    return 1;
}
