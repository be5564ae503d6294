// The unit value functions on a world of real squads: how each finds its
// unit, its answer and its neutral answer, the "Return" variable, the
// weapon chosen by "WeaponType", and the printed forms.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Truck.h"
#include "Game/Entities/Weapon.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "Game/ScriptFunctions/UnitConditions.h"
#include "Game/ScriptFunctions/UnitGeometryQueries.h"
#include "Game/ScriptFunctions/UnitStateQueries.h"
#include "ScriptCallTestSupport.h"
#include "SquadCallScene.h"
#include "UnitCallNodes.h"
#include "TestSupport/ThrownMessage.h"

#include <memory>

namespace
{
class UnitQueries : public SquadCallTest
{
protected:
    cUnit& Alpha(int index) { return *alpha.GetMember(index); }
    const cObject* ReturnOf(cESVirtualMachine& machine) { return machine.GetVariable("Return"); }

    // Rifle: Primary, ranges 10..50, accuracy 40 at 10 and 90 at 50, firing 30..45.
    // Pistol: Secondary (style 8) firing 45..30.
    void Arm()
    {
        scene.host.LoadWeaponTypes(
            TableRow("Rifle", "cWeaponType",
                     "MinRange = 10\r\nMaxRange = 50\r\nAccMin = 40\r\nAccMax = 90\r\nAssaultRangeMin = 3\r\n"
                     "AssaultRangeMax = 30\r\nMinFiringAcc = 30\r\nMaxFiringAcc = 45\r\n") +
            TableRow("Pistol", "cWeaponType", "Style = 8\r\nMinFiringAcc = 45\r\nMaxFiringAcc = 30\r\n"));
        scene.host.xpTable = scene.host.LoadTable<cUnitXPTable>(
            TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nAccuracyModifier = 2\r\n"));
        for (const char* type : {"Rifle", "Pistol", "Missing"})
        {
            auto* weapon = new cWeapon;
            weapon->SetWeaponTypeName(type);
            Alpha(0).InsertWeapon(weapon, -1);
        }
    }
    void ChooseStyle(int style) { unitMachine.SetVariable("WeaponType", new cESFIntConst(style), kVarOwned); }
};
} // namespace

TEST_F(UnitQueries, TheGroupsAreNeverMadeByNameAndEveryCallIsFiledByItsScriptName)
{
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cESCUnit")->CreateObject(); }),
              "cESCUnit cannot be created indirectly.");
    const struct
    {
        const char* className;
        const char* scriptName;
    } calls[] = {{"cUGetUnitName", "Unit.GetName"},
                 {"cUGetSquadLastKnownTargetPos", "Unit.GetSquadLastKnownTargetPos"},
                 {"cUGetDistanceFromMoveTarget", "Global.Unit.GetDistanceFromMoveTarget"},
                 {"cUGetAssaultRangeMax", "Global.Unit.GetAssaultRangeMax"},
                 {"cUGetWeaponAvgFiringAcc", "Unit.GetWeaponAvgFiringAcc"},
                 {"cUIsIdealShootPosition", "Unit.IsIdealShootPosition"}};
    for (const auto& call : calls)
    {
        cClass* metaclass = cClass::FindClass(call.className);
        ASSERT_NE(metaclass, nullptr) << call.className;
        const std::unique_ptr<cObject> object(metaclass->CreateObject());
        if (const auto* node = dynamic_cast<const cESDebug*>(object.get()))
        {
            EXPECT_EQ(Str(node->GetScriptName()), call.scriptName);
        }
    }
    EXPECT_TRUE(cClass::IsDerivedFrom(cClass::FindClass("cESCUnit"), cClass::FindClass("cUIsEqual")));
    EXPECT_EQ(Str(cUIsFrozen().GetCategory()), "Conditions");
    EXPECT_EQ(Str(cUGetSpeed().GetCategory()), "Functions");
}

