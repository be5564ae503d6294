// A squad's combat records in play: the damage table (sums, the last hit's
// time and kind, the recent-attack test at its edge, attackers that go,
// a unit's hits recorded against the attacker's squad) and the attack-target
// manager (nearest first, the preferred unit, spreading fire, MinRange,
// sight, and its save-game text read back, malformed parts skipped), and
// what a unit says when hit, when dying and when it killed an enemy.
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/AI/SquadDamageTable.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
// The test host, making the combat records the game makes.
class cCombatHost : public cEntityTestHost
{
public:
    // Gives each squad made under this host a real target manager, tied to that squad; the tests
    // reach it again through Targets.
    cObject* CreateSquadAttackTargetManager(cEntity& squad) override
    {
        return new cSquadAttackTargetManager(ObjectCast<cSquad>(&squad));
    }
    cObject* CreateSquadDamageTable() override { return new cSquadDamageTable; }
    // Keeps type and speaker's name in the order spoken, so a test can compare who said what and
    // in which order.
    void PlaySpeech(int type, cEntity& unit) override { speeches.emplace_back(type, unit.GetName()); }

    std::vector<std::pair<int, CString>> speeches;
};

// Ends the members before the squad. Join makes them with new and no smart pointer holds them, and
// they refer to the squad, which must still exist while they go.
struct cSquadEnd
{
    void operator()(cSquad* squad) const
    {
        squad->DeleteMembers();
        squad->Destruct();
    }
};
using tCombatSquad = std::unique_ptr<cSquad, cSquadEnd>;

// Supplies the host, the prototypes and the helpers that build squads and units by hand. Squads
// are locals of each test, so they end before the prototypes and the host held here.
class SquadCombatRecords : public testing::Test
{
protected:
    void SetUp() override
    {
        m_UnitPrototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        // Made with new and not through its class, so OnCreated is called by hand here, as it is
        // in MakeSquad and Join.
        m_SquadPrototype.reset(new cSquad);
        m_SquadPrototype->OnCreated();
    }
    // Brings a squad up step by step: prototype and linking first, then name and side, and Reinit
    // last, once both are set. The name matters, since target squads are also looked up by it.
    tCombatSquad MakeSquad(const char* name, int side)
    {
        tCombatSquad squad(new cSquad);
        squad->OnCreated();
        squad->SetPrototype(m_SquadPrototype.get());
        squad->OnLinked();
        squad->SetName(name);
        squad->SetOwner(side);
        squad->Reinit();
        return squad;
    }
    // Makes a unit of 100 hit points and ties it to the squad from both ends: the squad lists it
    // as a member and the unit refers back to the squad. It does not set the unit's own side, so a
    // test that depends on sides does that itself. The reference is good for as long as the squad
    // lives.
    cUnit& Join(cSquad& squad, const char* name, const tVec3<float>& position)
    {
        auto* unit = new cUnit;
        unit->OnCreated();
        unit->SetPrototype(m_UnitPrototype.get());
        unit->OnLinked();
        unit->SetName(name);
        unit->SetPos(position);
        unit->GetStats()->InsertMaxHP(new cInt(100), -1);
        squad.InsertMember(unit, -1);
        unit->SetSquad(&squad);
        // The first argument holds the status bits to set and the second those to clear. A unit
        // without eEnabled is passed over when a target is chosen.
        unit->ModifyStatus(cUnit::eEnabled, 0);
        return *unit;
    }
    // Works only for squads made under cCombatHost, whose table is of this class; the cast result
    // is used without a check.
    static cSquadDamageTable& Table(const cSquad& squad)
    {
        return *ObjectCast<cSquadDamageTable>(squad.GetDamageTable());
    }
    static cSquadAttackTargetManager& Targets(const cSquad& squad)
    {
        return *ObjectCast<cSquadAttackTargetManager>(squad.GetAttackTargetManager());
    }

    // Declared first so that it is destroyed after the prototypes.
    cCombatHost host;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
};
} // namespace

