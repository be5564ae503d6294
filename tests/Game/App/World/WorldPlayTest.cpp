// What a world does while a level is played and the editor's operations on
// its terrain and entities.
#include "Game/App/World/World.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/GEQLogWatcher.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/RegistryTestSupport.h"
#include "Game/App/WorldTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// Terrain maps holding the two height maps.
class cHeightMaps : public cStandInTerrainMaps
{
public:
    cHeightMaps() : cStandInTerrainMaps(0, 0) {}
    cWorldTerrainMap* FindMap(const CString& name) override
    {
        if (name == "HeightMap")
            return &height;
        return name == "LowResHeightMap" ? &lowRes : nullptr;
    }

    // A stored value v in this map stands for the height v * 0.5 + 1, so a cell holding 4 is 3
    // units high.
    cGridMap height{32, 32, 1.0f, 0.5f, 1.0f};
    // The low map has its own scale and offset, a stored v meaning v * 0.25 - 1, so an averaged
    // height has to be converted back before it is stored here. One of its cells spans 8 cells of
    // the height map.
    cGridMap lowRes{4, 4, 8.0f, 0.25f, -1.0f};
};

// Terrain maps with a "TerrainType" map of 4 × 4 cells of 10 units, all 1.
class cTerrainTypes : public cStandInTerrainMaps
{
public:
    cTerrainTypes() : cStandInTerrainMaps(0, 0)
    {
        // The value 1 is also the ID of the "Road" entry the terrain table test writes, and no
        // other entry there has it.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                types.SetCell(x, y, 1);
    }
    cWorldTerrainMap* FindMap(const CString& name) override { return name == "TerrainType" ? &types : nullptr; }

    cGridMap types{4, 4, 10.0f, 1.0f, 0.0f};
};

// Gives each test a game of its own with a world of 65 by 65. Side 2 is the local player's side
// and side 1 the enemy's throughout these tests.
class WorldPlayTest : public testing::Test
{
protected:
    // A test that calls NewWorld again works with the reference it returns or with test.World(),
    // because this pointer is not updated.
    void SetUp() override { world = &test.NewWorld(65, 65); }

    void SetParameter(const char* name, float value)
    {
        // The result of Find is used unchecked, so the name has to be one the game's parameters
        // already hold.
        test.game->GetGlobalParameters()->Find(name)->SetValue(value);
    }

    // A side-1 squad whose units last fought at the given game times.
    cWorldTestSquad& EnemySquad(const char* name, const std::vector<int>& combatTimes)
    {
        cWorldTestSquad& squad = test.Place<cWorldTestSquad>(name, 1);
        for (size_t i = 0; i < combatTimes.size(); ++i)
        {
            // Units are named after their squad and index, "Foe" giving "Foe0" and "Foe1", so
            // squad names within a test must differ for the entities to be found by name.
            cWorldTestUnit& unit = test.Place<cWorldTestUnit>((std::string(name) + std::to_string(i)).c_str(), 1);
            unit.combatTime = combatTimes[i];
            // The squad holds plain pointers, so the units have to stay in the world as long as
            // the squad is asked about them.
            squad.members.push_back(&unit);
        }
        return squad;
    }

    // Refers to the very field the tests overwrite: they plant a set name there, run one update
    // and see whether the world replaced it.
    const CString& Music() const { return test.Subsystems().musicSet; }

    cWorldTestGame test;
    cWorld* world = nullptr;
};

// A ten-a-second world event that stores 7 as "Ticks", and an event of
// another type that would store "Outro".
const char* const kPlayEvents =
    "[Tick : cESEvent]\n{\nName = Tick\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cESIntToVar]\n{\nVariableName = Ticks\nKeep = 1\n[Value : cESFIntConst]\n{\nValue = 7\n}\n}\n}\n}\n"
    "[Outro : cESEvent]\n{\nName = Outro\nEnabled = 1\nType = 1\n[Procedures *]\n{\n"
    "[: cESIntToVar]\n{\nVariableName = Outro\nKeep = 1\n[Value : cESFIntConst]\n{\nValue = 1\n}\n}\n}\n}\n";
} // namespace

