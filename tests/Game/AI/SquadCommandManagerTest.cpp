// The squad command manager on a squad double with its own timer server and
// seeded streams: executing, queuing, completing, following the target, and
// the task list as save games and the editor reach it.
#include "Game/AI/SquadCommandManager.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Follows a squad's commands from the task list to completion. A test queues tasks or executes a
// command directly, which passes it to the members, then marks the members done and advances the
// scene's clock so that the manager's periodic update finds the command finished. A finished task
// leaves the head of the list, while a directly executed command leaves the list alone. The same
// list is then reached through reflection and the serializer, as the editor and save games do.
// These are the command type numbers the tests use.
constexpr int kMove = 1, kFire = 7, kStop = 24, kDelay = 27;

class SquadCommandManager : public testing::Test
{
protected:
    // The squad gets three members. The scene, squad and manager are initialised in that order,
    // each from the one before, so their declarations must keep it.
    SquadCommandManager() : m_Squad(m_Scene.AddSquad("Alpha", 3)), m_Manager(*m_Squad.GetCommandManager())
    {
        // Without this nothing would complete, since an inactive squad finishes no command.
        m_Squad.Activate();
    }
    // Any message box a test causes and does not take itself makes that test fail here.
    ~SquadCommandManager() override { EXPECT_TRUE(m_Scene.TakeMessageBoxes().empty()); }

    // Reads the list from the head, so the first number is the task that runs next or is running
    // now.
    std::vector<int> TaskTypes() const
    {
        std::vector<int> types;
        for (int i = 0; i < m_Manager.GetTaskCount(); ++i)
            types.push_back(m_Manager.GetTask(i)->GetType());
        return types;
    }
    // The flag stays set until it is changed, so commands given later can complete too without
    // another call.
    void SetMembersDone(bool done)
    {
        for (cAITestUnit* member : m_Squad.members)
            member->done = done;
    }

    cAITestScene m_Scene;
    cAITestSquad& m_Squad;
    cSquadCommandManager& m_Manager;
};

TEST_F(SquadCommandManager, ATaskRunsFromTheHeadOfTheListAndLeavesItWhenDone)
{
    cAICommand a(kMove, cCommandTarget(tVec3<float>{10, 0, 0}));
    a.SetStringParam("A");
    m_Manager.AddTask(a);
    m_Manager.AddTask(cAICommand(kDelay));
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType) << "queuing executes nothing";
    EXPECT_EQ(m_Squad.members[0]->commandsReceived, 0);

    m_Manager.ExecuteNextTask();
    EXPECT_EQ(Str(m_Manager.GetActualCommand().GetStringParam()), "A");
    EXPECT_TRUE(m_Manager.GetExecutingTask());
    // The running task stays at the head of the list until it is complete; starting it removes
    // nothing.
    EXPECT_EQ(TaskTypes(), (std::vector<int>{kMove, kDelay}));
    for (const cAITestUnit* member : m_Squad.members)
        EXPECT_EQ(Str(member->pending.GetStringParam()), "A");

    // Five times the 100 that is enough for completion below, so the command is held up by the
    // members and not by the clock.
    m_Scene.Advance(500);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), kMove) << "the members are not done yet";
    SetMembersDone(true);
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(TaskTypes(), std::vector<int>{kDelay});
    EXPECT_TRUE(m_Manager.GetExecutingTask()) << "the next execution decides";
    EXPECT_FALSE(m_Manager.IsCommandDone()) << "an EMPTY command is never done";
}

TEST_F(SquadCommandManager, ADirectCommandLeavesTheTasksAlone)
{
    m_Manager.AddTask(cAICommand(kDelay));
    // Executed past the queue, so completing it must not be mistaken for completing the queued
    // task.
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    SetMembersDone(true);
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType);
    EXPECT_EQ(TaskTypes(), std::vector<int>{kDelay});

    m_Manager.ExecuteNextTask();
    // The first task is still at the head, so the second call cannot move on to another; one
    // completion then empties the list.
    m_Manager.ExecuteNextTask();
    m_Scene.Advance(100);
    EXPECT_TRUE(TaskTypes().empty());
    // With the list empty both calls must do nothing, the first finding no task to start and the
    // second no command to finish.
    m_Manager.ExecuteNextTask();
    m_Manager.CompleteCommand();
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType) << "nothing to run, nothing to drop";
}

