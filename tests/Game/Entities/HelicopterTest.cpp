// Helicopters: rotor dust or splash by the terrain under them and their
// height, one heard noise per 50 shared ticks, straight flights without
// path finding, and body dynamics no controller step drives.
#include "Game/Entities/Helicopter.h"

#include "Common/Reflection/TerrainTable.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/VehicleServices.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A particle system that keeps what it was told.
class cRecordingParticles : public iUnitParticleSystem
{
public:
    cRecordingParticles(std::string name, std::vector<std::string>& log) : name(std::move(name)), m_Log(log) {}
    // The entry is written on deletion into the host's log, which must outlive the system. It lets
    // a test see how often and in what order systems were deleted once the objects themselves can
    // no longer be read.
    ~cRecordingParticles() override { m_Log.push_back("deleted " + name); }

    void SetAutoRemove(bool remove) override { autoRemove = remove; }
    void SetUserValue(float value) override { userValue = value; }
    void SetDisableEmitters(bool disable) override { disabled = disable; }
    void SetPosition(const tVec3<float>& at) override { position = at; }
    void SetSprayEnabled(bool enabled) override { spray = enabled; }
    void SetSprayAngle(float value) override { angle = value; }
    void Update() override { ++ticks; }
    void Draw() override { ++draws; }

    std::string name;
    // Starts as the opposite of what the test expects, as does the user value, so the checks pass
    // only if the helicopter really set them.
    bool autoRemove = true;
    float userValue = 0.0f;
    bool disabled = false;
    tVec3<float> position{};
    bool spray = false;
    float angle = 0.0f;
    int ticks = 0;
    int draws = 0;

private:
    std::vector<std::string>& m_Log;
};

class cCountingDynamics : public cEntityController
{
public:
    explicit cCountingDynamics(cUnit* owner) : cEntityController(owner) {}
    void Update() override { ++steps; }
    int steps = 0;
};

// Terrain by 10-unit columns: open ground, marsh, then a type not under the rotor.
class cRotorTerrain : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // The row is ignored and the column is clamped to 0..2. With cells 10 wide, x = 5 gives type
    // 0, x = 15 type 1 and x = 25 type 2.
    int GetValue(int x, int) const override { return x < 0 ? 0 : x > 2 ? 2 : x; }
};
// The terrain source is a plain function pointer that can carry no state, so the map lives at file
// scope.
cRotorTerrain g_RotorTerrain;
const cTerrainTypeMap* RotorTerrain() { return &g_RotorTerrain; }

class cHelicopterTestHost : public cEntityTestHost
{
public:
    iUnitParticleSystem* CreateUnitParticleSystem(const CString& name) override
    {
        // The helicopter that asked owns the system. The pointer kept here dangles once that
        // helicopter is deactivated.
        systems.push_back(new cRecordingParticles(name.GetString(), log));
        return systems.back();
    }
    cEntityController* CreateDynamics(cUnit& unit) override { return new cCountingDynamics(&unit); }
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "HeightMap" ? &terrain : nullptr;
    }

    // The bare terrain lies at 1; the height server answers the floor of a
    // static object far above it, which the rotor's dust must not follow.
    cGroundMap terrain{[](float, float) { return 1.0f; }};
    std::vector<cRecordingParticles*> systems; // owned by the helicopters
    std::vector<std::string> log;
};

