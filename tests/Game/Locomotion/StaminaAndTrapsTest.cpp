// A unit's two small companions on real units, squads and traps: the
// stamina tracker along a run-rest cycle (its speeches, blocked commands and
// the squad's STOP), at the thresholds, on side 1 and under damage; the trap
// spotter's interval, distance, sight and activity rules, and the unit
// making and dropping it with its activation.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/System/DataErrors.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Locomotion/Staminator.h"
#include "Game/Locomotion/TrapDetector.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Activities of the fixture table and what they do to stamina per update.
constexpr int kResting = 0;  // +5
constexpr int kCrawling = 1; // 0
constexpr int kRunning = 3;  // -5
constexpr int kFiring = 4;   // 0
constexpr int kLaying = 6;   // 0
// The command type that StopsGiven counts. The same number is among those an exhausted unit may
// still be given.
constexpr int kStopType = 24;

// Records speeches instead of playing them, lets a test switch stamina off, and supplies the real
// trap detector when a unit asks for one.
class cCompanionHost : public cEntityTestHost
{
public:
    void PlaySpeech(int type, cEntity&) override { speeches.push_back(type); }
    bool IsStaminaDisabled() const override { return staminaDisabled; }
    iTrapDetector* CreateTrapDetector(cUnit& unit) override { return new cTrapDetector(unit); }

    std::vector<int> speeches;
    bool staminaDisabled = false;
};

