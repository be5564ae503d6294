// The soldier mover on a real soldier with the bundled movements: walking a
// path tick by tick, stance changes, wounds and blasts on stream 14, aim
// mode running out, mounting fades, the spine, and its refusals.
#include "Game/Locomotion/SoldierMover.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/Random.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/Locomotion/SoldierMoverProps.h"
#include "Game/Locomotion/VehicleFixture.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float kSoldierTestPi = std::numbers::pi_v<float>;

std::string ReadBundledFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string;
    // the count asserted after loading then stops the set-up.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The ground is flat at height 2, not 0, so it can be told from an unset height. The two members
// are switches a test sets; the camera is only borrowed and must be cleared before it goes out of
// scope.
class cFlatHost : public cVehicleTestHost
{
public:
    using cVehicleTestHost::cVehicleTestHost;
    float GetGroundHeight(float, float) const override { return 2.0f; }
    bool GetSquadPlayerControlEnabled() const override { return playerControl; }
    cCamera* GetCamera() const override { return camera; }
    bool playerControl = false;
    cCamera* camera = nullptr;
};


// The saved fields with field `number` (from 1) replaced by `value`.
std::string WithSavedField(const std::string& text, size_t number, const std::string& value)
{
    // Fields are split at white space and joined again with single spaces: field 2 of "a b c"
    // replaced by x gives "a x c". A number past the last field changes nothing.
    std::istringstream in(text);
    std::string out, field;
    for (size_t i = 1; in >> field; ++i)
        out += (out.empty() ? "" : " ") + (i == number ? value : field);
    return out;
}

// The first `count` of the saved fields.
std::string FirstSavedFields(const std::string& text, size_t count)
{
    std::istringstream in(text);
    std::string out, field;
    for (size_t i = 0; i < count && in >> field; ++i)
        out += (out.empty() ? "" : " ") + field;
    return out;
}

