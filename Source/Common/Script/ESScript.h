// cESScript, the group class ("Script") under which the editor files the
// script language's own statements, and the break statement.
//
// The statements: comments and logging (ESTextStatements.h), branching
// (ESBranches.h), the run-once block (ESRunOnce.h), storing integers
// (ESIntStatements.h) and the subroutine call (ESSubrutine.h). Each owns the
// nodes it holds.
#pragma once

#include "Common/Script/ESDebug.h"

// Cannot be created by name.
class cESScript : public cESProcedure
{
    DECLARE_CLASS(cESScript, cESProcedure);

public:
    ~cESScript() override = 0;

    static void DeclareClass(cClass1& c);
};

// "Script.Break": the event run it occurs in stops here (for a subroutine,
// the subroutine); the machine goes on with its next event.
class cESBreak : public cESScript
{
    DECLARE_CLASS(cESBreak, cESScript);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};
