// The "Unit" statements that carry out a squad's command on real units:
// the command's state and its trace, its integer parameter, finishing it,
// attack targets chosen through the squad, the weapon style a script leaves
// for "Unit.Fire", aiming, the squad's claymores, the messages of calls
// without their unit, and the texts the editor shows.
#include "Game/ScriptFunctions/UnitCommandProcedures.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/VMVariables.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "ScriptCallTestSupport.h"

#include "../Entities/EntityTestHost.h"
#include "../Entities/MultiLogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// A unit that counts the times its aim was stopped.
class cAimCountingUnit : public cUnit
{
    DECLARE_CLASS(cAimCountingUnit, cUnit);

public:
    // Only counts and leaves out the base class's version, so a test learns who was told to stop
    // by reading aimStops, and the unit's real aim is untouched.
    void StopAim() override { ++aimStops; }
    static void DeclareClass(cClass1& c);
    int aimStops = 0;
};
IMPLEMENT_CLASS(cAimCountingUnit);
void cAimCountingUnit::DeclareClass(cClass1&) {}

namespace
{
// The test host, with claymores that report when they go off.
class cClaymoreHost : public cEntityTestHost
{
public:
    bool IsTrapArmed(const cEntity& trap) const override { return armed.count(&trap) > 0; }
    // The name is noted before the trap is disarmed. Because the trap leaves the armed set here,
    // IsTrapArmed answers false for it from then on.
    void ExplodeTrap(cEntity& trap) override
    {
        exploded.push_back(trap.GetName().GetString());
        armed.erase(&trap);
    }
    // Keyed by address and not owning. A trap that was never inserted counts as unarmed.
    std::set<const cEntity*> armed;
    std::vector<std::string> exploded;
};

class UnitCommandProcedures : public testing::Test
{
protected:
    void SetUp() override
    {
        // The unit prototype has to be the counting class: Join clones it for each member, and
        // Member casts the squad's units down to cAimCountingUnit without a check.
        m_UnitPrototype.reset(static_cast<cUnit*>(cAimCountingUnit::GetStaticClass()->CreateObject()));
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        // Alpha is on side 1, Bravo and Empty on side 2. Empty never gets a member, which gives
        // the tests a valid squad with nobody in it.
        m_Alpha = MakeSquad("Alpha", 1);
        m_Bravo = MakeSquad("Bravo", 2);
        m_Empty = MakeSquad("Empty", 2);
        for (int i = 0; i < 2; ++i)
            Join(*m_Alpha, "Alpha_" + std::to_string(i), {float(i), 0, 0});
        // Bravo's members 30, 10 and 20 away from Alpha_0.
        for (const float x : {30.0f, 10.0f, 20.0f})
            Join(*m_Bravo, "Bravo_" + std::to_string(int(x)), {x, 0, 0});
        // The manager is built on Alpha and handed to it. The fixture keeps no pointer of its own,
        // so tests that inspect the manager fetch it back from the squad.
        m_Alpha->SetAttackTargetManager(new cSquadAttackTargetManager(m_Alpha.get()));
        // A plain entity of the world, neither unit nor squad.
        m_North.SetName("North");
        m_North.SetPos({0, 10, 0});
        Enter(m_North);
        // Alpha's side sees every member of Bravo.
        for (int i = 0; i < m_Bravo->GetMemberCount(); ++i)
            host.sight->seenBy.insert({m_Bravo->GetMember(i), 1});
        // Set as kept rather than owned, since TearDown deletes the members through their squad
        // while this machine still exists. m_World never gets the variable and so stands for a
        // script without a unit.
        m_Unit.SetVariable("ThisUnit", Member(*m_Alpha, 0), kVarKept);
    }
    void TearDown() override
    {
        // The host's world list holds bare pointers, and m_North, declared after host, is
        // destroyed before it. Taking it out first leaves no dangling entry.
        std::erase(host.world, &m_North);
        // Empty is left out because it has no members to release.
        for (cSquad* squad : {m_Alpha.get(), m_Bravo.get()})
        {
            // The members are unlinked while the squad and all its units still exist, and deleted
            // afterwards. The loop asks for the current count, so a member that a test added with
            // Join is covered too.
            for (int i = 0; i < squad->GetMemberCount(); ++i)
                squad->GetMember(i)->SetSquad(nullptr);
            squad->DeleteMembers();
        }
    }

