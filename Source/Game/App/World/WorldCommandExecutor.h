// cWorldCommandExecutor: the players' network commands acted out on the
// running world's squads, identical on every peer at the turn that carries
// them. An identifier that names no squad of the world (a peer is never
// trusted) finds nothing and changes nothing.
#pragma once

#include "Game/Multiplayer/GameServices.h"

class cSquad;

class cWorldCommandExecutor : public cCommandExecutor
{
public:
    bool FindSquad(int32_t squadId, int& owner) override;
    int GetFormationCount() override;
    cNamedObject* FindEntity(int32_t entityId) override;
    // Through the squad's command manager; nothing for a squad without one.
    void ReplaceOrders(int32_t squadId, const cAICommand& command) override;
    void SetFormation(int32_t squadId, int index) override;
    void SetMovementStyle(int32_t squadId, int style) override;

private:
    static cSquad* Squad(int32_t squadId);
};
