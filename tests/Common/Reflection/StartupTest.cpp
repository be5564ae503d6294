// The start-up pass over the libraries built so far: its stage order, that
// every class is known by name before the application starts, and the exit
// order (the exit clean-up list, then the steps' teardowns in reverse).
#include "Common/System/Startup.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Time.h"
#include "Common/System/TimerServer.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
void Say(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

bool ClockRegistered()
{
    const cTime* clock = cTime::Existing();
    return clock && VisualTimerServer.HasCallback(clock, &cTime::Calibrate) &&
           VisualTimerServer.HasCallback(clock, &cTime::Tick10ms);
}

// Probes beside the real steps; each says what it finds.
void BeforeClock()
{
    Say(cTime::Existing() ? "before the clock: a clock" : "before the clock: no clock");
}
void AfterClock()
{
    Say(ClockRegistered() ? "after the clock: both callbacks" : "after the clock: missing");
}
void AfterClasses()
{
    Say(cClassForcer::HasPending() ? "after the classes: some missing" : "after the classes: all made");
}
void TeardownAfterClock()
{
    Say("teardown after the clock");
}
void TeardownBeforeClock()
{
    Say("teardown before the clock");
}
void TeardownBeforeChannels()
{
    Say(ReleaseLog.IsOpen() ? "last: channels open" : "last: channels closed");
}

STARTUP_STEP(kStartupLogChannels - 1, "probe before the channels", nullptr, &TeardownBeforeChannels);
STARTUP_STEP(kStartupTimerServers - 1, "probe before the clock", &BeforeClock, &TeardownBeforeClock);
STARTUP_STEP(kStartupTimerServers + 1, "probe after the clock", &AfterClock, &TeardownAfterClock);
STARTUP_STEP(kStartupMetaclasses + 1, "probe after the classes", &AfterClasses, nullptr);

void CleanupProbe()
{
    Say(ClockRegistered() ? "clean-up: clock still on its server" : "clean-up: clock gone");
}

// The program's life in a fresh process, in a data tree whose
// inf/program.inf switches MultiLog on: the pass, a channel written, the exit.
void RunProgram(const cTempTree& tree)
{
    tree.Write("inf/program.inf", "[Log]\r\n{\r\n  MultiLogRelease = 1\r\n}\r\n");
    cPathResolver::Instance().SetDataRoot(tree.Root());
    cPathResolver::Instance().SetLogFolder(tree.Root() / "log");
    Say(MultiLog.IsReleaseEnabled() ? "before: MultiLog on" : "before: MultiLog off");
    RunStartupRegistration();
    Say(MultiLog.IsReleaseEnabled() ? "after: MultiLog on" : "after: MultiLog off");
    AddExitCleanup(&CleanupProbe);
    // The first line closes every channel (none was closed for a while);
    // the second stays open.
    ReleaseLog.Printf("running");
    ReleaseLog.Printf("still running");
    Say(ReleaseLog.IsOpen() ? "running: channel open" : "running: channel closed");
    std::exit(0);
}

TEST(StartupDeathTest, PassOrderAndExitOrder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing built yet
    cTempTree tree;
    EXPECT_EXIT(RunProgram(tree), testing::ExitedWithCode(0),
                "before: MultiLog off\n"
                ".*before the clock: no clock\n"
                ".*after the clock: both callbacks\n"
                ".*after the classes: all made\n"
                ".*after: MultiLog on\n"
                ".*running: channel open\n"
                ".*clean-up: clock still on its server\n"
                ".*teardown after the clock\n"
                ".*teardown before the clock\n"
                ".*last: channels closed\n");
}

TEST(Startup, EveryClassIsFoundByNameAfterThePass)
{
    RunStartupRegistration();
    EXPECT_TRUE(IsStartupRegistrationDone());
    EXPECT_FALSE(cClassForcer::HasPending());
    int classes = 0;
    for (const cClassForcer* forcer = cClassForcer::GetFirst(); forcer; forcer = forcer->GetNext())
    {
        cClass* metaclass = forcer->Force();
        EXPECT_EQ(cClass::FindClass(metaclass->GetName()), metaclass) << metaclass->GetName();
        ++classes;
    }
    EXPECT_EQ(GetClassRegistry()->GetCount(), classes);
    for (const char* name : {"cObject", "cNamedObject", "cEvent::cCallBackVoid", "cEvent::cCallBackUserInput",
                             "cLogEventArg"})
        EXPECT_NO_THROW(cClass::FindClass(name)) << name;
}

TEST(Startup, TagListsAndTheClockAreBuilt)
{
    RunStartupRegistration();
    EXPECT_TRUE(ClockRegistered());
    EXPECT_TRUE(cEvent::cCallBackVoid::GetTagList().Contains(nullptr));
    EXPECT_TRUE(cEvent::cCallBackVoid::GetTagList().Contains(cEvent::cCallBackVoid::GetTag()));
    EXPECT_FALSE(cEvent::cCallBackVoid::GetTagList().Contains(cEvent::cCallBackDWord::GetTag()));
}

TEST(Startup, EveryLibraryHasItsSteps)
{
    int steps = 0;
    tArray<int> stages;
    for (const cStartupStep* step = cStartupStep::GetFirst(); step; step = step->GetNext(), ++steps)
        stages.Add(step->GetStage());
    // Every library linked here has put its steps in: the sound engine, the
    // version, the channels, the clock, the tag lists, the metaclasses.
    for (int stage : {kStartupSoundEngine, kStartupProgramVersion, kStartupLogChannels, kStartupTimerServers,
                      kStartupTagLists, kStartupMetaclasses})
    {
        bool found = false;
        for (int s : stages)
            found = found || s == stage;
        EXPECT_TRUE(found) << stage;
    }
    EXPECT_GE(steps, 10);
}
} // namespace