// SetUp loads the bundled movements, writes a model to match them and clones the soldier from a
// prototype. Tests then drive m_Mover with Tick and watch the command word, the movement playing
// and the unit's position and heading.
class SoldierMover : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        const std::filesystem::path data(VANTREL_DATA_DIR);
        WriteFile("inf/Movements/Soldier.inf", ReadBundledFile(data / "inf/Movements/Soldier.inf"));
        WriteFile("inf/Gamelogic/MovementSets.inf", ReadBundledFile(data / "inf/Gamelogic/MovementSets.inf"));
        m_Movements.LoadAll(cMovementCollection::kFolder);
        ASSERT_GT(m_Movements.GetCount(), 0);
        // The collection and the sets are installed globally before any soldier is made, because a
        // mover's Init builds its graph from the set named in its props.
        cMovementCollection::SetGlobal(&m_Movements);
        m_Sets = LoadMovementSets(cMovementSets::kFileName);
        cMovementSets::Install(m_Sets.get());

        // One section of 400 for every bundled movement, and a muzzle node.
        std::vector<cBmodMarker> markers;
        for (int i = 0; i < m_Movements.GetCount(); ++i)
            markers.push_back({400, m_Movements.GetAt(i)->GetName().GetString()});
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "muzzle_fire_object", "box.tga", kBoxMaterial);
        writer.Markers(markers);
        const std::string model = WriteModel("soldier.bmod", writer.Finish());

        m_Host = std::make_unique<cFlatHost>(&m_Tree);
        m_Host->running = false;
        m_Squad.reset(new cTestSquad);
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cSoldier")->CreateObject()));
        m_Prototype->SetName("Rifleman");
        m_Prototype->GetProps()->SetModelName(model.c_str());
        m_Unit = MakeSoldier(m_Props, m_Mover);
        ASSERT_NE(m_Unit->GetModel(), nullptr);
        // Every test begins with the same random numbers, whatever ran before it.
        cRandom::Instance()->SeedStreams(3);
    }

    // A soldier of the fixture's squad at (0, 0) facing +x with its own
    // mover props (movement set "Soldier"), initialised and reset.
    std::unique_ptr<cUnit> MakeSoldier(cSoldierMoverProps*& props, cSoldierMover*& mover)
    {
        std::unique_ptr<cUnit> unit(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetName("Rifleman1");
        unit->SetPos({0, 0, 2});
        m_Squad->Join(*unit);
        unit->Reinit();
        props = new cSoldierMoverProps(unit.get());
        props->SetMovementList("Soldier");
        unit->SetEntityMoverProps(props);
        // The unit holds the props by now, so the reference from `new` is given up. The pointer
        // handed back to the caller is good only while the props are kept by the unit.
        props->DropReference();
        mover = new cSoldierMover(unit.get());
        unit->SetMover(mover);
        unit->AddController(cUnit::kMoverName, mover);
        // Init comes after the props are attached, since it takes the movement set and MaxSpeed
        // from them; Reset then puts the soldier into Idle0.
        mover->Init();
        mover->Reset();
        return unit;
    }
    void TearDown() override
    {
        // The unit goes first, while the squad, the host and the global movements it may still use
        // exist; the global pointers are cleared before the movements are destroyed.
        m_Unit.reset();
        m_Squad.reset();
        m_Prototype.reset();
        m_Host.reset();
        cMovementSets::Install(nullptr);
        cMovementCollection::SetGlobal(nullptr);
        m_Movements.DestructAll();
        cModelFixture::TearDown();
    }

    void Tick(int ticks = 1)
    {
        // With MaxSpeed at 0.2 a tick moves the animation on by 20, so a section of 400 lasts 20
        // ticks.
        for (int i = 0; i < ticks; ++i)
            m_Mover->UpdateStance(4);
    }
    std::string Command() { return Str(m_Mover->GetBipedAnimator().GetCommand()); }
    std::string Playing()
    {
        const cMovementProps* movement = m_Mover->GetBipedAnimator().GetCurrentMovement();
        return movement ? Str(movement->GetName()) : "";
    }
    static int PeekStream14(int low, int high)
    {
        // Putting the seed back undoes the draw, so the mover's next draw from the stream gives
        // the very number returned here, provided nothing draws in between and the range is the
        // same.
        cRandom& random = *cRandom::Instance();
        const int seed = random.GetSeed(cRandom::eSelvorthWeapon);
        const int r = random.Random(cRandom::eSelvorthWeapon, low, high);
        random.SetSeed(cRandom::eSelvorthWeapon, seed);
        return r;
    }

    cMovementCollection m_Movements;
    std::unique_ptr<cMovementSets> m_Sets;
    std::unique_ptr<cFlatHost> m_Host;
    tEntityOf<cTestSquad> m_Squad;
    std::unique_ptr<cUnit> m_Prototype;
    std::unique_ptr<cUnit> m_Unit;
    cSoldierMoverProps* m_Props = nullptr;
    cSoldierMover* m_Mover = nullptr;
};

TEST_F(SoldierMover, InitBuildsTheSetsGraphAndResetStandsIdle)
{
    EXPECT_EQ(m_Mover->GetBipedAnimator().GetMovementCount(), m_Movements.GetCount());
    EXPECT_FLOAT_EQ(m_Mover->GetBipedAnimator().GetAnimSpeed(), 0.002f) << "MaxSpeed 0.2 x 0.01 at Init";
    EXPECT_EQ(Playing(), "Idle0");
    Tick();
    EXPECT_FLOAT_EQ(m_Mover->GetBipedAnimator().GetAnimSpeed(), 20.0f) << "MaxSpeed 0.2 x 100 every tick";
    EXPECT_EQ(ThrownMessage([&] { m_Mover->SetBipedAnimatorObject(nullptr); }), "BipedAnimator cannot be set");
    EXPECT_EQ(ThrownMessage([&] { m_Mover->SetBipedAnimatorObject(m_Mover->GetBipedAnimatorObject()); }), "");
}

