// cBase3dRoot: a definition placed in space. Its world matrix is its local
// matrix carried by its matrix parent's (world space without one), computed
// afresh on every request: definitions are placed once and asked rarely.
// A definition is filed by kind in the lists of the manager it belongs to
// (cBaseManager3dRoot).
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/Roots/Base.h"

class c3dRoot;
class cBaseManager3dRoot;

class cBase3dRoot : public cBase
{
    DECLARE_TAGS(cBase3dRoot, cBase);

public:
    explicit cBase3dRoot(const CString& name = CString());

    // A new instance of the definition's kind, bound to it (the caller then
    // runs its InitFromBase and links it with SetManager and SetParent); an
    // unknown kind throws "Error bad object ID!!". Defined by the scene
    // library (Common/Scene/Instances.cpp), which knows every instance kind;
    // nothing in the roots calls it.
    static c3dRoot* CreateInstance(cBase3dRoot& definition);

    // The identity, and the local flag set.
    virtual void ResetLocalMatrix();
    // ResetLocalMatrix, then local x the matrix parent's world matrix.
    virtual const Matrix4& GetWorldMatrix();
    virtual void OnHierarchyChanged() {}
    virtual void SetMatrixParent(cBase3dRoot* parent) { m_MatrixParent = parent; }
    // Unfiles the definition from its old manager and files it with the new
    // one. A kind the new manager cannot file is refused before anything
    // changes, so a definition is never left pointing at a manager that
    // does not hold it.
    virtual void SetManager(cBaseManager3dRoot* manager);

    cBase3dRoot* GetMatrixParent() const { return m_MatrixParent; }
    cBaseManager3dRoot* GetManager() const { return m_Manager; }
    const Matrix4& GetLocalMatrix() const { return m_Local; }
    bool IsLocalMatrixValid() const { return m_LocalValid != 0; }
    bool IsWorldMatrixValid() const { return m_WorldValid != 0; }

protected:
    int32_t m_LocalValid = 0;
    int32_t m_WorldValid = 0;
    Matrix4 m_Local = IdentityMatrix4;
    Matrix4 m_World = IdentityMatrix4;
    cBase3dRoot* m_MatrixParent = nullptr;
    cBaseManager3dRoot* m_Manager = nullptr;
};
