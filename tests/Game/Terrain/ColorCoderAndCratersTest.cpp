/*
 * Checks the colours laid over the terrain and the craters cut into it, both working on the named
 * maps of a cTerrainMapServer. The colour tests choose an overlay map or a brush, then check the
 * colour, the shown map or the affected area. The crater tests fill HeightMap, call Deform and
 * compare raw cell values. A brush with one settable weight and a mesh that records its rebuilds
 * keep the expected results exact.
 */
#include "Game/Terrain/Brush.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/LandscapeDeformation.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Gives the same weight at every point, so a colour test can sample any cell although the brush
// sits at 11,11. That place lies outside the 4 by 3 maps, which lets the rectangle test tell brush
// and overlay apart.
class cFixedBrush : public cBrush
{
public:
    cFixedBrush()
    {
        SetPosition(11, 11, 0);
        SetSize(1, 1, 0);
    }
    float GetWeight(float, float) const override { return strength; }
    float strength = 1;
};

// Keeps only the last rectangle, as x, y, width and height, along with the number of rebuilds.
class cRecordingMesh : public cWorldLandscapeMesh
{
public:
    void Rebuild(float x, float y, float width, float height) override
    {
        rect[0] = x, rect[1] = y, rect[2] = width, rect[3] = height;
        ++count;
    }
    const cWorldTerrainMap* GetHeightMap() const override { return nullptr; }
    float rect[4] = {};
    int count = 0;
};
} // namespace

TEST(LandscapeColorCoder, OverlayLegendColoursAndTheBrushWash)
{
    const cTerrainFixture fixture;
    cTerrainMapServer maps(4, 3, nullptr);
    cTerrainMap& types = *maps.FindMap("TerrainType");
    types.SetValue(1, 0, 2);
    types.SetValue(2, 0, 3); // past the legend
    cLandscapeColorCoder coder(maps);
    cFixedBrush brush;
    EXPECT_EQ(coder.GetColor(1, 0), 0u);

    coder.SetBrush(&brush);
    EXPECT_EQ(coder.GetColor(1, 0), 0xDC0086E6u); // alpha 220, green 134, blue 230
    coder.SetBrush(nullptr);

    coder.SetOverlayMap("TerrainType");
    // Fractions are cut off to find the cell: 0.5,0.5 reads cell 0,0 with value 0, and 1.5 reads
    // cell 1 with value 2.
    EXPECT_EQ(coder.GetColor(0.5f, 0.5f), 0x80FF0000u);
    EXPECT_EQ(coder.GetColor(1.5f, 0), 0xC80000FFu);
    EXPECT_EQ(coder.GetColor(2, 0), 0u);
    EXPECT_EQ(coder.GetColor(-5, 50), 0x80FF0000u) << "clamped to the edge cell";

    types.SetValue(3, 2, 1); // alpha 64: s = 64 + 110
    brush.strength = 0.5f;
    coder.SetBrush(&brush);
    // The wash is mixed in by its share of the summed alpha: w = 28160 / 174 = 161 and c = 94.
    // Green becomes (23970 + 21574) >> 8 = 177 and blue 37030 >> 8 = 144, giving 0xAE00B190.
    const int w = (110 * 256) / 174, c = 255 - w;
    const Argb expected = (174u << 24) | (unsigned((255 * c + w * 134) >> 8 & 0xFF) << 8) | unsigned((w * 230) >> 8);
    EXPECT_EQ(coder.GetColor(3, 2), expected);
    brush.strength = -3; // nothing
    EXPECT_EQ(coder.GetColor(3, 2), 0x4000FF00u);

    // An unknown name also takes away the overlay shown until now.
    coder.SetOverlayMap("NoSuchMap");
    EXPECT_EQ(coder.GetOverlayMap(), nullptr);
}

TEST(LandscapeColorCoder, AFlipShowsItsMapOnlyOverNoOverlayAndRemovesOnlyItsOwn)
{
    const cTerrainFixture fixture;
    cTerrainMapServer maps(4, 3, nullptr);
    cLandscapeColorCoder coder(maps);
    const auto shown = [&coder] { return coder.GetOverlayMap() ? coder.GetOverlayMap()->GetName() : CString(); };
    // One coder runs through all rows, so each row starts from the map the row before left shown.
    // Their order matters.
    const struct
    {
        const char* flipped;
        const char* shown;
    } steps[] = {
        {"PathfinderMap", "PathfinderMap"}, // none shown: this one comes
        {"TerrainType", "PathfinderMap"},   // another is shown: nothing
        {"PathfinderMap", ""},              // this one is shown: it goes
        {"TerrainType", "TerrainType"},
    };
    for (const auto& step : steps)
    {
        coder.FlipOverlayMap(step.flipped);
        EXPECT_STREQ(shown(), step.shown) << "after " << step.flipped;
    }
}