class UnitCompanions : public testing::Test
{
protected:
    void SetUp() override
    {
        // With a maximum stamina of 100 the thresholds read directly as points: tired below 30,
        // exhausted below 10. The interval of 1.5 makes 15 checks.
        host.SetParameters({{"stamina_tired", "30"},
                            {"stamina_exhausted", "10"},
                            {"stamina_damage_percent", "0.5"},
                            {"trap_detection_interval", "1.5"},
                            {"trap_detection_squad_stopper_range", "0"}});
        host.xpTable = host.LoadTable<cUnitXPTable>(
            TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nMaxStamina = 100\r\n"));
        // StaminaChange is ten times what one update applies: 50 adds 5 points and -50 takes 5.
        host.activityTable = host.LoadTable<cUnitActivityTable>(
            TableRow("Idle", "cUnitActivity", "Activity = 0\r\nStaminaChange = 50\r\n") +
            TableRow("Crawling", "cUnitActivity", "Activity = 1\r\nStaminaChange = 0\r\n") +
            TableRow("Running", "cUnitActivity", "Activity = 3\r\nStaminaChange = -50\r\n") +
            TableRow("Firing", "cUnitActivity", "Activity = 4\r\nStaminaChange = 0\r\n") +
            TableRow("Laying", "cUnitActivity", "Activity = 6\r\nStaminaChange = 0\r\n"));
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        m_Squad.reset(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        m_Squad->SetName("Alpha");
        m_Squad->Reinit();
        m_UnitPrototype = MakeKind<cUnit>("Scout");
        // The distance is set on the prototype's properties, which the placed unit uses too. The
        // trap tests rely on this 10: 9.5 is in reach, 10 is not.
        static_cast<cUnitProps*>(m_UnitPrototype->GetProps())->SetTrapDetectionDistance(10.0f);
        m_Unit = PlaceKind(*m_UnitPrototype, "Scout1");
        // The maximum of 20 hit points is the divisor in the damage test.
        m_Unit->GetStats()->InsertMaxHP(new cInt(20), -1);
        // Side 2 is the side the trap tests pass to MarkDetected and IsDetectedBy.
        m_Unit->SetOwner(2);
        // The first argument holds the flags to set and the second those to clear; tests swap them
        // to disable the unit.
        m_Unit->ModifyStatus(cUnit::eEnabled, 0);
        m_Unit->SetSquad(m_Squad.get());
    }
    void TearDown() override
    {
        // The tracker was built on a reference to the unit, so it goes while the unit still
        // exists.
        m_Staminator.reset();
        m_Unit->SetSquad(nullptr);
    }

    // Replaces the tracker with one starting at the given fraction of full stamina. The fraction
    // must be set before the construction, because the constructor already picks the starting
    // state, its blocks and its STOP from it.
    cStaminator& MakeStaminator(float fraction)
    {
        m_Unit->SetStaminaMultiplier(fraction);
        m_Staminator = std::make_unique<cStaminator>(*m_Unit);
        return *m_Staminator;
    }
    // Updates (four calls each) doing the activity.
    void Spend(int activity, int updates)
    {
        // Whole updates are ticked, so no part of one is left over for the next call of Spend.
        m_Unit->SetActivity(activity);
        for (int i = 0; i < updates * cStaminator::kCallsPerUpdate; ++i)
            m_Staminator->Tick(14);
    }
    // Counts the STOP tasks given to the squad since the last call. It empties the whole task
    // list, other types included, so a second call in a row returns 0.
    int StopsGiven()
    {
        cSquadCommandManager* commands = m_Squad->GetCommandManager();
        int stops = 0;
        for (int i = 0; i < commands->GetTaskCount(); ++i)
            stops += commands->GetTask(i)->GetType() == kStopType ? 1 : 0;
        commands->ClearTasks();
        return stops;
    }
    // Lists the blocked command types in ascending order, so expected lists must be written in
    // that order as well.
    std::vector<int> Blocked() const
    {
        std::vector<int> blocked;
        for (int type = 0; type < cKnowledge::kFlagCount; ++type)
            if (m_Unit->GetKnowledge()->IsBlocked(type))
                blocked.push_back(type);
        return blocked;
    }
    // Hands over the recorded speeches and leaves the record empty, so each call shows just what
    // was said since the one before.
    std::vector<int> TakeSpeeches() { return std::exchange(host.speeches, {}); }

    // Members are destroyed from the last to the first: units and squads go before their
    // prototypes, and the host goes after them all.
    cCompanionHost host;
    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cSquad> m_Squad;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cUnit> m_Unit;
    std::unique_ptr<cStaminator> m_Staminator;
};

// Counts the tracker's state events through a member function bound with MakeEvent.
struct cStateEvents
{
    void OnState() { ++count; }
    int count = 0;
};

// The complement of the kept types over all flags, ascending so that it compares directly with
// Blocked().
std::vector<int> AllBut(std::vector<int> kept)
{
    std::vector<int> blocked;
    for (int type = 0; type < cKnowledge::kFlagCount; ++type)
        if (std::find(kept.begin(), kept.end(), type) == kept.end())
            blocked.push_back(type);
    return blocked;
}
} // namespace

TEST_F(UnitCompanions, ARunRestCycleTiresExhaustsAndRestsOnceEach)
{
    cStateEvents events;
    cStaminator& staminator = MakeStaminator(1.0f);
    // The listener joins after the construction, so the choice of the starting state is not
    // counted.
    staminator.GetEvents().AddEvent(MakeEvent(cStaminator::kStateEventKey, &events, &cStateEvents::OnState));
    staminator.GetEvents().Purge();
    // A block from elsewhere, to show that a state change replaces the whole set: once the unit
    // tires, 5 is missing from the expected {3, 11}.
    m_Unit->GetKnowledge()->Block(5);

    Spend(kRunning, 13); // 100 -> 35
    EXPECT_TRUE(TakeSpeeches().empty());
    EXPECT_EQ(events.count, 0);
    Spend(kRunning, 2); // 25
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cStaminator::kTiredSpeech});
    EXPECT_EQ(Blocked(), (std::vector<int>{3, 11})) << "no running, no assault";
    ASSERT_NE(m_Unit->GetGadgets(), nullptr) << "the tired icon";
    // Still between 10 and 30, so the tired speech must not be repeated.
    Spend(kRunning, 2); // 15
    EXPECT_TRUE(TakeSpeeches().empty());
    // The steps are 10, 5, 0 and 0 again. Exhaustion starts at 5, since 10 itself still counts as
    // tired.
    Spend(kRunning, 4); // 0 and stays
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cStaminator::kExhaustedSpeech});
    EXPECT_EQ(m_Unit->GetStaminaMultiplier(), 0.0f);
    EXPECT_EQ(Blocked(), AllBut({2, 4, 7, 24}));
    EXPECT_EQ(StopsGiven(), 1) << "the squad stops once";

    // From 0 through 5 and 10 to 15: leaving exhaustion restores the tired blocks but has a speech
    // of its own.
    Spend(kResting, 3); // 15
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cStaminator::kRecoveringSpeech});
    EXPECT_EQ(Blocked(), (std::vector<int>{3, 11}));
    // Twenty updates would add 100 to the 15, so this also tests the cap at full stamina.
    Spend(kResting, 20); // on to full
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cStaminator::kRestedSpeech});
    EXPECT_TRUE(Blocked().empty());
    EXPECT_EQ(m_Unit->GetStaminaMultiplier(), 1.0f);
    EXPECT_EQ(StopsGiven(), 0);
    // Tired, exhausted, recovering and rested make the four changes; the updates between them
    // raise nothing.
    EXPECT_EQ(events.count, 4) << "one event per state change";
}

