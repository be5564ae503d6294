// The command type names: by index, as one list, parsed back, and as the
// enumeration the editor shows a command's type with.
#include "Game/AI/CommandType.h"
#include "Game/AI/CommandTypeNames.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Checks the lookup from number to name and back, together with the two texts built from the
// names: the plain list and the editor's enumeration. Types 0 to 32 have names, an unknown number
// gives an empty name, and an unknown name gives 33. Adding a type shifts these limits and the
// counts of bars below.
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

TEST(CommandTypeNames, TheListJoinsEveryNamedTypeWithBars)
{
    const std::string names = Str(GetCommandTypeNames());
    // Bars stand between the names, so 33 names need 32 of them.
    EXPECT_EQ(std::count(names.begin(), names.end(), '|'), 32);
    EXPECT_EQ(names.rfind("EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|", 0), 0u);
    EXPECT_TRUE(names.ends_with("|PLAYANIM|TURN_AROUND")) << names;
}

TEST(CommandTypeNames, ParsingIsExactAndGivesNoCommandForAnythingElse)
{
    const struct
    {
        const char* name;
        int type;
    } cases[] = {{"EMPTY", 0}, {"MOVE", 1},          {"TURN_AROUND", 32}, {"move", 33},
                 {"", 33},     {"MOVE ", 33},        {"MOVE|FIRE", 33},   {"FIRE_MULTIPLE", 28}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseCommandType(c.name), c.type) << c.name;
    // Parsing must undo the lookup for each named type, which also rules out two types sharing a
    // name.
    for (int type = 0; type < kNoCommandType; ++type)
        EXPECT_EQ(ParseCommandType(GetCommandTypeName(type)), type);
    EXPECT_FALSE(IsNamedCommandType(kNoCommandType));
    EXPECT_FALSE(IsNamedCommandType(-1));
    EXPECT_TRUE(IsNamedCommandType(32));
}

TEST(CommandTypeNames, TheEnumerationNumbersEveryNameInOrder)
{
    const std::string text = Str(cCommandTypeEnum().GetText());
    EXPECT_EQ(text.rfind("#0;0 - EMPTY|#1;1 - MOVE|#2;2 - MOVEMENT_STYLE_SIMPLE|", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with("|#31;31 - PLAYANIM|#32;32 - TURN_AROUND|")) << text;
    // Here each entry ends with a bar, the last one too, so the count is 33 and not 32.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 33);
}
} // namespace
