// cSquadReturn, the value kind of script calls that deliver a squad, and
// how the squad calls find the squad they act on: the running machine's
// ThisSquad, a squad argument's squad, or the squad a command target names.
// Every test of "is this a squad" is the class test of cSquad.
#pragma once

#include "Game/ScriptFunctions/TargetReturns.h"

#include <functional>

class cSquad;

class cSquadReturn : public cCommandTargetReturn
{
    DECLARE_CLASS(cSquadReturn, cCommandTargetReturn);

public:
    // An entity target of the squad; an empty target without one.
    cCommandTarget GetCommandTarget(cESContext* context) override;
    // The squad; may be null.
    virtual cNamedObject* GetSquad(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};

// The object as a squad; null for anything else.
cSquad* AsSquad(cObject* object);
// The running machine's ThisSquad when it is a squad; null otherwise.
cSquad* GetRunningSquad(cESContext* context);
// A unit stands for its squad (null without one); any other entity for itself.
cNamedObject* SquadOfEntity(cNamedObject* entity);
// The squad rule: the argument's squad; with fallback, ThisSquad for an
// empty argument or a null answer. Null when the result is no squad.
cSquad* FindSquadOfArgument(cSquadReturn* argument, cESContext* context, bool fallBack);
// The target rule: the entity of the argument's target when it is a
// squad; with fallback, ThisSquad for anything else.
cSquad* FindSquadOfTarget(cCommandTargetReturn* argument, cESContext* context, bool fallBack);

// Visits the running world's squads in collection order until the visit
// answers true, and gives that squad; null when none does.
cSquad* VisitWorldSquads(const std::function<bool(cSquad&)>& visit);
