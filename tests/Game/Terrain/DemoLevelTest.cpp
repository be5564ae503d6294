// The generated demo landscapes: each level's map block reads back through
// the game's own reader, with hills, a valley, terrain types and
// passability from the slope, and its tiles and textures are in place.
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "Common/Image/Dds.h"
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "TestSupport/DataRootGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// The level file's magic, version, world size and world tag before the maps.
constexpr int kHeaderBytes = 13 + 4 + 8 + 5;
// Both a count of map cells per side and, as a float, the world width expected in the level
// header, so the loops below can step through the maps by whole cells.
constexpr int kSide = 257;
} // namespace

// Each generated level: its map block, hills and valley, terrain types,
// passability and tiles; no two landscapes are one.
TEST(DemoLevel, TheGeneratedLevelsReadBackWithHillsAValleyAndTheirTypes)
{
    // The files below are opened by paths relative to the data root, so the guard has to stand
    // before the first of them and last to the end of the test.
    const cDataRootGuard data{VANTREL_DATA_DIR};
    const std::filesystem::path root = VANTREL_DATA_DIR;
    std::vector<std::vector<unsigned>> landscapes;
    const std::vector<std::string> levels = {"demo", "crossing", "tutorial"};
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        cFile file(("levels/" + level + ".level").c_str(), kFileRead);
        char header[kHeaderBytes];
        // Reading all 30 header bytes leaves the file at the start of the map block, which
        // Serialize takes up from there.
        file.Read(header, kHeaderBytes);
        float size[2];
        // The size starts at byte 17, after 13 bytes of magic and 4 of version. It is copied out
        // because a char buffer need not be aligned for floats.
        std::memcpy(size, header + 17, sizeof size);
        ASSERT_EQ(size[0], float(kSide));
        cTerrainMapServer maps(size[0], size[1], [] { return 7; });
        maps.Serialize(file, true);

        const cTerrainMap& heights = *maps.FindMap("HeightMap");
        float lowest = 1e9f, highest = -1e9f;
        std::set<unsigned> types, passability;
        // The reference stays valid because nothing else is added to landscapes until the next
        // level.
        std::vector<unsigned>& raw = landscapes.emplace_back();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Raw values go in row by row, so cell (x, y) is at y * 257 + x in every landscape
                // and the comparison at the end sets like against like.
                raw.push_back(heights.GetValue(x, y));
                const float h = heights.GetValue(x, y) * heights.GetScale() + heights.GetTranslation();
                lowest = std::min(lowest, h);
                highest = std::max(highest, h);
                types.insert(maps.FindMap("TerrainType")->GetValue(x, y));
                passability.insert(maps.FindMap("Passability")->GetValue(x, y));
            }
        EXPECT_LT(lowest, 4.0f) << "the valley floor";
        EXPECT_GT(highest, 25.0f) << "the hills";
        EXPECT_GE(types.size(), 3u);
        // The set is ordered, so its last element is the largest type used, and checking that one
        // covers them all.
        EXPECT_LT(*types.rbegin(), maps.FindMap("TerrainType")->GetLegend().count) << "every type has a legend entry";
        // Comparing whole sets demands that both values occur and that no third one does.
        EXPECT_EQ(passability, (std::set<unsigned>{0, 2})) << "steep cells are painted blocked";

        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
            {
                char name[64];
                // The column comes before the row in the name: column 3 of row 0 in demo is
                // demo_003_000.tga.
                std::snprintf(name, sizeof name, "Gfx/Terrain/%s/%s_%03d_%03d.tga", level.c_str(), level.c_str(),
                              column, row);
                EXPECT_TRUE(std::filesystem::exists(root / name)) << name;
            }
        cFile tile(("Gfx/Terrain/" + level + "/" + level + "_003_003.tga").c_str(), kFileRead);
        EXPECT_EQ(ReadTga(tile).GetWidth(), 128);
    }
    ASSERT_EQ(landscapes.size(), levels.size());
    // Each pair is compared once, three pairs for three levels. With 66049 cells apiece, at least
    // 33025 must differ.
    for (size_t a = 0; a < landscapes.size(); ++a)
        for (size_t b = a + 1; b < landscapes.size(); ++b)
        {
            size_t apart = 0;
            for (size_t i = 0; i < landscapes[a].size(); ++i)
                apart += landscapes[a][i] != landscapes[b][i];
            EXPECT_GT(apart, landscapes[a].size() / 2) << levels[b] << " is a landscape of its own beside " << levels[a];
        }

    cFile raster("Gfx/Terrain/Editor_raster.dds", kFileRead);
    EXPECT_EQ(DdsFormat(ReadDds(raster)), D3DFMT_R5G6B5);
    for (const char* name : {"gfx/terrain/level_01/m1_000_000.dds", "gfx/terrain/vegyesdetail.tga"})
        EXPECT_TRUE(FileExists(name)) << "a new world's default " << name;
}
