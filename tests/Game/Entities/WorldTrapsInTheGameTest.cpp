// The game keeps the running world's traps between searches: after every
// addition, removal and rename in the world's root collection and every
// move of a trap, the traps it hands out, their order and their packed
// positions are those a walk over every world entity finds.
#include "Common/Reflection/Class.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::string NameAndPlace(const cEntity& trap, const tVec3<float>& pos)
{
    return Str(trap.GetName()) + "@" + std::to_string(pos.x) + "," + std::to_string(pos.y);
}

std::vector<std::string> TrapsKept()
{
    // Names and positions come from two parallel arrays, so a position packed at the wrong index
    // shows up as a trap standing in another one's place.
    const cWorldTraps& traps = GetEntityHost().GetWorldTraps();
    std::vector<std::string> kept;
    for (int i = 0; i < traps.GetCount(); ++i)
        kept.push_back(NameAndPlace(*traps.GetTraps()[i], traps.GetPositions()[i]));
    return kept;
}

std::vector<std::string> TrapsWalked()
{
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    std::vector<std::string> walked;
    // Units are passed over by the cast, and each position is read from the entity itself, which
    // makes this list independent of the packed positions.
    for (cEntity* entity : entities)
        if (ObjectCast<cTrap>(entity))
            walked.push_back(NameAndPlace(*entity, entity->GetPos()));
    return walked;
}

template <class T>
T& Make(std::vector<tEntityOf<cEntity>>& made, const std::string& name)
{
    // The object is created through T's own reflection class, which is what makes the static_cast
    // valid. It is named here but not yet in the world; only the steps add it.
    auto* entity = static_cast<T*>(T::GetStaticClass()->CreateObject());
    entity->SetName(name.c_str());
    made.emplace_back(entity);
    return *entity;
}
} // namespace

TEST(WorldTrapsInTheGame, TheTrapsKeptAreTheWalksTrapsAfterEveryChangeOfTheWorld)
{
    // Declared before the handles in made, so it is destroyed after them; the current world is
    // also fetched only once this exists.
    const cGameOnDataCopy played(257);
    cRootEntityCollection& root = cWorld::GetCurrent()->GetEntities();
    std::vector<tEntityOf<cEntity>> made;
    std::vector<cTrap*> traps;
    std::vector<cUnit*> units;
    for (int i = 0; i < 12; ++i)
    {
        traps.push_back(&Make<cTrap>(made, "Mine" + std::to_string(i)));
        traps.back()->SetPos({float(i), float(2 * i), 0});
        units.push_back(&Make<cUnit>(made, "Scout" + std::to_string(i)));
    }
    cEntityHost& host = GetEntityHost();

    struct cStep
    {
        const char* what;
        std::function<void()> change;
    };
    // The steps share one world and run in order, each starting from what the last one left: Mine3
    // goes out in one step and comes back in a later one. Reordering them changes what is tested.
    const std::vector<cStep> steps = {
        {"nothing in the world", [] {}},
        {"traps and units added",
         [&] {
             for (int i = 0; i < 12; ++i)
             {
                 host.AddToWorld(*traps[size_t(i)]);
                 host.AddToWorld(*units[size_t(i)]);
             }
         }},
        {"nothing changed", [] {}},
        {"a trap moved", [&] { traps[4]->SetPos({30, 40, 0}); }},
        {"a trap moved twice and a unit moved",
         [&] {
             traps[6]->SetPos({-5, 2, 0});
             // Two moves with no question in between: only the last place, 7,-9, may show.
             traps[6]->SetPos({7, -9, 0});
             units[2]->SetPos({1, 1, 0});
         }},
        {"two traps removed",
         [&] {
             host.RemoveFromWorld(*traps[3]);
             host.RemoveFromWorld(*traps[7]);
         }},
        {"a unit removed", [&] { host.RemoveFromWorld(*units[5]); }},
        {"a trap renamed", [&] { root.Rename(traps[0], "Zulu"); }},
        {"a unit renamed to a trap's old name", [&] { root.Rename(units[1], "Mine0"); }},
        {"a removed trap moved, then added again",
         [&] {
             // Mine3 moves while it is outside the world, so its place on return has to be 11,12
             // and not the one it left with.
             traps[3]->SetPos({11, 12, 0});
             host.AddToWorld(*traps[3]);
         }},
        {"every trap moved",
         [&] {
             for (size_t i = 0; i < traps.size(); ++i)
                 traps[i]->SetPos({float(i), -float(i), 0});
         }},
        {"every entity taken out",
         [&] {
             // Mine7 and Scout5 are already out by now, so this also removes entities that are not
             // in the world.
             for (cTrap* trap : traps)
                 host.RemoveFromWorld(*trap);
             for (cUnit* unit : units)
                 host.RemoveFromWorld(*unit);
         }},
        {"one trap back", [&] { host.AddToWorld(*traps[9]); }},
    };
    bool shuffled = false;
    for (const cStep& step : steps)
    {
        step.change();
        const std::vector<std::string> walked = TrapsWalked();
        EXPECT_EQ(TrapsKept(), walked) << step.what;
        EXPECT_EQ(TrapsKept(), walked) << step.what << ", asked again";
        // The size test comes first because front() must not be called on an empty list. rfind
        // from position 0 matches only at the start of the string.
        shuffled = shuffled || (walked.size() > 2 && walked.front().rfind("Mine0@", 0) != 0);
    }
    EXPECT_TRUE(shuffled) << "the world's order is not the order of adding, so keeping it is tested";
    for (cTrap* trap : traps)
        host.RemoveFromWorld(*trap);
}
