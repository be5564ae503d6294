/*
 * Implements script nodes that produce, store and test command targets, read a few game values as
 * integers, and keep named states in global variables. A node evaluates its child nodes on demand
 * with the context it was given and keeps no result of its own between calls. Stored targets
 * travel through variables: the store call puts a heap copy into the machine under a name, and the
 * retrieve call looks that name up through the context and hands back a copy. States take a
 * separate path through the cESGlobalVariables singleton, where the name of a cNamedObject is the
 * state.
 */
#include "Game/ScriptFunctions/TargetCalls.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/FloatConversion.h"
#include "Game/AI/AIActors.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include <cmath>

IMPLEMENT_CLASS(cSConvertToPosTarget);
IMPLEMENT_CLASS(cSRetrieveCmdTarget);
IMPLEMENT_CLASS(cUStoreCmdTarget);
IMPLEMENT_CLASS(cMIsEmptyTarget);
IMPLEMENT_CLASS(cIsCommandTargetEntity);
IMPLEMENT_CLASS(cEmptyCommandTarget);
IMPLEMENT_CLASS(cESGetGlobalParameter);
IMPLEMENT_CLASS(cEGetByName);
IMPLEMENT_CLASS(cEGetDistance);
IMPLEMENT_CLASS(cEOwnerEnum);
IMPLEMENT_CLASS(cSIsInState);
IMPLEMENT_CLASS(cSSetState);

namespace
{
// The target type of the argument's evaluation; -1 for no argument.
int TargetTypeOf(cCommandTargetReturn* argument, cESContext* context)
{
    // The -1 has to stay different from the types the two tests below compare with, so that a
    // missing argument makes both of them false instead of counting as empty.
    return argument ? argument->GetCommandTarget(context).GetType() : -1;
}

CString StateLabel(const CString& variable, const CString& state) { return variable + " , " + state; }

void WriteStateParameters(cSourceWriter& writer, const CString& variable, const CString& state)
{
    // Variable Door with state Open is written as "<Door> : Open", while the label above joins the
    // same pair as "Door , Open".
    writer.Write("<" + variable + "> : " + state);
}

// The state variables' three properties; GoGoName labels the node and is
// neither shown nor saved.
template <class X>
void AddStateProperties(tClass<X>& c)
{
    // The label is tied to the property by its text, so this string and the name registered below
    // must stay the same.
    SetLabelProperty(c, "GoGoName");
    c.AddProperty("Variable", &X::GetVariable, &X::SetVariable).SetAttribute(kAttrEnum, new cPredefVarTypesEnumVariables);
    c.AddProperty("State", &X::GetState, &X::SetState);
    // The setter has an empty body in both state classes, because the label is put together from
    // Variable and State on every read.
    c.AddProperty("GoGoName", &X::GetGoGoName, &X::SetGoGoName)
        .SetAttribute(kAttrHidden, new cHiddenAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}
} // namespace

// ---------------------------------------------------------------- stored targets

cCommandTarget cSConvertToPosTarget::GetCommandTarget(cESContext* context)
{
    // A missing node and an empty result both end as an empty target. The type is tested before
    // GetPosition is called, so an empty target is not turned into a point.
    if (!m_Target.Get())
        return cCommandTarget();
    const cCommandTarget target = m_Target.Get()->GetCommandTarget(context);
    if (target.GetType() == cCommandTarget::eEmpty)
        return cCommandTarget();
    return cCommandTarget(target.GetPosition());
}

void cSConvertToPosTarget::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "NULL");
}

void cSConvertToPosTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.ConvertToPosTarget");
    AddNodeProperty(c, "Target", &cSConvertToPosTarget::m_Target);
}

cCommandTarget cSRetrieveCmdTarget::GetCommandTarget(cESContext* context)
{
    if (m_VarName.IsEmpty())
        return cCommandTarget();
    // A script may have stored anything under the name: only a command
    // target comes back.
    const auto* stored = ObjectCast<cCommandTarget>(GetContextVariable(context, m_VarName));
    // Returned by value, so the caller's target does not change when the variable is stored again
    // later.
    return stored ? *stored : cCommandTarget();
}

void cSRetrieveCmdTarget::WriteParameters(cSourceWriter& writer) const { writer.Write("\"" + m_VarName + "\""); }

void cSRetrieveCmdTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.RetrieveCmdTarget");
    c.AddProperty("VarName", &cSRetrieveCmdTarget::GetVarName, &cSRetrieveCmdTarget::SetVarName)
        .SetAttribute(kAttrEnum, new cPredefVarTypesEnumVariables);
}

bool cUStoreCmdTarget::Execute(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    // All three conditions are checked before the target is evaluated, so a refused call neither
    // runs the child node nor allocates anything.
    if (!m_Target.Get() || m_VarName.IsEmpty() || !machine)
        return false;
    // The variable holds the result, not the node: retrieving it later does not evaluate Target
    // again. It is a heap object because it has to outlive this call.
    auto* target = new cCommandTarget(m_Target.Get()->GetCommandTarget(context));
    // Exactly one of kVarTemporary and kVarKept joins kVarOwned; LocalVar is false by default,
    // which gives kVarKept.
    machine->SetVariable(m_VarName, target, kVarOwned | (m_LocalVar ? kVarTemporary : kVarKept));
    return true;
}

void cUStoreCmdTarget::WriteParameters(cSourceWriter& writer) const
{
    // Without a Target the whole text is NULL, and the name and the flag are left out.
    if (!m_Target.Get())
    {
        writer.Write("NULL");
        return;
    }
    // The name is quoted and the flag is one letter: Seen with LocalVar set begins "Seen",Y, and
    // the child's source follows.
    writer.Write("\"" + m_VarName + "\"," + (m_LocalVar ? "Y" : "N") + ",");
    m_Target.Get()->WriteSource(writer);
}

void cUStoreCmdTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.StoreCmdTarget");
    AddNodeProperty(c, "Target", &cUStoreCmdTarget::m_Target);
    c.AddProperty("VarName", &cUStoreCmdTarget::GetVarName, &cUStoreCmdTarget::SetVarName)
        .SetAttribute(kAttrEnum, new cPredefVarTypesEnumVariables);
    c.AddProperty("LocalVar", &cUStoreCmdTarget::GetLocalVar, &cUStoreCmdTarget::SetLocalVar);
}

// ---------------------------------------------------------------- target tests

bool cMIsEmptyTarget::Evaluate(cESContext* context)
{
    // False does not prove that there is a usable target, since a missing Target gives -1 and is
    // false too.
    return TargetTypeOf(m_Target.Get(), context) == cCommandTarget::eEmpty;
}

void cMIsEmptyTarget::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Target.Get(), "NULL"); }

void cMIsEmptyTarget::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IsEmptyTarget");
    AddNodeProperty(c, "Target", &cMIsEmptyTarget::m_Target);
}

bool cIsCommandTargetEntity::Evaluate(cESContext* context)
{
    // A point, an empty target and a missing argument all give false.
    return TargetTypeOf(m_Target.Get(), context) == cCommandTarget::eEntity;
}

void cIsCommandTargetEntity::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "??");
}

void cIsCommandTargetEntity::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.IsCommandTargetEntity");
    AddNodeProperty(c, "Target", &cIsCommandTargetEntity::m_Target);
}

cCommandTarget cEmptyCommandTarget::GetCommandTarget(cESContext*) { return cCommandTarget(); }

void cEmptyCommandTarget::DeclareClass(cClass1& c) { SetScriptName(c, "EmptyCommandTarget"); }

// ---------------------------------------------------------------- parameters and entities

// The name is the script's own: one the parameters lack is its script
// error, and 0.
int cESGetGlobalParameter::GetInt(cESContext*)
{
    const cGlobalParameters* table = GetEntityHost().GetGlobalParameters();
    // A missing table and an unknown name both leave the pointer null and so share the error path
    // below.
    const cGlobalParameter* parameter = table ? table->Find(m_ParamName) : nullptr;
    if (!parameter)
    {
        PostScriptError("Global parameter " + m_ParamName + " not found");
        return 0;
    }
    return TruncateToInt32(parameter->GetValue());
}

void cESGetGlobalParameter::WriteParameters(cSourceWriter& writer) const { writer.Write(m_ParamName); }

void cESGetGlobalParameter::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.GetGlobalParameter");
    c.AddProperty("ParamName", &cESGetGlobalParameter::GetParamName, &cESGetGlobalParameter::SetParamName);
}

