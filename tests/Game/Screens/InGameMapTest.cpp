// The in-game map on a recording host: the window and texture mappings and
// the north, the fog mask built in memory, what a refresh adds to the
// explored texture, the marks drawn over the picture (overlay, blinking
// beacons, dots, camera outline), scrolling and the clicks.
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/MapTestHost.h"

#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each test drives one cInGameMap against a cMapTestHost, whose plain fields supply the world,
// squads, beacons and camera and which records what the map draws and orders. A test sets fields,
// calls Init to work out the mappings, runs Refresh, the render hooks or a click, then picks the
// recorded draws by kind with Of(). Draws pile up until a test clears them, so a count covers
// everything since the last clear.
class InGameMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map takes over the host, so the raw pointer is fetched before the move and is usable
        // just as long as the map lives.
        auto owned = std::make_unique<cMapTestHost>();
        host = owned.get();
        map = std::make_unique<cInGameMap>(std::move(owned), kHomeX, kHomeY);
    }

    // These flags pass the filters of Refresh, so a test can switch off one and know what kept the
    // circle away. Side 2 is the player's own on this host.
    static cMapSquad Squad(tVec3<float> position, int owner = 2)
    {
        cMapSquad squad;
        squad.position = position;
        squad.rangeOfVision = 10;
        squad.owner = owner;
        squad.controlled = true;
        squad.anyMemberAlive = true;
        squad.seen = true;
        return squad;
    }

    static constexpr float kHomeX = 650, kHomeY = 10;
    cMapTestHost* host = nullptr;
    std::unique_ptr<cInGameMap> map;
};
} // namespace

