// The event-queue condition and the player-control switch on real squads:
// which event's entities are published (and kept), the Event values that are
// no event type, which commands the switch clears, the idle turning it keeps
// and gives back, and the printed forms.
#include "Game/AI/GEQEventType.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/ScriptFunctions/WorldEventCalls.h"
#include "RecordingWorldHost.h"
#include "SquadCallScene.h"
#include "TestSupport/ThrownMessage.h"

namespace
{
// The type of an attack order, which taking control clears on the other side. kMoveCommand below
// is the contrasting type, which it leaves alone.
constexpr int kFireCommand = 7;
constexpr int kMoveCommand = 1;

using tEvent = cWorldScriptHost::cGlobalEventEntities;

// The entity of the machine's target variable; null for an empty target.
const cNamedObject* PublishedEntity(const cESVirtualMachine& machine, const char* name)
{
    // Null means either that the variable holds no cCommandTarget or that the target has no
    // entity. A test that must tell the two apart reads the variable itself, as the mine case
    // below does.
    const auto* target = ObjectCast<cCommandTarget>(machine.GetVariable(name));
    return target ? target->GetEntity() : nullptr;
}
} // namespace

// The steps share worldMachine and build on each other: the second event can only show that
// GEQOtherEntity is kept because the first one put the attacker there.
TEST_F(SquadCallTest, AGlobalEventPublishesItsEntitiesUntilReplaced)
{
    cRecordingWorldHost host;
    cGEQIsEvent isEvent;
    cESContext context = WorldContext();
    EXPECT_FALSE(isEvent.Evaluate(&context)) << "Event -1";

    cUnit& destroyed = static_cast<cUnit&>(*alpha.GetMember(1));
    cUnit& attacker = static_cast<cUnit&>(*charlie.GetMember(0));
    // Each flag says whether the id after it counts. The destroyed event has false and 0 in the
    // second pair, so it publishes no other entity. 999999 is an id that finds no unit in this
    // world.
    host.globalEvents = {{eGEQUnitUnderAttack, tEvent{true, destroyed.GetID(), true, attacker.GetID()}},
                         {eGEQUnitDestroyed, tEvent{true, destroyed.GetID(), false, 0}},
                         {eGEQMineDetected, tEvent{true, 999999, false, 0}}};
    isEvent.SetEvent(eGEQUnitUnderAttack);
    ASSERT_TRUE(isEvent.Evaluate(&context));
    EXPECT_EQ(PublishedEntity(worldMachine, "GEQEntity"), &destroyed);
    EXPECT_EQ(PublishedEntity(worldMachine, "GEQOtherEntity"), &attacker);

    isEvent.SetEvent(eGEQUnitDestroyed);
    ASSERT_TRUE(isEvent.Evaluate(&context));
    EXPECT_EQ(PublishedEntity(worldMachine, "GEQEntity"), &destroyed);
    EXPECT_EQ(PublishedEntity(worldMachine, "GEQOtherEntity"), &attacker) << "a one-entity event keeps the other";

    isEvent.SetEvent(eGEQMineDetected);
    ASSERT_TRUE(isEvent.Evaluate(&context));
    const auto* gone = ObjectCast<cCommandTarget>(worldMachine.GetVariable("GEQEntity"));
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->GetType(), cCommandTarget::eEmpty) << "an entity no longer in the world";

    // The first value is a named event with no entry in host.globalEvents; the others are no event
    // type. Both kinds must simply answer false.
    for (int event : {int(eGEQEnemySeenBy), -1, 12, 99, -5})
    {
        isEvent.SetEvent(event);
        EXPECT_FALSE(isEvent.Evaluate(&context)) << event;
    }
    // Back to an event the host does hold, so the answers below depend only on the machine and the
    // host. Removing the host comes last, because no event can be found after it.
    isEvent.SetEvent(eGEQUnitDestroyed);
    cESContext bare(nullptr);
    EXPECT_TRUE(isEvent.Evaluate(&bare)) << "no machine: nothing published, no crash";
    SetWorldScriptHost(nullptr);
    EXPECT_FALSE(isEvent.Evaluate(&context)) << "no game";
}

