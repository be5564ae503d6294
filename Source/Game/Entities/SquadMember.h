// cSquadMember: one entry of a squad's member list, naming the unit
// prototype a member is made from. The squad owns its entries.
#pragma once

#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

class cSquadMember : public cObject
{
    DECLARE_CLASS(cSquadMember, cObject);

public:
    virtual CString GetMemberPrototype() const { return m_MemberPrototype; }
    virtual void SetMemberPrototype(const CString& name) { m_MemberPrototype = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_MemberPrototype;
};
