// The command type names, by index, with the ends of the table.
#include "Game/AI/CommandTypeNames.h"

#include <gtest/gtest.h>

namespace
{
TEST(CommandTypeNames, ByIndex)
{
    const struct
    {
        int type;
        const char* name;
    } cases[] = {{0, "EMPTY"},          {1, "MOVE"},       {11, "ASSAULT"}, {12, "FORMATION"},
                 {17, "REMOVE_TRAP"},   {24, "STOP"},      {26, "TURNTO"},  {31, "PLAYANIM"},
                 {32, "TURN_AROUND"},   {33, ""},          {34, ""},        {-1, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetCommandTypeName(c.type), c.name) << c.type;
}
} // namespace