TEST_F(SoldierMover, AThreeWaypointWalkFollowsThePathTickByTick)
{
    Tick(10); // Idle0's blend of 150 has run
    m_Host->LayPath(*m_Unit, {{6, 0}, {6, 6}, {0, 6}});
    // The first tick only switches to Walk. The speed still comes from Idle0, so he stays at 0
    // until the second tick.
    Tick();
    EXPECT_EQ(Command(), "WALK");
    EXPECT_EQ(Playing(), "Walk");
    EXPECT_FLOAT_EQ(m_Unit->GetPos().x, 0.0f) << "Idle0 has no speed";
    Tick();
    // Walk at time 20 of 400: 9 + 2 x 0.1 = 9.2, blended in by 20 / 200 from Idle0's 0.
    const float expected = 0.1f * 9.2f * 20.0f * 1.0f * 0.0002f;
    EXPECT_NEAR(m_Unit->GetPos().x, expected, 1e-7f);
    EXPECT_FLOAT_EQ(m_Unit->GetPos().z, 2.0f) << "the ground height";
    EXPECT_FLOAT_EQ(m_Unit->GetSpeed(), m_Unit->GetPos().x);

    std::vector<std::string> words;
    int ticks = 0;
    while (!m_Unit->GetPath().empty() && ticks < 4000)
    {
        Tick();
        ++ticks;
        if (words.empty() || words.back() != Command())
            words.push_back(Command());
        ASSERT_TRUE(std::isfinite(m_Unit->GetPos().x) && std::isfinite(m_Unit->GetDirection()));
    }
    EXPECT_LT(ticks, 4000);
    EXPECT_NEAR(m_Unit->GetPos().x, 0.0f, 0.3f);
    EXPECT_NEAR(m_Unit->GetPos().y, 6.0f, 0.3f);
    // A heading along -x may be read as pi or as -pi, so the sign is dropped before comparing.
    EXPECT_NEAR(std::fabs(m_Unit->GetDirection()), kSoldierTestPi, 0.2f) << "facing -x on the last leg";
    EXPECT_EQ(words.front(), "WALK");
    Tick(60);
    EXPECT_EQ(m_Unit->GetSpeed(), 0.0f);
    EXPECT_EQ(Command(), "IDLE0") << "a standing soldier idles once the walk is over";
}

// A soldier goes where the path finder sends it: round the corner of a
// detour, not straight at the goal; queued orders alone do not move it, and
// no wound stops it while it walks.
TEST_F(SoldierMover, WalksTheFoundPathRoundADetour)
{
    Tick(10);
    // This fills the queue of orders only. LayPath below sets a path, which is what the mover
    // follows.
    m_Unit->GetWaypoints().assign({{6, 0, 2}});
    Tick(100);
    EXPECT_EQ(m_Unit->GetPos().x, 0.0f) << "a queued order is reached through a path of its own";
    EXPECT_EQ(m_Unit->GetPos().y, 0.0f);

    m_Host->LayPath(*m_Unit, {{0, 4}, {6, 4}, {6, 0}});
    // At a chance of 100 every wound to a standing soldier plays its movement, so it can only be
    // the walking that holds it back at tick 300.
    m_Props->SetInjureMovementChance(100.0f);
    float highest = 0.0f;
    int ticks = 0;
    for (; !m_Unit->GetPath().empty() && ticks < 4000; ++ticks)
    {
        Tick();
        highest = std::fmax(highest, m_Unit->GetPos().y);
        if (ticks == 300)
        {
            m_Mover->Injure();
            EXPECT_NE(Command(), "STANDINJURE");
        }
    }
    EXPECT_LT(ticks, 4000);
    // The detour's far side runs at y = 4, while going straight from (0, 0) to (6, 0) would keep y
    // at 0.
    EXPECT_GT(highest, 3.7f) << "the detour's far side was walked";
    EXPECT_NEAR(m_Unit->GetPos().x, 6.0f, 0.3f);
    EXPECT_NEAR(m_Unit->GetPos().y, 0.0f, 0.3f);
}

TEST_F(SoldierMover, APanickedSoldierLiesDownHalfAgainAsFast)
{
    Tick(10);
    for (bool panic : {false, true})
    {
        m_Unit->SetPanicMode(panic);
        m_Unit->SetActualMovementStyle(1);
        Tick();
        EXPECT_EQ(Playing(), "CrawlDown");
        // One tick moves the time on by 20, and by 20 x 1.5 = 30 in a panic.
        EXPECT_FLOAT_EQ(m_Mover->GetBipedAnimator().GetAnimator().GetTime(), panic ? 30.0f : 20.0f);
        m_Unit->SetActualMovementStyle(2);
        Tick(40);
        EXPECT_EQ(m_Mover->GetBipedAnimator().GetCurrentNode(), 0);
    }
}