TEST_F(WorldPlayTest, TheMainMusicWaitsFiveTicksPerSecondOfSilence)
{
    struct cCase
    {
        float minimum, maximum;
        std::set<int> delays;
    };
    // A maximum below the minimum yields the minimum: 10 and 5 seconds give 10 * 5 = 50 ticks. For
    // 1 to 2 seconds only whole seconds are drawn, so 5 and 10 appear but nothing between them.
    for (const cCase& c : {cCase{10, 5, {50}}, cCase{3, 3, {15}}, cCase{1, 2, {5, 10}}})
    {
        SetParameter("NoSoundTimeMinInSecond", c.minimum);
        SetParameter("NoSoundTimeMaxInSecond", c.maximum);
        std::set<int> seen;
        // The delay is drawn at random in SetupPlay, so one draw could not show that both ends of
        // the range are reachable. Forty draws make missing either 5 or 10 practically impossible.
        for (int draw = 0; draw < 40; ++draw)
        {
            world->SetupPlay();
            seen.insert(world->GetMainMusicDelay());
            world->Stop();
        }
        EXPECT_EQ(seen, c.delays) << c.minimum << " to " << c.maximum;
    }
}

TEST_F(WorldPlayTest, TheAmbientSetStartsWhenTheDelayRunsOut)
{
    test.game->StartGame();
    // Fifteen ticks are three seconds at five ticks a second. The loop below depends on this exact
    // number.
    ASSERT_EQ(world->GetMainMusicDelay(), 15);
    // These calls use up the whole delay without changing the set. The switch comes on the next
    // call, the sixteenth, which finds nothing left to wait for.
    for (int tick = 0; tick < 15; ++tick)
        world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "mainmenu");
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "level1_ambient");
    EXPECT_EQ(world->GetMainMusicDelay(), 15) << "and the next delay is drawn";

    test.game->EnterEditor();
    // A planted name shows any choice made by the updates below, and their 20 ticks are longer
    // than the 15-tick delay, so waiting cannot explain the silence.
    test.Subsystems().musicSet = "quiet";
    for (int tick = 0; tick < 20; ++tick)
        world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "quiet") << "the editor chooses no music";
}

TEST_F(WorldPlayTest, TheBigWarSetNeedsMoreRecentFightersThanTheParameter)
{
    test.game->StartGame();
    // At 5000 the combat times 4000 and 4500 are recent, while 1000 and 1999 are too old. The 2001
    // added further down is recent again, which puts the limit about 3000 ticks back.
    world->SetGameTime(5000);
    EnemySquad("Foe", {4000, 4500});
    EnemySquad("Far", {1000, 1999});
    cWorldTestSquad& idle = EnemySquad("Idle", {4900});
    // Its unit fought at 4900 and would be the third recent fighter, so the check below fails if
    // inactive squads are counted.
    idle.active = false;
    test.Place<cWorldTestSquad>("Ours", 2).members.push_back(&test.Place<cWorldTestUnit>("Mine", 2));
    // The player's own unit fought just as recently, yet only enemy squads add to the number.
    static_cast<cWorldTestUnit&>(*world->GetEntities().Get("Mine")).combatTime = 4900;
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "mainmenu") << "two fighters are not more than two";

    // This third recent fighter takes the count from two to three, which is more than the
    // parameter's two.
    EnemySquad("More", {2001});
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "level2_attack");

    test.Subsystems().musicSet = "mainmenu";
    // Looking 3000 ticks back from 2500 reaches below zero, so a combat time of 0 would fall
    // inside the window. The Sleepers test that 0 is treated as never having fought.
    world->SetGameTime(2500);
    EnemySquad("Sleepers", {0, 0, 0});
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "level2_attack") << "fights after the game time still count";
    test.Subsystems().musicSet = "mainmenu";
    // With these squads switched off, the three Sleepers are the only active enemy units left.
    // Three would be enough for the set if their zeros were counted.
    for (const char* name : {"Foe", "Far", "More"})
        static_cast<cWorldTestSquad&>(*world->GetEntities().Get(name)).active = false;
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "mainmenu") << "combat time 0 never counts";
}

