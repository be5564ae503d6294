// Tanks: the turret aims and the hull turns only toward what it cannot
// reach, a shot kicks the body with the turret's recoil, destruction swaps
// the turret node, and instances share the prototype's turret settings.
#include "Game/Entities/Tank.h"

#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/VehicleServices.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The target heading starts at 99, which none of the headings expected in these tests equals, so a
// value still at 99 shows that the tank never asked its hull to turn.
class cRecordingTankMover : public cStandingMover
{
public:
    explicit cRecordingTankMover(cUnit* owner) : cStandingMover(owner) { targetDirection = 99.0f; }
};

// A turret that reaches points with x >= 0 and writes its orders into a log.
class cRecordingTurret : public cEntityController, public iTurretController
{
public:
    cRecordingTurret(cUnit* owner, std::vector<std::string>& log) : cEntityController(owner), m_Log(log) {}

    void AimAt(const tVec3<float>&) override { m_Log.push_back("aim"); }
    bool CanReach(const tVec3<float>& position) const override { return position.x >= 0.0f; }
    bool IsAimed() const override { return aimed; }
    void ReturnToRest() override { m_Log.push_back("rest"); }
    void Fire() override { m_Log.push_back("fire"); }
    void SelectTurretNode(int which) override { m_Log.push_back("node " + std::to_string(which)); }
    float GetRecoilForce() const override { return 7.5f; }

    // Starts false, and a test sets it directly, so the tank's shoot-angle answer can be checked
    // both ways without any real aiming.
    bool aimed = false;

private:
    std::vector<std::string>& m_Log;
};

class cRecordingDynamics : public cEntityController, public iBodyDynamics
{
public:
    cRecordingDynamics(cUnit* owner, std::vector<std::string>& log) : cEntityController(owner), m_Log(log) {}

    void ApplyImpulse(const tVec3<float>& from, float force) override
    {
        // The x is cut to a whole number and the force is written with six decimals: x 12.0 and
        // force 7.5 give "impulse 12 7.500000".
        m_Log.push_back("impulse " + std::to_string(int(from.x)) + " " + std::to_string(force));
    }

private:
    std::vector<std::string>& m_Log;
};

// Stands for settings that belong to a kind rather than to one tank, hence the null owner. The
// turret's recoil force is its own constant, so this field only gives the sharing test something
// to read.
class cTurretSettings : public cEntityCompanion
{
public:
    cTurretSettings() : cEntityCompanion(nullptr) {}
    float recoil = 7.5f;
};

class cTankTestHost : public cEntityTestHost
{
public:
    cEntityController* CreateMover(cUnit& unit) override { return new cRecordingTankMover(&unit); }
    cEntityController* CreateDynamics(cUnit& unit) override
    {
        // The flag is read at each call, so changing it affects only units whose dynamics are
        // created afterwards. Null means a unit without body dynamics.
        return withDynamics ? new cRecordingDynamics(&unit, log) : nullptr;
    }
    // Each call makes a new object, so equal pointers on two tanks prove sharing and not merely
    // equal settings.
    cEntityCompanion* CreateTurretControllerProps(cUnit&) override { return new cTurretSettings; }
    cEntityController* CreateTurretController(cUnit& unit) override { return new cRecordingTurret(&unit, log); }

    bool withDynamics = true;
    std::vector<std::string> log;
};

class Tank : public testing::Test
{
protected:
    void SetUp() override
    {
        prototype = MakeKind<cTank>("Tank");
        tank = PlaceKind(*prototype, "Tank1");
        // The tests compare the whole log, so whatever was written while the kind and the tank
        // were made must go first.
        host.log.clear();
    }

    cRecordingTankMover& Mover() { return dynamic_cast<cRecordingTankMover&>(*tank->GetMover()); }

    // Declared before the tanks so that it is destroyed after them: their turrets and dynamics
    // hold references to its log.
    cTankTestHost host;
    tEntityOf<cTank> prototype;
    tEntityOf<cTank> tank;
};
} // namespace

