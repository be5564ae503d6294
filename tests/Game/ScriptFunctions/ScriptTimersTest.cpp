// Stopwatches on the game-logic clock: counting only while a level is
// played and the clock runs, pause and resume, the world's GameTime for an
// empty name, names held by something else, replacement and save games.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/TimerServer.h"
#include "Game/ScriptFunctions/ScriptTimers.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "SquadCallScene.h"

namespace
{
class ScriptTimers : public SquadCallTest
{
protected:
    ScriptTimers() { ResetOnOwnTime(GameLogicTimerServer); }
    ~ScriptTimers() override { ResetOnOwnTime(GameLogicTimerServer); }

    static void Play(int ms)
    {
        for (int step = 0; step < ms; step += 10)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
            GameLogicTimerServer.Update();
        }
    }
    template <class T>
    static bool Run(const char* name)
    {
        T statement;
        statement.SetTimerName(name);
        return statement.Execute(nullptr);
    }
    static int Value(const char* name)
    {
        cTGetTimerValue value;
        value.SetTimerName(name);
        return value.GetInt(nullptr);
    }
};
} // namespace

TEST_F(ScriptTimers, AStopwatchCountsTenthsOfPlayOnly)
{
    Play(50); // between two ticks
    EXPECT_TRUE(Run<cTStartTimer>("Intro"));
    Play(1000);
    EXPECT_EQ(Value("Intro"), 10);

    GameLogicTimerServer.SetPauseSource(0);
    Play(1000);
    GameLogicTimerServer.ClearPauseSource(0);
    scene.host.running = false; // the editor
    Play(1000);
    scene.host.running = true;
    EXPECT_EQ(Value("Intro"), 10);

    Play(2500);
    EXPECT_TRUE(Run<cTPauseTimer>("Intro"));
    EXPECT_EQ(Value("Intro"), 35);
    Play(1000);
    EXPECT_TRUE(Run<cTPauseTimer>("Intro")) << "pausing a stopped one";
    EXPECT_TRUE(Run<cTResumeTimer>("Intro"));
    Play(500);
    EXPECT_EQ(Value("Intro"), 40);
    EXPECT_TRUE(Run<cTStartTimer>("Intro"));
    EXPECT_EQ(Value("Intro"), 0) << "a restart";
}

TEST_F(ScriptTimers, MissingAndForeignNamesAndTheWorldsGameTime)
{
    scene.host.worldGameTime = 1234;
    EXPECT_EQ(Value(""), 1234);
    EXPECT_FALSE(Run<cTPauseTimer>("Never"));
    EXPECT_FALSE(Run<cTResumeTimer>("Never"));
    EXPECT_EQ(Value("Never"), 0);
    EXPECT_EQ(cESGlobalVariables::Instance()->Find("Never"), nullptr) << "nothing made";

    cESGlobalVariables::Instance()->Add("Score", new cInt(5), true);
    EXPECT_FALSE(Run<cTStartTimer>("Score"));
    EXPECT_FALSE(Run<cTPauseTimer>("Score"));
    EXPECT_EQ(Value("Score"), 0);
    EXPECT_EQ(ObjectCast<cInt>(cESGlobalVariables::Instance()->Find("Score"))->GetValue(), 5) << "untouched";
    EXPECT_FALSE(cTTimer().Execute(nullptr));
}

TEST_F(ScriptTimers, AReplacedStopwatchStopsTickingAndASavedOneComesBackOnce)
{
    Run<cTStartTimer>("Old");
    cESGlobalVariables::Instance()->Add("Old", new cInt(1), true);
    Play(300); // the deleted stopwatch would be read here

    Play(50);
    Run<cTStartTimer>("Kept");
    Play(1200);
    Run<cTPauseTimer>("Kept");
    cESGlobalVariables::Instance()->Save("timers.variables");
    cESGlobalVariables::Load("timers.variables");
    const cSTimer* loaded = FindScriptTimer("Kept");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Str(loaded->GetName()), "Kept");
    EXPECT_EQ(loaded->GetStatus(), cTimerStatusEnum::eStopped);
    EXPECT_EQ(loaded->GetTime(), 12);
    Run<cTResumeTimer>("Kept");
    Play(1000);
    EXPECT_EQ(Value("Kept"), 22) << "the stopwatch read back ticks once a tenth";
}

TEST(ScriptTimerTexts, PrintedFormsAndTheStatusEnumeration)
{
    cTStartTimer start;
    start.SetTimerName("Intro");
    EXPECT_EQ(PrintedForm(start), "Timer.Start(Intro)");
    cTGetTimerValue value;
    value.SetTimerName("Intro");
    EXPECT_EQ(PrintedForm(value), "Timer.GetValue(Intro)");
    EXPECT_EQ(Str(cTimerStatusEnum().GetText()), "#0;0 - \"Stopped\"|#1;1 - \"Running\"|");
}

// The stopwatches share one callback and keep their counts packed together:
// one that goes hands its place to another, which must keep its own count
// and status.
TEST_F(ScriptTimers, EachStopwatchKeepsItsOwnCountWhileOthersComeAndGo)
{
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 5; ++i)
    {
        Run<cTStartTimer>(names[i]);
        Play(100 * (i + 1));
    }
    Run<cTPauseTimer>("D");
    cESGlobalVariables::Instance()->Add("A", new cInt(0), true); // the first place goes
    cESGlobalVariables::Instance()->Add("C", new cInt(0), true); // and one in the middle
    Play(1000);
    EXPECT_EQ(Value("B"), 14 + 10);
    EXPECT_EQ(Value("D"), 9) << "still paused after moving";
    EXPECT_EQ(Value("E"), 5 + 10);
    EXPECT_EQ(FindScriptTimer("D")->GetStatus(), cTimerStatusEnum::eStopped);
}

// A world's scripts run on the stopwatches' slot from a callback made with
// the world, before any stopwatch: each tick they read the counts before
// the tick's tenth, and a stopwatch they start is counted in that tick.
TEST_F(ScriptTimers, AScriptOnTheSameSlotReadsTheCountsBeforeTheTick)
{
    struct cWorldScript
    {
        uint32_t Run(int)
        {
            ++ticks;
            if (ticks == 1)
                Start("First");
            if (ticks == 3)
            {
                firstSeen = Value("First");
                Start("Late");
            }
            return 0;
        }
        static void Start(const char* name)
        {
            cTStartTimer start;
            start.SetTimerName(name);
            start.Execute(nullptr);
        }
        int ticks = 0;
        int firstSeen = -1;
    } script;
    GameLogicTimerServer.AddTimer(cSTimer::kTickSlot, &script, &cWorldScript::Run);
    Play(400); // five ticks, the first at once
    GameLogicTimerServer.RemoveCallbacks(&script);
    EXPECT_EQ(script.firstSeen, 2);
    EXPECT_EQ(Value("First"), 5);
    EXPECT_EQ(Value("Late"), 3) << "counted in the third tick and the two after";
}
