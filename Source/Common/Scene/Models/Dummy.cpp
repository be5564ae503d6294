/*
 * Gives nodes without geometry their rest matrix, bounds, cloning and teardown, both as
 * definitions and as the instances made from them. Instances take their state from a definition
 * through InitFromBase, and the shared template holds that path for both kinds. For bounds, a bone
 * combines the matrix passed down with its local one and hands the result to its children, so
 * transforms add up along the skeleton.
 */
#include "Common/Scene/Models/Dummy.h"

#include "Common/Scene/Flare.h"
#include "Common/Scene/Instances.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"
#include "Common/Scene/Models/Meshes/RestPose.h"
#include "Common/Scene/Roots/SpriteGroup.h"

namespace
{
// Half the edge of the cube a bone adds to its model's bounds.
constexpr float kBoneExtent = 1.0f;

// The cube around the translation of `matrix`.
void WidenByBone(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    // Only the translation row is used, so the cube ignores rotation and scale: a bone at (5, 0,
    // 0) widens x to 4..6, and y and z to -1..1.
    const tVec3<float> position = {matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    const tVec3<float> extent = {kBoneExtent, kBoneExtent, kBoneExtent};
    WidenBounds(min, max, position - extent);
    WidenBounds(min, max, position + extent);
}

template <class tList>
int ExtendEach(const tList& list, const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    int result = 0;
    for (auto* element : list)
        result |= element->ExtendBounds(matrix, min, max);
    return result;
}

} // namespace

cBaseDummy::cBaseDummy(const CString& name) : cBase3dNode(name) {}

void cBaseDummy::Destruct() { DestroyNodeDefinition(*this); }

void cBaseDummy::ResetLocalMatrix()
{
    m_Local = RestMatrix(*this);
    m_LocalValid = 1;
}

cBaseBone::cBaseBone(const CString& name) : cBase3dNode(name) {}

void cBaseBone::Destruct() { DestroyNodeDefinition(*this); }

void cBaseBone::ResetLocalMatrix()
{
    m_Local = RestMatrix(*this);
    m_LocalValid = 1;
}

int cBaseBone::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    // Returning here leaves out the whole subtree, not just this bone's cube.
    if (cBaseMotivator::IsHidden())
        return 0;
    // Rebuilds the local matrix first, so the bounds describe the rest pose. The children's
    // results can be ignored because the bone's own cube always counts.
    ResetLocalMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, m_Local);
    ExtendEach(GetNodes(), carried, min, max);
    ExtendEach(GetSpriteGroups(), carried, min, max);
    WidenByBone(carried, min, max);
    return 1;
}

template <class tKind, class tDefinition>
tPointNode<tKind, tDefinition>::tPointNode(const CString& name)
{
    auto* definition = new tDefinition(name);
    SetDefinition(definition);
    // The node holds its own reference by now, so the creator's can go; dropping it earlier would
    // end the definition before the node took hold of it.
    definition->DropReference();
    InitFromBase(definition);
}

template <class tKind, class tDefinition>
void tPointNode<tKind, tDefinition>::InitFromBase(cBase3dRoot* definition)
{
    // A null definition, or one that is not a node, leaves the instance as it was.
    if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
        InitNodeFromBase(*this, static_cast<cBase3dNode&>(*definition));
}

template <class tKind, class tDefinition>
void tPointNode<tKind, tDefinition>::Destruct()
{
    DestroyNode(*this);
}

template <class tKind, class tDefinition>
c3dRoot* tPointNode<tKind, tDefinition>::Clone()
{
    auto* copy = new tKind;
    copy->CopyNodeFrom(*this);
    return copy;
}

// The template's bodies are in this file, so a further kind of point node needs its own line here.
template class tPointNode<cDummy, cBaseDummy>;
template class tPointNode<cBone, cBaseBone>;

int cBone::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    if (IsHidden())
        return 0;
    // Called for its effect, not its result: it brings the matrices up to date before the local
    // one is read below.
    if (!IsWorldMatrixValid())
        GetWorldMatrix();
    Matrix4 carried;
    MatrixMultiply(carried, matrix, GetLocalMatrix());
    ExtendEach(GetChildNodes(), carried, min, max);
    WidenByBone(carried, min, max);
    return 1;
}

void cDummy::SubmitPasses(cCamera* camera, cModel* model, int visibility)
{
    if (IsHidden())
        return;
    c3dNode::SubmitPasses(camera, model, visibility);
    // Without a camera the node's passes are still submitted, but its flares are not.
    if (camera)
        SubmitNodeFlares(*this, *camera);
}