class Helicopter : public testing::Test
{
protected:
    void SetUp() override
    {
        // The IDs 0, 1 and 2 are the values the rotor terrain answers, which ties each column to
        // its row of the table.
        host.terrainTable = host.LoadTable<cTerrainTable>(
            TableRow("Open", "cTerrainTableEntry", "DisplayedName = \"#iOpen#\"\r\nID = 0\r\n") +
            TableRow("Marsh", "cTerrainTableEntry", "DisplayedName = \"#iMarsh#\"\r\nID = 1\r\n") +
            TableRow("Concrete", "cTerrainTableEntry", "DisplayedName = \"#iConcrete#\"\r\nID = 2\r\n"));
        cTerrainTable::SetTerrainTypeMapSource(&RotorTerrain);
        // Differs from the terrain's 1 on purpose: a helicopter at 3 is 2 above the terrain, but
        // would come out 27 below this height.
        host.groundHeight = 30.0f;
        // The noise counter is shared by all helicopters and outlasts a test, so it starts afresh
        // here to keep the tests independent of their order.
        cHelicopter::ResetNoiseCounter();
        prototype = MakeKind<cHelicopter>("Huey");
    }
    // The source is set for the whole program, so it is taken back before another test can meet
    // this terrain.
    void TearDown() override { cTerrainTable::SetTerrainTypeMapSource(nullptr); }

    tEntityOf<cHelicopter> Fly(const char* name, const tVec3<float>& at)
    {
        auto helicopter = PlaceKind(*prototype, name);
        // The position comes before Activate because the ground distance is expected to be right
        // before any rotor tick.
        helicopter->SetPos(at);
        helicopter->Activate();
        return helicopter;
    }
    void MoveAndTick(cHelicopter& helicopter, const tVec3<float>& at)
    {
        helicopter.SetPos(at);
        // The tick is called directly, not through a timer, so each call counts as exactly one.
        helicopter.RotorTick(cHelicopter::kRotorSlot);
    }

    cHelicopterTestHost host;
    // Declared after the host and therefore released before it, while the host can still be used.
    tEntityOf<cHelicopter> prototype;
};
} // namespace

TEST_F(Helicopter, TheRotorRaisesDustOrSplashBelowFourUnits)
{
    auto helicopter = Fly("Huey1", {5.0f, 5.0f, 3.0f});
    ASSERT_EQ(host.systems.size(), 2u) << "the dust shared by six terrains, the splash";
    cRecordingParticles& dust = *host.systems[0];
    cRecordingParticles& splash = *host.systems[1];
    EXPECT_EQ(dust.name, "Inf\\Effects\\Particles\\helicopter_dust");
    EXPECT_EQ(splash.name, "Inf\\Effects\\Particles\\helicopter_splash");
    for (const cRecordingParticles* system : host.systems)
    {
        EXPECT_FALSE(system->autoRemove);
        EXPECT_EQ(system->userValue, 1.0f);
    }
    EXPECT_FLOAT_EQ(helicopter->GetLastGroundDistance(), 2.0f);

    // The rows run in order on one helicopter and carry its state along: the angle reaches 1.5 x 5
    // + 4 = 11.5 in the second row and stays there, although 3 up would give 8.5. Moving a row
    // changes what the later ones should expect.
    const struct
    {
        tVec3<float> at;
        bool dustOn, splashOn, spray;
        float angle, lastDistance;
    } rows[] = {
        {{5, 5, 3}, true, false, true, 7.0f, 2.0f},      // open ground 2 up: 1.5 x 2 + 4
        {{5, 5, 6}, true, false, false, 11.5f, 5.0f},    // above the cut-off: no spray, the angle still grows
        {{5, 5, 4}, true, false, true, 11.5f, 3.0f},     // sinking: the angle stays
        {{15, 5, 2}, false, true, true, 11.5f, 1.0f},    // marsh: the splash instead
        {{25, 5, 9}, false, false, true, 11.5f, 1.0f},   // neither: nothing changes
    };
    for (const auto& row : rows)
    {
        // Makes one number that names the row, for example 1502 for the marsh at height 2.
        SCOPED_TRACE(row.at.x * 100 + row.at.z);
        MoveAndTick(*helicopter, row.at);
        EXPECT_EQ(!dust.disabled, row.dustOn);
        EXPECT_EQ(!splash.disabled, row.splashOn);
        EXPECT_EQ(dust.spray, row.spray);
        EXPECT_FLOAT_EQ(dust.angle, row.angle);
        EXPECT_FLOAT_EQ(helicopter->GetLastGroundDistance(), row.lastDistance);
    }
    EXPECT_EQ(splash.position.z, 1.0f) << "on the ground below";
    // Five rows give five updates for each system, so a disabled system is still updated, and the
    // dust shared by several terrains is updated once per tick.
    EXPECT_EQ(dust.ticks, 5);
    EXPECT_EQ(splash.ticks, 5);

    helicopter->Draw();
    EXPECT_EQ(dust.draws + splash.draws, 2);
    // Deletes the systems, so the two references above must not be used from here on; only the log
    // is read.
    helicopter->Deactivate();
    EXPECT_EQ(host.log, (std::vector<std::string>{"deleted Inf\\Effects\\Particles\\helicopter_dust",
                                                  "deleted Inf\\Effects\\Particles\\helicopter_splash"}))
        << "the shared system once";
}