TEST_F(UnitCompanions, TheStartingStateAndRestingAtAThresholdAreSilent)
{
    // A value exactly on a threshold belongs to the better state: 30 points block nothing and 10
    // points are merely tired. At 5 points the tracker gives its STOP on construction, yet without
    // a speech.
    const struct
    {
        float fraction;
        std::vector<int> blocked;
        int stops;
    } rows[] = {{0.3f, {}, 0}, {0.1f, {3, 11}, 0}, {0.05f, AllBut({2, 4, 7, 24}), 1}};
    for (const auto& row : rows)
    {
        // The rows share one unit, so blocks left by the row before are removed first.
        m_Unit->GetKnowledge()->UnblockAll();
        MakeStaminator(row.fraction);
        EXPECT_EQ(Blocked(), row.blocked) << row.fraction;
        EXPECT_EQ(StopsGiven(), row.stops) << row.fraction;
        // Lying changes stamina by 0, so fifty updates stay on the threshold and must not bring a
        // late speech or STOP.
        Spend(kLaying, 50);
        EXPECT_TRUE(TakeSpeeches().empty()) << row.fraction;
        EXPECT_EQ(StopsGiven(), 0) << row.fraction;
    }
}

TEST_F(UnitCompanions, SideOneNeverTiresAgainstTheComputerAndDisabledStaminaOnlyGrows)
{
    // Ten running updates cost 50 points, hence 0.5 where stamina drains. Side 1 is spared unless
    // the game is multiplayer; side 2 is spared when stamina is disabled.
    const struct
    {
        int side;
        bool multiplayer;
        bool disabled;
        float expected;
    } rows[] = {{1, false, false, 1.0f}, {1, true, false, 0.5f}, {2, false, false, 0.5f}, {2, false, true, 1.0f}};
    for (const auto& row : rows)
    {
        m_Unit->SetOwner(row.side);
        host.multiplayer = row.multiplayer;
        host.staminaDisabled = row.disabled;
        MakeStaminator(1.0f);
        Spend(kRunning, 10);
        EXPECT_NEAR(m_Unit->GetStaminaMultiplier(), row.expected, 1e-4) << row.side << " " << row.multiplayer;
    }
    // Clears the enabled flag. Starting from a half leaves room to grow: ten resting updates would
    // otherwise fill the stamina to 1.
    m_Unit->ModifyStatus(0, cUnit::eEnabled);
    MakeStaminator(0.5f);
    Spend(kResting, 10);
    EXPECT_EQ(m_Unit->GetStaminaMultiplier(), 0.5f) << "a disabled soldier keeps its stamina";
}

TEST_F(UnitCompanions, DamageDrainsStaminaByTheShareOfHealthLost)
{
    // OnDamage is called directly and no hit points are taken, so the share is reckoned from the
    // maximum of 20 each time.
    cStaminator& staminator = MakeStaminator(1.0f);
    staminator.OnDamage(4); // 0.5 * 4 / 20 * 100 = 10
    EXPECT_FLOAT_EQ(m_Unit->GetStaminaMultiplier(), 0.9f);
    // The formula gives 1000 points here against the 90 left, so the result is held at 0.
    staminator.OnDamage(400);
    EXPECT_EQ(m_Unit->GetStaminaMultiplier(), 0.0f) << "never below 0";
    // The bit is added to the status so that others stay set. Stamina goes from 0 to 100 and then
    // loses 10, which gives 0.9.
    m_Unit->SetUnitStatus(m_Unit->GetUnitStatus() | 2);
    staminator.OnDamage(4);
    EXPECT_FLOAT_EQ(m_Unit->GetStaminaMultiplier(), 0.9f) << "status 2 refills first";
}

// ---------------------------------------------------------------- traps