TEST_F(SquadCommandManager, AMoveTurnsTheSquadWhenItIsExecuted)
{
    // The last argument is the float parameter, which a MOVE takes as the heading of the squad.
    cAICommand move(kMove, cCommandTarget(tVec3<float>{1, 2, 0}), 1.5f);
    m_Manager.AddTask(move);
    EXPECT_EQ(m_Squad.rotation, 0.0f) << "not when it is queued";
    m_Manager.ExecuteNextTask();
    EXPECT_EQ(m_Squad.rotation, 1.5f);

    m_Manager.ExecuteCommand(cAICommand(kFire, cCommandTarget(tVec3<float>{}), 2.5f), false);
    EXPECT_EQ(m_Squad.rotation, 1.5f) << "only a MOVE turns the squad";
    // The squad must keep its old heading of 1.5, because a rotation that is not a number would
    // compare unequal to everything, itself included.
    move.SetFloatParam(std::numeric_limits<float>::quiet_NaN());
    m_Manager.ExecuteCommand(move, false);
    EXPECT_EQ(m_Squad.rotation, 1.5f) << "a heading that is not a number is not taken";
}

TEST_F(SquadCommandManager, EachMemberDrawsItsDelayInMemberOrder)
{
    cAICommand move(kMove);
    // Throws away whatever the set-up drew, so the trace below begins with this command.
    m_Scene.TakeTrace();
    m_Manager.ExecuteCommand(move, false);
    const std::vector<std::string> trace = m_Scene.TakeTrace();
    // Hand-checked against the stream formula from seed 0: three draws of
    // stream 2 in [0, 1], one per member, in member order.
    const std::vector<std::string> golden = {
        "Old seed: 21238 Act seed: -1138630113 Mettol: 0 Meddig: 1 Random: 1",
        "Block: 2  Random: 1",
        "Old seed: -1138630113 Act seed: -1932638778 Mettol: 0 Meddig: 1 Random: 0",
        "Block: 2  Random: 0",
        "Old seed: -1932638778 Act seed: -1371622708 Mettol: 0 Meddig: 1 Random: 0",
        "Block: 2  Random: 0",
    };
    EXPECT_EQ(trace, golden);
    EXPECT_EQ(m_Squad.members[0]->delay, 1);
    EXPECT_EQ(m_Squad.members[1]->delay, 0);

    // The delay is the upper bound of the draw, so 0 leaves 0 as the only result. Twenty rounds
    // with three members check it 60 times.
    move.SetCommandDelay(0);
    for (int round = 0; round < 20; ++round)
    {
        m_Manager.ExecuteCommand(move, false);
        for (const cAITestUnit* member : m_Squad.members)
            EXPECT_EQ(member->delay, 0);
    }
    // Setting 1 allows both 0 and 1. The test fixes the range and not the sequence, so these
    // rounds do not depend on where the stream stands.
    move.SetCommandDelay(1);
    for (int round = 0; round < 20; ++round)
    {
        m_Manager.ExecuteCommand(move, false);
        for (const cAITestUnit* member : m_Squad.members)
            EXPECT_TRUE(member->delay == 0 || member->delay == 1) << member->delay;
    }
}

TEST_F(SquadCommandManager, InactiveMembersAreNotWaitedFor)
{
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    // One member is done and one is inactive, which leaves the third as the only one to wait for.
    m_Squad.members[0]->done = true;
    m_Squad.members[1]->active = false;
    EXPECT_FALSE(m_Manager.IsCommandDone()) << "member 2 is active and busy";
    m_Squad.members[2]->active = false;
    EXPECT_TRUE(m_Manager.IsCommandDone());

    // With no members there is nobody left to wait for, so the first check after the command finds
    // it done.
    cAITestSquad& empty = m_Scene.AddSquad("Nobody", 0);
    empty.Activate();
    empty.GetCommandManager()->ExecuteCommand(cAICommand(kStop), false);
    m_Scene.Advance(100);
    EXPECT_EQ(empty.GetCommandManager()->GetActualCommand().GetType(), cAICommand::kEmptyType)
        << "a squad without members completes at once";

    // The members are all done or inactive by the time the clock runs, so the squad's own state is
    // what keeps the command.
    m_Squad.active = false;
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    SetMembersDone(true);
    m_Scene.Advance(300);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), kStop) << "an inactive squad completes nothing";
}

TEST_F(SquadCommandManager, CompletingGivesThePlayerControlBackOnce)
{
    // The request is used up by the first completion, which clears it; the second completion finds
    // it off and changes nothing.
    m_Squad.autoEnablePlayerControl = true;
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    SetMembersDone(true);
    m_Scene.Advance(100);
    EXPECT_TRUE(m_Squad.playerControlEnabled);
    EXPECT_FALSE(m_Squad.autoEnablePlayerControl);
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    m_Scene.Advance(100);
    EXPECT_EQ(m_Squad.playerControlChanges, 1);
}

