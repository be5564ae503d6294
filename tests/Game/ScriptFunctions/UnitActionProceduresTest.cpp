// The "Unit" statements for vehicles, passengers, medics, traps and scripted
// movements, on real soldiers, a tank and a truck with recording soldier
// movers: which vehicle a call finds, boarding once, the container's order,
// heals used and refused, healing steps, and the texts the editor shows.
#include "Game/ScriptFunctions/UnitActionProcedures.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Vehicle.h"
#include "ScriptCallTestSupport.h"

#include "../Entities/SoldierDoubles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Every test calls script procedures on one small scene. SetUp clones squads and soldiers from
// prototypes, places a tank and a truck, and enters each into both the scene's entity index and
// the host's world. Three script machines then decide who acts: the medic, the tank, or nobody,
// because the world machine is never given a ThisUnit. Results are read from the entities
// themselves and from the host's log.
class UnitActionProcedures : public testing::Test
{
protected:
    void SetUp() override
    {
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        m_SoldierPrototype = MakeKind<cSoldier>("Rifleman");
        m_TankPrototype = MakeKind<cTank>("Panzer");
        m_TruckPrototype = MakeKind<cVehicle>("Carrier");
        m_Tank = PlaceKind(*m_TankPrototype, "Tank1");
        m_Truck = PlaceKind(*m_TruckPrototype, "Truck1");
        Enter(*m_Tank);
        Enter(*m_Truck);
        m_Alpha = MakeSquad("Alpha");
        m_Bravo = MakeSquad("Bravo");
        m_Armour = MakeSquad("Armour");
        m_Medic = Join(*m_Alpha, "Medic", {0, 0, 0});
        m_Patient = Join(*m_Alpha, "Patient", {1, 0, 0});
        // Bravo: 4 and 2 away from the truck, the third disabled and nearest.
        Join(*m_Bravo, "Bravo_4", {4, 0, 0});
        Join(*m_Bravo, "Bravo_2", {2, 0, 0});
        // Join has just enabled this soldier with the same two parameters the other way round;
        // here the flag is taken away again. Bravo therefore has three members but only two
        // enabled ones.
        Join(*m_Bravo, "Bravo_off", {1, 0, 0})->ModifyStatus(0, cUnit::eEnabled);
        m_Armour->InsertMember(m_Tank.get(), -1);
        m_North.SetName("North");
        Enter(m_North);
        // The variables refer to units held elsewhere, the medic by his squad and the tank by
        // m_Tank, so the machines must not own them.
        m_MedicMachine.SetVariable("ThisUnit", m_Medic, kVarKept);
        m_TankMachine.SetVariable("ThisUnit", m_Tank.get(), kVarKept);
        // Whatever was recorded while the scene was built is dropped, so a log read in a test
        // holds that test's calls alone.
        host.log.clear();
    }
    void TearDown() override
    {
        // The soldiers exist only as raw pointers in their squads and are deleted here. Each lets
        // go of its squad first, so that none is destroyed while still pointing at the squad being
        // emptied. Armour is left out because its one member, the tank, belongs to m_Tank.
        for (cSquad* squad : {m_Alpha.get(), m_Bravo.get()})
        {
            for (int i = 0; i < squad->GetMemberCount(); ++i)
                squad->GetMember(i)->SetSquad(nullptr);
            squad->DeleteMembers();
        }
    }