TEST_F(SquadCombatRecords, TheDamageTableSumsPerAttackerAndKeepsTheLastHit)
{
    cSquadDamageTable table;
    tCombatSquad enemy = MakeSquad("Enemy", 2), other = MakeSquad("Other", 2), never = MakeSquad("Never", 2);
    // Points, kind and game time go in per attacker. The enemy's two hits add up to 30 + 20 = 50,
    // while kind and time are those of the second alone.
    table.AddDamage(enemy.get(), 30, cSquadDamageTable::eBullet, 100);
    table.AddDamage(other.get(), 5, cSquadDamageTable::eBullet, 120);
    table.AddDamage(enemy.get(), 20, cSquadDamageTable::eBlast, 150);
    table.AddDamage(nullptr, 99, cSquadDamageTable::eBullet, 150);
    ASSERT_EQ(table.GetCount(), 2) << "one entry per attacker, none without one";
    EXPECT_EQ(table.FindEntry(enemy.get()), 0);
    EXPECT_EQ(table.GetDP(enemy.get()), 50);
    EXPECT_EQ(table.GetDamageType(enemy.get()), cSquadDamageTable::eBlast) << "the second hit's kind";
    EXPECT_EQ(table.GetLastDamageTime(enemy.get()), 1500) << "GameTime × 10";
    EXPECT_EQ(table.FindEntry(never.get()), -1);
    // An attacker without an entry reads as 0 points, time 0 and kind 2, so callers get an answer
    // without asking FindEntry first.
    EXPECT_EQ(std::vector<int>({table.GetDP(never.get()), table.GetLastDamageTime(never.get()),
                                table.GetDamageType(never.get())}),
              (std::vector<int>{0, 0, 2}));

    // The 5 points already there would take the sum past the largest int, so it stays at INT_MAX.
    table.AddDamage(other.get(), INT_MAX, cSquadDamageTable::eBullet, 160);
    EXPECT_EQ(table.GetDP(other.get()), INT_MAX) << "saturates";

    // Attacked at 1500 (thousandths); a period of 2 s lasts until 3500, exclusive.
    const struct
    {
        int gameTime;
        int asked;
        bool recent;
    } cases[] = {
        {349, cSquadDamageTable::eAllDamage, true},  {350, cSquadDamageTable::eAllDamage, false},
        {349, cSquadDamageTable::eBlast, true},      {349, cSquadDamageTable::eBullet, false},
        {150, cSquadDamageTable::eAllDamage, true},
    };
    // The last hit came at 150, kept as 1500, and was a blast. Asked at 349, 3490 is still below
    // 3500; at 350, 3500 is not. Asking for eBullet fails although the first hit was one, because
    // only the last hit's kind is kept.
    for (const auto& c : cases)
        EXPECT_EQ(table.HasAttackedRecently(enemy.get(), c.asked, c.gameTime, 2.0f), c.recent)
            << c.gameTime << " asked " << c.asked;

    // Clears the entry's squad but does not remove the entry, so the indexes of later attackers do
    // not shift.
    table.Forget(*enemy);
    EXPECT_EQ(table.GetCount(), 2) << "the entry keeps its place";
    EXPECT_EQ(table.GetAt(0)->GetSquad(), nullptr);
    EXPECT_EQ(table.FindEntry(enemy.get()), -1);
}

TEST_F(SquadCombatRecords, ReflectedAsTheSaveGameNamesThem)
{
    const auto names = [](const char* className) {
        std::vector<std::string> out;
        // A class that is not registered gives an empty list, so the comparison fails with a
        // readable message and no null is followed.
        if (cClass* c = cClass::FindClass(className))
            for (const CString& name : c->GetPropertyNames())
                out.push_back(name.GetString());
        return out;
    };
    EXPECT_EQ(names("cSquadDamageTable"), (std::vector<std::string>{"DamagedSquads"}));
    // The kind of the last hit is not among the properties; an entry made by reflection, as below,
    // starts with kind 0.
    EXPECT_EQ(names("cSquadDamageTable::cSquadDamageEntry"),
              (std::vector<std::string>{"Squad", "DP", "LastDamageTime"}));
    EXPECT_EQ(names("cSquadAttackTargetManager"),
              (std::vector<std::string>{"TargetSquadName", "TargetedUnitNames"}));
    cObject* entry = cClass::FindClass("cSquadDamageTable::cSquadDamageEntry")->CreateObject();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(static_cast<cSquadDamageTable::cSquadDamageEntry*>(entry)->GetDamageType(), 0);
    // CreateObject hands back a bare pointer, so the test ends the entry itself.
    entry->Destruct();
}

TEST_F(SquadCombatRecords, AUnitsHitIsRecordedAgainstTheAttackersSquad)
{
    tCombatSquad own = MakeSquad("Own", 1), enemy = MakeSquad("Enemy", 2);
    cUnit& victim = Join(*own, "Victim", {0, 0, 0});
    cUnit& shooter = Join(*enemy, "Shooter", {10, 0, 0});
    // The table keeps times ten times as fine as game time, so a hit at 42 is found at 420.
    host.worldGameTime = 42;
    victim.Damage(&shooter, cSquadDamageTable::eBullet, 1, 12, shooter.GetPos());
    // With no attacker there is no squad to record against, so the table keeps its single entry.
    victim.Damage(nullptr, cSquadDamageTable::eBlast, 1, 5, shooter.GetPos());
    ASSERT_EQ(Table(*own).GetCount(), 1) << "a hit of no unit is not recorded";
    EXPECT_EQ(Table(*own).GetAt(0)->GetSquad(), enemy.get());
    // Asks only that something was recorded, not that the sum equals the 12 points dealt.
    EXPECT_GT(Table(*own).GetDP(enemy.get()), 0);
    EXPECT_EQ(Table(*own).GetLastDamageTime(enemy.get()), 420);
}

