/*
 * Checks that tArrayMap keeps its rows in insertion order, reachable by index or by key, and that
 * a failed Get or GetKey throws while IndexOf returns -1.
 */
#include "Common/System/ArrayMap.h"

#include <gtest/gtest.h>

#include <string>

TEST(ArrayMap, RowsKeepInsertionOrderAndAreFoundByKey)
{
    tArrayMap<int, CString> map;
    EXPECT_EQ(map.Add("B", 10), 0);
    EXPECT_EQ(map.Add("A", 20), 1);
    EXPECT_EQ(map.Add("C", 30), 2);
    EXPECT_EQ(map.rows.count, 3);
    EXPECT_EQ(map.rows[0], 10);
    EXPECT_EQ(map.Get("A"), 20);
    EXPECT_EQ(std::string(map.GetKey(2)), "C");
    EXPECT_EQ(map.IndexOf("C"), 2);
    EXPECT_EQ(map.IndexOf("D"), -1);
}

TEST(ArrayMap, ADuplicateKeyMakesASecondRowAndGetFindsTheFirst)
{
    tArrayMap<int, CString, 31> map;
    map.Add("A", 1);
    map.Add("A", 2);
    EXPECT_EQ(map.rows.count, 2);
    EXPECT_EQ(map.Get("A"), 1);
    // The second row keeps its own key and stays reachable by index.
    EXPECT_EQ(std::string(map.GetKey(1)), "A");
}

TEST(ArrayMap, MissingKeysAndIndicesThrow)
{
    tArrayMap<int, unsigned> map;
    EXPECT_FALSE(map.Contains(5u));
    try
    {
        map.Get(5u);
        FAIL();
    }
    catch (const cItemNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item '5' not found int HashMap");
    }
    map.Add(7u, 1);
    EXPECT_TRUE(map.Contains(7u));
    try
    {
        // The map has one row, so index 3 is out of range, and the message names the index instead
        // of a key.
        map.GetKey(3);
        FAIL();
    }
    catch (const cItemNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item '3' not found int HashMap");
    }
}

TEST(ArrayMap, IntegerKeys)
{
    tArrayMap<const char*, int> map;
    map.Add(40, "forty");
    map.Add(2, "two");
    EXPECT_STREQ(map.Get(2), "two");
    // 40 was added first and stays at index 0, so rows are not sorted by key.
    EXPECT_EQ(map.GetKey(0), 40);
}
