// The lobby's text lines: written as the peers expect them, and read only
// when complete and well formed (hostile lines are refused whole).
#include "Game/Screens/LobbyLines.h"

#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

using LobbyLines::cSquadCount;

// Checks the lobby's lines in both directions, byte for byte. The kind byte stands in a literal of
// its own because a hex escape would swallow a digit or a letter a to f that follows it. The
// second parse reuses the list and shows that a line replaces its content.
TEST(LobbyLines, SquadCountsAreWrittenWithASeparatorAfterEachNumberButASinglePairWithoutTheLast)
{
    EXPECT_EQ(Str(LobbyLines::SquadCountsLine({{2, 3}, {0, 1}})), "\x01" "2|3|0|1|");
    EXPECT_EQ(Str(LobbyLines::SquadCountsLine({{4, 1}})), "\x01" "4|1");
    std::vector<cSquadCount> read;
    ASSERT_TRUE(LobbyLines::ParseSquadCounts("\x01" "2|3|0|1|", read));
    EXPECT_EQ(read, (std::vector<cSquadCount>{{2, 3}, {0, 1}}));
    ASSERT_TRUE(LobbyLines::ParseSquadCounts("\x01" "4|1", read));
    EXPECT_EQ(read, (std::vector<cSquadCount>{{4, 1}}));
}

TEST(LobbyLines, AMalformedSquadLineIsRefusedWhole)
{
    for (const char* line : {"\x01", "\x01" "3|", "\x01" "a|b", "\x01" "-1|2", "\x01" "1|2||", "\x01" "||",
                             "\x01" "1|2|3", "\x01" "1234567890|1", "\x01" "1||2", "\x02" "1|2", "\x01" " 1|2"})
    {
        // Starts filled, so that an empty list afterwards proves the refusal cleared it.
        std::vector<cSquadCount> read{{9, 9}};
        EXPECT_FALSE(LobbyLines::ParseSquadCounts(line, read)) << Str(CString(line).Mid(1));
        EXPECT_TRUE(read.empty());
    }
}

TEST(LobbyLines, TheHostSideIsOneByteOrNothingForSideZero)
{
    EXPECT_EQ(Str(LobbyLines::HostSideLine(0)), "\x03");
    EXPECT_EQ(Str(LobbyLines::HostSideLine(1)), "\x03\x01");
    int side = -1;
    EXPECT_TRUE(LobbyLines::ParseHostSide("\x03", side));
    EXPECT_EQ(side, 0);
    EXPECT_TRUE(LobbyLines::ParseHostSide("\x03\x01", side));
    EXPECT_EQ(side, 1);
    // A side other than 0 or 1, a byte too many, another kind of line, and no line at all.
    for (const char* line : {"\x03\x02", "\x03\x01\x01", "\x01", ""})
        EXPECT_FALSE(LobbyLines::ParseHostSide(line, side)) << Str(line).size();
}
