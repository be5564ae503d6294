// The dirt-mark decal: its mesh over the height map (hand-derived
// vertices, clamped samples, the vertex limit), its rebuild when a change
// of the height map meets its square (a crater among them), its fade and
// end on the game-logic clock, and its rotation drawn from stream 14.
#include "EffectTestSupport.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Terrain/LandscapeDeformation.h"
#include "Game/Terrain/LandscapeModel.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"

#include <cmath>
#include <cstring>

namespace
{
// Notes the marks that leave the world (a mark's fade ends it so).
class cLeavingEntities : public cEntityHost
{
public:
    cLeavingEntities() : m_Previous(SetEntityHost(this)) {}
    ~cLeavingEntities() override { SetEntityHost(m_Previous); }
    // Only notes the pointer and destroys nothing. The tests look at how many marks have left, not
    // at the marks themselves.
    void RemoveFromWorld(cEntity& entity) override { left.push_back(&entity); }

    std::vector<cEntity*> left;

private:
    cEntityHost* m_Previous;
};

// The height of a vertex of the mark's decal, as its buffer holds it.
float DecalHeight(const cDirtMark& mark, size_t vertex)
{
    const cVertexView vertices(*mark.GetDecal()->GetMesh().GetStream(0));
    cDirtMarkVertex read;
    // Copied out with memcpy because the buffer is raw bytes: vertex n starts n times the size of
    // a cDirtMarkVertex in.
    std::memcpy(&read, vertices.Get() + vertex * sizeof read, sizeof read);
    return read.position.z;
}

struct cMarkEnd
{
    // Entities end through Destruct, so a plain unique_ptr with its delete would not do.
    void operator()(cDirtMark* mark) const { mark->Destruct(); }
};
using tMarkPtr = std::unique_ptr<cDirtMark, cMarkEnd>;

class DirtMark : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        RunStartupRegistration();
        StartDevice();
        m_Scene.CreateSectorGrid(2, 2, {0, 0, -100}, {40, 40, 100});
        m_Host.scene = &m_Scene;
        m_Host.heightMap = m_Heights;
        // A height value of 128 is one unit, so cell (8, 10) holds 2304 and stands 18 units high.
        // The even slope lets the tests work out any expected height as x + y.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                m_Heights->SetValue(x, y, unsigned(128 * (x + y))); // one unit a cell each way
    }

    // A placed mark (a copy of a prototype of the given values), built.
    tMarkPtr Place(const tVec3<float>& position, float radius, float disappearAfter = 30)
    {
        // Kept in the fixture, so the prototype outlives a mark that a test holds as a local.
        m_Prototype.reset(static_cast<cDirtMark*>(cClass::FindClass("cDirtMark")->CreateObject()));
        m_Prototype->SetName("Stain");
        m_Prototype->SetRadius(radius);
        // Without a random turn the grid and the texture coordinates can be worked out by hand.
        m_Prototype->SetRandomRot(false);
        m_Prototype->SetDisappearAfter(disappearAfter);
        tMarkPtr mark(static_cast<cDirtMark*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        mark->SetName("DirtMark0");
        mark->SetPos(position);
        // Init builds the decal, so the position must be set before it.
        mark->Init();
        return mark;
    }

    const cDataRootGuard m_Data{VANTREL_DATA_DIR};
    cRecordingEffectHost m_Host;
    cScene m_Scene;
    cTerrainMapServer m_Maps{40, 40, nullptr};
    // Has to stay below m_Maps: members are initialised in the order of their declaration, and
    // this one is looked up in the map server.
    cTerrainMap* m_Heights = m_Maps.FindMap("HeightMap");
    tMarkPtr m_Prototype;
};
} // namespace

