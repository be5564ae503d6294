// Units and the campaign roster: the roster search over the shared campaign
// state's soldier pool, the name a unit takes at activation, the fate its
// soldier learns when the unit ends, and holds that outlive the pool they
// were taken from.
#include "Common/Reflection/Class.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The test host with the game's own roster answers.
class cRosterHost : public cEntityTestHost
{
public:
    bool TakeRosterEntry(const char* kind, cRosterHold& hold, CString& name) override
    {
        // The real game host answers here and fills hold and name through the references, so
        // activation in these tests runs the same roster search as in play while the other host
        // calls stay with the test host.
        return game.TakeRosterEntry(kind, hold, name);
    }
    void ReleaseRosterEntry(const cRosterHold& hold, int fate) override { game.ReleaseRosterEntry(hold, fate); }

    cGameEntities game;
};

// Units held by a test body end before TearDown deletes the campaign state. The host is declared
// before the prototype so that it is destroyed after it, since an ending unit calls back into its
// host.
class UnitRoster : public testing::Test
{
protected:
    void SetUp() override
    {
        prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        prototype->SetName("Rifleman");
        prototype->SetDisplayedName("Rifleman");
    }
    // The state is shared by the whole process. Left in place, it would give the next test's units
    // a roster, and the last test depends on starting with no state at all.
    void TearDown() override { cCampaignState::DeleteInstance(); }

    // Clears whatever the pool held before, so a second call in one test acts as a reload. Each
    // key is the name with "K_" in front, and the statuses follow the order of the list, which is
    // also the order of the search.
    static cSoldierPool& MakePool(const std::vector<std::pair<const char*, int>>& soldiers)
    {
        cSoldierPool& pool = cCampaignState::Instance()->MakeSoldierPool();
        pool.Clear();
        for (const auto& [name, status] : soldiers)
            pool.Add(CString("K_") + name, name, status);
        return pool;
    }
    tEntityOf<cUnit> Activated(const char* name)
    {
        // The clone starts with the prototype's displayed name, so "Rifleman" after activation
        // means that no roster name was taken. SetName changes the entity's own name, not the
        // displayed one.
        tEntityOf<cUnit> unit(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetName(name);
        unit->OnLinked();
        unit->Activate();
        return unit;
    }
    static cUnitProps& PropsOf(cUnit& unit) { return *ObjectCast<cUnitProps>(unit.GetProps()); }

    cRosterHost host;
    tEntityOf<cUnit> prototype;
};
} // namespace

TEST_F(UnitRoster, TheSearchRunsFromTheCursorAndAMissStartsOver)
{
    const struct
    {
        const char* what;
        std::vector<int> statuses;
        std::vector<int> held; // indices held before the search
        // Each earlier search that finds a soldier leaves the cursor one past him: after two hits
        // in {0, 0, 0} it stands at 2, and the tested search takes index 2 and leaves 3.
        int searchesBefore;    // earlier searches that move the cursor
        int expected;          // index taken, -1 for a miss
        int cursorAfter;
    } cases[] = {
        {"the first entry", {0, 0, 0}, {}, 0, 0, 1},
        {"from the cursor on", {0, 0, 0}, {}, 2, 2, 3},
        {"a died entry is skipped", {2, 1, 0}, {}, 0, 1, 2},
        {"a held entry is skipped", {0, 0, 0}, {0, 1}, 0, 2, 3},
        {"the end is a miss that rewinds", {0, 0}, {}, 2, -1, 0},
        {"entries before the cursor are not reached", {0, 2, 2}, {}, 1, -1, 0},
        {"all died", {2, 2}, {}, 0, -1, 0},
        {"an empty pool", {}, {}, 0, -1, 0},
    };
    // Each case gets a fresh pool. For statuses {0, 2, 2} with one earlier search, the cursor
    // stands at 1, both remaining entries have died, and the result is -1 with the cursor at 0,
    // although entry 0 is free again.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cSoldierPool pool;
        for (size_t i = 0; i < c.statuses.size(); ++i)
            pool.Add(std::to_string(i).c_str(), "N", c.statuses[i]);
        for (int i = 0; i < c.searchesBefore; ++i)
            pool.TakeNext(cSoldierPool::kEntryKind);
        // A hit marks its entry as held, so the marks must be cleared before the case sets its
        // own.
        for (int index = 0; index < pool.GetCount(); ++index)
            pool.GetAt(index).SetHeld(false); // only the cursor stays from the searches
        for (const int index : c.held)
            pool.GetAt(index).SetHeld(true);
        EXPECT_EQ(pool.TakeNext(cSoldierPool::kEntryKind), c.expected);
        EXPECT_EQ(pool.GetCursor(), c.cursorAfter);
    }
    // A kind other than kEntryKind must miss without marking the free entry as held.
    cSoldierPool pool;
    pool.Add("1", "N", 0);
    EXPECT_EQ(pool.TakeNext("Sniper"), -1) << "every soldier is a rifleman";
    EXPECT_FALSE(pool.GetAt(0).IsHeld());
}

