/*
 * Keeps a morphed mesh's targets as a list of named vertex buffers that the mesh owns, and remakes
 * the buffers of a dynamic mesh. Asking for a stream or naming a target creates whatever is
 * missing up to it, while the const lookups create nothing. Target indices count from 1, because 0
 * stands for the main buffer held by the base class.
 */
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"

#include "Common/Win32/VertexBuffer.h"

cBaseMorphed3dObject::~cBaseMorphed3dObject()
{
    for (cTarget& target : m_Targets)
        cGfxApiResource::GiveBack(target.buffer);
}

cBaseMorphed3dObject::cTarget& cBaseMorphed3dObject::MakeTarget(int index)
{
    // With one target present, index 3 adds two and returns m_Targets[2]. An index below 1 would
    // read before the array, so each caller rules it out first.
    while (m_Targets.count < index)
        m_Targets.Add({CString(), new cVertexBuffer});
    return m_Targets[index - 1];
}

const cBaseMorphed3dObject::cTarget* cBaseMorphed3dObject::FindTargetOf(int index) const
{
    return index >= 1 && index <= m_Targets.count ? &m_Targets[index - 1] : nullptr;
}

cVertexBuffer* cBaseMorphed3dObject::GetStream(int index)
{
    return index <= 0 ? cBase3dObject::GetStream(0) : MakeTarget(index).buffer;
}

void cBaseMorphed3dObject::SetStream(int index, cVertexBuffer* buffer)
{
    if (index <= 0)
        return cBase3dObject::SetStream(0, buffer);
    cTarget& target = MakeTarget(index);
    // Handing in the buffer already held must not give it back, or the target would keep a buffer
    // it had released.
    if (target.buffer != buffer)
        cGfxApiResource::GiveBack(target.buffer);
    target.buffer = buffer;
}

void cBaseMorphed3dObject::SetTargetName(int index, const CString& name)
{
    if (index >= 1)
        MakeTarget(index).name = name;
}

int cBaseMorphed3dObject::FindTarget(const CString& name) const
{
    for (int i = 0; i < m_Targets.count; ++i)
    {
        if (m_Targets[i].name.GetLength() == name.GetLength() && m_Targets[i].name.Compare(name) == 0)
            return i + 1;
    }
    return -1;
}

CString cBaseMorphed3dObject::GetTargetName(int index) const
{
    const cTarget* target = FindTargetOf(index);
    return target ? target->name : CString();
}

cVertexBuffer* cBaseMorphed3dObject::GetTargetBuffer(int index) const
{
    const cTarget* target = FindTargetOf(index);
    return target ? target->buffer : nullptr;
}

void cBaseDynamic3dObject::CreateDynamicBuffers(uint32_t fvf, uint32_t vertexCount, uint32_t indexCount)
{
    constexpr uint32_t kBoth = tBufferResourceBase::kWantsSystemCopy | tBufferResourceBase::kWantsDeviceBuffer;
    // Direct3D refuses dynamic buffers in the managed pool, so these go in the default pool.
    GetStream(0)->Create(kBoth, tBufferResourceBase::kDynamicUsage, D3DPOOL_DEFAULT, fvf, vertexCount);
    GetIndexBuffer().Create(kBoth, tBufferResourceBase::kDynamicUsage, D3DPOOL_DEFAULT, D3DFMT_INDEX16, indexCount);
}
