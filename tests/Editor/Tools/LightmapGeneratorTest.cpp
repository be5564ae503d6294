/*
 * Runs the lightmap generator on small made-up height fields and compares pixel levels, vertex
 * colours, the written image file and the refusals with values worked out by hand. Most tests fill
 * a settings object and pass it to the fixture's Render, which checks the run, generates the image
 * into a directory of the test's own and keeps the objects for later inspection. Field heights sit
 * on vertices, so an image rendered there is one pixel smaller each way than its field. The last
 * test asks the terrain class directly for heights, triangles and normals.
 */
#include "Editor/Tools/LightmapGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Records what the generator reports and answers its question whether to go on. Titles pile up
// over all runs of one test, since the fixture holds a single instance.
class cLightmapTestProgress : public iLightmapProgress
{
public:
    void SetTitle(const char* title) override { titles.push_back(title); }
    void SetPos(int percent) override { last = percent; }
    bool KeepGoing() override { return keepGoing; }

    std::vector<std::string> titles;
    // Stays at -1 until a percentage is reported, a value no real percentage has.
    int last = -1;
    bool keepGoing = true;
};

// Width and height count vertices, not cells: a field of 5 by 4 has 4 by 3 cells. Heights lie row
// by row, with x running fastest.
cLightmapHeightField FlatField(int width, int height, float z = 0)
{
    cLightmapHeightField field;
    field.width = width;
    field.height = height;
    field.z.assign(size_t(width) * size_t(height), z);
    return field;
}

// A wall one vertex wide across the field at column `column`.
cLightmapHeightField RidgeField(int width, int height, int column, float top)
{
    cLightmapHeightField field = FlatField(width, height);
    // Only the one column is raised, so the wall is a tent in section: it climbs from 0 to top
    // over the cell before the column and drops back over the cell after it.
    for (int j = 0; j < height; ++j)
        field.z[size_t(j) * size_t(width) + size_t(column)] = top;
    return field;
}

// One triangle as a scene object, corners given counter-clockwise from above.
cLightmapObject TriangleObject(const tVec3<float>& a, const tVec3<float>& b, const tVec3<float>& c)
{
    cLightmapObject object;
    object.vertices = {a, b, c};
    cLightmapTriangle triangle;
    triangle.corners[0] = 0;
    triangle.corners[1] = 1;
    triangle.corners[2] = 2;
    // Corner 0 keeps u, v = 0, 0, so u runs from 0 to 1 along the edge a to b and v along a to c.
    // The mask test relies on this. Normals and colours are left empty for the tests that need
    // them.
    triangle.u[1] = 1;
    triangle.v[2] = 1;
    object.triangles.push_back(triangle);
    return object;
}

class LightmapGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so tests running side by side do not delete
        // or find each other's files.
        m_Dir = fs::temp_directory_path() /
                ("vantrel_lightmap_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    // Renders the whole image of a field, one world unit per pixel.
    cLightmapImage Render(const cLightmapHeightField& field, cLightmapSettings settings,
                          std::vector<cLightmapObject> objects = {}, bool expectFinished = true)
    {
        cLightmapImage image;
        image.width = field.width - 1;
        image.height = field.height - 1;
        // An x1 of 0 stands for the whole image. The settings are a copy, so neither this window
        // nor the file name gets back to the caller, who can use the same settings again for
        // another field.
        if (settings.x1 == 0)
        {
            settings.x1 = float(image.width);
            settings.y1 = float(image.height);
        }
        settings.fileName = Path("Lightmap.tga").c_str();
        // The check is made for cancelled runs as well, so a false from the generator there cannot
        // come from settings that would have been refused.
        EXPECT_EQ(CheckLightmapRun(field, image.width, image.height, settings), CString());
        EXPECT_EQ(GenerateLightmap(field, image, objects, settings, m_Progress), expectFinished);
        // The generator writes vertex colours into its own copy of the objects. Keeping that copy
        // lets a test read them, until the next Render replaces it.
        m_Objects = std::move(objects);
        return image;
    }

    fs::path Path(const char* name) const { return m_Dir / name; }

    // Rows are stored with y = 0 first. The image file has them the other way round, which the
    // file test allows for.
    static int Level(const cLightmapImage& image, int x, int y)
    {
        return image.levels[size_t(y) * size_t(image.width) + size_t(x)];
    }

    fs::path m_Dir;
    cLightmapTestProgress m_Progress;
    std::vector<cLightmapObject> m_Objects;
};

