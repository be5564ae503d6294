// The instance mix-ins that link an instance to what manages it and to the
// definition it was made from.
//
// cManagedRoot holds the manager the instance is filed with. cBaseOwnerRoot
// adds the definition, counted: binding takes a reference of the new
// definition and gives back that of the old one, and the last reference
// given back releases it.
#pragma once

#include "Common/Reflection/Root.h"

class cBase3dRoot;
class cManager;

class cManagedRoot : public cRoot
{
    DECLARE_TAGS(cManagedRoot, cRoot);

public:
    virtual void SetManager(cManager* manager) { m_Manager = manager; }
    virtual cManagedRoot* GetManaged() { return this; }

    cManager* GetManager() const { return m_Manager; }

protected:
    cManager* m_Manager = nullptr;
};

class cBaseOwnerRoot : public cManagedRoot
{
    DECLARE_TAGS(cBaseOwnerRoot, cManagedRoot);

public:
    cBaseOwnerRoot() = default;
    cBaseOwnerRoot(const cBaseOwnerRoot&) = delete;
    cBaseOwnerRoot& operator=(const cBaseOwnerRoot&) = delete;
    // Gives the definition's reference back.
    ~cBaseOwnerRoot() override;

    void SetDefinition(cBase3dRoot* definition);
    cBase3dRoot* GetDefinition() const { return m_Definition; }

private:
    cBase3dRoot* m_Definition = nullptr;
};
