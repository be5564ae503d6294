// Orders for the demo mission's squads, given through the game's command
// path as the in-game screen gives them.
#pragma once

#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Screens/CommandSubmit.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// Every squad sets off for its counterpart on the other side (the n-th
// squads of sides 1 and 2 for each other), the player's side first.
inline void SendSidesAgainstEachOther(cWorld& world)
{
    constexpr int kMoveOrder = 1;
    std::vector<cSquad*> sides[2];
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
            sides[squad->GetOwner() == 2 ? 1 : 0].push_back(squad);
    for (size_t i = 0; i < sides[0].size() && i < sides[1].size(); ++i)
        for (size_t side : {1, 0})
        {
            const tVec3<float> goal = sides[1 - side][i]->GetPos();
            CommandSubmit::Submit(new cPosRotCommand(int32_t(sides[side][i]->GetID()), kMoveOrder, goal.x, goal.y,
                                                     goal.z, 0.0f));
        }
}
