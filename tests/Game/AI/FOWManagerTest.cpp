// The fog of war over a small world: the reveal stamps, the refresh's
// throttle, what a standing or moving squad does to the two maps, the
// editor's and the switched-off fog, and the models it shows and dims.
#include "BmodWriter/BmodPieces.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/FOWManager.h"
#include "Game/Terrain/GrassModel.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "FogTestWorld.h"
#include "TestSupport/PathTestWorld.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Runs a cFOWManager on small test worlds and reads the results from two maps, the fog as it is
// now and the land explored so far, and from the models it hides or dims. SetupForPlay or Init
// sets the starting state; after that a test sets the world's time and calls Update, which reveals
// round the squads. The manager works on the world and the timers it was given, so both are made
// before it and outlive it.
class FOWManagerTest : public testing::Test
{
protected:
    FOWManagerTest() { manager = std::make_unique<cFOWManager>(world, timers); }
    ~FOWManagerTest() override
    {
        // The manager goes first, while its world is still whole, then the squads, then the units
        // that were their members. Left to the order of the members, the units would go first. The
        // squads are plain pointers, so they are destructed by hand.
        manager.reset();
        for (cSquad* squad : world.squads)
            squad->Destruct();
        units.clear();
    }

    // A squad of side 1 with one member at the point, seeing 10 units (reveal radius 12).
    cSquad& Squad(const tVec3<float>& at)
    {
        auto* squad = static_cast<cSquad*>(cClass::FindClass("cSquad")->CreateObject());
        squad->SetOwner(1);
        ObjectCast<cSquadProps>(squad->GetProps())->SetRangeOfVision(10.0f);
        auto& unit = units.emplace_back(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        unit->SetPos(at);
        // The unit has its place before it joins, and the squad's member status is refreshed after
        // that.
        squad->JoinMember(*unit);
        squad->RefreshMemberStatus();
        squad->SetPos(at);
        world.squads.push_back(squad);
        return *squad;
    }
    void Move(cSquad& squad, const tVec3<float>& at)
    {
        // Member and squad are moved together, so that they cannot disagree about where the squad
        // is.
        squad.GetMember(0)->SetPos(at);
        squad.SetPos(at);
    }
    void Refresh(int time)
    {
        // Update is passed 0 throughout, so the throttle can only be going by the world's time,
        // which is therefore set first.
        world.time = time;
        manager->Update(0);
    }

    cEntityTestHost host;
    cTestFogWorld world;
    cTimerServer timers{kVisualTimerKind};
    std::unique_ptr<cFOWManager> manager;
    std::vector<tEntityOf<cUnit>> units;
};
} // namespace

TEST(FOWBuffer, ASolidDiscFadingOverItsLastFifth)
{
    // A stamp is 2 x radius cells wide with its centre at (radius, radius). In the cases, h is the
    // distance from there; the fade is 1 cell wide for radius 5 and 2 cells for radius 10.
    const cFOWBuffer five(5), ten(10);
    EXPECT_EQ(five.GetSide(), 10);
    EXPECT_EQ(ten.GetSide(), 20);
    const struct
    {
        const cFOWBuffer& stamp;
        // Values are cut, not rounded: for radius 10 at h = 9, 1 x 255 / 2 = 127.5 gives 127. At h
        // = 8.485, 1.515 x 255 / 2 gives 193.
        int x, y;
        int value;
    } cases[] = {
        {five, 5, 5, 255}, {five, 8, 5, 255}, {five, 9, 5, 255}, // h = 4: (5 - 4) x 255 / 1
        {five, 8, 8, 193},                                      // h = 4.243
        {five, 9, 8, 0},                                        // h = 5
        {five, 0, 0, 0},
        {ten, 10, 18, 255},                                     // h = 8: (10 - 8) x 255 / 2
        {ten, 10, 19, 127},                                     // h = 9
        {ten, 16, 16, 193},                                     // h = 8.485
        {ten, 0, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.stamp.Get(c.x, c.y), c.value) << c.stamp.GetSide() << ": " << c.x << "," << c.y;
    EXPECT_EQ(cFOWBuffer(0).GetSide(), 0);
}

TEST_F(FOWManagerTest, TheMapsStartSeenAndUnexploredAndTheManagerIsMadeOnlyByTheWorld)
{
    // No setup has run yet: the fog starts fully open, so a world without a started game is not
    // dark.
    EXPECT_EQ(world.fog.GetCell(10, 10), 255);
    EXPECT_EQ(world.explored.GetCell(10, 10), 0);
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cFOWManager")->CreateObject(); }),
              "cFOWManager cannot be created indirectly.");
}