    tEntityOf<cSquad> MakeSquad(const char* name)
    {
        tEntityOf<cSquad> squad(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        Enter(*squad);
        return squad;
    }
    // The new soldier goes to the end of the squad, so the order of the Join calls is the order of
    // the member indices: Bravo_4 is 0 and Bravo_2 is 1. The position has to be set before Enter,
    // which files the entity under the position it has at that moment. The returned pointer is
    // borrowed and ends with TearDown.
    cSoldier* Join(cSquad& squad, const char* name, const tVec3<float>& position)
    {
        auto* soldier = static_cast<cSoldier*>(m_SoldierPrototype->Clone(&cEntity::kShareCompanions));
        soldier->SetName(name);
        soldier->OnLinked();
        soldier->SetPos(position);
        squad.InsertMember(soldier, -1);
        soldier->SetSquad(&squad);
        soldier->ModifyStatus(cUnit::eEnabled, 0);
        Enter(*soldier);
        return soldier;
    }
    void Enter(cEntity& entity)
    {
        m_Scene.entities.Enter(entity, entity.GetPos());
        host.world.push_back(&entity);
    }
    // Each run gets a new context, so the only script state that passes from one call to the next
    // is what the machine's variables hold.
    static bool Run(cESProcedure& call, cESVirtualMachine& machine)
    {
        cESContext context(&machine);
        return call.Execute(&context);
    }
    bool RunAsMedic(cESProcedure& call) { return Run(call, m_MedicMachine); }
    bool RunAsTank(cESProcedure& call) { return Run(call, m_TankMachine); }
    bool RunAsWorld(cESProcedure& call) { return Run(call, m_WorldMachine); }
    // Hands the entries over and leaves the log empty, so a later check sees only what was
    // recorded since the previous take.
    std::vector<std::string> TakeLog() { return std::exchange(host.log, {}); }

    // Members are destroyed in reverse order, so the scene and the host outlive the entities below
    // them, and the prototypes outlive the vehicles and squads made from them.
    cAITestScene m_Scene;
    cSoldierTestHost host;
    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cSoldier> m_SoldierPrototype;
    tEntityOf<cTank> m_TankPrototype;
    tEntityOf<cVehicle> m_TruckPrototype;
    tEntityOf<cTank> m_Tank;
    tEntityOf<cVehicle> m_Truck;
    tEntityOf<cSquad> m_Alpha, m_Bravo, m_Armour;
    cSoldier* m_Medic = nullptr;
    cSoldier* m_Patient = nullptr;
    cEntity m_North;
    cESVirtualMachine m_MedicMachine;
    cESVirtualMachine m_TankMachine;
    cESVirtualMachine m_WorldMachine;
};

// Makes a call with its Target node set, where nullptr leaves Target empty. The node is passed on
// as a raw pointer and nobody here deletes it afterwards. Calls that take an Entity instead, such
// as cUHealing, are built on the stack in the tests.
template <class T>
std::unique_ptr<T> Call(cCommandTargetReturn* target)
{
    auto call = std::make_unique<T>();
    call->SetTarget(target);
    return call;
}
} // namespace

// cUMount takes its passengers from the squad of ThisUnit, here the medic's Alpha, while
// cUAddPassenger is told the squad and so also runs on the world machine.
TEST_F(UnitActionProcedures, MountingTakesTheSquadAboardOnce)
{
    // Alpha is the medic and the patient, so 2 are expected after both runs; counting the squad
    // again on the second run would give 4.
    const int alphaMembers = m_Alpha->GetMemberCount();
    auto mount = Call<cUMount>(Named("Tank1"));
    EXPECT_TRUE(RunAsMedic(*mount));
    EXPECT_TRUE(RunAsMedic(*mount));
    EXPECT_EQ(Str(m_Tank->GetPassengers()), "Alpha");
    EXPECT_EQ(m_Tank->GetPassengersNum(), alphaMembers) << "the second boarding counts nobody twice";

    EXPECT_FALSE(RunAsMedic(*Call<cUMount>(Named("Patient")))) << "a soldier is no vehicle";
    EXPECT_FALSE(RunAsMedic(*Call<cUMount>(nullptr)));
    EXPECT_FALSE(RunAsWorld(*mount)) << "no ThisUnit";

    // Bravo has three members, and without the disabled Bravo_off 2 of them are counted.
    auto addBravo = Call<cUAddPassenger>(Named("Truck1"));
    addBravo->SetPassenger(Named("Bravo"));
    EXPECT_TRUE(RunAsWorld(*addBravo));
    EXPECT_EQ(Str(m_Truck->GetPassengers()), "Bravo");
    EXPECT_EQ(m_Truck->GetPassengersNum(), 2) << "enabled members only";
    auto addUnit = Call<cUAddPassenger>(Named("Truck1"));
    addUnit->SetPassenger(Named("Medic"));
    EXPECT_FALSE(RunAsWorld(*addUnit)) << "a passenger is a squad";
    EXPECT_FALSE(RunAsWorld(*Call<cUAddPassenger>(Named("Truck1")))) << "no Passenger";

    // This call has no target and empties ThisUnit itself, so it runs on the tank's machine, and
    // it clears both the squad's name and the count.
    cUUnmount unmount;
    EXPECT_TRUE(RunAsTank(unmount));
    EXPECT_EQ(Str(m_Tank->GetPassengers()), "");
    EXPECT_EQ(m_Tank->GetPassengersNum(), 0);
    EXPECT_FALSE(RunAsMedic(unmount)) << "ThisUnit is no vehicle";

    // The tank's passengers were already cleared above, and the call still succeeds. The refusals
    // that follow come from a target that is not a unit, an empty target, and a ThisUnit that is
    // no soldier.
    EXPECT_TRUE(RunAsMedic(*Call<cUUnmountSoldier>(Named("Tank1"))));
    EXPECT_FALSE(RunAsMedic(*Call<cUUnmountSoldier>(Named("North")))) << "not a unit";
    EXPECT_FALSE(RunAsMedic(*Call<cUUnmountSoldier>(nullptr)));
    EXPECT_FALSE(RunAsTank(*Call<cUUnmountSoldier>(Named("Truck1")))) << "ThisUnit is no soldier";
}