TEST_F(DirtMark, TheMeshCoversItsSquareOnTheGridWithTheTexturesMiddleOnTheMark)
{
    cDirtMarkMesh mesh;
    ASSERT_TRUE(cDirtMark::MakeMesh(*m_Heights, {{10.5f, 12.5f, 3}}, 2, 0, mesh));
    // The square [8.5, 12.5] x [10.5, 14.5] lies within grid lines 8..13 and 10..15.
    EXPECT_EQ(mesh.columns, 6);
    EXPECT_EQ(mesh.rows, 6);
    // Heights from the mark's own, 3 over the ground's zero.
    const float lift = 0.01f + 0.05f - 3;
    // Positions are relative to the mark. Vertex (0, 0) gets 18 for its cell, plus 0.06 of lift,
    // less the mark's height of 3, which makes 15.06.
    struct cCase
    {
        int column, row;
        float x, y, z, u, v;
    };
    // The texture's middle (0.5, 0.5) lies on the mark: u = 0.5 + x / 4.
    const cCase cases[] = {
        {0, 0, 8 - 10.5f, 10 - 12.5f, (8 + 10) + lift, -0.125f, -0.125f}, // cell (8, 10)
        {5, 0, 13 - 10.5f, 10 - 12.5f, (13 + 10) + lift, 1.125f, -0.125f},
        {2, 3, 10 - 10.5f, 13 - 12.5f, (10 + 13) + lift, 0.375f, 0.625f},
    };
    for (const cCase& c : cases)
    {
        // Vertices lie row by row: column 2 of row 3 is index 3 * 6 + 2 = 20.
        const cDirtMarkVertex& vertex = mesh.vertices[size_t(c.row * mesh.columns + c.column)];
        EXPECT_FLOAT_EQ(vertex.position.x, c.x);
        EXPECT_FLOAT_EQ(vertex.position.y, c.y);
        EXPECT_NEAR(vertex.position.z, c.z, 1e-4f);
        // The outer grid lines lie past the square, so u leaves the range 0..1: 0.5 - 2.5 / 4 =
        // -0.125.
        EXPECT_NEAR(vertex.u, c.u, 1e-6f) << c.column << "," << c.row;
        EXPECT_NEAR(vertex.v, c.v, 1e-6f);
    }
    ASSERT_EQ(mesh.indices.size(), 5u * 5u * 6u);
    // The first cell has the corners 0, 1, 6 and 7, and its two triangles share the edge from 0 to
    // 7.
    EXPECT_EQ(std::vector<uint16_t>(mesh.indices.begin(), mesh.indices.begin() + 6),
              (std::vector<uint16_t>{0, 7, 6, 0, 1, 7}))
        << "split along the landscape's diagonal";

    ASSERT_TRUE(cDirtMark::MakeMesh(*m_Heights, {{10.5f, 12.5f, 3}}, 2, float(M_PI / 2), mesh));
    // Vertex 0 lies at (-2.5, -2.5) from the mark. The quarter turn makes its texture offset (2.5,
    // -2.5), so u becomes 0.5 + 2.5 / 4 = 1.125 while v stays as it was.
    EXPECT_NEAR(mesh.vertices[0].u, 1.125f, 1e-6f) << "turned a quarter about the mark";
    EXPECT_NEAR(mesh.vertices[0].v, -0.125f, 1e-6f);
}

TEST_F(DirtMark, SamplesOutsideTheMapTakeTheEdgeAndTooBigOrEmptySquaresBuildNothing)
{
    cDirtMarkMesh mesh;
    ASSERT_TRUE(cDirtMark::MakeMesh(*m_Heights, {{0.5f, 0.5f, 0}}, 3, 0, mesh));
    // Vertex (0, 0) is cell (-3, -3): clamped to (0, 0).
    EXPECT_NEAR(mesh.vertices[0].position.z, 0.06f, 1e-5f);
    // That is 160801 vertices, far more than a uint16_t index can reach.
    EXPECT_FALSE(cDirtMark::MakeMesh(*m_Heights, {{20, 20, 0}}, 200, 0, mesh)) << "401 x 401 vertices";
    EXPECT_FALSE(cDirtMark::MakeMesh(*m_Heights, {{20, 20, 0}}, 0, 0, mesh));
    EXPECT_FALSE(cDirtMark::MakeMesh(*m_Heights, {{20, 20, 0}}, std::nanf(""), 0, mesh));
    // A position of 1e30 is finite but lies beyond any integer grid line, so it has to be refused
    // before a conversion.
    EXPECT_FALSE(cDirtMark::MakeMesh(*m_Heights, {{1e30f, 20, 0}}, 2, 0, mesh));
    EXPECT_FALSE(cDirtMark::MakeMesh(*m_Heights, {{20, 20, 0}, {0, 0, 0, 1}, {1, 0, 1}}, 2, 0, mesh))
        << "flattened by its scale";
}

TEST_F(DirtMark, AChangeThatMeetsItsSquareRebuildsItAndACraterIsSuchAChange)
{
    tMarkPtr mark = Place({20.5f, 20.5f, 0}, 2);
    ASSERT_NE(mark->GetDecal(), nullptr);
    // Vertex 0 lies on the corner of cell (18, 18), vertex 21 on that of (21, 21).
    const float corner = DecalHeight(*mark, 0), middle = DecalHeight(*mark, 21);
    m_Heights->SetValue(18, 18, m_Heights->GetValue(18, 18) + 256); // two units up
    // The corner's value has already changed, but this area misses the square, so the decal keeps
    // its old height.
    m_Heights->NotifyChanged(30, 30, 2, 2);
    EXPECT_EQ(DecalHeight(*mark, 0), corner) << "far away";
    // The area named here does not hold the changed cell (18, 18). Any overlap rebuilds the whole
    // mesh, and that is how the corner's new height gets in.
    m_Heights->NotifyChanged(22, 22, 1, 1);
    EXPECT_NEAR(DecalHeight(*mark, 0), corner + 2, 1e-4f) << "its corner";
    cLandscapeDeformation crater;
    // No NotifyChanged follows: the deformation reports its own change. It goes deepest at its
    // centre, so vertex 21 sinks by the full strength.
    crater.Deform(m_Maps, nullptr, {21, 21, 0});
    EXPECT_NEAR(DecalHeight(*mark, 21), middle - crater.GetStrength(), 1e-2f) << "a crater beside it";

    // Stretched three times along x, its square reaches from 14.5 to 26.5:
    // vertex 29 lies on the corner of cell (15, 20), far past its radius.
    mark->SetScale({3, 1, 1});
    const float stretched = DecalHeight(*mark, 29);
    m_Heights->SetValue(15, 20, m_Heights->GetValue(15, 20) + 256);
    m_Heights->NotifyChanged(15, 20, 1, 1);
    EXPECT_NEAR(DecalHeight(*mark, 29), stretched + 2, 1e-4f) << "under the stretched square";
}

