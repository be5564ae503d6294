/*
 * Checks how a terrain map server builds its maps from a definition file, stores them in a
 * versioned binary block, and samples, resizes, exports and reports changes on them. The helpers
 * assemble blocks byte by byte, independently of the writer, so the reader is tested against a
 * fixed layout and not only against its own output. Most tests share a fixture with a small world;
 * those that need another world size or definition file construct a further server. The definition
 * file must be in the data root before a server is constructed, because the constructor reads it
 * and throws on errors.
 */
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "Common/Reflection/Event.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The fixture's world: 4 × 3 cells at block size 1, 2 × 2 at block size 2.
constexpr float kWorldWidth = 4;
constexpr float kWorldLength = 3;

std::string Read(const cTempTree& tree, const std::string& name) { return tree.Read(name); }

// Writes the whole block of the server into a file of the tree and returns its bytes.
std::string WriteBlock(cTerrainMapServer& server, const cTempTree& tree, const std::string& name)
{
    {
        // The inner scope destroys the file object before Read opens the same path, so the bytes
        // compared are the finished file.
        cFile file((tree.Root() / name).string().c_str(), kFileWrite);
        server.Serialize(file, false);
    }
    return Read(tree, name);
}

// Loads the bytes through a real file, since Serialize works on a cFile. Each call overwrites
// block.bin, and the version tells the reader which stored form to expect.
void ReadBlock(cTerrainMapServer& server, const cTempTree& tree, const std::string& bytes, int version)
{
    tree.Write("block.bin", bytes);
    cFile file((tree.Root() / "block.bin").string().c_str(), kFileRead);
    server.Serialize(file, true, version);
}

// Values stay within 0 to 2, which the three-entry legend of TerrainType covers. A larger value
// would read 0 after a save and spoil comparisons between a saved and a reloaded server.
void Fill(cTerrainMap& map, unsigned seed)
{
    for (int y = 0; y < map.GetHeight(); ++y)
        for (int x = 0; x < map.GetWidth(); ++x)
            map.SetValue(x, y, (seed + unsigned(x * 7 + y * 3)) % 3);
}

// The explicit size keeps zero bytes inside the data; building the string from a bare pointer
// would stop at the first one.
std::string Bytes(const void* data, size_t size) { return std::string(static_cast<const char*>(data), size); }

// One map's stored part: name (from version 7), size (from version 6), cells.
std::string StoredMap(const std::string& name, int width, int height, const std::string& cells, int version)
{
    // Before version 6 a map is nothing but its cells, so the reader has only the order and the
    // sizes of its own maps to tell where the next one starts.
    std::string out;
    if (version >= 7)
        out += name + std::string(1, '\0');
    if (version >= 6)
    {
        // The size is stored as two floats, 8 bytes in all, although it counts whole cells.
        const float size[2] = {float(width), float(height)};
        out += Bytes(size, sizeof size);
    }
    return out + cells;
}

// The value goes into the first byte of each cell and the rest stay zero, which is the low byte
// first. Cells(2, 2, 9) gives 09 00 09 00, two word cells of 9.
std::string Cells(int count, int cellSize, uint8_t value)
{
    std::string out(size_t(count * cellSize), '\0');
    for (int i = 0; i < count; ++i)
        out[size_t(i * cellSize)] = char(value);
    return out;
}

// Every stored map of the fixture at the current sizes, each cell `value`,
// in the fixture's order; "Visibility" left out up to version 4.
std::string FixtureBlock(int version, uint8_t value, const std::string& leftOut = "")
{
    // The tag has no terminating zero: 11 bytes, followed directly by the first map.
    std::string out = "TerrainMaps";
    const auto add = [&](const std::string& name, int width, int height, int cellSize) {
        if (name != leftOut && !(name == "Visibility" && version <= 4))
            out += StoredMap(name, width, height, Cells(width * height, cellSize, value), version);
    };
    // The last argument is the bytes per cell: 2 for the word map, 1 for the byte maps.
    add("HeightMap", 4, 3, 2);
    add("TerrainType", 4, 3, 1);
    add("Visibility", 4, 3, 1);
    add("Passability", 4, 3, 1);
    // At block size 2 the 4 × 3 world needs 4 / 2 = 2 columns and 3 / 2 rows, rounded up to 2.
    add("PathfinderMap", 2, 2, 1);
    add("VehiclePathfinderMap", 2, 2, 1);
    return out;
}