TEST_F(WorldPlayTest, AnEnemySightingStartsTheAttackSetAtMostOncePerDelay)
{
    test.game->StartGame();
    // The limit is raised out of reach so that the big war set cannot start and hide the choice
    // made by the sightings.
    SetParameter("BigWarMusicUnitNumber", 100);
    world->SetGameTime(100);
    cWorldTestUnit& enemy = test.Place<cWorldTestUnit>("Scout", 1);
    cWorldTestUnit& friendly = test.Place<cWorldTestUnit>("Friend", 2);
    world->GetEventQueue()->Add(new cGEQEntityEvent(1, &friendly));
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "mainmenu") << "only the enemy's side counts";

    world->GetEventQueue()->Add(new cGEQEntityEvent(1, &enemy));
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "level1_attack");
    // The delay before the set may start again is measured from this time, so it has to be the
    // game time of the update that started the set.
    EXPECT_EQ(world->GetLastSightingTime(), 100);

    test.Subsystems().musicSet = "other";
    // The last start was at 100, so 600 is exactly 500 ticks later and still too early; at 601 the
    // difference is 501 and the set starts. No event is added in between: the sighting already in
    // the queue serves again.
    world->SetGameTime(600);
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "other") << "500 ticks later is not more than the delay";
    world->SetGameTime(601);
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "level1_attack");

    // The entity leaves the collection before it is deleted, so that the world never holds a dead
    // pointer. The sighting stays in the queue and must be recognised as pointing to nothing
    // without touching the freed unit.
    world->GetEntities().RemoveObject(&enemy);
    delete &enemy;
    test.Subsystems().musicSet = "other";
    // Far more than 500 ticks after the start at 601, so the delay cannot be what keeps the set
    // from changing.
    world->SetGameTime(2000);
    world->UpdateMusic(cWorld::kMusicSlot);
    EXPECT_EQ(Str(Music()), "other") << "a sighting of an entity that is gone is skipped";
}

TEST_F(WorldPlayTest, MusicAreasHearTheLocalSidesVisibleSquads)
{
    test.game->StartGame();
    cWorldTestMusicArea& area = test.Place<cWorldTestMusicArea>("Drums");
    test.Place<cWorldTestSquad>("Ours", 2).position = {1, 2, 3};
    test.Place<cWorldTestSquad>("Hidden", 2).hidden = true;
    test.Place<cWorldTestSquad>("Theirs", 1);
    world->UpdateMusic(cWorld::kMusicSlot);
    // Only the position of "Ours" was passed on: "Hidden" is on the right side but not visible,
    // and "Theirs" is visible but on side 1.
    EXPECT_EQ(area.checked, (std::vector<tVec3<float>>{{1, 2, 3}}));
}

TEST_F(WorldPlayTest, TheDefeatCheckEndsANetworkGameForTheSideWipedOut)
{
    struct cCase
    {
        bool playerAlive, enemyAlive, withEnemy;
        // The results passed to the interface in order, false when the player's side is wiped out
        // and true when the enemy's is. With both gone the defeat is reported first and the
        // victory after it.
        std::vector<bool> endings;
    };
    // The first case has no enemy squad at all, and then even a dead player ends nothing: a side
    // has to have an opponent before it can lose.
    const cCase cases[] = {
        {false, true, false, {}},
        {true, true, true, {}},
        {false, true, true, {false}},
        {true, false, true, {true}},
        {false, false, true, {false, true}},
    };
    for (const cCase& c : cases)
    {
        // All cases share one world, so the squads and the recorded endings of the previous case
        // have to go first, or they would count towards this one.
        world->GetEntities().DestructAll();
        test.Gui().endings.clear();
        test.Place<cWorldTestSquad>("Ours", 2).alive = c.playerAlive;
        if (c.withEnemy)
            test.Place<cWorldTestSquad>("Theirs", 1).alive = c.enemyAlive;
        world->CheckSideDefeat(cWorld::kDefeatSlot);
        EXPECT_EQ(test.Gui().endings, c.endings) << c.playerAlive << c.enemyAlive << c.withEnemy;
    }
}