TEST_F(DirtMark, ItStaysOpaqueFadesOverHalfItsTimeAndThenLeavesTheWorld)
{
    cLeavingEntities world;
    tMarkPtr mark = Place({20, 20, 0}, 2, 30);
    mark->Activate();
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(mark.get(), &cDirtMark::Fade));
    cMaterialPass* pass = mark->GetDecal()->GetPass();
    ASSERT_NE(pass, nullptr);
    int ticks = 0;
    float age = 0;
    // Fade is called by hand, each call being a tick of 0.1 s, so the timer never has to run.
    // After 375 ticks the age is 37.5 s, midway through the fade from 30 to 45 s, and 255 / 2 is
    // cut to 127.
    for (; ticks < 375; ++ticks, age += 0.1f)
        mark->Fade(cDirtMark::kFadeSlot);
    EXPECT_NEAR(mark->GetAge(), 37.5f, 1e-3f);
    EXPECT_EQ(mark->GetAlpha(), 127);
    // The alpha is the top byte of the pass's texture factor, which is how the fade reaches the
    // screen.
    EXPECT_EQ(int(pass->TextureFactor >> 24), 127);
    // Released before the last ticks, because a mark that leaves the world is no longer this
    // pointer's to destruct.
    cDirtMark* fading = mark.release();
    while (world.left.empty())
    {
        fading->Fade(cDirtMark::kFadeSlot);
        ++ticks;
        age += 0.1f;
    }
    EXPECT_GT(age, 45.0f);
    // One tick earlier the age had not passed 45 s, so the mark left neither late nor early.
    EXPECT_LE(age - 0.1f, 45.0f) << "gone on the first tick past 45 s, tick " << ticks;
}

TEST_F(DirtMark, ADisappearTimeOfZeroEndsOnTheFirstTickAndDeactivationStopsTheFade)
{
    cLeavingEntities world;
    tMarkPtr mark = Place({20, 20, 0}, 2, 0);
    mark->Activate();
    mark->Deactivate();
    // Deactivation takes away the callback that Activate registered, so the timer would no longer
    // age this mark.
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(mark.get(), &cDirtMark::Fade));
    mark->ResetControllers();
    EXPECT_EQ(mark->GetAge(), 0.0f);
    // Called directly, so the tick runs although the callback is gone. With no time to stay and
    // half of zero to fade, the first 0.1 s is already past the end.
    mark.release()->Fade(cDirtMark::kFadeSlot);
    EXPECT_EQ(world.left.size(), 1u);
}

TEST_F(DirtMark, ARandomRotationIsADrawOfStream14InFifteenthsOfARadian)
{
    cRandom::Instance()->SetSeed(cRandom::eSelvorthWeapon, 1234);
    const int draw = cRandom::Instance()->Random(cRandom::eSelvorthWeapon, 0, 100);
    // Seeding again with the same number makes the draw in Init repeat the one just taken.
    cRandom::Instance()->SetSeed(cRandom::eSelvorthWeapon, 1234);
    m_Prototype.reset(static_cast<cDirtMark*>(cClass::FindClass("cDirtMark")->CreateObject()));
    tMarkPtr mark(static_cast<cDirtMark*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
    mark->SetPos({20, 20, 0});
    mark->Init();
    // The factor is 1/15: a draw of 30 turns the mark by 2 radians, and the highest, 100, by about
    // 6.67, a little over a full turn.
    EXPECT_FLOAT_EQ(mark->GetRotation(), float(draw * 0.0666666666666667));
    EXPECT_NE(mark->GetDecal(), nullptr);
    // Had the prototype drawn as well, the mark would have received a later number of the stream
    // and the check above would fail.
    EXPECT_EQ(m_Prototype->GetRotation(), 0.0f) << "a prototype builds nothing and draws nothing";
}
