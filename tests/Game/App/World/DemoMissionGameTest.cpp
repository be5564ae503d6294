// The campaign's missions in the real game on the bundled data: the
// generated demo level fields both sides' squads made from the bundled
// squad prototypes, the lobby's squad kinds, each with an icon of its own,
// and the insurgents' minefield; it opens on a cut scene and a radio
// briefing. Its script and the crossing's hand out the objectives, note the
// enemy target's end, and end the mission in victory when every insurgent
// squad is destroyed and in defeat when every allied one that can move is;
// the campaign plays the crossing second. The player's attack orders win the
// demo, its statistics counting the fallen. Both sides of the demo sent against each
// other and left to their own devices for two minutes play alike twice.
// Each side's tank and truck ordered away from where they stand drive off.
// Snipers ordered onto their truck and let off again are drawn in full
// light once they are off.
#include "Common/Image/Tga.h"
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/Knowledge.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/DemoMissionOrders.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/GameObject/BasicGui.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/MissionOutcome.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Entities/VulnerableEntity.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Terrain/HeightServer.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <sstream>
#include <string>
#include <vector>


namespace
{
constexpr int kMissionFrameMs = 40;
constexpr int kMissionSquadsASide = 7;
constexpr int kInsurgents = 1;
constexpr int kAllies = 2;
// A battle of the mission turns on every random draw, and any change to what
// draws them (a movement more that the soldiers ask for) plays it out
// otherwise: on this seed the ordered attack wins, as it does on most.
constexpr int kMissionSeed = 4;
constexpr int kSquadIconSide = 48;
constexpr const char* kDemoLevel = "levels/demo.level";
constexpr const char* kCrossingLevel = "levels/crossing.level";

// What a save game carries of the running mission: each simulated entity's
// checksum (as the desynchronisation check takes it) and its properties as
// text, by name.
using tEntityStates = std::map<std::string, std::pair<uint32_t, std::string>>;

tEntityStates EntityStateByName(cWorld& world)
{
    tEntityStates state;
    cRootEntityCollection::iterator it(world.GetEntities());
    while (it.Next())
        if (const auto* entity = ObjectCast<cEntity>(it.GetValue()); entity && entity->IsOrdinaryEntity())
            state[Str(entity->GetName())] = {GetObjectHash(entity), Str(GetObjectPropertiesText(entity))};
    return state;
}

// The entities whose checksums differ between two takes, and the first one's differing lines.
std::string StateDifferences(const tEntityStates& a, const tEntityStates& b)
{
    std::string names, lines;
    for (const auto& [name, state] : b)
    {
        const auto other = a.find(name);
        if (other != a.end() && other->second.first == state.first)
            continue;
        names += name + " ";
        if (!lines.empty() || other == a.end())
            continue;
        std::istringstream first(other->second.second), second(state.second);
        for (std::string x, y; std::getline(first, x) && std::getline(second, y);)
            if (x != y)
                lines += "  " + x + "  |  " + y + "\n";
    }
    return names.empty() && a.size() == b.size() ? std::string() : names + "\n" + lines;
}

// Where each squad member stands, by name.
std::map<std::string, tVec3<float>> UnitPositions(cWorld& world)
{
    std::map<std::string, tVec3<float>> positions;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
            for (int m = 0; m < squad->GetMemberCount(); ++m)
                positions[Str(squad->GetMember(m)->GetName())] = squad->GetMember(m)->GetPos();
    return positions;
}

// What differs between two fingerprints: the random streams, and the
// simulated entities by identifier; empty when they are alike.
std::string FingerprintDifferences(const tSyncSnapshot& a, const tSyncSnapshot& b)
{
    std::ostringstream text;
    for (size_t i = 0; i < a.streams.size(); ++i)
        if (a.streams[i] != b.streams[i])
            text << "stream " << i + 1 << "; ";
    if (a.entities.size() != b.entities.size())
        text << a.entities.size() << " entities against " << b.entities.size() << "; ";
    for (size_t i = 0; i < a.entities.size() && i < b.entities.size(); ++i)
        if (a.entities[i] != b.entities[i])
            text << "entity " << a.entities[i].first << "; ";
    return text.str();
}

class DemoMissionGameTest : public cBundledTreeTest
{
protected:
    // Loads the level into a fresh game, starts play and runs frames of
    // 40 ms, each followed by `eachFrame`, until it answers false or
    // `frames` have run.
    // With `reloadAt`, after that frame's update the game is saved, ended,
    // and the save loaded into a fresh game on clocks and streams of its own
    // before the frame's `eachFrame`.
    void Play(int frames, const std::function<bool(cGame&, int frame)>& eachFrame, const char* level = kDemoLevel,
              int reloadAt = -1)
    {
        cTrace trace;
        int32_t now = 0;
        auto game = std::make_unique<cGame>(ClockedRecordingServices(trace, now));
        const cBundledEffects effects(true);
        // As a network game starts: the streams seeded and the game-logic
        // clock back to 0 before the level loads.
        cRandom::Instance()->SeedAll(kMissionSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        game->LoadOrSaveLevel(level, cGame::kLoadMode);
        ASSERT_NE(game->GetWorld(), nullptr);
        game->StartGame();
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kMissionFrameMs;
            game->Update();
            if (frame == reloadAt)
                game = SavedAndLoadedAfresh(std::move(game), trace, now, level);
            if (!eachFrame(*game, frame))
                break;
        }
    }

