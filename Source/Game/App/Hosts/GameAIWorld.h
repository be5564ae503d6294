// cGameAIWorld: the running world as the squad managers and the command
// script calls see it (cAIWorld), answered from the game object and the
// running world: the world's squads in collection order, its entities by
// name, its waypoints, the switches that turn squad goals off and the
// game's goals priority table. It installs itself while it lives; the game
// holds one while its script events exist.
#pragma once

#include "Game/AI/AIActors.h"

class cGame;

class cGameAIWorld : public cAIWorld
{
public:
    explicit cGameAIWorld(const cGame& game);
    ~cGameAIWorld() override;
    cGameAIWorld(const cGameAIWorld&) = delete;
    cGameAIWorld& operator=(const cGameAIWorld&) = delete;

    // Squads that are no cAISquad (none yet) are answered as null.
    int GetSquadCount() const override;
    cAISquad* GetSquad(int index) const override;
    cNamedObject* FindEntityByName(const CString& name) const override;
    void GetWaypointNames(tArray<CString>& names) const override;
    bool IsSquadPlayerControlEnabled() const override;
    bool IsCoversShown() const override;
    const cGoalsPriorityTable* GetGoalsPriorityTable() const override;

private:
    const cGame& m_Game;
    cAIWorld* m_Previous;
};
