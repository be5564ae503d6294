// Level and save-game files: their bytes, their round trip, the loading
// order and what a broken or hostile file does.
#include "Game/App/World/World.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/WorldTestSupport.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The level file itself is in this list, so comparing two maps from LevelFiles covers the main
// file and its companions in one go.
constexpr const char* kSideFiles[] = {".level", ".world", ".entity", ".events", ".prevariables", ".shade"};
// The files a level save keeps the previous version of; the script events'
// writers replace theirs.
constexpr const char* kBackedUpFiles[] = {".level", ".world", ".entity", ".shade"};
// Infantry alone sets a Side here, and Place never sets one. A later check that Rifle has side 2
// therefore proves the value came through the prototype.
constexpr const char* kPrototypes = "[Infantry : cWorldTestUnit]\n{\nName = \"Infantry\"\nSide = 2\n}\n"
                                    "[Shed : cWorldTestBuilding]\n{\nName = \"Shed\"\n}\n"
                                    "[Soldier : cWorldTestCommandedUnit]\n{\nName = \"Soldier\"\n}\n";

// Takes an explicit size so that zero bytes survive: Bytes("\x07\0\0\0", 4) gives four bytes,
// where a plain string conversion would stop after the first. Bytes("", 1) yields the single zero
// byte that ends a path.
std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// The float is copied as it lies in memory, four bytes in the machine's own order, to match the
// raw sizes in the file headers.
std::string FloatBytes(float value) { return Bytes(&value, sizeof value); }

// Terrain maps that note the file version their reader sees.
class cVersionNotingMaps : public cStandInTerrainMaps
{
public:
    // Holds a reference to the caller's vector, which must outlive the world these maps are handed
    // to. The notes stay readable after a load has replaced that world.
    explicit cVersionNotingMaps(std::vector<int>& versions) : cStandInTerrainMaps(0, 0), m_Versions(versions) {}
    void Serialize(cFile& file, bool reading) override
    {
        m_Versions.push_back(cGame::Existing()->GetFileVersion());
        cStandInTerrainMaps::Serialize(file, reading);
    }

private:
    std::vector<int>& m_Versions;
};

