// The game keeps the running world's traps between searches: after every
// addition, removal and rename in the world's root collection, the traps it
// hands out, and their order, are those a walk over every world entity finds.
#include "Common/Reflection/Class.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World.h"
#include "Game/App/WorldCreator.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> TrapsKept()
{
    tArray<cTrap*> traps;
    GetEntityHost().GetWorldTraps(traps);
    std::vector<std::string> names;
    for (cTrap* trap : traps)
        names.push_back(Str(trap->GetName()));
    return names;
}

std::vector<std::string> TrapsWalked()
{
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    std::vector<std::string> names;
    for (cEntity* entity : entities)
        if (ObjectCast<cTrap>(entity))
            names.push_back(Str(entity->GetName()));
    return names;
}

template <class T>
T& Make(std::vector<tEntityOf<cEntity>>& made, const std::string& name)
{
    auto* entity = static_cast<T*>(T::GetStaticClass()->CreateObject());
    entity->SetName(name.c_str());
    made.emplace_back(entity);
    return *entity;
}
} // namespace

TEST(WorldTrapsInTheGame, TheTrapsKeptAreTheWalksTrapsAfterEveryChangeOfTheWorld)
{
    // The game writes beside its data: it runs on a copy.
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard data{copy.Root()};
    cTrace trace;
    cGame game(RecordingServices(trace));
    cNewWorldCreator creator(257, 257);
    game.SetWorld(creator);
    cRootEntityCollection& root = cWorld::GetCurrent()->GetEntities();
    std::vector<tEntityOf<cEntity>> made;
    std::vector<cTrap*> traps;
    std::vector<cUnit*> units;
    for (int i = 0; i < 12; ++i)
    {
        traps.push_back(&Make<cTrap>(made, "Mine" + std::to_string(i)));
        units.push_back(&Make<cUnit>(made, "Scout" + std::to_string(i)));
    }
    cEntityHost& host = GetEntityHost();

    struct cStep
    {
        const char* what;
        std::function<void()> change;
    };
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
        {"two traps removed",
         [&] {
             host.RemoveFromWorld(*traps[3]);
             host.RemoveFromWorld(*traps[7]);
         }},
        {"a unit removed", [&] { host.RemoveFromWorld(*units[5]); }},
        {"a trap renamed", [&] { root.Rename(traps[0], "Zulu"); }},
        {"a unit renamed to a trap's old name", [&] { root.Rename(units[1], "Mine0"); }},
        {"a removed trap added again", [&] { host.AddToWorld(*traps[3]); }},
        {"every entity taken out",
         [&] {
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
        shuffled = shuffled || (walked.size() > 2 && walked.front() != "Mine0");
    }
    EXPECT_TRUE(shuffled) << "the world's order is not the order of adding, so keeping it is tested";
    for (cTrap* trap : traps)
        host.RemoveFromWorld(*trap);
}
