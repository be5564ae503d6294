// A grass model: the candidate count capped and rounded to triplets, the
// distribution map's alpha deciding where blades grow, blades standing on
// the height map perpendicular to its slope whatever the model's rotation,
// every blade a quad of the drawn format in one mesh with one material,
// tops weighted towards the bend record, and a second generation that
// replaces the first.
#include "Game/Terrain/GrassModel.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/MeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/System/RuntimeRand.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/WorldServices.h"
#include "TerrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A kind of blade without random size, lean or colour.
GrassKind PlainKind(bool triplets)
{
    // The braces zero every field not set below, so blades of this kind all come out 2 high and
    // 0.25 wide and the tests can expect exact numbers.
    GrassKind kind{};
    kind.Probability = 1;
    kind.MinHeight = 2;
    kind.MinWidth = 0.25f;
    kind.MaxU = kind.MaxV = 1;
    kind.Triplets = triplets;
    for (int c = 0; c < 3; ++c)
    {
        kind.TopMin[c] = 0.5f;
        kind.BottomMin[c] = 0.25f;
    }
    return kind;
}

// A map of one alpha (and a grey) everywhere.
std::vector<uint8_t> FlatMap(int side, uint8_t alpha)
{
    std::vector<uint8_t> pixels(size_t(side) * side * 4, 200);
    // Four bytes make a pixel and the alpha is the last, so the loop starts at 3 and leaves the
    // other three at 200.
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = alpha;
    return pixels;
}
} // namespace

// Holds one model for each test, with its texture and material written beforehand. Tests add
// kinds, call Grow, then read the outcome back through Mesh, Vertices and Quads. Grow may be
// called repeatedly on the same model, which is how replacing an earlier generation is tested.
class GrassModelTest : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        WriteTexture("textures/grass.tga");
        WriteMaterial("grass.mat", "[Technique] { [Pass] { AlphaTestEnable = 1\n[Layer] { TextureSource = 0 } } }");
        grass = new cGrassModel;
        grass->SetDefinition("Ganja");
    }

    void TearDown() override
    {
        // The fixture releases the model itself, and does so while the base fixture it was built
        // on is still up.
        grass->Destruct();
        cModelFixture::TearDown();
    }

    // Generates over a 10 x 10 square around the model, seeded with 7.
    void Grow(int count, const cGrassMap& map = {}, const cWorldTerrainMap* heights = nullptr)
    {
        // Seeding on each call makes equal arguments take the same random draws, whatever ran
        // before. The tests that count draws start from this same seed.
        CrtSrand(7);
        grass->Generate("textures/grass.tga", {-5, -5}, {5, 5}, count, map, heights);
    }

    c3dObject* Mesh() const
    {
        const tArray<c3dNode*>& children = grass->GetChildNodes();
        // Anything but exactly one child gives null, so a mesh left over from an earlier
        // generation shows up just as a missing one does.
        return children.count == 1 ? static_cast<c3dObject*>(children[0]) : nullptr;
    }

    // Copies stream 0 out, so the buffer's view is held only within this call. Needs a mesh: after
    // a generation that made none, Mesh is null and must not be followed.
    std::vector<cGrassVertex> Vertices() const
    {
        cVertexBuffer& buffer = *Mesh()->GetMeshDefinition()->GetStream(0);
        std::vector<cGrassVertex> out(buffer.GetVertexCount());
        const cVertexView view(buffer);
        if (!out.empty())
            std::memcpy(out.data(), view.Get(), out.size() * sizeof(cGrassVertex));
        return out;
    }

    // A blade is a quad of two triangles.
    int Quads() const { return grass->GetTriangleCount() / 2; }

    cGrassModel* grass = nullptr;
};

TEST_F(GrassModelTest, WithoutAMapTheModelGetsExactlyTheRoundedCountOfQuads)
{
    struct cCase
    {
        int requested, quads;
        bool triplets;
    };
    // Counts are cut to a multiple of three even for a kind without triplets: 100 gives 33 * 3 =
    // 99. 20000 is first capped at 16384, then cut to 5461 * 3 = 16383. 2 and -8 both end at 0.
    for (const cCase& c : {cCase{100, 99, false}, cCase{100, 99, true}, cCase{16384, 16383, true},
                           cCase{20000, 16383, false}, cCase{2, 0, true}, cCase{-8, 0, false}})
    {
        SCOPED_TRACE(c.requested);
        // Kinds stay with the model between generations, so without this each case would also grow
        // the kinds of the cases before it.
        grass->ClearKinds();
        grass->AddKind(PlainKind(c.triplets));
        Grow(c.requested);
        EXPECT_EQ(Quads(), c.quads);
        ASSERT_NE(Mesh(), nullptr) << "a second generation replaces the first mesh";
        EXPECT_EQ(int(Mesh()->GetMeshDefinition()->GetStream(0)->GetVertexCount()), c.quads * 4);
        // A count of zero still leaves a mesh, an empty one, but no material.
        EXPECT_EQ(grass->GetMaterials().count, c.quads > 0 ? 1 : 0);
    }
}

