// Two squads fight in the real game on a copy of the bundled data: the
// attackers' own unit script (an event file in the game's events folder)
// chooses a member of the enemy squad through the squad's attack-target
// manager and fires the bundled rifle every command step. The enemy's
// damage table names the attackers, a third squad nearby hears the shots,
// and a second run, with memory laid out differently, ends in the same
// state.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The unit kind of the scene, made by name like the game's kinds.
class cCombatRifleman : public cUnit
{
    DECLARE_CLASS(cCombatRifleman, cUnit);
};
// Registers the class under its name, which is what lets the scene create it through
// cClass::FindClass.
IMPLEMENT_CLASS(cCombatRifleman);

namespace
{
// Every command step: a member of Bravo as the attack target, then fire.
const char* const kAttackScript =
    "[Fixture.Attack : cESEvent]\n{\nName = Fixture.Attack\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cUAttackTargetSelection]\n{\n[Target : cCWaypointByName]\n{\nName = Bravo\n}\n}\n"
    "[: cUFire]\n{\n}\n"
    "}\n}\n";

// Both the hit points and the first targets are gathered for this many members, and the test's
// list of expected targets is written out for three.
constexpr int kSquadSize = 3;

// FNV-1a over the values that must agree between peers.
class cCombatHash
{
public:
    // Takes the bytes from the lowest up by shifting, not by reading memory, so the byte order of
    // the machine has no influence. The result depends on the order of the calls, which must be
    // the same in every run.
    void Add(int64_t value)
    {
        for (int i = 0; i < 8; ++i)
        {
            m_Value ^= uint64_t(value >> (8 * i)) & 0xFF;
            m_Value *= 1099511628211ull;
        }
    }
    void Add(const CString& text)
    {
        for (const char* c = text.GetString(); *c; ++c)
            Add(int64_t(*c));
    }
    uint64_t Get() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

// Holds plain values and no entity pointers, because the scene and the game have ended by the time
// the test reads it.
struct cCombatRun
{
    uint64_t hash = 0;
    std::vector<int> bravoHP;
    // The attackers' targets after the first command steps.
    std::vector<std::string> firstTargets;
    int alphaDP = 0;
    bool charlieHeard = false;
    CString targetSquad;
};

class cCombatScene
{
public:
    cCombatScene()
    {
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        m_UnitPrototype.reset(static_cast<cUnit*>(cClass::FindClass("cCombatRifleman")->CreateObject()));
        // Set on the prototype before any unit is cloned from it. The test subtracts from the same
        // 128 to find what Bravo lost.
        m_UnitPrototype->GetStats()->InsertMaxHP(new cInt(128), -1);
        // A squad reads this flag from its prototype: the attackers fire at members their side does not see.
        m_SquadPrototype->SetCanShootInvisible(true);
        // Bravo stands 25 units from Alpha along x and Charlie about 22 away to the side. Members
        // of a squad are 4 apart in y, so each Alpha unit has the Bravo unit of the same number
        // straight across from it.
        m_Alpha = AddSquad("Alpha", 2, {100, 100, 0}, true);
        m_Bravo = AddSquad("Bravo", 3, {125, 100, 0}, false);
        m_Charlie = AddSquad("Charlie", 2, {110, 120, 0}, false);
    }
    // Units end before their squads, and both before the prototypes, which as members are
    // destroyed only after this body.
    ~cCombatScene()
    {
        m_Units.clear();
        m_Squads.clear();
    }