class TerrainMaps : public ::testing::Test
{
protected:
    // FindMap returns null for an unknown name and the result is dereferenced here, so pass only
    // names the fixture's file defines.
    cTerrainMap& Map(const char* name) { return *server.FindMap(name); }

    // Declared before the server so that it is constructed first: the definition file has to exist
    // when the server's constructor reads it.
    cTerrainFixture fixture;
    cTerrainMapServer server{kWorldWidth, kWorldLength, [] { return 7; }};
};
} // namespace

TEST_F(TerrainMaps, MapsComeFromTheFileInItsOrderWithTheirKindsAndSizes)
{
    // Six of these are written to a block; the other three contribute no bytes to it.
    ASSERT_EQ(server.GetMaps().count, 9);
    EXPECT_EQ(server.GetMaps()[0]->GetName(), "HeightMap");
    EXPECT_TRUE(Map("HeightMap").IsA<cWordTerrainMap>());
    EXPECT_TRUE(Map("StaticFOWMap").IsA<cBitTerrainMap>());
    EXPECT_TRUE(Map("TerrainType").IsA<cByteTerrainMap>());
    EXPECT_EQ(Map("PathfinderMap").GetWidth(), 2);
    EXPECT_EQ(Map("PathfinderMap").GetHeight(), 2);
    EXPECT_EQ(Map("HeightMap").GetScale(), 0.5f);
    EXPECT_EQ(Map("LowResHeightMap").GetTransfer(), 0);
    ASSERT_EQ(Map("TerrainType").GetLegend().count, 3);
    EXPECT_EQ(Map("TerrainType").GetLegend()[2]->Name, "Marsh");
    EXPECT_EQ(Map("TerrainType").GetLegend()[2]->Color, 0xC80000FFu);
    // Lookup is case-sensitive.
    EXPECT_EQ(server.FindMap("heightmap"), nullptr);
}

TEST_F(TerrainMaps, VersionSevenWriteReadWriteIsByteIdentical)
{
    for (cTerrainMap* map : server.GetMaps())
        Fill(*map, 1);
    const std::string first = WriteBlock(server, fixture.Tree(), "first.bin");
    // Tag, then the six stored maps; the bit map and the Transfer 0 maps add nothing.
    const size_t expected = 11 + (10 + 8 + 24) + (12 + 8 + 12) + (11 + 8 + 12) + (12 + 8 + 12) + (14 + 8 + 4) +
                            (21 + 8 + 4);
    // HeightMap, for example, takes 10 bytes of terminated name, 8 of size and 12 × 2 = 24 of
    // cells. The whole sum is 207.
    EXPECT_EQ(first.size(), expected);

    // A fresh server, so whatever the second write contains must have come from the first block.
    cTerrainMapServer reread(kWorldWidth, kWorldLength, [] { return 7; });
    ReadBlock(reread, fixture.Tree(), first, 7);
    EXPECT_EQ(WriteBlock(reread, fixture.Tree(), "second.bin"), first);
    // Fill gave this cell (1 + 21 + 6) % 3 = 1, so the comparison is not between two untouched
    // zeros.
    EXPECT_EQ(reread.FindMap("Passability")->GetValue(3, 2), Map("Passability").GetValue(3, 2));
}

TEST_F(TerrainMaps, OlderVersionsReadTheirOwnForms)
{
    // Version 4 has no Visibility part, so that map keeps its 0. A reader that still took 12 bytes
    // for it would shift the maps behind it and run past the end of the block.
    struct cCase
    {
        int version;
        uint8_t visibilityAfter; // Visibility starts at 0
    } cases[] = {{4, 0}, {5, 1}, {6, 1}, {7, 1}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        // A new server for each version, so no value loaded in an earlier round can satisfy the
        // checks.
        cTerrainMapServer reread(kWorldWidth, kWorldLength, nullptr);
        ReadBlock(reread, fixture.Tree(), FixtureBlock(c.version, 1), c.version);
        EXPECT_EQ(reread.FindMap("Visibility")->GetValue(2, 1), c.visibilityAfter);
        EXPECT_EQ(reread.FindMap("Passability")->GetValue(2, 1), 1u);
        EXPECT_EQ(reread.FindMap("VehiclePathfinderMap")->GetValue(1, 1), 1u);
        EXPECT_EQ(reread.FindMap("HeightMap")->GetValue(3, 2), 1u);
    }
}

