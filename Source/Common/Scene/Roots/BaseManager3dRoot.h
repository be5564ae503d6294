// cBaseManager3dRoot: a definition that files its child definitions by kind
// in five lists: nodes, lights, flares, sprite groups and cameras.
//
// Filing adds no reference, but a node definition releases one reference of
// each node, light, flare and camera it files when it goes, so a parent
// definition owns its children's creator references. A model definition is
// never filed as a plain node, and kinds without a list are refused. Light
// definitions are held by their cBase3dRoot part (Kinds.h).
#pragma once

#include "Common/Scene/Roots/Base3dRoot.h"
#include "Common/System/Array.h"

#include <cstdint>

class cBase3dNode;
class cBaseCamera;
class cBaseFlare;
class cBaseSpriteGroup;
struct cFilingMessages;

class cBaseManager3dRoot : public cBase3dRoot
{
    DECLARE_TAGS(cBaseManager3dRoot, cBase3dRoot);

public:
    // Unnamed definitions let their children animate; named ones get the
    // flag from the model loader and start without it.
    cBaseManager3dRoot();
    explicit cBaseManager3dRoot(const CString& name);

    // A hierarchy change marks the world matrix stale and passes on to the
    // filed nodes, lights and cameras; a definition already marked stale
    // has passed it on before.
    void OnHierarchyChanged() override;

    // Throws the filing message when `element` is of a kind this manager
    // cannot file; nothing changes.
    void CheckElementKind(const cBase3dRoot& element) const;
    // Appends `element` to its kind's list (throws as CheckElementKind).
    void AddElement(cBase3dRoot& element);
    // Removes `element` from its kind's list, the last element filling its
    // place; an element that is not filed is ignored. Throws for kinds
    // without a list.
    void RemoveElement(cBase3dRoot& element);

    bool GetChildrenAnimate() const { return m_ChildrenAnimate != 0; }
    void SetChildrenAnimate(bool animate) { m_ChildrenAnimate = animate ? 1 : 0; }

    const tArray<cBase3dNode*>& GetNodes() const { return m_Nodes; }
    const tArray<cBase3dRoot*>& GetLights() const { return m_Lights; }
    const tArray<cBaseFlare*>& GetFlares() const { return m_Flares; }
    const tArray<cBaseSpriteGroup*>& GetSpriteGroups() const { return m_SpriteGroups; }
    const tArray<cBaseCamera*>& GetCameras() const { return m_Cameras; }

protected:
    tArray<cBase3dNode*> m_Nodes;
    tArray<cBase3dRoot*> m_Lights;
    tArray<cBaseFlare*> m_Flares;
    tArray<cBaseSpriteGroup*> m_SpriteGroups;
    tArray<cBaseCamera*> m_Cameras;

private:
    template <class tAction>
    void WithList(cBase3dRoot& element, const cFilingMessages& messages, tAction action);

    uint8_t m_ChildrenAnimate = 0;
};
