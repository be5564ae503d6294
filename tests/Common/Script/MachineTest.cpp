// The script machine: which events a pass runs and in what order, runs by
// name, the refresh rate, the world's switch, breaks, subroutines, the
// limits that keep a shared level script from hanging the game, and what
// happens to attached events when their collection changes.
#include "Common/Script/ESSubrutine.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "ScriptTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Events of type kEventEvent and kEventSubroutine fall outside this mask, so a pass with it runs
// them only by another way: as the last event, or through a call.
constexpr int kUnitMask = kEventProcedure | kEventGlobal;

// Each test gets its own machine on top of the collections and services the base fixture sets up.
// The machine is a member of the derived class, so it is destroyed before the base destructor
// empties those collections.
class Machine : public ScriptTest
{
protected:
    // Puts the event in the level's collection only. It does not run until the test also attaches
    // it to a machine by name.
    cESEvent* Add(const char* name, int type, std::initializer_list<cESProcedure*> statements)
    {
        return AddEvent(m_Level, name, type, statements);
    }

    cESVirtualMachine m_Machine;
};

cESTestMark* Mark(const char* label) { return new cESTestMark(label); }

// The new node has no owner until it is put in an event's list, which then deletes it.
cESSubrutine* Call(const char* name)
{
    auto* call = new cESSubrutine;
    call->SetSubrutine(name);
    return call;
}

} // namespace

// The events are added to the level in one order and attached in another, with Global before
// Procedure. The expected runs follow the attach order, so the order in the collection plays no
// part.
TEST_F(Machine, APassRunsTheMaskedTypesInAttachOrderAndTheLastEventLast)
{
    // Its type is not in either mask used below, yet it runs at the end of both passes: the name
    // alone earns it that place.
    Add(kLastEventName, kEventEvent, {Mark("last")});
    Add("Procedure", kEventProcedure, {Mark("p")});
    Add("Subroutine", kEventSubroutine, {Mark("s")});
    Add("Event", kEventEvent, {Mark("e")});
    Add("Global", kEventGlobal, {Mark("g")});
    // The bars at both ends and the doubled one in the middle make empty pieces, which must not be
    // looked up as events.
    m_Machine.AttachEvents("|Global|Procedure||Subroutine|Event|" + CString(kLastEventName) + "|");
    EXPECT_TRUE(TakeErrors().empty()) << "empty pieces are skipped silently";

    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Global:g", "Procedure:p", "Event.VMLastEvent:last"}));
    cESTestMark::runs.clear();
    m_Machine.RunEvents(kEventGlobal);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Global:g", "Event.VMLastEvent:last"}));
    cESTestMark::runs.clear();
    m_Machine.RunEventByName("Subroutine", false);
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"Subroutine:s"}) << "by name the type plays no part";
}

// The closing run does not check whether the masked loop has already run the event. With a type in
// kUnitMask it runs once in the loop and once at the end, which gives 2.
TEST_F(Machine, TheLastEventRunsTwiceWhenItsTypeIsMasked)
{
    Add(kLastEventName, kEventGlobal, {Mark("last")});
    m_Machine.AttachEvent(kLastEventName);
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs.size(), 2u);
}

// Writer stores 7 without asking to keep it, so the variable lasts until the end of the pass.
// Reader copies it into a kept variable, the only one left to inspect afterwards. Writer has to be
// attached first, or there would be nothing to read.
TEST_F(Machine, TemporariesAreSeenByLaterEventsAndGoneAfterThePass)
{
    auto* read = new cESFIntByVar;
    read->SetVariableName("Seen");
    Add("Writer", kEventProcedure, {IntToVar("Seen", Int(7))});
    Add("Reader", kEventProcedure, {IntToVar("Copy", read, true)});
    m_Machine.AttachEvents("Writer|Reader");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(m_Machine.GetVariable("Seen"), nullptr);
    EXPECT_EQ(m_Machine.GetTemporaryCount(), 0);
    // An assertion that stops the test, because the next line uses the pointer without a check.
    ASSERT_NE(ObjectCast<cESFIntConst>(m_Machine.GetVariable("Copy")), nullptr);
    EXPECT_EQ(static_cast<cESFIntConst*>(m_Machine.GetVariable("Copy"))->GetValue(), 7);
}