    // Moves the game clock by hand, 100 ms a pass, so that 8 seconds are 80 updates however fast
    // the machine is. Afterwards it gathers the end state into the hash and the separate values.
    cCombatRun Play(int seconds)
    {
        cCombatRun run;
        for (int tenth = 0; tenth < seconds * 10; ++tenth)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
            GameLogicTimerServer.Update();
            run.charlieHeard = run.charlieHeard || CharlieHearsAlpha();
            // The list has an entry for each member even when there is no target, so it is no
            // longer empty after the first pass and keeps what was chosen then.
            run.firstTargets = run.firstTargets.empty() ? AttackTargets() : run.firstTargets;
        }
        cCombatHash hash;
        for (const auto& unit : m_Units)
        {
            hash.Add(unit->GetHP());
            // Targets enter the hash by name, since addresses differ between runs; "-" stands for
            // no target.
            const cNamedObject* target = unit->GetAttackTarget().GetEntity();
            hash.Add(target ? target->GetName() : CString("-"));
        }
        for (cSquad* squad : {m_Alpha, m_Bravo, m_Charlie})
        {
            const auto* table = ObjectCast<cSquadDamageTable>(squad->GetDamageTable());
            // A squad without a damage table adds nothing. The entries are taken in table order,
            // so a table filled in another order changes the hash too.
            for (int i = 0; table && i < table->GetCount(); ++i)
            {
                const cSquadDamageTable::cSquadDamageEntry* entry = table->GetAt(i);
                hash.Add(entry->GetSquad() ? entry->GetSquad()->GetName() : CString("-"));
                hash.Add(entry->GetDP());
                hash.Add(entry->GetLastDamageTime());
            }
        }
        // The seed shows whether both runs drew the same numbers for their shots, even where the
        // hit points happen to agree.
        hash.Add(cRandom::Instance()->GetSeed(cRandom::eShot));
        run.hash = hash.Get();
        for (int i = 0; i < kSquadSize; ++i)
            run.bravoHP.push_back(m_Bravo->GetMember(i)->GetHP());
        run.alphaDP = ObjectCast<cSquadDamageTable>(m_Bravo->GetDamageTable())->GetDP(m_Alpha);
        const auto* manager = ObjectCast<cSquadAttackTargetManager>(m_Alpha->GetAttackTargetManager());
        run.targetSquad = manager && manager->GetTargetSquad() ? manager->GetTargetSquad()->GetName() : CString();
        return run;
    }

private:
    // The squad is set up before its units, which refer to it by name. Name, side, position and
    // equipment are given to each unit before its Init. The returned pointer stays good when
    // m_Squads grows, because the vector moves its handles and not the squads.
    cSquad* AddSquad(const char* name, int side, const tVec3<float>& position, bool attacking)
    {
        auto& squad = m_Squads.emplace_back(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(position);
        squad->Init();
        for (int m = 0; m < kSquadSize; ++m)
        {
            auto& unit = m_Units.emplace_back(static_cast<cUnit*>(m_UnitPrototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName((std::string(name) + "_" + std::to_string(m)).c_str());
            unit->SetSquadName(name);
            unit->SetOwner(side);
            unit->SetPos(position + tVec3<float>{0, 4.0f * float(m), 0});
            // Only the attackers get a rifle and the script; the other two squads are left without
            // either.
            if (attacking)
            {
                auto* rifle = new cWeapon;
                rifle->SetWeaponTypeName("Rifle");
                unit->InsertWeapon(rifle, -1);
                unit->SetEventNames("Fixture.Attack");
            }
            unit->Init();
        }
        return squad.get();
    }
    std::vector<std::string> AttackTargets() const
    {
        std::vector<std::string> targets;
        for (int i = 0; i < m_Alpha->GetMemberCount(); ++i)
        {
            const cNamedObject* target = m_Alpha->GetMember(i)->GetAttackTarget().GetEntity();
            targets.push_back(target ? Str(target->GetName()) : "");
        }
        return targets;
    }
    // The event names the squad as its source, not the unit that fired, so it is compared with
    // m_Alpha. Charlie's first member listens for the whole squad.
    bool CharlieHearsAlpha() const
    {
        tArray<cSoundEvent*> heard;
        cWorld::GetCurrent()->GetSoundEventQueue()->FindAudible(heard, *m_Charlie->GetMember(0), cSoundEvent::eFire);
        for (const cSoundEvent* event : heard)
            if (event->GetEntity() == m_Alpha)
                return true;
        return false;
    }

    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cUnit> m_UnitPrototype;
    std::vector<tEntityOf<cSquad>> m_Squads;
    std::vector<tEntityOf<cUnit>> m_Units;
    cSquad* m_Alpha = nullptr;
    cSquad* m_Bravo = nullptr;
    cSquad* m_Charlie = nullptr;
};

// Objects end in reverse order, so the scene goes while its game still exists. The random streams
// are seeded before the scene is built, and the timer is reset just before play, so each run
// starts from the same numbers and the same clock.
cCombatRun PlayCombat(int padding)
{
    // Blocks of several sizes held across the run move later allocations about.
    std::vector<std::unique_ptr<char[]>> paddingBlocks;
    // A padding of 37 holds blocks from 16 to 1744 bytes, about 32 KB in all; 0 holds none.
    for (int i = 0; i < padding; ++i)
        paddingBlocks.emplace_back(new char[size_t(16 + 48 * i)]);
    cTrace trace;
    cGame game(RecordingServices(trace));
    cNewWorldCreator creator(257, 257);
    game.SetWorld(creator);
    game.StartGame();
    cRandom::Instance()->SeedStreams(11);
    cCombatScene scene;
    ResetOnOwnTime(GameLogicTimerServer);
    return scene.Play(8);
}
} // namespace

TEST(CombatInTheGame, AnAttackingSquadHitsTheEnemyWhoRecordItAndOthersHearIt)
{
    cTempTree copy;
    // The game reads a private copy, so the script can be added without touching the bundled data.
    // It has to be in place before the game starts, under the name the attackers are given.
    std::filesystem::copy(VANTREL_DATA_FOLDER, copy.Root(), std::filesystem::copy_options::recursive);
    copy.Write("inf/Gamelogic/GameEvents/Fixture.Attack.inf", kAttackScript);
    cDataRootGuard root{copy.Root()};

    const cCombatRun first = PlayCombat(0);
    ASSERT_EQ(first.firstTargets.size(), size_t(kSquadSize));
    EXPECT_EQ(first.firstTargets, (std::vector<std::string>{"Bravo_0", "Bravo_1", "Bravo_2"}))
        << "each attacker takes the member facing it: the squad's fire is spread evenly";
    EXPECT_EQ(Str(first.targetSquad), "Bravo");
    int lost = 0;
    for (int hp : first.bravoHP)
        lost += 128 - hp;
    EXPECT_GT(lost, 0) << "Bravo was hit";
    EXPECT_GE(first.alphaDP, lost) << "Bravo's damage table holds every point Alpha dealt";
    EXPECT_TRUE(first.charlieHeard) << "the shots are heard by the squad nearby";

    // Only the memory layout differs from the first run, so a different hash would point to a
    // result that depends on addresses or on uninitialised memory.
    const cCombatRun second = PlayCombat(37);
    EXPECT_EQ(second.hash, first.hash) << "the same state after the same inputs";
    EXPECT_EQ(second.bravoHP, first.bravoHP);
}