    tEntityOf<cSquad> MakeSquad(const char* name, int side)
    {
        // The clone is owned by the returned handle, while the scene and the host's world keep its
        // bare address. The handle must therefore live as long as they may look the squad up,
        // which is why the fixture stores all three.
        tEntityOf<cSquad> squad(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        Enter(*squad);
        return squad;
    }
    // Position, hit points, squad link and enabled status are all set before Enter, so the unit is
    // complete when the world first sees it.
    void Join(cSquad& squad, const std::string& name, const tVec3<float>& position)
    {
        auto* unit = static_cast<cUnit*>(m_UnitPrototype->Clone(&cEntity::kShareCompanions));
        unit->SetName(name.c_str());
        unit->SetPos(position);
        unit->GetStats()->InsertMaxHP(new cInt(40), -1);
        // Position -1 appends, so a member's index follows the order of the Join calls. For Bravo,
        // joined as 30, 10, 20, index 0 is Bravo_30, index 1 is Bravo_10 and index 2 is Bravo_20.
        squad.InsertMember(unit, -1);
        unit->SetSquad(&squad);
        // The first argument holds the flags to set, the second those to clear; a later test
        // passes eEnabled as the second one to take a unit out of the fight.
        unit->ModifyStatus(cUnit::eEnabled, 0);
        Enter(*unit);
    }
    void Enter(cEntity& entity)
    {
        // The position is read at this moment, so SetPos has to come before Enter.
        m_Scene.entities.Enter(entity, entity.GetPos());
        host.world.push_back(&entity);
    }
    static cAimCountingUnit* Member(const cSquad& squad, int index)
    {
        return static_cast<cAimCountingUnit*>(squad.GetMember(index));
    }
    cUnit& ThisUnit() { return *Member(*m_Alpha, 0); }
    // The context is new for each run, but the variables live in the machine. What one statement
    // leaves there is still found by the next one run on the same machine.
    bool Run(cESProcedure& call, cESVirtualMachine& machine)
    {
        cESContext context(&machine);
        return call.Execute(&context);
    }
    bool RunAsUnit(cESProcedure& call) { return Run(call, m_Unit); }
    bool RunAsWorld(cESProcedure& call) { return Run(call, m_World); }
    // Looks at Alpha_0 alone. An empty target and a bare position both give an empty name, so
    // tests that must tell these apart check the target's type instead.
    std::string AttackTargetName() const
    {
        cNamedObject* entity = Member(*m_Alpha, 0)->GetAttackTarget().GetEntity();
        return entity ? Str(entity->GetName()) : "";
    }

    cAITestScene m_Scene;
    cClaymoreHost host;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cSquad> m_Alpha, m_Bravo, m_Empty;
    cEntity m_North;
    cESVirtualMachine m_Unit;
    cESVirtualMachine m_World;
};

cESFIntConst* CommandInt(int value) { return new cESFIntConst(value); }

// Each matching line is cut to start at the first occurrence of the part, so whatever the log
// writes in front of it does not enter the comparison. Lines without the part are dropped.
std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos)
            lines.push_back(line.substr(line.find(part)));
    return lines;
}
} // namespace

