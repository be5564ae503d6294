/*
 * Runs an event's statements when it is enabled and its refresh rate lets the call through, and
 * keeps the event's place in the game's collection. Run fills in the frame and leaves order,
 * limits and stopping to RunStatements. Deleting an event advances a shared generation number, by
 * which holders of event pointers can tell that they must look them up again.
 */
#include "Common/Script/ESEvent.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"

IMPLEMENT_CLASS(cESEvent);

namespace
{
// The refresh counter runs over this many calls.
constexpr int kRefreshPeriod = 10;
constexpr float kMaxRefreshRate = 10.0f;

unsigned s_EventGeneration = 0;
} // namespace

cESEvent::~cESEvent() { AdvanceEventGeneration(); }

void cESEvent::Reset() { ResetStatements(m_Procedures); }

bool cESEvent::SkipsThisCall()
{
    if (m_RefreshRate == 0)
        return false;
    if (m_RefreshCounter >= kRefreshPeriod)
        m_RefreshCounter = 0;
    // With rate 3 the counter goes from 1 to 10 and back to 1: calls 1 to 3 run, 4 to 10 are
    // skipped, and call 11 runs again.
    return ++m_RefreshCounter > m_RefreshRate;
}

void cESEvent::Run(cESContext* context, cESCallFrame* frame)
{
    if (!m_Enabled || SkipsThisCall())
        return;
    cESCallFrame fresh;
    fresh.watched = cESDebugManager::IsAnySet();
    cESCallFrame* used = frame ? frame : &fresh;
    // This overwrites a passed frame's event, so a caller that still needs its own value has to
    // pass a copy.
    used->event = this;
    RunStatements(context, used, m_Procedures);
}

CString cESEvent::GetSourceText(bool flag) const
{
    cSourceWriter writer;
    writer.SetFlag(flag);
    WriteStatementLines(writer, m_Procedures);
    return writer.GetText();
}

void cESEvent::Destruct()
{
    if (m_CollectionKind != kGameEventCollection)
        return;
    // Removal comes before the deletion so that the collection keeps no pointer to a deleted
    // event.
    if (cESGlobalEvents* game = GetGameEvents())
        game->RemoveObjectIfPresent(this);
    delete this;
}

void cESEvent::OnLinked()
{
    if (m_CollectionKind != kGameEventCollection)
        return;
    if (cESGlobalEvents* game = GetGameEvents())
        game->AddObject(this);
}

void cESEvent::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Event");
    c.AddProperty("Enabled", &cESEvent::GetEnabled, &cESEvent::SetEnabled);
    c.AddProperty("Type", &cESEvent::GetType, &cESEvent::SetType).SetAttribute(kAttrEnum, new cEventTypeEnum);
    c.AddProperty("RefreshRate", &cESEvent::GetRefreshRate, &cESEvent::SetRefreshRate)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, kMaxRefreshRate));
    AddNodeListProperty(c, "Procedures", &cESEvent::m_Procedures);
}

CString GetEventKeyName(const CString& name)
{
    const int end = name.FindOneOf("\r\n/");
    // A name that starts with one of these characters gives an empty key.
    return end < 0 ? name : name.Left(end);
}

unsigned GetEventGeneration() { return s_EventGeneration; }

void AdvanceEventGeneration() { ++s_EventGeneration; }
