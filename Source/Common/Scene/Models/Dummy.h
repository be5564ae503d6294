// Dummies and bones: the nodes of a model that carry no geometry.
//
// A dummy ("DUMY") is a named point of a model that other code finds by
// name to attach things or read positions. A bone ("BONE") is a node of a
// skeleton: it animates like any node, its children follow it, and skinned
// meshes blend between the bones. A bone always adds a unit cube around
// itself to its model's bounds, so a skeleton's box covers every bone even
// where no mesh is; a dummy adds only what hangs below it.
#pragma once

#include "Common/Scene/Roots/3dNode.h"

class cBaseDummy : public cBase3dNode
{
    DECLARE_TAGS(cBaseDummy, cBase3dNode);

public:
    explicit cBaseDummy(const CString& name);
    void Destruct() override;
    void ResetLocalMatrix() override;
};

class cBaseBone : public cBase3dNode
{
    DECLARE_TAGS(cBaseBone, cBase3dNode);

public:
    explicit cBaseBone(const CString& name);
    void Destruct() override;
    void ResetLocalMatrix() override;
    // The children's bounds, then the unit cube around the bone; 0 for a
    // hidden bone.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;
};

// What dummy and bone instances share: made from a definition or with a
// fresh definition of their name, cloned, ended.
template <class tKind, class tDefinition>
class tPointNode : public c3dNode
{
public:
    tPointNode() = default;
    // With a definition of that name, which the node alone holds.
    explicit tPointNode(const CString& name);

    void Destruct() override;
    c3dRoot* Clone() override;
    void InitFromBase(cBase3dRoot* definition) override;
};

class cDummy : public tPointNode<cDummy, cBaseDummy>
{
    DECLARE_TAGS(cDummy, c3dNode);

public:
    using tPointNode::tPointNode;
    // As every node, then the flares directly below the dummy take their
    // place and register for the frame.
    void SubmitPasses(cCamera* camera, cModel* model, int visibility) override;
};

class cBone : public tPointNode<cBone, cBaseBone>
{
    DECLARE_TAGS(cBone, c3dNode);

public:
    using tPointNode::tPointNode;
    // As the definition's, with the node's own matrices.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;
};
