// The Mission statements against a recording world host, and the Goal
// calls on a real squad's goal manager.
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/ScriptFunctions/MissionCalls.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"
#include "TestSupport/ThrownMessage.h"

#include <string>
#include <vector>

namespace
{
template <class T>
bool RunMission(const char* id, const char* state)
{
    T call;
    call.GetClass()->FindProperty(id ? "ID" : "State")->SetString(&call, id ? id : state);
    if (id && state)
        call.GetClass()->FindProperty("State")->SetString(&call, state);
    return call.Execute(nullptr);
}
} // namespace

TEST(MissionCalls, StatesAreNamedExactlyAndEmptyIdsDoNothing)
{
    cRecordingWorldHost host;
    const struct
    {
        bool (*run)(const char*, const char*);
        const char* id;
        const char* state;
        bool answer;
        const char* call; // null: none
    } cases[] = {
        {RunMission<cSSetGlobalState>, nullptr, "COMPLETED", true, "completed"},
        {RunMission<cSSetGlobalState>, nullptr, "FAILED", true, "failed"},
        {RunMission<cSSetGlobalState>, nullptr, "INPROGRESS", false, nullptr},
        {RunMission<cSSetGlobalState>, nullptr, "failed", false, nullptr},
        {RunMission<cSSetObjectiveState>, "Bridge", "COMPLETED", true, "Bridge=1"},
        {RunMission<cSSetObjectiveState>, "Bridge", "INPROGRESS", true, "Bridge=2"},
        {RunMission<cSSetObjectiveState>, "Bridge", "Done", false, nullptr},
        {RunMission<cSSetObjectiveState>, "", "FAILED", false, nullptr},
        {RunMission<cSAddObjective>, "Hill", nullptr, true, "add Hill"},
        {RunMission<cSAddObjective>, "", nullptr, false, nullptr},
        {RunMission<cSRemoveObjective>, "Hill", nullptr, true, "remove Hill"},
        {RunMission<cSRemoveObjective>, "", nullptr, false, nullptr},
    };
    for (const auto& c : cases)
    {
        host.calls.clear();
        EXPECT_EQ(c.run(c.id, c.state), c.answer) << (c.id ? c.id : "") << " " << (c.state ? c.state : "");
        EXPECT_EQ(host.calls, c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }

    EXPECT_EQ(Str(MissionObjectivesEnum().GetText()), "") << "a level without rows";
    host.levelIds = {"Bridge", "Hill"};
    EXPECT_EQ(Str(MissionObjectivesEnum().GetText()), "Bridge|Hill|");
    EXPECT_EQ(Str(cMissionObjectiveState().GetText()), "#0;FAILED|#1;COMPLETED|#2;INPROGRESS|");
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cSMission")->CreateObject(); }),
              "cSMission cannot be created indirectly.");
}

TEST(MissionCalls, WithoutAWorldNothingHappens)
{
    EXPECT_TRUE(RunMission<cSSetGlobalState>(nullptr, "COMPLETED"));
    EXPECT_TRUE(RunMission<cSAddObjective>("Hill", nullptr));
    EXPECT_EQ(Str(MissionObjectivesEnum().GetText()), "");
}

TEST_F(SquadCallTest, GoalStateAndTheCurrentGoalsEvents)
{
    cSquadGoalManager& goals = *alpha.GetGoalManager();
    goals.SetCurrentGoal("Goal.A");
    cSSetGoalState set;
    EXPECT_EQ(PrintedForm(set), "Goal.SetState(0)");
    goals.SetGoalState(4);
    cESContext squad = SquadContext(alpha);
    EXPECT_TRUE(set.Execute(&squad));
    EXPECT_EQ(goals.GetGoalState(), 0) << "a placed call sets 0";
    AddNodeOf(set, "State", new cESFIntConst(3));
    EXPECT_TRUE(set.Execute(&squad));
    EXPECT_EQ(cSGetGoalState().GetInt(&squad), 3);

    cSIsThisGoalCurrent current;
    const struct
    {
        const char* event;
        const char* goal;
        bool current;
    } cases[] = {
        {"Goal.A.Exec", "Goal.A", true}, {"Goal.A.Eval", "Goal.A", true}, {"Goal.B.Exec", "Goal.A", false},
        {".x", ".x", true},              {"a.b.Eval", "a.b", true},       {"NoDot", "NoDot", true},
        {"NoDot", "No", false},
    };
    for (const auto& c : cases)
    {
        goals.SetCurrentGoal(c.goal);
        cESEvent event;
        event.SetName(c.event);
        squad.SetEvent(&event);
        EXPECT_EQ(current.Evaluate(&squad), c.current) << c.event;
    }

    cESContext world = WorldContext();
    EXPECT_FALSE(set.Execute(&world));
    EXPECT_EQ(cSGetGoalState().GetInt(&world), 0);
    EXPECT_FALSE(current.Evaluate(&world));
    set.SetState(nullptr);
    EXPECT_FALSE(set.Execute(&squad));
    EXPECT_EQ(PrintedForm(set), "Goal.SetState(??)");
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"Goal.SetState: ThisSquad not found or invalid State.",
                                                              "Goal.GetState: ThisSquad not found",
                                                              "Goal.IsThisCurrent: ThisSquad not found",
                                                              "Goal.SetState: ThisSquad not found or invalid State."}));
}