// A flat landscape: the level is the lit share plus the ambient level.
TEST_F(LightmapGeneratorTest, FlatLandscapeLevelsFollowTheFlagsAndTheLightsAngle)
{
    const float sixty = float(M_PI / 3);
    // The lit share and the ambient part are each cut to a whole number before they are added:
    // 127.5 and 63.75 become 127 + 63 = 190, where cutting the sum 191.25 would give 191.
    struct
    {
        int flags;
        tVec3<float> direction;
        float ambient;
        int expected;
    } cases[] = {
        {0, {0.3f, 0.2f, -1}, 0.25f, 255},                                      // every sample adds 1, capped
        {eLightmapLandscapeShade, {0, 0, -1}, 0.25f, 255},                      // straight above
        {eLightmapLandscapeShade, {std::sin(sixty), 0, -std::cos(sixty)}, 0.25f, 190}, // 0.5 × 255 + 63
        {eLightmapLandscapeShade, {std::sin(sixty), 0, -std::cos(sixty)}, 0, 127},
        {eLightmapLandscapeShade, {0, 0, 1}, 0.25f, 63},                        // lit from below: ambient only
    };
    for (const auto& c : cases)
    {
        cLightmapSettings settings;
        settings.flags = c.flags;
        settings.lightDirection = c.direction;
        settings.ambient = c.ambient;
        const cLightmapImage image = Render(FlatField(5, 4, 3.0f), settings);
        for (uint8_t level : image.levels)
            ASSERT_EQ(level, c.expected) << "flags " << c.flags << " ambient " << c.ambient;
    }
    // Five runs in one test leave five groups of the same three steps. No run here has objects,
    // and no vertex colour step shows up.
    EXPECT_EQ(m_Progress.titles, (std::vector<std::string>{"Building scene data", "Building quadtree",
                                                            "Rendering lightmap", "Building scene data",
                                                            "Building quadtree", "Rendering lightmap",
                                                            "Building scene data", "Building quadtree",
                                                            "Rendering lightmap", "Building scene data",
                                                            "Building quadtree", "Rendering lightmap",
                                                            "Building scene data", "Building quadtree",
                                                            "Rendering lightmap"}));
}

// Light from +x at 45°: a wall of height 10 at x = 15 darkens the ten units
// in front of it and nothing behind it or beyond its reach.
TEST_F(LightmapGeneratorTest, ARidgeCastsItsShadowBandAwayFromTheLight)
{
    cLightmapSettings settings;
    // Without the shade flag a lit pixel is the full 255 whatever the slope, so a level can only
    // be 255 or the ambient 0.
    settings.flags = eLightmapLandscapeCastsShadow | eLightmapLandscapeReceivesShadow;
    settings.lightDirection = {-1, 0, -1};
    settings.ambient = 0;
    const cLightmapImage image = Render(RidgeField(30, 4, 15, 10), settings);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            if (x == 5)
                continue; // the ray grazes the top
            // A ray from ground pixel x has climbed to 15 - x when it gets to the wall. From x = 6
            // that is 9, below the top of 10, so it is blocked; from x = 5 it is exactly 10, which
            // rounding may decide either way. Pixel 15 stands on the crest and is lit.
            const bool shadowed = x >= 6 && x <= 14;
            EXPECT_EQ(Level(image, x, y), shadowed ? 0 : 255) << x << ", " << y;
        }

    settings.flags = eLightmapLandscapeReceivesShadow;
    const cLightmapImage unshadowed = Render(RidgeField(30, 4, 15, 10), settings);
    EXPECT_EQ(Level(unshadowed, 10, 1), 255) << "the landscape casts nothing without flag 1";

    settings.flags = eLightmapLandscapeCastsShadow | eLightmapLandscapeReceivesShadow;
    settings.lightDirection = {0, 0, -1};
    const cLightmapImage vertical = Render(RidgeField(30, 4, 15, 10), settings);
    EXPECT_EQ(Level(vertical, 10, 1), 255) << "a light straight above casts no terrain shadow";
}