TEST_F(SquadCombatRecords, AUnitSaysItsHitItsDeathAndItsKillersVictoryOverAnEnemy)
{
    tCombatSquad own = MakeSquad("Own", 1), enemy = MakeSquad("Enemy", 2);
    cUnit& victim = Join(*own, "Victim", {0, 0, 0});
    cUnit& mate = Join(*own, "Mate", {5, 0, 0});
    cUnit& shooter = Join(*enemy, "Shooter", {10, 0, 0});
    // Join leaves the units' own sides unset, and whether a kill counts as a victory depends on
    // killer and victim being on different sides.
    victim.SetOwner(1);
    mate.SetOwner(1);
    shooter.SetOwner(2);
    victim.Damage(&shooter, cSquadDamageTable::eBullet, 1, 12, shooter.GetPos());
    // The first hit leaves the victim alive and makes it speak; 500 is far beyond its 100 hit
    // points, so this one brings the death line and then the shooter's victory, with no second hit
    // line.
    victim.Damage(&shooter, cSquadDamageTable::eBullet, 1, 500, shooter.GetPos());
    const std::vector<std::pair<int, CString>> enemyKill = {
        {cUnit::kHitSpeech, "Victim"}, {cUnit::kDiedSpeech, "Victim"}, {cUnit::kKilledEnemySpeech, "Shooter"}};
    EXPECT_EQ(host.speeches, enemyKill);
    host.speeches.clear();
    cUnit& other = Join(*own, "Other", {0, 5, 0});
    other.SetOwner(1);
    mate.Damage(&other, cSquadDamageTable::eBullet, 1, 500, other.GetPos());
    const std::vector<std::pair<int, CString>> sameSide = {{cUnit::kDiedSpeech, "Mate"}};
    EXPECT_EQ(host.speeches, sameSide) << "no victory over a unit of one's own side";
}

TEST_F(SquadCombatRecords, ChoosingATargetTakesTheNearestSpreadsFireAndHonoursThePreferred)
{
    tCombatSquad own = MakeSquad("Own", 1), enemy = MakeSquad("Enemy", 2);
    cUnit& unit = Join(*own, "Gunner", {0, 0, 0});
    cUnit& at10 = Join(*enemy, "At10", {10, 0, 0});
    cUnit& at5 = Join(*enemy, "At5", {0, 5, 0});
    // Twenty units straight up. It counts as a candidate at distance 20, so height is part of the
    // distance; on the ground plane alone it would be on the spot like OnTop.
    cUnit& at20 = Join(*enemy, "At20", {0, 0, 20});
    cUnit& onTop = Join(*enemy, "OnTop", {0, 0, 0});
    // A target has to be seen by the choosing side, here side 1, so all four are entered as seen,
    // OnTop too: only its distance keeps it out.
    for (cUnit* member : {&at10, &at5, &at20, &onTop})
        host.sight->seenBy.insert({member, 1});
    cSquadAttackTargetManager& targets = Targets(*own);
    targets.SetTargetSquad(enemy.get());

    EXPECT_EQ(targets.ChooseTarget(1, enemy.get(), &unit, nullptr), &at5) << "nearest; one on the spot is no candidate";
    EXPECT_EQ(targets.ChooseTarget(1, enemy.get(), &unit, &at20), &at20) << "the preferred unit moves first";

    // Counts over the order 5, 10, 20.
    const struct
    {
        // How many entries already aim at each unit, nearest first. When highest and lowest count
        // differ by no more than one, the nearest is taken; otherwise it is the first whose count
        // is below the highest. With 3, 1, 0 that is At10, although At20 has fewer.
        std::vector<int> counts;
        const cUnit* chosen;
    } cases[] = {
        {{3, 1, 0}, &at10}, // high 3, low 0: the first below 3
        {{1, 1, 0}, &at5},  // spread evenly: the first
        {{2, 2, 0}, &at20},
    };
    for (const auto& c : cases)
    {
        // The targeted units as a save game brings them back.
        std::string saved;
        // Runs on across the units so that no key repeats: counts 3, 1, 0 give
        // "At5,0|At5,1|At5,2|At10,3".
        int key = 0;
        // Has to stay in the same order as the counts, nearest first.
        const char* ordered[] = {"At5", "At10", "At20"};
        for (size_t i = 0; i < 3; ++i)
            for (int n = 0; n < c.counts[i]; ++n)
                saved += (saved.empty() ? "" : "|") + std::string(ordered[i]) + "," + std::to_string(key++);
        targets.SetTargetedUnitNames(saved.c_str());
        EXPECT_EQ(targets.ChooseTarget(1, enemy.get(), &unit, nullptr), c.chosen) << saved;
        // Each new text replaces the earlier entries, and since the keys rise along the text,
        // writing it in key order gives the same string back.
        EXPECT_EQ(Str(targets.GetTargetedUnitNames()), saved) << "a choice leaves them as they are";
    }

    // At5 is no longer seen and At10 no longer enabled. Clearing the entries takes spreading fire
    // out of the matter, so At20 is left as the only candidate.
    host.sight->seenBy.erase({&at5, 1});
    at10.ModifyStatus(0, cUnit::eEnabled);
    targets.Clear();
    EXPECT_EQ(targets.ChooseTarget(1, enemy.get(), &unit, nullptr), &at20) << "unseen and inactive are left out";
    host.sight->seenBy.clear();
    EXPECT_EQ(targets.ChooseTarget(1, enemy.get(), &unit, nullptr), nullptr);
}

