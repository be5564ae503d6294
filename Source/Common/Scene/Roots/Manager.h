// cManager: what an instance's manager offers, taking dependents in and out.
#pragma once

#include "Common/Reflection/Root.h"

class c3dRoot;

class cManager : public cRoot
{
    DECLARE_TAGS(cManager, cRoot);

public:
    virtual void AddDependent(c3dRoot& dependent) = 0;
    virtual void RemoveDependent(c3dRoot& dependent) = 0;
};