// Each test gets its own fixture, with a fresh game and data tree, so files and worlds left by one
// test are not seen by the next. Tests write files through the game, alter their bytes by offset
// or text search, load them again and check the resulting world.
class WorldFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The prototypes must be on disk before LoadFolder runs, and loaded before any Place call,
        // which clones them by name. The folder is written with slashes and asked for with
        // backslashes and another case, so the setup also leans on the game's path lookup.
        test.tree.Write("inf/Prototypes/Test.inf", kPrototypes);
        test.game->GetPrototypes()->LoadFolder("Inf\\Prototypes\\");
        // The dotted folder serves the test of side file names, where a dot in a folder must not
        // be taken for the start of an extension.
        for (const char* folder : {"levels", "saves", "maps", "maps.v2"})
            test.tree.MakeFolder(folder);
    }

    // A world with a unit and a building made from their prototypes.
    cWorld& FilledWorld(float size = 65.0f)
    {
        // The world has to exist before the Place calls, since they add to the game's current
        // world. Position, side and name differ between the two entities, so a mix-up after
        // loading shows.
        cWorld& world = test.NewWorld(size, size);
        world.SetLevelID("Arena");
        world.SetAmbientColor({10, 20, 30});
        world.GetScenarioProps()->SetDescription("Two hills");
        Place("Rifle", "Infantry", {1, 1, 0});
        Place("Barn", "Shed", {4, 4, 0});
        return world;
    }

    // Clones the named prototype, then sets name and position before the entity joins the world's
    // collection. The static cast requires a prototype whose class derives from cWorldTestEntity,
    // as those in kPrototypes must.
    cWorldTestEntity& Place(const char* name, const char* prototype, const tVec3<float>& position)
    {
        auto* entity = static_cast<cWorldTestEntity*>(
            test.game->GetPrototypes()->Get(prototype)->Clone(nullptr));
        entity->SetName(name);
        entity->position = position;
        test.World().GetEntities().AddObject(entity);
        return *entity;
    }

    // Looks the entity up in the current world on each call. After a load, call it again: a
    // reference taken earlier belongs to the world that was replaced.
    cWorldTestEntity& Entity(const char* name) const
    {
        return static_cast<cWorldTestEntity&>(*test.World().GetEntities().Get(name));
    }

    // Takes the path without its extension and keys the contents by extension, so a whole saved
    // level can be compared with a single EXPECT_EQ.
    std::map<std::string, std::string> LevelFiles(const std::string& base) const
    {
        std::map<std::string, std::string> files;
        for (const char* extension : kSideFiles)
            files[extension] = test.tree.Read(base + extension);
        return files;
    }

    void LoadLevel(const char* path) { test.game->LoadOrSaveLevel(path, cGame::kLoadMode); }

    // The load fails with a file error and leaves the game without a world.
    void ExpectRefused(const std::string& what, const std::function<void()>& load)
    {
        // ADD_FAILURE does not end the function, so after a load that wrongly succeeds, or fails
        // with another kind of error, the world checks below still run and the caller's loop goes
        // on to its next case. The label in what tells the cases apart.
        try
        {
            load();
            ADD_FAILURE() << what << ": loaded";
        }
        catch (const cFileException& error)
        {
            // A refusal has to name the file it concerns, so an error with an empty file name
            // counts as a failure too.
            EXPECT_FALSE(error.GetFileName().IsEmpty()) << what << ": " << Str(error.GetMessage());
        }
        catch (const cException& error)
        {
            ADD_FAILURE() << what << ": " << Str(error.GetMessage());
        }
        // Both the game's pointer and the global current world must be cleared. Callers that make
        // a world just before the load thereby also prove that the load removed it.
        EXPECT_EQ(test.game->GetWorld(), nullptr) << what;
        EXPECT_EQ(cWorld::GetCurrent(), nullptr) << what;
    }

    cWorldTestGame test;
};
} // namespace

TEST_F(WorldFilesTest, ANewLevelIsTheHeaderTheTagsAndEmptySideFiles)
{
    test.NewWorld(257, 257);
    test.World().SaveLevel("levels/new.level");
    // The layout that later tests edit by offset: 13 characters of title at 0, the version at 13,
    // width at 17, height at 21, the World tag at 25 and the terrain tag at 30. The size 257.0f is
    // 0x43808000, stored low byte first as 00 80 80 43.
    const std::string expected = std::string("Vantrel level") + Bytes("\x07\0\0\0", 4) + Bytes("\0\x80\x80\x43", 4) +
                                 Bytes("\0\x80\x80\x43", 4) + "World" + "TerrainMaps";
    EXPECT_EQ(test.tree.Read("levels/new.level"), expected);
    EXPECT_NE(test.tree.Read("levels/new.world").find("[World : cWorld]"), std::string::npos);
    // Sections open with a square bracket, so a file without one holds no entity, whatever else is
    // written in it.
    EXPECT_EQ(test.tree.Read("levels/new.entity").find('['), std::string::npos) << "no entity";
    for (const char* extension : {".events", ".prevariables"})
        EXPECT_EQ(test.tree.Read(std::string("levels/new") + extension), "\r\n") << "no event, no variable";
    EXPECT_EQ(test.tree.Read("levels/new.shade"), "");
}