TEST_F(InGameMapTest, AWideWorldFillsTheWindowAcrossAndTheTextureLikewise)
{
    map->Init();
    ASSERT_TRUE(map->IsMapped());
    // The longer side sets the scale: 137 pixels over a width of 200 give 0.685. The length of 100
    // then takes 68.5 pixels, and half of the 68.5 left over is the offset 34.25. The texture
    // follows the same steps: 256 / 200 = 1.28, and (256 - 128) / 2 = 64.
    EXPECT_FLOAT_EQ(map->GetWindowScale(), 0.685f);
    EXPECT_FLOAT_EQ(map->GetWindowOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(map->GetWindowOffset().y, 34.25f);
    EXPECT_FLOAT_EQ(map->GetTextureScale(), 1.28f);
    EXPECT_FLOAT_EQ(map->GetTextureOffset().x, 0.0f);
    EXPECT_FLOAT_EQ(map->GetTextureOffset().y, 64.0f);
    EXPECT_EQ(map->GetPictureSize().x, 137.0f) << "no picture: the window's size";
    // Mirrored in x: the world's west edge is the window's right edge.
    const tVec2 west = map->WorldToWindow(0, 0);
    EXPECT_NEAR(west.x, 137.0f, 1e-4f);
    EXPECT_NEAR(west.y, 34.25f, 1e-4f);
}

TEST_F(InGameMapTest, NorthTurnsTheMapAndEveryMappingRoundTrips)
{
    struct cCase
    {
        tVec3<float> north;
        float angle;
    };
    // The length of the north vector has no influence: (0, -3) gives a plain quarter turn. The
    // zero vector has no direction and must fall back to angle 0.
    for (const cCase& c : {cCase{{-1, 0, 0}, 0.0f}, {{1, 0, 0}, float(M_PI)}, {{0, 0, 0}, 0.0f},
                           {{0, -3, 0}, -float(M_PI / 2)}, {{0, 2, 0}, float(M_PI / 2)}})
    {
        host->north = c.north;
        map->Init();
        EXPECT_NEAR(map->GetNorthAngle(), c.angle, 1e-5f) << c.north.x << " " << c.north.y;
        for (const tVec2& p : {tVec2{0, 0}, tVec2{200, 100}, tVec2{37.5f, 81}})
        {
            const tVec2 window = map->WorldToWindow(p.x, p.y);
            const tVec2 back = map->WindowToWorld(window.x, window.y);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            const tVec2 texture = map->WorldToTexture(p.x, p.y);
            const tVec2 again = map->TextureToWorld(texture.x, texture.y);
            EXPECT_NEAR(again.x, p.x, 1e-3f);
            EXPECT_NEAR(again.y, p.y, 1e-3f);
        }
    }
    host->north = {1, 0, 0};
    map->Init();
    const tVec2 west = map->WorldToWindow(0, 50);
    EXPECT_NEAR(west.x, 0.0f, 1e-3f) << "turned half round, west is on the left";
}

TEST_F(InGameMapTest, SizesThatAreNotPositiveAndFiniteShowThePictureOnly)
{
    // NAN and INFINITY have their own cases because a bare test for size <= 0 lets both through,
    // and they would spread into every mapped coordinate.
    for (float size : {0.0f, -10.0f, NAN, INFINITY})
    {
        host->width = size;
        host->draws.clear();
        map->Init();
        EXPECT_FALSE(map->IsMapped()) << size;
        EXPECT_TRUE(map->GetFogImage().empty());
        map->Refresh();
        map->OnAfterRender();
        map->OnLeftClick();
        // The single draw comes from OnAfterRender, which has to restore the clipping even when
        // nothing is mapped.
        ASSERT_EQ(host->draws.size(), 1u) << size;
        EXPECT_EQ(host->draws[0].what, "restore");
    }
    EXPECT_TRUE(host->orders.empty());
}

TEST_F(InGameMapTest, TheFogMaskIsBuiltInMemoryAndCopiedByTheFirstRefresh)
{
    // A user's file of the old temporary name is left alone.
    const cTempTree tree;
    const std::filesystem::path userFile = tree.Write("temp.tga", "mine");
    const std::filesystem::path previous = std::filesystem::current_path();
    // Inside the tree, a relative write of temp.tga during Init would land on the user's file. The
    // directory belongs to the whole process, so it is put back before the checks.
    std::filesystem::current_path(tree.Root());
    map->Init();
    std::filesystem::current_path(previous);
    std::ifstream in(userFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");

    const std::vector<uint32_t>& mask = map->GetFogImage();
    ASSERT_EQ(mask.size(), 256u * 256u);
    EXPECT_TRUE(host->explored) << "the explored texture is made with the mask";
    // Texture column c lies at world x = 200 - c / 1.28 (mirrored): x < 50 from column 193 on.
    EXPECT_EQ(mask[100 * 256 + 200], cInGameMap::kWhite);
    // Column 100 is x = 200 - 78.125 = 121.875, unexplored, while column 200 is x = 43.75, inside
    // the explored strip. Row 10 is black for another reason: the world's rows start at the
    // texture offset of 64.
    EXPECT_EQ(mask[100 * 256 + 100], cInGameMap::kBlack);
    EXPECT_EQ(mask[10 * 256 + 200], cInGameMap::kBlack) << "above the world's length: off the map";

    host->squads = {Squad({100, 50, 0})};
    map->Refresh();
    ASSERT_GE(host->draws.size(), 3u);
    // The mask must come first, since copied later it would cover the circles. The image in memory
    // is dropped after the copy, which leaves the second refresh nothing to copy.
    EXPECT_EQ(host->draws[0].what, "mask");
    EXPECT_TRUE(map->GetFogImage().empty());
    map->Refresh();
    EXPECT_EQ(host->Of("mask").size(), 1u) << "copied once";

    host->hasFogMap = false;
    map->Init();
    EXPECT_EQ(std::count(map->GetFogImage().begin(), map->GetFogImage().end(), cInGameMap::kWhite), 0)
        << "without the map everything is unexplored";
}

TEST_F(InGameMapTest, ARefreshCirclesWhatThePlayerSeesAtTheOpacity)
{
    map->Init();
    cMapSquad enemy = Squad({50, 50, 0}, 1);
    cMapSquad hidden = Squad({60, 50, 0});
    hidden.hidden = true;
    cMapSquad uncontrolled = Squad({70, 50, 0});
    uncontrolled.controlled = false;
    cMapSquad dead = Squad({80, 50, 0});
    dead.anyMemberAlive = false;
    host->squads = {Squad({100, 50, 0}), enemy, hidden, uncontrolled, dead};
    host->beacons = {{{20, 20, 0}, 5, true, false, 0}, {{30, 30, 0}, 5, false, true, 0}};
    map->SetOpacity(0.5f);
    map->Refresh();
    const std::vector<cRecordedMapDraw> circles = host->Of("circle");
    ASSERT_EQ(circles.size(), 2u) << "our squad and the active beacon";
    // Mirrored, x is (200 - 100) * 1.28 = 128, and y is 64 + 50 * 1.28 = 128. The range of 10
    // scales to a radius of 12.8. Opacity 0.5 gives 0.5 * 255 = 127.5, cut down to 127.
    EXPECT_NEAR(circles[0].x, 128.0f, 1e-3f);
    EXPECT_NEAR(circles[0].y, 128.0f, 1e-3f);
    EXPECT_FLOAT_EQ(circles[0].size, 12.8f);
    EXPECT_EQ(circles[0].colour, 127u);
    EXPECT_FLOAT_EQ(circles[1].size, 6.4f);

    host->emperor = true;
    host->draws.clear();
    map->Refresh();
    // The count grows by one although four other squads are listed: emperor mode lifts the test of
    // the side, while hidden, uncontrolled and dead squads stay out.
    EXPECT_EQ(host->Of("circle").size(), 3u) << "every side's squads in emperor mode";
}

TEST_F(InGameMapTest, OverlayBeaconsDotsAndOutlineAreDrawnOverThePicture)
{
    map->Init();
    host->squads = {Squad({100, 50, 0}), Squad({40, 50, 0}, 1), Squad({60, 50, 0}, 3)};
    host->squads[1].seen = false;
    map->OnBeforeRender();
    map->OnAfterRender();
    EXPECT_EQ(host->draws.front().what, "clip");
    EXPECT_EQ(host->draws.front().x, kHomeX);
    EXPECT_EQ(host->draws.front().size, 137.0f);
    EXPECT_TRUE(host->Of("overlay").empty()) << "not before the first refresh";
    const std::vector<cRecordedMapDraw> dots = host->Of("dot");
    ASSERT_EQ(dots.size(), 2u) << "the unseen enemy has no dot";
    // The squad's centre lies at (200 - 100) * 0.685 = 68.5 in the window, and the dot starts one
    // pixel before it.
    EXPECT_NEAR(dots[0].x, kHomeX + 68.5f - 1, 1e-3f);
    EXPECT_EQ(dots[0].colour, 0xFF40FF40u);
    EXPECT_EQ(dots[1].colour, 0xFFC0C0C0u);
    EXPECT_EQ(host->Of("line").size(), 4u);
    EXPECT_EQ(host->draws.back().what, "restore");

    map->Refresh();
    host->draws.clear();
    // Emperor mode also shows the unseen squad, whose dot takes its place in list order, second.
    host->emperor = true;
    map->OnAfterRender();
    EXPECT_EQ(host->Of("overlay").size(), 1u);
    ASSERT_EQ(host->Of("dot").size(), 3u);
    EXPECT_EQ(host->Of("dot")[1].colour, 0xFFFFC000u);
    host->draws.clear();
    map->OnAfterRender();
    EXPECT_EQ(host->Of("dot").size(), 3u) << "a frame draws its own dots, not the last frame's again";

    host->fogEnabled = false;
    host->draws.clear();
    map->OnAfterRender();
    EXPECT_TRUE(host->Of("overlay").empty()) << "fog of war off: no overlay";
    host->draws.clear();
    map->Refresh();
    EXPECT_FALSE(host->Of("end").empty()) << "yet the texture keeps growing";
}

TEST_F(InGameMapTest, ABeaconBlinksForFiveSecondsThenStays)
{
    map->Init();
    // 2^32 is 4294967296, so at age 1200 the clock has wrapped to 904. The unsigned difference 904
    // - 4294967000 wraps back to 1200, whereas comparing the two times directly would put the
    // activation in the future.
    constexpr uint32_t kActivated = 4294967000u; // the clock wraps past 2^32 within the blink
    host->beacons = {{{100, 50, 0}, 5, true, true, kActivated}};
    struct cCase
    {
        uint32_t age;
        bool drawn;
    };
    for (const cCase& c : {cCase{1200, true}, {1700, false}, {4999, false}, {5000, true}, {5100, true}, {300000, true}})
    {
        host->clock = kActivated + c.age;
        host->draws.clear();
        map->OnAfterRender();
        EXPECT_EQ(host->Of("waypoint").size(), c.drawn ? 1u : 0u) << c.age;
    }
}

TEST_F(InGameMapTest, EdgesAboveTheHorizonAreClippedToTheWindow)
{
    map->Init();
    // An outline corner is where a view edge meets the ground. An upward edge meets it behind the
    // eye, and a zero direction means dividing by zero, so without clipping the ends could be far
    // off, infinite or NaN.
    host->edges[0] = {0, 1, 0.5f}; // upwards: never meets the ground ahead
    host->edges[1] = {0, 0, 0};    // no direction at all
    map->OnAfterRender();
    for (const cRecordedMapDraw& line : host->Of("line"))
    {
        for (float v : {line.x - kHomeX, line.x1 - kHomeX, line.y - kHomeY, line.y1 - kHomeY})
        {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 137.0f);
        }
    }
}

TEST_F(InGameMapTest, AnOutlinePartlyPastTheWindowKeepsItsShapeInsideAndDrawsNothingOutside)
{
    map->Init();
    // Ground corners at x -30 and 50: the -30 side maps to 157.55, past the window's 137.
    host->eye = {10, 50, 40};
    map->OnAfterRender();
    const std::vector<cRecordedMapDraw> lines = host->Of("line");
    // Pulling the outer corners onto the border would leave a fourth line along it at 137.
    // Clipping each side drops the far one, shortens the two across and leaves the near one at
    // (200 - 50) * 0.685 = 102.75.
    ASSERT_EQ(lines.size(), 3u) << "the side wholly past the window is not drawn on its border";
    for (const cRecordedMapDraw& line : lines)
    {
        const bool across = std::fabs(line.y - line.y1) < 1e-3f;
        if (!across)
        {
            EXPECT_NEAR(line.x - kHomeX, 102.75f, 1e-2f) << "the near side stays where it is";
            continue;
        }
        EXPECT_NEAR(std::max(line.x, line.x1) - kHomeX, 137.0f, 1e-2f) << "cut at the window's edge";
        EXPECT_NEAR(std::min(line.x, line.x1) - kHomeX, 102.75f, 1e-2f);
    }
}

TEST_F(InGameMapTest, ThePictureScrollsWithTheCameraAndClicksFindTheirGroundPoint)
{
    host->mapName = "levels/demo_map.tga";
    map->Init();
    EXPECT_EQ(map->GetPictureSize().x, 256.0f);
    struct cCase
    {
        tVec3<float> target;
        float scrollX, scrollY;
    };
    // The scroll is the target's share of the world times 256, less half the window, kept within 0
    // and 256 - 137 = 119. So x = 100 gives 128 - 68.5 = 59.5, while x = 200 would give 187.5 and
    // is held at 119.
    for (const cCase& c : {cCase{{0, 0, 0}, 0, 0}, {{100, 50, 0}, 128 - 68.5f, 128 - 68.5f}, {{200, 100, 0}, 119, 119}})
    {
        host->cameraTarget = c.target;
        map->Scroll();
        EXPECT_FLOAT_EQ(host->picture.x, kHomeX - c.scrollX);
        EXPECT_FLOAT_EQ(host->picture.y, kHomeY - c.scrollY);
    }

    host->mapName.clear();
    map->Init();
    const tVec2 centre = map->WorldToWindow(150, 25);
    // The cursor is in screen coordinates, so the window's home is added here and the click has to
    // take it off again before mapping back to the ground.
    host->cursor = {centre.x + kHomeX, centre.y + kHomeY};
    map->OnLeftClick();
    EXPECT_NEAR(host->posTarget.x, 150, 1e-3f);
    EXPECT_NEAR(host->posTarget.y, 25, 1e-3f);
    EXPECT_EQ(host->posTarget.z, 0.0f);
    map->OnRightClick();
    ASSERT_EQ(host->orders.size(), 1u);
    EXPECT_NEAR(host->orders[0].x, 150, 1e-3f);

    map->Release();
    EXPECT_FALSE(host->explored);
    // One picture release in the whole test, although Init ran twice.
    EXPECT_EQ(host->picturesReleased, 1);
}
