// The Cmd calls: the command each builds, how it reaches the squad, the
// heading of a move, the squad lookup and its messages, the script texts and
// the editor's target label.
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESIntFunctions.h"
#include "ScriptCallTestSupport.h"
#include "TestSupport/ThrownMessage.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// RunQueued runs a node as Alpha's script. A test that needs another context, such as a unit's,
// calls Execute itself and then reads the squad's manager.
class CmdProcedures : public ScriptCallTest
{
protected:
    // Runs the node in Alpha's script and answers the commands it queued.
    std::vector<cAICommand> RunQueued(cESProcedure& node)
    {
        cSquadCommandManager& manager = *m_Alpha.GetCommandManager();
        // Tasks left from an earlier run would be counted with this one's; clearing them lets a
        // test run several nodes and still expect an exact number of commands.
        manager.ClearTasks();
        cESContext context = SquadContext();
        m_Result = node.Execute(&context);
        std::vector<cAICommand> queued;
        // The commands are copied out, so the result stays valid when the next run clears the
        // list. An immediate command does not enter that list and leaves the result empty.
        for (int i = 0; i < manager.GetTaskCount(); ++i)
            queued.push_back(*manager.GetTask(i));
        return queued;
    }

    // What Execute answered in the latest RunQueued. An empty list alone is ambiguous: it goes
    // with false for a move without a Target, but with true for Cmd.Fire without one.
    bool m_Result = false;
};

// Builds a node on its defaults, then lets the optional setter change it. The caller has to name
// T, since it cannot be deduced from a lambda. Calling an empty std::function throws, hence the
// test before the call.
template <class T>
std::unique_ptr<T> Make(const std::function<void(T&)>& set = {})
{
    auto node = std::make_unique<T>();
    if (set)
        set(*node);
    return node;
}

