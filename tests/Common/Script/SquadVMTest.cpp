// The squad machine on a timer server whose time the test sets: ten passes
// a second while the squad takes part, none otherwise, and activation that
// can be repeated without doubling anything.
#include "Common/Script/SquadVM.h"
#include "Common/System/TimerServer.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A squad whose answers are plain fields, so that a test can change them between two passes
// without restarting the machine. The event names form one text with "|" between them.
class cTestSquad : public cScriptSquad
{
public:
    cObject* GetScriptObject() override { return &self; }
    bool IsActive() const override { return active; }
    bool HasFlaggedMember() const override { return flagged; }
    CString GetEntityEventSetName() const override { return "Infantry"; }
    CString GetEventNames() const override { return eventNames; }

    cObject self;
    bool active = true;
    bool flagged = false;
    CString eventNames = "Alarm";
};

class SquadMachine : public ScriptTest
{
protected:
    // The four events reach the squad by two ways: Patrol and Guard through the entity event set
    // "Infantry", Alarm and the last event through the squad's own names. Guard has a statement
    // only to show that an event of its type is not run by a pass.
    SquadMachine()
    {
        m_Services.entityEvents["Infantry"] = "Patrol|Guard";
        AddEvent(m_Level, "Patrol", kEventProcedure, {new cESTestMark("p")});
        AddEvent(m_Level, "Guard", kEventEvent, {new cESTestMark("never in a pass")});
        AddEvent(m_Level, "Alarm", kEventGlobal, {});
        AddEvent(m_Level, kLastEventName, kEventEvent, {new cESTestMark("last")});
        m_Squad.eventNames += "|" + CString(kLastEventName);
    }
    // The locks are reset through a free function, not through m_Timers, so they would outlast
    // this fixture's timer server and reach the next test.
    ~SquadMachine() override { ResetTimerCategoryLocks(); }

    // Passes run while the server's time moves on by `ms`.
    int PassesOver(int32_t ms)
    {
        // Clearing first makes the count cover this step alone, whereas m_Time adds up over the
        // calls, so the server's time never runs backwards.
        cESTestMark::runs.clear();
        m_Time += ms;
        m_Timers.SetSourceTime(m_Time);
        m_Timers.Update();
        int passes = 0;
        // Only Patrol's mark is counted, as it is made once a pass; the last event leaves its own
        // mark in the same list and would double the number.
        for (const std::string& run : cESTestMark::runs)
            passes += run == "Patrol:p";
        return passes;
    }

    // The machine is built from the timer server and the squad, so both are declared before it
    // and, with members destroyed in reverse order, outlive it.
    cTimerServer m_Timers{kGameLogicTimerKind};
    int32_t m_Time = 0;
    cTestSquad m_Squad;
    cSquadVM m_Machine{&m_Squad, m_Timers};
};
} // namespace

TEST_F(SquadMachine, RunsTenPassesASecondWhileTheSquadTakesPart)
{
    EXPECT_EQ(m_Machine.GetThisSquad(), &m_Squad.self);
    m_Machine.Start();
    EXPECT_EQ(m_Machine.GetAttachedEventCount(), 4) << "the entity event set's events, then the squad's own";
    // An update at time 0 comes before the measured step, which then spans a full second: 1000 ms
    // at one pass per 100 ms gives 10.
    PassesOver(0);
    EXPECT_EQ(PassesOver(1000), 10);
    EXPECT_EQ(cESTestMark::runs.back(), "Event.VMLastEvent:last");

    m_Squad.active = false;
    EXPECT_EQ(PassesOver(1000), 0);
    EXPECT_TRUE(cESTestMark::runs.empty()) << "not even the last event runs";
    m_Squad.flagged = true;
    EXPECT_EQ(PassesOver(1000), 10) << "a member with status 16 keeps the squad's scripts going";
}

TEST_F(SquadMachine, StartingAgainDoublesNothing)
{
    m_Machine.Start();
    m_Machine.Start();
    EXPECT_EQ(m_Machine.GetAttachedEventCount(), 4);
    PassesOver(0);
    EXPECT_EQ(PassesOver(1000), 10);
    m_Machine.Stop();
    EXPECT_EQ(PassesOver(1000), 0);
    m_Machine.Start();
    EXPECT_EQ(m_Machine.GetAttachedEventCount(), 4);
    PassesOver(0);
    EXPECT_EQ(PassesOver(1000), 10);
}

TEST_F(SquadMachine, ASquadWithoutEventsAttachesNothingQuietly)
{
    // Both sources of names are emptied, the entity event set and the squad's own list; either one
    // left filled would still attach events.
    m_Services.entityEvents.clear();
    m_Squad.eventNames = "";
    m_Machine.Start();
    EXPECT_EQ(m_Machine.GetAttachedEventCount(), 0);
    EXPECT_TRUE(TakeErrors().empty());
}
