// Two value calls that read an entity a command target names:
// "IntFromMember" (an int or bool property of it, by name) and
// "Entity.GetName" (its name).
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"

class cCommandTargetReturn;

// "IntFromMember": the int property VariableName of Object's entity, a bool
// one as 0 or 1; -1 for no entity, no such property or another type.
// Printed as "IntFromMember:" and the quoted name.
class cESFIntFromMember : public cESFInt
{
    DECLARE_CLASS(cESFIntFromMember, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetObject() const { return m_Object.Get(); }
    virtual void SetObject(cCommandTargetReturn* object) { m_Object.Set(object); }
    virtual CString GetVariableName() const { return m_VariableName; }
    virtual void SetVariableName(const CString& name) { m_VariableName = name; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Object;
    CString m_VariableName;
};

// "Entity.GetName": the name of Entity's entity; empty for anything else.
class cSGetEntityName : public cESStringReturn
{
    DECLARE_CLASS(cSGetEntityName, cESStringReturn);

public:
    CString GetString(cESContext* context) override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};