// The rate is the number of runs in each ten calls, taken from the start of the ten. Rate 3 runs
// on calls 1 to 3, skips 4 to 10 and starts again at 11. Rates 0 and 10 both leave nothing out.
TEST_F(Machine, RefreshRateThinsTheRunsOutOverTenCalls)
{
    const struct
    {
        int rate;
        // An empty list stands for a run on every call, not for no run at all.
        std::vector<int> calls;
    } cases[] = {
        {3, {1, 2, 3, 11, 12, 13, 21, 22, 23}},
        {0, {}},
        {10, {}},
    };
    for (const auto& c : cases)
    {
        cESEvent* event = Add("Thin", kEventProcedure, {Mark("x")});
        event->SetRefreshRate(c.rate);
        // A new machine for each case, so that nothing attached for the previous rate takes part.
        cESVirtualMachine machine;
        machine.AttachEvent("Thin");
        std::vector<int> ran;
        // 25 calls span two whole rounds of ten and half of a third, enough to show the pattern
        // repeating.
        for (int call = 1; call <= 25; ++call)
        {
            // Cleared before each call, so a list that is not empty means that this very call ran
            // the event.
            cESTestMark::runs.clear();
            machine.RunEvents(kUnitMask);
            if (!cESTestMark::runs.empty())
                ran.push_back(call);
        }
        if (c.calls.empty())
            EXPECT_EQ(ran.size(), 25u) << "rate " << c.rate << " runs on every call";
        else
            EXPECT_EQ(ran, c.calls) << "rate " << c.rate;
        // Leaves the next case's "Thin" as the only event of that name in the level.
        m_Level.DeleteEvents();
    }
}

// At rate 1 only the first of ten calls runs. Had the five disabled passes been counted, the
// enabled one would be the sixth and would be skipped, so the single run proves that the count
// stood still.
TEST_F(Machine, ADisabledEventKeepsItsRefreshCount)
{
    cESEvent* event = Add("Thin", kEventProcedure, {Mark("x")});
    event->SetRefreshRate(1);
    m_Machine.AttachEvent("Thin");
    event->SetEnabled(false);
    for (int call = 0; call < 5; ++call)
        m_Machine.RunEvents(kUnitMask);
    event->SetEnabled(true);
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs.size(), 1u) << "the first enabled call is the first of ten";
}

TEST_F(Machine, NothingRunsWhileTheWorldDoesNotRunScripts)
{
    Add("Patrol", kEventProcedure, {Mark("p")});
    m_Machine.AttachEvent("Patrol");
    // A finished pass removes temporaries, so this one shows whether a refused pass leaves before
    // its clean-up as well as before its events.
    m_Machine.SetVariable("Temporary", Int(1), kVarOwned | kVarTemporary);
    m_Services.running = false;
    m_Machine.RunEvents(kUnitMask);
    m_Machine.RunEventByName("Patrol", false);
    EXPECT_TRUE(cESTestMark::runs.empty());
    EXPECT_NE(m_Machine.GetVariable("Temporary"), nullptr) << "no temporary is removed either";
    // Setting the services hands back the former ones, which are put back at the end of the test.
    const cScriptServices* services = SetScriptServices(nullptr);
    m_Machine.RunEvents(kUnitMask);
    EXPECT_TRUE(cESTestMark::runs.empty()) << "no world, no scripts";
    SetScriptServices(services);
}

// The key is the part of the name before a slash or a line break: "Patrol/old version" is attached
// as "Patrol" and can be run only by that. Marks still print the full name. A name found in
// neither collection is reported and does not keep the others from being attached.
TEST_F(Machine, EventsAreAttachedUnderTheirKeyNames)
{
    Add("Patrol/old version", kEventEvent, {Mark("old")});
    Add("Alarm\r\nsecond line", kEventEvent, {Mark("alarm")});
    // The same name in both collections; the mark's label tells which of the two was attached.
    AddEvent(m_Game, "Shared", kEventEvent, {Mark("game")});
    Add("Shared", kEventEvent, {Mark("level")});
    m_Machine.AttachEvents("Patrol/old version|Alarm\r\nsecond line|Shared|Nowhere");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"VM: 'Nowhere' event not found"});
    EXPECT_EQ(Str(m_Machine.GetAttachedEventName(0)), "Patrol");
    m_Machine.RunEventByName("Patrol", false);
    m_Machine.RunEventByName("Alarm", false);
    m_Machine.RunEventByName("Shared", false);
    m_Machine.RunEventByName("Patrol/old version", false);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Patrol/old version:old", "Alarm\r\nsecond line:alarm",
                                                           "Shared:game"}))
        << "the game's event comes first; a full name is no key";
    EXPECT_TRUE(TakeErrors().empty()) << "running a name that is not attached says nothing";
}