TEST_F(SoldierMover, BlastsTurnTheSoldierAndChooseTheWordBySide)
{
    const struct
    {
        tVec3<float> blast;
        float facingBefore;
        const char* word;
        // Each blast lies exactly ahead of the soldier or behind him, so his heading stays as it
        // was. In the last case he faces -y and the blast is at +y, behind him, which gives the
        // same word as the case before.
        float facingAfter;
    } cases[] = {{{10, 0, 2}, 0.0f, "BLAST1UP", 0.0f},
                 {{-10, 0, 2}, 0.0f, "BLAST2UP", 0.0f},
                 {{0, 10, 2}, -kSoldierTestPi / 2, "BLAST2UP", -kSoldierTestPi / 2}};
    for (const auto& c : cases)
    {
        m_Mover->Reset();
        Tick(20); // the last blast's blend, then Idle0's
        m_Unit->SetDirection(c.facingBefore);
        m_Mover->Blast(c.blast, cSoldierMover::eAlive);
        EXPECT_EQ(Command(), c.word);
        EXPECT_NEAR(m_Unit->GetDirection(), c.facingAfter, 1e-5f) << c.word;
    }

    // Blown over: the unit's switch to crawling plays no CRAWLDOWN.
    m_Mover->Reset();
    Tick(20);
    m_Unit->SetDirection(0.0f);
    m_Mover->Blast({10, 0, 2}, cSoldierMover::eBlownOver);
    EXPECT_EQ(Command(), "BLAST1LOOP");
    m_Unit->SetActualMovementStyle(1);
    Tick(5);
    EXPECT_EQ(Command(), "BLAST1LOOP");
    m_Mover->PlayDeath();
    Tick(5); // the loop's blend of 50 runs out first
    EXPECT_EQ(Command(), "BLASTDEATH");
    EXPECT_EQ(m_Mover->GetDyingState(), cSoldierMover::eDead);
}

TEST_F(SoldierMover, AWoundPlaysAnInjuredMovementByChance)
{
    for (float chance : {0.0f, 100.0f})
    {
        m_Props->SetInjureMovementChance(chance);
        for (int round = 0; round < 12; ++round)
        {
            m_Mover->Reset();
            Tick(20);
            // The number is looked at directly before Injure, so it is the one Injure will draw.
            const int r = PeekStream14(0, 100);
            m_Mover->Injure();
            // The limit itself counts: even at a chance of 0 a draw of 0 plays the movement, so
            // the expectation is worked out from r and not fixed per chance.
            const bool plays = float(r) <= chance;
            EXPECT_EQ(Command() == "STANDINJURE", plays) << "chance " << chance << ", r " << r;
        }
    }
}

TEST_F(SoldierMover, AimModeLastsAimSustainTimeTicks)
{
    m_Props->SetAimSustainTime(6.0f);
    Tick(10);
    m_Mover->SetAimModeFlag(true);
    EXPECT_EQ(m_Mover->GetAimCounter(), 6);
    // The counter starts at 6 and runs out in as many ticks: after five the mode still holds, the
    // sixth ends it and he returns to the rest pose.
    Tick(5);
    EXPECT_TRUE(m_Mover->GetAimModeFlag());
    EXPECT_EQ(Command(), "AIMUP");
    Tick();
    EXPECT_FALSE(m_Mover->GetAimModeFlag());
    EXPECT_FALSE(m_Mover->GetAimedFlag());
    EXPECT_EQ(Command(), "STOPUP");
}

