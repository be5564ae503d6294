/*
 * Runs a block the first time its countdown is used up and records that in the global variables
 * under the statement's RunID. Each call looks for the mark first, then counts down, then sets the
 * mark and runs the statements. The RunID therefore has to be settled before the first Run:
 * GiveRunOnceIds replaces the clock-based one from the constructor with one derived from the event
 * name and the position in the tree.
 */
#include "Common/Script/ESRunOnce.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Platform/Win32/SystemClock.h"

#include <cstdint>

IMPLEMENT_CLASS(cESCRunOnce);

namespace
{
const char* const kRunIdPrefix = "GENID";
// Delay counts tenths of a second in the printed text.
constexpr float kDelayUnitSeconds = 0.1f;

uint32_t s_RunOnceCount = 0;

// Walks the objects held in the object's pointer and array properties,
// depth first, in property order.
template <class F>
void ForEachHeldObject(cObject* object, F visit)
{
    cClass* metaclass = object->GetClass();
    for (const CString& name : metaclass->GetPropertyNames())
    {
        const cProperty* property = metaclass->FindProperty(name);
        if (!property)
            continue;
        // Single pointers and arrays are both followed, and null entries are skipped, so they take
        // up no position.
        if (property->GetType() == ePropertyObjectPtr)
        {
            if (cObject* held = property->GetObjectPtr(object))
                visit(held);
        }
        else if (property->GetType() == ePropertyMultiObjectPtr)
        {
            for (int i = 0; i < property->GetArrayCount(object); ++i)
            {
                if (cObject* held = property->GetArrayItem(object, i))
                    visit(held);
            }
        }
    }
}

void GiveIds(cObject* object, const CString& eventName, int& position)
{
    // SetRunID also sets the given flag, so a second pass leaves the id as it is.
    if (auto* runOnce = ObjectCast<cESCRunOnce>(object); runOnce && !runOnce->HasGivenRunID())
    {
        CString id;
        id.Format("%s%s.%d", kRunIdPrefix, eventName.GetString(), position);
        runOnce->SetRunID(id);
    }
    // Every object counts, not just run-once statements, and position is shared by the whole
    // recursion. The third object visited in event Patrol has position 2 and would get
    // GENIDPatrol.2. Adding or reordering properties shifts the ids made this way.
    ++position;
    ForEachHeldObject(object, [&](cObject* held) { GiveIds(held, eventName, position); });
}
} // namespace

cESCRunOnce::cESCRunOnce()
{
    // Assigned directly, not through SetRunID, so that the id still counts as not given. The
    // counter separates statements made in the same millisecond: at clock 5000, counts 0 and 1
    // give 5000 and 5001.
    m_RunID.Format("%s%d", kRunIdPrefix, static_cast<int>(timeGetTime() + s_RunOnceCount++));
}

// Once the block has run in this game, nothing; otherwise the countdown,
// then the mark and the block.
bool cESCRunOnce::Run(cESContext* context, cESCallFrame* frame)
{
    Execute(context);
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    if (globals->Find(m_RunID))
        return false;
    // With a Delay of 2, two calls lower the countdown to 1 and 0, and the third runs the block.
    if (m_Countdown > 0)
    {
        --m_Countdown;
        return false;
    }
    m_Countdown = -1;
    // The mark is set before the block runs, so a block that reaches this statement again through
    // a subroutine call finds it and stops. Its object is an empty placeholder; only its presence
    // counts.
    globals->Add(m_RunID, new cObject, true);
    RunStatements(context, frame, m_Procedures);
    return false;
}

void cESCRunOnce::WriteSource(cSourceWriter& writer) const
{
    writer.Write(GetScriptName());
    CString delay;
    delay.Format("  (Delay: %.1f s)", m_Delay * kDelayUnitSeconds);
    writer.Write(delay);
    if (m_Procedures.IsEmpty())
        return;
    writer.WriteLine(CString());
    writer.WriteLine("{");
    WriteStatementLines(writer, m_Procedures);
    writer.WriteLine("}");
}

void cESCRunOnce::SetDelay(int delay)
{
    m_Delay = delay;
    m_Countdown = delay;
}

void cESCRunOnce::SetRunID(const CString& id)
{
    m_RunID = id;
    m_RunIDGiven = true;
}

void cESCRunOnce::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.RunOnce");
    SetLabelProperty(c, "RunID");
    AddNodeListProperty(c, "Procedures", &cESCRunOnce::m_Procedures);
    c.AddProperty("Delay", &cESCRunOnce::GetDelay, &cESCRunOnce::SetDelay);
    c.AddProperty("RunID", &cESCRunOnce::GetRunID, &cESCRunOnce::SetRunID)
        .SetAttribute(kAttrReadOnly, new cAttribute);
}

void GiveRunOnceIds(cObject* root, const CString& eventName)
{
    int position = 0;
    GiveIds(root, eventName, position);
}
