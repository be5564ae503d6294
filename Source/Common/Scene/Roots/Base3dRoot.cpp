/*
 * Computes a definition's world matrix by recursing up its matrix parents, and moves it between
 * managers. SetManager leaves the matrix parent as it was, since the two links are separate.
 */
#include "Common/Scene/Roots/Base3dRoot.h"

#include "Common/Scene/Roots/BaseManager3dRoot.h"

cBase3dRoot::cBase3dRoot(const CString& name) : cBase(name) {}

void cBase3dRoot::ResetLocalMatrix()
{
    m_Local = IdentityMatrix4;
    m_LocalValid = 1;
}

const Matrix4& cBase3dRoot::GetWorldMatrix()
{
    // Virtual call: a camera's override keeps m_Local, which the base version would overwrite with
    // the identity.
    ResetLocalMatrix();
    const Matrix4& parentWorld = m_MatrixParent ? m_MatrixParent->GetWorldMatrix() : IdentityMatrix4;
    MatrixMultiply(m_World, parentWorld, m_Local);
    m_WorldValid = 1;
    return m_World;
}

void cBase3dRoot::SetManager(cBaseManager3dRoot* manager)
{
    if (manager == m_Manager)
        return;
    if (manager)
        manager->CheckElementKind(*this);
    if (m_Manager)
        m_Manager->RemoveElement(*this);
    m_Manager = manager;
    if (m_Manager)
        m_Manager->AddElement(*this);
    OnHierarchyChanged();
    m_LocalValid = 0;
}