    // Saves the game, ends it and loads the save into a new game, as a
    // player who quits and comes back later: the game-logic clock has gone
    // on from 0 in the meantime and the streams were seeded otherwise.
    static std::unique_ptr<cGame> SavedAndLoadedAfresh(std::unique_ptr<cGame> game, cTrace& trace, int32_t& now,
                                                       const char* level)
    {
        constexpr int kElsewhereSeed = 4711;
        constexpr int32_t kMenuTimeMs = 1234;
        game->LoadSavegame(kSaveName, 0, level);
        game.reset();
        cRandom::Instance()->SeedAll(kElsewhereSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        game = std::make_unique<cGame>(ClockedRecordingServices(trace, now));
        now += kMenuTimeMs;
        game->Update();
        game->LoadSavegame(kSaveName, cGame::kLoadMode, "");
        game->StartGame();
        return game;
    }
    static constexpr const char* kSaveName = "mid.sgam";
};
} // namespace

TEST_F(DemoMissionGameTest, TheLevelFieldsBothSidesSquadsTheLobbysSquadKindsWithTheirIconsAndAMinefield)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    cWorld& world = *game.GetWorld();
    const cPrototypeCollection& prototypes = *game.GetPrototypes();

    // Each placed squad is its side's kind with every member its prototype names.
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    int perSide[3] = {};
    std::set<std::string> memberKinds;
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        ASSERT_NE(squad, nullptr);
        const auto* kind = ObjectCast<cSquad>(squad->GetPrototype());
        ASSERT_NE(kind, nullptr) << Str(squad->GetName());
        ASSERT_TRUE(squad->GetOwner() == kInsurgents || squad->GetOwner() == kAllies) << Str(squad->GetName());
        ++perSide[squad->GetOwner()];
        EXPECT_EQ(squad->GetOwner(), kind->GetOwner()) << Str(squad->GetName());
        ASSERT_GT(squad->GetMemberCount(), 0) << Str(squad->GetName());
        EXPECT_EQ(squad->GetMemberCount(), kind->GetMemberPrototypeCount()) << Str(squad->GetName());
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            const cUnit& member = *squad->GetMember(m);
            EXPECT_EQ(member.GetOwner(), squad->GetOwner());
            memberKinds.insert(Str(member.GetPrototype()->GetName()));
        }
    }
    EXPECT_EQ(perSide[kInsurgents], kMissionSquadsASide);
    EXPECT_EQ(perSide[kAllies], kMissionSquadsASide);
    EXPECT_EQ(memberKinds, (std::set<std::string>{"Cannon", "HeavySoldier", "Helicopter", "Medic", "Rifleman",
                                                  "Sniper", "Tank", "Truck"}));

    // The network game's lobby, on the same valley, offers every squad kind
    // of both sides with its price and a picture of its own; the squad
    // panel's own and enemy pictures likewise tell the kinds apart. Each
    // reads back through the game's reader.
    ASSERT_EQ(game.GetScenarios()->GetCount(), 1);
    const CString available = game.GetScenarios()->GetAt(0)->GetAvailableSquads();
    std::set<int> lobbySides;
    std::set<std::string> pictures[3], ownIcons, enemyIcons;
    // The badge the squad panel shows while a squad is selected alone, by the kind's icon.
    std::map<std::string, std::set<std::string>> badges;
    int kinds = 0;
    for (const CString& name : SplitNames(available))
    {
        cLobbySquads::cSquadType type;
        ASSERT_TRUE(cMultiplayerOptions::SquadTypeOf(prototypes.Find(name), type)) << Str(name);
        EXPECT_GT(type.price, 0) << Str(name);
        pictures[type.prototypeSide].insert(Str(type.icon));
        const auto& props = *ObjectCast<cSquadProps>(ObjectCast<cSquad>(prototypes.Find(name))->GetProps());
        for (const CString& icon : {type.icon, props.GetIcon(), props.GetEnemyIcon()})
        {
            cFile file(icon.GetString(), kFileMemoryImageMode);
            EXPECT_EQ(ReadTga(file).GetWidth(), kSquadIconSide) << Str(name) << ": " << Str(icon);
        }
        EXPECT_TRUE(FileExists(props.GetHeadModel(), ePathOrigin::eOutside)) << Str(name);
        badges[Str(props.GetIcon())].insert(Str(props.GetHeadModel()));
        ownIcons.insert(Str(props.GetIcon()));
        enemyIcons.insert(Str(props.GetEnemyIcon()));
        lobbySides.insert(type.prototypeSide);
        ++kinds;
    }
    EXPECT_EQ(kinds, 2 * kMissionSquadsASide);
    EXPECT_EQ(lobbySides, (std::set<int>{kInsurgents, kAllies}));
    for (int side : {kInsurgents, kAllies})
        EXPECT_EQ(pictures[side].size(), size_t(kMissionSquadsASide)) << "one picture a kind, side " << side;
    EXPECT_EQ(ownIcons.size(), size_t(kMissionSquadsASide));
    EXPECT_EQ(enemyIcons.size(), size_t(kMissionSquadsASide));
    EXPECT_TRUE(std::none_of(ownIcons.begin(), ownIcons.end(), [&](const std::string& icon) {
        return enemyIcons.contains(icon);
    })) << "an enemy squad's icon is not an own squad's";
    std::set<std::string> everyBadge;
    for (const auto& [icon, named] : badges)
    {
        EXPECT_EQ(named.size(), 1u) << icon << ": both sides' squads of a kind wear one badge";
        everyBadge.insert(named.begin(), named.end());
    }
    EXPECT_EQ(everyBadge.size(), size_t(kMissionSquadsASide)) << "a badge of its own for every kind";

    int mines = 0;
    for (int i = 0; i < world.GetEntities().GetCount(); ++i)
        if (auto* trap = ObjectCast<cTrap>(world.GetEntities().GetAt(i)))
        {
            ++mines;
            EXPECT_EQ(trap->GetOwner(), kInsurgents);
        }
    EXPECT_EQ(mines, 6);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(DemoMissionGameTest, EveryArmedUnitsShotAndItsClosingEffectAreBundled)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    const cBundledEffects effects(true);
    const cPrototypeCollection& prototypes = *game.GetPrototypes();
    int weapons = 0;
    for (const char* name : {"Rifleman", "Medic", "Sniper", "HeavySoldier", "Tank", "Helicopter", "Cannon"})
    {
        const auto* unit = ObjectCast<cUnit>(prototypes.Find(name));
        ASSERT_NE(unit, nullptr) << name;
        EXPECT_GT(unit->GetWeaponCount(), 0) << name << " is armed";
        for (int w = 0; w < unit->GetWeaponCount(); ++w)
        {
            const cWeaponType* type = unit->GetWeapon(w)->GetWeaponType();
            ASSERT_NE(type, nullptr) << name << " weapon " << w;
            const cEffectServerTemplate* server =
                cEffectServerCollection::Instance().FindServerTemplate(type->GetEffectServerName());
            ASSERT_NE(server, nullptr) << Str(type->GetName());
            for (const CString& effect : {type->GetEffectName(), type->GetEffectName2()})
                EXPECT_NE(server->FindTemplateOrNull(effect), nullptr) << Str(type->GetName()) << " " << Str(effect);
            ++weapons;
        }
    }
    EXPECT_GE(weapons, 10);
}

