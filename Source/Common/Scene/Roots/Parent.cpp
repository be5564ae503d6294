#include "Common/Scene/Roots/Parent.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Camera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Light.h"
#include "Common/Scene/Roots/SpriteGroup.h"

namespace
{
// SetParent(null) unfiles a child, so the list shrinks.
template <class T>
void DetachAll(tArray<T*>& list)
{
    while (list.count > 0)
        list[0]->SetParent(nullptr);
}
} // namespace

// Calls `action` with the list of the child's kind and the child as that
// list's type; kinds without a list are left alone.
template <class tAction>
void cParent::WithList(cParentedRoot& child, tAction action)
{
    if (child.IsKindOf(cSpriteGroup::GetTag()))
        action(m_SpriteGroups, static_cast<cSpriteGroup*>(&child));
    else if (child.IsKindOf(c3dNode::GetTag()))
        action(m_Nodes, static_cast<c3dNode*>(&child));
    else if (child.IsKindOf(cLight::GetTag()))
        action(m_Lights, static_cast<cLight*>(&child));
    else if (child.IsKindOf(cCamera::GetTag()))
        action(m_Cameras, static_cast<cCamera*>(&child));
    else if (child.IsKindOf(cFlare::GetTag()))
        action(m_Flares, static_cast<cFlare*>(&child));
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
    iSceneRegistry* scene = GetOwnScene();
    for (c3dNode* node : m_Nodes)
        node->SetScene(scene);
    for (cLight* light : m_Lights)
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
    for (cLight* light : m_Lights)
        light->OnParentChanged();
    for (cCamera* camera : m_Cameras)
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