TEST_F(SquadCallTest, TakingPlayerControlStopsOnlyTheOtherSidesAttacks)
{
    cRecordingWorldHost host;
    auto& friendly = static_cast<cUnit&>(*alpha.GetMember(0));
    auto& enemy = static_cast<cUnit&>(*charlie.GetMember(0));
    auto& walking = static_cast<cUnit&>(*charlie.GetMember(1));
    // Each pair differs in one thing. The friendly and the enemy unit both fire but stand on
    // different sides, while the walking unit shares the enemy's squad but not its command type.
    friendly.GetCommand().SetType(kFireCommand);
    enemy.GetCommand().SetType(kFireCommand);
    walking.GetCommand().SetType(kMoveCommand);
    enemy.AddWaypoint(cCommandTarget(tVec3<float>{50.0f, 0.0f, 0.0f}));
    // Set to false first, so that the true expected later can only come from the switch.
    enemy.SetTargetReached(false);
    charlie.GetCommandManager()->AddTask(cAICommand(kFireCommand));
    charlie.GetCommandManager()->ExecuteNextTask();
    // Switching off copies the current setting to the saved one and then clears the current one.
    // Charlie starts with off as current and on as saved, so a skipped copy would show as a saved
    // value that is still on.
    alpha.SetIdleTurnEnabled(true);
    charlie.SetIdleTurnEnabled(false);
    charlie.SetSavedIdleTurnEnabled(true);

    cMEnablePlayerControl control;
    control.SetEnabled(false);
    cESContext context = WorldContext();
    EXPECT_TRUE(control.Execute(&context));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"control off"}));
    EXPECT_EQ(friendly.GetCommand().GetType(), kFireCommand) << "the player's side keeps its fire";
    EXPECT_EQ(enemy.GetCommand().GetType(), cAICommand::kEmptyType);
    EXPECT_TRUE(enemy.GetTargetReached()) << "its movement path is dropped";
    EXPECT_EQ(enemy.GetWaypointCount(), 2) << "its waypoint list is kept";
    EXPECT_EQ(walking.GetCommand().GetType(), kMoveCommand) << "only attacks are stopped";
    EXPECT_EQ(charlie.GetCommandManager()->GetTaskCount(), 0) << "the attacking squad's orders go";
    EXPECT_FALSE(charlie.GetCommandManager()->GetExecutingTask());
    EXPECT_FALSE(alpha.GetIdleTurnEnabled());
    EXPECT_TRUE(alpha.GetSavedIdleTurnEnabled());
    EXPECT_FALSE(charlie.GetSavedIdleTurnEnabled()) << "the squad's own setting is kept";

    // Switching on copies the saved settings back: alpha turns again, while charlie stays off
    // because it was off before. The cleared attack commands are not part of what is restored.
    control.SetEnabled(true);
    EXPECT_TRUE(control.Execute(&context));
    EXPECT_EQ(host.calls.back(), "control on");
    EXPECT_TRUE(alpha.GetIdleTurnEnabled()) << "given back";
    EXPECT_FALSE(charlie.GetIdleTurnEnabled());
    EXPECT_EQ(friendly.GetCommand().GetType(), kFireCommand);
}

TEST(WorldEventCalls, PrintedFormsAndTheAbstractGroup)
{
    cGEQIsEvent isEvent;
    EXPECT_EQ(PrintedForm(isEvent), "GEQ.IsEvent()");
    // The number printed is the enum value and the quoted text is its name. With the default of
    // -1, as above, the parentheses stay empty.
    isEvent.SetEvent(eGEQUnitDestroyed);
    EXPECT_EQ(PrintedForm(isEvent), "GEQ.IsEvent(9 - \"UNIT_DESTROYED\")");
    cMEnablePlayerControl control;
    EXPECT_EQ(PrintedForm(control), "World.EnablePlayerControl(Enabled:TRUE)");
    control.SetEnabled(false);
    EXPECT_EQ(PrintedForm(control), "World.EnablePlayerControl(Enabled:FALSE)");
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cGEQCond")->CreateObject(); }),
              "cGEQCond cannot be created indirectly.");
    cMEnablePlayerControl alone;
    cESContext context(nullptr);
    EXPECT_TRUE(alone.Execute(&context)) << "no game: nothing changes";
}
