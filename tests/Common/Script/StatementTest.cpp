// The control statements: branching, the run-once block, storing integers,
// the text statements and their script texts.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/Script/ESRunOnce.h"
#include "Common/Script/ESSubrutine.h"
#include "Common/Script/ESTextStatements.h"
#include "ScriptTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class Statements : public ScriptTest
{
protected:
    void Run(cESProcedure& statement) { statement.Run(&m_Context, nullptr); }

    cESVirtualMachine m_Machine;
    cESContext m_Context{&m_Machine};
};

cESNote* Note(const char* text)
{
    auto* note = new cESNote;
    note->SetText(text);
    return note;
}

cESCase* Case(int value, std::initializer_list<cESProcedure*> statements)
{
    auto* branch = new cESCase;
    branch->SetValue(value);
    Fill(branch->GetProcedures(), statements);
    return branch;
}

cESSwitch* Switch(cESFInt* value, std::initializer_list<cESCase*> cases)
{
    auto* statement = new cESSwitch;
    statement->SetValue(value);
    Fill(statement->GetCases(), cases);
    return statement;
}

cESCRunOnce* RunOnce(int delay, std::initializer_list<cESProcedure*> statements)
{
    auto* block = new cESCRunOnce;
    block->SetDelay(delay);
    Fill(block->GetProcedures(), statements);
    return block;
}
} // namespace

TEST_F(Statements, IfRunsThenOrElse)
{
    std::unique_ptr<cESIf> branch(If(Compare<cESCNumLess>(Int(1), Int(2)), {new cESTestMark("then")},
                                     {new cESTestMark("else")}));
    EXPECT_TRUE(branch->Run(&m_Context, nullptr));
    branch->SetCondition(Compare<cESCNumLess>(Int(2), Int(1)));
    Run(*branch);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{":then", ":else"}));

    std::unique_ptr<cESIf> withoutElse(If(Compare<cESCNumLess>(Int(2), Int(1)), {new cESTestMark("then")}));
    EXPECT_TRUE(withoutElse->Run(&m_Context, nullptr)) << "a false condition without Else did its work";
    withoutElse->SetCondition(nullptr);
    EXPECT_FALSE(withoutElse->Run(&m_Context, nullptr));
    EXPECT_EQ(cESTestMark::runs.size(), 2u);
}

TEST_F(Statements, SwitchRunsTheFirstMatchingCaseOnly)
{
    std::unique_ptr<cESSwitch> choice(Switch(Int(2), {Case(1, {new cESTestMark("one")}),
                                                      Case(2, {new cESTestMark("first two")}),
                                                      Case(2, {new cESTestMark("second two")})}));
    EXPECT_TRUE(choice->Run(&m_Context, nullptr));
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{":first two"});
    choice->SetValue(Int(9));
    EXPECT_FALSE(choice->Run(&m_Context, nullptr));
    choice->SetValue(Rnd(0));
    TakeTrace();
    Run(*choice);
    EXPECT_EQ(TakeTrace().size(), 2u) << "the value is evaluated once, not per case";
    EXPECT_FALSE(cESSwitch().Run(&m_Context, nullptr));
}

TEST_F(Statements, RunOnceWaitsItsDelayThenRunsOncePerGame)
{
    std::unique_ptr<cESCRunOnce> block(RunOnce(3, {new cESTestMark("block")}));
    block->SetRunID("GENID7");
    for (int call = 1; call <= 6; ++call)
    {
        Run(*block);
        EXPECT_EQ(cESTestMark::runs.size(), call < 4 ? 0u : 1u) << "call " << call;
    }
    EXPECT_EQ(block->GetDelay(), 3) << "the designer's delay is kept";
    EXPECT_EQ(GlobalNames(), std::vector<std::string>{"GENID7"});

    std::unique_ptr<cESCRunOnce> sameId(RunOnce(-1, {new cESTestMark("same id")}));
    sameId->SetRunID("GENID7");
    Run(*sameId);
    std::unique_ptr<cESCRunOnce> immediate(RunOnce(-1, {new cESTestMark("immediate")}));
    Run(*immediate);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{":block", ":immediate"}))
        << "a block whose id has run already does not run";
}

TEST_F(Statements, RunOnceIdsAreUniqueWhenMadeAndFollowTheEventWhenRead)
{
    cESCRunOnce first;
    cESCRunOnce second;
    EXPECT_EQ(Str(first.GetRunID()).rfind("GENID", 0), 0u);
    EXPECT_NE(Str(first.GetRunID()), Str(second.GetRunID()));

    cESEvent event;
    auto* given = RunOnce(-1, {});
    given->SetRunID("Kept");
    auto* nested = RunOnce(-1, {});
    Fill(event.GetProcedures(), {RunOnce(-1, {nested}), given});
    GiveRunOnceIds(&event, "Intro");
    EXPECT_EQ(Str(static_cast<cESCRunOnce*>(event.GetProcedures().At(0))->GetRunID()), "GENIDIntro.1");
    EXPECT_EQ(Str(nested->GetRunID()), "GENIDIntro.2");
    EXPECT_EQ(Str(given->GetRunID()), "Kept");
}