TEST_F(WorldFilesTest, ALevelLoadsAndSavesBackByteForByteKeepingTheOldFiles)
{
    FilledWorld().SaveLevel("levels/arena.level");
    const auto saved = LevelFiles("levels/arena");
    // The section heading pairs the entity's name with its prototype's name, which is how loading
    // can find the prototype to build it from.
    EXPECT_NE(saved.at(".entity").find("[Rifle / Infantry]"), std::string::npos) << saved.at(".entity");

    LoadLevel("levels/arena.level");
    cWorld& world = test.World();
    EXPECT_EQ(Str(world.GetLevelID()), "Arena");
    EXPECT_EQ(world.GetWidth(), 65.0f);
    EXPECT_EQ(Str(world.GetScenarioProps()->GetDescription()), "Two hills") << "read into the world's own object";
    EXPECT_EQ(Entity("Rifle").position, (tVec3<float>{1, 1, 0}));
    EXPECT_EQ(Entity("Rifle").side, 2) << "made from its prototype";
    // Loading reinitialises an entity once; a second pass would show here as 2.
    EXPECT_EQ(Entity("Rifle").reinits, 1);
    EXPECT_FALSE(world.GetGameInProgress());

    // Saving over the same path does two jobs: equal bytes show that loading lost nothing, and the
    // earlier files have to move aside to names such as levels/arena.level.back.
    world.SaveLevel("levels/arena.level");
    EXPECT_EQ(LevelFiles("levels/arena"), saved);
    for (const char* extension : kBackedUpFiles)
    {
        const std::string backup = std::string("levels/arena") + extension + ".back";
        EXPECT_EQ(test.tree.Read(backup), saved.at(extension)) << backup;
    }
}

TEST_F(WorldFilesTest, ALevelSavedOutsideTheDataTreeOpensAgainWithItsEntities)
{
    // Where a person's Save As may put it: a folder of their own.
    const cTempTree outside;
    outside.MakeFolder("Mine");
    // The path is absolute and lies in a second temporary tree, so the side files can be found
    // only by staying beside the level file, not by looking under the data root.
    const CString path = (outside.Root() / "Mine" / "arena.level").string().c_str();
    FilledWorld().SaveLevel(path);
    EXPECT_TRUE(fs::exists(outside.Root() / "Mine" / "arena.world"));

    LoadLevel(path);
    EXPECT_EQ(Str(test.World().GetLevelID()), "Arena") << "the world file beside it is read";
    EXPECT_EQ(test.World().GetEntities().GetCount(), 2);
    EXPECT_EQ(Entity("Rifle").position, (tVec3<float>{1, 1, 0}));
    EXPECT_EQ(Entity("Rifle").side, 2);
    EXPECT_EQ(Entity("Barn").position, (tVec3<float>{4, 4, 0}));
}

TEST_F(WorldFilesTest, ALevelHoldingAValueThatIsNotANumberSavesWithZeroInItsPlaceAndSaysSo)
{
    // The border width is set after the world is filled and is the one value spoiled, so the other
    // checks can show that the rest of the file is unharmed.
    FilledWorld().SetBorderWidth(std::numeric_limits<float>::quiet_NaN());
    std::vector<std::string> warnings;
    WarningLog.SetLineTap([&](const CString& line) { warnings.emplace_back(line.GetString()); });
    test.World().SaveLevel("levels/broken.level");
    // The tap captures a local vector by reference, so it is removed once the save is done. This
    // also keeps lines logged by the load out of the exact comparison at the end.
    WarningLog.SetLineTap(nullptr);

    LoadLevel("levels/broken.level");
    EXPECT_EQ(test.World().GetBorderWidth(), 0.0f);
    EXPECT_EQ(Str(test.World().GetLevelID()), "Arena") << "everything else is saved";
    EXPECT_EQ(Entity("Barn").position, (tVec3<float>{4, 4, 0}));
    // Comparing the whole list demands exactly one warning, and that it names the file, the item
    // and the section, so that a person can find the value.
    EXPECT_EQ(warnings, std::vector<std::string>{"levels/broken.world: values that were not numbers are written as 0: "
                                                 "the item \"BorderWidth\" in [World : cWorld]"});
}