TEST_F(FOWManagerTest, RevealsKeepTheLargerValueAndAreClippedToTheMap)
{
    // Needed first, because the fog starts at 255 and a reveal would not show; the setup takes it
    // down to the explored land, which is 0 here.
    manager->SetupForPlay();
    // The last argument is the strength, and the middle of the stamp gets 255 times that, here
    // 160.
    manager->Reveal(world.fog, 5.0f, 10.0f, 10.0f, 160.0f / 255.0f);
    EXPECT_EQ(world.fog.GetCell(10, 10), 160);
    manager->Reveal(world.fog, 5.0f, 12.0f, 10.0f, 100.0f / 255.0f);
    EXPECT_EQ(world.fog.GetCell(10, 10), 160) << "a reveal never lowers a cell";
    // This cell is 4 from the second centre, still in the solid part, and 6 from the first,
    // outside its disc, so it shows the weaker reveal alone.
    EXPECT_EQ(world.fog.GetCell(16, 10), 100);
    manager->Reveal(world.fog, 5.0f, 0.0f, 63.0f, 1.0f);
    EXPECT_EQ(world.fog.GetCell(0, 63), 255) << "the corner, its stamp cut at the edges";
    // Both radii must end without touching the map; comparisons with NaN are false, so a plain
    // test for a radius below zero would let it through.
    for (float radius : {std::nanf(""), -3.0f})
    {
        manager->Reveal(world.fog, radius, 40.0f, 40.0f, 1.0f);
        EXPECT_EQ(world.fog.GetCell(40, 40), 0) << radius;
    }
    // A stamp for this radius would have a side of two thousand million cells, so the radius has
    // to be limited before a stamp is made.
    manager->Reveal(world.fog, 1e9f, 40.0f, 40.0f, 1.0f);
    EXPECT_EQ(world.fog.GetCell(40, 40), 255) << "a huge radius is cut to the map";
}

TEST_F(FOWManagerTest, ASquadRevealsMovesOnAndLeavesExploredLandBehind)
{
    cSquad& squad = Squad({20, 20, 0});
    manager->SetupForPlay();
    EXPECT_EQ(world.fog.GetCell(20, 20), 0) << "play starts from the explored land";
    Refresh(100);
    EXPECT_EQ(manager->GetRefreshCount(), 1);
    EXPECT_EQ(world.fog.GetCell(20, 20), 255);
    // The two maps get different strengths: 255 where a squad sees now, and 160 as the lasting
    // mark of explored land.
    EXPECT_EQ(world.explored.GetCell(20, 20), 160);
    EXPECT_EQ(world.fog.GetCell(50, 50), 0);
    ASSERT_FALSE(world.landscape.empty());

    world.landscape.clear();
    world.fog.SetCell(20, 21, 7); // a mark only a restore would undo
    // This is 21 after the refresh at 100, which is enough. Further down, 141 is 20 after this one
    // and is held back, while 142 is 21 after it and goes through.
    Refresh(121);
    EXPECT_EQ(manager->GetRefreshCount(), 2);
    EXPECT_TRUE(world.landscape.empty()) << "a standing squad changes nothing";
    EXPECT_EQ(world.fog.GetCell(20, 21), 255) << "its reveal still holds its disc";

    Move(squad, {50, 50, 0});
    Refresh(141);
    EXPECT_EQ(manager->GetRefreshCount(), 2) << "20 after the last refresh: nothing";
    Refresh(142);
    // The old place is far outside the new disc of radius 12, so its fog falls back from 255 to
    // the 160 kept in the explored map.
    EXPECT_EQ(world.fog.GetCell(20, 20), 160) << "explored, no longer seen";
    EXPECT_EQ(world.fog.GetCell(50, 50), 255);
    EXPECT_EQ(world.explored.GetCell(50, 50), 160);
    EXPECT_FALSE(world.landscape.empty());
}

