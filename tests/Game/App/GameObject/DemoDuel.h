// The demo level started in play by the real game, and the two riflemen the
// weapon tests fire between: the allied one and the insurgent he faces,
// within a rifle's reach. Either is null when the level no longer has it.
#pragma once

#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Unit.h"

struct cDemoDuel
{
    cUnit* shooter = nullptr;
    cUnit* victim = nullptr;
};

inline cDemoDuel PlayTheDemoDuel(cGame& game)
{
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    game.StartGame();
    cRootEntityCollection& entities = game.GetWorld()->GetEntities();
    return {ObjectCast<cUnit>(entities.Find("AlliedRiflemen1_0")),
            ObjectCast<cUnit>(entities.Find("InsurgentRiflemen1_0"))};
}
