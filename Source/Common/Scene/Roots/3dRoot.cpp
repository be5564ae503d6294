/*
 * Rebuilds an instance's matrices on demand and moves the instance between managers and between
 * scenes. Invalidation only clears flags and notifies what hangs below; GetWorldMatrix later
 * rebuilds a stale local matrix and asks the parent for its space, so one request refreshes the
 * chain upwards. Both setters leave the old holder before joining the new one.
 */
#include "Common/Scene/Roots/3dRoot.h"

#include "Common/Scene/Roots/Manager.h"
#include "Common/Scene/Roots/Parent.h"
#include "Common/Scene/Roots/SceneRegistry.h"

void c3dRoot::SetManager(cManager* manager)
{
    if (manager == m_Manager)
        return;
    if (m_Manager)
        m_Manager->RemoveDependent(*this);
    m_Manager = manager;
    if (m_Manager)
        m_Manager->AddDependent(*this);
}

void c3dRoot::UpdateLocalMatrix()
{
    m_Local = IdentityMatrix4;
    m_LocalValid = 1;
}

const Matrix4& c3dRoot::GetWorldMatrix()
{
    if (m_LocalValid && m_WorldValid)
        return m_World;
    if (!m_LocalValid)
        UpdateLocalMatrix();
    cParent* parent = GetParent();
    const Matrix4& parentSpace = parent ? parent->GetChildSpaceMatrix() : IdentityMatrix4;
    MatrixMultiply(m_World, parentSpace, m_Local);
    m_WorldValid = 1;
    return m_World;
}

void c3dRoot::InvalidateTransform()
{
    m_LocalValid = 0;
    InvalidateWorldMatrix();
}

void c3dRoot::InvalidateWorldMatrix()
{
    // A stale world matrix ends the walk: what hangs below was told when this flag was cleared.
    if (!m_WorldValid)
        return;
    OnWorldMatrixInvalidated();
    m_WorldValid = 0;
}

tVec3<float> c3dRoot::GetWorldPosition()
{
    const Matrix4& world = GetWorldMatrix();
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

void c3dRoot::CopyTransformFrom(c3dRoot& source)
{
    // Must come first: it refreshes the source's local matrix and both flags, which the next lines
    // copy.
    m_World = source.GetWorldMatrix();
    m_Local = source.m_Local;
    m_LocalValid = source.m_LocalValid;
    m_CopiedWord = source.m_CopiedWord;
    m_WorldValid = source.m_WorldValid;
}

void cSceneDepender3dRoot::SetScene(iSceneRegistry* scene)
{
    if (scene == m_Scene)
        return;
    if (m_Scene)
        m_Scene->UnregisterDependent(*this);
    m_Scene = scene;
    if (m_Scene)
        m_Scene->RegisterDependent(*this);
    OnSceneChanged();
}