// Byte maps are read and written row by row: the cells must come out as
// those of maps read and written cell by cell, at the edges too.
TEST_F(FOWManagerTest, ByteMapsGetTheSameCellsAsMapsWrittenCellByCell)
{
    cByteFogWorld bytes;
    cFOWManager byteManager(bytes, timers);
    cSquad& squad = Squad({20, 20, 0});
    // Both worlds list the same squad, so one Move serves both managers. The fixture destructs it
    // through world.squads, after bytes and its manager are gone.
    bytes.squads = world.squads;
    const auto same = [&](const char* when) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
            {
                // A failed assertion leaves the lambda and not the test, so a difference is
                // reported once for each stage rather than for each cell.
                ASSERT_EQ(bytes.byteFog.GetCell(x, y), world.fog.GetCell(x, y)) << when << " " << x << "," << y;
                ASSERT_EQ(bytes.byteExplored.GetCell(x, y), world.explored.GetCell(x, y)) << when << " " << x << "," << y;
            }
    };
    manager->SetupForPlay();
    byteManager.SetupForPlay();
    // The second and fourth places are within 12 cells of an edge of the 64 x 64 map, so their
    // discs are cut.
    const tVec3<float> places[] = {{20, 20, 0}, {3, 60, 0}, {40, 30, 0}, {63, 1, 0}};
    int time = 100;
    for (const tVec3<float>& place : places)
    {
        Move(squad, place);
        // The assignment runs from right to left and gives both worlds 121, 142, 163 and 184.
        // Steps of 21 just pass the throttle; with 20 the later moves would not be refreshed.
        world.time = bytes.time = time += 21;
        manager->Update(0);
        byteManager.Update(0);
        same("after a move");
    }
    for (cFOWManager* fog : {manager.get(), &byteManager})
    {
        cTestFogWorld& on = fog == manager.get() ? world : bytes;
        // Looked up by name, because the two worlds keep this map in different members, fog and
        // byteFog.
        cWorldTerrainMap& map = *on.FindMap("FOWMap");
        // A radius that is not whole, centred 2 cells from the edge, tries rounding and clipping
        // together.
        fog->Reveal(map, 7.5f, 62.0f, 2.0f, 160.0f / 255.0f);
        fog->Reveal(map, 5.0f, 30.0f, 50.0f, 1.0f);
    }
    same("after the reveals");
}

TEST_F(FOWManagerTest, TheEditorShowsEverythingAndDisableFOWStopsTheRefresh)
{
    Squad({20, 20, 0});
    manager->SetupForPlay();
    // Init switches to editing and opens the fog that SetupForPlay has just closed.
    manager->Init();
    EXPECT_TRUE(manager->IsEditing());
    EXPECT_EQ(world.fog.GetCell(50, 50), 255);
    Refresh(100);
    EXPECT_EQ(world.explored.GetCell(20, 20), 0) << "nothing is explored while editing";

    world.disabled = true;
    manager->SetupForPlay();
    EXPECT_EQ(world.fog.GetCell(50, 50), 255) << "the fog stays open";
    Refresh(200);
    EXPECT_EQ(world.explored.GetCell(20, 20), 0);
    // No new setup follows, yet the next refresh explores. The switch is thus read at refresh
    // time, and the setup above has already ended the editing.
    world.disabled = false;
    Refresh(300);
    EXPECT_EQ(world.explored.GetCell(20, 20), 160);
}

// The models under the rectangles a refresh made dirty are gathered in one
// pass, the rectangles in the order they were marked; a refresh with nothing
// dirty makes no pass.
TEST_F(FOWManagerTest, EachRefreshGathersTheModelsOfItsDirtyRectanglesInOnePass)
{
    cSquad& squad = Squad({20, 20, 0});
    manager->SetupForPlay();
    Refresh(100);
    // Drops what setup and the first refresh recorded, so that the count below belongs to the move
    // alone.
    world.passes.clear();
    Move(squad, {30, 20, 0});
    Refresh(200);
    ASSERT_EQ(world.passes.size(), 1u);
    // With a reveal radius of 12, (20, 20) gives 8 to 32 on both axes and (30, 20) gives 18 to 42
    // along x. The two overlap but are kept apart, the old place first.
    EXPECT_EQ(world.passes[0], (std::vector<cWorldArea>{{8, 8, 32, 32}, {18, 8, 42, 32}})) << "where it was, where it is";
    Refresh(300);
    EXPECT_EQ(world.passes.size(), 1u) << "standing still, nothing is dirty";
}

