// The squad statements on real squads: the task list road from
// "Squad.SetCommand" through "Squad.ProcessNextTask" to completion, player
// control, style, formation, level, respawn and help, each statement's
// answer without a squad, and the printed forms.
#include "Common/Script/ESIntFunctions.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"

#include <memory>

namespace
{
std::unique_ptr<cSSetCommand> SetCommand(int type, bool clear = false)
{
    auto command = std::make_unique<cSSetCommand>();
    command->SetCommand(type);
    command->SetClearQueue(clear);
    return command;
}

std::vector<int> TaskTypes(cSquad& squad)
{
    std::vector<int> types;
    const cSquadCommandManager& manager = *squad.GetCommandManager();
    for (int i = 0; i < manager.GetTaskCount(); ++i)
        types.push_back(manager.GetTask(i)->GetType());
    return types;
}
} // namespace

TEST_F(SquadCallTest, SetCommandQueuesBehindOrAloneAndProcessNextTaskHandsTheHeadOut)
{
    cESContext context = SquadContext(alpha);
    cSquadCommandManager& manager = *alpha.GetCommandManager();
    auto move = SetCommand(1);
    move->SetTarget(SquadNamed("Charlie"));
    move->SetIntParam(3);
    EXPECT_TRUE(move->Execute(&context));
    auto stop = SetCommand(24);
    stop->SetPutInFirstToQueue(true);
    EXPECT_TRUE(stop->Execute(&context));
    EXPECT_EQ(TaskTypes(alpha), (std::vector<int>{1, 24})) << "InsertQueue still appends";
    EXPECT_EQ(manager.GetTask(0)->GetTarget().GetEntity(), &charlie);
    EXPECT_EQ(manager.GetTask(0)->GetIntParam(), 3);
    EXPECT_EQ(manager.GetTask(1)->GetTarget().GetType(), cCommandTarget::eEmpty);

    cSProcessNextTask next;
    EXPECT_TRUE(next.Execute(&context));
    EXPECT_EQ(manager.GetActualCommand().GetType(), 1);
    EXPECT_TRUE(manager.GetExecutingTask());
    EXPECT_EQ(TaskTypes(alpha), (std::vector<int>{1, 24})) << "the head stays until it completes";
    manager.CompleteCommand();
    EXPECT_EQ(TaskTypes(alpha), (std::vector<int>{24}));
    EXPECT_TRUE(next.Execute(&context));
    EXPECT_EQ(manager.GetActualCommand().GetType(), 24);

    alpha.SetPlayerControlEnabled(false);
    alpha.SetAutoEnablePlayerControl(true);
    auto alone = SetCommand(27, true);
    EXPECT_TRUE(alone->Execute(&context));
    EXPECT_EQ(TaskTypes(alpha), (std::vector<int>{27}));
    EXPECT_FALSE(manager.GetExecutingTask());
    EXPECT_EQ(manager.GetActualCommand().GetType(), 0) << "the actual command was completed";
    EXPECT_TRUE(alpha.GetPlayerControlEnabled()) << "and control came back";

    cSClearTaskList clear;
    EXPECT_TRUE(clear.Execute(&context));
    EXPECT_TRUE(TaskTypes(alpha).empty());
}

TEST_F(SquadCallTest, SquadStatementsWithoutASquad)
{
    cESContext world = WorldContext();
    auto command = SetCommand(1);
    EXPECT_TRUE(command->Execute(&world));
    cSProcessNextTask next;
    EXPECT_FALSE(next.Execute(&world));
    EXPECT_FALSE(next.Execute(&world));
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"Squad.ProcessNextTask: ThisSquad not found",
                                                              "Squad.ProcessNextTask: ThisSquad not found"}));
    cESContext squad = SquadContext(alpha);
    EXPECT_TRUE(next.Execute(&squad)) << "an empty list";
    EXPECT_EQ(alpha.GetCommandManager()->GetActualCommand().GetType(), 0);

    EXPECT_TRUE(cSClearTaskList().Execute(&world));
    EXPECT_TRUE(cSSetForceTaskExec().Execute(&world));
    EXPECT_TRUE(cSEnablePlayerControl().Execute(&world));
    EXPECT_TRUE(cSSetMovementStyle().Execute(&world));
    EXPECT_FALSE(cSSetFormation().Execute(&world));
    EXPECT_TRUE(cSSetAggressionLevel().Execute(&world));
    EXPECT_FALSE(cSRespawn().Execute(&world));
    EXPECT_FALSE(cSRequestHelp().Execute(&world));
    EXPECT_TRUE(TaskTypes(alpha).empty());
}

