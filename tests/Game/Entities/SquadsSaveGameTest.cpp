// A running game of squads saved mid-command: the save game keeps the squads
// and loads back into a world whose units hold the same state and have
// joined their squads once; a save that names the units a squad already
// fires at gives them back and keeps them.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace
{
constexpr int kSavedSquads = 2;
constexpr int kSavedMembers = 3;
constexpr int kSavedMoveOrder = 1;

// Every unit's synchronised state by name (ids are not kept by a load).
std::map<std::string, std::string> UnitStateByName()
{
    cWorldSyncState state;
    std::map<std::string, std::string> units;
    state.ForEachSimulatedEntity([&](int32_t id, uint16_t) {
        CString properties, name;
        if (ObjectCast<cUnit>(cWorld::GetCurrent()->GetEntities().FindByID(uint32_t(id))) &&
            state.DescribeEntity(id, properties, name))
            units[Str(name)] = Str(properties);
    });
    return units;
}

// The prototypes the placed squads and units are made from (a save game
// names them).
constexpr const char* kSavedPrototypes = "[SaveSquad : cSquad]\n{\nName = \"SaveSquad\"\n}\n"
                                         "[SaveRifleman : cUnit]\n{\nName = \"SaveRifleman\"\n}\n";

template <class T>
T* PlaceFrom(cGame& game, const char* prototype)
{
    return static_cast<T*>(ObjectCast<cEntity>(game.GetPrototypes()->Get(prototype))->Clone(&cEntity::kShareCompanions));
}

// Squads of units the world owns, placed in the running game.
void PlaceSquadsToSave(cGame& game)
{
    for (int s = 0; s < kSavedSquads; ++s)
    {
        auto* squad = PlaceFrom<cSquad>(game, "SaveSquad");
        squad->SetName(("Squad" + std::to_string(s)).c_str());
        squad->SetOwner(s == 0 ? cEntityOwnerEnum::eAllied : cEntityOwnerEnum::eInsurgent);
        squad->SetPos({10.0f + 20.0f * float(s), 20, 0});
        squad->Init();
        for (int m = 0; m < kSavedMembers; ++m)
        {
            auto* unit = PlaceFrom<cUnit>(game, "SaveRifleman");
            unit->SetName(("Unit" + std::to_string(s) + "_" + std::to_string(m)).c_str());
            unit->SetSquadName(squad->GetName());
            unit->SetPos(squad->GetPos() + tVec3<float>{float(m), 0, 0});
            unit->Init();
        }
    }
}

cSquad* SquadNamed(cGame& game, const std::string& name)
{
    cRootEntityCollection::iterator it(game.GetWorld()->GetEntities());
    while (it.Next())
        if (cSquad* squad = ObjectCast<cSquad>(it.GetValue()); squad && squad->GetName() == name.c_str())
            return squad;
    return nullptr;
}

void RunGameSeconds(int seconds)
{
    for (int second = 0; second < seconds; ++second)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1000);
        GameLogicTimerServer.Update();
    }
}
} // namespace

