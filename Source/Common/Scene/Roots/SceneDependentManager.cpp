#include "Common/Scene/Roots/SceneDependentManager.h"

#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/SpriteGroup.h"

namespace
{
template <class T>
void DestructEach(tArray<T*>& list)
{
    for (T* dependent : list)
        dependent->Destruct();
    list.FreeToEmpty();
}
} // namespace

// Calls `action` with the list of the dependent's kind and the dependent as
// that list's type; kinds without a list are left alone.
template <class tAction>
void cSceneDependentManager::WithList(c3dRoot& dependent, tAction action)
{
    if (dependent.IsKindOf(cSpriteGroup::GetTag()))
        action(m_SpriteGroups, static_cast<cSpriteGroup*>(&dependent));
    else if (dependent.IsKindOf(c3dNode::GetTag()))
        action(m_Nodes, static_cast<c3dNode*>(&dependent));
    else if (dependent.IsKindOf(cLight::GetTag()))
        action(m_Lights, static_cast<cLight*>(&dependent));
    else if (dependent.IsKindOf(cFlare::GetTag()))
        action(m_Flares, static_cast<cFlare*>(&dependent));
}

void cSceneDependentManager::AddDependent(c3dRoot& dependent)
{
    WithList(dependent, [](auto& list, auto* typed) { list.Add(typed); });
}

void cSceneDependentManager::RemoveDependent(c3dRoot& dependent)
{
    WithList(dependent, [](auto& list, auto* typed) { list.RemoveFirst(typed); });
}

void cSceneDependentManager::DestroyDependents()
{
    DestructInTurn(m_Nodes);
    DestructInTurn(m_Lights);
    DestructInTurn(m_Flares);
    DestructInTurn(m_SpriteGroups);
}

void cSceneDependentManager::DestroyAllDependents()
{
    DestructEach(m_Nodes);
    DestructEach(m_Lights);
    DestructEach(m_Flares);
    DestructEach(m_SpriteGroups);
}