TEST_F(UnitRoster, ActivatedUnitsTakeTheNextNamesAndAMissRewinds)
{
    // The searches run so: U1 takes 0 and leaves the cursor at 1, U2 skips 1 and takes 2, U3
    // starts at 3 and rewinds to 0, and U4 passes one held, one fallen and another held entry
    // before it misses too.
    MakePool({{"Kovacs", 0}, {"Novak", 2}, {"Szabo", 1}});
    auto first = Activated("U1");
    auto second = Activated("U2");
    auto third = Activated("U3");
    auto fourth = Activated("U4");
    EXPECT_EQ(first->GetDisplayedName(), "Kovacs");
    EXPECT_EQ(second->GetDisplayedName(), "Szabo") << "the fallen Novak is skipped";
    EXPECT_EQ(third->GetDisplayedName(), "Rifleman") << "the end reached: no name, the cursor rewinds";
    EXPECT_FALSE(third->GetRosterEntry().IsHeld());
    EXPECT_EQ(fourth->GetDisplayedName(), "Rifleman") << "both living soldiers are held";

    // Ending the unit frees entry 0. The miss of U4 left the cursor at 0, so the next search
    // reaches it at once.
    first.reset();
    auto fifth = Activated("U5");
    EXPECT_EQ(fifth->GetDisplayedName(), "Kovacs") << "an ended unit lets its soldier go";

    fifth->Deactivate();
    fifth->Activate();
    EXPECT_EQ(fifth->GetDisplayedName(), "Kovacs");
    EXPECT_EQ(cCampaignState::Instance()->GetSoldierPool()->GetCursor(), 1)
        << "a unit activated again keeps the entry it holds and searches no more";
}

TEST_F(UnitRoster, AnEndedUnitTellsItsSoldierWhetherItDied)
{
    cSoldierPool& pool = MakePool({{"Kovacs", 0}, {"Novak", 0}});
    auto fallen = Activated("U1");
    auto standing = Activated("U2");
    // The status must be set before the reset, because the fate is told to the pool as the unit
    // ends.
    fallen->ModifyStatus(cUnit::eDead | cUnit::eDying, 0);
    fallen.reset();
    standing.reset();
    EXPECT_EQ(pool.GetAt(0).GetStatus(), cSoldierPool::kDied);
    EXPECT_EQ(pool.GetAt(1).GetStatus(), cSoldierPool::kSurvived);
    EXPECT_FALSE(pool.GetAt(0).IsHeld());
    EXPECT_FALSE(pool.GetAt(1).IsHeld());
}

TEST_F(UnitRoster, HoldsOnAReloadedOrDeletedPoolReachNothing)
{
    MakePool({{"Kovacs", 0}, {"Novak", 0}});
    auto beforeReload = Activated("U1");
    // The hold of U1 was taken on entry 0, and entry 0 now belongs to Horvath. A hold that knew
    // its index alone would hit him.
    cSoldierPool& reloaded = MakePool({{"Horvath", 0}, {"Toth", 0}});
    auto afterReload = Activated("U2");
    EXPECT_EQ(afterReload->GetDisplayedName(), "Horvath");
    beforeReload->ModifyStatus(cUnit::eDead | cUnit::eDying, 0);
    beforeReload.reset();
    EXPECT_EQ(reloaded.GetAt(0).GetStatus(), 0) << "the stale hold must not kill the new soldier";
    EXPECT_TRUE(reloaded.GetAt(0).IsHeld());

    // The unit still holds an entry when the state goes, so its end must get by without reaching
    // into the deleted pool.
    cCampaignState::DeleteInstance();
    afterReload.reset(); // the pool it held is gone
    MakePool({{"Kiss", 0}});
    EXPECT_EQ(Activated("U3")->GetDisplayedName(), "Kiss");
}

TEST_F(UnitRoster, FixedNamesPrototypesAndNoRosterKeepTheirOwnNames)
{
    // This must run before the first call of Instance, which makes the state.
    auto withoutState = Activated("U1");
    EXPECT_EQ(withoutState->GetDisplayedName(), "Rifleman") << "no campaign state, no roster";
    cCampaignState::Instance();
    EXPECT_EQ(Activated("U2")->GetDisplayedName(), "Rifleman") << "a state without a pool has no roster";

    cSoldierPool& pool = MakePool({{"Kovacs", 0}});
    prototype->Activate();
    EXPECT_EQ(prototype->GetDisplayedName(), "Rifleman") << "a prototype is no soldier in play";
    prototype->Deactivate();
    // The flag is set on the prototype's props before the clone is made, and the clone follows it.
    PropsOf(*prototype).SetFixedName(true);
    auto named = Activated("Sergeant");
    EXPECT_EQ(named->GetDisplayedName(), "Rifleman");
    // Neither the activated prototype nor the unit with the fixed name may have used up the one
    // soldier.
    EXPECT_FALSE(pool.GetAt(0).IsHeld());
}
