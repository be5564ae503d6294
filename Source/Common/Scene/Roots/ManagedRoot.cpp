/*
 * Keeps a definition's reference count in step with the instance bound to it.
 */
#include "Common/Scene/Roots/ManagedRoot.h"

#include "Common/Scene/Roots/Base3dRoot.h"

cBaseOwnerRoot::~cBaseOwnerRoot() { SetDefinition(nullptr); }

void cBaseOwnerRoot::SetDefinition(cBase3dRoot* definition)
{
    cBase3dRoot* previous = m_Definition;
    m_Definition = definition;
    // Taken before the old reference is dropped, so rebinding the same definition cannot release
    // it midway.
    if (definition)
        definition->AddReference();
    if (previous)
        previous->DropReference();
}
