// cSceneDependentManager: a manager that files its dependent instances by
// kind in four lists: nodes, lights (held as their cSceneDepender3dRoot
// part, Kinds.h), flares and sprite groups. Kinds without a list are not
// filed. Adding appends without a duplicate test;
// removing lets the last element fill the freed place.
#pragma once

#include "Common/Scene/Roots/Manager.h"
#include "Common/System/Array.h"

class c3dNode;
class cFlare;
class cSceneDepender3dRoot;
class cSpriteGroup;
class iSceneRegistry;

class cSceneDependentManager : public cManager
{
    DECLARE_TAGS(cSceneDependentManager, cManager);

public:
    void AddDependent(c3dRoot& dependent) override;
    void RemoveDependent(c3dRoot& dependent) override;
    virtual iSceneRegistry* GetScene() const = 0;

    // Destructs the dependents list by list, first element first; each
    // unlinks itself from this manager as it goes.
    void DestroyDependents();
    // Destructs every dependent by index and frees the lists' storage.
    void DestroyAllDependents();

    const tArray<c3dNode*>& GetNodes() const { return m_Nodes; }
    const tArray<cSceneDepender3dRoot*>& GetLights() const { return m_Lights; }
    const tArray<cFlare*>& GetFlares() const { return m_Flares; }
    const tArray<cSpriteGroup*>& GetSpriteGroups() const { return m_SpriteGroups; }

private:
    tArray<c3dNode*> m_Nodes;
    tArray<cSceneDepender3dRoot*> m_Lights;
    tArray<cFlare*> m_Flares;
    tArray<cSpriteGroup*> m_SpriteGroups;
};