TEST_F(CmdProcedures, EachCallQueuesItsCommand)
{
    const struct
    {
        const char* what;
        // A factory rather than a finished node, so a node is built only when its row's turn comes
        // and is destroyed at the end of that pass.
        std::function<std::unique_ptr<cESProcedure>()> make;
        int type;
        int intParam;
        const char* stringParam;
        int targetType;
        const char* targetName;
    } cases[] = {
        {"Cmd.Stop", [] { return Make<cCStop>(); }, 24, 0, "", cCommandTarget::eEmpty, ""},
        {"Cmd.Delay", [] { return Make<cCDelay>([](cCDelay& n) { n.SetTime(25); }); }, 27, 25, "",
         cCommandTarget::eEmpty, ""},
        {"Cmd.Fire", [] { return Make<cCFire>([](cCFire& n) { n.SetTarget(Named("Bravo")); }); }, 7, 7, "",
         cCommandTarget::eEntity, "Bravo"},
        {"Cmd.Run", [] { return Make<cCRun>(); }, 3, 0, "", cCommandTarget::eEmpty, ""},
        {"Cmd.Walk", [] { return Make<cCWalk>(); }, 2, 0, "", cCommandTarget::eEmpty, ""},
        {"Cmd.Crawl", [] { return Make<cCCrawl>(); }, 4, 0, "", cCommandTarget::eEmpty, ""},
        {"Cmd.TurnTo", [] { return Make<cCTurnTo>([](cCTurnTo& n) { n.SetTarget(Named("Tower")); }); }, 26, 1, "",
         cCommandTarget::eEntity, "Tower"},
        {"Cmd.PlayAnim", [] { return Make<cCPlayAnim>([](cCPlayAnim& n) { n.SetAnimName("WAVE"); }); }, 31, 0,
         "WAVE", cCommandTarget::eEmpty, ""},
        {"Cmd.MoveTo", [] { return Make<cCMoveTo>(); }, 1, 3, "", cCommandTarget::eEmpty, ""},
        {"Cmd.MoveOnWaypoints",
         [] { return Make<cCMoveOnWaypoints>([](cCMoveOnWaypoints& n) { n.SetTarget(Named("North")); }); }, 30, 3,
         "", cCommandTarget::eEntity, "North"},
        {"Cmd.General", [] { return Make<cCGeneral>([](cCGeneral& n) { n.SetCommand(24); }); }, 24, 0, "",
         cCommandTarget::eEmpty, ""},
        {"Cmd.General aimed",
         [] {
             // The general call passes its command number, target and IntParam on unchanged: 21,
             // Alpha_2 and 9. The neighbouring rows leave IntParam unset and get 0, and even 77 is
             // queued as it stands.
             return Make<cCGeneral>([](cCGeneral& n) {
                 n.SetCommand(21);
                 n.SetTarget(UnitNamed("Alpha_2"));
                 n.SetIntParam(new cESFIntConst(9));
             });
         },
         21, 9, "", cCommandTarget::eEntity, "Alpha_2"},
        {"Cmd.General out of range", [] { return Make<cCGeneral>([](cCGeneral& n) { n.SetCommand(77); }); }, 77, 0,
         "", cCommandTarget::eEmpty, ""},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<cESProcedure> node = c.make();
        const std::vector<cAICommand> queued = RunQueued(*node);
        ASSERT_EQ(queued.size(), 1u) << c.what;
        const cAICommand& command = queued[0];
        EXPECT_TRUE(m_Result) << c.what;
        EXPECT_EQ(command.GetType(), c.type) << c.what;
        EXPECT_EQ(command.GetIntParam(), c.intParam) << c.what;
        EXPECT_EQ(Str(command.GetStringParam()), c.stringParam) << c.what;
        EXPECT_EQ(command.GetCommandDelay(), 1) << c.what;
        // This holds for Cmd.MoveTo too: its default Distance node exists but evaluates to 0.
        EXPECT_EQ(command.GetFloatParam2(), 0.0f) << c.what;
        EXPECT_EQ(command.GetTarget().GetType(), c.targetType) << c.what;
        EXPECT_EQ(Str(command.GetTarget().GetEntityName()), c.targetName) << c.what;
        EXPECT_EQ(m_Alpha.GetCommandManager()->GetActualCommand().GetType(), cAICommand::kEmptyType)
            << c.what << ": a task is only queued";
    }
    EXPECT_TRUE(m_Scene.TakeErrors().empty());
}

TEST_F(CmdProcedures, ImmediateCommandsRunAtOnceWithTheNodesDelay)
{
    // Both settings differ from the defaults, a task with a delay of 1, so a node that ignored
    // either one would fail below.
    cCStop stop;
    stop.SetType(cCommandExecTypeEnum::eImmediate);
    stop.SetCommandDelay(0);
    EXPECT_TRUE(RunQueued(stop).empty());
    const cAICommand& actual = m_Alpha.GetCommandManager()->GetActualCommand();
    EXPECT_EQ(actual.GetType(), 24);
    // The command becomes the manager's actual one without counting as an executing task, and it
    // reaches each member with the node's delay of 0.
    EXPECT_FALSE(m_Alpha.GetCommandManager()->GetExecutingTask());
    for (const cAITestUnit* member : m_Alpha.members)
    {
        EXPECT_EQ(member->pending.GetType(), 24);
        EXPECT_EQ(member->delay, 0);
    }
}

