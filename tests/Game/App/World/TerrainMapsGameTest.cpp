// The terrain maps of a level in the real game, on a copy of the bundled
// tree. A level of an older version, or one written by another set of maps
// (a map it lacks, one it holds at another size), loads with the maps it
// does not hold at their defaults and shows no box: none of that is a fault.
// A broken section of inf/TerrainMaps.inf is raised in play; in the editor
// form a map the game does without is told once and left out, while a map
// the game needs cannot be left out: no world can be made, and the editor's
// start fails with the error as a played start does. A level that stores a
// map the game does not have cannot be read whole: its maps' file is not
// written over.
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kMapsLevel = "levels/demo.level";
constexpr const char* kMapsInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kMapsFile = "inf/TerrainMaps.inf";
// Any mode but loading saves the level.
constexpr int kSaveMode = 0;
// A map of the designer's own, listed before the terrain types, broken and mended.
constexpr const char* kBrokenScratch = "[Scratch]\n{\ntype = ByteMap\n}\n";
constexpr const char* kMendedScratch = "[Scratch]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n";
// The level's header before its maps: magic, version, width, length, "World", "TerrainMaps".
constexpr size_t kVersionAt = 13;
constexpr size_t kWidthAt = 17;
constexpr size_t kMapsAt = 30 + 11;

struct cStoredMap
{
    std::string name;
    float width, height;
    std::string cells;
};

// The maps of a version 7 level's block, in their order, their cells sized
// by the kinds the copy's map file gives them.
std::vector<cStoredMap> StoredMaps(const std::string& level)
{
    float size[2];
    std::memcpy(size, level.data() + kWidthAt, sizeof size);
    cTerrainMapServer kinds(size[0], size[1], nullptr);
    std::vector<cStoredMap> maps;
    for (size_t at = kMapsAt; at < level.size();)
    {
        cStoredMap map;
        map.name = level.c_str() + at;
        at += map.name.size() + 1;
        std::memcpy(&map.width, level.data() + at, sizeof(float));
        std::memcpy(&map.height, level.data() + at + sizeof(float), sizeof(float));
        at += 2 * sizeof(float);
        const cTerrainMap* kind = kinds.FindMap(map.name.c_str());
        const size_t cellSize = kind && kind->IsA<cWordTerrainMap>() ? 2 : 1;
        map.cells = level.substr(at, size_t(map.width * map.height) * cellSize);
        at += map.cells.size();
        maps.push_back(map);
    }
    return maps;
}

std::string SizeBytes(float value) { return std::string(reinterpret_cast<const char*>(&value), sizeof value); }

// The level's header at `version`, then the maps in that version's form:
// names from version 7, sizes from version 6, "Visibility" only above 4.
std::string Level(const std::string& level, int32_t version, const std::vector<cStoredMap>& maps)
{
    std::string out = level.substr(0, kMapsAt);
    std::memcpy(out.data() + kVersionAt, &version, sizeof version);
    for (const cStoredMap& map : maps)
    {
        if (version <= kTerrainMapsSkipVisibilityUpTo && map.name == "Visibility")
            continue;
        if (version >= kTerrainMapsNamesFrom)
            out += map.name + std::string(1, '\0');
        if (version >= kTerrainMapsSizesFrom)
            out += SizeBytes(map.width) + SizeBytes(map.height);
        out += map.cells;
    }
    return out;
}

bool Exists(const cTempTree& tree, const char* file) { return std::filesystem::exists(tree.Root() / file); }

// The cells of a byte map of the game's world.
std::string ByteCells(cGame& game, const char* name)
{
    auto* maps = dynamic_cast<cTerrainMapServer*>(game.GetWorld()->GetTerrainMaps());
    const cTerrainMap& map = *maps->FindMap(name);
    return std::string(reinterpret_cast<const char*>(map.GetByteCells()), size_t(map.GetWidth() * map.GetHeight()));
}
} // namespace

