// Conditions: comparisons, the combinations and their short circuits, the
// order in which operands draw random numbers, and their texts.
#include "Common/Script/ESConditions.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Builds small condition trees, runs them against one virtual machine and compares the results,
// the traced random draws and the source texts with what is expected. Most cases go through Holds,
// which takes over a raw condition, runs it and deletes it, so a tree serves for a single run.
// Order of evaluation and short circuits can't be seen in a result, so Rnd operands are used
// there: whatever draws leaves lines in the trace, which TakeTrace then hands over.
class Conditions : public ScriptTest
{
protected:
    // Takes ownership: the condition is gone on return, so a caller that also wants its text has
    // to ask for it first.
    bool Holds(cESCondition* condition)
    {
        const std::unique_ptr<cESCondition> owned(condition);
        return owned->Run(&m_Context, nullptr);
    }

    // Declared before the context, which is built with its address, so the machine is constructed
    // first and destroyed last.
    cESVirtualMachine m_Machine;
    cESContext m_Context{&m_Machine};
};

cESFFloatConst* Float(float value) { return new cESFFloatConst(value); }
} // namespace

TEST_F(Conditions, Comparisons)
{
    // NaN is unordered: <, > and == are all false with it, even against itself.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* what;
        cESCondition* condition;
        bool expected;
    } cases[] = {
        {"3 < 5", Compare<cESCNumLess>(Int(3), Int(5)), true},
        {"3 > 5", Compare<cESCNumGreater>(Int(3), Int(5)), false},
        {"-1 < 0 is signed", Compare<cESCNumLess>(Int(-1), Int(0)), true},
        {"5 == 5", Compare<cESCNumEquals>(Int(5), Int(5)), true},
        {"5 != 5", Compare<cESCNumNotEquals>(Int(5), Int(5)), false},
        {"1.0 < 2.5", Compare<cESCNumLessFloat>(Float(1.0f), Float(2.5f)), true},
        {"1.0 < NaN", Compare<cESCNumLessFloat>(Float(1.0f), Float(nan)), false},
        {"1.0 > NaN", Compare<cESCNumGreaterFloat>(Float(1.0f), Float(nan)), false},
        {"NaN == NaN", Compare<cESCNumEqualsFloat>(Float(nan), Float(nan)), false},
        {"0.5 == 0.5", Compare<cESCNumEqualsFloat>(Float(0.5f), Float(0.5f)), true},
        {"a missing operand", Compare<cESCNumNotEquals>(Int(1), nullptr), false},
        {"empty &&", Of<cESCAnd>({}), true},
        {"empty ||", Of<cESCOr>({}), false},
        {"! of an empty ||", Not(Of<cESCOr>({})), true},
        {"! without a condition", new cESCNot, false},
        {"&& of true and false", Of<cESCAnd>({Compare<cESCNumLess>(Int(1), Int(2)), Compare<cESCNumLess>(Int(2), Int(1))}),
         false},
        {"|| of false and true", Of<cESCOr>({Compare<cESCNumLess>(Int(2), Int(1)), Compare<cESCNumLess>(Int(1), Int(2))}),
         true},
    };
    // Holds deletes c.condition, so an entry can be evaluated just once.
    for (const auto& c : cases)
        EXPECT_EQ(Holds(c.condition), c.expected) << c.what;
}

TEST_F(Conditions, EmptyPositionsAreSkipped)
{
    // The leading null leaves nothing in the text, while the trailing one still gets its " || ".
    // An && holding only a null is true, like the empty one.
    auto* any = Of<cESCOr>({nullptr, Compare<cESCNumEquals>(Int(1), Int(1)), nullptr});
    EXPECT_EQ(Source(*any), "(1 == 1 || )") << "an empty last position leaves its separator";
    EXPECT_TRUE(Holds(any));
    EXPECT_TRUE(Holds(Of<cESCAnd>({nullptr})));
}

// After SeedStreams(0) the first two draws of stream 14 are traced as
// below; which bound comes first shows which operand was evaluated first.
TEST_F(Conditions, OperandsDrawInTheirOrder)
{
    Holds(Compare<cESCNumLess>(Rnd(100), Rnd(5)));
    EXPECT_EQ(TakeTrace(), (std::vector<std::string>{
                               "Old seed: 20537 Act seed: 1124123642 Mettol: 0 Meddig: 5 Random: 4",
                               "Block: 14  Random: 4",
                               "Old seed: 1124123642 Act seed: 1521935383 Mettol: 0 Meddig: 100 Random: 93",
                               "Block: 14  Random: 93",
                           }))
        << "\"<\" evaluates Value2 first";
    // The stream is not seeded again, so these numbers differ from those above and only the bound
    // is checked. Two draws of two lines each make the four lines.
    Holds(Compare<cESCNumEquals>(Rnd(100), Rnd(5)));
    const std::vector<std::string> trace = TakeTrace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_NE(trace[0].find("Meddig: 100"), std::string::npos) << "\"==\" evaluates Value1 first";
}

TEST_F(Conditions, CombinationsStopAtTheFirstDecisiveItem)
{
    EXPECT_TRUE(Holds(Of<cESCOr>({Compare<cESCNumEquals>(Int(1), Int(1)), Compare<cESCNumLess>(Rnd(9), Int(3))})));
    EXPECT_FALSE(Holds(Of<cESCAnd>({Compare<cESCNumEquals>(Int(1), Int(2)), Compare<cESCNumLess>(Rnd(9), Int(3))})));
    // "<" takes Value2 first; as that is null, the result is false before Rnd(9) can draw.
    EXPECT_FALSE(Holds(Compare<cESCNumLess>(Rnd(9), nullptr)));
    EXPECT_TRUE(TakeTrace().empty()) << "nothing after the deciding item is evaluated";
}

TEST_F(Conditions, Texts)
{
    const std::unique_ptr<cESCondition> both(
        Of<cESCAnd>({Compare<cESCNumLess>(Int(1), Int(2)), Compare<cESCNumEquals>(Int(3), Int(3))}));
    EXPECT_EQ(Source(*both), "(1 < 2 && 3 == 3)");
    EXPECT_EQ(Source(cESCAnd()), "");
    EXPECT_EQ(Source(cESCNot()), "!??");
    EXPECT_EQ(Source(cESCNumLess()), "?? < ??");
    EXPECT_EQ(Source(cESCNumGreaterFloat()), "?? > ??");
    // The negation adds no parentheses: "!1 != 2" stands for the negation of 1 != 2.
    const std::unique_ptr<cESCondition> negation(Not(Compare<cESCNumNotEquals>(Int(1), Int(2))));
    EXPECT_EQ(Source(*negation), "!1 != 2");
}
