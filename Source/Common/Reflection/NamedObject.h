// cNamedObject: a reflected object with a name, the base of everything that
// lives in a named collection (entities, effects, script variables, ...).
// Its one property, "Name", is the key under which such objects are found
// and saved. Derived classes never declare it again: an attribute they set
// on it through FindProperty lands on this one property object and so holds
// for every named object (the editor's read-only mark, for one).
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

class cNamedObject : public cObject
{
    DECLARE_CLASS(cNamedObject, cObject);

public:
    virtual CString GetName() const;
    virtual void SetName(const CString& name);

    // "Name" (String).
    static void DeclareClass(cClass1& c);

private:
    CString m_Name;
};
