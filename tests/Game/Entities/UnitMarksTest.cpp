// The marks a moving unit leaves: track marks and dust at the model's
// "DUST_%.2d" nodes (up to the first missing number) where the fog map is
// fully seen, on their countdowns, and splashes or foot marks in marsh water.
#include "Common/Math/Matrix.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Truck.h"
#include "Game/Locomotion/EntityMoverProps.h"

#include "EntityTestHost.h"
#include "FogMapDouble.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Stream water west of x 30, open ground east of it.
class cStreamTerrain : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // Cells are 10 wide, so columns 0 to 2 end at x 30. The values 0 and 1 are the IDs of the two
    // rows that SetUp puts in the terrain table, and must stay in step with them.
    int GetValue(int x, int) const override { return x < 3 ? 0 : 1; }
};
cStreamTerrain g_StreamTerrain;
const cTerrainTypeMap* StreamTerrain() { return &g_StreamTerrain; }

class cMarkHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    // One recorded call of StartUnitMark. The names are copied into strings, so a record stays
    // readable after the mark it came from is gone.
    struct cStarted
    {
        std::string server, transform, effect;
        tVec3<float> position;
        float speed;
        int fadeTime;
    };
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "FOWMap" ? &fog : nullptr;
    }
    // The top speed of 0.5 is the divisor behind the speeds expected below: a unit at 0.25 moves
    // at half speed and its marks carry 0.5.
    cEntityCompanion* CreateMoverProps(cUnit& unit) override
    {
        auto* props = new cEntityMoverProps(&unit);
        props->SetMaxSpeed(0.5f);
        return props;
    }
    void StartUnitMark(cUnit&, const CString& server, const cUnitMark& mark) override
    {
        started.push_back({server.GetString(), mark.transformName, mark.effect.GetString(), mark.position, mark.speed,
                           mark.fadeTime});
    }

    // A place that is not listed in the cells counts as fully seen: the tests that leave the list
    // empty still expect track marks.
    cTestFogMap fog;
    std::vector<cStarted> started;
};

class UnitMarks : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        host = std::make_unique<cMarkHost>(&m_Tree);
        // The IDs tie the rows to cStreamTerrain: value 0 finds the stream row and value 1 the
        // open one.
        host->terrainTable = host->LoadTable<cTerrainTable>(
            TableRow("Stream", "cTerrainTableEntry", "DisplayedName = \"Mash/stream\"\r\nID = 0\r\n") +
            TableRow("Open", "cTerrainTableEntry", "DisplayedName = \"#iOpen#\"\r\nID = 1\r\n"));
        cTerrainTable::SetTerrainTypeMapSource(&StreamTerrain);
        // A hull with dust nodes 0 and 2 (1 is missing), 2 units before and behind it.
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        cBmodTransform front, back;
        // With the unit at (50, 50) this node lies at (52, 50). The other would give (48, 50), a
        // place no test expects, so a search that skipped the gap at number 1 would show.
        front.position = {2.0f, 0.0f, 0.0f};
        back.position = {-2.0f, 0.0f, 0.0f};
        bmod_pieces::BoxObject(writer, 1, "DUST_00", 0, front);
        bmod_pieces::BoxObject(writer, 2, "DUST_02", 0, back);
        const std::string model = WriteModel("jeep.bmod", writer.Finish());
        prototype = MakeKind<cTruck>("Jeep");
        prototype->GetProps()->SetModelName(model.c_str());
        // The effects are set on the prototype, and the placed unit follows them: the tests change
        // them through this pointer after the unit has been made.
        effects = ObjectCast<cUnitEffects>(prototype->GetEffects());
        effects->SetEffectName("UnitEffects");
        unit = PlaceKind(*prototype, "Jeep1");
        unit->SetPos({50.0f, 50.0f, 0.0f});
        squad.reset(new cTestSquad);
        squad->Join(*unit);
        // Comes last, once the model name, the position and the squad are in place. The same call
        // is what later makes the unit take up another model.
        unit->Reinit();
    }
    void TearDown() override
    {
        unit.reset();
        squad.reset();
        prototype.reset();
        // The source is static state that outlives the fixture, so it is cleared here or the next
        // test would still find the stream terrain.
        cTerrainTable::SetTerrainTypeMapSource(nullptr);
        host.reset();
        cModelFixture::TearDown();
    }

    // The ticks (1-based) of `count` on which a refresh started marks.
    template <class tRefresh>
    std::vector<int> TicksWithMarks(tRefresh refresh, int count)
    {
        std::vector<int> ticks;
        for (int tick = 1; tick <= count; ++tick)
        {
            // A tick is recognised by the growth of the list, so several marks started in one call
            // still count as one tick.
            const size_t before = host->started.size();
            (unit.get()->*refresh)(cUnit::kMarkSlot);
            if (host->started.size() != before)
                ticks.push_back(tick);
        }
        return ticks;
    }

    std::unique_ptr<cMarkHost> host;
    tEntityOf<cTruck> prototype;
    tEntityOf<cTestSquad> squad;
    tEntityOf<cTruck> unit;
    // Borrowed from the prototype, so it is valid until TearDown releases that.
    cUnitEffects* effects = nullptr;
};
} // namespace

