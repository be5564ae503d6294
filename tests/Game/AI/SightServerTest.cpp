// The sight server over real units in test squads: the events a refresh
// raises and in which order, what each side sees, hiding, the neutral side,
// beacons, a unit leaving the world, and the record a save game keeps.
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/UnitCompanions.h"
#include "SightTestHost.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs a real sight server by hand against a recording host: a test builds squads and units, moves
// or changes them, calls Refresh, then reads the server's answers and the events gathered in the
// host. Units are named U1, U2 and so on in creation order, and the expected event strings depend
// on that order. Recorded events pile up across refreshes, so a test clears the host's list before
// a phase it wants to see alone. Squads see 50 far with no sixth sense, so the distances in the
// tests decide sight unless side, hiding or death does.
class SightServerTest : public testing::Test
{
protected:
    SightServerTest()
    {
        // The parameters, local side and game time are set before the server exists, and the
        // server is handed to the host last, once it is complete.
        host.SetParameters({{"unit_seen", "1"}});
        host.localSide = 1;
        host.worldGameTime = 100;
        prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        ObjectCast<cUnitProps>(prototype->GetProps())->SetLOSAngle(400.0f); // all round
        server = std::make_unique<cSightServer>(nullptr, timers);
        host.server = server.get();
    }
    // Takes things down in order. The host loses its pointer first, so nothing that asks it for
    // sight while the units go can reach a destroyed server. The units are then released while the
    // squads they joined still exist.
    ~SightServerTest() override
    {
        host.server = nullptr;
        server.reset();
        units.clear();
        // The host lists the squads as raw pointers, so each is taken out before its owner frees
        // it. The erase needs the squad to be found, which holds because Squad() adds every one it
        // makes exactly once.
        for (auto& squad : squads)
            host.squads.erase(std::find(host.squads.begin(), host.squads.end(), squad.get()));
    }

    // The returned reference stays valid when more squads are added, because the vector holds
    // pointers and only those move when it grows.
    cTestSquad& Squad(int side)
    {
        auto& squad = squads.emplace_back(std::make_unique<cTestSquad>());
        squad->SetOwner(side);
        auto* props = new cSquadProps(squad.get());
        props->SetRangeOfVision(50.0f);
        props->SetSixthSenseRange(0.0f);
        squad->SetProps(props);
        // Gives up the reference held since the new above; from here on the squad is what keeps
        // the props.
        props->DropReference();
        host.squads.push_back(squad.get());
        return *squad;
    }
    // Clones the prototype prepared in the constructor and takes the side from the squad, so a
    // unit and its squad cannot disagree about the owner.
    cUnit& Unit(cTestSquad& squad, const tVec3<float>& position)
    {
        auto& unit = units.emplace_back(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        // The count is read after the unit was added, so the first one is U1 and not U0.
        unit->SetName(("U" + std::to_string(units.size())).c_str());
        unit->SetOwner(squad.GetOwner());
        unit->SetPos(position);
        squad.Join(*unit);
        return *unit;
    }
    // Calls the update slot directly instead of going through the timers, so a test decides
    // exactly when sight changes. Time moves on by 20 first: the first refresh runs at 120, the
    // second at 140.
    void Refresh()
    {
        host.worldGameTime += 20;
        server->Update(cSightServer::kUpdateSlot);
    }
    // The events about the entity since the last call, as "kind" or "kind:other".
    std::vector<std::string> EventsAbout(const cEntity& entity)
    {
        // Filters the host's whole list and leaves it as it is, so a second call returns the same
        // events again unless host.entityEvents was cleared in between.
        std::vector<std::string> out;
        for (const auto& event : host.entityEvents)
        {
            if (event.entity != &entity)
                continue;
            // An event of type 4 whose other entity is U1 becomes "4:U1"; one without another
            // entity is the bare number.
            std::string text = std::to_string(event.type);
            if (event.other)
                text += ":" + std::string(static_cast<const cEntity*>(event.other)->GetName().GetString());
            out.push_back(text);
        }
        return out;
    }

    // Declared first and so destroyed last: the timers, server, squads and units below all go
    // before the host.
    cSightTestHost host;
    // Must stand above the server, which is constructed with it.
    cTimerServer timers{kGameLogicTimerKind};
    std::unique_ptr<cSightServer> server;
    tEntityOf<cUnit> prototype;
    std::vector<std::unique_ptr<cTestSquad>> squads;
    std::vector<tEntityOf<cUnit>> units;
};

using tEvents = std::vector<std::string>;

} // namespace

