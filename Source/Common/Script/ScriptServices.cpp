/*
 * Answers script and editor queries by forwarding them to one installed services object, and gives
 * false, null or an empty string while none is installed. The editor event scope is separate state
 * kept here: storing it leaves GetSelectedEvents unchanged unless the installed object reports it
 * back.
 */
#include "Common/Script/ScriptServices.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/LogChannel.h"

namespace
{
const cScriptServices* s_Services = nullptr;
int s_EditorEventScope = 0;
} // namespace

// The returned pointer lets a caller reinstall what was there before.
const cScriptServices* SetScriptServices(const cScriptServices* services)
{
    const cScriptServices* previous = s_Services;
    s_Services = services;
    return previous;
}

bool IsScriptRunningEnabled() { return s_Services && s_Services->IsScriptRunningEnabled(); }

bool IsVMLogEnabled() { return s_Services && s_Services->IsVMLogEnabled(); }

cESGlobalEvents* GetGameEvents() { return s_Services ? s_Services->GetGameEvents() : nullptr; }

cESGlobalEvents* GetLevelEvents() { return s_Services ? s_Services->GetLevelEvents() : nullptr; }

cNamedObjectCollection* GetScriptNamedObjects() { return s_Services ? s_Services->GetNamedObjects() : nullptr; }

CString GetEntityEventNames(const CString& setName)
{
    return s_Services ? s_Services->GetEntityEvents(setName) : CString();
}

void SetEditorEventScope(int scope) { s_EditorEventScope = scope; }

int GetEditorEventScope() { return s_EditorEventScope; }

cESGlobalEvents* GetSelectedEvents()
{
    // Any nonzero selection means the level. If the level has no collection the result is null,
    // not the game's events.
    const bool level = s_Services && s_Services->GetEventListSelection() != 0;
    return level ? GetLevelEvents() : GetGameEvents();
}

void PostScriptError(const CString& text)
{
    MessageLog.Post(text, kMessageScriptError);
    ScriptLog.Print(text);
}
