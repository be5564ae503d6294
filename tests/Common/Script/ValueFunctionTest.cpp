// The value functions: exact integer arithmetic, the synchronised random
// number, reading variables and the return value, and their texts.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESIntFunctions.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace
{
class ValueFunctions : public ScriptTest
{
protected:
    int Evaluate(cESFInt* function)
    {
        const std::unique_ptr<cESFInt> owned(function);
        return owned->GetInt(&m_Context);
    }

    cESVirtualMachine m_Machine;
    cESContext m_Context{&m_Machine};
};
} // namespace

TEST_F(ValueFunctions, IntegerOperationsAreExactAndDefinedEverywhere)
{
    const struct
    {
        const char* what;
        cESFInt* function;
        int expected;
    } cases[] = {
        {"2147483647 + 1 wraps", Operation<cESFIntAdd>(Int(INT_MAX), Int(1)), INT_MIN},
        {"-5 + 3", Operation<cESFIntAdd>(Int(-5), Int(3)), -2},
        {"65536 * 65536 keeps the low bits", Operation<cESFIntMul>(Int(65536), Int(65536)), 0},
        {"INT_MIN * -1 wraps", Operation<cESFIntMul>(Int(INT_MIN), Int(-1)), INT_MIN},
        {"7 / 0", Operation<cESFIntDiv>(Int(7), Int(0)), 0},
        {"-7 / 2 truncates", Operation<cESFIntDiv>(Int(-7), Int(2)), -3},
        {"7 / -2 truncates", Operation<cESFIntDiv>(Int(7), Int(-2)), -3},
        {"INT_MIN / -1", Operation<cESFIntDiv>(Int(INT_MIN), Int(-1)), INT_MIN},
        {"a missing operand", Operation<cESFIntAdd>(Int(4), nullptr), -1},
        {"no operands", new cESFIntDiv, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Evaluate(c.function), c.expected) << c.what;
}

TEST_F(ValueFunctions, AMissingOperandEvaluatesNeitherWhileADivisorOfZeroEvaluatesBoth)
{
    Evaluate(Operation<cESFIntMul>(Rnd(9), nullptr));
    EXPECT_TRUE(TakeTrace().empty());
    Evaluate(Operation<cESFIntDiv>(Rnd(9), Int(0)));
    EXPECT_FALSE(TakeTrace().empty());
}

TEST_F(ValueFunctions, RandomNumbersStayInRangeAndEachDrawIsTracedOnStream14)
{
    EXPECT_EQ(Evaluate(Rnd(0)), 0);
    EXPECT_EQ(Evaluate(Rnd(-5)), 0) << "a bound below the minimum gives the minimum";
    for (int i = 0; i < 200; ++i)
    {
        const int value = Evaluate(Rnd(1000000));
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767) << "the streams give 15 bits";
    }
    TakeTrace();
    const int drawn = Evaluate(Rnd(50));
    const std::vector<std::string> trace = TakeTrace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].find("Old seed: "), 0u);
    EXPECT_EQ(trace[1], "Block: 14  Random: " + std::to_string(drawn));
}

TEST_F(ValueFunctions, Valure2ReplacesValueAsTheBound)
{
    auto* random = Rnd(1000);
    random->SetValure2(Int(0));
    EXPECT_EQ(Source(*random), "IntConstRandom(0)");
    EXPECT_EQ(Evaluate(random), 0);
}

TEST_F(ValueFunctions, IntFromVarReadsWhatIntToVarStored)
{
    std::unique_ptr<cESProcedure> store(IntToVar("Count", Int(5)));
    store->Run(&m_Context, nullptr);
    auto read = [this](const char* name) {
        auto* function = new cESFIntByVar;
        function->SetVariableName(name);
        return Evaluate(function);
    };
    EXPECT_EQ(read("Count"), 5);
    EXPECT_EQ(read(""), -1);
    EXPECT_EQ(read("Missing"), -1);
    m_Machine.SetVariable("Boxed", new cInt(3), kVarOwned | kVarKept);
    EXPECT_EQ(read("Boxed"), -1) << "an object that is no integer function";
    auto* loop = new cESFIntByVar;
    loop->SetVariableName("Loop");
    m_Machine.SetVariable("Loop", loop, kVarOwned | kVarKept);
    EXPECT_EQ(read("Loop"), -1) << "a variable that reads itself ends at the nesting limit";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"Event '': nested deeper than 256; stopped at the start"});
    m_Context.BeginTopLevelRun();
    auto* twice = new cESFIntByVar;
    twice->SetVariableName("Twice");
    auto* again = new cESFIntByVar;
    again->SetVariableName("Twice");
    m_Machine.SetVariable("Twice", Operation<cESFIntAdd>(twice, again), kVarOwned | kVarKept);
    read("Twice");
    EXPECT_EQ(TakeErrors().size(), 1u) << "once stopped, no branch goes deeper, so the evaluation ends at once";
    cESFIntByVar noContext;
    noContext.SetVariableName("Count");
    EXPECT_EQ(noContext.GetInt(nullptr), -1);
}

TEST_F(ValueFunctions, VarObjectAndGetReturnValueReadTheMachine)
{
    cObject unit;
    m_Machine.SetVariable("ThisUnit", &unit, kVarKept);
    cScriptVar variable;
    variable.SetVarName("ThisUnit");
    EXPECT_EQ(variable.GetObjectPtr(&m_Context), &unit);
    variable.SetVarName("Nobody");
    EXPECT_EQ(variable.GetObjectPtr(&m_Context), nullptr);

    cESFGetReturnValue returned;
    EXPECT_EQ(returned.GetInt(&m_Context), -1);
    m_Machine.SetReturnValue(new cInt(42));
    EXPECT_EQ(returned.GetInt(&m_Context), 42);
    m_Machine.SetReturnValue(new cObject);
    EXPECT_EQ(returned.GetInt(&m_Context), -1);
    EXPECT_EQ(returned.GetInt(nullptr), -1);
}

TEST_F(ValueFunctions, Texts)
{
    const std::unique_ptr<cESFInt> mul(Operation<cESFIntMul>(Int(3), Int(4)));
    EXPECT_EQ(Source(*mul), "IntMul(34)");
    EXPECT_EQ(Source(cESFIntMul()), "IntMul(??????)");
    EXPECT_EQ(Source(cESFIntDiv()), "IntDiv(??????)");
    EXPECT_EQ(Source(cESFFloatConst(1.5f)), "1.500");
    EXPECT_EQ(Source(cScriptVar()), "\"\"");
    EXPECT_EQ(Source(cESFIntConst(-12)), "-12");
    const std::unique_ptr<cESFInt> random(Rnd(7));
    EXPECT_EQ(Source(*random), "IntConstRandom(7)");
    cESFIntByVar byVar;
    byVar.SetVariableName("Count");
    EXPECT_EQ(Source(byVar), "IntFromVar:\"Count\"");
    EXPECT_EQ(Source(cESFGetReturnValue()), "GetReturnValue()");
}