TEST_F(TerrainMaps, AMapMissingFromTheBlockKeepsItsDefaultsAndTheRestLoad)
{
    // From version 7 the stored name shows that the next part belongs to a later map. TerrainType
    // is then marked as not present and keeps 0, while the maps after it still receive their 2s.
    ReadBlock(server, fixture.Tree(), FixtureBlock(7, 2, "TerrainType"), 7);
    EXPECT_FALSE(Map("TerrainType").IsPresent());
    EXPECT_EQ(Map("TerrainType").GetValue(1, 1), 0u);
    EXPECT_EQ(Map("Visibility").GetValue(1, 1), 2u);
    EXPECT_EQ(Map("VehiclePathfinderMap").GetValue(1, 1), 2u);
}

TEST_F(TerrainMaps, AStoredMapOfAnotherSizeIsSkippedWholeAndKeepsDefaults)
{
    const cTempTree& tree = fixture.Tree();
    // The server throws if a map it needs is undefined, so the file lists more maps than the block
    // below stores.
    tree.Write("Inf/TerrainMaps.inf", "[HeightMap]\n{\ntype = WordMap\nBlockSize = 1, 1\n}\n"
                                      "[TerrainType]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n" +
                                          FixtureByteMap("Passability", 1) +
                                      "[LowResHeightMap]\n{\ntype = WordMap\nBlockSize = 1, 1\n}\n"
                                      "[FOWMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                                      "[StaticFOWMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\nTransfer = 0\n}\n"
                                      "[Visibility]\n{\ntype = BitMap\nBlockSize = 1, 1\n}\n"
                                      "[PathfinderMap]\n{\ntype = BitMap\nBlockSize = 1, 1\n}\n"
                                      "[VehiclePathfinderMap]\n{\ntype = BitMap\nBlockSize = 1, 1\n}\n");
    // At block size 1 these maps are 128 × 128, so the two stored as 100 × 100 do not fit and only
    // Passability matches. A 9 at (50, 50) would mean that a mismatched map had been loaded.
    cTerrainMapServer big(128, 128, nullptr);
    const std::string block = "TerrainMaps" + StoredMap("HeightMap", 100, 100, Cells(10000, 2, 9), 7) +
                              StoredMap("TerrainType", 100, 100, Cells(10000, 1, 9), 7) +
                              StoredMap("Passability", 128, 128, Cells(128 * 128, 1, 2), 7);
    ReadBlock(big, tree, block, 7);
    EXPECT_EQ(big.FindMap("HeightMap")->GetValue(50, 50), 0u);
    EXPECT_EQ(big.FindMap("TerrainType")->GetValue(50, 50), 0u);
    // Read after two skips of 20000 and 10000 bytes: still in step.
    EXPECT_EQ(big.FindMap("Passability")->GetValue(127, 127), 2u);
}