TEST_F(UnitActionProcedures, TheVehicleIsTheTargetsUnitASquadsFirstMemberOrThisUnit)
{
    // Armour resolves to its first member, the tank, while Alpha's first member is the medic and
    // so no vehicle. Only an empty Target falls back on ThisUnit: North and Medic are refused even
    // when the tank is running the script, so a wrong target never clears the caller's own
    // passengers.
    const struct
    {
        const char* target; // null: empty Target
        bool asTank;
        bool expected;
    } rows[] = {
        {"Tank1", false, true},   {"Armour", false, true}, {"Alpha", false, false}, {"North", true, false},
        {nullptr, true, true},    {nullptr, false, false}, {"Medic", true, false},
    };
    for (const auto& row : rows)
    {
        // The passengers are written back for each row, since an earlier success has cleared them.
        // A refusal then shows as the 2 still standing and a success as 0. Alpha does not really
        // board here; only the name and number are set.
        m_Tank->SetPassengers("Alpha");
        m_Tank->SetPassengersNum(2);
        auto clear = Call<cUClearPassengers>(row.target ? Named(row.target) : nullptr);
        EXPECT_EQ(row.asTank ? RunAsTank(*clear) : RunAsMedic(*clear), row.expected) << (row.target ? row.target : "empty");
        EXPECT_EQ(m_Tank->GetPassengersNum(), row.expected ? 0 : 2);
    }
    auto atPoint = Call<cUClearPassengers>(new cTestPoint({0, 0, 0}));
    EXPECT_FALSE(RunAsTank(*atPoint)) << "a position names no vehicle, even with ThisUnit one";

    // The squad is entered into the scene under its name, so the refusal is about its having no
    // first member and not about an unknown name.
    tEntityOf<cSquad> empty = MakeSquad("Nobody");
    EXPECT_FALSE(RunAsTank(*Call<cUClearPassengers>(Named("Nobody")))) << "an empty squad";
}

