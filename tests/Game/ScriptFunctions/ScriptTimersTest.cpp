// Stopwatches on the game-logic clock: counting only while a level is
// played and the clock runs, pause and resume, the world's GameTime for an
// empty name, names held by something else, replacement and save games.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/TimerServer.h"
#include "Game/ScriptFunctions/ScriptTimers.h"
#include "SquadCallScene.h"

namespace
{
class ScriptTimers : public SquadCallTest
{
protected:
    ScriptTimers() { GameLogicTimerServer.Reset(); }
    ~ScriptTimers() override { GameLogicTimerServer.Reset(); }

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