TEST(SquadsSaveGame, SquadsMidCommandComeBackWithTheirUnitsAsSaved)
{
    RunStartupRegistration(); // a saved world's weather reads the scene's material passes
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};
    for (const char* folder : {"levels", "saves"})
        copy.MakeFolder(folder);

    copy.Write("inf/Prototypes/SquadsSaveGame.inf", kSavedPrototypes);

    cTrace trace;
    cGame game(RecordingServices(trace));
    ObjectCast<cUnit>(game.GetPrototypes()->Get("SaveRifleman"))->GetStats()->InsertMaxHP(new cInt(100), -1);
    cNewWorldCreator creator(65, 65);
    game.SetWorld(creator);
    game.StartGame();
    cRandom::Instance()->SeedStreams(11);
    ResetOnOwnTime(GameLogicTimerServer);
    PlaceSquadsToSave(game);
    game.GetWorld()->SaveLevel("levels/squads.level");

    for (int s = 0; s < kSavedSquads; ++s)
    {
        cSquad* squad = SquadNamed(game, "Squad" + std::to_string(s));
        ASSERT_NE(squad, nullptr);
        ASSERT_EQ(squad->GetMemberCount(), kSavedMembers);
        cSquadCommandManager* manager = squad->GetCommandManager();
        cAICommand first(kSavedMoveOrder, cCommandTarget(tVec3<float>{30, 40.0f + float(s), 0}));
        first.SetCommandDelay(4);
        manager->AddTask(first);
        manager->AddTask(cAICommand(kSavedMoveOrder, cCommandTarget(tVec3<float>{50, 10, 0})));
        manager->ExecuteNextTask();
        ASSERT_GT(manager->GetTaskCount(), 0) << "a task still queued";
        // Each squad's first member is wounded, more in each squad.
        ObjectCast<cUnit>(squad->GetMember(0))->SetHP(80 - 30 * s);
    }
    // Long enough for some members to take the order, short enough for
    // others to be still waiting out their drawn delays.
    RunGameSeconds(1);
    const std::map<std::string, std::string> saved = UnitStateByName();
    ASSERT_EQ(saved.size(), size_t(kSavedSquads * kSavedMembers));
    std::vector<tVec3<float>> squadPositions;
    std::vector<int> queuedTasks;
    std::vector<bool> guarded;
    for (int s = 0; s < kSavedSquads; ++s)
    {
        cSquad* squad = SquadNamed(game, "Squad" + std::to_string(s));
        squadPositions.push_back(squad->GetPos());
        queuedTasks.push_back(squad->GetCommandManager()->GetTaskCount());
        guarded.push_back(squad->GetGuardMode());
    }
    game.LoadSavegame("saves/one.sgam", 0, "levels/squads.level");

    game.LoadSavegame("saves/one.sgam", cGame::kLoadMode, "");
    EXPECT_EQ(UnitStateByName(), saved) << "every unit as it was saved, mid-command and wounded";
    for (int s = 0; s < kSavedSquads; ++s)
    {
        cSquad* squad = SquadNamed(game, "Squad" + std::to_string(s));
        ASSERT_NE(squad, nullptr);
        EXPECT_EQ(squad->GetMemberCount(), kSavedMembers) << "the members joined once";
        EXPECT_EQ(squad->GetPos(), squadPositions[size_t(s)]) << "the squad's own state is saved with it";
        EXPECT_EQ(squad->GetCommandManager()->GetTaskCount(), queuedTasks[size_t(s)]) << "its queued orders too";
        EXPECT_EQ(squad->GetGuardMode(), guarded[size_t(s)]) << "and what its AI mode means";
    }
    game.GetWorld()->SaveGame("saves/two.sgam", "levels/squads.level");
    EXPECT_EQ(copy.Read("saves/two.entity"), copy.Read("saves/one.entity")) << "a loaded game saves as it was read";

    // A save game whose squad names the members of its target squad already
    // under its fire (as games saved by earlier versions do): they come back
    // as saved, and the game saves them again as read.
    std::string earlier = copy.Read("saves/one.entity");
    const size_t section = earlier.find("[Squad0 /");
    ASSERT_NE(section, std::string::npos);
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"TargetSquadName = \"\"", "TargetSquadName = \"Squad1\""},
          {"TargetedUnitNames = \"\"", "TargetedUnitNames = \"Unit1_2,5|Unit1_0,9\""}})
    {
        const size_t at = earlier.find(key, section);
        ASSERT_NE(at, std::string::npos) << key;
        earlier.replace(at, key.size(), value);
    }
    copy.Write("saves/one.entity", earlier);
    game.LoadSavegame("saves/one.sgam", cGame::kLoadMode, "");
    cSquad* squad = SquadNamed(game, "Squad0");
    ASSERT_NE(squad, nullptr);
    const auto* targets = ObjectCast<cSquadAttackTargetManager>(squad->GetAttackTargetManager());
    ASSERT_NE(targets, nullptr);
    EXPECT_EQ(targets->GetTargetSquad(), SquadNamed(game, "Squad1"));
    EXPECT_EQ(targets->GetTargetedUnitCount(), 2);
    EXPECT_EQ(Str(targets->GetTargetedUnitNames()), "Unit1_2,5|Unit1_0,9");
    game.GetWorld()->SaveGame("saves/three.sgam", "levels/squads.level");
    EXPECT_EQ(copy.Read("saves/three.entity"), earlier) << "saved again as it was read";
}
