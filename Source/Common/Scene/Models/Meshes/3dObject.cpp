#include "Common/Scene/Models/Meshes/3dObject.h"

#include "Common/Scene/Instances.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/VertexBuffer.h"
#include "Platform/Direct3D/D3D8Types.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The one vertex layout the opacity ramp changes: position, normal, colour
// and one texture set.
constexpr uint32_t kRampedFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

float RowLength(const Matrix4& m, int row)
{
    return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

} // namespace

c3dObject::~c3dObject() { ReleaseStreamCopies(); }

cBase3dObject* c3dObject::GetMeshDefinition() const
{
    cBase3dRoot* definition = GetDefinition();
    return definition && definition->IsKindOf(cBase3dObject::GetTag()) ? static_cast<cBase3dObject*>(definition)
                                                                        : nullptr;
}

void c3dObject::InvalidateTransform()
{
    c3dNode::InvalidateTransform();
    cBoundingHull::SetValid(false);
    // A mesh outside any model has no one to tell; a model outside a scene
    // has no cells to renew, so it only hears that its bounds changed. Then
    // neither the clock nor the stamp is touched: the quarter-second rule
    // only spares the scene's list of moved models, and outside a scene it
    // would leave the bounds of a second quick move stale (a model being
    // built or cloned moves all its meshes at once).
    cModel* model = FindOwnerModel();
    if (!model)
        return;
    if (!model->GetScene())
        return model->InvalidateHulls();
    const uint32_t time = timeGetTime();
    // Unsigned: the clock wraps, and so does the comparison.
    if (time <= GetStamp() + kMovedNotificationInterval)
        return;
    model->InvalidateHulls();
    model->OnMoved();
    SetStamp(time);
}

int c3dObject::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    if (IsHidden())
        return 0;
    const int children = c3dNode::ExtendBounds(matrix, min, max);
    cBase3dObject* definition = GetMeshDefinition();
    if (!definition)
        return children;
    if (!IsLocalMatrixValid())
        UpdateLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, GetLocalMatrix());
    if (!definition->IsValid())
        definition->ComputeHull();
    // The two corners only: a rotated box can reach beyond them.
    WidenBounds(min, max, TransformPoint(definition->GetFirstCorner(), carried));
    WidenBounds(min, max, TransformPoint(definition->GetSecondCorner(), carried));
    return 1;
}

void c3dObject::UpdateFrame()
{
    const Matrix4& world = GetWorldMatrix();
    SetLODValue(std::max({RowLength(world, 0), RowLength(world, 1), RowLength(world, 2)}));
    c3dNode::UpdateFrame();
}

void c3dObject::ReleaseSystemCopies()
{
    c3dNode::ReleaseSystemCopies();
    if (cBase3dObject* definition = GetMeshDefinition())
        definition->ReleaseSystemCopies();
    for (cVertexBuffer* copy : m_StreamCopies)
        copy->FreeSystemCopy();
}

void c3dObject::ApplyVertexOpacityRamp(const tBoxCorners& box)
{
    cBase3dObject* definition = GetMeshDefinition();
    cVertexBuffer* buffer = definition ? definition->GetStream(0) : nullptr;
    if (buffer && buffer->fvf == kRampedFormat)
    {
        const Matrix4& world = GetWorldMatrix();
        const float from = box[0].x, to = box[7].x;
        ForEachVertex(*buffer, [&](uint8_t* vertex) {
            float position[3];
            std::memcpy(position, vertex, sizeof position);
            const float x =
                position[0] * world.m[0][0] + position[1] * world.m[1][0] + position[2] * world.m[2][0] + world.m[3][0];
            float t;
            if (!RampFraction(x, from, to, t))
                return;
            uint32_t colour;
            std::memcpy(&colour, vertex + buffer->diffuse, sizeof colour);
            colour = RampOpacity(colour, t);
            std::memcpy(vertex + buffer->diffuse, &colour, sizeof colour);
        });
    }
    c3dNode::ApplyVertexOpacityRamp(box);
}

void c3dObject::UpdateHull()
{
    if (cBase3dObject* definition = GetMeshDefinition())
        SetFromLocal(*definition, GetWorldMatrix());
}

int c3dObject::CreateStreamCopies(cBase3dObject* definition)
{
    ReleaseStreamCopies();
    if (!definition)
        definition = GetMeshDefinition();
    if (!definition)
        return 0;
    const int count = definition->GetExtraStreamCount();
    for (int stream = 1; stream <= count; ++stream)
        m_StreamCopies.Add(CopyVertexBuffer(*definition->GetStream(stream)));
    return count;
}

void c3dObject::ReleaseStreamCopies()
{
    for (cVertexBuffer* copy : m_StreamCopies)
        cGfxApiResource::GiveBack(copy);
    m_StreamCopies.Clear();
}

void c3dObject::SetBoneMatrix(int index, const Matrix4& matrix) { *GetBoneMatrixSlot(index) = matrix; }

Matrix4* c3dObject::GetBoneMatrixSlot(int index)
{
    while (m_BoneMatrices.count <= index)
        m_BoneMatrices.Add(IdentityMatrix4);
    return &m_BoneMatrices[index];
}

void c3dObject::InitObjectFromBase(cBase3dRoot* definition)
{
    if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
        InitNodeFromBase(*this, static_cast<cBase3dNode&>(*definition));
    cBoundingHull::SetValid(false);
    CreateStreamCopies();
}

void c3dObject::CopyObjectFrom(c3dObject& source)
{
    CopyNodeFrom(source);
    SetLODValue(source.GetLODValue());
    for (cVertexBuffer* copy : source.m_StreamCopies)
        m_StreamCopies.Add(CopyVertexBuffer(*copy));
}

void c3dObject::DestroyObject()
{
    ReleaseStreamCopies();
    DestroyNode(*this);
}