// GetMountOrder gives a unit's place in the container, counted from 0 and sorted by distance to
// the truck.
TEST_F(UnitActionProcedures, TheContainerStartsAnewOncePerStampAndKeepsTheNearestFirst)
{
    // The stamp used below is built from the present one, so that it differs from it whatever the
    // container starts with.
    const int first = m_Truck->GetContainerId();
    cUnit* bravo4 = m_Bravo->GetMember(0);
    cUnit* bravo2 = m_Bravo->GetMember(1);
    auto add = Call<cUAddToPassengerContainer>(Named("Truck1"));
    add->SetPassenger(Named("Bravo"));
    EXPECT_TRUE(RunAsWorld(*add));
    // Bravo_4 comes first in the squad but stands 4 away against 2 for Bravo_2, so the places
    // follow distance and not member order.
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo2), 0);
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo4), 1);

    // The medic, as far as Bravo_2, goes before it; the disabled (and
    // nearest) member of Bravo was left out, or it would lead.
    m_Medic->SetPos({0, 2, 0});
    auto addMedic = Call<cUAddToPassengerContainer>(Named("Truck1"));
    addMedic->SetPassenger(Named("Medic"));
    EXPECT_TRUE(RunAsWorld(*addMedic));
    EXPECT_EQ(m_Truck->GetMountOrder(*m_Medic), 0);
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo2), 1);
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo4), 2);
    auto addNorth = Call<cUAddToPassengerContainer>(Named("Truck1"));
    addNorth->SetPassenger(Named("North"));
    EXPECT_FALSE(RunAsWorld(*addNorth)) << "neither unit nor squad";
    EXPECT_FALSE(RunAsWorld(*Call<cUAddToPassengerContainer>(Named("Truck1")))) << "no Passenger";

    auto clear = Call<cUClearPassengerContainer>(Named("Truck1"));
    clear->SetTimeStamp(new cESFIntConst(first + 7));
    EXPECT_TRUE(RunAsWorld(*clear));
    EXPECT_EQ(m_Truck->GetContainerId(), first + 7);
    // Bravo_4 drops from place 2 to 0, since a unit that is not in the container also gets 0. A 0
    // alone therefore does not tell first from absent, which is why the next lines put someone
    // ahead of it.
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo4), 0);
    // With the medic 2 away and Bravo_4 4 away, Bravo_4 has place 1, a value it keeps only if the
    // repeated stamp leaves the container as it is.
    m_Truck->AddToPassengerContainer(*m_Medic);
    m_Truck->AddToPassengerContainer(*bravo4);
    EXPECT_TRUE(RunAsWorld(*clear));
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo4), 1) << "the same stamp keeps the container";
    // A call without TimeStamp counts as stamp 0, which differs from the current one, so the
    // container is emptied and Bravo_4 goes from 1 back to 0.
    EXPECT_TRUE(RunAsWorld(*Call<cUClearPassengerContainer>(Named("Truck1"))));
    EXPECT_EQ(m_Truck->GetContainerId(), 0) << "an empty stamp is 0";
    EXPECT_EQ(m_Truck->GetMountOrder(*bravo4), 0);
    EXPECT_FALSE(RunAsWorld(*Call<cUClearPassengerContainer>(Named("Medic"))));
}

TEST_F(UnitActionProcedures, HealsAreUsedUpAndRefusalsEndTheMedicsCommand)
{
    // Three heals use up exactly these three, one each, including the one aimed at a bare
    // position. Healing himself makes the medic play another animation than healing someone else.
    m_Medic->SetHealings(3);
    EXPECT_TRUE(RunAsMedic(*Call<cUHeal>(Named("Patient"))));
    EXPECT_TRUE(RunAsMedic(*Call<cUHeal>(Named("Medic"))));
    EXPECT_TRUE(RunAsMedic(*Call<cUHeal>(new cTestPoint({1, 1, 0})))) << "no one in particular";
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"play HEALLOOP", "play IDLEMED2", "play HEALLOOP"}));
    EXPECT_EQ(m_Medic->GetHealings(), 0);

    // Each row has its own reason to be refused: the medic has no healings left, the target is a
    // tank, or the healer is a tank.
    const struct
    {
        const char* target;
        bool asTank;
    } refusals[] = {{"Patient", false}, {"Tank1", false}, {"Patient", true}};
    for (const auto& row : refusals)
    {
        // Only the Tank1 row has supplies, so that its refusal can come from nothing but the
        // target.
        m_Medic->SetHealings(row.target == std::string("Tank1") ? 2 : 0);
        cUnit& medic = row.asTank ? static_cast<cUnit&>(*m_Tank) : *m_Medic;
        // The command gets some type other than kEmptyType beforehand; otherwise the check below
        // would pass even if the refusal left the command alone.
        medic.GetCommand().SetType(21);
        auto heal = Call<cUHeal>(Named(row.target));
        EXPECT_FALSE(row.asTank ? RunAsTank(*heal) : RunAsMedic(*heal)) << row.target;
        EXPECT_EQ(medic.GetCommand().GetType(), cAICommand::kEmptyType) << row.target;
    }
    EXPECT_FALSE(RunAsMedic(*Call<cUHeal>(nullptr)));
    EXPECT_FALSE(RunAsWorld(*Call<cUHeal>(Named("Patient"))));
    // The log was last taken after the three heals, so this covers every refusal above: none of
    // them started an animation.
    EXPECT_TRUE(TakeLog().empty());
}

