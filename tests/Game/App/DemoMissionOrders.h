// Orders for the demo mission's squads, given through the game's command
// path as the in-game screen gives them.
#pragma once

#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/CommandSubmit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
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

// The living soldiers and vehicles of every side but `side`, in the
// world's squad order.
inline std::vector<cUnit*> LivingEnemiesOf(cWorld& world, int side)
{
    std::vector<cUnit*> enemies;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() != side)
            for (int m = 0; m < squad->GetMemberCount(); ++m)
                if (!squad->GetMember(m)->HasDeadStatus())
                    enemies.push_back(squad->GetMember(m));
    return enemies;
}

// A player's attack, a round of clicks at a time: each armed squad of the
// side goes for the living enemy soldier or vehicle nearest to it, the
// nearest its side sees when it sees any. Within four fifths of its
// weapons' reach of an enemy it sees, it is ordered to fire at him (a squad
// fires only at what its side sees); otherwise a squad that can move is sent
// to where that enemy stands, once for each enemy it goes for and again
// whenever it stands idle. A fire order is spent with the burst it looses,
// so each round gives it again, as a player clicks again.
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
        const std::vector<cUnit*> enemies = LivingEnemiesOf(world, m_Side);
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
            if (!nearest || std::pair(!enemy->IsSeenBySide(m_Side), Distance(enemy->GetPos(), squad.GetPos())) <
                                std::pair(!nearest->IsSeenBySide(m_Side), Distance(nearest->GetPos(), squad.GetPos())))
                nearest = enemy;
        if (!nearest)
            return;
        const int32_t id = int32_t(squad.GetID());
        const bool canMove = squad.GetKnowledge() && squad.GetKnowledge()->CanDo(kMoveOrder);
        const bool idle = squad.GetCommandManager() && squad.GetCommandManager()->GetActualCommand().GetType() == 0;
        if (nearest->IsSeenBySide(m_Side) &&
            Distance(nearest->GetPos(), squad.GetPos()) <= kReachShare * float(squad.GetMaxPrimaryMaxRange()))
        {
            m_Goals.erase(id);
            CommandSubmit::Submit(new cEntityTargetCommand(id, kFireOrder, int32_t(nearest->GetID())));
        }
        else if (canMove && (idle || m_Goals[id] != nearest->GetName().GetString()))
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

// A reckless player, a round of clicks at a time: every squad of the side
// that can move is sent through the enemy at his armour, to a point beside
// the living enemy tank nearest to it (the nearest enemy soldier or vehicle
// once no tank is left), alternately either side of it so that it never
// arrives, and never told to fire. With an order always in hand a squad
// does not stop to fire back. Sent only at the nearest enemy, the squads
// could end up milling on a hill's brow above him, where neither side sees
// the other.
class cRecklessOrders
{
public:
    static constexpr int kMoveOrder = 1;
    static constexpr float kBeside = 6.0f;

    explicit cRecklessOrders(int side) : m_Side(side) {}

    void Give(cWorld& world)
    {
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        const std::vector<cUnit*> enemies = LivingEnemiesOf(world, m_Side);
        m_Beside = -m_Beside;
        for (int i = 0; i < squads.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() == m_Side &&
                                                                  !squad->AreAllMembersDead() && squad->GetKnowledge() &&
                                                                  squad->GetKnowledge()->CanDo(kMoveOrder))
                SendIn(*squad, enemies);
    }

private:
    void SendIn(cSquad& squad, const std::vector<cUnit*>& enemies) const
    {
        const auto distance = [&squad](const cUnit* enemy) {
            return std::hypot(enemy->GetPos().x - squad.GetPos().x, enemy->GetPos().y - squad.GetPos().y);
        };
        const auto nearest = std::min_element(enemies.begin(), enemies.end(), [&](cUnit* a, cUnit* b) {
            return std::pair(!ObjectCast<cTank>(a), distance(a)) < std::pair(!ObjectCast<cTank>(b), distance(b));
        });
        if (nearest == enemies.end())
            return;
        const tVec3<float> goal = (*nearest)->GetPos();
        CommandSubmit::Submit(new cPosRotCommand(int32_t(squad.GetID()), kMoveOrder, goal.x + m_Beside,
                                                 goal.y + m_Beside, goal.z, 0.0f));
    }

    int m_Side;
    float m_Beside = kBeside;
};
