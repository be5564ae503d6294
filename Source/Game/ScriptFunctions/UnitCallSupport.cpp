/*
 * Resolves what script calls work on, from argument nodes or the context's machine, and answers
 * null or a default when something is missing. ThisUnit is class-tested as an AI unit first; its
 * game entity is derived from that. The weapon style passes between calls as a machine variable,
 * so the call that sets it must run before those that read it.
 */
#include "Game/ScriptFunctions/UnitCallSupport.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/Random.h"
#include "Game/AI/AIActors.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/TargetReturns.h"


namespace
{
// The variable that chooses the weapon of weapon-related calls.
const char* const kWeaponTypeVariable = "WeaponType";

cESVirtualMachine* MachineOf(cESContext* context) { return context ? context->GetMachine() : nullptr; }
} // namespace

cNamedObject* GetArgumentEntity(cCommandTargetReturn* argument, cESContext* context)
{
    if (!argument)
        return nullptr;
    return argument->GetCommandTarget(context).GetEntity();
}

cNamedObject* GetArgumentUnit(cUnitReturn* argument, cESContext* context)
{
    cNamedObject* unit = argument ? argument->GetUnit(context) : nullptr;
    return AsAIUnit(unit) ? unit : nullptr;
}

cAIUnit* GetThisUnit(cESContext* context)
{
    cESVirtualMachine* machine = MachineOf(context);
    return machine ? AsAIUnit(machine->GetThisUnit()) : nullptr;
}

cUnit* GetThisUnitEntity(cESContext* context)
{
    cAIUnit* unit = GetThisUnit(context);
    return unit ? ObjectCast<cUnit>(unit->GetUnitEntity()) : nullptr;
}

cSquad* GetSquadOfUnit(const cUnit& unit)
{
    iSquad* squad = unit.GetSquad();
    return squad ? ObjectCast<cSquad>(&squad->GetOwnedEntity()) : nullptr;
}

cAISquad* GetThisSquad(cESContext* context)
{
    cESVirtualMachine* machine = MachineOf(context);
    return machine ? AsAISquad(machine->GetThisSquad()) : nullptr;
}

cAIUnit* FindActingUnit(eActingUnit mode, cCommandTargetReturn* argument, cESContext* context)
{
    // An empty argument falls back to ThisUnit here, except under eArgumentOnly, which goes on to
    // the argument lookup.
    if (mode == eActingUnit::eThisUnit || (!argument && mode != eActingUnit::eArgumentOnly))
        return GetThisUnit(context);
    cAIUnit* named = AsAIUnit(GetArgumentEntity(argument, context));
    // A named non-unit, such as a squad, ends as null under eArgumentOrThisUnit; only
    // eArgumentElseThisUnit goes on to ThisUnit.
    if (named || mode != eActingUnit::eArgumentElseThisUnit)
        return named;
    return GetThisUnit(context);
}

int GetWeaponStyle(cESContext* context)
{
    const auto* style = ObjectCast<cESFIntConst>(GetContextVariable(context, kWeaponTypeVariable));
    return style ? style->GetValue() : kPrimaryWeaponStyle;
}

void SetWeaponStyle(cESContext* context, int style)
{
    // The constant is created only once a machine is there to own it, so nothing leaks without
    // one.
    if (cESVirtualMachine* machine = MachineOf(context))
        machine->SetVariable(kWeaponTypeVariable, new cESFIntConst(style), kVarOwned | kVarTemporary);
}

void SetMachineVariable(cESContext* context, const char* name, cObject* object, int flags)
{
    if (cESVirtualMachine* machine = MachineOf(context))
        machine->SetVariable(name, object, flags);
    else if (flags & kVarOwned)
        delete object;
}

void SetReturnVariable(cESContext* context, cObject* object, int flags)
{
    SetMachineVariable(context, kReturnVariable, object, flags);
}

CString GetEntityNameAside(cCommandTargetReturn* node)
{
    if (!node)
        return CString();
    // Declaration order matters: locals die in reverse, so the context goes before its machine,
    // and the draw scope covers the whole evaluation. The name is copied into the result before
    // any of them goes.
    const cRandom::cLocalDrawScope localDraws;
    cESVirtualMachine scratch;
    cESContext context(&scratch);
    const cNamedObject* entity = node->GetCommandTarget(&context).GetEntity();
    return entity ? entity->GetName() : CString();
}
