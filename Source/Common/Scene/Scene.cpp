#include "Common/Scene/Scene.h"

#include "Common/Scene/Light.h"
#include "Common/Scene/LightContainer.h"
#include "Common/Scene/Roots/DependentLists.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"

namespace
{
tArray<cScene*>& Scenes()
{
    static tArray<cScene*> s_Scenes;
    return s_Scenes;
}
} // namespace

cScene::cScene() { Scenes().Add(this); }

cScene::~cScene()
{
    Scenes().RemoveFirst(this);
    for (tArray<cRenderPass*>*& list : m_RenderLists)
    {
        delete list;
        list = nullptr;
    }
    DestructInTurn(m_Models);
    DestructInTurn(m_Lights);
    DestructInTurn(m_Children);
}

const tArray<cScene*>& cScene::GetScenes() { return Scenes(); }

cLightContainer* cScene::CreateLightContainer() { return new cLightContainer; }

// Calls `action` with the scene's own list of the instance's kind (flares,
// sprite groups) and the instance as that list's type; false for the other
// kinds.
template <class tAction>
bool cScene::WithOwnList(cSceneDepender3dRoot& instance, tAction action)
{
    if (instance.IsKindOf(cFlare::GetTag()))
        action(m_Flares, &static_cast<cFlare&>(instance));
    else if (instance.IsKindOf(cSpriteGroup::GetTag()))
        action(m_SpriteGroups, &static_cast<cSpriteGroup&>(instance));
    else
        return false;
    return true;
}

void cScene::RegisterDependent(cSceneDepender3dRoot& instance)
{
    if (!WithOwnList(instance, [](auto& list, auto* typed) { list.Add(typed); }))
        AddObject(instance);
}

void cScene::UnregisterDependent(cSceneDepender3dRoot& instance)
{
    if (!WithOwnList(instance, [](auto& list, auto* typed) { list.RemoveFirst(typed); }))
        RemoveObject(instance);
}