TEST_F(WorldPlayTest, ThePlayersSquadsAreSetOutInAGridAroundTheirBase)
{
    test.tree.Write("inf/Prototypes/Squads.inf", "[Alpha : cWorldTestSquad]\n{\nName = \"Alpha\"\nSide = 2\n}\n"
                                                  "[Bravo : cWorldTestSquad]\n{\nName = \"Bravo\"\nSide = 1\n}\n");
    test.game->GetPrototypes()->LoadFolder("Inf\\Prototypes\\");
    // Takes the name "Alpha1", so the squads placed below have to go on from "Alpha2".
    test.Place<cWorldTestSquad>("Alpha1", 2);
    tArray<CString> names;
    for (const char* name : {"Alpha", "Alpha", "Alpha"})
        names.Add(name);
    world->PlaceMultiplayerSquads(names);
    const auto& placed = [this](const char* name) -> cWorldTestEntity& {
        return static_cast<cWorldTestEntity&>(*world->GetEntities().Get(name));
    };
    // Neighbours stand 10 units apart. Three squads make two columns: the first two share y 195 at
    // x 190 and 200, and the third starts the next row at x 190, y 205.
    EXPECT_EQ(placed("Alpha2").position, (tVec3<float>{190, 195, 0}));
    EXPECT_EQ(placed("Alpha3").position, (tVec3<float>{200, 195, 0}));
    EXPECT_EQ(placed("Alpha4").position, (tVec3<float>{190, 205, 0}));
    // A squad made from a prototype has to be initialised exactly once after it is copied into the
    // world.
    EXPECT_EQ(placed("Alpha4").initialisations, 1);

    tVec3<float> flag;
    EXPECT_FALSE(world->FindHQFlag(1, flag)) << "no flag yet";
    test.Place<cWorldTestFlag>("Base", 1).position = {50, 60, 0};
    ASSERT_TRUE(world->FindHQFlag(1, flag));
    EXPECT_EQ(flag, (tVec3<float>{50, 60, 0})) << "the side's flag is its headquarters";
    EXPECT_FALSE(world->FindHQFlag(2, flag)) << "the other side has none";
    cPostedLines lines;
    // The three Alphas are removed so that the next call lays out its own two names only.
    names.FreeToEmpty();
    for (const char* name : {"Bravo", "Charlie"})
        names.Add(name);
    EXPECT_NO_THROW(world->PlaceMultiplayerSquads(names)) << "a name from a peer the prototypes lack";
    // Half of one column of 10 units is taken from x, 50 - 5 = 45, and half of two rows from y, 60
    // - 10 = 50. "Charlie" cannot be made but still counts towards the size of the grid.
    EXPECT_EQ(placed("Bravo1").position, (tVec3<float>{45, 50, 0})) << "the flag is the side's base: one column, two rows";
    EXPECT_EQ(world->GetEntities().Find("Charlie1"), nullptr);
}

TEST_F(WorldPlayTest, ResizingPlacesTheOldContentByTheAnchor)
{
    struct cCase
    {
        int anchor;
        float ox, oy;
    };
    // The map grows by 64 in x and 32 in y. The remainder of anchor / 3 gives the old content all,
    // half or none of the x growth, and the quotient gives it none, half or all of the y growth.
    // Anchor 4 has remainder 1 and quotient 1, so it moves by 32 and 16. Anchor 9 lies past the
    // three rows and gets the last row's offset, like 6.
    const cCase cases[] = {{0, 64, 0},  {1, 32, 0},  {2, 0, 0},  {3, 64, 16}, {4, 32, 16},
                           {5, 0, 16}, {6, 64, 32}, {7, 32, 32}, {8, 0, 32}, {9, 64, 32}};
    for (const cCase& c : cases)
    {
        cWorld& resized = test.NewWorld(65, 65);
        cWorldTestUnit& unit = test.Place<cWorldTestUnit>("Rifle");
        unit.position = {10, 20, 5};
        // Drops the lines written while the world was built, so that the list below holds only
        // what Resize does.
        test.parts.clear();
        resized.Resize(c.anchor, 129, 97);
        // Besides the shift in x and y, the unit is put back on the ground: its z goes from 5 to
        // 0.
        EXPECT_EQ(unit.position, (tVec3<float>{10 + c.ox, 20 + c.oy, 0})) << c.anchor;
        const auto& maps = static_cast<const cStandInTerrainMaps&>(*resized.GetTerrainMaps());
        EXPECT_EQ(maps.offsetX, c.ox) << c.anchor;
        EXPECT_EQ(maps.offsetY, c.oy) << c.anchor;
        EXPECT_EQ(resized.GetWidth(), 129.0f);
        // 129 points span 128 cells, and 128 / 8 gives 16 sectors, so the scene's grid is laid out
        // again for the new size.
        EXPECT_EQ(static_cast<const cStandInScene&>(*resized.GetScene()).gridColumns, 16);
        // Every part that depends on the size of the maps is taken down before the first is made
        // again, and the landscape mesh comes last in both halves.
        EXPECT_EQ(test.parts, (std::vector<std::string>{"-colour coder", "-fog of war", "-height server",
                                                         "-landscape mesh", "+colour coder", "+height server",
                                                         "+fog of war", "+landscape mesh"}));
    }
    // 5000 is over the limit of 4097. The size has to be checked before any part is taken down, or
    // the world would be left half built.
    EXPECT_THROW(test.World().Resize(4, 5000, 65), cException);
    EXPECT_EQ(test.World().GetWidth(), 129.0f) << "a refused size changes nothing";
}

