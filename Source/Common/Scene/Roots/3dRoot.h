// c3dRoot: the root of every scene instance, and cSceneDepender3dRoot, an
// instance bound to one scene.
//
// An instance keeps its local and world matrices with a valid flag each and
// recomputes them lazily, parent first: world = local x the parent's child
// space (identity without a parent). Invalidating an instance clears its
// flags and, when its world matrix was in use, lets it pass the change on
// to what hangs below it (OnWorldMatrixInvalidated).
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/Roots/ManagedRoot.h"
#include "Common/Scene/Roots/ParentedRoot.h"

#include <cstdint>

class iSceneRegistry;

class c3dRoot : public cBaseOwnerRoot, public cParentedRoot
{
    DECLARE_TAGS(c3dRoot, cBaseOwnerRoot, cParentedRoot);

public:
    // The instance's two paths to the root end it the same way.
    void Release() override { Destruct(); }
    void Destruct() override { delete this; }

    // Moves the instance from the old manager's dependents to the new one's;
    // nothing happens when unchanged.
    void SetManager(cManager* manager) override;
    // A new instance of the same class copied from this one; null for
    // classes that are never copied.
    virtual c3dRoot* Clone() { return nullptr; }
    virtual void InitFromBase(cBase3dRoot* /*definition*/) {}
    // The identity here; nodes build it from position, rotation and scale.
    virtual void UpdateLocalMatrix();
    virtual const Matrix4& GetWorldMatrix();
    virtual void OnWorldMatrixInvalidated() {}

    void OnParentChanged() override { InvalidateTransform(); }

    // Clears the local flag, then InvalidateWorldMatrix. Nodes also tell
    // their model.
    virtual void InvalidateTransform();
    // When the world flag is set, calls OnWorldMatrixInvalidated and clears it.
    void InvalidateWorldMatrix();
    tVec3<float> GetWorldPosition();

    bool IsLocalMatrixValid() const { return m_LocalValid != 0; }
    bool IsWorldMatrixValid() const { return m_WorldValid != 0; }
    const Matrix4& GetLocalMatrix() const { return m_Local; }

protected:
    // Copies the matrices and their flags of `source`, whose matrices are
    // brought up to date first.
    void CopyTransformFrom(c3dRoot& source);

    int32_t m_LocalValid = 0;
    int32_t m_CopiedWord = 0; // travels with the matrices
    int32_t m_WorldValid = 0;
    Matrix4 m_Local = IdentityMatrix4;
    Matrix4 m_World = IdentityMatrix4;
};

class cSceneDepender3dRoot : public c3dRoot
{
    DECLARE_TAGS(cSceneDepender3dRoot, c3dRoot);

public:
    // The old scene unregisters the instance, the new one registers it, then
    // OnSceneChanged; nothing happens when unchanged.
    virtual void SetScene(iSceneRegistry* scene);
    virtual iSceneRegistry* GetScene() const { return m_Scene; }
    virtual void OnSceneChanged() {}

private:
    iSceneRegistry* m_Scene = nullptr;
};