TEST_F(WorldFilesTest, TheHeaderIsReadUncheckedAndOldVersionsAreWrittenAsTheCurrentOne)
{
    std::vector<int> versions;
    test.NewWorld(65, 65).SaveLevel("levels/old.level");
    std::string level = test.tree.Read("levels/old.level");
    // The replacement is also 13 characters long, which keeps the version at 13 and the tag at 25
    // where the next edits expect them.
    level.replace(0, 13, "Something els");
    // The version is stored low byte first and its other three bytes are zero, so changing this
    // byte alone turns 7 into 4.
    level[13] = 4;
    level.replace(25, 5, "Wurld");
    test.tree.Write("levels/old.level", level);

    // The maps must be set before the load, because the world made during the load takes them.
    test.Services().nextTerrainMaps = std::make_unique<cVersionNotingMaps>(versions);
    LoadLevel("levels/old.level");
    EXPECT_EQ(versions, std::vector<int>{4}) << "the terrain reader sees the file's version";
    EXPECT_EQ(test.game->GetFileVersion(), 4);

    test.World().SaveLevel("levels/old.level");
    // The 4 is from the load and the 7 from the save. The save must therefore raise the game's
    // file version before the maps are written, or their layout would disagree with the header.
    EXPECT_EQ(versions, (std::vector<int>{4, 7})) << "the maps are written in the current layout";
    const std::string saved = test.tree.Read("levels/old.level");
    EXPECT_EQ(saved.substr(0, 17), std::string("Vantrel level") + Bytes("\x07\0\0\0", 4));
}

TEST_F(WorldFilesTest, TerrainMapCellsTravelWithTheLevel)
{
    // The version is passed as a function because the maps are built before the load has read the
    // header; a number taken now could be out of date by the time they are read.
    const auto version = [this] { return test.game->GetFileVersion(); };
    auto maps = std::make_unique<cTerrainMapServer>(65.0f, 65.0f, version);
    // Moving the unique_ptr below hands over the server without moving the object, so this
    // reference still points at the map once the world has it.
    cTerrainMap& heights = *maps->FindMap("HeightMap");
    test.Services().nextTerrainMaps = std::move(maps);
    test.NewWorld(65, 65);
    heights.SetValue(3, 4, 777);
    test.World().SaveLevel("levels/terrain.level");

    // This server is made while the first world still stands, so its height map cannot share the
    // old one's address. The address comparison after the load then shows that the new maps were
    // really used.
    test.Services().nextTerrainMaps = std::make_unique<cTerrainMapServer>(65.0f, 65.0f, version);
    LoadLevel("levels/terrain.level");
    const cWorldTerrainMap& loaded = *test.World().GetTerrainMaps()->FindMap("HeightMap");
    EXPECT_NE(&loaded, &heights);
    EXPECT_EQ(loaded.GetCell(3, 4), 777);
    // The mirrored cell must stay 0, which catches a reader or writer that swaps the two
    // coordinates.
    EXPECT_EQ(loaded.GetCell(4, 3), 0);
}