TEST_F(Helicopter, HeardNoisesComeFromOneHelicopterPer50SharedTicks)
{
    std::vector<tEntityOf<cHelicopter>> helicopters;
    std::vector<tEntityOf<cTestSquad>> squads;
    for (const char* name : {"A", "B", "C"})
    {
        helicopters.push_back(Fly(name, {5.0f, 5.0f, 20.0f}));
        squads.emplace_back(new cTestSquad)->Join(*helicopters.back());
    }
    // Six windows of 50 make up the 300 ticks. Counting by window matters: a counter per
    // helicopter, each ticked every third time, would also give six noises in all, but bunched in
    // the third and sixth windows.
    std::vector<int> noisesPerWindow(6, 0);
    for (int tick = 0; tick < 300; ++tick)
    {
        helicopters[size_t(tick % 3)]->RotorTick(cHelicopter::kRotorSlot);
        noisesPerWindow[size_t(tick / 50)] += int(host.heard->events.size());
        for (const auto& event : host.heard->events)
        {
            EXPECT_EQ(event.type, 1);
            EXPECT_EQ(event.range, 50.0f);
        }
        // Emptied after every tick so that a noise is counted in one window only.
        host.heard->events.clear();
    }
    EXPECT_EQ(noisesPerWindow, std::vector<int>(6, 1));

    helicopters[0]->Hide();
    cHelicopter::ResetNoiseCounter();
    // One unit above the terrain is well under the height at which a visible helicopter sprays, so
    // the missing spray comes from being hidden.
    MoveAndTick(*helicopters[0], {5.0f, 5.0f, 2.0f});
    EXPECT_TRUE(host.heard->events.empty()) << "a hidden helicopter is not heard";
    EXPECT_FALSE(host.systems[0]->spray) << "nor raises dust";
    for (auto& helicopter : helicopters)
        helicopter->Deactivate();
}

TEST_F(Helicopter, FliesStraightAndNoStepDrivesItsBody)
{
    auto helicopter = PlaceKind(*prototype, "Huey1");
    // The path is the target alone, a single point, and it is there at once with no request made
    // to the host's path finding.
    helicopter->RefreshMovementPath({40.0f, 30.0f, 0.0f});
    ASSERT_EQ(helicopter->GetPath().size(), 1u);
    EXPECT_EQ(helicopter->GetPath().front().x, 40.0f);
    EXPECT_FALSE(helicopter->GetTargetReached());
    EXPECT_TRUE(host.pathRequests.empty()) << "no path finding";

    // The cast proves that the body dynamics came from the host's CreateDynamics; the count of its
    // updates is then what shows whether the controller step reached it.
    auto* dynamics = dynamic_cast<cCountingDynamics*>(helicopter->GetEntityDynamics());
    ASSERT_NE(dynamics, nullptr);
    helicopter->UpdateControllers(0);
    EXPECT_EQ(dynamics->steps, 0);
    // Pins the commands and their order as one text.
    EXPECT_EQ(Str(helicopter->GetCommandList()), "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|FIRE|RETURN_FIRE|UNMOUNT|STOP");
}
