/*
 * Calls another event of the same machine as a subroutine. The event is looked up at each call,
 * and the nesting level is taken before it runs, so an event that calls itself ends at the limit
 * instead of exhausting the stack.
 */
#include "Common/Script/ESSubrutine.h"

#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/LogChannel.h"

IMPLEMENT_CLASS(cESSubrutine);

bool cESSubrutine::Run(cESContext* context, cESCallFrame* frame)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    if (m_Subrutine.IsEmpty() || !machine)
        return false;
    cESEvent* event = machine->GetAttachedEvent(m_Subrutine);
    if (!event)
    {
        ScriptLog.Printf("SUBRUTINE:%s Not Found In Event:%s", m_Subrutine.GetString(), context->GetText().GetString());
        return false;
    }
    const cESNestingScope level(context);
    if (!level)
        return false;
    // The context is shared with the called event, so the caller's event is put back afterwards
    // for the statements that follow.
    const cESEvent* caller = context->GetEvent();
    // Without a caller's frame the event gets a fresh one, and there is nothing to hand the
    // stepping state back to.
    cESCallFrame copy = frame ? *frame : cESCallFrame();
    machine->RunEvent(context, event, &copy);
    context->SetEvent(caller);
    if (frame)
        frame->TakeStepsFrom(copy);
    return false;
}

void cESSubrutine::WriteParameters(cSourceWriter& writer) const { writer.Write(" " + m_Subrutine + " "); }

void cESSubrutine::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Call Subrutine");
    c.AddProperty("Subrutine", &cESSubrutine::GetSubrutine, &cESSubrutine::SetSubrutine)
        .SetAttribute(kAttrEnum, new cSubrutineNameEnum);
}