TEST_F(Statements, IntegersGoToTheReturnValueAndToVariables)
{
    cESSetReturnValue set;
    EXPECT_FALSE(set.Execute(&m_Context));
    set.SetValue(Operation<cESFIntAdd>(Int(40), Int(2)));
    EXPECT_TRUE(set.Execute(&m_Context));
    EXPECT_EQ(ObjectCast<cInt>(m_Machine.GetReturnValue())->GetValue(), 42);

    std::unique_ptr<cESProcedure> temporary(IntToVar("Count", Int(5)));
    std::unique_ptr<cESProcedure> kept(IntToVar("Total", Int(9), true));
    Run(*temporary);
    Run(*kept);
    EXPECT_EQ(m_Machine.GetTemporaryCount(), 1);
    m_Machine.RemoveTemporaryVariables();
    EXPECT_EQ(m_Machine.GetVariable("Count"), nullptr);
    ASSERT_NE(ObjectCast<cESFIntConst>(m_Machine.GetVariable("Total")), nullptr);
    EXPECT_EQ(ObjectCast<cESFIntConst>(m_Machine.GetVariable("Total"))->GetValue(), 9);
    EXPECT_FALSE(static_cast<cESIntToVar*>(kept.get())->Execute(nullptr)) << "no machine, nothing to store in";
}

TEST_F(Statements, LogLinesFollowTheWorldSwitchAndFillPlaceholders)
{
    cESLog log;
    log.SetText("here");
    EXPECT_FALSE(log.Execute(&m_Context));
    m_Services.logEnabled = true;
    EXPECT_TRUE(log.Execute(&m_Context));

    struct cText : cESStringReturn
    {
        explicit cText(const char* text) : text(text) {}
        CString GetString(cESContext*) override { return text; }
        CString text;
    };
    cESLogEvent logEvent;
    logEvent.SetLog("%0 met %1");
    Fill(logEvent.GetStrings(), {static_cast<cESStringReturn*>(new cText("Ann")), new cText("Bob")});
    EXPECT_EQ(Str(logEvent.FormatLine(&m_Context)), "Ann met Bob");
    logEvent.SetLog("%10");
    for (int i = 2; i <= 10; ++i)
        logEvent.GetStrings().Insert(new cText("x"), -1);
    EXPECT_EQ(Str(logEvent.FormatLine(&m_Context)), "Bob0") << "%1 is replaced before %10 is reached";
}

TEST_F(Statements, TheDocumentedScriptText)
{
    cESEvent event;
    auto* check = If(Of<cESCAnd>({Compare<cESCNumLess>(Int(1), Int(2)), Compare<cESCNumEquals>(Int(3), Int(3))}),
                     {}, {new cESBreak});
    check->SetNote("check");
    auto* set = new cESSetReturnValue;
    set->SetValue(Operation<cESFIntMul>(Int(3), Int(4)));
    check->GetThen().Insert(set, -1);
    Fill(event.GetProcedures(), {check, Note("done")});
    EXPECT_EQ(Source(event),
              "// check\nIf((1 < 2 && 3 == 3)) THEN\n\tSetReturnVar(IntMul(34))\nELSE\n\tScript.Break()\n// done\n");
}

TEST_F(Statements, Texts)
{
    std::unique_ptr<cESSwitch> choice(Switch(Int(2), {Case(1, {Note("a")}), Case(2, {})}));
    choice->SetNote("pick");
    EXPECT_EQ(Source(*choice), "// pick\nSwitch(2)\n\tCase(1)\n\t\t// a\n\tCase(2)\n");
    std::unique_ptr<cESCRunOnce> block(RunOnce(3, {}));
    EXPECT_EQ(Source(*block), "Script.RunOnce  (Delay: 0.3 s)");
    block->GetProcedures().Insert(Note("x"), -1);
    EXPECT_EQ(Source(*block), "Script.RunOnce  (Delay: 0.3 s)\n{\n// x\n}\n");
    std::unique_ptr<cESProcedure> store(IntToVar("Count", Int(5)));
    EXPECT_EQ(Source(*store), "IntToVar(\"Count\",5)");
    std::unique_ptr<cESProcedure> storeSum(IntToVar("Sum", Operation<cESFIntAdd>(Int(1), Int(2))));
    EXPECT_EQ(Source(*storeSum), "IntToVar(\"Sum\",???)");
    EXPECT_EQ(Source(cESIntToVar()), "IntToVar(\"\",NULL)");
    EXPECT_EQ(Source(cESSetReturnValue()), "SetReturnVar(??)");
    cESSubrutine call;
    call.SetSubrutine("Patrol");
    EXPECT_EQ(Source(call), "Call Subrutine( Patrol )");
    std::unique_ptr<cESNote> lines(Note("one\r\ntwo"));
    EXPECT_EQ(Source(*lines), "// one\n// \ntwo") << "each carriage return starts a comment line";
    cESRem rem;
    rem.SetText("off\rnow");
    rem.GetProcedures().Insert(new cESBreak, -1);
    EXPECT_EQ(Source(rem), "//REM: off\n// now") << "a Rem's statements are not printed";
    cESLogEvent logEvent;
    logEvent.SetLog("%0 arrived");
    EXPECT_EQ(Source(logEvent), "LogEvent(%0 arrived)");
    EXPECT_EQ(Source(cESBreak()), "Script.Break()");
}