TEST_F(UnitMarks, TrackMarksLieAtTheDustNodesUpToTheFirstMissingNumberEverySixthTick)
{
    effects->SetMarkEffect("Tracks");
    // A value of 5 leaves five silent ticks between two passes: marks at tick 1, silence from 2 to
    // 6, marks again at 7.
    effects->SetMarkSpeed(5);
    effects->SetMarkFadeMinTime(10);
    effects->SetMarkFadeRndTime(4);
    unit->SetSpeed(0.25f);
    EXPECT_EQ(TicksWithMarks(&cUnit::RefreshMark, 13), (std::vector<int>{1, 7, 13}));
    // Ticks 1, 7 and 13 with one node make three marks; had node 2 been reached too, there would
    // be six.
    ASSERT_EQ(host->started.size(), 3u) << "node 0 only, once a pass";
    for (const auto& mark : host->started)
    {
        EXPECT_EQ(mark.server, "UnitEffects");
        EXPECT_EQ(mark.transform, "UnitTransform");
        EXPECT_EQ(mark.effect, "Tracks");
        EXPECT_NEAR(mark.position.x, 52.0f, 1e-4f);
        EXPECT_NEAR(mark.position.y, 50.0f, 1e-4f);
        EXPECT_FLOAT_EQ(mark.speed, 0.5f) << "Speed / MaxSpeed";
        EXPECT_GE(mark.fadeTime, 10);
        EXPECT_LE(mark.fadeTime, 14);
    }

    // Under fog (a cell not fully seen), standing or dead: no marks.
    host->started.clear();
    // The cell is the one under the dust node at (52, 50), not under the unit, and 254 is just one
    // short of fully seen. Twelve ticks span two whole periods, so a pass falls due whatever the
    // countdown was left at.
    host->fog.cells.push_back({52, 50, 254});
    EXPECT_TRUE(TicksWithMarks(&cUnit::RefreshMark, 12).empty());
    host->fog.cells.clear();
    unit->SetSpeed(0.0f);
    EXPECT_TRUE(TicksWithMarks(&cUnit::RefreshMark, 12).empty());
    // The speed is restored first, so that being dead is the one thing left to stop the marks.
    unit->SetSpeed(0.25f);
    unit->ModifyStatus(cUnit::eDead, 0);
    EXPECT_TRUE(TicksWithMarks(&cUnit::RefreshMark, 12).empty());
}

// The dust nodes are looked up once per model: another model loaded in its
// place brings its own nodes, and a model without any starts no marks.
TEST_F(UnitMarks, AnotherModelsDustNodesTakeOverOnceItIsLoaded)
{
    effects->SetMarkEffect("Tracks");
    // With no silent ticks between passes, a single call of RefreshMark is enough to see the nodes
    // in use.
    effects->SetMarkSpeed(0);
    unit->SetSpeed(0.25f);
    // The positions are rounded to whole units so that the lists can be compared exactly in spite
    // of small errors from the matrices.
    const auto marksAt = [&] {
        host->started.clear();
        unit->RefreshMark(cUnit::kMarkSlot);
        std::vector<std::pair<float, float>> at;
        for (const auto& mark : host->started)
            at.emplace_back(std::round(mark.position.x), std::round(mark.position.y));
        return at;
    };
    using tAt = std::vector<std::pair<float, float>>;
    EXPECT_EQ(marksAt(), (tAt{{52, 50}}));

    cBmodWriter writer(bmod::kVersionVertexExtras);
    bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
    cBmodTransform left, ahead;
    left.position = {-3.0f, 0.0f, 0.0f};
    ahead.position = {0.0f, 3.0f, 0.0f};
    bmod_pieces::BoxObject(writer, 1, "DUST_00", 0, left);
    bmod_pieces::BoxObject(writer, 2, "DUST_01", 0, ahead);
    prototype->GetProps()->SetModelName(WriteModel("lorry.bmod", writer.Finish()).c_str());
    // The speed is set again after the Reinit, so an empty result cannot come from the unit
    // standing still.
    const auto reload = [&] {
        unit->Reinit();
        unit->SetSpeed(0.25f);
    };
    reload();
    // Numbers 00 and 01 follow each other, so both nodes count, in the order of their numbers: 50
    // - 3 gives x 47 and 50 + 3 gives y 53.
    EXPECT_EQ(marksAt(), (tAt{{47, 50}, {50, 53}}));

    cBmodWriter plain(bmod::kVersionVertexExtras);
    bmod_pieces::TexturedBox(plain, 0, "Hull", "box.tga", kBoxMaterial);
    prototype->GetProps()->SetModelName(WriteModel("crate.bmod", plain.Finish()).c_str());
    reload();
    // Nodes kept from the previous model would still give (47, 50) and (50, 53) here.
    EXPECT_TRUE(marksAt().empty());
}