TEST_F(SightServerTest, TwoSeersRaiseFirstSightOnceAndLosingBothRaisesLossOnce)
{
    cTestSquad& ours = Squad(1);
    cUnit& a = Unit(ours, {0, 0, 0});
    cUnit& b = Unit(ours, {2, 0, 0});
    // U3 starts 100 and 98 away from the two seers, beyond their range of 50.
    cUnit& enemy = Unit(Squad(2), {100, 0, 0});
    Refresh();
    EXPECT_TRUE(EventsAbout(enemy).empty());
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1));
    EXPECT_TRUE(server->IsSeenBySide(enemy, 2)) << "a side sees its own";

    enemy.SetPos({30, 0, 0});
    Refresh();
    // At 30 and 28 away both units see U3. Types 1 and 2 come once for the side, then type 4 once
    // for each seer in creation order.
    EXPECT_EQ(EventsAbout(enemy), (tEvents{"1", "2", "4:U1", "4:U2"}));
    EXPECT_TRUE(server->IsSeenBySide(enemy, 1));
    EXPECT_TRUE(server->Sees(a, enemy) && server->Sees(b, enemy));
    EXPECT_EQ(server->FindObserver(enemy)->GetSeenCount(1), 2);
    ASSERT_EQ(host.speeches.size(), 1u) << "the local side spots an enemy once";
    EXPECT_EQ(host.speeches[0].second, &a);
    EXPECT_EQ(host.speeches[0].first, 24);
    EXPECT_EQ(EventsAbout(a), (tEvents{"1", "2", "4:U3"})) << "the enemy sees them too";

    // Without this the events of the first sighting would still stand in front of the losses.
    host.entityEvents.clear();
    enemy.SetPos({100, 0, 0});
    Refresh();
    // Losing sight runs the other way round: type 5 for each seer first, and type 3 for the side
    // only when no seer is left.
    EXPECT_EQ(EventsAbout(enemy), (tEvents{"5:U1", "5:U2", "3"}));
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1));
    EXPECT_TRUE(server->IsSeenByAnySide(enemy)) << "it was seen once";

    host.entityEvents.clear();
    enemy.SetPos({30, 1, 0});
    Refresh();
    EXPECT_EQ(EventsAbout(enemy), (tEvents{"2", "4:U1", "4:U2"})) << "first sight only the first time ever";
    EXPECT_EQ(host.speeches.size(), 1u);
}

TEST_F(SightServerTest, AHiddenUnitIsNeverSeenAndItsSeersDrop)
{
    cUnit& a = Unit(Squad(1), {0, 0, 0});
    cUnit& enemy = Unit(Squad(2), {30, 0, 0});
    Refresh();
    ASSERT_TRUE(server->Sees(a, enemy));
    host.entityEvents.clear();
    // The enemy stays 30 away, well within range, so hiding alone accounts for the loss.
    enemy.Hide();
    Refresh();
    EXPECT_EQ(EventsAbout(enemy), (tEvents{"5:U1", "3"}));
    EXPECT_EQ(server->FindObserver(enemy)->GetSeenCount(1), 0);
    EXPECT_FALSE(server->Sees(enemy, a)) << "nor does it see";

    enemy.Show();
    // Shown again and marked dead before the same refresh, so death is the one remaining reason
    // not to see it.
    enemy.ModifyStatus(cUnit::eDead, 0);
    Refresh();
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1)) << "the dead are not seen";
}

TEST_F(SightServerTest, TheNeutralSideNeitherObservesNorIsRefreshed)
{
    // All three stand within 20 of each other, so range excludes no pair and the results depend on
    // the sides alone.
    cUnit& a = Unit(Squad(1), {0, 0, 0});
    cUnit& civilian = Unit(Squad(3), {10, 0, 0});
    cUnit& enemy = Unit(Squad(2), {20, 0, 0});
    Refresh();
    EXPECT_FALSE(server->Sees(civilian, a));
    EXPECT_FALSE(server->Sees(a, civilian)) << "side 1 watches side 3 only with shared sight";
    EXPECT_TRUE(server->Sees(enemy, civilian));
    EXPECT_FALSE(civilian.GetPositionFlag()) << "its flags are never set";
    EXPECT_TRUE(a.GetPositionFlag() && a.GetOrientationFlag());
}