// Attaching does not weed out duplicates: three pieces give three runs in a pass. A run by name
// stops at the first match, so "Patrol" runs one event although all three entries share that key.
TEST_F(Machine, AnEventAttachedTwiceRunsTwiceAndTheFirstKeyWins)
{
    Add("Patrol", kEventProcedure, {Mark("a")});
    Add("Patrol/b", kEventProcedure, {Mark("b")});
    m_Machine.AttachEvents("Patrol|Patrol|Patrol/b");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs.size(), 3u);
    cESTestMark::runs.clear();
    m_Machine.RunEventByName("Patrol", false);
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"Patrol:a"});
}

// A search that finds nothing is not remembered, so the owner may be set after the first question.
// Once found, the pointer is kept and later changes of the variable are not seen.
TEST_F(Machine, TheOwnerIsFoundOnceItsVariableExists)
{
    EXPECT_EQ(m_Machine.GetThisUnit(), nullptr);
    cObject unit;
    cObject other;
    // Flagged as kept but not as owned: the object lives on the stack, and the machine must not
    // delete it.
    m_Machine.SetVariable("ThisUnit", &unit, kVarKept);
    EXPECT_EQ(m_Machine.GetThisUnit(), &unit);
    m_Machine.SetVariable("ThisUnit", &other, kVarKept);
    EXPECT_EQ(m_Machine.GetThisUnit(), &unit) << "what was found is kept";
    // The machine deletes this value when the variable is replaced below. A remembered pointer to
    // it would then dangle, which is why owned objects are looked up each time.
    m_Machine.SetVariable("ThisSquad", Int(1), kVarOwned | kVarKept);
    EXPECT_NE(m_Machine.GetThisSquad(), nullptr);
    m_Machine.SetVariable("ThisSquad", &unit, kVarKept);
    EXPECT_EQ(m_Machine.GetThisSquad(), &unit) << "an owned object, deleted on replacement, was not kept";
}

// The break sits inside an If, so it has to pass through the If and end the event's own list too:
// neither "no" is reached. The next attached event is not affected.
TEST_F(Machine, ABreakEndsOnlyItsEvent)
{
    Add("First", kEventProcedure, {Mark("1"), If(Compare<cESCNumEquals>(Int(1), Int(1)), {new cESBreak, Mark("no")}),
                                   Mark("no")});
    Add("Second", kEventProcedure, {Mark("2")});
    m_Machine.AttachEvents("First|Second");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"First:1", "Second:2"}));
}

// Sub's type is outside the mask, so its mark can come only from the call. While it runs, the
// context carries its name, hence "Sub:in", and the caller's name is restored for "Caller:after".
// An unknown name is reported and the caller goes on; an empty name is passed over silently.
TEST_F(Machine, ASubroutineRunsInTheCallersContext)
{
    Add("Sub", kEventSubroutine, {Mark("in"), new cESBreak, Mark("no")});
    Add("Caller", kEventProcedure, {Call("Sub"), Mark("after"), Call("Missing"), Call(""), Mark("end")});
    m_Machine.AttachEvents("Sub|Caller");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Sub:in", "Caller:after", "Caller:end"}))
        << "a break in the subroutine ends the subroutine; the caller's name comes back";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Missing not found"});
}

// The count belongs to the calls as it does to a pass: ten passes make ten calls, and at rate 2
// the first two of them run.
TEST_F(Machine, ASubroutinesRefreshRateAppliesToItsCalls)
{
    cESEvent* sub = Add("Sub", kEventSubroutine, {Mark("in")});
    sub->SetRefreshRate(2);
    Add("Caller", kEventProcedure, {Call("Sub")});
    m_Machine.AttachEvents("Sub|Caller");
    for (int pass = 0; pass < 10; ++pass)
        m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs.size(), 2u);
}

