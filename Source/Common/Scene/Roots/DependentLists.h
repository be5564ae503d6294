// The pointer lists that managers and parents keep by kind: filing an
// instance in the list of its kind, snapshots and tear-down.
#pragma once

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/Array.h"

#include <vector>

// Destructs the first element until the list is empty. A concrete Destruct
// unlinks its object, so the list shrinks; an element that stays first
// after its Destruct is dropped from the list so the loop ends.
template <class T>
void DestructInTurn(tArray<T*>& list)
{
    while (list.count > 0)
    {
        T* first = list[0];
        first->Destruct();
        if (list.count > 0 && list[0] == first)
            list.RemoveAt(0, false);
    }
}

// Appends the list's elements to `into`: a snapshot that stays as it is
// while the list changes.
template <class tElement, class T>
void AppendElements(std::vector<tElement*>& into, const tArray<T*>& list)
{
    for (T* element : list)
        into.push_back(element);
}

// Calls `action` with the list of the instance's kind and the instance as
// that list's type (lights and cameras as their root parts). Sprite groups
// are told from nodes first; cameras are filed only where there is a camera
// list; other kinds are left alone.
template <class tAction>
void WithKindList(c3dRoot& instance, tArray<c3dNode*>& nodes, tArray<cSceneDepender3dRoot*>& lights,
                  tArray<cFlare*>& flares, tArray<cSpriteGroup*>& spriteGroups, tArray<c3dRoot*>* cameras,
                  tAction action)
{
    if (instance.IsKindOf(cSpriteGroup::GetTag()))
        action(spriteGroups, static_cast<cSpriteGroup*>(&instance));
    else if (instance.IsKindOf(c3dNode::GetTag()))
        action(nodes, static_cast<c3dNode*>(&instance));
    else if (instance.IsKindOf(cLightKind::GetTag()))
        action(lights, static_cast<cSceneDepender3dRoot*>(&instance));
    else if (instance.IsKindOf(cFlare::GetTag()))
        action(flares, static_cast<cFlare*>(&instance));
    else if (cameras && instance.IsKindOf(cCameraKind::GetTag()))
        action(*cameras, &instance);
}