TEST_F(SightServerTest, ASideAlwaysSeesItsOwnAndSharedSightWatchesTheNeutralSide)
{
    cUnit& a = Unit(Squad(1), {0, 0, 0});
    // 500 away from its only companion, so no seer can account for its being seen by side 1.
    cUnit& far = Unit(Squad(1), {500, 0, 0});
    cUnit& civilian = Unit(Squad(3), {10, 0, 0});
    Refresh();
    EXPECT_TRUE(server->IsSeenBySide(far, 1)) << "beyond every seer of its side";
    EXPECT_FALSE(server->IsSeenBySide(far, 2));
    EXPECT_FALSE(server->IsSeenBySide(civilian, 1));

    host.sharedSight = true;
    // Neither unit has moved since the last refresh. Clearing the flag marks this one to be tested
    // again, so the refresh meets the changed shared sight setting.
    a.SetPositionFlag(false);
    Refresh();
    EXPECT_TRUE(server->Sees(a, civilian));
    EXPECT_TRUE(server->IsSeenBySide(civilian, 1));
    EXPECT_FALSE(server->Sees(civilian, a)) << "the neutral side still observes nothing";
}

TEST_F(SightServerTest, ABeaconThatShowsUnitsShowsThemToEverySide)
{
    // No unit of another side exists here, so the beacon is all that can show this one to sides 0
    // and 1.
    cUnit& enemy = Unit(Squad(2), {200, 0, 0});
    Refresh();
    tEntityOf<cFOWBeacon> beacon(static_cast<cFOWBeacon*>(cClass::FindClass("cFOWBeacon")->CreateObject()));
    beacon->SetPos({205, 0, 0});
    beacon->SetRange(10.0f);
    host.markers.Add(beacon.get());
    // From here on there is no further refresh: the beacons are looked up when the question is
    // asked, so each change below shows at once.
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1)) << "ShowUnits off";
    beacon->SetShowUnits(true);
    EXPECT_TRUE(server->IsSeenBySide(enemy, 1));
    EXPECT_TRUE(server->IsSeenBySide(enemy, 0));
    // The beacon at 205 is 5 away from the unit at 200: 5 is below the range of 10 but not below a
    // range of 5.
    beacon->SetRange(5.0f);
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1)) << "strictly closer than the range";
    beacon->SetRange(10.0f);
    beacon->SetEnabled(false);
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1));
    // The host outlives the local beacon and holds only a raw pointer to it, so the list is
    // emptied before the beacon goes.
    host.markers.Clear();
}

TEST_F(SightServerTest, AUnitLeavingTheWorldLeavesEveryRecord)
{
    cTestSquad& ours = Squad(1);
    cUnit& a = Unit(ours, {0, 0, 0});
    cUnit& b = Unit(ours, {2, 0, 0});
    cUnit& enemy = Unit(Squad(2), {30, 0, 0});
    Refresh();
    ASSERT_EQ(server->FindObserver(enemy)->GetSeenCount(1), 2);
    host.entityEvents.clear();

    // The unit itself still exists and stays in its squad; only the server drops it, both as an
    // observer and as a seer of others.
    server->ForgetUnit(a);
    EXPECT_EQ(server->FindObserver(a), nullptr);
    EXPECT_EQ(server->FindObserver(enemy)->GetSeenCount(1), 1);
    EXPECT_EQ(server->FindObserver(enemy)->GetSeers(), (std::vector<cUnit*>{&b}));
    EXPECT_TRUE(host.entityEvents.empty()) << "one seer is left";

    server->ForgetUnit(b);
    // A refresh that loses the last seer raises "5:U2" before "3". Forgetting the seer raises only
    // the loss for the side.
    EXPECT_EQ(EventsAbout(enemy), (tEvents{"3"})) << "no event names the removed unit";
    EXPECT_FALSE(server->IsSeenBySide(enemy, 1));
}