TEST(TerrainMapsGame, AnOlderLevelOrOneOfAnotherSetOfMapsLoadsWithoutABoxAndTheMapsItLacksAtTheirDefaults)
{
    const cDamagedTree data;
    const std::string level = data.tree.Read(kMapsLevel);
    const std::vector<cStoredMap> stored = StoredMaps(level);
    std::map<std::string, std::string> cells;
    for (const cStoredMap& map : stored)
        cells[map.name] = map.cells;
    ASSERT_EQ(cells.count("Visibility"), 1u);
    ASSERT_NE(cells["Passability"].find_first_not_of('\0'), std::string::npos) << "the level holds passability";
    ASSERT_NE(cells["TerrainType"].find_first_not_of('\0'), std::string::npos);

    // Without its terrain types, and its passability one column narrower.
    std::vector<cStoredMap> otherSet;
    for (cStoredMap map : stored)
    {
        if (map.name == "Passability")
        {
            map.width -= 1;
            map.cells.resize(size_t(map.width * map.height));
        }
        if (map.name != "TerrainType")
            otherSet.push_back(map);
    }
    data.tree.Write("levels/old.level", Level(level, 4, stored));
    data.tree.Write("levels/other.level", Level(level, 7, otherSet));
    for (const char* side : {".world", ".entity", ".events", ".prevariables", ".shade"})
        for (const char* copy : {"levels/old", "levels/other"})
            data.tree.Write(copy + std::string(side), data.tree.Read("levels/demo" + std::string(side)));

    cTrace trace;
    cGame game(RecordingServices(trace));
    const std::string zeros(cells["Visibility"].size(), '\0');
    game.LoadOrSaveLevel("levels/old.level", cGame::kLoadMode);
    EXPECT_EQ(ByteCells(game, "Visibility"), zeros) << "a version 4 level holds none";
    EXPECT_EQ(ByteCells(game, "Passability"), cells["Passability"]);
    EXPECT_EQ(ByteCells(game, "VehiclePathfinderMap"), cells["VehiclePathfinderMap"]);
    game.LoadOrSaveLevel("levels/other.level", cGame::kLoadMode);
    EXPECT_EQ(ByteCells(game, "TerrainType"), zeros) << "not in the level";
    EXPECT_EQ(ByteCells(game, "Passability"), zeros) << "held at another size";
    EXPECT_EQ(ByteCells(game, "Visibility"), cells["Visibility"]);
    EXPECT_EQ(ByteCells(game, "VehiclePathfinderMap"), cells["VehiclePathfinderMap"]);
    EXPECT_TRUE(data.boxes.empty()) << testing::PrintToString(data.boxes);
}

namespace
{
struct cBrokenSection
{
    const char* name;
    const char* what;
    std::string from, to; // in the bundled maps file, once
    const char* message;  // a part of the error's message
    bool needed;          // a map the game looks up
};

const cBrokenSection kBrokenSections[] = {
    {"ADesignersOwnMap", "a map of the designer's own without its block size", "[TerrainType]\n",
     kBrokenScratch + std::string("[TerrainType]\n"), "section \"Scratch\", key \"BlockSize\": missing", false},
    {"AMapTheGameNeeds", "the terrain types' legend with a colour cut short", "Color = 150, 190, 90, 128", "Color = 150, 190",
     "Not enough color parameters in Inf File!", true},
};

void PrintTo(const cBrokenSection& section, std::ostream* out) { *out << section.what; }

class TerrainMapsFileGame : public testing::TestWithParam<cBrokenSection>
{
protected:
    void SetUp() override { ASSERT_TRUE(data.Replace(kMapsFile, GetParam().from, GetParam().to)); }

    // The error names the file and the fault.
    static void ExpectTheFault(const std::string& raised)
    {
        EXPECT_NE(raised.find("TerrainMaps.inf"), std::string::npos) << raised;
        EXPECT_NE(raised.find(GetParam().message), std::string::npos) << raised;
    }

    const cDamagedTree data;
    cTrace trace;
};
} // namespace

TEST_P(TerrainMapsFileGame, PlayedTheLevelDoesNotLoadAndTheErrorGoesToWhoLoadedIt)
{
    cGame game(RecordingServices(trace));
    ExpectTheFault(ThrownMessage([&] { game.LoadOrSaveLevel(kMapsLevel, cGame::kLoadMode); }));
    EXPECT_EQ(game.GetWorld(), nullptr);
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST_P(TerrainMapsFileGame, InTheEditorFormAMapTheGameDoesWithoutIsToldOnceAndLeftOutAndOneItNeedsEndsTheStart)
{
    if (GetParam().needed)
    {
        ExpectTheFault(ThrownMessage([&] { const cGame game(RecordingServices(trace, SettingsFrom(kMapsInTheEditor))); }));
        EXPECT_EQ(cGame::Existing(), nullptr) << "no world to edit";
        EXPECT_TRUE(data.boxes.empty()) << "the error is the shell's to show: " << data.boxes.front();
        return;
    }
    cGame game(RecordingServices(trace, SettingsFrom(kMapsInTheEditor)));
    ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts with its level";
    game.LoadOrSaveLevel(kMapsLevel, cGame::kLoadMode); // a second world meets the file again
    auto* maps = dynamic_cast<cTerrainMapServer*>(game.GetWorld()->GetTerrainMaps());
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->FindMap("Scratch"), nullptr) << "left out";
    EXPECT_NE(ByteCells(game, "Passability").find_first_not_of('\0'), std::string::npos) << "the level's maps loaded";
    game.LoadOrSaveLevel(kMapsLevel, kSaveMode);
    EXPECT_TRUE(Exists(data.tree, "levels/demo.level.back")) << "the level stores no map left out: it is saved";
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    ExpectTheFault(data.boxes[0]);
}

