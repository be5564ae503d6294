// Orders for the demo mission's squads, given through the game's command
// path as the in-game screen gives them.
#pragma once

#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Game/AI/Knowledge.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/CommandSubmit.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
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

// A player's attack, a round of clicks at a time: each armed squad of the
// side goes for the living enemy soldier or vehicle nearest to it. Beyond
// four fifths of its weapons' reach a squad that can move is sent to where
// that enemy stands (once for each enemy it goes for); within it, it is
// ordered to fire at him. A fire order is spent with the burst it looses, so
// each round gives it again, as a player clicks again.
class cAttackOrders
{
public:
    static constexpr int kMoveOrder = 1;
    static constexpr int kFireOrder = 7;
    static constexpr float kReachShare = 0.8f;

    explicit cAttackOrders(int side) : m_Side(side) {}

    void Give(cWorld& world)
    {
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        std::vector<cUnit*> enemies;
        for (int i = 0; i < squads.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() != m_Side)
                for (int m = 0; m < squad->GetMemberCount(); ++m)
                    if (!squad->GetMember(m)->HasDeadStatus())
                        enemies.push_back(squad->GetMember(m));
        for (int i = 0; i < squads.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() == m_Side &&
                                                                  !squad->AreAllMembersDead() &&
                                                                  squad->GetMaxPrimaryMaxRange() > 0)
                Order(*squad, enemies);
    }

private:
    static float Distance(const tVec3<float>& a, const tVec3<float>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    void Order(cSquad& squad, const std::vector<cUnit*>& enemies)
    {
        cUnit* nearest = nullptr;
        for (cUnit* enemy : enemies)
            if (!nearest || Distance(enemy->GetPos(), squad.GetPos()) < Distance(nearest->GetPos(), squad.GetPos()))
                nearest = enemy;
        if (!nearest)
            return;
        const int32_t id = int32_t(squad.GetID());
        const bool canMove = squad.GetKnowledge() && squad.GetKnowledge()->CanDo(kMoveOrder);
        if (Distance(nearest->GetPos(), squad.GetPos()) <= kReachShare * float(squad.GetMaxPrimaryMaxRange()))
        {
            m_Goals.erase(id);
            CommandSubmit::Submit(new cEntityTargetCommand(id, kFireOrder, int32_t(nearest->GetID())));
        }
        else if (canMove && m_Goals[id] != nearest->GetName().GetString())
        {
            m_Goals[id] = nearest->GetName().GetString();
            const tVec3<float> goal = nearest->GetPos();
            CommandSubmit::Submit(new cPosRotCommand(id, kMoveOrder, goal.x, goal.y, goal.z, 0.0f));
        }
    }

    int m_Side;
    // By squad identifier: the name of the enemy it walks to, which holds
    // across a game saved and loaded again.
    std::map<int32_t, std::string> m_Goals;
};
