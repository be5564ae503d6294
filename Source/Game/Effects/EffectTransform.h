// cEffectTransform: a named place that an effect's owner publishes on its
// effect server ("Pos", "SourcePos", "TargetPos", "WeaponPos", ...): a
// position (the boxed vector's "Vec"), an orientation without translation,
// and a valid flag that the owner clears once the thing it follows is gone.
// Owners keep a published transform current in place rather than publish a
// new one each time.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Reflection/BoxedValue.h"

class cEffectServer;

class cEffectTransform : public cVec3o
{
    DECLARE_CLASS(cEffectTransform, cVec3o);

public:
    cEffectTransform() = default;
    explicit cEffectTransform(const tVec3<float>& position) : cVec3o(position) {}

    virtual void SetMatrix(Matrix4 matrix) { m_Matrix = matrix; }
    virtual Matrix4& GetMatrix() { return m_Matrix; }
    virtual void SetValid(bool valid) { m_Valid = valid; }
    virtual bool& IsValid() { return m_Valid; }

    // The server's transform of that name, or null when it has none or the
    // object published under it is another kind.
    static cEffectTransform* Find(cEffectServer& server, const CString& name);
    // The server's transform of that name; one is made and published when
    // the name is free (an object of another kind under it is replaced).
    static cEffectTransform& Publish(cEffectServer& server, const CString& name);

private:
    Matrix4 m_Matrix = IdentityMatrix4;
    bool m_Valid = true;
};
