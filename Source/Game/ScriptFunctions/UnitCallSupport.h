// How the script calls of units, entities and commands find what they work
// on, once for all of them: the entity a node argument names, ThisUnit and
// ThisSquad (class-tested), the acting unit of a call by its mode, the weapon
// style of "WeaponType", and the "Return" variable. A call that misses what
// it needs posts a fixed text as a script error (PostScriptError, kind 8)
// and gives a neutral value; script calls never throw.
#pragma once

#include "Platform/Framework/String.h"

class cAISquad;
class cAIUnit;
class cCommandTargetReturn;
class cESContext;
class cNamedObject;
class cObject;
class cSquad;
class cUnit;
class cUnitReturn;

// How a call that acts on one unit finds it.
enum class eActingUnit
{
    eThisUnit,             // ThisUnit (the call has no unit argument)
    eArgumentOrThisUnit,   // ThisUnit for an empty argument; a named non-unit gives none
    eArgumentElseThisUnit, // the argument's unit, else ThisUnit
    eArgumentOnly,         // the argument's unit, else none
};

// Flags as the calls' parameter texts write them.
inline const char* TruthText(bool value) { return value ? "True" : "False"; }
inline const char* UpperTruthText(bool value) { return value ? "TRUE" : "FALSE"; }

// The weapon style of calls without a "WeaponType" variable ("Primary").
inline constexpr int kPrimaryWeaponStyle = 7;
// The variable some value functions also leave their result in.
inline constexpr const char* kReturnVariable = "Return";

// The entity a node argument names: the child's target when that is an
// entity target; null for an empty argument and for any other target.
cNamedObject* GetArgumentEntity(cCommandTargetReturn* argument, cESContext* context);
// The unit a unit node argument delivers when it is a unit; null otherwise.
cNamedObject* GetArgumentUnit(cUnitReturn* argument, cESContext* context);
// The running machine's ThisUnit when it is a unit; null otherwise, also
// for a global variable of that name that holds no unit.
cAIUnit* GetThisUnit(cESContext* context);
// The same ThisUnit as the game's unit entity; null otherwise.
cUnit* GetThisUnitEntity(cESContext* context);
// The squad the unit belongs to; null outside any.
cSquad* GetSquadOfUnit(const cUnit& unit);
// The running machine's ThisSquad when it is a squad; null otherwise.
cAISquad* GetThisSquad(cESContext* context);
// The unit the call acts on by its mode; null when there is none.
cAIUnit* FindActingUnit(eActingUnit mode, cCommandTargetReturn* argument, cESContext* context);
// The value of the running machine's "WeaponType" when it is an integer
// constant node; kPrimaryWeaponStyle otherwise.
int GetWeaponStyle(cESContext* context);
// Leaves the style in the running machine's "WeaponType" (an owned,
// temporary integer constant) for the calls after it; nothing without a machine.
void SetWeaponStyle(cESContext* context, int style);
// The target's entity name for the editor, evaluated aside: a machine of its
// own and local draws keep the game's variables and streams untouched.
// Empty when it names none.
CString GetEntityNameAside(cCommandTargetReturn* node);
// Stores the object in the running machine's variable of the name with the
// flags (kVarTemporary, kVarOwned), replacing its value; without a machine
// an owned object is deleted.
void SetMachineVariable(cESContext* context, const char* name, cObject* object, int flags);
// The same for "Return".
void SetReturnVariable(cESContext* context, cObject* object, int flags);
