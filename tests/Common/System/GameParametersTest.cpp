// The parameter records: the process-wide number and text, and byte blocks.
#include "Common/System/GameParameters.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GameParameters, HoldsANumberAndAText)
{
    GameParameters.SetNumber(-7);
    GameParameters.SetText("level3");
    EXPECT_EQ(GameParameters.GetNumber(), -7);
    EXPECT_STREQ(GameParameters.GetText(), "level3");
    // GetNumber returns a reference, so it can be assigned through. The object is shared by the
    // whole process, so both values are put back.
    GameParameters.GetNumber() = 0;
    GameParameters.SetText("");
}

TEST(ByteBlock, KeepsItsOwnCopy)
{
    char source[] = "abcdefgh";
    const cByteBlock block(5, source);
    source[0] = 'X';
    // Size 5 of the eight letters was copied at construction, so changing source afterwards has no
    // effect.
    ASSERT_EQ(block.GetSize(), 5);
    EXPECT_EQ(std::memcmp(block.GetData(), "abcde", 5), 0);
    // A negative size gives an empty block.
    EXPECT_EQ(cByteBlock(-3, source).GetSize(), 0);
}