INSTANTIATE_TEST_SUITE_P(BrokenSections, TerrainMapsFileGame, testing::ValuesIn(kBrokenSections),
                         [](const testing::TestParamInfo<cBrokenSection>& info) { return info.param.name; });

namespace
{
struct cPartlyReadLevel
{
    const char* what;
    int32_t version;
    const char* scratch; // the map file's section for the level's map "Scratch"
    size_t boxes;
};

const cPartlyReadLevel kPartlyReadLevels[] = {
    {"a map left out for its broken section, names stored", kTerrainMapsNamesFrom, kBrokenScratch, 1},
    {"a map left out for its broken section, no names stored", kTerrainMapsSizesFrom, kBrokenScratch, 1},
    {"a map the map file does not list", kTerrainMapsNamesFrom, "", 0},
};
} // namespace

// The level stores a map "Scratch" of the designer's own, before the terrain
// types, that the editor form does not have: the maps stored after it cannot
// be read in their place. The level loads with them at their defaults (a
// broken section told once, a map the file does not list as no fault), and
// its save keeps its maps' file as it is, the side files, read whole, saved,
// until the mended map file lets the level read whole again.
TEST(TerrainMapsGame, InTheEditorFormALevelWhoseMapsCannotAllBeReadKeepsItsMapsFileTillTheyCan)
{
    for (const cPartlyReadLevel& c : kPartlyReadLevels)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        const std::string bundled = data.tree.Read(kMapsLevel);
        std::vector<cStoredMap> maps = StoredMaps(bundled);
        const auto named = [&maps](const char* name) {
            return std::find_if(maps.begin(), maps.end(), [name](const cStoredMap& map) { return map.name == name; });
        };
        const std::string passability = named("Passability")->cells;
        cStoredMap scratch = *named("TerrainType");
        scratch.name = "Scratch";
        scratch.cells.assign(scratch.cells.size(), '\1');
        maps.insert(named("TerrainType"), scratch);
        const std::string level = Level(bundled, c.version, maps);
        data.tree.Write(kMapsLevel, level);
        const std::string scratchSection = c.scratch + std::string("[TerrainType]\n");
        ASSERT_TRUE(data.Replace(kMapsFile, "[TerrainType]\n", scratchSection));

        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kMapsInTheEditor)));
        ASSERT_NE(game.GetWorld(), nullptr) << "the editor starts with its level";
        const std::string zeros(passability.size(), '\0');
        EXPECT_TRUE(ByteCells(game, "TerrainType") == zeros) << "no other map's cells";
        EXPECT_TRUE(ByteCells(game, "Passability") == zeros);
        game.LoadOrSaveLevel(kMapsLevel, kSaveMode);
        EXPECT_TRUE(data.tree.Read(kMapsLevel) == level) << "the level's maps are left as they are";
        EXPECT_FALSE(Exists(data.tree, "levels/demo.level.back"));
        EXPECT_TRUE(Exists(data.tree, "levels/demo.world.back")) << "the rest of the level is saved";
        ASSERT_EQ(data.boxes.size(), c.boxes) << testing::PrintToString(data.boxes);
        if (c.boxes > 0)
            EXPECT_NE(data.boxes[0].find("section \"Scratch\", key \"BlockSize\": missing"), std::string::npos)
                << data.boxes[0];

        ASSERT_TRUE(data.Replace(kMapsFile, scratchSection, kMendedScratch + std::string("[TerrainType]\n")));
        game.LoadOrSaveLevel(kMapsLevel, cGame::kLoadMode);
        EXPECT_TRUE(ByteCells(game, "Passability") == passability) << "read whole";
        game.LoadOrSaveLevel(kMapsLevel, kSaveMode);
        EXPECT_TRUE(Exists(data.tree, "levels/demo.level.back")) << "written again";
        EXPECT_EQ(data.boxes.size(), c.boxes) << testing::PrintToString(data.boxes);
    }
}
