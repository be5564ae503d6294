/*
 * Runs SortPipeList over a table of lists and expected results: empty entries vanish, the others
 * are sorted by byte value, and a bar goes before each entry instead of after it.
 */
#include "Common/Prism/SortPipeList.h"

#include <gtest/gtest.h>

TEST(SortPipeList, EntriesAreSortedByteWiseEachAfterABar)
{
    const struct
    {
        const char* list;
        const char* sorted;
    } kCases[] = {
        {"b|a|", "|a|b"},
        {"c||a", "|a|c"},
        {"Empty list|", "|Empty list"},
        {"", ""},
        {"|||", ""},
        // Byte order: capitals before small letters, "#10;" before "#1;" ('0' before ';') before "#2".
        {"#2;Two|#10;Ten|#1;One|", "|#10;Ten|#1;One|#2;Two"},
        {"b|B|a", "|B|a|b"},
    };
    for (const auto& entry : kCases)
        EXPECT_EQ(SortPipeList(entry.list), entry.sorted) << entry.list;
}
