// cGameWorldScripts: the running world as the world script calls see it
// (cWorldScriptHost): the mission objectives of cWorld::GetCurrent and the
// game's objective table. It installs itself while it lives; the game holds
// one while its script events exist.
#pragma once

#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <memory>

class cGame;
class cGameScriptCamera;
class cGameScriptCovers;

class cGameWorldScripts : public cWorldScriptHost
{
public:
    explicit cGameWorldScripts(const cGame& game);
    ~cGameWorldScripts() override;
    cGameWorldScripts(const cGameWorldScripts&) = delete;
    cGameWorldScripts& operator=(const cGameWorldScripts&) = delete;

    // Nothing without a running world.
    void ForceMissionEnd(bool completed) override;
    bool SetObjectiveState(const CString& id, int state) override;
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
    // The running world's global event queue.
    bool FindGlobalEvent(int type, cGlobalEventEntities& entities) const override;
    // The running world, its selector and objectives, the game's speech.
    void SetPlayerControl(bool enabled) override;
    // Single player: the local side. A network game: either player side.
    bool IsPlayerSide(int side) const override;
    // The running world's controller when it is the game's own kind.
    cScriptCamera* GetCamera() override;
    // The game's "Covers" screen.
    cScriptCovers* GetCovers() override;

private:
    const cGame& m_Game;
    cWorldScriptHost* m_Previous;
    std::unique_ptr<cGameScriptCamera> m_Camera;
    std::unique_ptr<cGameScriptCovers> m_Covers;
};