TEST_F(UnitCommandProcedures, CommandStatesAreTracedBeforeTheyChange)
{
    cMultiLogCapture log;
    ThisUnit().SetCommandState(2);
    // The substate already has the value the statement will set, which shows that the trace is
    // written even when nothing changes: 4->4.
    ThisUnit().SetCommandSubState(4);
    cUSetCommandSubState sub;
    sub.SetState(CommandInt(4));
    EXPECT_TRUE(RunAsUnit(sub));
    // Runs after the substate statement on purpose. That one also traces the command state, and
    // with the order swapped its line would read 3 instead of 2.
    cUSetCommandState state;
    state.SetState(CommandInt(3));
    EXPECT_TRUE(RunAsUnit(state));
    EXPECT_FALSE(RunAsWorld(state)) << "no ThisUnit";
    cUSetCommandState empty;
    EXPECT_FALSE(RunAsUnit(empty)) << "no State";
    EXPECT_EQ(ThisUnit().GetCommandState(), 3);
    EXPECT_EQ(ThisUnit().GetCommandSubState(), 4);
    // Three lines from the first run and two from the second. The two failing runs add none, so a
    // call without its unit or its State returns before it traces.
    EXPECT_EQ(LinesWith(log.Read(), "cUSetCommand"),
              (std::vector<std::string>{"cUSetCommandSubState::Execute, new state: 4->4, ",
                                        "cUSetCommandSubState::Execute, commandstate: 2",
                                        "cUSetCommandSubState::Execute, unitname: Alpha_0",
                                        "cUSetCommandState::Execute, new state: 2->3, ",
                                        "cUSetCommandState::Execute, unitname: Alpha_0"}));
}