TEST_F(UnitQueries, SpeedAndHealthReadTheNamedUnitOrThisUnitAndNothingElse)
{
    Alpha(0).SetSpeed(3.5f);
    Alpha(1).SetSpeed(7.0f);
    cESContext unit = UnitContext(), world = WorldContext();
    EXPECT_EQ(cUGetSpeed().GetFloat(&unit), 3.5f) << "ThisUnit for an empty Entity";
    EXPECT_EQ(cUGetSpeed().GetFloat(&world), 0.0f);
    EXPECT_EQ(UnitCall<cUGetSpeed>(UnitNamed("Alpha_1"))->GetFloat(&world), 7.0f);
    for (cCommandTargetReturn* other : {static_cast<cCommandTargetReturn*>(SquadNamed("Alpha")),
                                        static_cast<cCommandTargetReturn*>(new cTestPoint({1, 1, 0})),
                                        static_cast<cCommandTargetReturn*>(UnitNamed("Nobody"))})
        EXPECT_EQ(UnitCall<cUGetSpeed>(other)->GetFloat(&unit), 0.0f) << "no fallback to ThisUnit";
    EXPECT_FLOAT_EQ(cUGetHPMultiplier().GetFloat(&unit), Alpha(0).GetHPMultiplier());
    EXPECT_EQ(PrintedForm(cUGetSpeed()), "Unit.GetSpeed(???)");
    EXPECT_EQ(PrintedForm(*UnitCall<cUGetHPMultiplier>(UnitNamed("Alpha_1"))), "Unit.GetHPMultiplier(Unit.GetByName(Alpha_1))");
}

TEST_F(UnitQueries, UnitTypeTellsTheKindsApartAndWritesNoArgument)
{
    const auto soldierKind = MakeKind<cSoldier>("SoldierKind");
    const auto tankKind = MakeKind<cTank>("TankKind");
    const auto rifleman = PlaceKind(*soldierKind, "Rifleman");
    const auto tank = PlaceKind(*tankKind, "Tank");
    cESContext unit = UnitContext();
    EXPECT_EQ(UnitCall<cUGetUnitType>(Named("Rifleman"))->GetInt(&unit), 1);
    EXPECT_EQ(UnitCall<cUGetUnitType>(Named("Tank"))->GetInt(&unit), 2);
    EXPECT_EQ(UnitCall<cUGetUnitType>(Named("Alpha_0"))->GetInt(&unit), 0) << "a plain unit";
    EXPECT_EQ(cUGetUnitType().GetInt(&unit), 0) << "an empty Entity is not ThisUnit";
    EXPECT_EQ(PrintedForm(*UnitCall<cUGetUnitType>(Named("Tank"))), "Unit.GetUnitType()");
}