// A value past the legend is stored as it is, and reads 0 after the save
// as after a load of what was saved. A map without a legend names no value:
// every cell reads 0.
TEST_F(TerrainMaps, ByteMapValuesPastTheLegendReadZeroAfterASaveOrALoad)
{
    fixture.Tree().Write("Inf/TerrainMaps.inf", kFixtureMaps + "[Unnamed]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n");
    cTerrainMapServer maps(kWorldWidth, kWorldLength, nullptr);
    cTerrainMap& types = *maps.FindMap("TerrainType");
    cTerrainMap& unnamed = *maps.FindMap("Unnamed");
    // The legend of TerrainType has three entries, so 3 is the first value past it and 2 the last
    // one inside. Unnamed has no legend, so even its 1 is past the end.
    const auto setValues = [&] {
        types.SetValue(0, 0, 3);
        types.SetValue(1, 0, 2);
        unnamed.SetValue(0, 0, 7);
        unnamed.SetValue(1, 0, 1);
    };
    setValues();
    const std::string bytes = WriteBlock(maps, fixture.Tree(), "clamp.bin");
    // Cells start after the name, its terminating zero and two floats: 11 + 1 + 8 = 20 bytes from
    // where the name begins.
    const size_t typeCells = bytes.find("TerrainType") + std::strlen("TerrainType") + 1 + 2 * sizeof(float);
    const size_t unnamedCells = bytes.find("Unnamed") + std::strlen("Unnamed") + 1 + 2 * sizeof(float);
    EXPECT_EQ(bytes.substr(typeCells, 2), "\x03\x02") << "stored as they were";
    EXPECT_EQ(bytes.substr(unnamedCells, 2), "\x07\x01");
    // The first round checks what the save left in memory. Its end restores the original values
    // and loads the saved bytes, so the second round checks the load.
    for (const char* when : {"saved", "loaded"})
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(types.GetValue(0, 0), 0u);
        EXPECT_EQ(types.GetValue(1, 0), 2u);
        EXPECT_EQ(unnamed.GetValue(0, 0), 0u);
        EXPECT_EQ(unnamed.GetValue(1, 0), 0u);
        // Without this the zeros left by the save would still be there, and a load that did
        // nothing to them would pass.
        setValues();
        ReadBlock(maps, fixture.Tree(), bytes, 7);
    }
}

TEST_F(TerrainMaps, BrokenBlocksAreErrorsNamingTheMap)
{
    const std::string longName(300, 'x');
    float fraction[2] = {4.5f, 3};
    // HeightMap is the first map of the file, so even an unreadable name must be reported as that
    // map. "Skip past the end" announces 100 × 100 word cells, 20000 bytes, and supplies none;
    // "cells past the end" supplies 5 of 12.
    struct cCase
    {
        const char* what;
        std::string block;
    } cases[] = {
        {"name longer than 255", "TerrainMaps" + longName + std::string(1, '\0')},
        {"unterminated name", "TerrainMaps" + std::string("Height")},
        {"fractional size", "TerrainMaps" + std::string("HeightMap", 10) + Bytes(fraction, 8)},
        {"skip past the end", "TerrainMaps" + StoredMap("HeightMap", 100, 100, "", 7)},
        {"cells past the end", "TerrainMaps" + StoredMap("HeightMap", 4, 3, Cells(5, 2, 1), 7)},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            ReadBlock(server, fixture.Tree(), c.block, 7);
            ADD_FAILURE() << "no error";
        }
        catch (const cFileException& error)
        {
            EXPECT_NE(std::string(error.GetMessage().GetString()).find("HeightMap"), std::string::npos)
                << error.GetMessage().GetString();
        }
    }
    // The last case holds a 1 for this cell before its data runs out, so a 0 shows that a failed
    // load leaves the map's values alone.
    EXPECT_EQ(Map("HeightMap").GetValue(0, 0), 0u);
}

TEST_F(TerrainMaps, ResizePlacesOldCellsAtTheOffsetAndFillsWithTheCorner)
{
    cTerrainMap& map = Map("TerrainType");
    cTerrainMapServer square(4, 4, nullptr);
    cTerrainMap& small = *square.FindMap("Passability");
    cTerrainMap& bits = *square.FindMap("StaticFOWMap");
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Each cell gets its own value, 10 to 25, so a cell copied to the wrong place shows
            // up. The corner holds 10.
            small.SetValue(x, y, unsigned(10 + x + 4 * y));
            // Only the diagonal is set, corner included, so the new border of the bit map must be
            // filled with 1.
            bits.SetValue(x, y, unsigned(x == y));
        }
    square.Resize(6, 6, 1, 1);
    ASSERT_EQ(small.GetWidth(), 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            const bool old = x >= 1 && x <= 4 && y >= 1 && y <= 4;
            // New cell (2, 3) takes old cell (1, 2), 10 + 1 + 4 * 2 = 19. The border outside
            // columns and rows 1 to 4 takes the old corner's 10.
            EXPECT_EQ(small.GetValue(x, y), old ? unsigned(10 + (x - 1) + 4 * (y - 1)) : 10u) << x << "," << y;
            EXPECT_EQ(bits.GetValue(x, y), old ? unsigned(x == y) : 1u) << x << "," << y;
        }
    // An offset past the grid copies nothing and reads nothing outside it.
    map.SetValue(0, 0, 2);
    // The old cells would land from column 5 on and in rows below 0, all outside the 3 × 3 grid,
    // so every cell is filled with the corner's 2.
    map.Resize(3, 3, 5, -7);
    EXPECT_EQ(map.GetValue(2, 2), 2u);
}

