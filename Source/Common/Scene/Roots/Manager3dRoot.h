// cManager3dRoot: a scene instance that manages dependents (every node is
// one). Besides the four dependent lists it keeps the cameras filed with it.
#pragma once

#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/SceneDependentManager.h"

class cManager3dRoot : public cSceneDepender3dRoot, public cSceneDependentManager
{
    DECLARE_TAGS(cManager3dRoot, cSceneDepender3dRoot, cSceneDependentManager);

public:
    // The instance's own scene, for both its parts.
    iSceneRegistry* GetScene() const override { return cSceneDepender3dRoot::GetScene(); }

    // File and unfile a camera; any other kind throws.
    void AddElement(c3dRoot& element);
    void RemoveElement(c3dRoot& element);
    // Cameras are held by their c3dRoot part (Kinds.h).
    const tArray<c3dRoot*>& GetCameras() const { return m_Cameras; }

    // Destructs the cameras first element first, as DestroyDependents does.
    void DestroyCameras();

protected:
    // Makes this instance a copy of `source`: its scene, transform,
    // definition, manager and parent, then a clone of each of the source's
    // dependents and cameras filed with this instance. Dependents that
    // cannot be cloned are left out.
    void CloneManagerFrom(cManager3dRoot& source);

private:
    tArray<c3dRoot*> m_Cameras;
};