// Once a walk is over a standing soldier idles while frozen or while the
// player has no control over the squads; otherwise, and always lying, he
// takes the rest pose of his stance.
TEST_F(SoldierMover, AFinishedWalkEndsIdleOrInTheRestPoseOfTheStance)
{
    const struct
    {
        bool crawling;
        bool frozen;
        bool playerControl;
        const char* word;
    } cases[] = {{false, false, false, "IDLE0"},
                 {false, false, true, "STOPUP"},
                 {false, true, true, "IDLE0"},
                 {true, false, false, "STOPDOWN"},
                 {true, true, true, "STOPDOWN"}};
    for (const auto& c : cases)
    {
        m_Mover->Reset();
        m_Unit->SetPos({0, 0, 2});
        m_Unit->SetActualMovementStyle(c.crawling ? 1 : 2);
        Tick(60);
        m_Host->playerControl = c.playerControl;
        // Frozen once the path is laid: a frozen unit asks for none.
        const int status = m_Unit->GetUnitStatus() & ~cUnit::eFrozen;
        // The last case may have left the soldier frozen, so the flag is taken off before the path
        // is laid and put on again after it.
        m_Unit->SetUnitStatus(status);
        m_Host->LayPath(*m_Unit, {{2, 0}});
        m_Unit->SetUnitStatus(c.frozen ? status | cUnit::eFrozen : status);
        for (int ticks = 0; !m_Unit->GetPath().empty() && ticks < 4000; ++ticks)
            Tick();
        EXPECT_GT(m_Unit->GetPos().x, 1.5f) << "walked";
        Tick(60);
        EXPECT_EQ(Command(), c.word) << "crawling " << c.crawling << ", frozen " << c.frozen << ", control "
                                     << c.playerControl;
    }
}

// A scripted movement waits for the point it was asked at; a new path drops
// it, also when it was asked with no path at all, and a request made as a
// command clears the unit's command with it.
TEST_F(SoldierMover, ANewPathDropsAScriptedMovementMadeForAnotherPoint)
{
    Tick(10);
    // The request is made with no path, so the path laid next leads to another point and the first
    // tick drops it.
    m_Mover->SetMovementRequest("DISARM", kSoldierTestPi);
    m_Host->LayPath(*m_Unit, {{4, 0}});
    Tick();
    EXPECT_FALSE(m_Mover->HasNamedRequest()) << "asked standing, then sent off";

    // This time a path exists, so the request belongs to its point and outlives the tick. The next
    // LayPath, to (0, 5), is what makes it stale.
    m_Mover->SetMovementRequest("DISARM", kSoldierTestPi);
    Tick();
    EXPECT_TRUE(m_Mover->HasNamedRequest()) << "asked for the point walked to";
    m_Unit->GetCommand().SetType(1); // MOVE
    m_Mover->SetRequestCommandFlag(true);
    m_Host->LayPath(*m_Unit, {{0, 5}});
    Tick();
    EXPECT_FALSE(m_Mover->HasNamedRequest());
    EXPECT_EQ(m_Unit->GetCommand().GetType(), 0) << "the command it was part of is cleared";
}

// The pose is shown only while the camera sees the soldier: the muzzle
// flash of a shot waits for the view.
TEST_F(SoldierMover, OnlyASoldierInTheCamerasViewIsPosed)
{
    cCamera camera;
    camera.Set({0, 0}, {800, 600}, {400, 300});
    camera.SetEye({-20, 0, 5});
    camera.SetTargetOffset({0, 0, 0});
    // The eye at x = -20 looks towards x = -40, so the soldier at the origin is behind it. Turning
    // the target to (0, 0, 2) later brings him into view without moving him or the eye.
    camera.SetTarget({-40, 0, 5});
    camera.Invalidate();
    m_Host->camera = &camera;
    auto* flash = static_cast<c3dNode*>(m_Unit->GetModel()->FindNode(cSoldierMover::kMuzzleFlashNode));
    ASSERT_NE(flash, nullptr);
    flash->SetHidden(true);
    Tick(10);
    m_Mover->Shoot();
    // A pose asked for while he is out of view does not use the flash up; it is still pending for
    // the next pose in view.
    m_Mover->UpdatePose(0);
    EXPECT_TRUE(flash->IsHidden()) << "looking away";

    camera.SetTarget({0, 0, 2});
    camera.Invalidate();
    m_Mover->UpdatePose(0);
    EXPECT_FALSE(flash->IsHidden()) << "in view: the shot's flash shows";
    m_Mover->UpdatePose(0);
    EXPECT_TRUE(flash->IsHidden()) << "for one frame";
    m_Host->camera = nullptr;
}

