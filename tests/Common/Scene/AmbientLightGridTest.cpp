// The ambient light grid: splats, trilinear samples, the scene's ambient
// colour with and without a grid, the file round trip and damaged files.
#include "Common/Image/Argb.h"
#include "Common/Scene/AmbientLightGrid.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// A 4 x 4 x 4 grid of unit cells from the origin.
void UnitGrid(cAmbientLightGrid& grid)
{
    // Four cells over four units put cell (x, y, z) at the point with the same coordinates.
    // Rebuilding without lights leaves the cells black, which the sample test relies on when it
    // writes its own values.
    grid.SetUp(4, 4, 4, {0, 0, 0}, {4, 4, 4});
    grid.Rebuild();
}

// A cell holds blue, green and red in that order. Bytes 0, 100, 200 give 0xFFC86400, with the
// alpha always full.
uint32_t Rgb(const uint8_t* cell) { return 0xFF000000u | cell[2] << 16 | cell[1] << 8 | cell[0]; }

// Builds the 36-byte head of a grid file: three 32-bit counts, then the box's minimum and maximum
// as six floats. Only the x extent can be varied, which is enough to spoil the box.
std::string Head(int32_t nx, int32_t ny, int32_t nz, float minX = 0, float maxX = 1)
{
    const int32_t counts[3] = {nx, ny, nz};
    const float box[6] = {minX, 0, 0, maxX, 1, 1};
    std::string bytes(reinterpret_cast<const char*>(counts), sizeof counts);
    return bytes + std::string(reinterpret_cast<const char*>(box), sizeof box);
}
} // namespace

TEST(AmbientLightGrid, ALightFadesToItsRadiusAndSaturates)
{
    cAmbientLightGrid grid;
    UnitGrid(grid);
    // The fade is linear in the distance. One unit away with a radius of 2 leaves half, so 200 and
    // 100 become 100 and 50 (0x64 and 0x32), and two units away nothing is left.
    grid.AddLight({1, 1, 1}, 0xFFC86400, 2.0f); // red 200, green 100, blue 0
    grid.Rebuild();
    EXPECT_EQ(Rgb(grid.Cell(1, 1, 1)), 0xFFC86400u) << "full colour at the light";
    EXPECT_EQ(Rgb(grid.Cell(2, 1, 1)), 0xFF643200u) << "half way to the radius";
    EXPECT_EQ(Rgb(grid.Cell(3, 1, 1)), 0xFF000000u) << "at the radius";

    grid.AddLight({1, 1, 1}, 0xFFC80000, 2.0f);
    // Cell (3, 3, 3) lies 0.9 off on each axis, about 1.56 in all. Of 255, a share of 1 - 1.56 /
    // 100 remains, which is 251.
    grid.AddLight({3.9f, 3.9f, 3.9f}, 0xFF0000FF, 100.0f); // reaches far past the box
    grid.Rebuild();
    EXPECT_EQ(grid.Cell(1, 1, 1)[2], 255) << "two reds of 200 saturate";
    EXPECT_EQ(grid.Cell(3, 3, 3)[0], 251) << "the far light fills the cells inside only";

    cAmbientLightGrid dark;
    UnitGrid(dark);
    // The light sits exactly on cell (2, 2, 2), where distance and radius are both zero and a
    // plain division would have no result.
    dark.AddLight({2, 2, 2}, 0xFFFFFFFF, 0.0f);
    dark.Rebuild();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Rgb(dark.Cell(x, 2, 2)), 0xFF000000u) << "a light of radius 0 adds nothing";
}

TEST(AmbientLightGrid, ASampleInterpolatesBetweenCellsAndContinuesTheBorderOutward)
{
    cAmbientLightGrid grid;
    UnitGrid(grid);
    grid.Cell(0, 0, 0)[0] = 100;
    grid.Cell(1, 0, 0)[0] = 200;
    grid.Cell(3, 3, 3)[1] = 50;
    struct cCase
    {
        tVec3<float> at;
        uint32_t colour;
    };
    // Only blue is set near the origin and only green in the last cell, so the result shows which
    // cells were used. Half way between 100 and 200 is 150 (0x96), and half way from there to a
    // black row is 75 (0x4B).
    const cCase cases[] = {
        {{0, 0, 0}, 0xFF000064},        // on a cell corner: that cell
        {{1, 0, 0}, 0xFF0000C8},
        {{0.5f, 0, 0}, 0xFF000096},     // half way along x
        {{0.5f, 0.5f, 0}, 0xFF00004B},  // and half way to an empty row
        {{-5, -5, -5}, 0xFF000064},     // below every axis: cell (0, 0, 0)
        {{10, 10, 10}, 0xFF003200},     // beyond the last cell
    };
    for (const cCase& c : cases)
        EXPECT_EQ(grid.Sample(c.at), c.colour) << c.at.x << " " << c.at.y << " " << c.at.z;
}