namespace
{
// Models under the fog: units and scenery of a fixture model, shown and
// dimmed by each refresh from what the local side (1) has seen.
class FOWModelsTest : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        host = std::make_unique<cEntityTestHost>(&m_Tree);
        host->running = false;
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Box", "box.tga", kBoxMaterial);
        model = WriteModel("box.bmod", writer.Finish());
        // Set before the manager is made, so that it has a sight to ask from its first refresh on.
        world.sight = &sight;
        manager = std::make_unique<cFOWManager>(world, timers);
    }
    void TearDown() override
    {
        manager.reset();
        for (cSquad* squad : world.squads)
            squad->Destruct();
        // The entities are clones made with kShareCompanions, so they go before their prototypes.
        // The host was given the fixture's m_Tree and is therefore released before the base class
        // tears down.
        entities.clear();
        prototypes.clear();
        host.reset();
        cModelFixture::TearDown();
    }

    // An entity of the kind with the model at the point; a unit as a member of the squad.
    template <class tEntity>
    tEntity& Place(const char* kind, const tVec3<float>& at, cSquad* squad = nullptr)
    {
        auto& prototype = prototypes.emplace_back(static_cast<cEntity*>(cClass::FindClass(kind)->CreateObject()));
        // The model name is set on the prototype's properties before cloning, so the clone has it
        // when Reinit is called.
        prototype->GetProps()->SetModelName(model.c_str());
        auto& entity = entities.emplace_back(static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions)));
        entity->SetPos(at);
        // The cast is not checked: pass a squad only together with a kind that is a cUnit.
        if (squad)
            squad->JoinMember(static_cast<cUnit&>(*entity));
        entity->Reinit();
        // The vector holds pointers, so this reference stays valid when later calls make the
        // vector grow.
        return static_cast<tEntity&>(*entity);
    }
    // A squad of the side, seeing 10 units, with one member of a model at the point.
    cUnit& Member(int side, const tVec3<float>& at)
    {
        auto* squad = static_cast<cSquad*>(cClass::FindClass("cSquad")->CreateObject());
        squad->SetOwner(side);
        ObjectCast<cSquadProps>(squad->GetProps())->SetRangeOfVision(10.0f);
        cUnit& unit = Place<cUnit>("cUnit", at, squad);
        squad->RefreshMemberStatus();
        squad->SetPos(at);
        // Squads are listed in the order of the calls; the test below relies on its first Member
        // being squads[0].
        world.squads.push_back(squad);
        return unit;
    }
    void Refresh(int time)
    {
        world.time = time;
        manager->Update(0);
    }

    std::unique_ptr<cEntityTestHost> host;
    std::string model;
    cTestSight sight;
    cTestFogWorld world;
    cTimerServer timers{kVisualTimerKind};
    std::unique_ptr<cFOWManager> manager;
    std::vector<std::unique_ptr<cEntity>> prototypes;
    std::vector<std::unique_ptr<cEntity>> entities;
};
} // namespace