TEST_F(WorldPlayTest, TheLowResolutionHeightMapAveragesTheHeightsAroundEachCell)
{
    auto maps = std::make_unique<cHeightMaps>();
    // Moving the owning pointer below does not move the object, so this reference stays usable
    // while the world owns the maps.
    cHeightMaps& heights = *maps;
    // All rows are alike, so only the columns an average covers affect its result.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            heights.height.SetCell(x, y, x);
    // The next world to be built takes these maps, so they have to be handed over before NewWorld.
    test.Services().nextTerrainMaps = std::move(maps);
    cWorld& built = test.NewWorld(33, 33);
    built.RebuildLowResHeightMap();
    // Cell 0 averages columns 0..9 (3.25), cell 1 columns 0..17 (5.25),
    // cell 3 columns 14..31 (12.25): stored as (value + 1) / 0.25.
    EXPECT_EQ(heights.lowRes.GetCell(0, 0), 17);
    EXPECT_EQ(heights.lowRes.GetCell(1, 0), 25);
    // The averaged columns run from 10 before the cell's first column to 9 after it, cut off at
    // the edges of the map. Cell 3 starts at column 24, so 14 to 33 becomes 14 to 31.
    EXPECT_EQ(heights.lowRes.GetCell(3, 2), 53);
}

TEST_F(WorldPlayTest, AHeightMapChangeGroundsTheEntitiesOverItUnlessTheyKeepTheirHeight)
{
    cWorldTestUnit& loose = test.Place<cWorldTestUnit>("Loose");
    cWorldTestUnit& kept = test.Place<cWorldTestUnit>("Kept");
    loose.position = kept.position = {3, 4, 9};
    // This flag is what makes a unit keep its height; both units start at the same place, so
    // nothing else can explain the difference below.
    kept.editorFlags = 1;
    auto& scene = static_cast<cWorldTestScene&>(*world->GetScene());
    scene.models = {&loose.model, &kept.model};
    world->OnHeightMapChanged({2, 3, 4, 5});
    EXPECT_EQ(loose.position, (tVec3<float>{3, 4, 0}));
    EXPECT_EQ(kept.position.z, 9.0f);
    // The area is a corner and a size, widened by half a unit on each side: x from 2 - 0.5 = 1.5
    // to 2 + 4 + 0.5 = 6.5, y from 3 - 0.5 = 2.5 to 3 + 5 + 0.5 = 8.5.
    EXPECT_EQ(std::vector<float>(scene.asked, scene.asked + 4), (std::vector<float>{1.5f, 2.5f, 6.5f, 8.5f}));
}

