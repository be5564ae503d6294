// An event holding one node of every squad and world call class, as the
// event files store it: written, read back and written again it is the same
// text and prints the same script; hidden labels are not written.
#include "Common/Script/ESBranches.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/Script/ESTextStatements.h"
#include "Game/ScriptFunctions/CameraCalls.h"
#include "Game/ScriptFunctions/EntityValueCalls.h"
#include "Game/ScriptFunctions/GlobalCalls.h"
#include "Game/ScriptFunctions/InterfaceCalls.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "Game/ScriptFunctions/MessageCalls.h"
#include "Game/ScriptFunctions/MissionCalls.h"
#include "Game/ScriptFunctions/RetreatCalls.h"
#include "Game/ScriptFunctions/ScriptTimers.h"
#include "Game/ScriptFunctions/SoundEventCalls.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadConditions.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "Game/ScriptFunctions/SquadTableCalls.h"
#include "Game/ScriptFunctions/WorldEventCalls.h"
#include "SquadCallScene.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <string>

namespace
{
// Makes a node and hangs the given children under their property names; with no pairs the node
// keeps its defaults. Children are passed as plain cObject pointers, so the compiler does not
// notice a child of the wrong kind for a property. The caller must put the result into a tree, as
// nothing here deletes it.
template <class T>
T* CallOf(std::initializer_list<std::pair<const char*, cObject*>> nodes = {})
{
    T* call = new T;
    for (const auto& [property, node] : nodes)
        AddNodeOf(*call, property, node);
    return call;
}

// An event's list takes statements, so an integer value has to be wrapped in one to be stored. All
// of them assign to the same "V", which does no harm because the event is printed and saved here,
// not run.
cESIntToVar* IntToVar(cESFInt* value)
{
    auto* statement = new cESIntToVar;
    statement->SetVariableName("V");
    statement->SetValue(value);
    return statement;
}

// Does for conditions what IntToVar does for integers: the condition gets into the list as the
// condition of an if with nothing else set.
cESIf* IfOf(cESCondition* condition)
{
    auto* statement = new cESIf;
    statement->SetCondition(condition);
    return statement;
}

// One node of every class, the value kinds as arguments of statements.
cESEvent* EveryCall()
{
    auto* event = new cESEvent;
    // The name must be the one under which ExpectRoundTrip adds the event and looks it up again.
    event->SetName("Every");
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    auto* variable = new cScriptVar;
    variable->SetVarName("Seen");
    // A node has one place in the tree, so every further use of the squad "Alpha" below makes a
    // node of its own instead of sharing this one.
    auto* byName = SquadNamed("Alpha");
    auto* nearest = CallOf<cSGetNearestEnemySquad>({{"Squad", new cSGetByThisUnit}});
    // The tree reads as normalize(vec3) + rotate(nearest * 2, direction(command target) +
    // dot(single member, a - b)). Its values do not matter, only that such deep nesting of value
    // calls is written and read back in the same shape.
    auto* sum = CallOf<cMAddVectors>(
        {{"Arg1", CallOf<cMNormalizeVector>({{"Arg1", CallOf<cMVec3>()}})},
         {"Arg2", CallOf<cMRotateVector>(
                      {{"Arg1", CallOf<cMMulVector>({{"Arg1", nearest}, {"Arg2", new cESFFloatConst(2)}})},
                       {"Arg2", CallOf<cMAddFloat>({{"Arg1", CallOf<cMGetDirection>({{"Arg1", CallOf<cSGetCommandTarget>()}})},
                                                    {"Arg2", CallOf<cMDotProduction>(
                                                                 {{"Arg1", CallOf<cSGetSingleMember>({{"Squad", byName}})},
                                                                  {"Arg2", CallOf<cMSubVectors>()}})}})}})}});
    // This statement holds both the variable "Seen" and the whole vector tree, and its start is
    // what the first test looks for in the printed script.
    auto* command = CallOf<cSSetCommand>({{"Squad", CallOf<cSGetByVariable>({{"VariableName", variable}})}, {"Target", sum}});
    command->SetIntParam(7);
    list.Insert(command, -1);
    list.Insert(new cSProcessNextTask, -1);
    list.Insert(CallOf<cSClearTaskList>({{"Squad", new cSGetByThisSquad}}), -1);
    list.Insert(new cSSetForceTaskExec, -1);
    auto* control = CallOf<cSEnablePlayerControl>({{"Squad", SquadNamed("Bravo")}});
    list.Insert(control, -1);
    list.Insert(new cSSetMovementStyle, -1);
    auto* formation = new cSSetFormation;
    formation->SetName("Line");
    list.Insert(formation, -1);
    list.Insert(CallOf<cSSetAggressionLevel>({{"Level", CallOf<cSEnumAggressionLevel>()}}), -1);
    list.Insert(CallOf<cSRespawn>({{"Squad", SquadNamed("Charlie")}}), -1);
    list.Insert(CallOf<cSRequestHelp>({{"Target", SquadNamed("Delta")}, {"Squad", SquadNamed("Alpha")}}), -1);
    // The list's type is spelled out because the nodes are of different classes, from which a
    // braced list cannot deduce a common base. The same holds for the other loops of this kind
    // below.
    for (cESFInt* value : std::initializer_list<cESFInt*>{
             new cSGetMovementStyle, new cSGetAggressionLevel, new cSHelpReasonEnum,
             CallOf<cSGetCommand>({{"Squad", SquadNamed("Alpha")}}), new cSGetGoalState, new cTGetTimerValue,
             CallOf<cESFIntFromMember>({{"Object", SquadNamed("Alpha")}})})
        list.Insert(IntToVar(value), -1);
    auto* log = new cESLogEvent;
    // The text has two placeholders, and two string nodes follow, one left at its defaults and one
    // with an entity argument.
    log->SetLog("%1 %2");
    log->GetStrings().Insert(new cSGetSquadName, -1);
    log->GetStrings().Insert(CallOf<cSGetEntityName>({{"Entity", SquadNamed("Alpha")}}), -1);
    list.Insert(log, -1);
    auto* start = new cTStartTimer;
    // This timer statement gets a name while the three after it keep their defaults, so both a set
    // and an unset name go through the file.
    start->SetTimerName("Intro");
    list.Insert(start, -1);
    list.Insert(new cTPauseTimer, -1);
    list.Insert(new cTResumeTimer, -1);
    list.Insert(new cTTimer, -1);
    auto* global = new cSSetGlobalState;
    global->SetState("COMPLETED");
    list.Insert(global, -1);
    list.Insert(new cSSetObjectiveState, -1);
    list.Insert(new cSAddObjective, -1);
    list.Insert(new cSRemoveObjective, -1);
    list.Insert(new cSGoal, -1);
    list.Insert(new cSSetGoalState, -1);
    list.Insert(IfOf(new cSIsThisGoalCurrent), -1);
    list.Insert(IfOf(new cSCGoal), -1);
    return event;
}

// One node of each class of the conditions, sounds, tables, global and
// message calls, the value kinds as arguments.
cESEvent* EveryWorldCall()
{
    auto* event = new cESEvent;
    event->SetName("Every");
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    // Several value classes, such as cSGetSountEventPos, cSquadTableSelectFirst and
    // cGetNearestPanicPoint, appear in this event just as arguments of these conditions. Dropping
    // such an argument would drop its class from the test.
    for (cESCondition* condition : std::initializer_list<cESCondition*>{
             CallOf<cSIsDead>({{"Squad", SquadNamed("Alpha")}}), new cSIsActive, new cSIsIdle, new cSHasTask,
             CallOf<cSIsAnyMemberMoving>({{"Squad", SquadNamed("Bravo")}}), new cSIsForceTaskExecMode,
             new cSIsGuardMode, CallOf<cSIsIdealDefendPosition>({{"SourceTerrainTypeEntity", new cSGetSountEventPos}}),
             new cSCanReact, new cSIsEnemyUnitInLOS, new cSIsSoundEventAndSeek, new cSIsSoundEventNotInRegistry,
             new cSHasSoundEventType, CallOf<cSIsEventInRegistry>({{"Entity", new cSquadTableSelectFirst}}),
             CallOf<cGIsSquadDetonateClaymore>({{"Squad", SquadNamed("Alpha")}}), new cGIsSquadPlaceClaymore,
             new cGIsSquadTargeted, CallOf<cGSquadLookSquad>({{"TargetSquad", SquadNamed("Delta")}}),
             new cGSquadHasShootMe, new cESIsPlayerControlEnabled, new cESIsMessageQueueEmpty, new cSDelay,
             CallOf<cWIsInRange>({{"Waypoint", new cGetNearestPanicPoint}})})
        list.Insert(IfOf(condition), -1);
    // The iterators go in through the table statement's own insert methods.
    // cSTIWeaponLevelAppropriate has to stay first, because the expected script shows it right
    // after the opening bracket of Widen.
    auto* widen = new cSquadTableWiden;
    for (cSquadTableIterator* iterator : std::initializer_list<cSquadTableIterator*>{
             new cSTIWeaponLevelAppropriate, new cSTIAttackMy, new cSTIVisible, new cSTILOS, new cSTIHear,
             new cSTILook, CallOf<cSTIIsInRange>({{"MinRange", new cESFIntConst(10)}})})
        widen->InsertWiden(iterator, -1);
    auto* tighten = new cSquadTableTighten;
    // A second cSTILOS node, as the first one already belongs to the widen statement.
    tighten->InsertTighten(new cSTILOS, -1);
    // The two table statements filled above join the list here. The selectors cSSEAllDamageToMe
    // and cSSEDistance are covered as "BestBy" arguments, not as statements.
    for (cESProcedure* statement : std::initializer_list<cESProcedure*>{
             new cSquadTableClear, widen, tighten, CallOf<cSquadTableLogSelected>({{"BestBy", new cSSEAllDamageToMe}}),
             new cSRotateToNearestSoundSource, CallOf<cSSoundInsertToRegistry>({{"LifeTime", new cSGetSoundEventType}}),
             CallOf<cSRegisterEvent>({{"Entity", CallOf<cSquadTableSelectBestBy>({{"BestBy", new cSSEDistance}})}}),
             new cSUpdateEvent, new cGSChangeOwner, new cSSetAIMode, new cGResetSquad, new cGSResetStamina,
             new cSPlaySound, new cESSetWatchedName, new cESStartSong, new cESStartStyleSong,
             new cESAddStartingMissionObjectives, new cESSayMessage})
        list.Insert(statement, -1);
    for (cESFInt* value : std::initializer_list<cESFInt*>{
             new cSquadTableGetNoOfSelected, new cGGetSumAmmo, new cGUGetAmmo, new cGGetSquadVisiblyModifier,
             new cGGetDeadUnitCount, new cGGetWeaponMinRange, new cGGetWeaponMaxRange, new cGGetClickCounter,
             new cGetSquadHidingModifier, new cGetHidingModifier})
        list.Insert(IntToVar(value), -1);
    return event;
}

// One node of each class of the camera, interface, event-queue and
// player-control calls.
cESEvent* EveryStageCall()
{
    auto* event = new cESEvent;
    event->SetName("Every");
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    // "Time" is left out on purpose of the check below, which expects the default of 20 in the
    // printed script beside the values given here.
    auto* state = CallOf<cSSetCameraState>({{"Target", SquadNamed("Alpha")},
                                            {"Rotation", new cESFFloatConst(90)},
                                            {"CircleSpeed", new cESFFloatConst(0.5f)},
                                            {"PitchTime", new cESFIntConst(5)}});
    state->SetLink(true);
    state->SetAddToQueue(false);
    state->SetNote("opening shot");
    auto* isEvent = new cGEQIsEvent;
    // Printed as the number followed by its name, 9 - "UNIT_DESTROYED", which the last check of
    // the stage test relies on.
    isEvent->SetEvent(9);
    auto* text = new cSUserInterfaceTextScreenOn;
    text->SetMessage("TITLE");
    auto* control = new cMEnablePlayerControl;
    control->SetEnabled(false);
    auto* border = new cSSetCameraBorderLimit;
    border->SetLimit(true);
    // cSSetCameraPos comes twice, once bare and once with a "Target", so that an empty argument
    // and a filled one are both stored.
    for (cESProcedure* statement : std::initializer_list<cESProcedure*>{
             new cSCamera, state, new cSStoreCamerastate, new cSSetCameraPos,
             CallOf<cSSetCameraRotate>({{"Target", CallOf<cSGetCameraPosition>()}, {"Rotate", new cSGetDistanceFromTarget}}),
             CallOf<cSLinkCameraToTarget>({{"Target", SquadNamed("Bravo")}}), new cSSetCameraDistance,
             new cSSetCameraMaxSpeed, border, new cSSetFreeCameraMode, text, new cSUserInterfaceTextScreenOff,
             new cSUserInterfaceSwitchOn, new cSUserInterfaceSwitchOff, control,
             CallOf<cSSetCameraPos>({{"Target", CallOf<cSGetCameraPos>()}})})
        list.Insert(statement, -1);
    list.Insert(IfOf(new cESIsTargetReached), -1);
    list.Insert(IfOf(isEvent), -1);
    return event;
}

// Both sides of the comparison in ExpectRoundTrip go through here, so they are printed with the
// same flag and can differ only by the event.
std::string EventSource(const cESEvent& event) { return Str(event.GetSourceText(false)); }

// Saves the event, reads it back and saves it again: the same text both
// times and the same printed script; no error; no hidden label written.
// Gives the printed script.
std::string ExpectRoundTrip(cESEvent* event, cAITestScene& scene)
{
    // The file names below are relative to this temporary tree, which the guard makes the data
    // root. The guard is declared after the tree and is therefore undone before the tree goes.
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cESGlobalEvents events(kLevelEventCollection);
    events.Add("Every", event);
    // Printed before the first save, so this is the script of the nodes as they were built, and
    // the event read back is measured against it.
    const std::string printed = EventSource(*events.GetEvent("Every"));
    EXPECT_TRUE(cESGlobalEvents::SaveEvents(&events, "first.events"));
    const std::string text = tree.Read("first.events");
    EXPECT_EQ(text.find("TargetName"), std::string::npos) << "the hidden label is not written";

    // A fresh collection of the same kind, so whatever it holds after the load can have come only
    // from the file.
    cESGlobalEvents again(kLevelEventCollection);
    again.LoadEvents("first.events");
    EXPECT_TRUE(scene.TakeErrors().empty());
    // Without the event the next lines would dereference null. The ASSERT macros cannot be used in
    // a function that returns a value, so the failure is added by hand and the function returns
    // early.
    if (!again.GetEvent("Every"))
    {
        ADD_FAILURE() << "not read back";
        return printed;
    }
    EXPECT_EQ(EventSource(*again.GetEvent("Every")), printed);
    EXPECT_TRUE(cESGlobalEvents::SaveEvents(&again, "second.events"));
    // Goes further than comparing the scripts: a value that was written but lost on reading shows
    // up as a difference here, even if the printed script does not contain it.
    EXPECT_EQ(tree.Read("second.events"), text);
    return printed;
}
} // namespace