// A crater lowers the ground in play; the save keeps it, so that a loaded
// game plans, stands and sees on the ground the saved one had. A save of
// the older layout, which ends at the level's path, plays on the level's
// ground; one whose maps were cut short is refused.
TEST_F(WorldFilesTest, TheGroundAsPlayLeftItTravelsWithTheSaveGame)
{
    // The level is saved at 777 and the game at 650, so the height found after a load tells which
    // of the two files it came from.
    constexpr int kGround = 777, kCrater = 650;
    const auto version = [this] { return test.game->GetFileVersion(); };
    const auto freshMaps = [&] {
        test.Services().nextTerrainMaps = std::make_unique<cTerrainMapServer>(65.0f, 65.0f, version);
    };
    freshMaps();
    test.NewWorld(65, 65);
    // SetValue is reached through cTerrainMap, while the world hands out its maps by a more
    // general type, hence the cast. The reference form throws if the map is of another class.
    auto& heights = dynamic_cast<cTerrainMap&>(*test.World().GetTerrainMaps()->FindMap("HeightMap"));
    heights.SetValue(3, 4, kGround);
    test.World().SaveLevel("levels/terrain.level");
    heights.SetValue(3, 4, kCrater);
    test.World().SaveGame("saves/one.sgam", "levels/terrain.level");
    const std::string save = test.tree.Read("saves/one.sgam");
    // Everything before the tag is the older layout, so cutting the save here produces an older
    // file without having to write one by hand.
    const size_t mapsAt = save.find(cTerrainMapServer::kTag);
    ASSERT_NE(mapsAt, std::string::npos);

    struct cCase
    {
        const char* what;
        std::string bytes;
        int height; // at the crater; kRefused: the load fails
    };
    constexpr int kRefused = -1;
    const cCase cases[] = {
        {"the save as written", save, kCrater},
        {"an older save without the maps", save.substr(0, mapsAt), kGround},
        {"maps cut short", save.substr(0, save.size() - 100), kRefused},
    };
    for (const cCase& c : cases)
    {
        // Side files are found by the save's own name, so each case copies those of saves/one next
        // to the altered saves/two. Only the main file differs between cases.
        test.tree.Write("saves/two.sgam", c.bytes);
        for (const char* extension : {".world", ".entity", ".variables", ".messages"})
            test.tree.Write(std::string("saves/two") + extension, test.tree.Read(std::string("saves/one") + extension));
        // The small world gives the load something to replace. It must be made before freshMaps,
        // since a new world takes the maps waiting in the services and would leave none of these
        // for the load.
        test.NewWorld(9, 9);
        freshMaps();
        if (c.height == kRefused)
        {
            ExpectRefused(c.what, [this] { test.game->LoadSavegame("saves/two.sgam", cGame::kLoadMode, ""); });
            // A refused load leaves no world, so the height check below would have nothing to
            // read.
            continue;
        }
        test.game->LoadSavegame("saves/two.sgam", cGame::kLoadMode, "");
        EXPECT_EQ(test.World().GetTerrainMaps()->FindMap("HeightMap")->GetCell(3, 4), c.height) << c.what;
    }
}

TEST_F(WorldFilesTest, SideFilesAreNamedByTheFileNameUpToItsLastDot)
{
    struct cCase
    {
        const char* path;
        const char* world;
    };
    // In the first path the only dot is in the folder, so the extension is added to the whole
    // name. In the second only the last dot counts: arena.v2.level becomes arena.v2.world, not
    // arena.world.
    for (const cCase& c : {cCase{"maps.v2/arena", "maps.v2/arena.world"},
                           cCase{"maps/arena.v2.level", "maps/arena.v2.world"},
                           cCase{"maps.v2/arena.level", "maps.v2/arena.world"}})
    {
        test.NewWorld(9, 9).SaveLevel(c.path);
        EXPECT_TRUE(fs::exists(test.tree.Root() / c.world)) << c.path;
        LoadLevel(c.path);
        EXPECT_EQ(test.World().GetWidth(), 9.0f) << c.path;
    }
}

