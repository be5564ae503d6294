/*
 * Prepares the device for drawing placed copies of morphed and skinned meshes. A morphed copy
 * holds its own weights for the targets of its shared definition, and PrepareDraw binds target
 * buffers with positive weights beside the main stream. A skinned copy loads its model's bone
 * matrices by one of two paths, chosen by IsShaderSkinned, and AfterDraw undoes the blending
 * states of the fixed-function path. A weight set by index is dropped until FitWeights has sized
 * the array.
 */
#include "Common/Scene/Models/Meshes/MeshKinds.h"

#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/VertexBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
// Morph targets ride on streams 1 to 3.
constexpr int kFirstMorphStream = 1;
constexpr int kMorphStreamEnd = 4;
// The device's indexed world matrices, 0 to 255.
constexpr int kWorldMatrixCount = 256;

void BindStream(int stream, const cVertexBuffer* buffer)
{
    if (buffer)
        cGfxApi::SetStreamSource(stream, buffer->GetDeviceBuffer(), buffer->vertexSize, buffer->GetUsage());
}

void SetStateIfNot(D3DRENDERSTATETYPE state, uint32_t value)
{
    if (cGfxApi::GetCachedRenderState(state) != int32_t(value))
        cGfxApi::SetRenderStateIfChanged(state, value);
}

tVec3<float> Translation(const Matrix4& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

const tArray<cDynamicModel::cBoneReference>* BonesOf(cModel* model)
{
    if (!model || !model->IsKindOf(cDynamicModel::GetTag()))
        return nullptr;
    return &static_cast<cDynamicModel*>(model)->GetBoneReferences();
}
} // namespace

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
    // Read before the resize, so that only new slots are zeroed: going from 2 weights to 4 keeps 0
    // and 1 and clears 2 and 3. Without a morphed definition the count drops to 0.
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
    // An unknown name yields -1, which SetWeight ignores.
    if (definition && definition->IsKindOf(cBaseMorphed3dObject::GetTag()))
        SetWeight(static_cast<cBaseMorphed3dObject*>(definition)->FindTarget(name), weight);
}

void cMorphed3dObject::PrepareDraw(cScene&, cRenderPassObj& pass)
{
    SetDeviceLights(pass.model);
    // Its own world matrix, as every other mesh sets it: without it a
    // morphed mesh would stand wherever the object drawn before it stood.
    SetWorldTransform(0, GetWorldMatrix());
    cBase3dRoot* definition = GetDefinition();
    if (m_Weights.count < 2 || !definition || !definition->IsKindOf(cBaseMorphed3dObject::GetTag()))
        return;
    const auto& morph = static_cast<const cBaseMorphed3dObject&>(*definition);
    int stream = kFirstMorphStream;
    const int targets = std::min(morph.GetTargetCount(), m_Weights.count);
    // Positive weights pack into consecutive streams: with five targets and weights 0, 0.5, 0,
    // 0.8, 0, stream 1 gets target buffer 1 and stream 2 gets target buffer 3. A fourth positive
    // weight finds no stream left.
    for (int j = 1; j < targets && stream < kMorphStreamEnd; ++j)
    {
        if (m_Weights[j] > 0)
            BindStream(stream++, morph.GetTargetBuffer(j));
    }
    // Streams left over get target buffer 1, so that they do not keep what an earlier mesh bound.
    while (stream < kMorphStreamEnd)
        BindStream(stream++, morph.GetTargetBuffer(1));
}

bool cSkined3dObject::IsShaderSkinned() const
{
    cBase3dRoot* definition = GetDefinition();
    return definition && definition->IsKindOf(cBaseSkined3dObject::GetTag()) &&
           static_cast<cBaseSkined3dObject*>(definition)->IsShaderSkinned();
}

void cSkined3dObject::SubmitPasses(cCamera* camera, cModel* model, int)
{
    c3dObject::SubmitPasses(camera, model, eInside);
}

void cSkined3dObject::PrepareDraw(cScene& scene, cRenderPassObj& pass)
{
    const tArray<cDynamicModel::cBoneReference>* bones = BonesOf(pass.model);
    const uint32_t ambient = scene.GetAmbientColor(Translation(GetWorldMatrix()));
    if (IsShaderSkinned())
    {
        cGfxApi::SetRenderStateIfChanged(D3DRS_AMBIENT, ambient);
        SetStateIfNot(D3DRS_VERTEXBLEND, kShaderVertexBlend);
        BindStreamCopies();
        SetWorldTransform(0, GetWorldMatrix());
        // Matrix 0 is taken by the mesh itself, so bone i goes to i + 1 and the last that fits is
        // bone 254. These matrices carry the offsets alone, unlike those of the path below.
        for (int i = 0; bones && i < bones->count && i + 1 < kWorldMatrixCount; ++i)
            SetWorldTransform(i + 1, (*bones)[i].offset);
        SetDeviceLights(pass.model);
        return;
    }
    SetDeviceLights(pass.model);
    cGfxApi::SetRenderStateIfChanged(D3DRS_AMBIENT, ambient);
    cGfxApi::SetRenderStateIfChanged(D3DRS_VERTEXBLEND, cGfxApi::GetVertexBlendFlags(GetMeshDefinition()->GetStream(0)->fvf));
    SetStateIfNot(D3DRS_INDEXEDVERTEXBLENDENABLE, 1);
    BindStreamCopies();
    // Here bone i uses matrix i, so 256 bones fit; a bone without a node keeps its offset as the
    // whole matrix.
    for (int i = 0; bones && i < bones->count && i < kWorldMatrixCount; ++i)
    {
        const cDynamicModel::cBoneReference& bone = (*bones)[i];
        Matrix4 matrix = bone.offset;
        // Offset first, then the bone's world matrix.
        if (bone.node)
            MatrixMultiply(matrix, bone.node->GetWorldMatrix(), bone.offset);
        SetWorldTransform(i, matrix);
    }
}

void cSkined3dObject::AfterDraw()
{
    if (IsShaderSkinned())
        return;
    // Left on, these states could blend the vertices of meshes drawn next.
    SetStateIfNot(D3DRS_VERTEXBLEND, 0);
    SetStateIfNot(D3DRS_INDEXEDVERTEXBLENDENABLE, 0);
    cGfxApi::SetSoftwareVertexProcessing(false);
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
            // The buffer belongs to the shared definition, so the new weights reach every placed
            // copy. The edit reads only the position and writes only the weight, so running it on
            // both storages gives equal results.
            ForEachVertex(*buffer, [&](uint8_t* vertex) {
                float position[3];
                std::memcpy(position, vertex, sizeof position);
                // Only world z is needed, so one column of the matrix is enough: without rotation
                // or scale, a vertex at z 5 and a translation of 2 give 7.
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
    // Runs even when this mesh's own ramp was skipped, so the base class still gets the box.
    c3dNode::ApplyVertexWeightRamp(box);
}
