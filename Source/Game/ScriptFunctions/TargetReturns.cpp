/*
 * Turns a unit or a position into a command target: each override calls its class's pure virtual
 * getter and wraps the result, so a concrete function has to supply only GetUnit or GetPos.
 */
#include "Game/ScriptFunctions/TargetReturns.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/NodeProperties.h"

IMPLEMENT_CLASS(cCommandTargetReturn);
IMPLEMENT_CLASS(cUnitReturn);
IMPLEMENT_CLASS(cPosReturn);

void cCommandTargetReturn::DeclareClass(cClass1& c) { SetScriptName(c, "CommandTargetReturn"); }

cCommandTarget cUnitReturn::GetCommandTarget(cESContext* context) { return cCommandTarget(GetUnit(context)); }

void cUnitReturn::DeclareClass(cClass1& c) { SetScriptName(c, "UnitReturn"); }

cCommandTarget cPosReturn::GetCommandTarget(cESContext* context) { return cCommandTarget(GetPos(context)); }

void cPosReturn::DeclareClass(cClass1& c) { SetScriptName(c, "PosReturn"); }
