// The "Entity" statements and "Trap.Remove" on real entities: status by
// target or exact group name, hit points through the damage path, moves
// with and without turning, removal after the script pass, and what each
// does with a missing or wrong entity.
#include "Game/ScriptFunctions/EntityProcedures.h"

#include "Common/Math/Quaternion.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "EntityScriptTest.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

namespace
{
// Fixture for the entity statements. Two units and one plain entity stand in the world; a test
// points a call at them through Named() or a group name, runs it on the unit's or the world's
// machine, and reads the effect back from the entities themselves. The calls act on shared state
// (the host's world, the scene, the timer server), so the order of calls within a test matters.
class EntityProcedures : public cEntityScriptTest
{
protected:
    void SetUp() override
    {
        m_UnitPrototype = MakePrototype<cUnit>();
        // The maximum goes into the prototype before any unit is placed, because Place clones from
        // it with kShareCompanions.
        m_UnitPrototype->GetStats()->InsertMaxHP(new cInt(40), -1);
        m_PropPrototype = MakePrototype<cEntity>();
        m_Soldier.reset(&Place(*m_UnitPrototype, "Soldier", {5, 5, 0}));
        m_Other.reset(&Place(*m_UnitPrototype, "Other", {20, 0, 0}));
        m_Crate.reset(&Place(*m_PropPrototype, "Crate", {1, 1, 0}));
        // Hit points belong to the single unit, so each clone gets its own 40. The crate is a
        // plain cEntity and is left out.
        for (cUnit* unit : {m_Soldier.get(), m_Other.get()})
            unit->SetHP(40);
        // Only m_Unit gets ThisUnit. m_World stays without one, and the SetPos test depends on
        // that difference.
        RunAs(*m_Soldier);
    }