// Going past the depth limit ends the whole run, not just the innermost call. Otherwise each level
// would return to its caller and print "never" on the way out.
TEST_F(Machine, EndlessRecursionStopsTheRunAndTheMachineGoesOn)
{
    Add("Loop", kEventProcedure, {Mark("enter"), Call("Loop"), Mark("never")});
    Add("Next", kEventProcedure, {Mark("next")});
    m_Machine.AttachEvents("Loop|Next");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(std::count(cESTestMark::runs.begin(), cESTestMark::runs.end(), "Loop:never"), 0);
    EXPECT_EQ(cESTestMark::runs.back(), "Next:next");
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Event 'Loop': nested deeper than 256; stopped at Call Subrutine"});
    cESTestMark::runs.clear();
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs.back(), "Next:next") << "the next pass starts afresh";
}

// 100 calls of 1000 notes already make 100000 statements, so the limit is passed inside Body by
// the 101st call at the latest, whether or not the calls themselves count. The stop ends the
// caller as well, so "never" is not reached. Next still runs, because each event starts with a
// count of its own.
TEST_F(Machine, TooManyStatementsInOneRunStopIt)
{
    cESEvent* sub = Add("Body", kEventSubroutine, {});
    for (int i = 0; i < 1000; ++i)
        sub->GetProcedures().Insert(new cESNote, -1);
    cESEvent* caller = Add("Busy", kEventProcedure, {});
    for (int i = 0; i < 101; ++i)
        caller->GetProcedures().Insert(Call("Body"), -1);
    caller->GetProcedures().Insert(Mark("never"), -1);
    Add("Next", kEventProcedure, {Mark("next")});
    m_Machine.AttachEvents("Body|Busy|Next");
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"Next:next"});
    EXPECT_EQ(TakeErrors(),
              std::vector<std::string>{"Event 'Body': more than 100000 statements in one run; stopped at Note"});
}

// A statement that fails below a script call: the data behind the script is
// at fault. Played, its first meeting leaves the pass, from inside a
// subroutine as well, and later passes end the failing run without a word;
// in the editor form the designer is told once and the other events go on.
// Every meeting still writes its script error. A fault the helper below
// raises at its first meeting only leaves the pass at that meeting, its
// script error written; after it the statement goes on.
class FailingStatement : public Machine
{
protected:
    void SetUp() override
    {
        cDataErrors::NewRun();
        Add("Sub", kEventSubroutine, {new cESTestThrow, Mark("no")});
        Add("NoEffect", kEventProcedure, {new cESTestThrow(cESTestThrow::eRaisedOnce), Mark("goes on")});
        // Both failures here carry the same message, one from inside Sub and one from the event
        // itself. The editor test relies on this to show that one message is told once, although
        // two events fail with it.
        Add("Fails", kEventProcedure, {Call("Sub"), Mark("after call"), new cESTestThrow, Mark("no")});
        Add("Foreign", kEventProcedure, {new cESTestThrow(cESTestThrow::eStandardError)});
        Add("Next", kEventProcedure, {Mark("next")});
        // The attach order fixes the order in which faults are met: NoEffect, then Sub through
        // Fails, then Foreign. Next comes last and shows whether the pass got to its end.
        m_Machine.AttachEvents("Sub|NoEffect|Fails|Foreign|Next");
    }
    // Returns to the played form, so that a test that chose the editor form does not pass it on to
    // the next.
    void TearDown() override { cDataErrors::Start(false); }