TEST_F(SquadCommandManager, TheLastKnownTargetPositionFollowsWhatIsSeen)
{
    cAITestSquad& enemy = m_Scene.AddSquad("Enemy", 1, {50, 60, 0});
    // A squad is followed only while the owner of this squad is among those who see it.
    enemy.seenBy = {m_Squad.owner};
    cNamedObject& tower = m_Scene.entities.Place("Tower", {5, 5, 5});

    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetType(), cCommandTarget::eEmpty);
    m_Manager.ExecuteCommand(cAICommand(kFire, cCommandTarget(&enemy)), false);
    // The target is an entity, but what is kept is a plain position, so it can stay behind when
    // the entity moves unseen or goes.
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetType(), cCommandTarget::ePosition);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 50.0f);

    m_Scene.entities.Move(enemy, {70, 60, 0});
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 70.0f) << "a seen squad is followed";
    // Sight is lost before the move, so the manager never learns of 90 and keeps 70.
    enemy.seenBy.clear();
    m_Scene.entities.Move(enemy, {90, 60, 0});
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 70.0f) << "an unseen one stays where it was seen";

    m_Manager.ExecuteCommand(cAICommand(kFire, cCommandTarget(&tower)), false);
    // The tower is no squad and has no list of who sees it, so its position is taken at each
    // update without that condition.
    m_Scene.entities.Move(tower, {6, 6, 6});
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 6.0f) << "any other entity is followed";
    m_Scene.entities.Remove(tower);
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 6.0f) << "a removed one stays where it was last";

    m_Manager.ExecuteCommand(cAICommand(kMove, cCommandTarget(tVec3<float>{3, 4, 0})), false);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().y, 4.0f);
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetType(), cCommandTarget::eEmpty);
    // An empty target still has a position that can be read, here with x at 1, so only the type
    // tells whether it means anything.
    EXPECT_EQ(m_Manager.GetLastKnownTargetPos().GetPos().x, 1.0f) << "cleared";
}

TEST_F(SquadCommandManager, ThePlayersOrderReplacesTheSquadsOrders)
{
    m_Manager.AddTask(cAICommand(kDelay));
    m_Manager.AddTask(cAICommand(kDelay));
    // The first task is running when the order arrives, so both the running command and the
    // waiting one must go.
    m_Manager.ExecuteNextTask();
    cAICommand order(kMove);
    order.SetIssuedByUser(true);
    m_Manager.ReplaceTasks(order);
    // Replacing only queues the order; nothing runs until the next task is executed.
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType);
    EXPECT_FALSE(m_Manager.GetExecutingTask());
    ASSERT_EQ(TaskTypes(), std::vector<int>{kMove});
    EXPECT_TRUE(m_Manager.GetTask(0)->GetIssuedByUser());
}

TEST_F(SquadCommandManager, TheTaskListRefusesPositionsOutsideItAndCommandsOfOtherClasses)
{
    for (int type : {1, 2, 3})
        m_Manager.AddTask(cAICommand(type));
    // Positions from 0 up to the count are taken. Position 0 gives 9, 1, 2, 3 and position 4 then
    // appends 8; 6 lies beyond the five tasks, -2 lies before them, and a null command is refused
    // at any place.
    m_Manager.InsertTask(new cAICommand(9), 0);
    m_Manager.InsertTask(new cAICommand(8), 4);
    m_Manager.InsertTask(new cAICommand(7), 6);
    m_Manager.InsertTask(new cAICommand(6), -2);
    m_Manager.InsertTask(nullptr, -1);
    EXPECT_EQ(TaskTypes(), (std::vector<int>{9, 1, 2, 3, 8}));
    // Swapping the ends gives 8, 1, 2, 3, 9. The swap with 5 and the removal at 7 lie outside and
    // change nothing; removing position 1 leaves 8, 2, 3, 9.
    m_Manager.SwapTasks(0, 4);
    m_Manager.SwapTasks(0, 5);
    m_Manager.RemoveTask(7);
    m_Manager.RemoveTask(1);
    EXPECT_EQ(TaskTypes(), (std::vector<int>{8, 2, 3, 9}));

    // The same list reached through its reflected property, where the class of an object is known
    // only at run time and has to be checked.
    const cProperty* tasks = cClass::FindClass("cSquadCommandManager")->FindProperty("TaskList");
    cCommandTarget notACommand;
    EXPECT_EQ(ThrownMessage([&] { tasks->InsertArrayItem(&m_Manager, &notACommand, -1); }),
              "Property TaskList cannot hold an object of class cCommandTarget");
    tasks->SwapArrayItems(&m_Manager, 0, 3);
    EXPECT_EQ(TaskTypes(), (std::vector<int>{9, 2, 3, 8}));
}

