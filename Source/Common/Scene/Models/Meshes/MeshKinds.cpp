#include "Common/Scene/Models/Meshes/MeshKinds.h"

#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Win32/VertexBuffer.h"

#include <cstring>

void cMorphed3dObject::CopyKindFrom(cMorphed3dObject& source)
{
    CopyObjectFrom(source);
    m_Weights = source.m_Weights;
}

void cMorphed3dObject::FitWeights()
{
    cBase3dRoot* definition = GetDefinition();
    const int targets = definition && definition->IsKindOf(cBaseMorphed3dObject::GetTag())
                            ? static_cast<cBaseMorphed3dObject*>(definition)->GetTargetCount()
                            : 0;
    const int previous = m_Weights.count;
    m_Weights.SetCount(targets);
    for (int i = previous; i < targets; ++i)
        m_Weights[i] = 0;
}

void cMorphed3dObject::SetWeight(int index, float weight)
{
    if (index >= 0 && index < m_Weights.count)
        m_Weights[index] = weight;
}

float cMorphed3dObject::GetWeight(int index)
{
    FitWeights();
    return index >= 0 && index < m_Weights.count ? m_Weights[index] : 0.0f;
}

void cMorphed3dObject::SetWeightByName(const CString& name, float weight)
{
    FitWeights();
    cBase3dRoot* definition = GetDefinition();
    if (definition && definition->IsKindOf(cBaseMorphed3dObject::GetTag()))
        SetWeight(static_cast<cBaseMorphed3dObject*>(definition)->FindTarget(name), weight);
}

void cSkined3dObject::ApplyVertexWeightRamp(const tBoxCorners& box)
{
    cBase3dRoot* definition = GetDefinition();
    if (definition && definition->IsKindOf(cBaseSkined3dObject::GetTag()))
    {
        auto& skin = static_cast<cBaseSkined3dObject&>(*definition);
        cVertexBuffer* buffer = skin.GetStream(0);
        if (!skin.IsWeightRampSuppressed() && buffer && buffer->blendWeight >= 0)
        {
            const Matrix4& world = GetWorldMatrix();
            const float from = box[0].z, to = box[7].z;
            ForEachVertex(*buffer, [&](uint8_t* vertex) {
                float position[3];
                std::memcpy(position, vertex, sizeof position);
                const float z = position[0] * world.m[0][2] + position[1] * world.m[1][2] +
                                position[2] * world.m[2][2] + world.m[3][2];
                float t;
                if (!RampFraction(z, from, to, t))
                    return;
                const float weight = RampWeight(t);
                std::memcpy(vertex + buffer->blendWeight, &weight, sizeof weight);
            });
        }
    }
    c3dNode::ApplyVertexWeightRamp(box);
}