    // The pass's runs and what left it ("" when nothing did).
    std::string Pass()
    {
        cESTestMark::runs.clear();
        try
        {
            m_Machine.RunEvents(kUnitMask);
        }
        catch (const cException& error)
        {
            return Str(error.GetMessage());
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "";
    }

    const std::string m_NoEffect = "Event 'NoEffect': Procedure failed: Boom not found in EffectServer:";
};

// Each pass gets one fault further than the one before: the first leaves at NoEffect, the second
// in Sub, the third at Foreign, and the fourth reaches Next. "Fails:after call" does not appear in
// any of them, since in the played form a failing subroutine ends its caller's run too.
TEST_F(FailingStatement, PlayedItsFirstMeetingLeavesThePassAndLaterOnesEndOnlyTheirRun)
{
    cDataErrors::Start(false);
    const std::string inTheSubroutine = "Event 'Sub': Procedure failed: no such unit";
    EXPECT_EQ(Pass(), "Boom not found in EffectServer:") << "raised below at its first meeting, it goes on";
    EXPECT_TRUE(cESTestMark::runs.empty());
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{m_NoEffect});
    EXPECT_EQ(Pass(), "no such unit") << "out of the subroutine, through its caller";
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"NoEffect:goes on"}) << "met again, the helper is silent";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{inTheSubroutine}) << "written once, where it failed";
    EXPECT_EQ(Pass(), "bad path") << "a standard error goes on as itself";
    EXPECT_EQ(TakeErrors(), (std::vector<std::string>{inTheSubroutine, "Event 'Foreign': Procedure failed: bad path"}));
    EXPECT_EQ(Pass(), "");
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"NoEffect:goes on", "Next:next"}));
    EXPECT_EQ(TakeErrors().size(), 2u) << "each meeting writes its line";
}

TEST_F(FailingStatement, InTheEditorFormEachIsToldOnceAndTheOtherStatementsAndEventsGoOn)
{
    std::vector<std::string> boxes;
    // Replaces the fixture's handler, which fails the test on any box. The lambda refers to the
    // local list, so the former handler has to be back before the test returns.
    const tMessageBoxHandler previous = SetMessageBoxHandler([&boxes](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    cDataErrors::Start(true);
    // The runs and the script errors are the same in all three passes, while the boxes add up to
    // three in total, one for each message. NoEffect writes no script error here: its helper shows
    // the box and returns, so the statement does not fail.
    for (int pass = 0; pass < 3; ++pass)
    {
        SCOPED_TRACE(pass);
        EXPECT_EQ(Pass(), "");
        EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"NoEffect:goes on", "Fails:after call", "Next:next"}))
            << "a failing subroutine ends its own run only";
        EXPECT_EQ(TakeErrors(), (std::vector<std::string>{"Event 'Sub': Procedure failed: no such unit",
                                                          "Event 'Fails': Procedure failed: no such unit",
                                                          "Event 'Foreign': Procedure failed: bad path"}))
            << "a statement class without a script name of its own answers its base's";
    }
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel: Boom not found in EffectServer:", "Vantrel: no such unit",
                                               "Vantrel: bad path"}));
}

// The events are deleted after being attached, so the machine must not use a pointer it took
// earlier. The new "Patrol" runs without being attached again, since its entry is looked up by
// name once more; "Gone" finds nothing and is skipped.
TEST_F(Machine, AttachedEventsFollowTheirCollection)
{
    Add("Patrol", kEventProcedure, {Mark("old")});
    Add("Gone", kEventProcedure, {Mark("gone")});
    m_Machine.AttachEvents("Patrol|Gone");
    for (const char* name : {"Gone", "Patrol"})
    {
        cESEvent* event = m_Level.GetEvent(name);
        // Removing does not delete, so the event is taken out first and then freed by hand.
        m_Level.RemoveObject(event);
        delete event;
    }
    Add("Patrol", kEventProcedure, {Mark("new")});
    m_Machine.RunEvents(kUnitMask);
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"Patrol:new"})
        << "a deleted event is never run, a replaced one is found anew";
}

// The collection kind that AddEvent writes into the event decides: a level event stays listed
// after Destruct, a game event takes itself out. An event that is linked without a kind being set
// goes to the game's collection.
TEST_F(Machine, OnlyGameEventsLeaveTheirCollectionWhenDestructed)
{
    cESEvent* level = Add("Level", kEventProcedure, {});
    level->Destruct();
    EXPECT_EQ(m_Level.GetEvent("Level"), level);
    cESEvent* game = AddEvent(m_Game, "Game", kEventProcedure, {});
    game->Destruct();
    EXPECT_EQ(m_Game.GetEvent("Game"), nullptr);
    auto* linked = new cESEvent;
    linked->SetName("Linked");
    linked->OnLinked();
    EXPECT_EQ(m_Game.GetEvent("Linked"), linked);
}
