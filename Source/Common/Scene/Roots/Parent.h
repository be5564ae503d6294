// cParent: an instance that holds child instances in five kind lists: child
// nodes, lights, cameras, flares and sprite groups (cParentedRoot::SetParent
// files and unfiles them). Kinds without a list are not filed. Lights and
// cameras are held by their root parts (Kinds.h).
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"

class c3dNode;
class cModel;
class c3dRoot;
class cFlare;
class cParentedRoot;
class cSceneDepender3dRoot;
class cSpriteGroup;
class iSceneRegistry;

class cParent : public cRoot
{
    DECLARE_TAGS(cParent, cRoot);

public:
    virtual bool ChildrenAnimate() const = 0;
    // The space children are placed in: the identity here, a node's world
    // matrix for a node.
    virtual const Matrix4& GetChildSpaceMatrix() { return IdentityMatrix4; }
    // The parent of this parent, null here.
    virtual cParent* GetOwnParent() const { return nullptr; }
    // The model itself for a model, null for any other parent.
    virtual cModel* AsModel() { return nullptr; }
    // Binds every child node, light, flare and sprite group to GetOwnScene;
    // cameras are bound to no scene.
    virtual void PropagateScene();
    virtual iSceneRegistry* GetOwnScene() const { return nullptr; }
    // Makes every child recompute its matrices when next asked: nodes
    // invalidate their transform, lights and cameras hear of a parent
    // change, flares and sprite groups with a world matrix in use pass the
    // change on and drop it.
    virtual void InvalidateChildren();

    // Used by cParentedRoot::SetParent.
    void AddChild(cParentedRoot& child);
    void RemoveChild(cParentedRoot& child);
    // Takes the parent away from every child, list by list.
    void DetachChildren();

    const tArray<c3dNode*>& GetChildNodes() const { return m_Nodes; }
    const tArray<cSceneDepender3dRoot*>& GetChildLights() const { return m_Lights; }
    const tArray<c3dRoot*>& GetChildCameras() const { return m_Cameras; }
    const tArray<cFlare*>& GetChildFlares() const { return m_Flares; }
    const tArray<cSpriteGroup*>& GetChildSpriteGroups() const { return m_SpriteGroups; }

private:
    template <class tAction>
    void WithList(cParentedRoot& child, tAction action);

    tArray<c3dNode*> m_Nodes;
    tArray<cSceneDepender3dRoot*> m_Lights;
    tArray<c3dRoot*> m_Cameras;
    tArray<cFlare*> m_Flares;
    tArray<cSpriteGroup*> m_SpriteGroups;
};
