/*
 * Builds the texts and name lists that the editor's event drop-downs show. The enumeration classes
 * make their text anew at each call, from a fixed table or from the event collections. The three
 * name descriptions are single objects held in file-level slots: a getter makes its object on
 * first request, and each Refresh empties it and refills it through AddEventNames, which filters
 * by type mask.
 */
#include "Common/Script/EventDescriptions.h"

#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/HashMap.h"
#include "Common/System/Startup.h"

namespace
{
// The editor's list of event types, in this order.
const cEnumEntry kEventTypes[] = {
    {kEventEvent, "Event"},
    {kEventSubroutine, "Subroutine"},
    {kEventProcedure, "Procedure"},
    {kEventGlobal, "Global"},
};
const cEnumEntry kPredefVarTypes[] = {
    {ePredefVariable, "\"VARIABLE\""},
    {ePredefTimer, "\"TIMER\""},
};
// Type masks of the three name descriptions.
constexpr int kGameEventTypes = kEventProcedure | kEventSubroutine | kEventEvent;
constexpr int kWorldEventTypes = kEventProcedure | kEventEvent;
// The bits are 1, 4 and 8, so the mask is 13; a plain subroutine, type 2, shares no bit with it
// and is left out.
constexpr int kGlobalEventTypes = kEventProcedure | kEventEvent | kEventGlobal;

// The slots start as null constants, set before any constructor runs, so a getter called early in
// start-up finds a valid empty slot.
cGameEventsStrDesc* s_GameEvents = nullptr;
cWorldEventsStrDesc* s_WorldEvents = nullptr;
cGlobalEventsStrDesc* s_GlobalEvents = nullptr;

CString PredefinedNames(int type)
{
    CString text;
    // With no collection selected the text stays empty.
    if (const cESGlobalEvents* events = GetSelectedEvents())
    {
        for (const cPredefVarEntry& entry : events->GetPredefinedVariables())
        {
            if (entry.type == type)
                text += entry.name + "|";
        }
    }
    return text;
}

// Calls `use` with every event of the collection, in collection order.
template <class F>
void ForEachEvent(const cESGlobalEvents* events, F use)
{
    // A null collection ends the loop at once, so callers pass theirs unchecked.
    for (int i = 0; events && i < events->GetCount(); ++i)
    {
        if (cESEvent* event = events->GetEventAt(i))
            use(event);
    }
}

// The description in the slot, made when there is none yet.
template <class T>
T* Described(T*& slot)
{
    if (!slot)
        slot = new T;
    return slot;
}

void BuildDescriptions()
{
    // Called for their side effect; a description already made is kept.
    GetGameEventsStrDesc();
    GetWorldEventsStrDesc();
    GetGlobalEventsStrDesc();
}

void DeleteDescriptions()
{
    delete s_GameEvents;
    delete s_WorldEvents;
    delete s_GlobalEvents;
    // Cleared so that a later request makes a new object instead of returning a deleted one.
    s_GameEvents = nullptr;
    s_WorldEvents = nullptr;
    s_GlobalEvents = nullptr;
}
} // namespace

STARTUP_STEP(kStartupScriptDescriptions, "script event descriptions", &BuildDescriptions, &DeleteDescriptions);

CString cEventTypeEnum::GetText() const { return MakeValuedEnumText(kEventTypes); }

CString ePredefVarTypesEnum::GetText() const { return MakeValuedEnumText(kPredefVarTypes); }

CString cPredefVarTypesEnumVariables::GetText() const { return PredefinedNames(ePredefVariable); }

CString cPredefVarTypesEnumTimers::GetText() const { return PredefinedNames(ePredefTimer); }

// Gathered in a name set and listed in its order, bucket by bucket.
CString cSubrutineNameEnum::GetText() const
{
    // Only the keys matter; the stored 0 is a filler.
    tHashMap<int, CString> names;
    auto gather = [&names](const cESEvent* event) {
        const CString key = GetEventKeyName(event->GetName());
        // Equality, not a mask test: an event of type 3 (Subroutine and Procedure) is not listed.
        if (event->GetType() == kEventSubroutine && !names.Contains(key))
            names.Add(key, 0);
    };
    ForEachEvent(GetGameEvents(), gather);
    ForEachEvent(GetLevelEvents(), gather);
    CString text;
    tHashMap<int, CString>::iterator it(names);
    while (it.Next())
        text += it.GetKey() + "|";
    return text;
}

void cEventNamesStrDesc::AddEventNames(const cESGlobalEvents* events, int typeMask)
{
    ForEachEvent(events, [this, typeMask](const cESEvent* event) {
        if (event->GetType() & typeMask)
            AddEntry(event->GetName());
    });
}

void cGameEventsStrDesc::Refresh(const cObject*)
{
    ClearEntries();
    AddEventNames(GetGameEvents(), kGameEventTypes);
}

void cWorldEventsStrDesc::Refresh(const cObject*)
{
    ClearEntries();
    AddEventNames(GetLevelEvents(), kWorldEventTypes);
}

void cGlobalEventsStrDesc::Refresh(const cObject*)
{
    // Cleared once, ahead of both collections; clearing between them would lose the game's names.
    ClearEntries();
    AddEventNames(GetGameEvents(), kGlobalEventTypes);
    AddEventNames(GetLevelEvents(), kGlobalEventTypes);
}

cGameEventsStrDesc* GetGameEventsStrDesc() { return Described(s_GameEvents); }

cWorldEventsStrDesc* GetWorldEventsStrDesc() { return Described(s_WorldEvents); }

cGlobalEventsStrDesc* GetGlobalEventsStrDesc() { return Described(s_GlobalEvents); }
