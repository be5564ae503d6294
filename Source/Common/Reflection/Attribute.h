// cAttribute: a small reflected annotation attached by id to a property or a
// class (Part 2.110 gives the kinds and the ids).
//
// Class attributes are shared between a metaclass and the metaclasses built
// from it, so they are counted by hand: every map entry holding one takes a
// reference with AddRef, and the last ReleaseRef deletes it. Property
// attributes belong to their property outright and ignore the count.
#pragma once

#include "Common/Reflection/Object.h"

class cAttribute : public cObject
{
    DECLARE_CLASS(cAttribute, cObject);

public:
    cAttribute() = default;

    cAttribute* AddRef();
    // Drops one reference; the last one deletes the attribute and answers 0,
    // otherwise the new count.
    int ReleaseRef();
    int GetRefCount() const { return m_RefCount; }

private:
    int m_RefCount = 0;
};
