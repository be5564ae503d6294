#include "Common/Scene/Scene.h"

#include "Common/Scene/Light.h"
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

void cScene::RegisterDependent(cSceneDepender3dRoot& instance)
{
    if (instance.IsKindOf(cFlare::GetTag()))
        m_Flares.Add(&static_cast<cFlare&>(instance));
    else if (instance.IsKindOf(cSpriteGroup::GetTag()))
        m_SpriteGroups.Add(&static_cast<cSpriteGroup&>(instance));
    else
        AddObject(instance);
}

void cScene::UnregisterDependent(cSceneDepender3dRoot& instance)
{
    if (instance.IsKindOf(cFlare::GetTag()))
        m_Flares.RemoveFirst(&static_cast<cFlare&>(instance));
    else if (instance.IsKindOf(cSpriteGroup::GetTag()))
        m_SpriteGroups.RemoveFirst(&static_cast<cSpriteGroup&>(instance));
    else
        RemoveObject(instance);
}