cCommandTarget cEGetByName::GetCommandTarget(cESContext*)
{
    const cAIWorld* world = GetAIWorld();
    cNamedObject* entity = world ? world->FindEntityByName(m_EntityName) : nullptr;
    if (!entity)
    {
        // The error does not stop the evaluation: the caller gets an empty target, which
        // cSConvertToPosTarget, for one, passes on as empty.
        PostScriptError("cEGetByName: " + m_EntityName + " entity not found");
        return cCommandTarget();
    }
    return cCommandTarget(entity);
}

void cEGetByName::WriteParameters(cSourceWriter& writer) const { writer.Write(m_EntityName); }

void cEGetByName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.GetByName");
    c.AddProperty("EntityName", &cEGetByName::GetEntityName, &cEGetByName::SetEntityName)
        .SetAttribute(kAttrEnum, new EntityNamesEnum);
}

int cEGetDistance::GetInt(cESContext* context)
{
    if (!m_Source.Get() || !m_Dest.Get())
    {
        PostScriptError("cEGetDistance: Source or Dest is invalid");
        return 0;
    }
    // Source is evaluated before Dest; keep that order, as a child function may have effects of
    // its own.
    const tVec3<float> source = m_Source.Get()->GetCommandTarget(context).GetPosition();
    const tVec3<float> dest = m_Dest.Get()->GetCommandTarget(context).GetPosition();
    // The fraction is cut, not rounded: an offset of (6, 8, 1) has length 10.05 and gives 10, and
    // anything shorter than 1 gives 0.
    return int(std::trunc(Length(dest - source)));
}

void cEGetDistance::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Source:");
    WriteNodeSource(writer, m_Source.Get(), "??");
    writer.Write(", Dest:");
    WriteNodeSource(writer, m_Dest.Get(), "??");
}

void cEGetDistance::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.GetDistance");
    AddNodeProperty(c, "Source", &cEGetDistance::m_Source);
    AddNodeProperty(c, "Dest", &cEGetDistance::m_Dest);
}

int cEOwnerEnum::GetInt(cESContext*) { return m_Owner; }

// Writes the enum's text instead of the number; "Owner" must match the property name registered
// below.
void cEOwnerEnum::WriteParameters(cSourceWriter& writer) const { writer.Write(GetEnumPropertyText(this, "Owner")); }

void cEOwnerEnum::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Entity.OwnerEnum");
    c.AddProperty("Owner", &cEOwnerEnum::GetOwner, &cEOwnerEnum::SetOwner).SetAttribute(kAttrEnum, new cEntityOwnerEnum);
}

CString EntityNamesEnum::GetText() const
{
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    CString text;
    // Entities A and B give "A;A|B;B|". The text is rebuilt from the world on each call, and two
    // entities with the same name give two entries.
    for (const cEntity* entity : entities)
        text += entity->GetName() + ";" + entity->GetName() + "|";
    return text;
}

// ---------------------------------------------------------------- states

bool cSIsInState::Evaluate(cESContext*)
{
    const auto* state = ObjectCast<cNamedObject>(cESGlobalVariables::Instance()->Find(m_Variable));
    // A variable that was never set gives false whatever State is.
    return state && state->GetName() == m_State;
}

void cSIsInState::WriteParameters(cSourceWriter& writer) const { WriteStateParameters(writer, m_Variable, m_State); }

CString cSIsInState::GetGoGoName() const { return StateLabel(m_Variable, m_State); }

void cSIsInState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IsInState");
    AddStateProperties(c);
}

bool cSSetState::Execute(cESContext*)
{
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    auto* state = ObjectCast<cNamedObject>(globals->Find(m_Variable));
    // The first call for a variable creates its object; later calls find that object and only
    // rename it.
    if (!state)
    {
        state = new cNamedObject;
        globals->Add(m_Variable, state, true);
    }
    // Sets the name for a new object and a found one alike, which is why the branch above adds the
    // object still unnamed.
    state->SetName(m_State);
    return true;
}

void cSSetState::WriteParameters(cSourceWriter& writer) const { WriteStateParameters(writer, m_Variable, m_State); }

CString cSSetState::GetGoGoName() const { return StateLabel(m_Variable, m_State); }

void cSSetState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "SetState");
    AddStateProperties(c);
}