TEST_F(GrassModelTest, TheMapsAlphaDecidesWhereBladesGrow)
{
    grass->AddKind(PlainKind(false));
    struct cCase
    {
        uint8_t alpha;
        int quads;
        const char* what;
    };
    for (const cCase& c : {cCase{0, 0, "alpha 0: every candidate dropped"}, cCase{100, 0, "alpha 100: all skipped"},
                           cCase{255, 30, "alpha 255: every candidate grows"}})
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> pixels = FlatMap(8, c.alpha);
        Grow(30, {pixels.data(), 8, 8, 0, 0, 8, 8});
        EXPECT_EQ(Quads(), c.quads);
    }
    // Dropped candidates end the loop after the count's rounds: 30 rounds of
    // six draws (kind, width, height, x, y, acceptance), then the five of
    // the round that stops it, were taken from the generator.
    const std::vector<uint8_t> none = FlatMap(8, 0);
    Grow(30, {none.data(), 8, 8, 0, 0, 8, 8});
    // The draw that follows Grow shows how many it took: after reseeding and discarding 30 * 6 + 5
    // = 185 draws, the generator must give the same number.
    const int next = CrtRand();
    CrtSrand(7);
    for (int i = 0; i < 30 * 6 + 5; ++i)
        CrtRand();
    EXPECT_EQ(next, CrtRand());
}

TEST_F(GrassModelTest, AMapColoursAndShrinksTheBladesAndFarPixelsAreClamped)
{
    grass->AddKind(PlainKind(false));
    std::vector<uint8_t> pixels = FlatMap(2, 255);
    // Pixel 3 starts at byte 12. Only this pixel has a zero there, so a blade without red proves
    // that the lookup was clamped to the last pixel; any other would give 0xFF646464.
    pixels[3 * 4] = 0; // the last pixel's first byte scales red
    Grow(9, {pixels.data(), 2, 2, 100, 100, 1000, 1000}); // far outside the 2 x 2 map
    ASSERT_EQ(Quads(), 9);
    const std::vector<cGrassVertex> vertices = Vertices();
    EXPECT_EQ(vertices[0].colour, 0xFF006464u) << "top 0.5 x 255, red x 0, green and blue x 200 / 255";
    // Vertex 0 is a top and vertex 2 a foot: 0.25 * 255 * 200 / 255 = 50, which is 0x32, with red
    // again scaled to 0.
    EXPECT_EQ(vertices[2].colour, 0xFF003232u);
}

TEST_F(GrassModelTest, BladesStandPerpendicularToTheGroundInAnyRotation)
{
    grass->AddKind(PlainKind(false));
    // The ground z = 0.5x has the normal (-0.5, 0, 1) / sqrt(1.25), and the blades' direction is
    // compared with it below.
    const cGroundMap slope([](float x, float) { return 0.5f * x; });
    Quaternion turn;
    QuaternionFromAxisAngle(turn, {{0, 0, 1}, 0.7f});
    for (const Quaternion& rotation : {Quaternion{0, 0, 0, 1}, turn})
    {
        grass->SetRotation(rotation);
        grass->SetPosition({20, 20, 3});
        Grow(30, {}, &slope);
        // The vertices are in the model's space, so they are taken to world space before being
        // compared with the ground. That way the model's turn and its height of 3 must both have
        // been undone when the blades were placed.
        const Matrix4& world = grass->GetWorldMatrix();
        const std::vector<cGrassVertex> v = Vertices();
        ASSERT_EQ(v.size(), 120u);
        for (size_t q = 0; q < v.size(); q += 4)
        {
            // Vertices 0 and 1 of a quad are its top corners, 2 and 3 its feet. The line between
            // the two midpoints is the blade's axis, free of its width and facing.
            const tVec3<float> top = TransformPoint({(v[q].x + v[q + 1].x) / 2, (v[q].y + v[q + 1].y) / 2,
                                                     (v[q].z + v[q + 1].z) / 2}, world);
            const tVec3<float> foot = TransformPoint({(v[q + 2].x + v[q + 3].x) / 2, (v[q + 2].y + v[q + 3].y) / 2,
                                                      (v[q + 2].z + v[q + 3].z) / 2}, world);
            const tVec3<float> up = Normalize(top - foot);
            EXPECT_NEAR(up.x, -0.5f / std::sqrt(1.25f), 1e-3f);
            EXPECT_NEAR(up.y, 0.0f, 1e-3f);
            EXPECT_NEAR(foot.z, 0.5f * foot.x, 1e-3f) << "the foot on the ground";
            EXPECT_NEAR(Length(top - foot), 2.0f, 1e-3f);
        }
    }
}