TEST(AmbientLightGrid, TheSceneAddsTheGridToItsAmbientColour)
{
    cScene scene;
    scene.SetAmbientColor(0x80102030);
    EXPECT_EQ(scene.GetAmbientColor(tVec3<float>{100, 100, 0}), 0x80102030u) << "no grid";
    EXPECT_EQ(scene.GetLightGrid(), nullptr);
    // The first light creates the grid, as the null check before it and the one after it show.
    scene.AddGridLight({1250, 1250, 0}, 0xFFF0F0F0, 5000);
    ASSERT_NE(scene.GetLightGrid(), nullptr);
    EXPECT_EQ(scene.GetLightGrid()->GetCount(0), 64);
    EXPECT_EQ(scene.GetLightGrid()->GetCount(2), 8);
    EXPECT_EQ(scene.GetLightGrid()->GetCellSize().z, 2500.0f);
    scene.RebuildLightGrid();
    // Red starts at 0x10 and needs 0xEF from the grid to reach 0xFF, so a light of 0xF0 must
    // arrive at its own position almost undimmed.
    const uint32_t lit = scene.GetAmbientColor(tVec3<float>{1250, 1250, 0});
    EXPECT_EQ(lit, 0xFFFFFFFFu) << "each byte saturates";
    // The bytes are added separately, with no carry into the next: 0x03 + 0xFE stops at 0xFF,
    // while 0x02 + 0x10 gives 0x12 and 0x04 + 0x01 gives 0x05.
    EXPECT_EQ(ArgbAddSaturated(0x01020304, 0xFF10FE01), 0xFF12FF05u);
}

TEST(AmbientLightGrid, AWrittenGridReadsBackAndADamagedFileLeavesTheGridAsItWas)
{
    cTempTree tree;
    cDataRootGuard root(tree.Root());
    cAmbientLightGrid written;
    // Three different counts and an uneven box, so that a mix-up of axes cannot pass unnoticed.
    written.SetUp(3, 2, 5, {-1, -2, -3}, {4, 5, 6});
    written.AddLight({0, 0, 0}, 0xFF8040C0, 3);
    written.Rebuild();
    written.Write("grid.bin");
    // The head is followed by 30 cells of three bytes, 126 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(tree.Root() / "grid.bin"), 36u + 3 * 2 * 5 * 3);

    cAmbientLightGrid read;
    read.Read("grid.bin");
    EXPECT_EQ(read.GetCount(0), 3);
    EXPECT_EQ(read.GetCount(2), 5);
    EXPECT_EQ(read.GetMax().z, 6.0f);
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(std::memcmp(read.Cell(x, y, z), written.Cell(x, y, z), 3), 0);

    const float nan = std::nanf("");
    struct cCase
    {
        const char* name;
        std::string bytes;
    };
    // Where cell bytes follow a bad head they match its count, so that the size alone does not
    // give the file away. In "too many cells" each count is at the limit of 1024 and only their
    // product is too large.
    const cCase cases[] = {
        {"short head", Head(1, 1, 1).substr(0, 20)},
        {"no cells", Head(1, 1, 1)},
        {"one cell too many", Head(1, 1, 1) + std::string(6, '\0')},
        {"count zero", Head(0, 1, 1)},
        {"count negative", Head(-1, 1, 1) + std::string(3, '\0')},
        {"count above 1024", Head(1025, 1, 1) + std::string(3 * 1025, '\0')},
        {"too many cells", Head(1024, 1024, 1024)},
        {"box not finite", Head(1, 1, 1, nan) + std::string(3, '\0')},
    };
    for (const cCase& c : cases)
    {
        tree.Write("bad.bin", c.bytes);
        // All cases read into the grid loaded above, so a reader that changed it before finishing
        // its checks would show in the next two expectations.
        const std::string message = ThrownMessage([&] { read.Read("bad.bin"); });
        EXPECT_NE(message, "") << c.name;
        EXPECT_EQ(read.GetCount(0), 3) << c.name << ": the grid stays";
        EXPECT_EQ(std::memcmp(read.Cell(2, 1, 4), written.Cell(2, 1, 4), 3), 0) << c.name;
    }
    EXPECT_NE(ThrownMessage([&] { read.Read("missing.bin"); }).find("missing.bin"), std::string::npos);
}
