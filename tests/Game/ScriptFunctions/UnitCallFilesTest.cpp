// An event holding one node of every unit value function and condition, as
// the event files store it: written, read back and written again it is the
// same text and prints the same script, arguments and settings included.
#include "Common/Script/ESBranches.h"
#include "Common/Script/ESConditions.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESTextStatements.h"
#include "Game/ScriptFunctions/UnitConditions.h"
#include "Game/ScriptFunctions/UnitGeometryQueries.h"
#include "Game/ScriptFunctions/UnitStateQueries.h"
#include "ScriptCallTestSupport.h"
#include "SquadCallScene.h"
#include "UnitCallNodes.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <string>

namespace
{
// Gives the node up as a raw pointer, because the setters and lists that receive it take raw
// pointers. Arguments left out stay null, and the defaulted template parameters give them a type.
template <class X, class tFirst = cCommandTargetReturn, class tSecond = cCommandTargetReturn>
X* UnitCallOf(tFirst* argument = nullptr, tSecond* second = nullptr)
{
    return UnitCall<X>(argument, second).release();
}

// The event's list takes procedures only, so a condition is carried by an If statement. Its body
// stays empty, as the event is printed and stored but never run.
cESProcedure* When(cESCondition* condition)
{
    auto* statement = new cESIf;
    statement->SetCondition(condition);
    return statement;
}

// An integer value has to sit inside a condition before it can go into an If. The 1 it is compared
// with has no bearing on the test.
cESProcedure* WhenEqual(cESFInt* value)
{
    auto* equals = new cESCNumEquals;
    equals->SetValue1(value);
    equals->SetValue2(new cESFIntConst(1));
    return When(equals);
}

cESProcedure* WhenBelow(cESFFloat* value)
{
    auto* less = new cESCNumLessFloat;
    less->SetValue1(value);
    less->SetValue2(new cESFFloatConst(1));
    return When(less);
}

// Builds the event by kind of result, since each kind needs its own wrapper: integers, floats,
// conditions, and last a string. Everything is appended with -1, so the printed script follows the
// order written here. The caller takes over the event.
cESEvent* EveryUnitCall()
{
    auto* event = new cESEvent;
    event->SetName("Units");
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    // The element type is spelled out because the nodes are of different classes, and a plain
    // braced list could not settle on one common pointer type.
    for (cESFInt* value : std::initializer_list<cESFInt*>{
             UnitCallOf<cUGetUnitType>(UnitNamed("Alpha_0")), new cUGetMovementStyle, new cUGetPrevMovementStyle,
             new cUGetAggressionLevel, new cUGetCommandType, new cUGetCommandState, new cUGetCommandSubState,
             new cUGetCommandIntParam, UnitCallOf<cUGetTurnAngle>(new cGetThisUnit),
             UnitCallOf<cUGetOrderByDistance>(UnitCallOf<cUGetUnitPos>(UnitNamed("Bravo_0"))),
             UnitCallOf<cUGetMountOrder>(UnitNamed("Alpha_1"), new cUGetCommandTarget),
             UnitCallOf<cUGetAssaultRangeMax>(new cUGetAttackTarget), UnitCallOf<cUGetAssaultRangeMin>(),
             UnitCallOf<cUCalcAccuracy>(new cUGetSquadAttackTarget), new cUGetWeaponMinFiringAcc,
             new cUGetWeaponMaxFiringAcc, new cUGetWeaponAvgFiringAcc})
        list.Insert(WhenEqual(value), -1);
    // Built ahead of the list because its DummyName has to be set on the concrete class; inside
    // the list it is only a cESFFloat pointer.
    auto* dummy = UnitCallOf<cUGetDummyDirection>(UnitNamed("Alpha_0"));
    dummy->SetDummyName("Head");
    for (cESFFloat* value : std::initializer_list<cESFFloat*>{
             UnitCallOf<cUGetSpeed>(UnitNamed("Alpha_0")), new cUGetHPMultiplier, dummy,
             UnitCallOf<cUGetDistanceFromMoveTarget>(new cUGetSquadLastKnownTargetPos)})
        list.Insert(WhenBelow(value), -1);
    // This makes a chain three nodes deep, the reachable check around the dummy position around
    // ThisUnit, so nested arguments are stored as well. The style 3 is looked for in the saved
    // text at the end.
    auto* dummyPos = UnitCallOf<cUGetDummyPos>(new cGetThisUnit);
    dummyPos->SetDummyName("Muzzle");
    auto* reachable = UnitCallOf<cUIsTargetReachable>(dummyPos);
    reachable->SetMovementStyle(3);
    auto* lineOfSight = new cUHasLineOfSight;
    lineOfSight->SetArgument(UnitNamed("Alpha_0"));
    lineOfSight->SetSecond(UnitNamed("Charlie_0"));
    auto* underAttack = new cUIsUnderAttack;
    underAttack->SetArgument(new cGetAttackedUnit);
    // cUCanAttack leaves its first argument empty and sets only the second. The null needs the
    // cast, because the template cannot deduce a pointer type from a bare nullptr.
    for (cESCondition* condition : std::initializer_list<cESCondition*>{
             UnitCallOf<cUIsEqual>(UnitNamed("Alpha_0")),
             UnitCallOf<cUHasLineOfFire>(UnitNamed("Alpha_0"), UnitCallOf<cUGetUnitPos>(new cGetThisUnit)), lineOfSight,
             UnitCallOf<cUIsFrozen>(SquadNamed("Alpha")), UnitCallOf<cUCanMount>(UnitNamed("Alpha_0"), SquadNamed("Bravo")),
             new cUHasShotInLastFrame, new cUIsAnyMemberFiring, new cUIsUserCommand, underAttack, new cUIsTurnCompleted,
             new cUIsInShootAngle, new cUHasTriggered, new cUHasFireCompleted,
             UnitCallOf<cUCanAttack>(static_cast<cCommandTargetReturn*>(nullptr), UnitNamed("Charlie_0")), new cUIsMoveTargetReached,
             UnitCallOf<cUIsUnitInLOSBySide>(UnitNamed("Charlie_0")), UnitCallOf<cUIsUnitInLOS>(UnitNamed("Charlie_1")),
             UnitCallOf<cUIsSquadLOS>(SquadNamed("Charlie")), reachable,
             UnitCallOf<cUIsInShootRange>(UnitNamed("Charlie_0")),
             UnitCallOf<cUIsIdealShootPosition>(UnitNamed("Charlie_0"))})
        list.Insert(When(condition), -1);
    // A unit name is a string and fits neither comparison, so it is stored as the argument that %1
    // stands for in a log statement.
    auto* log = new cESLogEvent;
    log->SetLog("%1");
    log->GetStrings().Insert(new cUGetUnitName, -1);
    list.Insert(log, -1);
    return event;
}

std::string UnitEventSource(const cESEvent& event) { return Str(event.GetSourceText(false)); }
} // namespace

