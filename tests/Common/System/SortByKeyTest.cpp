// The descending sort of six-word records by their float key.
#include "Common/System/SortByKey.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
// The five tag words run on from one number, so a record's whole content can be checked from its
// tag: Record(3, 30) holds head 30, 31, 32 and tail 33, 34.
cSortRecord Record(float key, uint32_t tag) { return cSortRecord{{tag, tag + 1, tag + 2}, key, {tag + 3, tag + 4}}; }
} // namespace

TEST(SortByKeyDescending, MovesWholeRecordsWithTheirKeys)
{
    std::vector<cSortRecord> records{Record(1, 10), Record(3, 30), Record(2, 20)};
    SortByKeyDescending(records.data(), 0, 2);
    for (int i = 0; i < 3; ++i)
    {
        // Each tag was made as ten times its key, so descending order puts tags 30, 20, 10 at
        // positions 0, 1, 2.
        const uint32_t tag = uint32_t(30 - 10 * i);
        EXPECT_FLOAT_EQ(records[size_t(i)].key, float(3 - i));
        EXPECT_EQ(records[size_t(i)].head[0], tag);
        EXPECT_EQ(records[size_t(i)].tail[1], tag + 4);
    }
}

TEST(SortByKeyDescending, SortsOnlyTheRange)
{
    std::vector<cSortRecord> records{Record(1, 1), Record(5, 2), Record(9, 3), Record(7, 4)};
    SortByKeyDescending(records.data(), 1, 1);
    EXPECT_FLOAT_EQ(records[1].key, 5.0f) << "a range of one stays";
    // Both bounds are inclusive: 1 to 3 covers keys 5, 9, 7, while key 1 at index 0 lies outside
    // and must stay.
    SortByKeyDescending(records.data(), 1, 3);
    EXPECT_FLOAT_EQ(records[0].key, 1.0f);
    EXPECT_FLOAT_EQ(records[1].key, 9.0f);
    EXPECT_FLOAT_EQ(records[3].key, 5.0f);
}

TEST(SortByKeyDescending, ManyKeysWithRepeats)
{
    // The fixed seed repeats the same keys on each run, and 500 draws from 50 values force
    // duplicates.
    std::mt19937 random(7);
    std::vector<cSortRecord> records;
    for (uint32_t i = 0; i < 500; ++i)
        records.push_back(Record(float(random() % 50), i));
    SortByKeyDescending(records.data(), 0, int(records.size()) - 1);
    for (size_t i = 1; i < records.size(); ++i)
        ASSERT_GE(records[i - 1].key, records[i].key) << i;
}