TEST_F(CmdProcedures, AMoveTurnsTheSquadTowardItsTargetOverTheGround)
{
    m_Scene.entities.Place("Uphill", {0, 10, 30});
    // Headings are in radians, 0 along +y and positive toward +x, so East is pi/2 and West -pi/2.
    // Uphill lies north but 30 higher and must still give North's 0. The squad's own position
    // (Alpha) and the Nobody row both expect pi/2.
    const struct
    {
        const char* target;
        float heading;
    } cases[] = {
        {"North", 0.0f}, {"East", kPi / 2}, {"West", -kPi / 2}, {"South", kPi},
        {"Alpha", kPi / 2}, {"Uphill", 0.0f}, {"Nobody", kPi / 2},
    };
    for (const auto& c : cases)
    {
        cCMoveTo move;
        move.SetTarget(Named(c.target));
        const std::vector<cAICommand> queued = RunQueued(move);
        ASSERT_EQ(queued.size(), 1u) << c.target;
        EXPECT_FLOAT_EQ(queued[0].GetFloatParam(), c.heading) << c.target;
    }

    // NaN spreads through arithmetic, so a heading computed plainly from this position would be
    // NaN as well.
    m_Scene.entities.Move(m_Alpha, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    cCMoveTo move;
    move.SetTarget(Named("North"));
    const std::vector<cAICommand> queued = RunQueued(move);
    EXPECT_FALSE(std::isnan(queued.at(0).GetFloatParam())) << "a position that is not a number turns nothing";

    move.SetType(cCommandExecTypeEnum::eImmediate);
    // The squad needs a real position again before the move executes. From the origin North is at
    // heading 0, which the immediate command applies to the squad's rotation.
    m_Scene.entities.Move(m_Alpha, {0, 0, 0});
    RunQueued(move);
    EXPECT_FLOAT_EQ(m_Alpha.rotation, 0.0f) << "executing the move turns the squad";
}

TEST_F(CmdProcedures, MoveArguments)
{
    cCMoveTo move;
    EXPECT_EQ(move.GetStyle(), 3);
    EXPECT_EQ(move.GetType(), cCommandExecTypeEnum::eTask);
    EXPECT_EQ(move.GetCommandDelay(), 1);
    ASSERT_NE(move.GetDistance(), nullptr);
    ASSERT_NE(dynamic_cast<cCWaypointByName*>(move.GetTarget()), nullptr);
    EXPECT_EQ(Str(static_cast<cCWaypointByName*>(move.GetTarget())->GetName()), "");

    move.SetStyle(1);
    // Distance is an integer node, yet it travels in the second float parameter: 12 arrives as
    // 12.0.
    move.SetDistance(new cESFIntConst(12));
    move.SetTarget(Named("East"));
    std::vector<cAICommand> queued = RunQueued(move);
    EXPECT_EQ(queued.at(0).GetIntParam(), 1);
    EXPECT_EQ(queued.at(0).GetFloatParam2(), 12.0f);
    move.SetDistance(nullptr);
    queued = RunQueued(move);
    EXPECT_EQ(queued.at(0).GetFloatParam2(), 0.0f) << "an empty Distance counts as 0";

    // A missing Target is treated differently by class: both moves queue nothing and answer false,
    // while Cmd.Fire queues nothing and answers true.
    move.SetTarget(nullptr);
    EXPECT_TRUE(RunQueued(move).empty());
    EXPECT_FALSE(m_Result) << "no Target: false";
    cCMoveOnWaypoints waypoints;
    waypoints.SetTarget(nullptr);
    EXPECT_TRUE(RunQueued(waypoints).empty());
    EXPECT_FALSE(m_Result);
    cCFire fire;
    EXPECT_TRUE(RunQueued(fire).empty());
    EXPECT_TRUE(m_Result) << "Cmd.Fire without a Target does nothing and succeeds";
}

TEST_F(CmdProcedures, AMoveAndTurnBecomesTwoTasks)
{
    cCMoveTurnTo move;
    move.SetTarget(Named("North"));
    std::vector<cAICommand> queued = RunQueued(move);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].GetType(), 1);
    EXPECT_EQ(queued[1].GetType(), 26);
    EXPECT_EQ(queued[1].GetIntParam(), 2);
    EXPECT_TRUE(queued[1].GetTarget().IsSame(queued[0].GetTarget()));

    move.SetRotateTarget(Named("Tower"));
    queued = RunQueued(move);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].GetIntParam(), 1);
    EXPECT_EQ(Str(queued[1].GetTarget().GetEntityName()), "Tower");
    move.SetTarget(nullptr);
    EXPECT_TRUE(RunQueued(move).empty());
    EXPECT_FALSE(m_Result);
}