TEST_F(FOWModelsTest, EnemiesShowOnlyWhenSeenAndSceneryTakesTheFogsBrightness)
{
    cUnit& own = Member(1, {20, 20, 0});
    // Only 4 units from the own squad, in the solid part of its disc, so the fog over this unit is
    // fully open and cannot be what hides it.
    cUnit& enemy = Member(2, {24, 20, 0});
    cUnit& marked = Member(2, {50, 50, 0});
    marked.SetVisibleInMapFOW(true);
    cEntity& near = Place<cEntity>("cDamagerEntity", {20, 23, 0});
    cEntity& far = Place<cEntity>("cDamagerEntity", {50, 40, 0});
    // Scenery is listed here; the units reach the manager through their squads.
    world.entities = {&near, &far};
    manager->SetupForPlay();
    EXPECT_TRUE(near.GetModel()->IsHidden()) << "play starts with the scenery in the dark";
    EXPECT_EQ(near.GetModel()->GetBrightness(), 0);

    Refresh(100);
    ASSERT_EQ(world.fog.GetCell(20, 23), 255) << "the own squad sees round itself";
    EXPECT_FALSE(own.GetModel()->IsHidden()) << "the own side stands in its own sight";
    EXPECT_TRUE(enemy.GetModel()->IsHidden()) << "in the revealed disc, but not seen";
    EXPECT_FALSE(marked.GetModel()->IsHidden()) << "VisibleInMapFOW shows it anywhere";
    EXPECT_EQ(marked.GetModel()->GetBrightness(), 255);
    EXPECT_FALSE(near.GetModel()->IsHidden());
    EXPECT_EQ(near.GetModel()->GetBrightness(), 255) << "the five samples all in sight";
    EXPECT_TRUE(far.GetModel()->IsHidden()) << "unexplored scenery stays dark";

    // An entry pairs an entity with the side that sees it; 1 is the local side. Units of other
    // sides go by this and not by the fog cell they stand on.
    sight.seenBy.insert({&enemy, 1});
    Refresh(200);
    EXPECT_FALSE(enemy.GetModel()->IsHidden()) << "seen by the local side";
    EXPECT_EQ(enemy.GetModel()->GetBrightness(), 255);
    sight.seenBy.clear();
    Refresh(300);
    EXPECT_TRUE(enemy.GetModel()->IsHidden()) << "out of sight again";

    // The squad walks away: the scenery it leaves is dimmed to explored.
    world.squads[0]->GetMember(0)->SetPos({40, 20, 0});
    // From (40, 20) the scenery at (20, 23) is about 20.2 away, beyond the radius of 12. Its cells
    // fall back to 160, and the model takes that as its brightness.
    world.squads[0]->SetPos({40, 20, 0});
    Refresh(400);
    EXPECT_FALSE(near.GetModel()->IsHidden());
    EXPECT_EQ(near.GetModel()->GetBrightness(), 160);
}

// A grass patch draws its pieces as models of their own: each follows the
// fog under it, hidden over unexplored ground and shown where the own side
// sees, whatever the patch's other pieces do.
TEST_F(FOWModelsTest, EachPieceOfAGrassPatchFollowsTheFogUnderIt)
{
    WriteTexture("textures/grass.tga");
    WriteMaterial("grass.mat", "[Technique] { [Pass] { AlphaTestEnable = 1\n[Layer] { TextureSource = 0 } } }");
    auto& prototype = prototypes.emplace_back(static_cast<cEntity*>(cClass::FindClass("cGrassEntity")->CreateObject()));
    // Another name for the prototype, which is set up completely before it is cloned.
    auto& kind = static_cast<cGrassEntity&>(*prototype);
    auto& props = static_cast<cGrassProps&>(*kind.GetProps());
    props.SetTextureName("textures/grass.tga");
    auto* blade = new cGrassPart;
    blade->SetValue<cGrassPart::eMaxHeight>(1);
    props.InsertPart(blade, -1);
    // Four pieces of 10 x 10 along x, from x = 10 to x = 50.
    kind.SetAreaWidth(40);
    kind.SetAreaHeight(10);
    kind.SetPartSize(10);
    auto& grass = static_cast<cGrassEntity&>(
        *entities.emplace_back(static_cast<cEntity*>(kind.Clone(&cEntity::kShareCompanions))));
    // The patch is centred on its position: x = 30 with a width of 40 gives the span from 10 to
    // 50.
    grass.SetPos({30, 20, 0});
    grass.Reinit();
    // An assertion, because pieces 0 and 3 are indexed below; 40 / 10 along x times 10 / 10 along
    // y makes 4.
    ASSERT_EQ(grass.GetParts().count, 4);
    Member(1, {20, 20, 0});
    world.entities = {&grass};

    manager->SetupForPlay();
    for (const cGrassModel* piece : grass.GetParts())
        EXPECT_TRUE(piece->IsHidden()) << "play starts with every piece in the dark";
    Refresh(100);
    const cGrassModel& seen = *grass.GetParts()[0];
    // The squad stands at x = 20 and its disc ends at x = 32, while this piece covers 40 to 50 and
    // so lies wholly outside.
    const cGrassModel& unexplored = *grass.GetParts()[3];
    EXPECT_FALSE(seen.IsHidden()) << "the piece by the squad";
    EXPECT_EQ(seen.GetBrightness(), 255);
    EXPECT_TRUE(unexplored.IsHidden()) << "the piece 25 units off, beyond its sight";
    EXPECT_EQ(unexplored.GetBrightness(), 0);

    // Going back to editing must reach the single pieces too, including one that no refresh has
    // shown.
    manager->Init();
    EXPECT_FALSE(unexplored.IsHidden()) << "the editor shows every piece";
}