TEST_F(WorldPlayTest, PlayStartsAndStopsTheWorldAndItsEntities)
{
    cWorldTestUnit& unit = test.Place<cWorldTestUnit>("Rifle");
    auto& weather = static_cast<cWorldTestWeather&>(*world->GetWeather());
    test.tree.Write("Play.events", kPlayEvents);
    world->GetScriptEvents()->LoadEvents("Play.events");
    cESVirtualMachine& machine = *world->GetScriptMachine();

    test.game->StartGame();
    EXPECT_EQ(unit.starts, 1);
    EXPECT_TRUE(unit.activated);
    EXPECT_EQ(weather.soundState, cWorldTestWeather::ePlaying);
    // Starting attaches both events whatever their type. The type only decides later which of them
    // is run.
    ASSERT_EQ(machine.GetAttachedEventCount(), 2);
    EXPECT_EQ(Str(machine.GetAttachedEventName(0)), "Tick");
    EXPECT_EQ(Str(machine.GetAttachedEventName(1)), "Outro");
    EXPECT_TRUE(world->GetGameInProgress());
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(&world->GetLogWatcher(), &cGEQLogWatcher::Check));

    test.Advance(0);
    // Read after an advance of zero, so that the counts below are measured from here and do not
    // depend on what starting the game did to the clock.
    const int started = world->GetGameTime();
    test.Advance(100);
    EXPECT_EQ(world->GetGameTime(), started + 10) << "ten 10 ms ticks";
    cMissionStat& missionTime = test.game->GetMissionStats()->GetStat(eStatMissionTime);
    EXPECT_EQ(missionTime.GetValueRef(), started + 10);
    EXPECT_EQ(missionTime.GetKindRef(), cMissionStat::eTime) << "shown as minutes and seconds";
    auto* ticks = dynamic_cast<cESFIntConst*>(machine.GetVariable("Ticks"));
    ASSERT_NE(ticks, nullptr) << "the world's ten-a-second events ran";
    EXPECT_EQ(ticks->GetInt(nullptr), 7);
    EXPECT_EQ(machine.GetVariable("Outro"), nullptr) << "an event of another type did not";

    auto& selector = static_cast<cWorldTestSelector&>(*world->GetSelector());
    // Something has to be selected, and control taken away, for the stop below to show that it
    // undoes both.
    selector.selected.Add(&unit);
    world->SetSquadPlayerControlEnabled(false);
    EXPECT_TRUE(test.Gui().IsPlayerControlDisabled());
    EXPECT_TRUE(test.Gui().GetCursorSuppressed());

    test.game->EnterEditor();
    EXPECT_FALSE(unit.activated);
    EXPECT_EQ(weather.soundState, cWorldTestWeather::ePaused);
    EXPECT_EQ(selector.selected.count, 0);
    EXPECT_EQ(machine.GetAttachedEventCount(), 0);
    // Stopping removes every variable, the world's own "ThisWorld" included, so the next start has
    // to set that one again.
    EXPECT_EQ(machine.GetVariableCount(), 0);
    EXPECT_FALSE(test.Gui().IsPlayerControlDisabled()) << "stopping gives the player control back";
    // A callback left registered would go on checking the log while the level is edited.
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(&world->GetLogWatcher(), &cGEQLogWatcher::Check));
    const int frames = world->GetFrameCounter();
    test.Advance(100);
    EXPECT_EQ(world->GetGameTime(), started + 10) << "game time stands while editing";
    EXPECT_EQ(world->GetFrameCounter(), frames + 10) << "frames are counted all the same";

    test.game->StartGame();
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(&world->GetLogWatcher(), &cGEQLogWatcher::Check))
        << "played again, the watcher is registered once more";
    EXPECT_EQ(machine.GetVariable("ThisWorld"), world) << "the scripts find their world again";
    EXPECT_EQ(machine.GetAttachedEventCount(), 2);
}

TEST_F(WorldPlayTest, GivingControlBackReleasesTheCamera)
{
    auto& camera = static_cast<cCameraController&>(*world->GetCameraController());
    // These settings differ from what the release sets, so each check below can only pass if the
    // call really resets it.
    camera.SetFreeCameraMode(true);
    camera.SetMaxSpeed(5.0f);
    world->SetSquadPlayerControlEnabled(true);
    EXPECT_FALSE(camera.GetFreeCameraMode());
    EXPECT_EQ(*camera.GetMaxSpeed(), 10000.0f);
    EXPECT_EQ(camera.GetFollowTarget(), nullptr);
    EXPECT_EQ(camera.GetAutoRotationTarget(), 0.0f);
}

