/*
 * Files dependents by kind and destructs them list by list: nodes, lights, flares, then sprite
 * groups. Adding and removing choose the list the same way.
 */
#include "Common/Scene/Roots/SceneDependentManager.h"

#include "Common/Scene/Roots/DependentLists.h"

namespace
{
template <class T>
void DestructEach(tArray<T*>& list)
{
    for (T* dependent : list)
        dependent->Destruct();
    // Leaves no pointer to a destructed dependent behind.
    list.FreeToEmpty();
}
} // namespace

void cSceneDependentManager::AddDependent(c3dRoot& dependent)
{
    // The null stands where cParent passes its camera list, as this manager keeps none.
    WithKindList(dependent, m_Nodes, m_Lights, m_Flares, m_SpriteGroups, nullptr,
                 [](auto& list, auto* typed) { list.Add(typed); });
}

void cSceneDependentManager::RemoveDependent(c3dRoot& dependent)
{
    WithKindList(dependent, m_Nodes, m_Lights, m_Flares, m_SpriteGroups, nullptr,
                 [](auto& list, auto* typed) { list.RemoveFirst(typed); });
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