TEST_F(CmdProcedures, TheSquadIsThisSquadOrTheNamedOne)
{
    cCRun run;
    // A unit's script offers no valid ThisSquad. The call logs this under its class name and still
    // answers true, so the answer alone does not tell whether a command was given.
    cESContext unit = UnitContext();
    EXPECT_TRUE(run.Execute(&unit));
    EXPECT_EQ(m_Scene.TakeErrors(), std::vector<std::string>{"cCRun: invalid ThisSquad"});

    cCMoveTo move;
    move.SetTarget(Named("North"));
    // Tower is not a squad, so the lookup fails. The call must not fall back on the script's own
    // squad, hence the check that Alpha has no task.
    move.SetSquad(Named("Tower"));
    cESContext squad = SquadContext();
    EXPECT_TRUE(move.Execute(&squad));
    EXPECT_EQ(m_Scene.TakeErrors(), std::vector<std::string>{"cCMoveTo: invalid squad specified"})
        << "logged once";
    EXPECT_EQ(m_Alpha.GetCommandManager()->GetTaskCount(), 0);

    move.SetSquad(Named("Bravo"));
    EXPECT_TRUE(move.Execute(&unit));
    EXPECT_EQ(m_Bravo.GetCommandManager()->GetTaskCount(), 1) << "a named squad, from any script";
    // From (100, 0) to North at (0, 10) the offset is (-100, 10), its length sqrt(10100). The
    // angle from +y is acos(10 / sqrt(10100)), about 1.471, and is negative because the target
    // lies toward -x.
    EXPECT_FLOAT_EQ(m_Bravo.GetCommandManager()->GetTask(0)->GetFloatParam(), -std::acos(10.0f / std::sqrt(10100.0f)))
        << "Bravo's own heading, from (100, 0) to North";
    EXPECT_TRUE(m_Scene.TakeErrors().empty());
}