TEST_F(WorldPlayTest, ASquadMayUseACommandTheFirstSelectedSquadKnowsOrAloneWhatItKnows)
{
    constexpr int kMove = 1, kFire = 7;
    cWorldTestSquad& asked = test.Place<cWorldTestSquad>("Alpha");
    asked.commands = {kMove};
    cWorldTestSquad& other = test.Place<cWorldTestSquad>("Bravo");
    other.commands = {kFire};
    auto& selector = static_cast<cWorldTestSelector&>(*world->GetSelector());
    EXPECT_FALSE(world->CanSquadUse(asked, kMove)) << "nothing selected: no squad knows it";
    // A unit that is no squad comes first in the selection, so the search has to skip it to reach
    // "Alpha".
    selector.selected.Add(&test.Place<cWorldTestUnit>("Loner"));
    selector.selected.Add(&asked);
    selector.selected.Add(&other);
    struct cCase
    {
        bool singleSquad;
        int command;
        bool expected;
    };
    const cCase cases[] = {
        {false, kMove, true}, {false, kFire, false}, {false, 3, false}, // the first selected squad, not the others
        {true, kMove, true},  {true, kFire, false}, {true, 3, false},   // the squad asked about alone
    };
    for (const cCase& c : cases)
    {
        // With the flag set the squad asked about answers for itself; without it the first
        // selected squad answers for everyone.
        world->SetSingleSquadTest(c.singleSquad);
        EXPECT_EQ(world->CanSquadUse(asked, c.command), c.expected) << c.singleSquad << " " << c.command;
    }
    // Not selected, and the only squad knowing command 3, so the two modes have to give opposite
    // answers for it.
    cWorldTestSquad& outside = test.Place<cWorldTestSquad>("Charlie");
    outside.commands = {3};
    EXPECT_TRUE(world->CanSquadUse(outside, 3)) << "alone, also when not selected";
    world->SetSingleSquadTest(false);
    EXPECT_FALSE(world->CanSquadUse(outside, 3)) << "the first selected squad does not know it";
    EXPECT_TRUE(world->CanSquadUse(other, kMove)) << "whichever squad asks, the first selected one answers";
}

TEST_F(WorldPlayTest, TheStartingObjectivesAreActivatedByName)
{
    test.tree.Write("goals.txt", "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\nBridge\tArena\tTake it\tLong\n"
                                 "Hill\tArena\tHold it\tLong\n");
    test.game->GetMissionObjectives()->LoadMissionObjectives("goals.txt");
    // The doubled and the trailing separator leave empty names, which have to be skipped: the
    // count below is two, not four.
    world->SetStartingMissionObjectives("Bridge||Hill|");
    world->ActivateStartingObjectives();
    const cActiveMissionObjectives& active = *world->GetMissionObjectives();
    ASSERT_EQ(active.GetCount(), 2);
    EXPECT_NE(active.Find("Bridge"), nullptr);
    EXPECT_NE(active.Find("Hill"), nullptr);
}

TEST_F(WorldPlayTest, TheTerrainTableReadsTheTerrainTypesOfTheCurrentWorld)
{
    test.tree.Write("terrain.inf", "[Open : cTerrainTableEntry]\n{\nName = \"Open\"\nID = 0\n}\n"
                                   "[Road : cTerrainTableEntry]\n{\nName = \"Road\"\nID = 1\n}\n");
    cTerrainTable& table = *test.game->GetTerrainTable();
    table.Load("terrain.inf");
    cPostedLines quiet;
    EXPECT_EQ(Str(table.GetEntryAt({15, 15, 0})->GetName()), "Open") << "a world without the map";
    // A world takes its terrain maps when it is built, so they are set before NewWorld. The table
    // is not loaded again; it follows the current world by itself.
    test.Services().nextTerrainMaps = std::make_unique<cTerrainTypes>();
    test.NewWorld(41, 41);
    // With cells of 10 units, 15 falls into cell 1 on both axes, and the 1 stored there is the ID
    // of "Road".
    EXPECT_EQ(Str(table.GetEntryAt({15, 15, 0})->GetName()), "Road");
    // 500 / 10 is far past the last column and is held at 3, and -20 is held at row 0.
    EXPECT_EQ(Str(table.GetEntryAt({500, -20, 0})->GetName()), "Road") << "outside: the nearest edge cell";
}
