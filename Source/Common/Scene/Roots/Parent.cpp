/*
 * Keeps a parent's five child lists in step with its children and passes scene and transform
 * changes down to them. Adding and removing share WithList, so a child is sought in the list its
 * kind was filed in. Detaching goes through each child's SetParent, which calls back into
 * RemoveChild.
 */
#include "Common/Scene/Roots/Parent.h"

#include "Common/Scene/Roots/DependentLists.h"

namespace
{
// SetParent(null) unfiles a child, so the list shrinks.
template <class T>
void DetachAll(tArray<T*>& list)
{
    // Index 0 is read afresh each turn because removal reorders the list: with A, B, C, removing A
    // leaves C, B, and a running index would skip C.
    while (list.count > 0)
        list[0]->SetParent(nullptr);
}
} // namespace

// The kinds a parent files are all scene instances.
template <class tAction>
void cParent::WithList(cParentedRoot& child, tAction action)
{
    // Guards the downcast; a child of another kind is silently left unfiled.
    if (child.IsKindOf(c3dRoot::GetTag()))
        WithKindList(static_cast<c3dRoot&>(child), m_Nodes, m_Lights, m_Flares, m_SpriteGroups, &m_Cameras, action);
}

void cParent::AddChild(cParentedRoot& child)
{
    WithList(child, [](auto& list, auto* typed) { list.Add(typed); });
}

void cParent::RemoveChild(cParentedRoot& child)
{
    WithList(child, [](auto& list, auto* typed) { list.RemoveFirst(typed); });
}

void cParent::PropagateScene()
{
    // May be null, and is then handed to the children as it is.
    iSceneRegistry* scene = GetOwnScene();
    for (c3dNode* node : m_Nodes)
        node->SetScene(scene);
    for (cSceneDepender3dRoot* light : m_Lights)
        light->SetScene(scene);
    for (cFlare* flare : m_Flares)
        flare->SetScene(scene);
    for (cSpriteGroup* group : m_SpriteGroups)
        group->SetScene(scene);
}

void cParent::InvalidateChildren()
{
    for (c3dNode* node : m_Nodes)
        node->InvalidateTransform();
    for (cSceneDepender3dRoot* light : m_Lights)
        light->OnParentChanged();
    for (c3dRoot* camera : m_Cameras)
        camera->OnParentChanged();
    for (cFlare* flare : m_Flares)
        flare->InvalidateWorldMatrix();
    for (cSpriteGroup* group : m_SpriteGroups)
        group->InvalidateWorldMatrix();
}

void cParent::DetachChildren()
{
    DetachAll(m_Nodes);
    DetachAll(m_Lights);
    DetachAll(m_Cameras);
    DetachAll(m_Flares);
    DetachAll(m_SpriteGroups);
}