// One run of cUHealing is one small step. Its return value does not tell whether health rose, so
// each case also checks the multiplier.
TEST_F(UnitActionProcedures, HealingRaisesHealthByAHundredthPerRun)
{
    m_Patient->SetHPMultiplier(0.5f);
    m_Patient->SetStaminaMultiplier(0.25f);
    cUHealing healing;
    healing.SetEntity(Named("Patient"));
    // The steps go 0.51, 0.52, 0.53. The sum is built up in floats, and a hundredth has no exact
    // float, hence the tolerant comparison.
    for (int run = 1; run <= 3; ++run)
    {
        EXPECT_TRUE(RunAsMedic(healing));
        EXPECT_FLOAT_EQ(m_Patient->GetHPMultiplier(), 0.5f + 0.01f * float(run));
    }
    // Stamina is set to full rather than raised in steps; three hundredths on top of 0.25 would
    // only give 0.28.
    EXPECT_EQ(m_Patient->GetStaminaMultiplier(), 1.0f);

    // At zero health the call still returns true, but it ends the medic's command and leaves the
    // health at 0, so healing does not bring anyone back.
    m_Medic->GetCommand().SetType(21);
    m_Patient->SetHPMultiplier(0.0f);
    EXPECT_TRUE(RunAsMedic(healing)) << "a patient beyond help";
    EXPECT_EQ(m_Medic->GetCommand().GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(m_Patient->GetHPMultiplier(), 0.0f);

    // A tank as ThisUnit blocks the step, while having no ThisUnit at all does not: health stays
    // at 0.5 after the first run and reaches 0.51 after the second.
    m_Patient->SetHPMultiplier(0.5f);
    EXPECT_TRUE(RunAsTank(healing)) << "a healer that is no soldier heals nothing";
    EXPECT_EQ(m_Patient->GetHPMultiplier(), 0.5f);
    EXPECT_TRUE(RunAsWorld(healing)) << "without a medic the step still heals";
    EXPECT_FLOAT_EQ(m_Patient->GetHPMultiplier(), 0.51f);
    cUHealing onTank;
    onTank.SetEntity(Named("Tank1"));
    EXPECT_FALSE(RunAsMedic(onTank));
    // With no Entity set the patient is ThisUnit, which on this machine is the tank.
    cUHealing self;
    EXPECT_FALSE(RunAsTank(self)) << "ThisUnit is the patient and no soldier";
}

// Every accepted call leaves one entry in the log and a refused one leaves none, so the list at
// the end also proves the order and the refusals.
TEST_F(UnitActionProcedures, TrapsMovementsAndPinpointGoToTheSoldiersMover)
{
    EXPECT_TRUE(RunAsMedic(*Call<cURemoveTrap>(Named("North"))));
    EXPECT_TRUE(RunAsMedic(*Call<cURemoveTrap>(nullptr)));
    EXPECT_FALSE(RunAsTank(*Call<cURemoveTrap>(Named("North"))));

    // cUPlayAnim without an AnimName takes the name from the string parameter of the unit's
    // current command.
    m_Medic->GetCommand().SetStringParam("SALUTE");
    cUPlayAnim fromCommand;
    EXPECT_TRUE(RunAsMedic(fromCommand));
    auto named = Call<cUPlayAnim>(Named("Patient"));
    named->SetAnimName("WAVE");
    EXPECT_TRUE(RunAsTank(*named)) << "the target's soldier acts";
    auto facing = Call<cUPlayAnim>(new cTestPoint({0, 0, 0}));
    facing->SetAnimName("KNEEL");
    // With -10 the request is logged without an angle, while 1.5 below is passed on and logged as
    // 1.500000.
    facing->SetDirection(new cESFFloatConst(-10.0f));
    EXPECT_TRUE(RunAsMedic(*facing)) << "a position falls back on ThisUnit";
    facing->SetDirection(new cESFFloatConst(1.5f));
    EXPECT_TRUE(RunAsMedic(*facing));
    EXPECT_FALSE(RunAsMedic(*Call<cUPlayAnim>(Named("Tank1"))));
    EXPECT_FALSE(RunAsTank(fromCommand));

    // An empty Entity means ThisUnit, but a set one that is no soldier is refused, even though the
    // medic runs the script.
    cUInterruptMovement interrupt;
    EXPECT_TRUE(RunAsMedic(interrupt));
    interrupt.SetEntity(Named("Tank1"));
    EXPECT_FALSE(RunAsMedic(interrupt));
    cUSetPinpointMode pinpoint;
    EXPECT_TRUE(RunAsMedic(pinpoint));
    EXPECT_FALSE(RunAsTank(pinpoint));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"play DISARM", "play DISARM", "play SALUTE", "play WAVE",
                                                   "request KNEEL", "request KNEEL 1.500000", "rest",
                                                   "request flag"}));
}

