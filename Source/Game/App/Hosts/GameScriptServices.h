// cGameScriptServices: what the event-script machine asks of the game,
// answered from the game object and its running world: whether scripts run
// and log, the game's event collection and the level's, the named-object
// collection the global variables enter and the entity event sets. The game
// installs it while it exists; the editor's event lists set which
// collection's variables the editor offers.
#pragma once

#include "Common/Script/ScriptServices.h"

class cGame;

class cGameScriptServices : public cScriptServices
{
public:
    explicit cGameScriptServices(const cGame& game) : m_Game(game) {}

    bool IsScriptRunningEnabled() const override;
    bool IsVMLogEnabled() const override;
    cESGlobalEvents* GetGameEvents() const override;
    cESGlobalEvents* GetLevelEvents() const override;
    cNamedObjectCollection* GetNamedObjects() const override;
    CString GetEntityEvents(const CString& setName) const override;
    int GetEventListSelection() const override { return GetEditorEventScope(); }

private:
    const cGame& m_Game;
};