TEST_F(TerrainMaps, InterpolatedValuesAtEdgesAndOutside)
{
    cTerrainMap& heights = Map("HeightMap"); // scale 0.5
    heights.SetValue(0, 0, 10);
    heights.SetValue(1, 0, 20);
    heights.SetValue(3, 2, 40);
    // Samples are blended first and then scaled. At (0.25, 0.5) row 0 gives 12.5 and row 1 gives
    // 0, so 6.25 * 0.5 = 3.125. The last column and row, 3 and 2, still count as inside; anything
    // beyond yields -1.
    struct cCase
    {
        float x, y, expected;
    } cases[] = {
        {0, 0, 5},        {0.5f, 0, 7.5f},   {3, 2, 20},  {3.0001f, 2, -1}, {3, 2.0001f, -1},
        {-0.001f, 1, -1}, {1, -0.001f, -1}, {0.25f, 0.5f, 3.125f},
    };
    for (const cCase& c : cases)
        EXPECT_NEAR(heights.GetInterpolatedValue(c.x, c.y), c.expected, 0.001f) << c.x << "," << c.y;
    // NaN compares false with every bound, so a check that only looks for values below or above
    // the range would let it through.
    EXPECT_EQ(heights.GetInterpolatedValue(NAN, 0), -1.0f);
}

TEST_F(TerrainMaps, AOneColumnMapSamplesItsOnlyColumn)
{
    cTerrainMapServer narrow(1, 3, nullptr);
    cTerrainMap& map = *narrow.FindMap("Passability");
    map.SetValue(0, 1, 4);
    map.SetValue(0, 2, 8);
    // There is no second column to blend with, only rows: halfway between 4 and 8 is 6. At y = 2
    // there is no next row either.
    EXPECT_FLOAT_EQ(map.GetInterpolatedValue(0, 1.5f), 6.0f);
    EXPECT_NEAR(map.GetInterpolatedValue(0, 2), 8.0f, 0.001f);
}

