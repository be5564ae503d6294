// Stepping a value towards a target.
#include "Common/Math/MoveTowards.h"

#include <gtest/gtest.h>

// Runs a table of value, target and step through MoveTowards, which changes its first argument in
// place: 96 towards 100 by 8 stops at 100, and -8 steps like 8.
TEST(MoveTowards, StepsByTheStepSizeAndNeverPassesTheTarget)
{
    struct
    {
        float value, target, step, expected;
    } cases[] = {
        {0, 100, 8, 8},    {96, 100, 8, 100}, {100, 100, 8, 100}, {50, 0, 8, 42},
        {4, 0, 8, 0},      {0, 100, -8, 8},   {-60, 0, 8, -52},   {10, 20, 0, 10},
    };
    for (const auto& c : cases)
    {
        float value = c.value;
        MoveTowards(value, c.target, c.step);
        EXPECT_EQ(value, c.expected) << c.value << " -> " << c.target << " by " << c.step;
    }
}
