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
#include "Game/ScriptFunctions/EntityValueCalls.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "Game/ScriptFunctions/MissionCalls.h"
#include "Game/ScriptFunctions/ScriptTimers.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "SquadCallScene.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <string>

namespace
{
template <class T>
T* CallOf(std::initializer_list<std::pair<const char*, cObject*>> nodes = {})
{
    T* call = new T;
    for (const auto& [property, node] : nodes)
        AddNodeOf(*call, property, node);
    return call;
}

cESIntToVar* IntToVar(cESFInt* value)
{
    auto* statement = new cESIntToVar;
    statement->SetVariableName("V");
    statement->SetValue(value);
    return statement;
}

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
    event->SetName("Every");
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    auto* variable = new cScriptVar;
    variable->SetVarName("Seen");
    auto* byName = SquadNamed("Alpha");
    auto* nearest = CallOf<cSGetNearestEnemySquad>({{"Squad", new cSGetByThisUnit}});
    auto* sum = CallOf<cMAddVectors>(
        {{"Arg1", CallOf<cMNormalizeVector>({{"Arg1", CallOf<cMVec3>()}})},
         {"Arg2", CallOf<cMRotateVector>(
                      {{"Arg1", CallOf<cMMulVector>({{"Arg1", nearest}, {"Arg2", new cESFFloatConst(2)}})},
                       {"Arg2", CallOf<cMAddFloat>({{"Arg1", CallOf<cMGetDirection>({{"Arg1", CallOf<cSGetCommandTarget>()}})},
                                                    {"Arg2", CallOf<cMDotProduction>(
                                                                 {{"Arg1", CallOf<cSGetSingleMember>({{"Squad", byName}})},
                                                                  {"Arg2", CallOf<cMSubVectors>()}})}})}})}});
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
    for (cESFInt* value : std::initializer_list<cESFInt*>{
             new cSGetMovementStyle, new cSGetAggressionLevel, new cSHelpReasonEnum,
             CallOf<cSGetCommand>({{"Squad", SquadNamed("Alpha")}}), new cSGetGoalState, new cTGetTimerValue,
             CallOf<cESFIntFromMember>({{"Object", SquadNamed("Alpha")}})})
        list.Insert(IntToVar(value), -1);
    auto* log = new cESLogEvent;
    log->SetLog("%1 %2");
    log->GetStrings().Insert(new cSGetSquadName, -1);
    log->GetStrings().Insert(CallOf<cSGetEntityName>({{"Entity", SquadNamed("Alpha")}}), -1);
    list.Insert(log, -1);
    auto* start = new cTStartTimer;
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

std::string EventSource(const cESEvent& event) { return Str(event.GetSourceText(false)); }
} // namespace

TEST_F(SquadCallTest, EveryCallWritesReadsBackAndWritesAlike)
{
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cESGlobalEvents events(kLevelEventCollection);
    events.Add("Every", EveryCall());
    const std::string printed = EventSource(*events.GetEvent("Every"));
    ASSERT_TRUE(cESGlobalEvents::SaveEvents(&events, "first.events"));
    const std::string text = tree.Read("first.events");
    EXPECT_EQ(text.find("TargetName"), std::string::npos) << "the hidden label is not written";

    cESGlobalEvents again(kLevelEventCollection);
    again.LoadEvents("first.events");
    EXPECT_TRUE(scene.TakeErrors().empty());
    ASSERT_NE(again.GetEvent("Every"), nullptr);
    EXPECT_EQ(EventSource(*again.GetEvent("Every")), printed);
    ASSERT_TRUE(cESGlobalEvents::SaveEvents(&again, "second.events"));
    EXPECT_EQ(tree.Read("second.events"), text);
    EXPECT_NE(printed.find("Squad.SetCommand(place:AppendQueue,  Squad:Squad.GetByVariable(Var:\"Seen\")"),
              std::string::npos)
        << printed;
}