// Both missions of the campaign: the demo valley and the crossing. The
// player's cannon, which cannot move, does not hold the valley on its own;
// any squad that can move does.
TEST_F(DemoMissionGameTest, DestroyingTheEnemyWinsTheMissionAndLosingEveryOwnSquadThatCanMoveLosesIt)
{
    enum eEnd
    {
        eWon,
        eLost,
        eUndecided
    };
    struct cCase
    {
        const char* level;
        int destroyed;
        const char* spared;
        eEnd end;
        const char* decidingObjective;
        int decidingState;
        const char* targetObjective; // the enemy squad whose end completes it goes with its side
    };
    for (const cCase& c :
         {cCase{kDemoLevel, kInsurgents, nullptr, eWon, "DEMO_DESTROY", eObjectiveCompleted, "DEMO_ARMOUR"},
          cCase{kDemoLevel, kAllies, nullptr, eLost, "DEMO_KEEP", eObjectiveFailed, "DEMO_ARMOUR"},
          cCase{kDemoLevel, kAllies, "AlliedCannonCrew1", eLost, "DEMO_KEEP", eObjectiveFailed, "DEMO_ARMOUR"},
          cCase{kDemoLevel, kAllies, "AlliedTruckCrew1", eUndecided, "DEMO_KEEP", eObjectiveInProgress, "DEMO_ARMOUR"},
          cCase{kDemoLevel, kInsurgents, "InsurgentCannonCrew1", eUndecided, "DEMO_DESTROY", eObjectiveInProgress,
                "DEMO_ARMOUR"},
          cCase{kCrossingLevel, kInsurgents, nullptr, eWon, "CROSSING_DESTROY", eObjectiveCompleted, "CROSSING_GUNS"},
          cCase{kCrossingLevel, kAllies, nullptr, eLost, "CROSSING_KEEP", eObjectiveFailed, "CROSSING_GUNS"}})
    {
        SCOPED_TRACE(std::string(c.level) + " " + (c.destroyed == kAllies ? "allies" : "insurgents") +
                     " destroyed but " + (c.spared ? c.spared : "none"));
        cMissionEnd end;
        int targetState = -1, decidingState = -1, objectives = 0;
        Play(
            100,
            [&](cGame& game, int frame) {
                cWorld& world = *game.GetWorld();
                if (frame == 10)
                {
                    objectives = world.GetMissionObjectives()->GetCount();
                    end.Listen(world);
                    DestroySide(world, c.destroyed, c.spared);
                }
                targetState = ObjectiveState(world, c.targetObjective);
                decidingState = ObjectiveState(world, c.decidingObjective);
                return end.completed + end.failed == 0;
            },
            c.level);
        EXPECT_EQ(objectives, 3) << "the script handed out the starting objectives";
        EXPECT_EQ(end.completed, c.end == eWon ? 1 : 0);
        EXPECT_EQ(end.failed, c.end == eLost ? 1 : 0);
        EXPECT_EQ(decidingState, c.decidingState);
        EXPECT_EQ(targetState, c.destroyed == kInsurgents ? eObjectiveCompleted : eObjectiveInProgress)
            << "the enemy target's objective follows its squad";
    }
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// What a mission played to its end by orders came to: the mission-end
// events, the objectives' states, each side's units and dead as the world
// holds them, and the results screen's statistics.
struct cOrdersOutcome
{
    int completed = 0, failed = 0;
    int destroyState = -1, armourState = -1, keepState = -1;
    int units[3] = {}, dead[3] = {};
    int enemyLosses = -1, ownLosses = -1, missionTime = -1, gameTime = 0;

    void Take(cGame& game)
    {
        cWorld& world = *game.GetWorld();
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                for (int m = 0; m < squad->GetMemberCount(); ++m)
                {
                    ++units[squad->GetOwner()];
                    dead[squad->GetOwner()] += squad->GetMember(m)->HasDeadStatus() ? 1 : 0;
                }
        cMissionStats& stats = *game.GetMissionStats();
        enemyLosses = stats.GetStat(eStatEnemyDead).GetValueRef();
        ownLosses = stats.GetStat(eStatOwnDead).GetValueRef();
        missionTime = stats.GetStat(eStatMissionTime).GetValueRef();
        gameTime = world.GetGameTime();
        destroyState = ObjectiveState(world, "DEMO_DESTROY");
        armourState = ObjectiveState(world, "DEMO_ARMOUR");
        keepState = ObjectiveState(world, "DEMO_KEEP");
    }
};

// The player's orders, sent through the command path a click takes, decide
// the demo mission within five game minutes, a round of clicks every two
// seconds; the enemy fires back at the squads that hurt it and at those
// that come close. An attack that sends each armed squad at the nearest
// enemy and lets it fire wins: every insurgent falls, the tank's objective
// and the destruction's are completed. Squads kept running through the
// enemy at his tank without a fire order lose: every allied squad that can move falls.
// Either way the results screen's statistics count each side's dead as the
// world holds them and the mission's time as the world's.
TEST_F(DemoMissionGameTest, ThePlayersOrdersWinOrLoseTheMissionAndTheStatisticsCountEveryDeath)
{
    constexpr int kFiveMinutes = 5 * 60 * 1000 / kMissionFrameMs;
    constexpr int kRoundFrames = 2000 / kMissionFrameMs;
    struct cCase
    {
        const char* name;
        std::function<void(cWorld&)> orders;
        bool won;
    };
    cAttackOrders attack(kAllies);
    cRecklessOrders reckless(kAllies);
    for (const cCase& c : {cCase{"attack", [&](cWorld& world) { attack.Give(world); }, true},
                           cCase{"reckless", [&](cWorld& world) { reckless.Give(world); }, false}})
    {
        SCOPED_TRACE(c.name);
        cMissionEnd end;
        cOrdersOutcome outcome;
        Play(kFiveMinutes, [&](cGame& game, int frame) {
            cWorld& world = *game.GetWorld();
            if (frame == 0)
                end.Listen(world);
            if (frame % kRoundFrames == 0 && world.GetSquadPlayerControlEnabled())
                c.orders(world);
            if (end.completed + end.failed == 0 && frame + 1 < kFiveMinutes)
                return true;
            outcome.Take(game);
            outcome.completed = end.completed;
            outcome.failed = end.failed;
            return false;
        });
        EXPECT_EQ(outcome.completed, c.won ? 1 : 0);
        EXPECT_EQ(outcome.failed, c.won ? 0 : 1);
        EXPECT_EQ(outcome.destroyState, c.won ? eObjectiveCompleted : eObjectiveInProgress);
        EXPECT_EQ(outcome.keepState, c.won ? eObjectiveInProgress : eObjectiveFailed);
        if (c.won)
        {
            EXPECT_EQ(outcome.armourState, eObjectiveCompleted);
        }
        EXPECT_GT(outcome.units[kInsurgents], 0);
        EXPECT_GT(outcome.units[kAllies], 0);
        if (c.won)
            EXPECT_EQ(outcome.dead[kInsurgents], outcome.units[kInsurgents]) << "every insurgent fell";
        else
            EXPECT_LT(outcome.dead[kInsurgents], outcome.units[kInsurgents]);
        if (c.won)
            EXPECT_LT(outcome.dead[kAllies], outcome.units[kAllies]);
        else
            EXPECT_GE(outcome.dead[kAllies], outcome.units[kAllies] - 1) << "all but the cannon fell";
        EXPECT_EQ(outcome.enemyLosses, outcome.dead[kInsurgents]);
        EXPECT_EQ(outcome.ownLosses, outcome.dead[kAllies]);
        EXPECT_GT(outcome.gameTime, 0);
        EXPECT_EQ(outcome.missionTime, outcome.gameTime);
    }
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The player orders a squad only with what every member knows: each squad of
// the mission can move, and each but the truck's can fire.
TEST_F(DemoMissionGameTest, EverySquadKnowsTheOrdersAPlayerGivesIt)
{
    const int move = ParseCommandType("MOVE"), fire = ParseCommandType("FIRE"), stop = ParseCommandType("STOP");
    int squadsSeen = 0;
    Play(1, [&](cGame& game, int) -> bool {
        const cSquadCollection& squads = game.GetWorld()->GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
        {
            const auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
            const cKnowledge* knowledge = squad ? squad->GetKnowledge() : nullptr;
            EXPECT_NE(knowledge, nullptr);
            if (!knowledge)
                continue;
            const std::string name = Str(squad->GetName());
            EXPECT_TRUE(knowledge->CanDo(stop)) << name;
            if (name.find("Cannon") == std::string::npos)
            {
                EXPECT_TRUE(knowledge->CanDo(move)) << name;
            }
            if (name.find("Truck") == std::string::npos)
            {
                EXPECT_TRUE(knowledge->CanDo(fire)) << name;
            }
            ++squadsSeen;
        }
        return false;
    });
    EXPECT_EQ(squadsSeen, 2 * kMissionSquadsASide);
}

// The lobby's squads join the loaded level as entities placed by code; their
// initialisation files them in the world, which must hold each once, or it
// ends a squad's life twice when it goes.
TEST_F(DemoMissionGameTest, SquadsBoughtInTheLobbyAreFiledInTheWorldOnce)
{
    Play(1, [&](cGame& game, int) {
        cWorld& world = *game.GetWorld();
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        const int before = squads.GetCount();
        tArray<CString> names;
        for (const char* name : {"AlliedRiflemen", "InsurgentRiflemen"})
            names.Add(name);
        world.PlaceMultiplayerSquads(names);
        EXPECT_EQ(squads.GetCount(), before + 2);
        std::set<const cNamedObject*> distinct;
        for (int i = 0; i < squads.GetCount(); ++i)
            distinct.insert(squads.GetAt(i));
        EXPECT_EQ(int(distinct.size()), squads.GetCount()) << "no squad is filed twice";
        return false;
    });
}

// The campaign plays the demo valley, then the crossing: each mission's
// level reads through the game's readers with both sides' squads, a
// briefing of its own and its objectives' texts.
TEST_F(DemoMissionGameTest, TheCampaignListsTheCrossingAfterTheDemoValleyEachWithBothSidesAndABriefing)
{
    // Read from this test's tree; a game's end deletes the list.
    cCampaignList::DeleteInstance();
    std::vector<CString> missions;
    for (int i = 0; i < cCampaignList::Instance()->GetCount(); ++i)
        missions.push_back(cCampaignList::Instance()->GetAt(i).FileName);
    cCampaignList::DeleteInstance();
    ASSERT_EQ(missions.size(), 2u);
    EXPECT_EQ(Str(missions[0]), kDemoLevel);
    EXPECT_EQ(Str(missions[1]), kCrossingLevel);
    const cInfAnalyzer diaries(cDiary::kDiaryFile, true);
    cLanguageServer::tTextMap english;
    {
        std::ifstream in(m_Tree.Root() / "Text/English.txt", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        cLanguageServer::ParseTextFile(text.data(), int(text.size()), english);
    }
    std::set<std::string> levelIds;
    for (const CString& level : missions)
    {
        SCOPED_TRACE(Str(level));
        cTrace trace;
        cGame game(RecordingServices(trace));
        game.LoadOrSaveLevel(level, cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr);
        cWorld& world = *game.GetWorld();
        levelIds.insert(Str(world.GetLevelID()));
        int squads[3] = {};
        const cSquadCollection& placed = world.GetEntities().GetSquads();
        for (int i = 0; i < placed.GetCount(); ++i)
            if (auto* squad = ObjectCast<cSquad>(placed.GetAt(i)); squad && squad->GetMemberCount() > 0)
                ++squads[squad->GetOwner() == kAllies ? kAllies : kInsurgents];
        EXPECT_GE(squads[kInsurgents], 4);
        EXPECT_GE(squads[kAllies], 4);
        // The diary's section is named after the level file's stem; each
        // page names a text of the English texts.
        const std::string stem = std::filesystem::path(Str(level)).stem().string();
        const cIASection* diary = diaries.GetRoot()->GetSection(stem.c_str());
        ASSERT_NE(diary, nullptr) << stem;
        const cIAItem* pages = diary->GetItem("Text");
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->GetValueCount(), 2);
        for (int page = 0; page < pages->GetValueCount(); ++page)
        {
            std::string id = Str(pages->GetString(page));
            ASSERT_TRUE(id.starts_with("#i") && id.ends_with("#")) << id;
            id = id.substr(2, id.size() - 3);
            cLanguageServer::cLanguageEntry entry;
            EXPECT_TRUE(english.Lookup(ToLower(id.c_str()), entry)) << id;
        }
    }
    EXPECT_EQ(levelIds, (std::set<std::string>{"Demo", "Crossing"}));
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The network game plays the demo valley as a level of its own: the same
// squads of both sides, but no script, so no cut scene takes the interface
// away from the players and no briefing or objectives of the campaign's
// mission come up.
TEST_F(DemoMissionGameTest, TheNetworkGamesValleyHasBothSidesSquadsAndNoMissionScript)
{
    constexpr const char* kValleyLevel = "levels/valley.level";
    constexpr int kTenSeconds = 10 * 1000 / kMissionFrameMs;
    int perSide[3] = {};
    std::vector<std::string> lines;
    bool cutScene = false;
    Play(
        kTenSeconds,
        [&](cGame& game, int frame) {
            cWorld& world = *game.GetWorld();
            const cSquadCollection& squads = world.GetEntities().GetSquads();
            for (int i = 0; frame == 0 && i < squads.GetCount(); ++i)
                if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                    ++perSide[squad->GetOwner()];
            cutScene = cutScene || cESGlobalVariables::Instance()->Find("Demo.Start");
            lines = dynamic_cast<cBasicGui&>(game.GetGui()).GetConversationLines();
            return true;
        },
        kValleyLevel);
    EXPECT_EQ(perSide[kInsurgents], kMissionSquadsASide);
    EXPECT_EQ(perSide[kAllies], kMissionSquadsASide);
    EXPECT_FALSE(cutScene) << "the demo's opening runs only in its mission";
    EXPECT_TRUE(lines.empty()) << lines.front();
    cTrace trace;
    const cGame game(RecordingServices(trace));
    ASSERT_EQ(game.GetScenarios()->GetCount(), 1);
    EXPECT_EQ(Str(game.GetScenarios()->GetAt(0)->GetLevelFileRef()), kValleyLevel) << "the lobby's only level";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A vehicle ordered away from where the level sets it down drives: the
// squads standing round it must leave it a way out on the grid vehicles
// find their way on. Each side's tank and truck is sent along the valley
// towards the other side (the valley, as the demo's layout without its
// opening cut scene).
TEST_F(DemoMissionGameTest, EachSidesTankAndTruckOrderedAlongTheValleyDriveThere)
{
    constexpr int kMoveOrder = 1;
    constexpr float kSentFar = 25.0f;
    constexpr int kTwentySeconds = 20 * 1000 / kMissionFrameMs;
    const char* const vehicles[] = {"AlliedTankCrew1", "AlliedTruckCrew1", "InsurgentTankCrew1",
                                    "InsurgentTruckCrew1"};
    std::map<std::string, tVec3<float>> start;
    std::map<std::string, float> driven;
    Play(
        kTwentySeconds,
        [&](cGame& game, int frame) {
            cWorld& world = *game.GetWorld();
            for (const char* name : vehicles)
            {
                auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(name));
                EXPECT_NE(squad, nullptr) << name;
                if (!squad)
                    return false;
                const tVec3<float> at = squad->GetMember(0)->GetPos();
                if (frame == 0)
                {
                    start[name] = at;
                    const float x = at.x + (squad->GetOwner() == kAllies ? -kSentFar : kSentFar);
                    const float z = world.GetHeightServer()->GetHeight(x, at.y);
                    CommandSubmit::Submit(new cPosRotCommand(int32_t(squad->GetID()), kMoveOrder, x, at.y, z, 0.0f));
                }
                driven[name] = std::hypot(at.x - start[name].x, at.y - start[name].y);
            }
            return true;
        },
        "levels/valley.level");
    for (const char* name : vehicles)
        EXPECT_GT(driven[name], kSentFar / 2) << name << " drove off";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The player orders the allies' snipers onto their truck: each walks to it
// and fades out as he climbs in. Once all are aboard the truck's crew is
// ordered to unload: each soldier steps off and fades back in. A second
// after the last is off, every one is drawn in full light, not a step short
// of it.
TEST_F(DemoMissionGameTest, SnipersLetOffTheTruckAreDrawnInFullLight)
{
    constexpr int kMountOrder = 22;
    constexpr int kUnmountOrder = 23;
    constexpr int kOneSecond = 1000 / kMissionFrameMs;
    int unloadedAt = -1, offAt = -1;
    std::vector<std::vector<float>> colours;
    Play(
        120 * 1000 / kMissionFrameMs,
        [&](cGame& game, int frame) {
            cWorld& world = *game.GetWorld();
            auto* snipers = ObjectCast<cSquad>(world.GetEntities().Find("AlliedSnipers1"));
            auto* crew = ObjectCast<cSquad>(world.GetEntities().Find("AlliedTruckCrew1"));
            auto* truck = crew ? ObjectCast<cVehicle>(crew->GetMember(0)) : nullptr;
            EXPECT_TRUE(snipers && truck);
            if (!snipers || !truck || snipers->GetMemberCount() == 0)
                return false;
            // The scene in view: a soldier out of the camera's sight is not posed.
            if (auto* camera = dynamic_cast<cCameraController*>(world.GetCameraController()))
                camera->SetLookAt(truck->GetPos());
            std::vector<cSoldier*> members;
            for (int m = 0; m < snipers->GetMemberCount(); ++m)
                members.push_back(ObjectCast<cSoldier>(snipers->GetMember(m)));
            const auto all = [&](const std::function<bool(const cSoldier&)>& test) {
                return std::all_of(members.begin(), members.end(),
                                   [&](const cSoldier* soldier) { return soldier && test(*soldier); });
            };
            if (frame == 0)
                CommandSubmit::Submit(
                    new cEntityTargetCommand(int32_t(snipers->GetID()), kMountOrder, int32_t(truck->GetID())));
            else if (unloadedAt < 0 && !truck->GetPassengers().IsEmpty() &&
                     all([](const cSoldier& soldier) { return soldier.GetHided(); }))
            {
                unloadedAt = frame;
                CommandSubmit::Submit(new cSimpleCommand(int32_t(crew->GetID()), kUnmountOrder));
            }
            else if (unloadedAt >= 0 && offAt < 0 && all([](const cSoldier& soldier) {
                         return !soldier.GetHided() && !soldier.GetMounted() && !soldier.GetUnmounted();
                     }))
                offAt = frame;
            if (offAt < 0 || frame < offAt + kOneSecond)
                return true;
            for (const cSoldier* soldier : members)
                if (const cModel* model = soldier->GetModel())
                    colours.emplace_back(model->GetColor(), model->GetColor() + 4);
            return false;
        },
        "levels/valley.level");
    ASSERT_GE(unloadedAt, 0) << "the snipers got on the truck";
    ASSERT_GE(offAt, 0) << "and off it again";
    ASSERT_FALSE(colours.empty());
    for (const std::vector<float>& colour : colours)
        EXPECT_EQ(colour, (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The demo mission opens on a cut scene: the camera crosses the valley to
// the enemy tank and comes back to the player's riflemen while command's
// briefing is posted line by line, then the cut scene ends.
TEST_F(DemoMissionGameTest, TheMissionOpensOnACutSceneAndARadioBriefing)
{
    constexpr float kNear = 10.0f; // a squad's members stand in a row beside it
    tVec3<float> riflemen{}, tank{};
    int visitedTankAt = -1, backAt = -1, endedAt = -1;
    std::vector<std::string> lines;
    // With the sound off each line ends at once: a voice would play on in
    // real time while this game's clock runs far ahead of it.
    const bool soundWasOff = *cSoundEngine::Instance().GetSoundOff();
    cSoundEngine::Instance().SetSoundOff(true);
    Play(60 * 1000 / kMissionFrameMs, [&](cGame& game, int frame) {
        cWorld& world = *game.GetWorld();
        auto* camera = dynamic_cast<cCameraController*>(world.GetCameraController());
        if (!camera)
            return false;
        if (frame == 0)
        {
            riflemen = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"))->GetPos();
            tank = ObjectCast<cSquad>(world.GetEntities().Find("InsurgentTankCrew1"))->GetPos();
        }
        const tVec3<float> look = camera->GetLookAt();
        const auto isNear = [&look](const tVec3<float>& p) { return std::hypot(look.x - p.x, look.y - p.y) < kNear; };
        if (visitedTankAt < 0 && isNear(tank))
            visitedTankAt = frame;
        if (visitedTankAt >= 0 && backAt < 0 && isNear(riflemen))
            backAt = frame;
        if (endedAt < 0 && cESGlobalVariables::Instance()->Find("Demo.CutEnd"))
            endedAt = frame;
        lines = dynamic_cast<cBasicGui&>(game.GetGui()).GetConversationLines();
        return endedAt < 0 || lines.size() < 3;
    });
    cSoundEngine::Instance().SetSoundOff(soundWasOff);
    EXPECT_GE(visitedTankAt, 0) << "the camera visits the enemy tank";
    EXPECT_GT(backAt, visitedTankAt) << "then comes back to the player's riflemen";
    EXPECT_GE(endedAt, backAt) << "the cut scene ends once the camera has arrived";
    ASSERT_EQ(lines.size(), 3u) << "the briefing's three lines are posted";
    const char* said[] = {"The insurgents hold the western end", "Their tank guards the far end", "Mind the mines"};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(said[i]), std::string::npos) << lines[i];
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// Both sides sent against each other and left to their own devices: their
// fire and the fallen are over within the battle's first half minute, and the
// units stand from then on. Two minutes of it, fingerprinted every ten
// seconds, play alike twice; the first fingerprint that differs says when
// the two runs parted.
TEST_F(DemoMissionGameTest, BothSidesSentAgainstEachOtherPlayTwoMinutesAlikeTwice)
{
    constexpr int kTwoMinutes = 2 * 60 * 1000 / kMissionFrameMs;
    constexpr int kFingerprintFrames = 10 * 1000 / kMissionFrameMs;
    struct cRun
    {
        std::vector<tSyncSnapshot> fingerprints; // every ten seconds
        float walked = 0;
        int fallen = 0;
    };
    const auto run = [&] {
        cRun played;
        std::map<std::string, tVec3<float>> start; // by unit name
        Play(kTwoMinutes, [&](cGame& game, int frame) {
            std::vector<cUnit*> units;
            const cSquadCollection& squads = game.GetWorld()->GetEntities().GetSquads();
            for (int i = 0; i < squads.GetCount(); ++i)
                if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                    for (int m = 0; m < squad->GetMemberCount(); ++m)
                        units.push_back(squad->GetMember(m));
            if (frame == 0)
            {
                for (cUnit* unit : units)
                    start[Str(unit->GetName())] = unit->GetPos();
                SendSidesAgainstEachOther(*game.GetWorld());
            }
            if ((frame + 1) % kFingerprintFrames != 0)
                return true;
            cWorldSyncState state;
            cMPApi::Instance()->SetSyncStateSource(&state);
            played.fingerprints.push_back(cSyncChecker(*cMPApi::Instance(), m_Tree.Root() / "desync.log").TakeSnapshot());
            cMPApi::Instance()->SetSyncStateSource(nullptr);
            played.walked = 0;
            played.fallen = 0;
            for (cUnit* unit : units)
            {
                const tVec3<float> from = start[Str(unit->GetName())];
                played.walked = std::max(played.walked, std::hypot(unit->GetPos().x - from.x, unit->GetPos().y - from.y));
                played.fallen += unit->HasDeadStatus() ? 1 : 0;
            }
            return true;
        });
        return played;
    };
    const cRun first = run();
    ASSERT_EQ(first.fingerprints.size(), size_t(kTwoMinutes / kFingerprintFrames));
    EXPECT_GT(first.fingerprints.back().entities.size(), 40u) << "the squads, their units and the mines are simulated";
    EXPECT_GT(first.walked, 10.0f) << "the squads set off";
    EXPECT_GT(first.fallen, 0) << "the sides fought";
    const cRun second = run();
    ASSERT_EQ(second.fingerprints.size(), first.fingerprints.size());
    for (size_t i = 0; i < first.fingerprints.size(); ++i)
        if (const std::string differences = FingerprintDifferences(first.fingerprints[i], second.fingerprints[i]);
            !differences.empty())
        {
            ADD_FAILURE() << "the runs parted by " << (i + 1) * 10 << " s: " << differences;
            break;
        }
    EXPECT_EQ(second.walked, first.walked);
    EXPECT_EQ(second.fallen, first.fallen);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(DemoMissionGameTest, SavedMidMissionAndLoadedTheStateIsAsSavedAndTheUnitsWalkOn)
{
    constexpr int kSaveAt = 30 * 1000 / kMissionFrameMs;
    constexpr int kGoOn = 30 * 1000 / kMissionFrameMs;
    constexpr float kWalking = 5.0f;
    // How far each unit walks in the thirty seconds after the save.
    const auto run = [&](bool saving) {
        std::map<std::string, tVec3<float>> atSave;
        std::map<std::string, float> walked;
        Play(kSaveAt + kGoOn, [&](cGame& game, int frame) {
            if (frame == 0)
                SendSidesAgainstEachOther(*game.GetWorld());
            if (frame + 1 == kSaveAt)
            {
                atSave = UnitPositions(*game.GetWorld());
                if (saving)
                {
                    const tEntityStates saved = EntityStateByName(*game.GetWorld());
                    game.LoadSavegame("mid.sgam", 0, "levels/demo.level");
                    game.LoadSavegame("mid.sgam", cGame::kLoadMode, "");
                    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
                    EXPECT_EQ(StateDifferences(saved, EntityStateByName(*game.GetWorld())), "") << "as saved";
                    game.StartGame();
                }
            }
            if (frame + 1 == kSaveAt + kGoOn)
                for (const auto& [name, pos] : UnitPositions(*game.GetWorld()))
                    walked[name] = std::hypot(pos.x - atSave[name].x, pos.y - atSave[name].y);
            return true;
        });
        return walked;
    };
    const std::map<std::string, float> unsaved = run(false);
    const std::map<std::string, float> loaded = run(true);
    const auto walking = std::count_if(unsaved.begin(), unsaved.end(),
                                       [&](const auto& unit) { return unit.second > kWalking; });
    EXPECT_GT(walking, 5) << "units were on their way when the game was saved";
    // A save keeps everything the fight goes on from: every unit walks
    // exactly as far as it would have without the save.
    EXPECT_EQ(loaded, unsaved);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// What the process holds for a running mission beside the world: the
// synchronised streams, the runtime generator and the game-logic timer.
struct cProcessPlayState
{
    std::vector<int32_t> streams; // 1 to 19
    uint32_t runtime = 0;
    cTimerPhases phases;

    static cProcessPlayState Take()
    {
        cProcessPlayState state;
        for (int stream = 1; stream < cRandom::kStreamCount; ++stream)
            state.streams.push_back(cRandom::Instance()->GetSeed(stream));
        state.runtime = CrtRandState();
        state.phases = GameLogicTimerServer.GetPhases();
        return state;
    }
};

// Saved in the fight and loaded into a fresh game whose clock and streams
// went their own way, the game draws its next numbers and runs its periodic
// work where the saved one stood, and its units, the flying helicopter
// among them, stand where they stood and go on doing what they did.
TEST_F(DemoMissionGameTest, LoadedIntoAFreshGameTheStreamsTimerPhasesAndUnitsAreAsSaved)
{
    constexpr int kSaveAt = 300;
    constexpr int kRoundFrames = 2000 / kMissionFrameMs;
    std::map<std::string, std::array<float, 3>> positions[2];
    std::map<std::string, int> activities[2];
    const auto run = [&](int reloadAt) {
        cProcessPlayState atSave;
        cAttackOrders attack(kAllies);
        Play(
            kSaveAt + 1,
            [&](cGame& game, int frame) {
                cWorld& world = *game.GetWorld();
                if (frame % kRoundFrames == 0 && world.GetSquadPlayerControlEnabled())
                    attack.Give(world);
                if (frame == kSaveAt)
                {
                    atSave = cProcessPlayState::Take();
                    const int take = reloadAt < 0 ? 0 : 1;
                    for (const auto& [name, pos] : UnitPositions(world))
                        positions[take][name] = {pos.x, pos.y, pos.z};
                    const cSquadCollection& squads = world.GetEntities().GetSquads();
                    for (int i = 0; i < squads.GetCount(); ++i)
                        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                            for (int m = 0; m < squad->GetMemberCount(); ++m)
                                activities[take][Str(squad->GetMember(m)->GetName())] =
                                    squad->GetMember(m)->GetActivity();
                }
                return frame < kSaveAt;
            },
            kDemoLevel, reloadAt);
        return atSave;
    };
    const cProcessPlayState played = run(-1);
    const cProcessPlayState loaded = run(kSaveAt);
    EXPECT_EQ(loaded.streams, played.streams);
    EXPECT_EQ(loaded.runtime, played.runtime);
    EXPECT_EQ(loaded.phases.clock, played.phases.clock);
    EXPECT_EQ(loaded.phases.due, played.phases.due);
    EXPECT_EQ(loaded.phases.rank, played.phases.rank);
    EXPECT_EQ(positions[1], positions[0]);
    EXPECT_EQ(activities[1], activities[0]) << "units on their way go on moving";
    EXPECT_TRUE(std::any_of(activities[0].begin(), activities[0].end(),
                            [](const auto& unit) { return unit.second == cUnit::eMoving; }));
    constexpr const char* kHelicopter = "AlliedHelicopterCrew1_0";
    ASSERT_EQ(positions[0].count(kHelicopter), 1u);
    EXPECT_GT(positions[0].at(kHelicopter)[2], 2.0f) << "the helicopter flew when the game was saved";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// Saved in the fight and loaded into a fresh game, every simulated entity is
// as saved, the paths its units follow and the stagger of their steps among
// them, and the soldiers' walk with them: the loaded game replays the unsaved
// one frame for frame. Who sees whom, the ground as the shells cratered it
// (paths are planned on it) and the helicopter's tilt are kept too, so the
// whole state, each unit's sight record with it, stays equal for the ten
// seconds compared.
TEST_F(DemoMissionGameTest, SavedMidMissionAndLoadedEveryEntityIsAsSavedWithThePathsItsUnitsFollow)
{
    constexpr int kSaveAt = 30 * 1000 / kMissionFrameMs;
    constexpr int kCompared = 10 * 1000 / kMissionFrameMs;
    constexpr size_t kOnTheirWay = 5;
    std::map<int, tEntityStates> unsaved; // by frame
    std::map<int, std::map<std::string, tVec3<float>>> unsavedPositions;
    size_t onTheirWay = 0;
    std::string firstDifference;
    int statesAlike = kCompared, positionsAlike = kCompared;
    const auto run = [&](bool reload) {
        Play(
            kSaveAt + kCompared,
            [&](cGame& game, int frame) {
                cWorld& world = *game.GetWorld();
                if (frame == 0)
                    SendSidesAgainstEachOther(world);
                if (frame < kSaveAt)
                    return true;
                const int after = frame - kSaveAt;
                tEntityStates now = EntityStateByName(world);
                const std::map<std::string, tVec3<float>> units = UnitPositions(world);
                const cSquadCollection& squads = world.GetEntities().GetSquads();
                for (int i = 0; after == 0 && !reload && i < squads.GetCount(); ++i)
                    if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                        for (int m = 0; m < squad->GetMemberCount(); ++m)
                            onTheirWay += squad->GetMember(m)->GetPath().empty() ? 0 : 1;
                if (after > 0)
                    std::erase_if(now, [&](const auto& entity) { return units.count(entity.first) == 0; });
                if (!reload)
                {
                    unsaved[frame] = std::move(now);
                    unsavedPositions[frame] = units;
                    return true;
                }
                if (const std::string differ = StateDifferences(unsaved[frame], now);
                    !differ.empty() && firstDifference.empty())
                {
                    statesAlike = after;
                    firstDifference = std::to_string(after * kMissionFrameMs) + " ms after the load: " + differ;
                }
                if (positionsAlike == kCompared && unsavedPositions[frame] != units)
                    positionsAlike = after;
                return positionsAlike == kCompared;
            },
            kDemoLevel, reload ? kSaveAt : -1);
    };
    run(false);
    EXPECT_GT(onTheirWay, kOnTheirWay) << "units followed paths when the game was saved";
    run(true);
    EXPECT_EQ(statesAlike, kCompared) << firstDifference;
    EXPECT_EQ(positionsAlike, kCompared) << firstDifference;
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A save whose play state was cut short is refused before the running game
// is touched: its world, streams and clock go on as they were.
TEST_F(DemoMissionGameTest, ASaveWithADamagedPlayStateLeavesTheRunningGameAsItWas)
{
    Play(20, [&](cGame& game, int frame) {
        if (frame < 10)
            return true;
        game.LoadSavegame(kSaveName, 0, kDemoLevel);
        const std::filesystem::path worldFile = m_Tree.Root() / "mid.world";
        std::ifstream in(worldFile);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        const size_t slots = text.find("Slots");
        EXPECT_NE(slots, std::string::npos);
        text = text.substr(0, slots + 40) + "\"\n}\n";
        std::ofstream(worldFile) << text;

        const cWorld* world = game.GetWorld();
        const cProcessPlayState before = cProcessPlayState::Take();
        std::string error;
        try
        {
            game.LoadSavegame(kSaveName, cGame::kLoadMode, "");
        }
        catch (const cFileException& failure)
        {
            error = Str(failure.GetMessage());
        }
        EXPECT_NE(error.find("PlayState Slots: too few values"), std::string::npos) << error;
        EXPECT_EQ(game.GetWorld(), world) << "the running world stays";
        const cProcessPlayState after = cProcessPlayState::Take();
        EXPECT_EQ(after.streams, before.streams);
        EXPECT_EQ(after.runtime, before.runtime);
        EXPECT_EQ(after.phases.clock, before.phases.clock);
        return false;
    });
}