TEST_F(WorldFilesTest, ASaveGameNamesItsLevelAndLoadsOverIt)
{
    FilledWorld().SaveLevel("levels/arena.level");
    // The level is loaded back before play is imitated, so the changes below exist in the game
    // alone and the level file keeps the old values to compare against.
    LoadLevel("levels/arena.level");
    Entity("Rifle").position = {5, 5, 0};
    Entity("Rifle").health = 40;
    Entity("Barn").position = {9, 9, 0};
    test.World().SetGameTime(1234);
    cESGlobalVariables::Instance()->Add("Kills", new cInt(3), true);
    test.World().SaveGame("saves/one.sgam", "levels/arena.level");

    const std::string save = test.tree.Read("saves/one.sgam");
    // The save's layout: four characters, the version at 4, width at 8, height at 12, then the
    // level's path from 16, closed by a zero byte.
    EXPECT_EQ(save, std::string("VGAM") + Bytes("\x07\0\0\0", 4) + FloatBytes(65) + FloatBytes(65) +
                        "levels/arena.level" + Bytes("", 1) + cStandInTerrainMaps::kTag)
        << "the terrain maps as play left them follow the level's path";
    for (const char* extension : {".world", ".entity", ".variables", ".messages"})
        EXPECT_TRUE(fs::exists(test.tree.Root() / (std::string("saves/one") + extension))) << extension;
    EXPECT_FALSE(fs::exists(test.tree.Root() / "saves/one.shade"));
    // The barn is static, so its move to 9, 9 is not saved. That is why it stands at 4, 4 again
    // after the load.
    EXPECT_EQ(test.tree.Read("saves/one.entity").find("Barn"), std::string::npos);

    // The level grew since the game was saved.
    std::string level = test.tree.Read("levels/arena.level");
    const float grown[2] = {129, 129};
    // Bytes 17 to 24 are the level's width and height. The save's header still says 65, so a
    // loaded width of 129 can only be the level's.
    level.replace(17, 8, Bytes(grown, sizeof grown));
    test.tree.Write("levels/arena.level", level);

    test.game->LoadSavegame("saves/one.sgam", cGame::kLoadMode, "");
    cWorld& world = test.World();
    EXPECT_EQ(world.GetWidth(), 129.0f) << "the level's size wins";
    EXPECT_EQ(world.GetGameTime(), 1234);
    EXPECT_TRUE(world.GetGameInProgress());
    EXPECT_EQ(Entity("Rifle").position, (tVec3<float>{5, 5, 0})) << "the save's entities are read after the level's";
    EXPECT_EQ(Entity("Rifle").health, 40);
    EXPECT_EQ(Entity("Rifle").side, 2) << "what the save does not hold comes from the level";
    EXPECT_EQ(Entity("Barn").position, (tVec3<float>{4, 4, 0})) << "static entities come from the level";
    const auto* kills = dynamic_cast<const cInt*>(cESGlobalVariables::Instance()->Find("Kills"));
    ASSERT_NE(kills, nullptr) << "the script globals come back with the game";
    EXPECT_EQ(kills->GetValue(), 3);
}