    // Members are destroyed in reverse order: the placed entities go first, then their prototypes,
    // and the base class's host and scene last.
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cEntity> m_PropPrototype;
    tEntityOf<cUnit> m_Soldier;
    tEntityOf<cUnit> m_Other;
    tEntityOf<cEntity> m_Crate;
};

// The call aimed at the target, or at the group when it has none.
template <class T>
T& Aim(T& call, cCommandTargetReturn* target, const char* group)
{
    // Both values are set on every call, so a null target leaves only the group to choose by, and
    // a target together with a group tests which of them wins.
    call.SetTarget(target);
    call.SetGroupName(group);
    return call;
}

TEST_F(EntityProcedures, StatusGoesToTheTargetOrToTheExactGroup)
{
    // Two entities share the exact name and the third differs only in its first letter, so a
    // comparison that ignores case would hide Other too.
    m_Soldier->SetGroupName("Bridge");
    m_Crate->SetGroupName("Bridge");
    m_Other->SetGroupName("bridge");

    cEHide hide;

    Aim(hide, nullptr, "Bridge");
    EXPECT_TRUE(RunAsWorld(hide));
    EXPECT_TRUE(m_Soldier->GetHided());
    EXPECT_TRUE(m_Crate->GetHided());
    EXPECT_FALSE(m_Other->GetHided()) << "letter case counts";

    cEShow show;

    // Crate is both the target and a member of the group. Soldier, hidden above through the same
    // group, shows whether the group was used as well.
    Aim(show, Named("Crate"), "Bridge");
    EXPECT_TRUE(RunAsWorld(show));
    EXPECT_FALSE(m_Crate->GetHided());
    EXPECT_TRUE(m_Soldier->GetHided()) << "a target leaves the group alone";

    cEFreeze freeze;

    Aim(freeze, Named("Other"), "");
    EXPECT_TRUE(RunAsWorld(freeze));
    // No tick count was set on the call, so 10 is its default. Defreeze then leaves -1, not 0.
    EXPECT_EQ(m_Other->GetFreezeCounter(), 10) << "ten ticks unless told";
    cEDefreeze defreeze;
    Aim(defreeze, Named("Other"), "");
    EXPECT_TRUE(RunAsWorld(defreeze));
    EXPECT_EQ(m_Other->GetFreezeCounter(), -1);

    cEDeactivate deactivate;

    Aim(deactivate, Named("Other"), "");
    EXPECT_TRUE(RunAsWorld(deactivate));
    EXPECT_FALSE(m_Other->IsEnabled());
    cEActivate activate;
    Aim(activate, Named("Other"), "");
    EXPECT_TRUE(RunAsWorld(activate));
    EXPECT_TRUE(m_Other->IsEnabled());

    cESetStatus plain;

    // Soldier is still hidden from the first call, since Show reached only the crate; a status
    // call that reset anything would show here.
    Aim(plain, nullptr, "Bridge");
    EXPECT_TRUE(RunAsWorld(plain));
    EXPECT_TRUE(m_Soldier->GetHided()) << "the plain status call changes nothing";
    // Show had a target and prints it with the "T: " prefix. Hide had only a group, which does not
    // appear in the target name.
    EXPECT_EQ(Str(show.GetTargetName()), "T: Crate");
    EXPECT_EQ(Str(hide.GetTargetName()), "");
}

TEST_F(EntityProcedures, HitPointsZeroKillsThroughTheDamagePath)
{
    cESetHP setHP;
    setHP.SetEntity(Named("Other"));
    setHP.SetHp(25);
    EXPECT_FALSE(RunAsWorld(setHP)) << "the call always answers false";
    EXPECT_EQ(m_Other->GetHP(), 25);
    // The same call object runs again with a new value, so it keeps its entity between runs.
    setHP.SetHp(0);
    RunAsWorld(setHP);
    EXPECT_EQ(m_Other->GetHP(), 0);
    // Zero hit points alone could come from a plain assignment. Either state is accepted, so the
    // check does not depend on how far the dying has got.
    EXPECT_TRUE(m_Other->IsDying() || m_Other->HasDeadStatus()) << "the damage path ran";

    cESetHP onAProp;
    onAProp.SetEntity(Named("Crate"));
    EXPECT_FALSE(RunAsWorld(onAProp)) << "nothing vulnerable";
}

TEST_F(EntityProcedures, SetPosMovesTheTargetOrThisUnitAndTurnsOnlyToAnEntity)
{
    cESetPos move;
    // A bare position with no entity behind it, although turning is asked for on the next line.
    move.SetPosition(new cTestPoint({30, 40, 0}));
    move.SetRotateToTargetDir(true);
    EXPECT_TRUE(RunAsUnit(move)) << "ThisUnit moves without a Target";
    EXPECT_EQ(m_Soldier->GetPos(), (tVec3<float>{30, 40, 0}));
    EXPECT_FALSE(RunAsWorld(move)) << "the world's script has no ThisUnit";

    // The two units get different headings, so a rotation taken from the wrong place can be told
    // apart. Soldier already stands at the point, and the second run must leave its heading as it
    // was.
    m_Soldier->TurnTo(0.0f);
    m_Other->TurnTo(1.0f);
    const Quaternion before = m_Soldier->GetRot();
    EXPECT_TRUE(RunAsUnit(move));
    EXPECT_EQ(m_Soldier->GetRot().w, before.w) << "a point gives no direction";

    cESetPos toOther;
    toOther.SetTarget(Named("Crate"));
    toOther.SetPosition(Named("Other"));
    toOther.SetRotateToTargetDir(true);
    EXPECT_TRUE(RunAsWorld(toOther));
    EXPECT_EQ(m_Crate->GetPos(), m_Other->GetPos());
    // The crate ends with Other's own rotation: it takes over the heading of the entity it moves
    // to and does not turn to face it.
    EXPECT_EQ(m_Crate->GetRot().w, m_Other->GetRot().w);
    EXPECT_EQ(m_Crate->GetRot().z, m_Other->GetRot().z);

    cESetPos noPosition;
    EXPECT_FALSE(RunAsUnit(noPosition));
}

TEST_F(EntityProcedures, RemovedEntitiesLeaveAfterTheScriptPass)
{
    cERemove remove;
    remove.SetTarget(Named("Other"));
    // The fixture gives up ownership because the removal ends this entity; keeping it would end it
    // a second time at teardown. Once the timer has run, the pointer is only compared, not
    // followed.
    cUnit* other = m_Other.release();
    EXPECT_TRUE(RunAsWorld(remove));
    EXPECT_TRUE(other->GetHided());
    EXPECT_FALSE(other->IsEnabled());
    EXPECT_NE(std::find(host.world.begin(), host.world.end(), other), host.world.end()) << "still there in the pass";
    EXPECT_TRUE(RunAsWorld(remove)) << "removed twice in one pass";
    // Counted after both Remove calls and before the timer runs, so a second queued removal would
    // show as +2.
    const int removalsBefore = host.removals;
    // The removal waits for the game logic timer. Moving its source time on and updating it plays
    // the end of the script pass.
    GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
    GameLogicTimerServer.Update();
    EXPECT_EQ(std::find(host.world.begin(), host.world.end(), other), host.world.end()) << "gone after it";
    EXPECT_EQ(host.removals, removalsBefore + 1) << "ended once";

    cERemove noTarget;
    EXPECT_FALSE(RunAsWorld(noTarget));
}

TEST_F(EntityProcedures, WrongKindsChangeNothing)
{
    cTRemoveTrap trapIsAUnit;
    trapIsAUnit.SetTrap(Named("Other"));
    trapIsAUnit.SetUnit(Named("Soldier"));
    // A wrong trap still answers true, unlike the two calls below, so the unit's state has to
    // prove that nothing happened.
    EXPECT_TRUE(RunAsWorld(trapIsAUnit));
    EXPECT_TRUE(m_Other->IsEnabled()) << "a unit is no trap";

    cEPlayAnim anim;
    anim.SetEntity("Crate");
    anim.SetAnimName("Open");
    EXPECT_FALSE(RunAsWorld(anim));
    cESetFOWBeaconState beacon;
    beacon.SetBeacon(Named("Soldier"));
    // Switching off is asked for because units start enabled: a call that took the soldier for a
    // beacon would disable it.
    beacon.SetActive(false);
    EXPECT_FALSE(RunAsWorld(beacon));
    EXPECT_TRUE(m_Soldier->IsEnabled()) << "a unit is no beacon";
}

TEST_F(EntityProcedures, TheGroupCannotBeMadeAndEachCallWritesItsParameters)
{
    // The delete matters only if creation does not throw; the object would then be freed and the
    // message comparison would fail.
    EXPECT_EQ(ThrownMessage([] { delete cEEntity::GetStaticClass()->CreateObject(); }),
              "cEEntity cannot be created indirectly.");
    cTRemoveTrap trap;
    trap.SetUnit(Named("Soldier"));
    cESetHP hp;
    cEPlayAnim anim;
    anim.SetEntity("Door");
    cESetFOWBeaconState beacon;
    cESetPos pos;
    pos.SetPosition(Named("Gate"));
    cERemove remove;
    cEHide byGroup;
    Aim(byGroup, nullptr, "Bridge");
    cEHide byTarget;
    Aim(byTarget, Named("Crate"), "Bridge");
    cEHide neither;
    const struct
    {
        const cESDebug& call;
        const char* text;
    } cases[] = {
        {trap, "Trap:??,Unit:Soldier"},
        {hp, "???"},
        {anim, "Door"},
        {beacon, "Beacon: ??, Active: True"},
        {pos, "Target: ??, Position: Gate"},
        {remove, "??"},
        {byGroup, "Group: Bridge"},
        {byTarget, "Crate"},
        {neither, "??"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parameters(c.call), c.text);
}
} // namespace
