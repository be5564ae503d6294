// cBase: the root of every shared 3D definition (the classes named cBase...).
//
// A definition is built once, named and shared. It counts its holders by
// hand: it is born with the creator's reference, every instance bound to it
// adds one (cBaseOwnerRoot), and the release that takes the count from 1 to
// 0 ends it through cRoot::Release. A definition whose Destruct does nothing
// (node definitions) outlives its last holder; its owner deletes it.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/CloneableClass.h"
#include "Platform/Framework/String.h"

class cBase : public tCloneableClass<cRoot>
{
    DECLARE_TAGS(cBase, tCloneableClass<cRoot>);

public:
    explicit cBase(const CString& name = CString());
    cBase(const cBase&) = delete;
    cBase& operator=(const cBase&) = delete;

    const CString& GetName() const { return m_Name; }
    int GetRefCount() const { return m_RefCount; }

    void AddReference() { ++m_RefCount; }
    // Lowers a positive count; the reference that was the last one releases
    // the definition. A count already at 0 stays there.
    void DropReference();

private:
    int m_RefCount = 1;
    CString m_Name;
};