TEST_F(TerrainMaps, ExportTgaWritesGreyRowsBottomUp)
{
    cTerrainMapServer tiny(3, 2, nullptr);
    cTerrainMap& heights = *tiny.FindMap("HeightMap");
    // The values are stored 100 higher, so the greys come out as listed only if the export
    // subtracts the minimum. The return value is the range times the map's scale, 255 * 0.5.
    const unsigned values[2][3] = {{0, 51, 102}, {153, 204, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            heights.SetValue(x, y, values[y][x] + 100);
    const std::string path = (fixture.Tree().Root() / "heights.tga").string();
    EXPECT_FLOAT_EQ(heights.ExportTga(path.c_str()), 255 * 0.5f);
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 8};
    std::string expected = Bytes(header, 18);
    // Row 1 comes first, then row 0, with each grey repeated for the three colour bytes of a
    // pixel.
    for (unsigned grey : {153u, 204u, 255u, 0u, 51u, 102u})
        expected += std::string(3, char(grey));
    EXPECT_EQ(Read(fixture.Tree(), "heights.tga"), expected);

    // All cells are equal, so the range is 0 and cannot serve as a divisor. The export returns 1
    // and writes black: 6 pixels of 3 bytes after the 18-byte header.
    cTerrainMap& flat = *tiny.FindMap("Passability");
    EXPECT_FLOAT_EQ(flat.ExportTga(path.c_str()), 1.0f);
    EXPECT_EQ(Read(fixture.Tree(), "heights.tga").substr(18), std::string(18, '\0'));
}

TEST_F(TerrainMaps, ChangeNotificationsCarryTheArea)
{
    cMapRect seen;
    int calls = 0;
    server.SetHeightMapHandler([&](const cMapRect& area) {
        seen = area;
        ++calls;
    });
    // The announcement before a change must not reach the handler; only NotifyChanged does, with
    // the area unaltered.
    Map("HeightMap").NotifyChanging(1, 2, 3, 4);
    EXPECT_EQ(calls, 0);
    Map("HeightMap").NotifyChanged(1, 2, 3, 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.height, 4);
}

TEST(TerrainMapsFile, BrokenOrIncompleteFilesNameFileSectionAndKey)
{
    // Each text breaks one rule, and the message must contain the matching fragment. A block size
    // of 0.001 would give the 10-unit world 10000 cells a side. The last text is well formed but
    // defines only HeightMap.
    struct cCase
    {
        std::string text, mentions;
    } cases[] = {
        {"[HeightMap]\n{\nBlockSize = 1, 1\n}\n", "\"type\""},
        {"[HeightMap]\n{\ntype = WordMap\n}\n", "\"BlockSize\""},
        {"[HeightMap]\n{\ntype = WordMap\nBlockSize = 0, 1\n}\n", "\"BlockSize\""},
        {"[HeightMap]\n{\ntype = WordMap\nBlockSize = 0.001, 0.001\n}\n", "4097"},
        {"[T]\n{\ntype = ByteMap\nBlockSize = 1, 1\n[Values]\n{\n[A]\n{\nColor = 1, 2, 3, 4\n}\n}\n}\n", "\"Value\""},
        {"[T]\n{\ntype = ByteMap\nBlockSize = 1, 1\n[Values]\n{\n[A]\n{\nValue = 0\n}\n}\n}\n", "\"Color\""},
        {"[T]\n{\ntype = ByteMap\nBlockSize = 1, 1\n[Values]\n{\n[A]\n{\nValue = 0\nColor = 1, 2\n}\n}\n}\n",
         "Not enough color parameters in Inf File!"},
        {"[HeightMap]\n{\ntype = WordMap\nBlockSize = 1, 1\n}\n", "\"LowResHeightMap\""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        cTerrainFixture fixture(c.text);
        try
        {
            cTerrainMapServer server(10, 10, nullptr);
            ADD_FAILURE() << "no error";
        }
        catch (const cFileException& error)
        {
            const std::string message = error.GetMessage().GetString();
            EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
            // The file is reported through the exception's own file name, not looked for in the
            // message.
            EXPECT_NE(std::string(error.GetFileName().GetString()).find("TerrainMaps.inf"), std::string::npos);
        }
    }
}

TEST(TerrainMapsFile, TheBundledFileDefinesEveryMapTheGameNeeds)
{
    const cDataRootGuard data(VANTREL_DATA_DIR);
    cTerrainMapServer server(257, 257, nullptr);
    const cTerrainMap& heights = *server.FindMap("HeightMap");
    EXPECT_TRUE(heights.IsA<cWordTerrainMap>());
    EXPECT_EQ(heights.GetBlockSize().x, 1.0f);
    int exponent = 0;
    // frexp returns a mantissa from 0.5 up to but not including 1, and it is exactly 0.5 only for
    // powers of two: 0.25 is 0.5 * 2^-1.
    EXPECT_EQ(std::frexp(heights.GetScale(), &exponent), 0.5f) << "a power of two";
    for (const char* name : {"FOWMap", "Passability", "PathfinderMap", "VehiclePathfinderMap"})
        EXPECT_EQ(server.FindMap(name)->GetBlockSize().x, 1.0f) << name;
    EXPECT_EQ(server.FindMap("LowResHeightMap")->GetTransfer(), 0);
    EXPECT_EQ(server.FindMap("FOWMap")->GetTransfer(), 0);
    // A byte map without a legend reads 0 everywhere after a save or load, so one that is stored
    // needs at least one entry.
    for (const cTerrainMap* map : server.GetMaps())
        if (map->IsA<cByteTerrainMap>() && map->GetTransfer() != 0)
        {
            EXPECT_GT(map->GetLegend().count, 0) << map->GetName().GetString();
        }
    cTerrainTable table;
    table.Load(cTerrainTable::kFileName);
    // Keeps the two data files in step: a terrain type added to the table needs its legend entry
    // too.
    EXPECT_EQ(server.FindMap("TerrainType")->GetLegend().count, table.GetRowCount());
}