TEST_F(WorldFilesTest, OrdersAimedAtEntitiesComeBackAimedAtThemFromASaveGame)
{
    FilledWorld();
    for (const char* name : {"Hunter", "Stray", "Walker"})
        Place(name, "Soldier", {2, 2, 0});
    test.World().SaveLevel("levels/arena.level");
    LoadLevel("levels/arena.level");
    // The lambda looks the soldier up by name at each call, so the same lambda reaches the old
    // world's orders before the load and the new world's after it.
    const auto& orderOf = [&](const char* name) -> cAICommand& {
        return static_cast<cWorldTestCommandedUnit&>(Entity(name)).command;
    };
    orderOf("Hunter") = cAICommand(7, cCommandTarget(&Entity("Rifle")));
    orderOf("Stray") = cAICommand(7, cCommandTarget(&Entity("Barn")));
    orderOf("Walker") = cAICommand(1, cCommandTarget(tVec3<float>{6, 7, 0}));
    test.World().SaveGame("saves/one.sgam", "levels/arena.level");
    // The barn of the save was renamed since: no entity answers to it.
    std::string entities = test.tree.Read("saves/one.entity");
    // A saved order refers to its target by name. The barn has no section of its own in the save,
    // so the text found here belongs to Stray's order.
    const std::string barn = "EntityName = Barn";
    const size_t at = entities.find(barn);
    ASSERT_NE(at, std::string::npos) << entities;
    entities.replace(at, barn.size(), "EntityName = Shack");
    test.tree.Write("saves/one.entity", entities);

    test.game->LoadSavegame("saves/one.sgam", cGame::kLoadMode, "");
    const auto& order = [&](const char* name) -> const cCommandTarget& { return orderOf(name).GetTarget(); };
    EXPECT_EQ(order("Hunter").GetType(), cCommandTarget::eEntity);
    // The rifle of the saved world is gone by now. Comparing with a fresh lookup shows that the
    // name was resolved to the new world's entity and that no old pointer was kept.
    EXPECT_EQ(order("Hunter").GetEntity(), &Entity("Rifle")) << "the entity of the loaded world";
    EXPECT_EQ(order("Stray").GetType(), cCommandTarget::ePosition) << "a missing entity leaves its point";
    EXPECT_EQ(order("Stray").GetEntity(), nullptr);
    EXPECT_EQ(order("Walker").GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(order("Walker").GetPos(), (tVec3<float>{6, 7, 0}));
}

TEST_F(WorldFilesTest, HostileSaveGamesAndLevelsFailCleanlyWithNoWorldLeft)
{
    test.NewWorld(65, 65).SaveLevel("levels/arena.level");
    // The header is a valid one, so the cases built on it get past the sizes and fail at the
    // level's path or at opening the level it names.
    const std::string header = std::string("VGAM") + Bytes("\x07\0\0\0", 4) + FloatBytes(65) + FloatBytes(65);
    const std::string goodLevel = test.tree.Read("levels/arena.level");
    struct cSave
    {
        const char* what;
        std::string bytes;
    };
    const cSave saves[] = {
        {"an absolute level path", header + "/etc/passwd" + Bytes("", 1)},
        {"a drive letter", header + "C:/arena.level" + Bytes("", 1)},
        {"a path climbing out", header + "../../arena.level" + Bytes("", 1)},
        {"no zero byte", header + "levels/arena.level"},
        {"an endless path", header + std::string(400, 'a') + Bytes("", 1)},
        {"an empty path", header + Bytes("", 1)},
        {"a level that is gone", header + "levels/gone.level" + Bytes("", 1)},
        {"a cut header", "VGAM\x07"},
    };
    for (const cSave& save : saves)
    {
        // A new world for each case, because the previous refusal left none, and the check that no
        // world remains would otherwise prove nothing.
        test.NewWorld(9, 9);
        test.tree.Write("saves/bad.sgam", save.bytes);
        ExpectRefused(save.what, [this] { test.game->LoadSavegame("saves/bad.sgam", cGame::kLoadMode, ""); });
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own case: every ordered comparison with it is false, so a test written as too
    // small or too large would let it through. Both ends of the range and infinity are tried as
    // well.
    for (const float size : {0.0f, 0.5f, 4098.0f, -1.0f, nan, std::numeric_limits<float>::infinity()})
    {
        std::string level = goodLevel;
        // Only the width at 17 is replaced; the height stays at 65, so one bad side is enough for
        // a refusal.
        level.replace(17, 4, FloatBytes(size));
        test.tree.Write("levels/bad.level", level);
        test.NewWorld(9, 9);
        ExpectRefused("size " + std::to_string(size), [this] { LoadLevel("levels/bad.level"); });
    }
    // Twenty bytes are the title, the version and three of the width's four bytes, so the file
    // ends in the middle of a number.
    test.tree.Write("levels/bad.level", goodLevel.substr(0, 20));
    ExpectRefused("a cut level", [this] { LoadLevel("levels/bad.level"); });
    // The level file itself is intact here, so the refusal must come from its missing companion.
    fs::remove(test.tree.Root() / "levels/arena.world");
    ExpectRefused("a missing side file", [this] { LoadLevel("levels/arena.level"); });

    // Clearing the trace first ensures that the "present" found below comes from this update and
    // not from an earlier frame.
    test.trace.Clear();
    test.game->Update();
    EXPECT_NE(test.trace.Text().find("present"), std::string::npos) << "frames go on without a world";
}

TEST_F(WorldFilesTest, LoadingALevelShowsItsProgressInOrder)
{
    FilledWorld().SaveLevel("levels/arena.level");
    // Drops what was reported before the load, so the list holds this load's steps alone.
    test.Gui().progress.clear();
    LoadLevel("levels/arena.level");
    // With two entities, reading climbs from 2 by 5.5 each to 7.5 and 13, and initialising climbs
    // by 20 each to 33 and 53. These values are exact as floats, so plain equality is enough.
    EXPECT_EQ(test.Gui().progress, (std::vector<float>{1, 2, 7.5f, 13, 33, 53, 53, 73, 78, 100}))
        << "two entities: each read fills half of 11, each initialised half of 40";
}

TEST_F(WorldFilesTest, LoadingReplacesTheWorldResumesAndRemembersTheLevel)
{
    const fs::path config = test.tree.Root() / "config";
    // Points the app's settings into the temporary tree, so the list of recent files starts empty
    // and the settings of whoever runs the test are left alone. The inner block ends the app's
    // life before the variable is removed again.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    {
        CVantrelApp app;
        app.SetRegistryKey(CVantrelApp::kRegistryKey);
        app.LoadStdProfileSettings(CVantrelApp::kRecentFileCount);
        FilledWorld().SaveLevel("levels/arena.level");
        EXPECT_EQ(app.GetRecentFileCount(), 0) << "saving does not touch the recent files";

        cWorld* old = &test.World();
        test.World().Start();
        test.game->Pause();
        // Making the first world has left its own entries, so they are cleared to let the search
        // below see the load's entries only.
        test.parts.clear();
        LoadLevel("levels/arena.level");
        EXPECT_FALSE(test.game->IsPaused()) << "loading resumes a paused game";
        EXPECT_STREQ(app.GetLastRecentFile(), "levels/arena.level");
        EXPECT_NE(&test.World(), old);
        const auto deleted = std::find(test.parts.begin(), test.parts.end(), "-scene");
        const auto made = std::find(test.parts.begin(), test.parts.end(), "+scene");
        // If the old scene were never deleted, the first search would give end(), which is less
        // than nothing, and the check would fail as it should.
        EXPECT_LT(deleted, made) << "the old world is gone before the new one is made";
        // An old world left behind in the collection would raise this count to 6.
        EXPECT_EQ(test.game->GetMiscObjects()->GetCount(), 5)
            << "the formations, the entity events, the movement sets, the mark server and the one world";
    }
    unsetenv("XDG_CONFIG_HOME");
}

TEST_F(WorldFilesTest, ThePlantBenderReadsFromTheWorldFileWhereTheOldEmptySectionStillLoads)
{
    FilledWorld().SaveLevel("levels/arena.level");
    std::string text = test.tree.Read("levels/arena.world");
    const size_t start = text.find("[PlantBender : cPlantBender]");
    ASSERT_NE(start, std::string::npos) << text;
    const size_t end = text.find('}', start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_NE(text.substr(start, end - start).find("WindFrequency"), std::string::npos) << text;
    // Levels written before the bender existed hold an empty section of another class.
    text.replace(start, end + 1 - start, "[PlantBender : cStandInPlantBender]\r\n{\r\n}");
    test.tree.Write("levels/arena.world", text);
    LoadLevel("levels/arena.level");
    auto* bender = dynamic_cast<cPlantBender*>(test.World().GetPlantBender());
    ASSERT_NE(bender, nullptr);
    // The section in the file is now empty, so 12 and 2000 are the bender's own defaults, and the
    // other class name did not stop a real cPlantBender from being made.
    EXPECT_EQ(bender->GetWindFrequency(), 12.0f);
    EXPECT_EQ(bender->GetTable().GetCount(), 2000);

    // Values unlike the defaults, so that finding 6 and 500 after the next load proves they went
    // through the file.
    bender->SetWindFrequency(6);
    bender->SetTableLength(500);
    test.World().SaveLevel("levels/arena.level");
    LoadLevel("levels/arena.level");
    // The load replaced the world and its bender with it, so the pointer has to be fetched again
    // before use.
    bender = dynamic_cast<cPlantBender*>(test.World().GetPlantBender());
    ASSERT_NE(bender, nullptr);
    EXPECT_EQ(bender->GetWindFrequency(), 6.0f);
    EXPECT_EQ(bender->GetTable().GetCount(), 500);
}