namespace
{
// Adds traps to the unit fixture. The unit stands at the origin, so the x of a placed trap is also
// its distance.
class TrapSpotting : public UnitCompanions
{
protected:
    void SetUp() override
    {
        UnitCompanions::SetUp();
        m_TrapPrototype = MakeKind<cTrap>("Mine");
        m_Unit->SetPos({0, 0, 0});
    }
    // The default owner 3 differs from the unit's side 2. The returned reference stays valid when
    // m_Traps grows, since the vector moves the owning pointers and not the traps.
    cTrap& PlaceTrap(const char* name, float x, int owner = 3)
    {
        m_Traps.push_back(PlaceKind(*m_TrapPrototype, name));
        cTrap& trap = *m_Traps.back();
        trap.SetPos({x, 0, 0});
        trap.SetOwner(owner);
        return trap;
    }
    // Calls the detector directly, without the timer server, so a test decides exactly how many
    // checks have passed.
    void Checks(cTrapDetector& detector, int count)
    {
        for (int i = 0; i < count; ++i)
            detector.Check(12);
    }

    tEntityOf<cTrap> m_TrapPrototype;
    std::vector<tEntityOf<cTrap>> m_Traps;
};
} // namespace

TEST_F(TrapSpotting, EveryFifteenthCheckFindsTheTrapsInSightAndStrictlyInRange)
{
    cTrap& near = PlaceTrap("Near", 9.5f);
    cTrap& edge = PlaceTrap("Edge", 10.0f);
    cTrap& found = PlaceTrap("Found", 3.0f);
    found.MarkDetected(2);
    cTrap& off = PlaceTrap("Off", 2.0f);
    off.SetEnabled(false);
    cTrapDetector detector(*m_Unit);
    EXPECT_EQ(cTrapDetector::GetCheckInterval(), 15);

    // One check short of the interval: nothing is found and no line of sight is even asked for.
    Checks(detector, 14);
    EXPECT_FALSE(near.IsDetectedBy(2));
    EXPECT_TRUE(host.sight->queries.empty());
    Checks(detector, 1);
    EXPECT_TRUE(near.IsDetectedBy(2));
    EXPECT_FALSE(edge.IsDetectedBy(2)) << "exactly at the distance";
    EXPECT_FALSE(off.IsDetectedBy(2));
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cTrapDetector::kTrapFoundSpeech});
    // Near is the sole query, which shows that the cheaper tests of state and distance come before
    // the line of sight.
    ASSERT_EQ(host.sight->queries.size(), 1u) << "found, disarmed and out-of-reach traps are not looked at";
    EXPECT_EQ(host.sight->queries[0].to, &near);
    EXPECT_EQ(host.sight->queries[0].mask, 61);
    EXPECT_EQ(host.sight->queries[0].range, -1.0f);

    cTrap& hidden = PlaceTrap("Hidden", 1.0f);
    // Blocks sight for the whole host. Hidden is 1 away, so sight alone can keep it from being
    // found.
    host.sight->lineOfSight = false;
    // The count began again after the last search, so a full fifteen checks are needed.
    Checks(detector, 15);
    EXPECT_FALSE(hidden.IsDetectedBy(2)) << "out of sight";
    EXPECT_TRUE(TakeSpeeches().empty());
}

TEST_F(TrapSpotting, WhileProgLogIsReadEveryTrapInSightIsLoggedBeforeItsReachIsTested)
{
    std::vector<std::string> logged;
    // A line tap makes the log count as read, which turns the order round: sight is asked first
    // and distance afterwards. The tap writes to a local vector and so must be removed before the
    // test ends.
    ProgLog.SetLineTap([&](const CString& line) { logged.emplace_back(line.GetString()); });
    cTrap& far = PlaceTrap("Far", 30.0f);
    cTrap& edge = PlaceTrap("Edge", 10.0f);
    cTrap& near = PlaceTrap("Near", 9.5f);
    cTrap& found = PlaceTrap("Found", 3.0f);
    found.MarkDetected(2);
    cTrapDetector detector(*m_Unit);
    Checks(detector, 15);
    ProgLog.SetLineTap(nullptr);

    EXPECT_FALSE(far.IsDetectedBy(2));
    EXPECT_FALSE(edge.IsDetectedBy(2));
    EXPECT_TRUE(near.IsDetectedBy(2));
    EXPECT_EQ(TakeSpeeches(), std::vector<int>{cTrapDetector::kTrapFoundSpeech});
    // Far, Edge and Near are looked at although two are out of reach; Found is still skipped. Each
    // query also leaves one log line.
    ASSERT_EQ(host.sight->queries.size(), 3u);
    EXPECT_EQ(host.sight->queries[0].to, &far);
    EXPECT_EQ(host.sight->queries[2].to, &near);
    EXPECT_EQ(logged, std::vector<std::string>(3, "cRandom::eShot - Refresh"));
}