// A triangle 4 units above the ground, lit from straight above: the pixels
// whose corner lies under it are dark. Corners are off the pixel grid so no
// corner sits on an edge.
TEST_F(LightmapGeneratorTest, ATriangleOccluderDarkensItsFootprintAndFacingDecidesWhetherItCasts)
{
    const tVec3<float> a{1.5f, 1.5f, 4}, b{8.7f, 1.5f, 4}, c{1.5f, 8.7f, 4};
    cLightmapSettings settings;
    settings.flags = eLightmapObjectsCastShadow | eLightmapLandscapeReceivesShadow;
    settings.lightDirection = {0, 0, -1};
    settings.ambient = 0;
    // The slanted edge from b to c is the line x + y = 10.2, so whole-number corners are inside up
    // to a sum of 10. The other two edges at 1.5 make 2 the first covered column and row.
    const auto footprint = [](int x, int y) { return x >= 2 && y >= 2 && x + y <= 10; };

    const cLightmapImage image = Render(FlatField(12, 12), settings, {TriangleObject(a, b, c)});
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(Level(image, x, y), footprint(x, y) ? 0 : 255) << x << ", " << y;

    // The triangle hangs 4 above the ground with its back to the light. Either unculled or a
    // height limit above 4 makes it cast, so 5 does and 0.5 does not; a limit of 0 gives no such
    // exception.
    struct
    {
        bool unculled;
        float heightLimit;
        bool casts;
    } backFace[] = {{false, 0, false}, {true, 0, true}, {false, 5, true}, {false, 0.5f, false}};
    for (const auto& k : backFace)
    {
        // Swapping the last two corners reverses the winding but keeps the footprint, so pixel (3,
        // 3) would still be dark if the triangle cast.
        cLightmapObject clockwise = TriangleObject(a, c, b);
        clockwise.triangles[0].unculled = k.unculled;
        settings.occluderHeightLimit = k.heightLimit;
        const cLightmapImage seen = Render(FlatField(12, 12), settings, {clockwise});
        EXPECT_EQ(Level(seen, 3, 3), k.casts ? 0 : 255) << "unculled " << k.unculled << " limit " << k.heightLimit;
    }
}

TEST_F(LightmapGeneratorTest, AMaskedCheckerLetsLightThroughItsHoles)
{
    cLightmapAlphaMask checker;
    checker.width = checker.height = 2;
    checker.bits = {1, 0, 0, 1};
    cLightmapObject object = TriangleObject({1.5f, 1.5f, 4}, {8.7f, 1.5f, 4}, {1.5f, 8.7f, 4});
    // The triangle keeps a bare pointer and copies of the object share it, so the mask has to
    // outlive the Render call.
    object.triangles[0].mask = &checker;
    cLightmapSettings settings;
    settings.flags = eLightmapObjectsCastShadow | eLightmapLandscapeReceivesShadow;
    settings.lightDirection = {0, 0, -1};
    settings.ambient = 0;
    // The legs are 7.2 long. Pixel (3, 3) has u = v = 1.5 / 7.2 = 0.21, the solid first quarter;
    // (6, 3) has u = 4.5 / 7.2 = 0.63 and falls in a hole, as (6, 3) mirrored does through v. The
    // quarter with both above one half lies past the slanted edge.
    const cLightmapImage image = Render(FlatField(12, 12), settings, {object});
    EXPECT_EQ(Level(image, 3, 3), 0) << "u, v below one half: solid";
    EXPECT_EQ(Level(image, 6, 3), 255) << "u above one half: a hole";
    EXPECT_EQ(Level(image, 3, 6), 255);
}

