// The node definition cBase3dNode and the node instance c3dNode: the unit
// of the scene graph. Here they carry what the scene roots need of them:
// their kind, the filing of their children, and the way a node passes
// matrix changes and its scene on to its children. Position, rotation,
// scale, keyframers and light groups come with the scene nodes themselves.
#pragma once

#include "Common/Scene/Roots/BaseManager3dRoot.h"
#include "Common/Scene/Roots/BaseMotivator.h"
#include "Common/Scene/Roots/Manager3dRoot.h"
#include "Common/Scene/Roots/Motivator.h"
#include "Common/Scene/Roots/Parent.h"

#include <functional>

class cBase3dNode : public cBaseManager3dRoot, public cBaseMotivator
{
    DECLARE_TAGS(cBase3dNode, cBaseManager3dRoot, cBaseMotivator);

public:
    using cBaseManager3dRoot::cBaseManager3dRoot;

    // A node definition's last release does not free it: the definition
    // that files it, or the model cache, deletes it.
    void Destruct() override {}
};

class c3dNode : public cMotivator, public cParent, public cManager3dRoot
{
    DECLARE_TAGS(c3dNode, cMotivator, cParent, cManager3dRoot);

public:
    // Each concrete node kind unlinks and deletes itself.
    void Destruct() override = 0;

    // The definition's children-animate flag; false without a definition.
    bool ChildrenAnimate() const override;
    const Matrix4& GetChildSpaceMatrix() override { return GetWorldMatrix(); }
    cParent* GetOwnParent() const override { return GetParent(); }
    iSceneRegistry* GetOwnScene() const override { return GetScene(); }
    void OnWorldMatrixInvalidated() override { InvalidateChildren(); }
    void OnSceneChanged() override { PropagateScene(); }

    // Makes an instance of each child definition of `definition` (its
    // nodes, lights, flares and sprite groups, then its cameras) with
    // `createInstance`, initialises it from the child and hangs it below
    // this node, which becomes its manager and parent.
    using tInstanceCreator = std::function<c3dRoot*(cBase3dRoot& definition)>;
    void InstantiateChildren(cBaseManager3dRoot& definition, const tInstanceCreator& createInstance);
};