TEST_F(SoldierMover, MountingFadesOutHidesAndDisablesUnmountingFadesIn)
{
    auto* soldier = static_cast<cSoldier*>(m_Unit.get());
    Tick(10);
    m_Unit->SetEnabled(true);
    m_Mover->PlayMovement("MOUNT");
    EXPECT_TRUE(soldier->GetMounted());
    int ticks = 0;
    // The first tick passes before the fade starts; its 20 steps are then taken in ticks 2 to 21.
    while (!m_Unit->GetHided() && ticks < 200)
    {
        Tick();
        ++ticks;
    }
    EXPECT_TRUE(m_Unit->GetHided());
    EXPECT_FALSE(m_Unit->IsEnabled()) << "aboard, the soldier is disabled";
    EXPECT_NE(m_Unit->GetUnitStatus() & cUnit::eMounted, 0) << "and counts as mounted";
    // The trigger (20) is passed in the second tick, which starts the fade
    // of 20 and takes its first step.
    EXPECT_EQ(ticks, 21);

    m_Unit->Show();
    m_Mover->PlayMovement("UNMOUNT");
    ticks = 0;
    while (soldier->GetMounted() && ticks < 200)
    {
        Tick();
        ++ticks;
    }
    EXPECT_FALSE(soldier->GetMounted()) << "the fade-in's end tells the soldier mounting is over";
    EXPECT_LT(ticks, 200);
}

TEST_F(SoldierMover, TheSpineTurnsBySpineRotationSpeedTowardsTheAim)
{
    Tick(10);
    m_Mover->SetAimModeFlag(true);
    // With the body facing 0, an aim at -0.3 becomes a spine offset of 0 - (-0.3) = 0.3: the
    // offset has the opposite sign to the heading.
    m_Mover->AimAt(-0.3f);
    EXPECT_FLOAT_EQ(m_Mover->GetTargetSpineOffset(), 0.3f) << "within reach: the spine turns, not the body";
    EXPECT_FLOAT_EQ(m_Mover->GetTargetDirection(), 0.0f);
    Tick();
    EXPECT_FLOAT_EQ(m_Mover->GetSpineOffset(), 0.01f);
    // At 0.01 a tick the offset would be 0.41 after 41 ticks; it stops at the target of 0.3
    // instead of overshooting.
    Tick(40);
    EXPECT_FLOAT_EQ(m_Mover->GetSpineOffset(), 0.3f);
    m_Mover->AimAt(2.0f);
    EXPECT_FLOAT_EQ(m_Mover->GetTargetDirection(), 2.0f) << "out of reach: the body turns";
    EXPECT_FLOAT_EQ(m_Mover->GetTargetSpineOffset(), 0.0f);
}

TEST_F(SoldierMover, AScriptHeadingThatIsNoNumberKeepsTheHeading)
{
    Tick(10);
    m_Unit->SetDirection(1.0f);
    // The qualified name calls cEntityMover's own function without virtual dispatch. With heading
    // and target both 1, no turn is under way that could be mistaken for an effect of the request.
    m_Mover->cEntityMover::SetTargetDirection(1.0f);
    m_Mover->SetMovementRequest("DISARM", NAN);
    EXPECT_TRUE(m_Mover->HasNamedRequest());
    Tick(2);
    EXPECT_FLOAT_EQ(m_Unit->GetDirection(), 1.0f);
    EXPECT_EQ(Command(), "DISARM");
    EXPECT_TRUE(m_Mover->HasNamedRequest()) << "the request stays pending while its movement plays";
}