// e × e samples each add 1 / e²: a pixel half under an occluder is half lit.
TEST_F(LightmapGeneratorTest, AntialiasingWeighsEachOfTheSamplesEqually)
{
    cLightmapObject strip;
    // The strip covers pixel (1, 1) from its left side to x = 1.4 over its full height. Of four
    // sample columns a quarter apart, two are under it, leaving 8 of 16 lit: 127.5, cut to 127.
    // Starting at 0.9 also puts the corner itself in shadow for the single sample.
    strip.vertices = {{0.9f, 0.5f, 2}, {1.4f, 0.5f, 2}, {1.4f, 3.5f, 2}, {0.9f, 3.5f, 2}};
    // The rectangle is split along the diagonal from corner 0 to corner 2, and both halves keep
    // the counter-clockwise order that casts under a light from above.
    for (const auto& corners : {std::array<int32_t, 3>{0, 1, 2}, std::array<int32_t, 3>{0, 2, 3}})
    {
        cLightmapTriangle triangle;
        std::copy(corners.begin(), corners.end(), triangle.corners);
        strip.triangles.push_back(triangle);
    }
    cLightmapSettings settings;
    settings.flags = eLightmapObjectsCastShadow | eLightmapLandscapeReceivesShadow;
    settings.lightDirection = {0, 0, -1};
    settings.ambient = 0;
    settings.antialias = 4;
    const cLightmapImage fine = Render(FlatField(5, 5), settings, {strip});
    EXPECT_EQ(Level(fine, 1, 1), 127) << "8 of 16 samples lit";
    settings.antialias = 1;
    const cLightmapImage coarse = Render(FlatField(5, 5), settings, {strip});
    EXPECT_EQ(Level(coarse, 1, 1), 0) << "the one sample at the corner is shadowed";
}

TEST_F(LightmapGeneratorTest, AnyNumberOfWorkersGivesTheSameImageAndVertexColours)
{
    cLightmapHeightField field = RidgeField(40, 40, 20, 6);
    // Waves on top of the ridge vary the slopes, and so the shading, from pixel to pixel; on flat
    // ground work done in the wrong place could go unnoticed.
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i)
            field.z[size_t(j) * 40 + size_t(i)] += std::sin(float(i) * 0.7f) * std::cos(float(j) * 0.4f);
    std::vector<cLightmapObject> objects;
    for (int k = 0; k < 12; ++k)
    {
        const float x = 3.0f + float(k) * 2.7f, y = 5.0f + float(k % 5) * 6.1f;
        cLightmapObject object = TriangleObject({x, y, 5}, {x + 3, y, 6}, {x, y + 3, 4});
        // Alternating the flag puts objects with and without self-shadowing in the same run.
        object.selfShadow = k % 2 == 0;
        object.normals.assign(3, {0, 0, 1});
        objects.push_back(object);
    }
    cLightmapSettings settings;
    settings.flags = 0x3F;
    settings.lightDirection = {-0.6f, 0.3f, -0.7f};
    settings.ambient = 0.3f;
    settings.antialias = 2;
    settings.workers = 1;
    const cLightmapImage one = Render(field, settings, objects);
    // A copy is needed because the next Render overwrites m_Objects. The input objects are passed
    // by value, so the second run starts from the same untouched colours.
    const std::vector<cLightmapObject> oneObjects = m_Objects;
    settings.workers = 5;
    const cLightmapImage several = Render(field, settings, objects);
    EXPECT_EQ(one.levels, several.levels);
    for (size_t k = 0; k < objects.size(); ++k)
        EXPECT_EQ(oneObjects[k].colours, m_Objects[k].colours) << k;
    // 76 is the ambient level, 0.3 × 255 = 76.5 cut down. Without at least one such pixel the
    // comparison could pass on a scene where no shadow was ever worked out.
    EXPECT_NE(std::count(one.levels.begin(), one.levels.end(), uint8_t(76)), 0)
        << "something is in shadow";
}

