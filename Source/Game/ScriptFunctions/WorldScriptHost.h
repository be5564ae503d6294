// What the world script calls need of the running game, which lives above
// them: the running world's mission objectives, the selection, the player's
// clicks and control, the conversations, the global events, the camera and
// the interface covers. The game installs one host
// while its script events exist; without one (tests, editor scratch
// contexts) the calls change nothing.
#pragma once

#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cNamedObject;
class cScriptCamera;
class cScriptCovers;

class cWorldScriptHost
{
public:
    // The objective states scripts name.
    enum eObjectiveState : int
    {
        eObjectiveFailed = 0,
        eObjectiveCompleted = 1,
        eObjectiveInProgress = 2,
    };

    // The entities a global event is about, by identifier.
    struct cGlobalEventEntities
    {
        bool hasEntity = false;
        uint32_t entityId = 0;
        bool hasOther = false;
        uint32_t otherId = 0;
    };

    virtual ~cWorldScriptHost() = default;

    // Raises the running world's mission-completed or mission-failed flag.
    virtual void ForceMissionEnd(bool completed) = 0;
    // Fails, completes or reactivates the objective, adding it first when
    // it is not active. False when it is neither active nor in the game's
    // objective table: nothing changed, and the caller reports it.
    virtual bool SetObjectiveState(const CString& id, int state) = 0;
    virtual void AddObjective(const CString& id) = 0;
    virtual void RemoveObjective(const CString& id) = 0;
    // The identifiers of the running level's objectives, in table order.
    virtual void GetLevelObjectiveIds(tArray<CString>& ids) const = 0;
    // Takes the entity out of the player's selection.
    virtual void Deselect(cNamedObject& entity) = 0;
    // The player's right clicks on the game view so far (this peer's own).
    virtual int GetClickCounter() const = 0;
    // The player commands the squads (the world's SquadPlayerControlEnabled).
    virtual bool IsPlayerControlEnabled() const = 0;
    // The hero whose fate the music follows (the world's WatchedHeroName).
    virtual void SetWatchedName(const CString& name) = 0;
    // The world's starting objectives that are not active yet become active.
    virtual void AddStartingObjectives() = 0;
    // Conversations: queue one to start `delay` tenths of a second after its
    // turn comes, prepare its voices, and whether none plays or waits.
    virtual void SayMessage(const CString& id, int delay) = 0;
    virtual void PrepareMessage(const CString& id) = 0;
    virtual bool IsMessageQueueEmpty() const = 0;
    // The oldest event of the type with a positive Time in the running
    // world's global event queue; false when there is none.
    virtual bool FindGlobalEvent(int type, cGlobalEventEntities& entities) const = 0;
    // Hands the squads to the player or takes them away: the world's
    // SquadPlayerControlEnabled, the selection kept in group 10 and given
    // back, the speech, and (taking them) the objectives' text rebuilt.
    virtual void SetPlayerControl(bool enabled) = 0;
    // A player commands the side: the local side in a single-player game,
    // a side a player held when a network game started.
    virtual bool IsPlayerSide(int side) const = 0;
    // The running world's camera and the Covers screen; null without them.
    virtual cScriptCamera* GetCamera() = 0;
    virtual cScriptCovers* GetCovers() = 0;
};

// Installs the host (not owned; null removes it) and returns the previous one.
cWorldScriptHost* SetWorldScriptHost(cWorldScriptHost* host);
// The installed host; null while none is.
cWorldScriptHost* GetWorldScriptHost();