// A scene of 2,000 ticks (running, crawling, turning, wounds, a blast,
// aiming) on a fresh soldier; the hash of its state after every tick.
uint64_t HashSoldierScene(cVehicleTestHost& host, cUnit& unit, cSoldierMover& mover, bool drawn)
{
    cRandom::Instance()->SeedStreams(11);
    uint64_t hash = 1469598103934665603ull;
    // Each byte is XORed in and the result multiplied, so the order of the bytes counts as well as
    // their values. The arithmetic is unsigned and wraps round by definition.
    auto mix = [&hash](const void* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
    };
    for (int tick = 0; tick < 2000; ++tick)
    {
        if (tick == 20)
        {
            unit.SetActualMovementStyle(3);
            host.LayPath(unit, {{8, 3}, {8, 9}, {-4, 9}});
        }
        if (tick == 600 || tick == 650)
            mover.Injure();
        if (tick == 700)
            mover.Blast({3, 12, 2}, cSoldierMover::eBlownOver);
        if (tick == 800)
            mover.Blast({3, 12, 2}, cSoldierMover::eAlive);
        if (tick == 900)
        {
            mover.SetAimModeFlag(true);
            mover.AimAt(2.5f);
        }
        if (tick == 1100)
        {
            unit.SetActualMovementStyle(1);
            host.LayPath(unit, {{0, 0}});
        }
        // The scripted events act before the update and the state is hashed after it, so a
        // difference in a single tick carries through to the final hash.
        mover.UpdateStance(4);
        // Posing is the one step that differs between a drawn run and one that is not; it must
        // leave the hashed state alone.
        if (drawn)
            mover.UpdatePose(0);
        const tVec3<float> pos = unit.GetPos();
        // The raw bytes of the floats are hashed, so the runs have to agree to the last bit; no
        // tolerance applies.
        const float values[] = {pos.x, pos.y, pos.z, unit.GetDirection(), unit.GetSpeed(), mover.GetTargetDirection(),
                                mover.GetSpineOffset(), mover.GetBipedAnimator().GetAnimator().GetTime()};
        mix(values, sizeof(values));
        const int node = mover.GetBipedAnimator().GetCurrentNode();
        mix(&node, sizeof(node));
        const CString command = mover.GetBipedAnimator().GetCommand();
        mix(command.GetString(), size_t(command.GetLength()));
    }
    return hash;
}

TEST_F(SoldierMover, TheSameSceneGivesTheSameStateWhetherDrawnOrNot)
{
    const uint64_t first = HashSoldierScene(*m_Host, *m_Unit, *m_Mover, true);
    // The 199 blocks, of 7 to 1,393 ints, stay allocated while the second soldier is made and run.
    // They change the layout of the heap between the runs, so a result that hung on addresses
    // could differ.
    std::vector<std::unique_ptr<int[]>> clutter;
    for (int i = 1; i < 200; ++i)
        clutter.emplace_back(new int[size_t(i) * 7]);
    cSoldierMoverProps* props = nullptr;
    cSoldierMover* mover = nullptr;
    std::unique_ptr<cUnit> second = MakeSoldier(props, mover);
    EXPECT_EQ(HashSoldierScene(*m_Host, *second, *mover, false), first);
    EXPECT_NE(Str(mover->GetBipedAnimator().GetCommand()), "");
}

// Played, a tuning value that is no number is raised at its first meeting,
// then the default is taken.
TEST_F(SoldierMover, NonFiniteTuningIsRaisedOnceThenFallsBackToTheDefault)
{
    // A bad value is raised once in a run, so a new run is begun to make the first read below the
    // first meeting.
    cDataErrors::NewRun();
    m_Props->SetStepLength(NAN);
    EXPECT_THROW(m_Props->GetStepLength(), cException);
    EXPECT_FLOAT_EQ(m_Props->GetStepLength(), 1.0f);
    m_Props->SetMaxSpeed(INFINITY);
    EXPECT_THROW(m_Props->GetMaxSpeed(), cException);
    EXPECT_FLOAT_EQ(m_Props->GetMaxSpeed(), 0.2f);
}
} // namespace