// Objects' vertices: shaded by their normal, and shadowed ones take the
// ambient level; a vertex facing away is neither tested nor darkened further.
TEST_F(LightmapGeneratorTest, VertexColoursAreShadedAndShadowed)
{
    cLightmapObject roof = TriangleObject({0.5f, 0.5f, 6}, {9.5f, 0.5f, 6}, {0.5f, 9.5f, 6});
    // All three corners lie under the roof, whose slanted edge is x + y = 10, so only their
    // normals set them apart: towards the light, across it and away from it.
    cLightmapObject below = TriangleObject({2, 2, 1}, {3, 2, 1}, {2, 3, 1});
    below.vertexColorShade = true;
    below.normals = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
    below.colours = {0xFF102030u, 0x80FFFFFFu, 0xFFFFFFFFu};
    // Its corners add up to at least 21, well past the roof's edge at 10. It gets no normals or
    // colours from the test, yet three opaque white colours are expected back.
    cLightmapObject outside = TriangleObject({10.5f, 10.5f, 1}, {11, 10.5f, 1}, {10.5f, 11, 1});
    cLightmapSettings settings;
    settings.flags = eLightmapObjectsCastShadow | eLightmapObjectsShade | eLightmapObjectsReceiveShadow;
    settings.lightDirection = {0, 0, -1};
    settings.ambient = 0.25f;
    Render(FlatField(12, 12), settings, {roof, below, outside});
    ASSERT_EQ(m_Objects.size(), 3u);
    const std::vector<uint32_t> expected = {
        0xFF3F3F3Fu, // under the roof: the ambient level 63
        0x803F3F3Fu, // side-lit (shaded to 63 … 63), then shadowed; alpha kept
        0xFF3F3F3Fu, // facing away: shaded down to the ambient level, not tested
    };
    EXPECT_EQ(m_Objects[1].colours, expected);
    // Only the third vertex counts as facing away. The second normal is at right angles to the
    // light, and that vertex is still tested for shadow.
    EXPECT_EQ(m_Objects[1].facingAway, (std::vector<uint8_t>{0, 0, 1}));
    EXPECT_EQ(m_Objects[2].colours, std::vector<uint32_t>(3, 0xFFFFFFFFu)) << "lit and unshaded: unchanged";
    EXPECT_EQ(m_Progress.titles.back(), "Calculating vertexcolor");
}

TEST_F(LightmapGeneratorTest, TileNamesFollowTheWindowsPlaceInTheImage)
{
    // The numbers are the window's start divided by its size, x before y: 256 / 256 = 1 and 768 /
    // 256 = 3 give _001_003. A window as wide or as tall as the image gets no number. Only a dot
    // after the last slash of either kind starts an extension, and only the last dot counts.
    struct
    {
        const char* file;
        int x0, y0, x1, y1;
        const char* expected;
    } cases[] = {
        {"Lightmap.tga", 0, 0, 512, 512, "Lightmap_000_000.tga"},
        {"Lightmap.tga", 512, 0, 1024, 512, "Lightmap_001_000.tga"},
        {"Lightmap.tga", 0, 512, 512, 1024, "Lightmap_000_001.tga"},
        {"Lightmap.tga", 0, 0, 1024, 1024, "Lightmap.tga"},
        {"Lightmap.tga", 0, 0, 512, 1024, "Lightmap.tga"}, // one tile down
        {"my.dir/Lightmap", 0, 0, 1024, 1024, "my.dir/Lightmap.tga"},
        {"my.dir\\Lightmap", 0, 0, 1024, 1024, "my.dir\\Lightmap.tga"},
        {"a.b.tga", 256, 768, 512, 1024, "a.b_001_003.tga"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightmapTileName(c.file, 1024, 1024, c.x0, c.y0, c.x1, c.y1), CString(c.expected)) << c.file;
}

TEST_F(LightmapGeneratorTest, TheFileHoldsTheWindowAsGreyRowsBottomUpAfterAnEighteenByteHeader)
{
    cLightmapHeightField field = RidgeField(9, 9, 4, 10);
    cLightmapSettings settings;
    settings.flags = eLightmapLandscapeShade;
    settings.lightDirection = {-1, -0.5f, -1};
    settings.ambient = 0.1f;
    // The window is 3 wide and 2 high and starts at x = 4, so its place across is 4 / 3 = 1 with
    // the rest dropped, and its place down is 0. Hence the name _001_000 below.
    settings.x0 = 4;
    settings.y0 = 0;
    settings.x1 = 7;
    settings.y1 = 2;
    const cLightmapImage image = Render(field, settings);
    std::ifstream in(Path("Lightmap_001_000.tga"), std::ios::binary);
    ASSERT_TRUE(in) << "an 8 × 8 image holds two windows of 3 × 2 across and four down";
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    // Three equal bytes per pixel and no padding at the row ends: 18 + 3 × 2 × 3 = 36 bytes in
    // all.
    ASSERT_EQ(bytes.size(), 18u + 3 * 2 * 3);
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + 18);
    EXPECT_EQ(header, (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 8}));
    // A file row is 9 bytes. File row 0 is compared with image row 1 and file row 1 with image row
    // 0, as the lowest row in the file is the window's last.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(bytes[18 + size_t(row * 9 + x * 3 + k)], Level(image, 4 + x, 1 - row)) << row << ", " << x;
    EXPECT_EQ(Level(image, 0, 0), 0) << "pixels outside the window stay empty";
    // Also makes the byte comparison above meaningful: with equal levels along the row, swapped
    // pixels would still match.
    EXPECT_NE(Level(image, 4, 0), Level(image, 5, 0)) << "the ridge's two faces differ";
}