// A loaded game's server takes every unit's kept record: the same units see
// the same units, the flags say who moved since, and the next refresh raises
// only what the saved game's would have. A damaged record is reported by the
// unit's name and field, and nothing is taken.
TEST_F(SightServerTest, ASavedRecordIsTakenWholeByALoadedServerAndADamagedOneIsNot)
{
    cTestSquad& ours = Squad(1);
    cUnit& a = Unit(ours, {0, 0, 0});
    cUnit& b = Unit(ours, {2, 0, 0});
    cUnit& enemy = Unit(Squad(2), {30, 0, 0});
    cUnit& far = Unit(Squad(2), {200, 0, 0});
    Refresh();
    // Moved after the refresh with no other following, so its record is saved while the unit still
    // waits to be tested.
    far.SetPos({210, 0, 0});
    std::vector<std::string> saved;
    for (const auto& unit : units)
        saved.push_back(Str(unit->GetSavedSight()));
    // The record ends in a count and that many unit positions counted from 0: "2 0 1" means two
    // seers, the first and second unit.
    EXPECT_EQ(saved[2], "1 0 2 0 0 0 1 0 0 1 1 2 0 1") << "seen by both of side 1, in that order";
    // Eleven one-digit fields, each with its space, make the 22 characters. Field 10 is 0 here but
    // 1 in the record above, whose unit has not moved.
    EXPECT_EQ(saved[3].substr(0, 22), "1 0 0 0 0 0 0 0 0 0 1 ") << "it moved since";

    // Plays the loading of a game: a fresh server, each unit given its text, then one restore once
    // all texts are in place, since a record points at other units.
    const auto load = [&](const std::vector<std::string>& texts) {
        host.server = nullptr;
        server = std::make_unique<cSightServer>(nullptr, timers);
        host.server = server.get();
        for (size_t i = 0; i < units.size(); ++i)
        {
            // Both flags are cleared beforehand, so any flag found set after the load came out of
            // the record.
            units[i]->SetPositionFlag(false);
            units[i]->SetOrientationFlag(false);
            units[i]->SetSavedSight(texts[i].c_str());
        }
        server->RestoreSavedSight();
    };
    load(saved);
    // Saving again straight after the load must give the same texts, which covers every field of
    // every unit at once.
    for (size_t i = 0; i < units.size(); ++i)
        EXPECT_EQ(Str(units[i]->GetSavedSight()), saved[i]) << i;
    EXPECT_TRUE(server->Sees(a, enemy) && server->Sees(b, enemy) && server->IsSeenBySide(enemy, 1));
    EXPECT_TRUE(a.GetPositionFlag() && !far.GetPositionFlag());
    host.entityEvents.clear();
    Refresh();
    // The unit that moved is tested in this refresh, but at 210 it is still out of everyone's
    // reach, so it adds no event either.
    EXPECT_TRUE(host.entityEvents.empty()) << "nothing is seen afresh";

    // Each row replaces the record of U3 and breaks one field, counted from 1. In the row ending
    // in 4 the position is one past the last, as four units are numbered 0 to 3; in the last row a
    // count of 2 leaves no place for a third position.
    const struct
    {
        const char* fault;
        std::string text;
    } damaged[] = {
        {"field 12 is missing", "1 0 2 0 0 0 1 0 0 1 1"},
        {"field 2 is not a whole number", "1 x 2 0 0 0 1 0 0 1 1 2 0 1"},
        {"field 6 is out of range", "1 0 2 0 0 2 1 0 0 1 1 2 0 1"},
        {"field 12 is out of range", "1 0 2 0 0 0 1 0 0 1 1 -1"},
        {"field 14 is out of range", "1 0 2 0 0 0 1 0 0 1 1 2 0 4"},
        {"field 15 is one too many", "1 0 2 0 0 0 1 0 0 1 1 2 0 1 0"},
    };
    for (const auto& c : damaged)
    {
        // Created before the load so that it catches the box the load raises, and anew for each
        // row so that the count starts from nothing.
        const cShownBoxes shown;
        // The other three units keep their good records, which shows that a single bad one stops
        // the whole restore.
        std::vector<std::string> texts = saved;
        texts[2] = c.text;
        load(texts);
        ASSERT_EQ(shown.boxes.size(), 1u) << c.text;
        EXPECT_TRUE(shown.Begins(0, "WARNING: Unit U3: saved sight not read: " + std::string(c.fault)))
            << shown.boxes[0];
        for (const auto& unit : units)
            EXPECT_EQ(server->FindObserver(*unit), nullptr) << c.text;
        // The good record of this unit would have set the flag, so finding it clear shows that
        // nothing was applied before the fault was met.
        EXPECT_FALSE(a.GetPositionFlag()) << "every unit is tested again";
    }
}