TEST_F(SquadCallTest, EveryCallWritesReadsBackAndWritesAlike)
{
    const std::string printed = ExpectRoundTrip(EveryCall(), scene);
    // The round trip alone would accept a script that is wrong in the same way both times, so one
    // piece of it is fixed as text. The two blanks after the comma belong to it.
    EXPECT_NE(printed.find("Squad.SetCommand(place:AppendQueue,  Squad:Squad.GetByVariable(Var:\"Seen\")"),
              std::string::npos)
        << printed;
}

TEST_F(SquadCallTest, EveryWorldCallWritesReadsBackAndWritesAlike)
{
    const std::string printed = ExpectRoundTrip(EveryWorldCall(), scene);
    // Shows that the iterators are printed inside the brackets of Widen, and that an iterator left
    // at its defaults prints its level as the number 0 with the name "Both".
    EXPECT_NE(printed.find("Squad.Table.Widen(Squad.Iterator.WeaponLevelAppropriate(0 - \"Both\")"), std::string::npos)
        << printed;
}

TEST_F(SquadCallTest, EveryStageCallWritesReadsBackAndWritesAlike)
{
    const std::string printed = ExpectRoundTrip(EveryStageCall(), scene);
    // The floats print with three decimals, 90 as 90.000 and 0.5 as 0.500, and the integers
    // without any. The order is the printer's own: CircleSpeed was added before PitchTime but
    // comes after it.
    EXPECT_NE(printed.find("Camera.SetCameraState(Target: Alpha Rotation: 90.000 Time: 20 PitchTime: 5 CircleSpeed: 0.500 "
                           "RelativeRotation  Link )"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("GEQ.IsEvent(9 - \"UNIT_DESTROYED\")"), std::string::npos) << printed;
}