TEST_F(TrapSpotting, OnlyAStandingWalkingOrLyingUnitSearches)
{
    const struct
    {
        int activity;
        bool finds;
    } rows[] = {{kCrawling, false}, {kRunning, false}, {kFiring, false}, {5, false}, {7, false},
                {kResting, true},   {2, true},         {kLaying, true}};
    for (const auto& row : rows)
    {
        m_Traps.clear();
        // The unit was placed first in SetUp, so cutting the list to one entry drops the traps of
        // the row before.
        host.world.resize(1); // the unit alone
        cTrap& mine = PlaceTrap("Mine", 2.0f);
        m_Unit->SetActivity(row.activity);
        // A new detector for each row starts its count at 0, so fifteen checks make exactly one
        // search.
        cTrapDetector detector(*m_Unit);
        Checks(detector, 15);
        EXPECT_EQ(mine.IsDetectedBy(2), row.finds) << row.activity;
    }
    // The activity is still lying, from the last row, which does search. Only the cleared flag can
    // explain that nothing is found.
    m_Unit->ModifyStatus(0, cUnit::eEnabled);
    cTrap& last = PlaceTrap("Last", 2.0f);
    cTrapDetector detector(*m_Unit);
    Checks(detector, 30);
    EXPECT_FALSE(last.IsDetectedBy(2)) << "a disabled unit neither counts nor searches";
}

// An interval shorter than a tenth is the parameter's fault: every unit asks
// every tick, and it is raised at its first meeting, then counted as a tenth.
TEST_F(TrapSpotting, AnIntervalTooShortIsRaisedOnceAndCountsAsATenth)
{
    // The count is ten times the interval, so 2 gives 20, and it is at least 1. The last row would
    // give 2000000000 but is capped at 1000000000.
    const struct
    {
        const char* value;
        int checks;
        const char* raised; // at the first meeting
    } rows[] = {{"2", 20, ""},
                {"0.1", 1, ""},
                {"0", 1, "Global parameter trap_detection_interval 0 is below 0.1"},
                {"-3", 1, "Global parameter trap_detection_interval -3 is below 0.1"},
                {"nan", 1, ""}, // a text reads as 0: that fault was met already
                {"200000000", 1000000000, ""}};
    // Forgets faults met earlier in the program, so the first bad value here is raised whatever
    // tests ran before.
    cDataErrors::NewRun();
    for (const auto& row : rows)
    {
        host.SetParameters({{"trap_detection_interval", row.value}});
        // This first call may throw; the second, with the same value, must return a count quietly.
        EXPECT_EQ(ThrownMessage([] { cTrapDetector::GetCheckInterval(); }), row.raised) << row.value;
        EXPECT_EQ(cTrapDetector::GetCheckInterval(), row.checks) << row.value;
    }
}

TEST_F(TrapSpotting, TheUnitKeepsOneSpotterFromItsInitialisationThatChecksAfreshWhileActive)
{
    EXPECT_EQ(m_Unit->GetTrapDetector(), nullptr);
    m_Unit->Reinit();
    iTrapDetector* detector = m_Unit->GetTrapDetector();
    ASSERT_NE(detector, nullptr) << "made when the unit is initialised";
    // Initialising makes the spotter but does not register it; the timer calls it just between
    // Activate and Deactivate.
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(detector, &iTrapDetector::Check));
    m_Unit->Activate();
    m_Unit->Activate();
    EXPECT_EQ(m_Unit->GetTrapDetector(), detector) << "activating makes no second one";
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(detector, &iTrapDetector::Check));

    // Fourteen checks, a rest, then the count starts again from nothing.
    cTrap& near = PlaceTrap("Near", 5.0f);
    // Leaves the count one short of a search, so a count that survived the rest would find the
    // trap at the very next check.
    for (int i = 0; i < 14; ++i)
        detector->Check(12);
    m_Unit->Deactivate();
    EXPECT_EQ(m_Unit->GetTrapDetector(), detector) << "kept while the unit rests";
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(detector, &iTrapDetector::Check));
    m_Unit->Activate();
    m_Unit->SetActivity(kResting);
    detector->Check(12);
    EXPECT_FALSE(near.IsDetectedBy(2)) << "activation resets the count";
    // With the check above these make fifteen since the activation.
    for (int i = 0; i < 14; ++i)
        detector->Check(12);
    EXPECT_TRUE(near.IsDetectedBy(2));
    m_Unit->Deactivate();

    // The change on the prototype reaches the placed unit, and its next Reinit drops the spotter.
    static_cast<cUnitProps*>(m_UnitPrototype->GetProps())->SetTrapDetectionDistance(0.0f);
    m_Unit->Reinit();
    EXPECT_EQ(m_Unit->GetTrapDetector(), nullptr) << "no distance, no spotter";
    // The timer server is shared by the whole program, so the callbacks removed above are purged
    // before the next test.
    GameLogicTimerServer.PurgeRemoved();
}