TEST_F(LightmapGeneratorTest, ACancelledRunWritesNothing)
{
    m_Progress.keepGoing = false;
    cLightmapSettings settings;
    Render(FlatField(20, 20), settings, {}, false);
    EXPECT_FALSE(fs::exists(Path("Lightmap.tga")));

    // The same field and settings now do write the file, so its absence above was due to the
    // cancelling and not to a wrong path.
    m_Progress.keepGoing = true;
    Render(FlatField(20, 20), settings);
    EXPECT_TRUE(fs::exists(Path("Lightmap.tga")));
}

TEST_F(LightmapGeneratorTest, AFailedWriteThrowsAndLeavesNoFile)
{
    const cLightmapHeightField field = FlatField(5, 5);
    cLightmapImage image;
    image.width = image.height = 4;
    cLightmapSettings settings;
    settings.x1 = settings.y1 = 4;
    // The directory "missing" is never created, so the file cannot be opened. The generator is
    // called directly because Render puts in a file name of its own.
    settings.fileName = Path("missing/Lightmap.tga").c_str();
    std::vector<cLightmapObject> none;
    EXPECT_ANY_THROW(GenerateLightmap(field, image, none, settings, m_Progress));
    EXPECT_FALSE(fs::exists(Path("missing/Lightmap.tga")));
}

TEST_F(LightmapGeneratorTest, RunsThatCannotBeMadeAreRefusedBeforeAnythingRuns)
{
    const cLightmapHeightField field = FlatField(9, 9);
    // Starts from a run that is accepted, an 8 by 8 image with the whole of it as window, and lets
    // one change spoil it. The unchanged run is tried first, so a refusal comes from the change.
    const auto check = [&](void (*change)(cLightmapSettings&, int&, int&), const cLightmapHeightField& f) {
        cLightmapSettings settings;
        settings.x1 = settings.y1 = 8;
        int width = 8, height = 8;
        change(settings, width, height);
        return CheckLightmapRun(f, width, height, settings);
    };
    EXPECT_EQ(check([](cLightmapSettings&, int&, int&) {}, field), CString());
    // Among the cases, y from 5 to 5.5 is less than a whole pixel row. A width of 70000 does not
    // fit the 16 bits a TGA header has for it, while 60000 fits, but 60000 × 60000 is 3.6 billion
    // pixels, more than a signed 32-bit count can hold.
    void (*refused[])(cLightmapSettings&, int&, int&) = {
        [](cLightmapSettings&, int& w, int&) { w = 0; },
        [](cLightmapSettings& s, int&, int&) { s.x0 = -1; },
        [](cLightmapSettings& s, int&, int&) { s.x1 = 9; },
        [](cLightmapSettings& s, int&, int&) { s.x0 = 8; },
        [](cLightmapSettings& s, int&, int&) { s.y0 = 5, s.y1 = 5.5f; },
        [](cLightmapSettings& s, int&, int&) { s.lightDirection = {0, 0, 0}; },
        [](cLightmapSettings& s, int&, int&) { s.lightDirection = {NAN, 0, -1}; },
        [](cLightmapSettings& s, int& w, int&) { w = 70000, s.x1 = 70000; },
        [](cLightmapSettings&, int& w, int& h) { w = h = 60000; },
    };
    for (size_t k = 0; k < std::size(refused); ++k)
        EXPECT_NE(check(refused[k], field), CString()) << "case " << k;
    EXPECT_NE(check([](cLightmapSettings&, int&, int&) {}, FlatField(1, 9)), CString()) << "no cells";
}

