// The speech type keys, by index, with the ends of the table.
#include "Common/Sound/SpeechTypeKeys.h"

#include <gtest/gtest.h>

namespace
{
TEST(SpeechTypeKeys, ByIndex)
{
    const struct
    {
        int type;
        const char* key;
    } cases[] = {{0, "se"},     {10, "mount"},     {20, "hit"},  {32, "regaintired"}, {39, "rain"},
                 {49, "removedtrap"}, {52, "fun"}, {53, ""},     {54, ""},            {-1, ""}};
    for (const auto& c : cases)
        EXPECT_STREQ(GetSpeechTypeKey(c.type), c.key) << c.type;
}
} // namespace