TEST_F(CmdProcedures, ScriptTexts)
{
    cCDelay delay;
    delay.SetTime(25);
    cCStop stop;
    stop.SetSquad(Named("Alpha"));
    stop.SetCommandDelay(4);
    cCFire fire;
    cCTurnTo turn;
    turn.SetTarget(Named("Tower"));
    cCPlayAnim anim;
    anim.SetAnimName("WAVE");
    cCMoveTo move;
    move.SetTarget(Named("WP1"));
    cCMoveTurnTo moveTurn;
    moveTurn.SetRotateTarget(Named("Tower"));
    cCGeneral general;
    general.SetCommand(24);
    const struct
    {
        const cESDebug& node;
        const char* text;
    } cases[] = {
        {delay, "Cmd.Delay(, Delay:12.5)"},
        {stop, "Cmd.Stop(Squad:Alpha, Delay:4)"},
        {fire, "Cmd.Fire(, Delay:1, Target:NULL)"},
        {turn, "Cmd.TurnTo(Target:Tower)"},
        {anim, "Cmd.PlayAnim(, Delay:1WAVE)"},
        {move, "Cmd.MoveTo(, Delay:1 ,Target:WP1,3 - Fast)"},
        {moveTurn, "Cmd.MoveTurnTo(, Delay:1 ,Target:,3 - Fast ,RotateToTarget:Yes)"},
        {general, "Cmd.General(24 - STOP ,, Delay:1 ,Target:NULL, IntParam: ???" ")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Source(c.node), c.text);
}

TEST_F(CmdProcedures, TheTargetLabelIsEvaluatedAsideWithoutTouchingTheGame)
{
    cCMoveTo move;
    move.SetSquad(new cTestRandomTarget("Alpha"));
    move.SetTarget(Named("North"));
    m_Scene.TakeTrace();
    // The seed is compared as well as the text, since a draw made just to show a label would shift
    // the later draws from that generator.
    const int state = cRandom::Instance()->GetSeed(cRandom::eSelvorthWeapon);
    EXPECT_EQ(Str(move.GetTargetName()), "O: Alpha ,T: North");
    EXPECT_EQ(cRandom::Instance()->GetSeed(cRandom::eSelvorthWeapon), state) << "no synchronised draw";
    EXPECT_TRUE(m_Scene.TakeTrace().empty());

    cCStop stop;
    EXPECT_EQ(Str(stop.GetTargetName()), "");
    stop.SetSquad(Named("Bravo"));
    // Setting the label has no effect; reading it gives a text built from the squad.
    stop.SetTargetName("ignored");
    EXPECT_EQ(Str(stop.GetTargetName()), "O: Bravo");
    move.SetSquad(nullptr);
    EXPECT_EQ(Str(move.GetTargetName()), " ,T: North");

    cClass* metaclass = cClass::FindClass("cCMoveTo");
    const cProperty* label = metaclass->FindProperty("TargetName");
    EXPECT_NE(label->GetAttribute(kAttrHidden), nullptr);
    EXPECT_NE(label->GetAttribute(kAttrNotStored), nullptr);
    EXPECT_EQ(Str(static_cast<const cPropertyNameAttribute*>(metaclass->GetAttribute(kAttrLabelProperty))
                      ->GetPropertyName()),
              "TargetName");
}

TEST_F(CmdProcedures, WaypointByNameTakesAnyEntityOfThatName)
{
    m_Scene.entities.Place("Tank1", {5, 5, 0});
    cCWaypointByName byName;
    byName.SetName("Tank1");
    const cCommandTarget tank = byName.GetCommandTarget(nullptr);
    EXPECT_EQ(tank.GetType(), cCommandTarget::eEntity);
    EXPECT_EQ(Str(tank.GetEntityName()), "Tank1");
    EXPECT_EQ(tank.GetPosition().x, 5.0f);
    byName.SetName("Tank2");
    EXPECT_EQ(byName.GetCommandTarget(nullptr).GetType(), cCommandTarget::eEmpty);
    EXPECT_EQ(Source(byName), "Tank2");

    // The choices offered for Name come from the scene's waypoints, so Tank1 is absent although it
    // resolves. The leading bar puts an empty choice first, which fits the empty default name.
    m_Scene.waypoints = {"WP1", "WP2"};
    const auto* names =
        static_cast<const cEnumAttribute*>(cClass::FindClass("cCWaypointByName")->FindProperty("Name")->GetAttribute(kAttrEnum));
    EXPECT_EQ(Str(names->GetText()), "|WP1|WP2");
}

TEST_F(CmdProcedures, TheClasses)
{
    // The base class must refuse creation through its class object, while the classes listed below
    // must allow it and give an empty message.
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cCmdAI")->CreateObject(); }),
              "cCmdAI cannot be created indirectly.");
    for (const char* name : {"cCStop", "cCDelay", "cCFire", "cCRun", "cCWalk", "cCCrawl", "cCTurnTo", "cCPlayAnim",
                             "cCMoveTo", "cCMoveOnWaypoints", "cCMoveTurnTo", "cCGeneral", "cCWaypointByName"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }), "") << name;

    std::vector<std::string> names;
    cClass* metaclass = cClass::FindClass("cCMoveTurnTo");
    for (const CString& name : metaclass->GetPropertyNames())
        names.push_back(Str(name));
    // Just the last eight names are compared, so properties listed before them do not matter.
    // Their order does: RotateTarget comes after the move's own Style, Distance and Target.
    const std::vector<std::string> expected = {"Type",  "Squad",    "TargetName", "CommandDelay",
                                               "Style", "Distance", "Target",     "RotateTarget"};
    EXPECT_EQ(std::vector<std::string>(names.end() - 8, names.end()), expected);
    const auto* execTypes =
        static_cast<const cEnumAttribute*>(metaclass->FindProperty("Type")->GetAttribute(kAttrEnum));
    EXPECT_EQ(Str(execTypes->GetText()), "#1;1 - Immediate|#2;2 - Task|");
    EXPECT_EQ(metaclass->FindProperty("Squad")->GetPointeeClass(), cCommandTargetReturn::GetStaticClass());
    EXPECT_EQ(metaclass->FindProperty("Distance")->GetPointeeClass(), cESFInt::GetStaticClass());
}
} // namespace
