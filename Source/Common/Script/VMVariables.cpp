/*
 * Holds the deletion rules for variables and the return value.
 */
#include "Common/Script/VMVariables.h"

#include "Common/Script/NodeProperties.h"

IMPLEMENT_CLASS(cESVariable);

cVMVariables::~cVMVariables()
{
    // Must run here, since the base destructor could no longer reach this class's ReleaseValue.
    RemoveAll();
    delete m_ReturnValue;
}

void cVMVariables::ReleaseValue(cVMVar* variable)
{
    if (variable->flags & kVarOwned)
        delete variable->object;
    delete variable;
}

void cVMVariables::SetReturnValue(cObject* object)
{
    // Otherwise the object kept would be deleted.
    if (object == m_ReturnValue)
        return;
    delete m_ReturnValue;
    m_ReturnValue = object;
}

void cESVariable::DeclareClass(cClass1& c) { SetScriptName(c, "Variable"); }