TEST(LandscapeColorCoder, AffectedRectanglesFollowTheOverlayOrTheBrush)
{
    const cTerrainFixture fixture;
    cTerrainMapServer maps(4, 3, nullptr);
    cLandscapeColorCoder coder(maps);
    EXPECT_FALSE(coder.AffectsRect(0, 0, 100, 100));
    coder.SetOverlayMap("TerrainType"); // covers 0..4 × 0..3
    EXPECT_TRUE(coder.AffectsRect(4, 3, 8, 8)) << "closed intervals";
    EXPECT_FALSE(coder.AffectsRect(4.1f, 0, 8, 8));
    cFixedBrush brush;
    coder.SetBrush(&brush);
    EXPECT_TRUE(coder.AffectsRect(11, 11, 20, 20));
    coder.SetOverlayMap("");
    EXPECT_FALSE(coder.AffectsRect(0, 0, 4, 4));
}

TEST(LandscapeDeformation, CratersFollowTheProfileAndDeepenEachTime)
{
    const cDataRootGuard data(VANTREL_DATA_DIR); // heights in 1/128 units
    cTerrainMapServer maps(20, 20, nullptr);
    cTerrainMap& heights = *maps.FindMap("HeightMap");
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            heights.SetValue(x, y, 12800); // 100 units
    cRecordingMesh mesh;
    const cLandscapeDeformation crater;
    EXPECT_FLOAT_EQ(crater.GetDepth(0.3f, 0.4f), 0.5f);
    // The depth is full up to a tenth of the radius of 6 and then falls in a straight line to zero
    // at the rim. At 3.6 the fraction is 0.6, which is 0.5 into a slope 0.9 long.
    EXPECT_NEAR(crater.GetDepth(3.6f, 0), 0.5f * (1 - 0.5f / 0.9f), 1e-5f);
    EXPECT_EQ(crater.GetDepth(6.01f, 0), 0.0f);

    // The height of 55 has no influence: the centre sinks by 64 raw units here and again with
    // height 0 below.
    crater.Deform(maps, &mesh, {10, 10, 55});
    struct cCase
    {
        int x, y;
        unsigned raw;
    } cases[] = {
        {10, 10, 12800 - 64}, // full depth 0.5
        {13, 12, 12771},      // 3.606 away: 0.2217 deep
        {5, 10, 12788},       // 5 away
        {4, 10, 12800},       // on the rim
        {16, 10, 12800},      // offset +n: never visited
        {10, 16, 12800},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(heights.GetValue(c.x, c.y), c.raw) << c.x << "," << c.y;
    EXPECT_EQ(mesh.count, 1);
    // The rebuilt area starts at 10 - 6 and is twice the radius wide.
    EXPECT_FLOAT_EQ(mesh.rect[0], 4);
    EXPECT_FLOAT_EQ(mesh.rect[2], 12);

    crater.Deform(maps, nullptr, {10, 10, 0});
    EXPECT_EQ(heights.GetValue(10, 10), 12800u - 128);
}

TEST(LandscapeDeformation, CratersStopAtTheCellRangeAndIgnoreUnusableParameters)
{
    const cDataRootGuard data(VANTREL_DATA_DIR);
    cTerrainMapServer maps(20, 20, nullptr);
    cTerrainMap& heights = *maps.FindMap("HeightMap");
    heights.SetValue(10, 10, 10);
    cLandscapeDeformation crater;
    crater.Deform(maps, nullptr, {10, 10, 0});
    // The dig takes 64 from a cell holding 10, so the result must stop at 0; an unsigned value
    // would wrap to a huge height.
    EXPECT_EQ(heights.GetValue(10, 10), 0u) << "no wrap into a spike";

    cRecordingMesh mesh;
    heights.SetValue(10, 10, 500);
    // The checks after the loop cover all these radii at once, since any one that dug would change
    // the cell or the rebuild count.
    for (float radius : {0.0f, -2.0f, NAN, INFINITY})
    {
        crater.SetRadius(radius);
        crater.Deform(maps, &mesh, {10, 10, 0});
    }
    // A usable radius again, so that the strength is the only bad value.
    crater.SetRadius(6);
    crater.SetStrength(NAN);
    crater.Deform(maps, &mesh, {10, 10, 0});
    EXPECT_EQ(heights.GetValue(10, 10), 500u);
    EXPECT_EQ(mesh.count, 0);

    crater.SetStrength(1);
    // Hardness 1 leaves no slope, so the slope's length, 0.9 in the earlier test, would be a zero
    // divisor. Cell 12,12 is 2.83 away and sinks by the full 128, just like the centre.
    crater.SetHardness(1); // full depth everywhere inside
    heights.SetValue(12, 12, 500);
    crater.Deform(maps, nullptr, {10, 10, 0});
    EXPECT_EQ(heights.GetValue(10, 10), 500u - 128);
    EXPECT_EQ(heights.GetValue(12, 12), 500u - 128);
}