TEST_F(Tank, TheHullTurnsOnlyTowardWhatTheTurretCannotReach)
{
    tank->AimAt(cCommandTarget(tVec3<float>{5.0f, 5.0f, 0.0f}));
    EXPECT_EQ(Mover().targetDirection, 99.0f) << "within the turret's reach";
    // With x at -5 CanReach says no, so the hull gets a heading this time. The turret is told to
    // aim in both cases, which is why the log holds two entries.
    tank->AimAt(cCommandTarget(tVec3<float>{-5.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Mover().targetDirection, MoverHeadingOf(-1.0f, 0.0f)) << "the hull faces the target";
    EXPECT_EQ(host.log, (std::vector<std::string>{"aim", "aim"}));

    for (int style = 0; style < 4; ++style)
    {
        EXPECT_TRUE(tank->IsTargetReachable({1.0f, 0.0f, 0.0f}, style));
        EXPECT_FALSE(tank->IsTargetReachable({-1.0f, 0.0f, 0.0f}, style));
    }

    // Freezing replaces the heading set by the last aim with the current direction, which ends a
    // turn under way.
    tank->Freeze(10);
    EXPECT_FLOAT_EQ(Mover().targetDirection, tank->GetDirection()) << "a frozen tank holds its heading";
    tank->TurnTo(0.0f);
    EXPECT_FLOAT_EQ(Mover().targetDirection, tank->GetDirection()) << "and turns no more";
    tank->Unfreeze();
    tank->TurnTo(0.0f);
    // An angle of 0 reaches the mover as pi/2, so the two are not measured alike and can't be
    // swapped freely.
    EXPECT_FLOAT_EQ(Mover().targetDirection, 1.5707964f);
}

TEST_F(Tank, AShotKicksTheBodyThenTheTurretFires)
{
    // The impulse gets the target's point, hence the 12, and the turret's recoil force. The log's
    // order also checks that the kick comes before the shot.
    tank->BeginFire(7, cCommandTarget(tVec3<float>{12.0f, 0.0f, 0.0f}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"impulse 12 7.500000", "fire"}));
    EXPECT_TRUE(tank->TakeFiredFlag());

    host.withDynamics = false;
    // Placed only after the flag is cleared, as the fixture's own tank already has its dynamics.
    auto bare = PlaceKind(*prototype, "Tank2");
    host.log.clear();
    bare->BeginFire(7, cCommandTarget(tVec3<float>{12.0f, 0.0f, 0.0f}));
    EXPECT_EQ(host.log, (std::vector<std::string>{"fire"})) << "no dynamics, no recoil";
}

TEST_F(Tank, TheTurretAimsRestsAndShowsItsDamage)
{
    auto& turret = dynamic_cast<cRecordingTurret&>(*tank->GetTurretController());
    EXPECT_FALSE(tank->IsInShootAngle());
    turret.aimed = true;
    EXPECT_TRUE(tank->IsInShootAngle());
    tank->SetWantFire(true);
    // One call both drops the wish to fire and sends the turret to rest, the log's first entry.
    tank->StopAim();
    EXPECT_FALSE(tank->GetWantFire());
    tank->ShowDestroyedModel();
    tank->ShowIntactModel();
    EXPECT_EQ(host.log, (std::vector<std::string>{"rest", "node 1", "node 0"}));
}

TEST_F(Tank, InstancesShareThePrototypesTurretSettings)
{
    cEntityCompanion* settings = prototype->GetTurretControllerProps();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(tank->GetTurretControllerProps(), settings);
    EXPECT_NE(tank->GetTurretController(), prototype->GetTurretController()) << "each tank its own turret";
    // The tank ends before the settings are read: had it deleted what it shares, the read would
    // touch freed memory, which AddressSanitizer reports even if the old 7.5 still lies there.
    tank.reset();
    EXPECT_FLOAT_EQ(static_cast<cTurretSettings*>(settings)->recoil, 7.5f) << "ASan guards the read";
    EXPECT_EQ(prototype->GetTurretControllerProps(), settings);
}
