/*
 * Both calls resolve their owned target node to an entity through GetArgumentEntity at the moment
 * of the call, then read from it, and DeclareClass ties the script name and properties to the
 * class.
 */
#include "Game/ScriptFunctions/EntityValueCalls.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/Property.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/Entities/Entity.h"
#include "Game/ScriptFunctions/TargetReturns.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

IMPLEMENT_CLASS(cESFIntFromMember);
IMPLEMENT_CLASS(cSGetEntityName);

int cESFIntFromMember::GetInt(cESContext* context)
{
    const cNamedObject* entity = GetArgumentEntity(m_Object.Get(), context);
    // The name is looked up on the entity's own class at each call, so one node can serve entities
    // of different classes.
    const cProperty* property = entity ? entity->GetClass()->FindProperty(m_VariableName) : nullptr;
    if (!property)
        return -1;
    switch (property->GetType())
    {
    case ePropertyInt:
        return property->GetInt(entity);
    case ePropertyBool:
        return property->GetBool(entity) ? 1 : 0;
    default:
        // A property that really holds -1 gives this same answer.
        return -1;
    }
}

void cESFIntFromMember::WriteSource(cSourceWriter& writer) const
{
    writer.Write("IntFromMember:\"" + m_VariableName + "\"");
}

void cESFIntFromMember::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IntFromMember");
    AddNodeProperty(c, "Object", &cESFIntFromMember::m_Object);
    c.AddProperty("VariableName", &cESFIntFromMember::GetVariableName, &cESFIntFromMember::SetVariableName);
}

CString cSGetEntityName::GetString(cESContext* context)
{
    // The cast drops a target that is not a cEntity, which then yields the empty name.
    const cEntity* entity = ObjectCast<cEntity>(GetArgumentEntity(m_Entity.Get(), context));
    return entity ? entity->GetName() : CString();
}

void cSGetEntityName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.GetName");
    AddNodeProperty(c, "Entity", &cSGetEntityName::m_Entity);
}
