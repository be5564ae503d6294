#include "Common/Script/ESScript.h"

#include "Common/Script/NodeProperties.h"

IMPLEMENT_CLASS(cESScript);
IMPLEMENT_CLASS(cESBreak);

cESScript::~cESScript() = default;

void cESScript::DeclareClass(cClass1& c) { SetScriptName(c, "Script"); }

// The context's stop rather than an exception: a break is an ordinary way
// out of an event, and unwinding the stack would cost far more than the
// statements it skips.
bool cESBreak::Execute(cESContext* context)
{
    if (context)
        context->Break();
    return false;
}

void cESBreak::DeclareClass(cClass1& c) { SetScriptName(c, "Script.Break"); }