// A soldier resumed from the locomotion a save kept walks on exactly as the
// soldier saved; a damaged record is reported by the soldier's name and he
// starts afresh, as from a save without it.
TEST_F(SoldierMover, ASavedWalkResumesExactlyAndADamagedRecordStartsAfresh)
{
    constexpr int kTicks = 120;
    Tick(10);
    m_Host->LayPath(*m_Unit, {{6, 0}, {6, 6}, {0, 6}});
    Tick(30);
    ASSERT_EQ(Command(), "WALK");
    const std::string saved = Str(m_Mover->GetSavedLocomotion());
    cRandom& random = *cRandom::Instance();
    const int seed = random.GetSeed(cRandom::eSelvorthWeapon);
    // The random stream is set back to the saved point for every walk. A position is noted before
    // each update, so the list starts with where the soldier stands and holds 120 places.
    const auto walk = [&](cUnit& unit, cSoldierMover& mover) {
        random.SetSeed(cRandom::eSelvorthWeapon, seed);
        std::vector<tVec3<float>> positions;
        for (int i = 0; i < kTicks; ++i, mover.UpdateStance(4))
            positions.push_back(unit.GetPos());
        return positions;
    };
    const CString path = m_Unit->GetSavedPath();
    const tVec3<float> position = m_Unit->GetPos();
    const float direction = m_Unit->GetDirection(), heading = m_Mover->GetTargetDirection();
    const std::vector<tVec3<float>> walked = walk(*m_Unit, *m_Mover);
    // A soldier of the same kind, placed as the saved one and given `text`.
    const auto resume = [&](const std::string& text, cSoldierMover*& mover) {
        cSoldierMoverProps* props = nullptr;
        std::unique_ptr<cUnit> unit = MakeSoldier(props, mover);
        // MakeSoldier leaves him at (0, 0) without a path, so place, headings and path are put in
        // before the saved record, and the record before activation.
        unit->SetPos(position);
        unit->SetDirection(direction);
        mover->SetTargetDirection(heading);
        unit->SetSavedPath(path);
        unit->SetTargetReached(false);
        mover->SetSavedLocomotion(text.c_str());
        mover->OnActivate();
        mover->OnDeactivate();
        return unit;
    };
    cSoldierMover* mover = nullptr;
    cShownBoxes shown;
    std::unique_ptr<cUnit> resumed = resume(saved, mover);
    EXPECT_EQ(Str(mover->GetSavedLocomotion()), saved);
    EXPECT_EQ(walk(*resumed, *mover), walked) << "step for step";

    cSoldierMover* fresh = nullptr;
    const std::unique_ptr<cUnit> afresh = resume("", fresh);
    // The message is built only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(shown.boxes.empty()) << shown.boxes.front();
    struct cDamage
    {
        const char* what;
        std::string text;
        // Fields are counted from 1. Seven fields kept make field 8 the first one missing, and one
        // more than the whole record is field 43, so this save has 42.
        int field;
    };
    const std::vector<cDamage> damages = {
        {"cut short", FirstSavedFields(saved, 7), 8},
        {"a speed that is no number", WithSavedField(saved, 2, "fast"), 2},
        {"a node the graph lacks", WithSavedField(saved, 3, "999"), 3},
        {"a negative request count", WithSavedField(saved, 5, "-1"), 5},
        {"a movement beyond the list", WithSavedField(saved, 8, "999"), 8},
        {"a dying state unknown", WithSavedField(saved, 22, "7"), 22},
        {"one field too many", saved + " 0", 43},
    };
    for (const cDamage& damage : damages)
    {
        SCOPED_TRACE(damage.what);
        shown.boxes.clear();
        cSoldierMover* damaged = nullptr;
        const std::unique_ptr<cUnit> unit = resume(damage.text, damaged);
        ASSERT_EQ(shown.boxes.size(), 1u);
        // The space after the number keeps field 2 from matching field 22.
        EXPECT_TRUE(shown.Begins(0, "WARNING: Unit Rifleman1: saved locomotion not read: field " +
                                        std::to_string(damage.field) + " "))
            << shown.boxes[0];
        // A fault in a late field, such as 22, must not leave the earlier ones applied: the
        // outcome is compared with a soldier resumed from an empty record.
        EXPECT_EQ(Str(damaged->GetSavedLocomotion()), Str(fresh->GetSavedLocomotion())) << "started afresh";
    }
}