// The spotter reads reach from the world's packed trap positions; whatever
// moves, comes or goes between two searches, each search must look at (and
// find, all being in sight) exactly the traps a plain walk over the world
// finds, in the world's order.
TEST_F(TrapSpotting, TrapsMovedAddedAndRemovedBetweenSearchesAreFoundAsAPlainWalkFindsThem)
{
    // States the spotter's rules without its packed positions: armed, not yet found, strictly
    // nearer than 10. Sight is left out because it is clear throughout. The 10 must match the
    // distance set in SetUp.
    const auto plainWalk = [&] {
        std::vector<const cEntity*> found;
        for (cEntity* entity : host.world)
            if (auto* trap = ObjectCast<cTrap>(entity))
                if (trap->IsEnabled() && !trap->IsDetectedBy(2) && Length(trap->GetPos() - m_Unit->GetPos()) < 10.0f)
                    found.push_back(trap);
        return found;
    };
    // Placement order is the order in m_Traps: A to F take 0 to 5, then G takes 6 and H takes 7
    // during the steps.
    PlaceTrap("A", 3.0f);
    cTrap& b = PlaceTrap("B", 20.0f);
    cTrap& c = PlaceTrap("C", 15.0f);
    PlaceTrap("D", 8.0f);
    cTrap& e = PlaceTrap("E", 30.0f);
    cTrap& f = PlaceTrap("F", -4.0f);
    f.SetEnabled(false);
    cTrapDetector detector(*m_Unit);
    // The steps build on each other, and a trap once found never counts again. In the last one all
    // eight traps are in reach, but just E and H are still unfound, hence 2.
    const struct
    {
        const char* what;
        std::function<void()> change;
        size_t expected;
    } steps[] = {
        {"the first search", [] {}, 2},
        {"a far trap moved into reach; a new one placed in reach, then moved away",
         [&] {
             b.SetPos({5, 0, 0});
             PlaceTrap("G", 4.0f).SetPos({0, 40, 0});
         },
         1},
        {"a trap placed in reach and removed; a far one moved in; a disabled one armed",
         [&] {
             // H leaves the world but stays owned by m_Traps, so a later step can put it back.
             host.RemoveFromWorld(PlaceTrap("H", 2.0f));
             c.SetPos({0, -6, 0});
             f.SetEnabled(true);
         },
         2},
        {"a trap moved in, then on to the edge",
         [&] {
             // Only the final position may count: 9 would be in reach, but the trap ends at
             // exactly 10.
             e.SetPos({9.0f, 0, 0});
             e.SetPos({0, 10.0f, 0});
         },
         0},
        {"the unit moved near a far trap", [&] { m_Unit->SetPos({0, 31, 0}); }, 1},
        {"the removed trap back, out of reach", [&] { host.AddToWorld(*m_Traps[7]); }, 0},
        {"the whole field moved under the unit",
         [&] {
             for (auto& trap : m_Traps)
                 trap->SetPos(m_Unit->GetPos() + tVec3<float>{1, 1, 0});
         },
         2},
    };
    for (const auto& step : steps)
    {
        step.change();
        // The walk must come before the search, which marks the traps it finds and would leave the
        // walk nothing to list.
        const std::vector<const cEntity*> expected = plainWalk();
        host.sight->queries.clear();
        // One detector serves all steps, so positions it kept from an earlier search would show up
        // here.
        Checks(detector, 15);
        std::vector<const cEntity*> looked;
        for (const auto& query : host.sight->queries)
            looked.push_back(query.to);
        EXPECT_EQ(looked, expected) << step.what;
        // A fixed count as well, so that the walk and the spotter cannot agree on a wrong or empty
        // result.
        EXPECT_EQ(expected.size(), step.expected) << step.what;
        for (const cEntity* trap : expected)
            EXPECT_TRUE(static_cast<const cTrap*>(trap)->IsDetectedBy(2)) << step.what;
    }
}