TEST_F(UnitActionProcedures, ParameterTexts)
{
    auto mount = Call<cUMount>(nullptr);
    auto addPassenger = Call<cUAddPassenger>(Named("Truck1"));
    auto container = Call<cUAddToPassengerContainer>(nullptr);
    container->SetPassenger(Named("Bravo"));
    auto clear = Call<cUClearPassengers>(nullptr);
    auto clearContainer = Call<cUClearPassengerContainer>(nullptr);
    clearContainer->SetTimeStamp(new cESFIntConst(4));
    cUHeal heal;
    cUHealing healing;
    cURemoveTrap removeTrap;
    cUPlayAnim anim;
    anim.SetAnimName("WAVE");
    cUInterruptMovement interrupt;
    // Argument nodes print their own script text, so the expected strings are put together with
    // Source instead of repeating how a target is written. Empty arguments differ by call: some
    // print NULL, cUMount prints nothing, and cUClearPassengerContainer prints nothing even with
    // its stamp set to 4.
    const struct
    {
        const cESDebug* call;
        std::string parameters;
    } rows[] = {
        {mount.get(), ""},
        {addPassenger.get(), "Target: " + Source(*addPassenger->GetTarget()) + ", Passenger: NULL"},
        {container.get(), "Target: NULL, Passenger: " + Source(*container->GetPassenger())},
        {clear.get(), "NULL"},
        {clearContainer.get(), ""},
        {&heal, "???"},
        {&healing, "???"},
        {&removeTrap, "???"},
        {&anim, "AnimName:'WAVE'"},
        {&interrupt, "???"},
    };
    for (const auto& row : rows)
    {
        cSourceWriter writer;
        row.call->WriteParameters(writer);
        EXPECT_EQ(Str(writer.GetText()), row.parameters) << row.call->GetClass()->GetName().GetString();
    }
    const struct
    {
        const char* className;
        const char* scriptName;
    } names[] = {{"cUMount", "Unit.Mount"},
                 {"cUUnmount", "Unit.Unmount"},
                 {"cUUnmountSoldier", "Unit.UnmountSoldier"},
                 {"cUAddPassenger", "Unit.AddPassenger"},
                 {"cUClearPassengers", "Unit.ClearPassengers"},
                 {"cUClearPassengerContainer", "Unit.ClearPassengerContainer"},
                 {"cUAddToPassengerContainer", "Unit.AddToPassengerContainer"},
                 {"cUHeal", "Unit.Heal"},
                 {"cUHealing", "Unit.Healing"},
                 {"cURemoveTrap", "Unit.RemoveTrap"},
                 {"cUPlayAnim", "Unit.PlayAnim"},
                 {"cUInterruptMovement", "Unit.InterruptMovement"},
                 {"cUSetPinpointMode", "Unit.SetPinpointMode"}};
    for (const auto& row : names)
    {
        const cClass* metaclass = cClass::FindClass(row.className);
        // The lines below use the metaclass, so an unknown class has to end the test here.
        ASSERT_NE(metaclass, nullptr) << row.className;
        std::unique_ptr<cESDebug> call(static_cast<cESDebug*>(metaclass->CreateObject()));
        // Searching backwards from position 0 can only match at the very start. The added
        // parenthesis keeps Unit.Heal from matching Unit.Healing, and Unit.Unmount from matching
        // Unit.UnmountSoldier.
        EXPECT_EQ(Source(*call).rfind(std::string(row.scriptName) + "(", 0), 0u) << Source(*call);
        EXPECT_TRUE(cClass::IsDerivedFrom(cUUnit::GetStaticClass(), metaclass)) << row.className;
    }
}