TEST_F(SquadCommandManager, ManagersWithTasksComeBackFromASaveGame)
{
    cAITestSquad& other = m_Scene.AddSquad("Bravo", 1);
    m_Manager.AddTask(cAICommand(kMove, cCommandTarget(tVec3<float>{7, 8, 0}), 0.5f));
    cAICommand fire(kFire, cCommandTarget(&other));
    fire.SetIntParam(7);
    m_Manager.AddTask(fire);
    // Started before saving, so the running command and the executing state are in the save as
    // well as the list.
    m_Manager.ExecuteNextTask();

    cInfAnalyzer inf;
    cObjectSerializer serializer;
    // The last value chooses the direction: true writes into the root section, false below reads
    // from a section.
    cSerializeContext writing{&serializer, inf.GetRoot(), true};
    WriteObjectSection(&writing, &m_Manager, "CommandManager");
    const std::string text = Str(inf.WriteText());
    EXPECT_NE(text.find("TaskList *"), std::string::npos) << text;

    // The copy starts without members or tasks, so everything found in it afterwards came from the
    // text.
    cAITestSquad& copy = m_Scene.AddSquad("Copy", 0);
    cInfAnalyzer read;
    read.ReadImage("save.inf", CString(text.c_str()));
    // The manager was written as the only section below the root, so it is the one at position 0.
    cSerializeContext reading{&serializer, read.GetRoot()->GetSectionAt(0), false};
    copy.GetCommandManager()->Serialize(&reading);
    cSquadCommandManager& loaded = *copy.GetCommandManager();
    ASSERT_EQ(loaded.GetTaskCount(), 2);
    EXPECT_TRUE(loaded.GetExecutingTask());
    EXPECT_EQ(loaded.GetActualCommand().GetType(), kMove);
    EXPECT_EQ(loaded.GetTask(0)->GetFloatParam(), 0.5f);
    cCommandTarget& saved = loaded.GetTask(1)->GetTarget();
    EXPECT_TRUE(saved.IsUnlinked()) << "the entity comes back by name once the entities are read";
    // The lookup is handed in by the caller, because a target may be read before the entity it
    // names exists.
    EXPECT_TRUE(saved.RelinkEntity([&](const CString& name) { return m_Scene.entities.FindByName(name); }));
    EXPECT_EQ(saved.GetEntity(), &other);
    // Compares every reflected property of the first task as text, so a property lost in the save
    // shows up without being named here.
    EXPECT_EQ(Str(GetObjectPropertiesText(loaded.GetTask(0))), Str(GetObjectPropertiesText(m_Manager.GetTask(0))));
}

TEST_F(SquadCommandManager, ReflectionAndTheUpdateCallback)
{
    cClass* metaclass = cClass::FindClass("cSquadCommandManager");
    std::vector<std::string> names, types;
    for (const CString& name : metaclass->GetPropertyNames())
    {
        const cProperty* property = metaclass->FindProperty(name);
        names.push_back(Str(name));
        types.push_back(Str(property->GetTypeName()));
        EXPECT_EQ(static_cast<const cTypeAttribute*>(property->GetAttribute(kAttrStorage))->GetBits(), 4) << Str(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ActualCommand", "ExecutingTask", "TaskList", "LastKnownTargetPos"}));
    EXPECT_EQ(types, (std::vector<std::string>{"cObjectPtr", "bool", "Multi cObjectPtr", "cObjectPtr"}));
    // Creation throws, so the delete is reached only if it wrongly succeeds, and then it frees the
    // object.
    EXPECT_EQ(ThrownMessage([&] { delete metaclass->CreateObject(); }),
              "cSquadCommandManager cannot be created indirectly.");

    EXPECT_TRUE(m_Scene.timers.HasCallback(&m_Manager, &cSquadCommandManager::Update));
    m_Manager.Start();
    m_Manager.ExecuteCommand(cAICommand(kStop), false);
    SetMembersDone(true);
    // Stopping keeps the current command; only the checks end, so the command can still complete
    // after a new start.
    m_Manager.Stop();
    m_Scene.Advance(1000);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), kStop) << "stopped: no completion check";
    m_Manager.Start();
    // A second start on a running manager must do no harm: the command still completes at the next
    // check.
    m_Manager.Start();
    m_Scene.Advance(100);
    EXPECT_EQ(m_Manager.GetActualCommand().GetType(), cAICommand::kEmptyType);
}
} // namespace