TEST_F(UnitQueries, ThisUnitsStateCommandAndTargets)
{
    cUnit& unit = Alpha(0);
    unit.SetActualMovementStyle(3);
    unit.SetPreviousMovementStyle(1);
    unit.SetCommandState(4);
    unit.SetCommandSubState(6);
    cAICommand command;
    command.SetType(5);
    command.SetIntParam(12);
    command.SetTarget(cCommandTarget(tVec3<float>{7, 8, 0}));
    unit.SetCommand(command);
    unit.SetAttackTarget(cCommandTarget(charlie.GetMember(0)));
    cESContext context = UnitContext(), squad = SquadContext(alpha);

    const struct
    {
        std::unique_ptr<cESFInt> call;
        int ofThisUnit;
    } rows[] = {{std::make_unique<cUGetMovementStyle>(), 3},  {std::make_unique<cUGetPrevMovementStyle>(), 1},
                {std::make_unique<cUGetCommandState>(), 4},   {std::make_unique<cUGetCommandSubState>(), 6},
                {std::make_unique<cUGetCommandIntParam>(), 12}, {std::make_unique<cUGetCommandType>(), 5}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.call->GetInt(&context), row.ofThisUnit) << Str(row.call->GetScriptName());
        EXPECT_EQ(row.call->GetInt(&squad), -1) << Str(row.call->GetScriptName());
        EXPECT_EQ(PrintedForm(*row.call), Str(row.call->GetScriptName()) + "()");
    }
    EXPECT_EQ(scene.TakeErrors(), std::vector<std::string>{"[UGetCommandType] ThisUnit not found"})
        << "only the command type reports, once per evaluation";

    EXPECT_EQ(cUGetCommandTarget().GetCommandTarget(&context).GetPosition(), (tVec3<float>{7, 8, 0}));
    EXPECT_EQ(cUGetAttackTarget().GetCommandTarget(&context).GetEntity(), charlie.GetMember(0));
    EXPECT_EQ(cUGetAttackTarget().GetCommandTarget(&squad).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(cUGetSquadAttackTarget().GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(Str(cUGetUnitName().GetString(&context)), "Alpha_0");
    EXPECT_EQ(Str(cUGetUnitName().GetString(&squad)), "");
}

TEST_F(UnitQueries, AggressionIsLeftInReturnOnlyWhenThereIsAUnitInASquad)
{
    alpha.SetAggressionLevel(2);
    cESContext context = UnitContext();
    EXPECT_EQ(cUGetAggressionLevel().GetInt(&context), 2);
    const auto* stored = ObjectCast<cInt>(ReturnOf(unitMachine));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetValue(), 2);

    cESContext squad = SquadContext(alpha);
    alpha.GetMachine()->SetVariable("Return", new cInt(77), kVarOwned);
    EXPECT_EQ(cUGetAggressionLevel().GetInt(&squad), -1);
    EXPECT_EQ(ObjectCast<cInt>(ReturnOf(*alpha.GetMachine()))->GetValue(), 77) << "left as it was";

    Alpha(0).SetSquad(nullptr);
    EXPECT_EQ(cUGetAggressionLevel().GetInt(&context), -1) << "a unit outside any squad";
    EXPECT_EQ(cUGetSquadLastKnownTargetPos().GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
    Alpha(0).SetSquad(&alpha);
}

TEST_F(UnitQueries, SquadsLastKnownTargetPositionComesFromItsCommandManager)
{
    cSquadCommandManager* manager = alpha.GetCommandManager();
    ASSERT_NE(manager, nullptr);
    manager->SetLastKnownTargetPos(cCommandTarget(tVec3<float>{4, 5, 6}));
    cESContext context = UnitContext();
    EXPECT_EQ(cUGetSquadLastKnownTargetPos().GetCommandTarget(&context).GetPosition(), (tVec3<float>{4, 5, 6}));
}

TEST_F(UnitQueries, PositionFallsBackToThisUnitAndIsAlwaysLeftInReturn)
{
    Alpha(0).SetPos({3, 4, 5});
    cESContext context = UnitContext(), world = WorldContext();
    cUGetUnitPos pos;
    pos.SetArgument(UnitNamed("Nobody"));
    EXPECT_EQ(pos.GetPos(&context), (tVec3<float>{3, 4, 5})) << "a child that finds nothing falls back";
    EXPECT_EQ(ObjectCast<cVec3o>(ReturnOf(unitMachine))->GetVec(), (tVec3<float>{3, 4, 5}));

    worldMachine.SetVariable("Return", new cInt(1), kVarOwned);
    EXPECT_EQ(cUGetUnitPos().GetPos(&world), (tVec3<float>{0, 0, 0}));
    const auto* stored = ObjectCast<cVec3o>(ReturnOf(worldMachine));
    ASSERT_NE(stored, nullptr) << "replaced even without a unit";
    EXPECT_EQ(stored->GetVec(), (tVec3<float>{0, 0, 0}));

    EXPECT_EQ(cUGetUnitPos().GetCommandTarget(&context).GetType(), cCommandTarget::ePosition);
    EXPECT_TRUE(cUGetUnitPos().Run(&context, nullptr));
    EXPECT_EQ(PrintedForm(cUGetUnitPos()), "Unit.GetPos(ThisUnit)");
}

TEST_F(UnitQueries, TurnAngleIsTheHeadingInWholeDegrees)
{
    const auto call = UnitCall<cUGetTurnAngle>(UnitNamed("Alpha_1"));
    cESContext context = UnitContext();
    const struct
    {
        float direction;
        int degrees;
    } rows[] = {{0.0f, 90}, {1.0f, 32}, {1.5f, 4}, {1.6f, 358}, {3.0f, 278}, {-0.1f, 95}, {-3.0f, 261}};
    for (const auto& row : rows)
    {
        Alpha(1).SetDirection(row.direction);
        EXPECT_EQ(call->GetInt(&context), row.degrees) << row.direction;
    }
    EXPECT_EQ(cUGetTurnAngle().GetInt(&context), 0) << "no argument, no ThisUnit";
    EXPECT_EQ(PrintedForm(cUGetTurnAngle()), "Unit.GetTurnAngle(??)");
}

TEST_F(UnitQueries, DistanceFromTheMovementTargetIsZeroWithoutOne)
{
    const auto call = UnitCall<cUGetDistanceFromMoveTarget>(UnitNamed("Alpha_0"));
    cESContext context = UnitContext();
    Alpha(0).SetPos({500, 0, 0});
    Alpha(0).SetMovementTarget(cCommandTarget());
    EXPECT_EQ(call->GetFloat(&context), 0.0f);
    Alpha(0).SetMovementTarget(cCommandTarget(tVec3<float>{503, 4, 0}));
    EXPECT_FLOAT_EQ(call->GetFloat(&context), 5.0f);
    EXPECT_EQ(cUGetDistanceFromMoveTarget().GetFloat(&context), 0.0f);
}

TEST_F(UnitQueries, OrderByDistanceRanksThisUnitInItsSquad)
{
    cSquad& echo = scene.Add("Echo", 1, {0, 20, 0}, 3); // members at x = 0, 2, 4
    const auto rank = [&](int member, const tVec3<float>& target) {
        cESVirtualMachine machine; // a machine keeps the ThisUnit it found first
        machine.SetVariable("ThisUnit", echo.GetMember(member), kVarKept);
        cESContext context(&machine);
        return UnitCall<cUGetOrderByDistance>(new cTestPoint(target))->GetInt(&context);
    };
    EXPECT_EQ(rank(2, {5, 20, 0}), 0) << "the nearest";
    EXPECT_EQ(rank(0, {2, 20, 0}), 1) << "a tie with the third keeps member order";
    EXPECT_EQ(rank(2, {2, 20, 0}), 2);
    cESContext context = UnitContext();
    EXPECT_EQ(cUGetOrderByDistance().GetInt(&context), 0) << "no target";
    echo.GetMember(2)->SetSquad(nullptr);
    EXPECT_EQ(rank(2, {5, 20, 0}), 0) << "outside any squad";
    echo.GetMember(2)->SetSquad(&echo);
}

TEST_F(UnitQueries, WeaponValuesFollowTheWeaponTypeVariable)
{
    Arm();
    cESContext context = UnitContext(), world = WorldContext();
    const auto assaultMax = UnitCall<cUGetAssaultRangeMax>(UnitNamed("Alpha_0"));
    const auto assaultMin = UnitCall<cUGetAssaultRangeMin>(UnitNamed("Alpha_0"));
    EXPECT_EQ(assaultMax->GetInt(&context), 30);
    EXPECT_EQ(assaultMin->GetInt(&context), 3);
    EXPECT_EQ(cUGetWeaponMinFiringAcc().GetInt(&context), 30);
    EXPECT_EQ(cUGetWeaponMaxFiringAcc().GetInt(&context), 45);
    EXPECT_EQ(cUGetWeaponAvgFiringAcc().GetInt(&context), 37);

    ChooseStyle(8);
    EXPECT_EQ(cUGetWeaponAvgFiringAcc().GetInt(&context), 38) << "45 and 30";
    ChooseStyle(9); // a style of no weapon the unit has (the "Missing" type is not in the table)
    EXPECT_EQ(assaultMax->GetInt(&context), 0);
    EXPECT_EQ(assaultMin->GetInt(&context), -1);
    for (auto* call : {static_cast<cESFInt*>(new cUGetWeaponMinFiringAcc), static_cast<cESFInt*>(new cUGetWeaponMaxFiringAcc),
                       static_cast<cESFInt*>(new cUGetWeaponAvgFiringAcc)})
    {
        EXPECT_EQ(call->GetInt(&context), -1);
        delete call;
    }
    EXPECT_EQ(cUGetWeaponAvgFiringAcc().GetInt(&world), -1);
    EXPECT_EQ(cUGetAssaultRangeMax().GetInt(&context), 0) << "an empty Unit";
    EXPECT_EQ(cUGetAssaultRangeMin().GetInt(&context), -1);
}

TEST_F(UnitQueries, AccuracyFollowsTheDistanceCurveAndIsCappedAt100)
{
    Arm();
    cESContext context = UnitContext();
    const auto accuracyAt = [&](const tVec3<float>& point) {
        return UnitCall<cUCalcAccuracy>(new cTestPoint(point))->GetInt(&context);
    };
    EXPECT_EQ(accuracyAt({5, 0, 0}), 80) << "below MinRange: 40 times the experience factor 2";
    EXPECT_EQ(accuracyAt({20, 0, 0}), 100) << "(40 + 50 / 4) x 2 = 105, capped";
    scene.host.xpTable = scene.host.LoadTable<cUnitXPTable>(
        TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nAccuracyModifier = 1\r\n"));
    EXPECT_EQ(accuracyAt({20, 0, 0}), 52) << "40 + 50 x 10 / 40 = 52.5";
    EXPECT_EQ(accuracyAt({0, 50, 0}), 90) << "at MaxRange";
    EXPECT_EQ(cUCalcAccuracy().GetInt(&context), -1) << "no target";
    ChooseStyle(9);
    EXPECT_EQ(accuracyAt({5, 0, 0}), -1) << "no weapon of the style";
}

TEST_F(UnitQueries, DummiesOfEntitiesWithoutAModelGiveNothing)
{
    cESContext context = UnitContext();
    cUGetDummyPos pos;
    pos.SetArgument(UnitNamed("Alpha_0"));
    pos.SetDummyName("Head");
    EXPECT_EQ(pos.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty);
    cUGetDummyDirection direction;
    direction.SetArgument(UnitNamed("Alpha_0"));
    EXPECT_EQ(direction.GetFloat(&context), 0.0f);
    EXPECT_EQ(PrintedForm(pos), "Unit.GetDummyPos(Entity:Unit.GetByName(Alpha_0), DummyName:'Head')");
    EXPECT_EQ(PrintedForm(cUGetDummyDirection()), "Unit.GetDummyDirection(Entity:<NULL>, DummyName:'')");
}

TEST_F(UnitQueries, MountOrderIsThePassengersPlaceInTheVehicle)
{
    const auto truckKind = MakeKind<cTruck>("TruckKind");
    const auto truck = PlaceKind(*truckKind, "Truck");
    truck->SetPos({10, 0, 0});
    truck->AddToPassengerContainer(Alpha(0)); // 10 away
    truck->AddToPassengerContainer(Alpha(1)); // 8 away: first
    cESContext context = UnitContext();
    cUGetMountOrder order;
    order.SetArgument(Named("Truck"));
    EXPECT_EQ(order.GetInt(&context), 1) << "ThisUnit for an empty Passenger";
    order.SetSecond(UnitNamed("Alpha_1"));
    EXPECT_EQ(order.GetInt(&context), 0);
    order.SetSecond(UnitNamed("Bravo_0"));
    EXPECT_EQ(order.GetInt(&context), 0) << "not aboard reads as the first place";
    order.SetSecond(SquadNamed("Alpha"));
    EXPECT_EQ(order.GetInt(&context), 0) << "a squad passenger";
    order.SetSecond(nullptr);
    order.SetArgument(UnitNamed("Alpha_1"));
    EXPECT_EQ(order.GetInt(&context), 0) << "a plain unit is no vehicle";
    EXPECT_EQ(PrintedForm(cUGetMountOrder()), "Unit.GetMountOrder(Vehicle: NULL, Passenger: NULL)");
}