TEST_F(UnitCommandProcedures, TheCommandsParameterAndItsEnd)
{
    // A reference to the unit's own command, so the checks below see what each statement did
    // without fetching it again.
    cAICommand& command = ThisUnit().GetCommand();
    command.SetType(7);
    command.SetIntParam(10);
    command.GetTarget().SetPosition({1, 2, 3});

    cUSetCommandIntParam set;
    EXPECT_TRUE(RunAsUnit(set));
    EXPECT_EQ(command.GetIntParam(), 10) << "an empty Value does nothing";
    set.SetValue(CommandInt(7));
    EXPECT_TRUE(RunAsUnit(set));
    EXPECT_EQ(command.GetIntParam(), 7);

    // The result is start minus by, so a negative amount adds: 7 - (-5) = 12. The last row pins
    // the wrap at the lower end, where INT_MIN - 1 becomes INT_MAX.
    const struct
    {
        int start, by, expected;
    } decrements[] = {{7, 0, 7}, {7, -5, 12}, {10, 2, 8}, {INT_MIN, 1, INT_MAX}};
    for (const auto& c : decrements)
    {
        command.SetIntParam(c.start);
        cUDecIntParam dec;
        dec.SetValue(c.by);
        EXPECT_TRUE(RunAsUnit(dec));
        EXPECT_EQ(command.GetIntParam(), c.expected) << c.start << " - " << c.by;
    }

    cUEmptyCommandQueue queue;
    EXPECT_TRUE(RunAsUnit(queue));
    EXPECT_EQ(command.GetType(), 7) << "changes nothing";
    // Each field gets a value different from the one it is reset to, or the reset could not be
    // seen. The integer goes back to 0, but both floats go back to 1.
    command.SetIntParam(7);
    command.SetFloatParam(3);
    command.SetFloatParam2(4);
    command.SetStringParam("Bunker");
    cUCommandCompleted done;
    EXPECT_TRUE(RunAsUnit(done));
    EXPECT_EQ(command.GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(command.GetTarget().GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(command.GetIntParam(), 0);
    EXPECT_EQ(command.GetFloatParam(), 1.0f);
    EXPECT_EQ(command.GetFloatParam2(), 1.0f);
    EXPECT_EQ(command.GetStringParam(), CString());
    EXPECT_TRUE(m_Scene.TakeErrors().empty());
}

TEST_F(UnitCommandProcedures, EachCallWithoutItsUnitPostsItsMessageOnce)
{
    cUSetCommandIntParam set;
    set.SetValue(CommandInt(1));
    cUDecIntParam dec;
    cUEmptyCommandQueue queue;
    cUCommandCompleted done;
    cUDetonateClaymores claymores;
    // These five return true even though they find no unit, and report it through a posted message
    // alone. The command state statements differ: they return false in the same situation.
    for (cESProcedure* call : std::initializer_list<cESProcedure*>{&set, &dec, &queue, &done, &claymores})
        EXPECT_TRUE(RunAsWorld(*call));
    // The messages come in the order of the calls above, and their wording is not uniform: two of
    // them speak of a local variable. TakeErrors also empties the list, so the check further down
    // sees just its own message.
    EXPECT_EQ(m_Scene.TakeErrors(), (std::vector<std::string>{"cUSetCommandIntParam: ThisUnit not found",
                                                              "cUDecIntParam: ThisUnit not found",
                                                              "cUEmptyCommandQueue: ThisUnit local variable not found",
                                                              "cUCommandCompleted: ThisUnit local variable not found",
                                                              "cUDetonateClaymores: ThisUnit not found"}));

    // Here the unit exists and the argument is wrong. North is an entity, but neither a squad nor
    // a unit of one, so the call posts its message and returns false.
    cUAttackTargetSelection selection;
    selection.SetTarget(Named("North"));
    EXPECT_FALSE(RunAsUnit(selection)) << "a waypoint is no squad";
    EXPECT_EQ(m_Scene.TakeErrors(),
              std::vector<std::string>{"[Script] Unit.AttackTargetSelection : Expected Squad target"});
}

TEST_F(UnitCommandProcedures, AttackTargetsComeFromTheSquadsChoice)
{
    cUAttackTargetSelection selection;
    selection.SetTarget(Named("Bravo"));
    EXPECT_TRUE(RunAsUnit(selection));
    // Alpha_0 stands at x = 0 and Bravo's members at 30, 10 and 20, so the nearest is the second
    // to have joined, not the first in the list.
    EXPECT_EQ(AttackTargetName(), "Bravo_10") << "the nearest member of the squad";
    auto* manager = static_cast<cSquadAttackTargetManager*>(m_Alpha->GetAttackTargetManager());
    EXPECT_EQ(manager->GetTargetSquad(), m_Bravo.get());

    // Bravo_30 is the farthest of the three. Naming it overrides the choice by distance that the
    // squad's own name would lead to.
    selection.SetTarget(Named("Bravo_30"));
    EXPECT_TRUE(RunAsUnit(selection));
    EXPECT_EQ(AttackTargetName(), "Bravo_30") << "a unit is preferred within its squad";

    // The old target Bravo_30 is not kept: a squad without members clears the attack target, and
    // the call still returns true.
    selection.SetTarget(Named("Empty"));
    EXPECT_TRUE(RunAsUnit(selection));
    EXPECT_EQ(ThisUnit().GetAttackTarget().GetType(), cCommandTarget::eEmpty) << "nobody to choose";

    // A point passes by the choice among squad members and becomes the target itself, with its
    // coordinates unchanged.
    selection.SetTarget(new cTestPoint({5, 6, 7}));
    EXPECT_TRUE(RunAsUnit(selection));
    EXPECT_EQ(ThisUnit().GetAttackTarget().GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(ThisUnit().GetAttackTarget().GetPos().z, 7.0f);

    // A unit outside every squad keeps its target.
    ThisUnit().SetSquad(nullptr);
    // The position from the step before is what must survive, so this step depends on the one
    // above. The call returns true although it does nothing.
    selection.SetTarget(Named("Bravo"));
    EXPECT_TRUE(RunAsUnit(selection));
    EXPECT_EQ(ThisUnit().GetAttackTarget().GetType(), cCommandTarget::ePosition);
    ThisUnit().SetSquad(m_Alpha.get());

    // The plain statement takes the entity as given, without asking the squad. North, which the
    // selection statement refuses, is accepted here.
    cUSetAttackTarget set;
    set.SetTarget(Named("North"));
    EXPECT_TRUE(RunAsUnit(set));
    EXPECT_EQ(AttackTargetName(), "North");
    EXPECT_TRUE(m_Scene.TakeErrors().empty());
}

TEST_F(UnitCommandProcedures, TheSquadsChoicesLeaveItsTargetedUnitsAsTheyAre)
{
    // Stands at x = 2, so the distances of Alpha's three members to Bravo_10 are 10, 9 and 8, and
    // to Bravo_20 they are 20, 19 and 18. Everyone agrees on who is nearest.
    Join(*m_Alpha, "Alpha_2", {2, 0, 0});
    cUAttackTargetSelection selection;
    selection.SetTarget(Named("Bravo"));
    // Runs the one shared statement as a different member by giving it a machine of its own, whose
    // ThisUnit is that member.
    auto chooseAs = [&](int member) {
        cAimCountingUnit* unit = Member(*m_Alpha, member);
        cESVirtualMachine machine;
        machine.SetVariable("ThisUnit", unit, kVarKept);
        EXPECT_TRUE(Run(selection, machine));
        cNamedObject* target = unit->GetAttackTarget().GetEntity();
        return target ? Str(target->GetName()) : "";
    };
    // Bravo_10 is the nearest for all three, and a choice marks nobody as
    // targeted: each member takes it.
    auto* manager = static_cast<cSquadAttackTargetManager*>(m_Alpha->GetAttackTargetManager());
    // Member 0 asks a second time at the end, when all three have chosen. Its answer would change
    // if earlier choices counted against a target.
    for (int member : {0, 1, 2, 0})
        EXPECT_EQ(chooseAs(member), "Bravo_10") << member;
    EXPECT_EQ(manager->GetTargetedUnitCount(), 0) << "the choices are not written down";
    EXPECT_EQ(Str(manager->GetTargetedUnitNames()), "") << "nor saved";

    // Once the nearest is out of the fight, the next nearest.
    Member(*m_Bravo, 1)->ModifyStatus(0, cUnit::eEnabled);
    // Index 1 in Bravo is Bravo_10, disabled just above. The members ask in another order this
    // time, and the answer still does not depend on who came first.
    for (int member : {1, 0, 2})
        EXPECT_EQ(chooseAs(member), "Bravo_20") << member;
    EXPECT_EQ(manager->GetTargetedUnitCount(), 0);
}

TEST_F(UnitCommandProcedures, FireTakesTheStyleTheScriptLeft)
{
    cUFire fire;
    // Has to run before any statement that sets the type, since the machine must not yet hold a
    // WeaponType for the default of 7 to apply.
    EXPECT_TRUE(RunAsUnit(fire));
    EXPECT_EQ(ThisUnit().GetSelectedWeapon(), 7) << "Primary without a WeaponType";
    EXPECT_TRUE(ThisUnit().GetWantFire());

    cUSetShootingWeaponType grenade;
    grenade.SetWeaponType(18);
    // The two statements do not know each other. The style travels through the machine's
    // WeaponType variable, which the first writes and Fire reads.
    cESContext context(&m_Unit);
    EXPECT_TRUE(grenade.Execute(&context));
    EXPECT_TRUE(fire.Execute(&context));
    EXPECT_EQ(ThisUnit().GetSelectedWeapon(), 18);

    // Without a type set, the statement writes 0 over the 18 left before; it does not remove the
    // variable.
    cUSetShootingWeaponType none;
    EXPECT_TRUE(none.Execute(&context));
    EXPECT_EQ(static_cast<cESFIntConst*>(m_Unit.GetVariable("WeaponType"))->GetValue(), 0);
    EXPECT_EQ(Str(grenade.GetClass()->GetName()), "cUSetShootingWeaponType");
}

TEST_F(UnitCommandProcedures, StopAimActsOnTheArgumentsUnitOrThisUnit)
{
    const struct
    {
        const char* entity; // null: no argument
        bool result;
        // Running totals after the row, not counts for the row alone, so the rows cannot be
        // reordered or left out. The five calls end at 3 stops for Alpha_0 and 2 for Bravo_30.
        int alpha0, bravo30;
    } cases[] = {
        {"Bravo", true, 0, 1},   // a squad's first member
        {"Empty", true, 1, 1},   // an empty squad: ThisUnit
        {"North", true, 2, 1},   // no unit: ThisUnit
        {nullptr, true, 3, 1},
        {"Bravo_30", true, 3, 2},
    };
    for (const auto& c : cases)
    {
        cUStopAim stop;
        if (c.entity)
            stop.SetEntity(Named(c.entity));
        EXPECT_EQ(RunAsUnit(stop), c.result) << (c.entity ? c.entity : "none");
        EXPECT_EQ(Member(*m_Alpha, 0)->aimStops, c.alpha0) << (c.entity ? c.entity : "none");
        EXPECT_EQ(Member(*m_Bravo, 0)->aimStops, c.bravo30) << (c.entity ? c.entity : "none");
    }
    // With neither an argument nor ThisUnit there is nobody to fall back on, and this is the one
    // run that returns false.
    cUStopAim alone;
    EXPECT_FALSE(RunAsWorld(alone)) << "no unit at all";
}

TEST_F(UnitCommandProcedures, ClaymoresGoOffOnceInTheOrderPlaced)
{
    cEntity first, unarmed, third, gone;
    first.SetName("Claymore1");
    unarmed.SetName("Claymore2");
    third.SetName("Claymore3");
    gone.SetName("Claymore4");
    // Claymore4 is left out of the world but is armed and listed below, while Claymore2 is in the
    // world but unarmed. Each thus fails exactly one of the two conditions for going off.
    for (cEntity* trap : {&first, &unarmed, &third})
        host.world.push_back(trap);
    host.armed = {&first, &third, &gone};
    for (cEntity* trap : {&first, &unarmed, &third, &gone})
        m_Alpha->GetClaymores()->traps.Add(trap);

    cUDetonateClaymores detonate;
    EXPECT_TRUE(RunAsUnit(detonate));
    EXPECT_EQ(host.exploded, (std::vector<std::string>{"Claymore1", "Claymore3"}))
        << "unarmed and gone ones stay quiet";
    EXPECT_TRUE(m_Alpha->GetClaymores()->detonated);
    EXPECT_EQ(m_Alpha->GetClaymores()->traps.GetCount(), 0);
    // The first run emptied the list, so this one has nothing to set off and still returns true.
    EXPECT_TRUE(RunAsUnit(detonate));
    EXPECT_EQ(host.exploded.size(), 2u) << "a second time finds the list empty";
    // The traps are locals of this test, so their addresses must leave the host's world before
    // they go out of scope. Claymore4 was never in it.
    for (cEntity* trap : {&first, &unarmed, &third})
        std::erase(host.world, trap);
}

TEST_F(UnitCommandProcedures, EachCallWritesItsParameters)
{
    cUSetCommandState state;
    cUSetCommandSubState sub;
    sub.SetState(CommandInt(3));
    cUDecIntParam dec;
    dec.SetValue(-5);
    cUSetAttackTarget attack;
    cUAimAt aim;
    cUStopAim stop;
    cUSetShootingWeaponType grenade;
    grenade.SetWeaponType(18);
    cUSetShootingWeaponType none;
    // Takes the debug base class, so one helper serves every statement, and uses a new writer per
    // call so that no text carries over.
    const auto parameters = [](const cESDebug& call) {
        cSourceWriter writer;
        call.WriteParameters(writer);
        return Str(writer.GetText());
    };
    // The placeholder for a missing argument is not the same everywhere: two question marks for
    // the states and the attack target, three for aiming. A weapon type is written as its number
    // and label, and one never set writes nothing.
    EXPECT_EQ(parameters(state), "??");
    EXPECT_EQ(parameters(sub), "3");
    EXPECT_EQ(parameters(dec), "-5");
    EXPECT_EQ(parameters(attack), "??");
    EXPECT_EQ(parameters(aim), "???");
    EXPECT_EQ(parameters(stop), "???");
    EXPECT_EQ(parameters(grenade), "18 - Grenade");
    EXPECT_EQ(parameters(none), "");
}