TEST_F(UnitMarks, DustRisesMoreOftenTheFasterTheUnitGoes)
{
    effects->SetDustEffect("Dust");
    effects->SetDustSpeedMin(4);
    effects->SetDustSpeedMul(12);
    // The silent ticks are the minimum plus the multiplier times (1 - v), cut to a whole number,
    // where v is speed / top speed. At 0.25 that is 4 + 12 x 0.5 = 10, so tick 1 is followed by
    // 12. At 0.001 it is 15, which puts the next dust at tick 17, outside the 15 ticks watched.
    const struct
    {
        float speed;
        std::vector<int> ticks;
    } rows[] = {
        {0.5f, {1, 6, 11}},  // full speed: every 5th tick after the first
        {0.25f, {1, 12}},    // half: 4 + 6 ticks apart
        {0.001f, {1}},       // near standstill: 4 + 11.97 → 15 ticks
    };
    for (const auto& row : rows)
    {
        unit->SetSpeed(row.speed);
        unit->Deactivate();
        unit->Activate(); // the countdowns start at 0 again
        host->started.clear();
        EXPECT_EQ(TicksWithMarks(&cUnit::RefreshDust, 15), row.ticks) << row.speed;
        ASSERT_FALSE(host->started.empty());
        EXPECT_EQ(host->started.front().effect, "Dust");
        EXPECT_EQ(host->started.front().fadeTime, 0);
        EXPECT_FLOAT_EQ(host->started.front().speed, row.speed / 0.5f);
    }

    // Mover props without a top speed: a moving unit counts as the slowest,
    // never an infinite speed value.
    static_cast<cEntityMoverProps*>(unit->GetEntityMoverProps())->SetMaxSpeed(0.0f);
    unit->Deactivate();
    unit->Activate();
    host->started.clear();
    // With v = 0 the wait is 4 + 12 = 16 silent ticks, so the second dust comes at tick 18, the
    // last one watched.
    EXPECT_EQ(TicksWithMarks(&cUnit::RefreshDust, 18), (std::vector<int>{1, 18}));
    ASSERT_FALSE(host->started.empty());
    EXPECT_EQ(host->started.front().speed, 0.0f);
    unit->Deactivate();
}

TEST_F(UnitMarks, AUnitInStreamWaterSplashesStandingAndLeavesFootMarksWalking)
{
    effects->SetWaterSplashEffect("Splash");
    effects->SetWaterFootMarkEffect("FootMarks");
    // Two silent ticks between passes, hence marks at ticks 1 and 4 of the four watched.
    effects->SetWaterMarkSpeed(2);
    const struct
    {
        tVec3<float> at;
        float speed;
        // Any value above 0 is enough for water marks, unlike track marks, which need a fully seen
        // cell.
        int fog;
        const char* effect; // null: none
    } rows[] = {
        {{10, 10, 0}, 0.0f, 255, "Splash"},     // standing: v = 0
        {{10, 10, 0}, 0.03f, 1, "Splash"},      // v = 0.3, a cell seen a little
        {{10, 10, 0}, 0.2f, 255, "FootMarks"},  // v = min(0.2, 0.1) x 10 = 1
        {{10, 10, 0}, 0.2f, 0, nullptr},        // an unseen cell
        {{50, 10, 0}, 0.2f, 255, nullptr},      // open ground
    };
    for (const auto& row : rows)
    {
        unit->SetPos(row.at);
        unit->SetSpeed(row.speed);
        // The entry sits at the unit's own position, since water marks start there and not at a
        // dust node. Assigning the list also drops the previous row's entry.
        host->fog.cells = {{int(row.at.x), int(row.at.y), row.fog}};
        host->started.clear();
        unit->Deactivate();
        unit->Activate();
        const std::vector<int> ticks = TicksWithMarks(&cUnit::RefreshWaterMark, 4);
        if (!row.effect)
        {
            EXPECT_TRUE(ticks.empty());
            // Nothing was started, so there is no first mark for the checks below to look at.
            continue;
        }
        EXPECT_EQ(ticks, (std::vector<int>{1, 4})) << "every third tick";
        ASSERT_FALSE(host->started.empty());
        EXPECT_EQ(host->started.front().transform, "Pos");
        EXPECT_EQ(host->started.front().effect, row.effect);
    }
    unit->Deactivate();
}