TEST_F(SquadCombatRecords, TargetedUnitNamesRoundTripAndSkipWhatIsMalformed)
{
    tCombatSquad own = MakeSquad("Own", 1), enemy = MakeSquad("Enemy", 2);
    cUnit& a = Join(*enemy, "A", {1, 0, 0});
    cUnit& b = Join(*enemy, "B", {2, 0, 0});
    cSquadAttackTargetManager& targets = Targets(*own);
    targets.SetTargetSquadName("Enemy");
    EXPECT_EQ(targets.GetTargetSquad(), enemy.get());
    // Each part is a unit's name and then its key, in any order of keys, and a key may be
    // negative.
    targets.SetTargetedUnitNames("B,7|A,-2");
    EXPECT_EQ(targets.GetTargetedUnit(-2), &a);
    EXPECT_EQ(targets.GetTargetedUnit(7), &b);
    // Kept in a string of its own so that the same text can be read back after Clear has emptied
    // the manager.
    const CString text = targets.GetTargetedUnitNames();
    EXPECT_EQ(Str(text), "A,-2|B,7") << "written in key order";
    targets.Clear();
    EXPECT_EQ(targets.GetTargetedUnitCount(), 0);
    targets.SetTargetedUnitNames(text);
    EXPECT_EQ(Str(targets.GetTargetedUnitNames()), Str(text));

    const struct
    {
        const char* text;
        // What must be left after reading: malformed parts drop out singly while their neighbours
        // stay. In the third case both go, as 1.5 is not whole and 99999999999 does not fit an
        // int.
        std::vector<std::pair<int, const cUnit*>> entries;
    } cases[] = {
        {"A,1|Nobody,2|B,3", {{1, &a}, {3, &b}}},
        {"A,x|B,3", {{3, &b}}},
        {"A,1.5|B,99999999999", {}},
        {"A,1|B", {{1, &a}}},          // a trailing name without a key
        {"Enemy,4|A, 5|A,6", {{6, &a}}}, // a squad is no unit; " 5" is not a whole number
        {"", {}},
    };
    for (const auto& c : cases)
    {
        targets.SetTargetedUnitNames(c.text);
        // The count is checked along with the keys, so an entry too many fails as well as a
        // missing one. The empty text shows that reading starts from nothing and does not add to
        // the case before.
        EXPECT_EQ(targets.GetTargetedUnitCount(), int(c.entries.size())) << c.text;
        for (const auto& [key, unit] : c.entries)
            EXPECT_EQ(targets.GetTargetedUnit(key), unit) << c.text;
    }

    // An unknown name does not leave the old target in place: the squad becomes null and its name
    // reads back empty.
    targets.SetTargetSquadName("Nobody");
    EXPECT_EQ(targets.GetTargetSquad(), nullptr);
    EXPECT_EQ(Str(targets.GetTargetSquadName()), "");
    targets.SetTargetedUnitNames("A,1");
    targets.SetTargetSquad(enemy.get());
    // The entry goes along with the unit, so the manager keeps no pointer to a unit that has
    // ended.
    targets.Forget(a);
    EXPECT_EQ(targets.GetTargetedUnitCount(), 0) << "a unit that goes is forgotten";
}