TEST(LightmapTerrainTest, HeightsTriangleIndexesAndNormalsOnTheGrid)
{
    cLightmapHeightField field = FlatField(3, 3);
    field.cell = 2;
    // With cells of 2 units the field spans 0 to 4 each way, so x = 4.5 is outside and has
    // triangle index -1.
    field.z = {0, 2, 4, 0, 2, 4, 0, 2, 4}; // a slope rising along x, 1 per unit
    const cLightmapTerrain terrain(field);
    EXPECT_FLOAT_EQ(terrain.LightmapHeightAt(1, 1), 1);
    EXPECT_FLOAT_EQ(terrain.LightmapHeightAt(3.5f, 0.5f), 3.5f);
    EXPECT_EQ(terrain.LightmapTriangleIndexAt(0.5f, 0.5f), 0);
    EXPECT_EQ(terrain.LightmapTriangleIndexAt(1.5f, 1.5f), 1);
    // Two triangles per cell, but rows of cells are counted in steps of the vertex width 3, not of
    // the 2 cells in a row. Cell (1, 1) therefore starts at 2 × (1 + 3) = 8.
    EXPECT_EQ(terrain.LightmapTriangleIndexAt(2.5f, 2.5f), 2 * (1 + 1 * 3));
    EXPECT_EQ(terrain.LightmapTriangleIndexAt(4.5f, 1), -1);
    // A rise of 1 per unit along x gives the normal (-1, 0, 1) scaled to length 1. The light
    // direction below is that same vector, hence an angle of 0.
    const tVec3<float> n = terrain.InterpolateLightmapNormal(1, 1, 1, 1);
    EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.z, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(LightIncidenceAngle(n, Normalize(tVec3<float>{-1, 0, 1})), 0, 1e-3f);

    // On a bending slope the blend is that of the pixel corner's cell, carried on past its edge.
    cLightmapHeightField bend = FlatField(4, 3);
    bend.cell = 2;
    // Each row climbs by 0, 2 and 4, so the normals change from column to column. On an even slope
    // every cell's blend would be the same and the wrong cell could not be told.
    bend.z = {0, 0, 2, 6, 0, 0, 2, 6, 0, 0, 2, 6};
    const cLightmapTerrain bent(bend);
    const tVec3<float> beyond = bent.InterpolateLightmapNormal(1, 1, 2.5f, 1);
    // The sample at x = 2.5 is 2.5 / 2 = 1.25 cells from vertex 0, so the blend between vertices 0
    // and 1 runs a quarter past its end. Across the rows y = 1 is halfway, 0.5.
    const auto row = [&](int j) { return Vec3Lerp(bent.VertexNormal(0, j), bent.VertexNormal(1, j), 1.25f); };
    const tVec3<float> carried = Normalize(Vec3Lerp(row(0), row(1), 0.5f));
    EXPECT_NEAR(beyond.x, carried.x, 1e-5f);
    EXPECT_NEAR(beyond.z, carried.z, 1e-5f);
    EXPECT_GT(std::fabs(beyond.x - bent.InterpolateLightmapNormal(2.5f, 1, 2.5f, 1).x), 1e-3f)
        << "not the next cell's blend";
    // Lowest and highest of the cell's own corner heights, 0 and 2; the 4 belongs to the next
    // cell.
    EXPECT_FLOAT_EQ(terrain.CellMin(0, 0), 0);
    EXPECT_FLOAT_EQ(terrain.CellMax(0, 0), 2);
}
} // namespace