TEST_F(SquadCallTest, PlayerControlComesBackOnlyWhenItWasThere)
{
    cESContext context = SquadContext(alpha);
    cSEnablePlayerControl off;
    off.SetEnabled(false);
    off.SetAutoEnable(true);
    const struct
    {
        bool control, autoEnable, expectAuto;
    } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases)
    {
        alpha.SetPlayerControlEnabled(c.control);
        alpha.SetAutoEnablePlayerControl(c.autoEnable);
        EXPECT_TRUE(off.Execute(&context));
        EXPECT_FALSE(alpha.GetPlayerControlEnabled());
        EXPECT_EQ(alpha.GetAutoEnablePlayerControl(), c.expectAuto) << c.control << c.autoEnable;
    }

    cSEnablePlayerControl unit;
    unit.SetSquad(new cSGetSingleMember);
    static_cast<cSGetSingleMember*>(unit.GetSquad())->SetSquad(SquadNamed("Bravo"));
    unit.SetEnabled(false);
    EXPECT_TRUE(unit.Execute(&context));
    EXPECT_TRUE(bravo.GetPlayerControlEnabled()) << "a unit is no squad";
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"EnablePlayerControl: Returned commandtarget is not a squad"}));
    EXPECT_EQ(Str(unit.GetTargetName()), "T: Bravo_0, OFF");

    cRecordingWorldHost host;
    off.SetClearSelection(true);
    EXPECT_TRUE(off.Execute(&context));
    EXPECT_EQ(host.calls, std::vector<std::string>{"deselect Alpha"}) << "the squad leaves the player's selection";
    EXPECT_EQ(Str(cSEnablePlayerControl().GetTargetName()), ", ON");
}

TEST_F(SquadCallTest, StyleFormationAndLevel)
{
    cESContext context = SquadContext(alpha);
    cSSetMovementStyle style;
    EXPECT_TRUE(style.Execute(&context));
    EXPECT_EQ(alpha.GetMovementStyle(), 3);
    style.SetStyle(0);
    EXPECT_TRUE(style.Execute(&context));
    EXPECT_EQ(alpha.GetMovementStyle(), 3) << "0 leaves the style";

    cSSetFormation formation;
    formation.SetName("Line");
    formation.SetSquad(SquadNamed("Bravo"));
    EXPECT_TRUE(formation.Execute(&context));
    EXPECT_EQ(Str(bravo.GetActualFormation()), "Line");

    cSSetAggressionLevel level;
    level.SetLevel(new cESFIntConst(7));
    EXPECT_TRUE(level.Execute(&context));
    EXPECT_EQ(alpha.GetAggressionLevel(), 7) << "unchecked";

    cSSetForceTaskExec force;
    EXPECT_TRUE(force.Execute(&context));
    EXPECT_TRUE(alpha.GetForceTaskExec());
}

TEST_F(SquadCallTest, RespawnAndRequestHelpAnswerFalseAfterTheirWork)
{
    cESContext context = WorldContext();
    cUnit& fallen = *bravo.GetMember(1);
    fallen.ModifyStatus(cUnit::eDead, cUnit::eEnabled);
    cSRespawn respawn;
    respawn.SetSquad(SquadNamed("Bravo"));
    EXPECT_FALSE(respawn.Execute(&context));
    EXPECT_TRUE(fallen.IsEnabled());
    EXPECT_FALSE(fallen.HasDeadStatus());

    // Bravo and Delta may help Alpha; Delta already helps Charlie.
    bravo.SetMayHelpTo("Alpha");
    delta.SetMayHelpTo("Alpha");
    for (cSquad* squad : {&alpha, &bravo, &delta})
        squad->Activate();
    delta.SetHelpingTo(&charlie);
    cSRequestHelp help;
    help.SetSquad(SquadNamed("Alpha"));
    EXPECT_FALSE(help.Execute(&context)) << "no Target: nothing";
    EXPECT_EQ(bravo.GetHelpingTo(), nullptr);
    help.SetTarget(SquadNamed("Charlie"));
    EXPECT_FALSE(help.Execute(&context));
    EXPECT_EQ(bravo.GetHelpingTo(), &alpha);
    const auto* target = ObjectCast<cCommandTarget>(bravo.GetMachine()->GetVariable("HelpTarget"));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetEntity(), &charlie);
    EXPECT_EQ(delta.GetHelpingTo(), &charlie);
    EXPECT_EQ(delta.GetMachine()->GetVariable("HelpTarget"), nullptr);
    for (cSquad* squad : {&alpha, &bravo, &delta})
        squad->Deactivate();
}

TEST_F(SquadCallTest, PrintedForms)
{
    auto command = SetCommand(0);
    command->SetIntParam(7);
    cSSetForceTaskExec force;
    force.SetForce(false);
    cSRequestHelp help;
    help.SetSquad(SquadNamed("Alpha"));
    cSSetFormation formation;
    formation.SetName("Line");
    cSGetNearestEnemySquad nearest;
    cSGetByVariable variable;
    const struct
    {
        const cESDebug& node;
        const char* text;
    } cases[] = {
        {*command, "Squad.SetCommand(place:AppendQueue,  Squad:ThisSquad, Type:0 - EMPTY, Target:NULL, IntParam:7)"},
        {force, "Squad.SetForceTaskExecMode(ThisSquad, OFF)"},
        {cSEnablePlayerControl(), "Squad.EnablePlayerControl(Squad:??, Enabled:TRUE)"},
        {cSSetMovementStyle(), "Squad.SetMovementStyle(3 - Fast)"},
        {formation, "Squad.SetFormation(Line)"},
        {cSRespawn(), "Squad.Respawn(???)"},
        {help, "Global.Squad.RequestHelp(???Alpha)"},
        {cSProcessNextTask(), "Squad.ProcessNextTask()"},
        {nearest, "Squad.GetNearestEnemy(Source:ThisSquad, RequiresLOS:TrueMaxLevel: 100)"},
        {variable, "Squad.GetByVariable()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(c.node), c.text);
    command->SetClearQueue(true);
    command->SetSquad(SquadNamed("Bravo"));
    EXPECT_EQ(PrintedForm(*command).substr(0, 37), "Squad.SetCommand(place:ClearQueue,  S");
}
