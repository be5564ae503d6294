// cESVirtualMachine: the script machine that every unit, squad and the
// world owns. It holds the events attached to its owner, the owner's
// variables and a return value, and runs the events: in each periodic pass
// those whose type shares a bit with the owner's mask (units and squads 9,
// Procedure and Global; the world 8, Global), and any one by name when the
// engine raises it ("Unit.Event.MovementStyleChanged"). Every pass ends with
// the event attached as "Event.VMLastEvent", after which the temporary
// variables are dropped. Nothing runs while the world's
// "ScriptRunningEnabled" is off (or there is no world).
//
//     machine.SetVariable("ThisUnit", unit, kVarKept);
//     machine.AttachEvents("Patrol|Unit.Event.MovementStyleChanged");
//     machine.RunEvents(kEventProcedure | kEventGlobal);
//
// Attached events belong to the game's or the level's collection. The
// machine keeps the names it attached and looks them up again whenever an
// event was deleted or a collection changed, so it never runs an event that
// is gone (a save game reads the level's events anew).
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/ArrayMap.h"

#include <memory>

class cESContext;
class cException;
class cESEvent;
struct cESCallFrame;

// The event every pass runs last.
inline constexpr const char* kLastEventName = "Event.VMLastEvent";

class cESVirtualMachine : public cObject
{
    DECLARE_CLASS(cESVirtualMachine, cObject);

public:
    cESVirtualMachine();
    ~cESVirtualMachine() override;

    // Attaches the event of that name (the game's, else the level's) under
    // its key name; the same event attached twice runs twice per pass. An
    // unknown name is reported and attaches nothing.
    void AttachEvent(const CString& name);
    // Attaches every non-empty piece of a "|"-separated list, in order.
    void AttachEvents(const CString& names);
    // Forgets every attached event.
    void DetachEvents();
    int GetAttachedEventCount();
    CString GetAttachedEventName(int index);
    // The first event attached under the key; reported and null when none is.
    cESEvent* GetAttachedEvent(const CString& key);

    // One pass: every attached event whose type shares a bit with the mask,
    // in attach order (an event attached during the pass runs in it too),
    // then "Event.VMLastEvent"; the temporaries are dropped at the end.
    void RunEvents(int mask);
    // Runs the first event attached under the key, whatever its type;
    // nothing when none is. Unless `keepTemporaries`, drops the temporaries after.
    void RunEventByName(const CString& key, bool keepTemporaries);
    // Runs one event in the context; a break ends only this event's run. An
    // error of one of its statements ends it too: played, its first meeting
    // leaves to whoever drives the pass; in the editor form it is told once.
    void RunEvent(cESContext* context, cESEvent* event, cESCallFrame* frame);

    // Stores the object under the name, replacing (and, when owned,
    // deleting) what the name held unless it is the same object.
    void SetVariable(const CString& name, cObject* object, int flags);
    // The machine's variable of that name (even when it holds null), else
    // the global variable of that name, else null.
    cObject* GetVariable(const CString& name) const;
    void RemoveTemporaryVariables();
    // Removes every variable (deleting the owned objects) and forgets the owner.
    void RemoveAllVariables();
    int GetTemporaryCount() const { return m_TemporaryNames.count; }

    // The editor's variable window: the variables by position.
    int GetVariableCount() const { return m_Variables.GetCount(); }
    CString GetVariableName(int index) const;
    cObject* GetVariableObject(int index) const;

    cObject* GetReturnValue() const { return m_Variables.GetReturnValue(); }
    void SetReturnValue(cObject* object) { m_Variables.SetReturnValue(object); }

    // The owner as its variable holds it, found once and then kept.
    cObject* GetThisUnit();
    cObject* GetThisSquad();

    static void DeclareClass(cClass1& c);

private:
    using tEvents = tArrayMap<cESEvent*, CString, kDefaultHashBuckets>;

    // Looks the attached names up again when events changed since the last time.
    void RefreshEvents();
    cObject* GetOwnerVariable(const char* name, cObject*& cache);
    void ForgetTemporary(const CString& name);
    // The script error of a statement that failed with `message`.
    static void ReportFailure(const cESContext* context, const CString& message);
    // Only from inside the handler of `error`, which a statement raised:
    // the run ends, its script error written, and the error goes on.
    static void FailRun(const cESContext* context, const cException& error);

    cObject* m_ThisUnit = nullptr;   // not owned
    cObject* m_ThisSquad = nullptr;  // not owned
    cVMVariables m_Variables;
    // The names of the temporary variables: dropping them after every pass
    // then costs a lookup each rather than a walk over the whole map.
    tArray<CString> m_TemporaryNames;
    std::unique_ptr<tEvents> m_Events; // by key name, in attach order
    tArray<CString> m_AttachedNames;   // as attached, for looking them up again
    unsigned m_EventGeneration;
};