// The event goes from memory to a file, into a second collection and out to another file.
// Comparing the prints finds arguments lost in reading, and comparing the files finds settings
// that the print may not show.
TEST_F(SquadCallTest, EveryUnitCallWritesReadsBackAndWritesAlike)
{
    // The guard points the data root at the temporary tree, so both files land there. It is
    // declared after the tree and therefore ends before the tree does.
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cESGlobalEvents events(kLevelEventCollection);
    events.Add("Units", EveryUnitCall());
    const std::string printed = UnitEventSource(*events.GetEvent("Units"));
    ASSERT_TRUE(cESGlobalEvents::SaveEvents(&events, "first.events"));
    const std::string text = tree.Read("first.events");

    cESGlobalEvents again(kLevelEventCollection);
    again.LoadEvents("first.events");
    // Loading gives no result to check here, so problems are looked for among the scene's
    // collected errors before the event is used.
    EXPECT_TRUE(scene.TakeErrors().empty());
    ASSERT_NE(again.GetEvent("Units"), nullptr);
    EXPECT_EQ(UnitEventSource(*again.GetEvent("Units")), printed);
    ASSERT_TRUE(cESGlobalEvents::SaveEvents(&again, "second.events"));
    EXPECT_EQ(tree.Read("second.events"), text);
    // Two equal prints could both lack the same argument, so a few calls are also spelled out in
    // full. They cover a setting beside an argument, two arguments, and an empty first argument,
    // which prints as "ThisUnit" in quotes.
    for (const char* expected : {"Unit.GetDummyDirection(Entity:Unit.GetByName(Alpha_0), DummyName:'Head')",
                                 "Unit.HasLineOfSight(Unit.GetByName(Alpha_0) At Unit.GetByName(Charlie_0))",
                                 "Unit.CanAttack(\"ThisUnit\",Unit.GetByName(Charlie_0))",
                                 "Unit.GetMountOrder(Vehicle: Unit.GetByName(Alpha_1), Passenger: Unit.GetCommandTarget())"})
        EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
    // This looks in the stored file and not in the printed script, since the style is kept there
    // as a property of its own.
    EXPECT_NE(text.find("MovementStyle = 3"), std::string::npos);
}
