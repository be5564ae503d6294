// cScriptServices: what the event-script machine needs of the game, the
// running world and the editor, which all live above it. The game installs
// one object once they exist (tests install a double):
//
//     SetScriptServices(&gameScriptServices);
//
// Without services nothing runs (there is no world), no collection is
// reachable and the editor's selection is the game's events. The functions
// below answer for whatever is installed, so no caller tests for it.
#pragma once

#include "Platform/Framework/String.h"

class cESGlobalEvents;
class cNamedObjectCollection;

class cScriptServices
{
public:
    virtual ~cScriptServices() = default;

    // The running world's "ScriptRunningEnabled"; false while no world is loaded.
    virtual bool IsScriptRunningEnabled() const = 0;
    // The running world's "VMLogEnabled"; false while no world is loaded.
    virtual bool IsVMLogEnabled() const = 0;
    // The game's event collection (kind 0) and the running level's (kind 1),
    // null while there is none.
    virtual cESGlobalEvents* GetGameEvents() const = 0;
    virtual cESGlobalEvents* GetLevelEvents() const = 0;
    // The game's named-object collection, where the global variables are
    // entered; null while there is none.
    virtual cNamedObjectCollection* GetNamedObjects() const = 0;
    // The "|"-separated event names of the named entity event set; empty
    // when there is no such set.
    virtual CString GetEntityEvents(const CString& setName) const = 0;
    // The editor's event list: 0 while it shows the game's events, any
    // other value while it shows the level's.
    virtual int GetEventListSelection() const = 0;
};

// Installs the services (not owned; null removes them) and returns the previous ones.
const cScriptServices* SetScriptServices(const cScriptServices* services);

bool IsScriptRunningEnabled();
bool IsVMLogEnabled();
cESGlobalEvents* GetGameEvents();
cESGlobalEvents* GetLevelEvents();
cNamedObjectCollection* GetScriptNamedObjects();
CString GetEntityEventNames(const CString& setName);
// The editor's current event scope: the event list last edited from (0 the
// game's events, 1 the level's). The game's services answer it as the
// event list selection.
void SetEditorEventScope(int scope);
int GetEditorEventScope();
// The collection whose predefined variables the editor offers now.
cESGlobalEvents* GetSelectedEvents();

// A failure of a script or of its files, for the user: the message log's
// script-error kind (the editor's console) and the ScriptLog channel.
void PostScriptError(const CString& text);