TEST_F(GrassModelTest, QuadsAreWeightedTopsOverFixedFeetWithTheBendRecord)
{
    GrassKind kind = PlainKind(true);
    // With a random lean the top weights differ from blade to blade, so they are checked against
    // bounds and not one value.
    kind.MinLean = 10;
    kind.LeanRange = 20;
    grass->AddKind(kind);
    Grow(12);
    const std::vector<cGrassVertex> v = Vertices();
    ASSERT_EQ(v.size(), 48u);
    cIndexBuffer& indices = Mesh()->GetMeshDefinition()->GetIndexBuffer();
    std::vector<uint16_t> index(indices.GetIndexCount());
    {
        const cIndexView view(indices);
        std::memcpy(index.data(), view.Get(), index.size() * sizeof(uint16_t));
    }
    // The second quad is checked because its indices must be offset by 4: triangles 4, 7, 6 and 4,
    // 5, 7 share the diagonal from 4 to 7.
    EXPECT_EQ(std::vector<uint16_t>(index.begin() + 6, index.begin() + 12), (std::vector<uint16_t>{4, 7, 6, 4, 5, 7}));
    EXPECT_EQ(Mesh()->GetMeshDefinition()->GetStream(0)->fvf, 0x146u);
    for (size_t q = 0; q < v.size(); q += 4)
    {
        EXPECT_EQ(v[q].weight, v[q + 1].weight);
        EXPECT_LT(v[q].weight, 1.0f);
        // The least lean, 10 degrees, sets the lower bound 1 - cos(10°), about 0.015; the small
        // slack is for float rounding.
        EXPECT_GE(v[q].weight, 1.0f - std::cos(10.0f * 3.14159265f / 180.0f) - 1e-5f);
        EXPECT_EQ(v[q + 2].weight, 1.0f);
        EXPECT_EQ(v[q + 3].weight, 1.0f);
        EXPECT_EQ(v[q].colour, 0xFF7F7F7Fu);
        // Channels are cut, not rounded: 0.25 * 255 = 63.75 becomes 63, or 0x3F, as 127.5 becomes
        // 0x7F for the tops.
        EXPECT_EQ(v[q + 2].colour, 0xFF3F3F3Fu);
    }
    EXPECT_EQ(grass->GetBendCount(), 1);
    EXPECT_EQ(static_cast<cBaseDynamicModel*>(grass->GetModelDefinition())->GetBones().count, 1);
    EXPECT_TRUE(Mesh()->IsKindOf(cSkined3dObject::GetTag()));

    Grow(12);
    EXPECT_EQ(grass->GetBendCount(), 1) << "one record, however often it grows";
    EXPECT_EQ(grass->GetChildNodes().count, 1);
}

TEST_F(GrassModelTest, NoKindsOrNoAreaGrowNothing)
{
    Grow(99);
    EXPECT_EQ(grass->GetChildNodes().count, 0) << "no kinds: no mesh";
    CrtSrand(7);
    // The first number after seed 7 is kept. Grow seeds with 7 again, so the next draw equals it
    // only if the generation took none.
    const int first = CrtRand();
    Grow(99);
    EXPECT_EQ(CrtRand(), first) << "and no draw";

    grass->AddKind(PlainKind(false));
    CrtSrand(7);
    // Called directly because Grow has a fixed square; here both corners have x = 2, so the area
    // has no width. A kind is present this time, which leaves the area as the reason for growing
    // nothing.
    grass->Generate("textures/grass.tga", {2, -5}, {2, 5}, 99, {}, nullptr);
    EXPECT_EQ(Quads(), 0);
}
