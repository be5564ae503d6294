// cGameWorldScripts: the running world as the world script calls see it
// (cWorldScriptHost): the mission objectives of cWorld::GetCurrent and the
// game's objective table. It installs itself while it lives; the game holds
// one while its script events exist.
#pragma once

#include "Game/ScriptFunctions/WorldScriptHost.h"

class cGame;

class cGameWorldScripts : public cWorldScriptHost
{
public:
    explicit cGameWorldScripts(const cGame& game);
    ~cGameWorldScripts() override;
    cGameWorldScripts(const cGameWorldScripts&) = delete;
    cGameWorldScripts& operator=(const cGameWorldScripts&) = delete;

    // Nothing without a running world.
    void ForceMissionEnd(bool completed) override;
    void SetObjectiveState(const CString& id, int state) override;
    void AddObjective(const CString& id) override;
    void RemoveObjective(const CString& id) override;
    void GetLevelObjectiveIds(tArray<CString>& ids) const override;
    // From the running world's selector.
    void Deselect(cNamedObject& entity) override;
    int GetClickCounter() const override;
    // False without a running world.
    bool IsPlayerControlEnabled() const override;
    void SetWatchedName(const CString& name) override;
    void AddStartingObjectives() override;
    // The game's conversation table.
    void SayMessage(const CString& id, int delay) override;
    void PrepareMessage(const CString& id) override;
    bool IsMessageQueueEmpty() const override;

private:
    const cGame& m_Game;
    cWorldScriptHost* m_Previous;
};
