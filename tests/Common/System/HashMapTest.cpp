/*
 * Fixes the behaviour of tHashMap and HashString down to bucket numbers and iteration order. The
 * template takes the value type first, then the key type, then the bucket count; several tests use
 * int keys with 13 buckets, so a small key's bucket is its remainder by 13 and collisions can be
 * planned. Entries are ordered by bucket, and within a bucket by insertion until a removal moves
 * the last entry into the hole. The iterator, the position calls and AddAll all follow that order.
 * Small derived maps look at the inherited storage or listen to the virtual operations.
 */
#include "Common/System/HashMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HashString, ValuesAndBuckets)
{
    struct cCase
    {
        const char* text;
        uint32_t hash;
        unsigned buckets;
        unsigned bucket;
    };
    // The values fit h * 8 plus the character, with a lower case letter counting 40 below its
    // code. So "a" is 97 - 40 = 57, "ab" is 57 * 8 + 58 = 514 and "abc" is 514 * 8 + 59 = 4171.
    // The bucket is the remainder: 4171 % 251 = 155.
    const cCase cases[] = {
        {"", 0, 251, 0},
        {"a", 57, 251, 57},
        {"ab", 514, 251, 12},
        {"abc", 4171, 251, 155},
        {"Tank", 47283, 251, 95},
        {"Tank", 47283, 5003, 2256},
    };
    for (const cCase& c : cases)
    {
        EXPECT_EQ(HashStringValue(c.text), c.hash) << c.text;
        EXPECT_EQ(HashString(c.text, c.buckets), c.bucket) << c.text;
    }
    // Upper case letters keep their codes, so "TANK" hashes to 47867 and falls in bucket 177,
    // where "Tank" falls in 95.
    EXPECT_EQ(HashString("TANK", 251), 177u);
}

TEST(HashString, HighBytesCountAsNegativeAndEmbeddedNulCounts)
{
    // 0xE9 is -23 as a signed byte and is not folded: h = 0 * 8 + (-23).
    EXPECT_EQ(HashStringValue(CString("\xE9")), uint32_t(-23));
    // Hashing goes by the string's length and does not stop at the zero byte: 57 * 8 + 0 = 456,
    // then 456 * 8 + 58 = 3706, against 514 for "ab".
    EXPECT_NE(HashStringValue(CString("a\0b", 3)), HashStringValue(CString("ab")));
}

TEST(HashMap, NeverFilledMapIsEmptyAndThrowsOnGet)
{
    tHashMap<int, CString> map;
    EXPECT_FALSE(map.Contains("Tank"));
    EXPECT_EQ(map.GetCount(), 0);
    // A map that was never filled has no bucket array to walk. Next must return false and leave
    // bucket at its starting value of -1.
    tHashMap<int, CString>::iterator it(map);
    EXPECT_FALSE(it.Next());
    EXPECT_EQ(it.bucket, -1);
    try
    {
        map.Get("Tank");
        FAIL() << "no exception";
    }
    catch (const cItemNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item 'Tank' not found int HashMap");
        EXPECT_EQ(std::string(e.GetKind()), "");
    }
}

TEST(HashMap, MissingKeyTextsByKeyType)
{
    // One map holds an entry and the other was never filled; a missing key must give the same kind
    // of message from both.
    tHashMap<int, unsigned> byUnsigned;
    byUnsigned.Add(1, 1);
    try
    {
        byUnsigned.Get(42);
        FAIL();
    }
    catch (const cException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item '42' not found int HashMap");
    }
    tHashMap<int, int> byInt;
    try
    {
        byInt.Get(-7);
        FAIL();
    }
    catch (const cItemNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item '-7' not found int HashMap");
    }
    // This key is above the largest int; printed as a signed number it would come out as
    // -294967296.
    EXPECT_EQ(std::string(tHashMap<int, unsigned>::KeyToText(4000000000u)), "4000000000");
}

TEST(HashMap, FirstAddAllocatesExactlyTheBuckets)
{
    // Gives the test a read-only view of the inherited bucket array, so that allocation can be
    // checked directly.
    struct cProbe : tHashMap<int, CString, 31>
    {
        const tArray<tBucket>& Buckets() const { return buckets; }
    };
    cProbe map;
    EXPECT_EQ(map.Buckets().data, nullptr);
    // The bucket array is allocated by the first Add, at exactly the 31 buckets of the template
    // argument. The bucket that receives the entry gets room for 32 at once.
    map.Add("x", 1);
    EXPECT_EQ(map.Buckets().capacity, 31);
    EXPECT_EQ(map.Buckets().count, 31);
    const int bucket = tHashMap<int, CString, 31>::BucketOf("x");
    EXPECT_EQ(map.Buckets()[bucket].capacity, 32);

    map.RemoveAll();
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.Buckets().count, 31);
    // RemoveAll drops the entries but keeps the bucket array, so the next Add must find the same
    // storage and not allocate it anew.
    const auto* storage = map.Buckets().data;
    map.Add("y", 2);
    EXPECT_EQ(map.Buckets().data, storage);
}

TEST(HashMap, DuplicateKeysAreStoredAndFoundInOrder)
{
    // Add does not replace an existing key but stores a second entry behind the first. Get and
    // Remove take the earliest match, so the value 2 becomes visible only once the first entry is
    // removed.
    tHashMap<int, CString> map;
    EXPECT_EQ(map.Add("A", 1), 1);
    EXPECT_EQ(map.Add("A", 2), 2);
    EXPECT_EQ(map.GetCount(), 2);
    EXPECT_EQ(map.Get("A"), 1);
    EXPECT_EQ(map.Remove("A"), 1);
    EXPECT_EQ(map.Get("A"), 2);
}

TEST(HashMap, KeysCompareWithCase)
{
    tHashMap<int, CString> map;
    map.Add("Tank", 1);
    EXPECT_TRUE(map.Contains("Tank"));
    EXPECT_FALSE(map.Contains("TANK"));
    EXPECT_FALSE(map.Contains("Tan"));
}

TEST(HashMap, SetLookupAndAbsentKeys)
{
    tHashMap<CString, CString> map;
    map.Add("k", "v");
    // Set changes only an entry that exists; for an unknown key it does nothing and, unlike Add,
    // creates none.
    map.Set("absent", "x");
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_FALSE(map.Contains("absent"));
    map.Set("k", "w");
    CString out = "untouched";
    // A failed Lookup leaves the output argument as it was, so a caller can put a default there
    // beforehand.
    EXPECT_FALSE(map.Lookup("absent", out));
    EXPECT_EQ(std::string(out), "untouched");
    EXPECT_TRUE(map.Lookup("k", out));
    EXPECT_EQ(std::string(out), "w");
}

namespace
{
// Records what the map announces through ReleaseValue.
struct cListeningMap : tHashMap<int, int, 13>
{
    std::vector<int> released;
    void ReleaseValue(int value) override { released.push_back(value); }
};
} // namespace

TEST(HashMap, RemoveIfPresentOfAnAbsentKeyCallsNothing)
{
    cListeningMap map;
    // The absent key is tried on a map that was never filled and again on one holding another
    // entry, since only the second has buckets to search.
    map.RemoveIfPresent(5);
    map.Add(1, 10);
    map.RemoveIfPresent(5);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_TRUE(map.released.empty());
    map.RemoveIfPresent(1);
    EXPECT_EQ(map.released, std::vector<int>{10});
}

TEST(HashMap, RemoveAllReleasesFirstThenFromTheBack)
{
    // Keys 0, 13, 26, 39 share bucket 0 of 13; key 1 sits in bucket 1.
    cListeningMap map;
    map.Add(1, 100);
    map.Add(0, 0);
    map.Add(13, 1);
    map.Add(26, 2);
    map.Add(39, 3);
    // Bucket 0 comes first although key 1 was added before its keys. There the first entry's value
    // 0 is released, then the rest from the back as 3, 2, 1, and bucket 1 follows with 100.
    map.RemoveAll();
    EXPECT_EQ(map.released, (std::vector<int>{0, 3, 2, 1, 100}));
    EXPECT_EQ(map.GetCount(), 0);
}

TEST(HashMap, RemoveFillsTheHoleWithTheBucketsLastEntry)
{
    tHashMap<int, int, 13> map;
    for (int k : {0, 13, 26, 39})
        map.Add(k, k);
    // The four keys share bucket 0 as 0, 13, 26, 39. Removing the second moves 39 into its slot
    // and leaves 0, 39, 26, so insertion order does not survive a removal.
    map.Remove(13);
    std::vector<int> order;
    tHashMap<int, int, 13>::iterator it(map);
    while (it.Next())
        order.push_back(it.GetKey());
    EXPECT_EQ(order, (std::vector<int>{0, 39, 26}));
}

TEST(HashMap, PositionsFollowIterationOrder)
{
    tHashMap<int, int, 13> map;
    // The buckets are 1, 0, 0 and 2, which turns the insertion order 14, 0, 13, 2 into 0, 13, 14,
    // 2. Position 2 is therefore key 14, the one SetAt changes below.
    for (int k : {14, 0, 13, 2})
        map.Add(k, k * 10);
    std::vector<int> iterated;
    tHashMap<int, int, 13>::iterator it(map);
    while (it.Next())
        iterated.push_back(it.GetKey());
    EXPECT_EQ(iterated, (std::vector<int>{0, 13, 14, 2}));
    for (int p = 0; p < map.GetCount(); ++p)
    {
        EXPECT_EQ(map.KeyAt(p), iterated[p]);
        EXPECT_EQ(map.GetAt(p), iterated[p] * 10);
    }
    map.SetAt(2, -1);
    EXPECT_EQ(map.Get(14), -1);
}

// Positions are read in a row, backwards, by jumps, and between changes
// that move entries into earlier buckets or out of them: each read answers
// with the entry of the iteration order at that moment.
TEST(HashMap, PositionsReadInAnyOrderBetweenChangesFollowTheMomentsIterationOrder)
{
    tHashMap<int, int, 13> map;
    // Walks the map with a new iterator on each call and takes that as the truth for the positions
    // read. The ASSERT leaves only this lambda when it fails; the test itself goes on.
    const auto expectPositionsInOrder = [&map](const std::vector<int>& reads, const char* step) {
        std::vector<int> iterated;
        tHashMap<int, int, 13>::iterator it(map);
        while (it.Next())
            iterated.push_back(it.GetKey());
        for (int p : reads)
        {
            ASSERT_LT(p, int(iterated.size())) << step;
            EXPECT_EQ(map.KeyAt(p), iterated[size_t(p)]) << step << ", position " << p;
            EXPECT_EQ(map.GetAt(p), iterated[size_t(p)] * 10) << step << ", position " << p;
        }
    };
    // By bucket the order is 1, 14, 5, 18, 9, 12, 25.
    for (int k : {12, 25, 5, 18, 9, 1, 14})
        map.Add(k, k * 10);
    expectPositionsInOrder({0, 1, 2, 3, 4, 5, 6}, "in a row");
    expectPositionsInOrder({6, 5, 4, 3, 2, 1, 0}, "backwards");
    expectPositionsInOrder({3, 1, 4, 1, 5, 6, 2}, "by jumps");

    // Makes position 6 the last one read before the map changes. Anything remembered from that
    // read is wrong after the add, which pushes every entry back by one: position 6 goes from key
    // 25 to key 12.
    expectPositionsInOrder({6}, "the last read");
    map.Add(0, 0);
    expectPositionsInOrder({6, 7, 0, 1}, "after an add into bucket 0");
    map.Remove(1);
    expectPositionsInOrder({5, 6, 1}, "after a removal from bucket 1");
    EXPECT_THROW(map.GetAt(7), cItemNotFoundException);
    map.RemoveAll();
    map.Add(4, 40);
    expectPositionsInOrder({0}, "after emptying and one add");
    try
    {
        map.GetAt(3);
        ADD_FAILURE() << "three past the one entry";
    }
    catch (const cItemNotFoundException& e)
    {
        EXPECT_EQ(std::string(e.GetMessage()), "Item '2' not found int HashMap") << "what remains after a read in a row";
    }
}

TEST(HashMap, PositionsPastTheEndThrowWithWhatRemains)
{
    struct cCase
    {
        const char* name;
        int entries;
        int position;
        bool keyAt;
        const char* message;
    };
    // The number in the message is the position minus the entries passed on the way: position 5 in
    // a map of 3 leaves 2, and position 4 in an empty map leaves 4.
    const cCase cases[] = {
        {"GetAt just past", 3, 3, false, "Item '0' not found int HashMap"},
        {"KeyAt two past", 3, 5, true, "Key '2' not found int HashMap"},
        {"GetAt never filled", 0, 4, false, "Item '4' not found int HashMap"},
        {"KeyAt never filled", 0, 1, true, "Key '1' not found int HashMap"},
    };
    for (const cCase& c : cases)
    {
        tHashMap<int, CString> map;
        const char* keys[] = {"a", "b", "c"};
        for (int i = 0; i < c.entries; ++i)
            map.Add(keys[i], i);
        // The two handlers tell the exception types apart: KeyAt has to fail with
        // cKeyNotFoundException and GetAt with cItemNotFoundException.
        try
        {
            if (c.keyAt)
                map.KeyAt(c.position);
            else
                map.GetAt(c.position);
            ADD_FAILURE() << c.name;
        }
        catch (const cKeyNotFoundException& e)
        {
            EXPECT_TRUE(c.keyAt) << c.name;
            EXPECT_EQ(std::string(e.GetMessage()), c.message) << c.name;
        }
        catch (const cItemNotFoundException& e)
        {
            EXPECT_FALSE(c.keyAt) << c.name;
            EXPECT_EQ(std::string(e.GetMessage()), c.message) << c.name;
        }
    }

    tHashMap<int, CString> map;
    map.Add("a", 1);
    // SetAt past the end throws as well, and the one existing entry keeps its value.
    EXPECT_THROW(map.SetAt(1, 5), cItemNotFoundException);
    EXPECT_EQ(map.GetAt(0), 1);
}

TEST(HashMap, RemovingTheCurrentEntrySkipsTheMovedOne)
{
    tHashMap<int, int, 13> map;
    for (int k : {0, 13, 26})
        map.Add(k, k);
    std::vector<int> visited;
    // Removing key 0 turns the bucket from 0, 13, 26 into 26, 13 while the iterator goes on to
    // slot 1. A loop that removes its current entry can therefore miss one that is still in the
    // map.
    tHashMap<int, int, 13>::iterator it(map);
    while (it.Next())
    {
        visited.push_back(it.GetKey());
        if (it.GetKey() == 0)
            map.Remove(0); // 26 moves into slot 0 and is not visited
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 13}));
    EXPECT_EQ(map.GetCount(), 2);
}

namespace
{
// An Add that counts its calls, to see AddAll go through the virtual operation.
struct cCountingMap : tHashMap<int, CString>
{
    int adds = 0;
    int Add(const CString& key, const int& value) override
    {
        ++adds;
        // The qualified name calls the base version directly; a plain Add here would call this
        // override again without end.
        return tHashMap::Add(key, value);
    }
};
} // namespace

TEST(HashMap, AddAllGoesThroughAddInTheOthersOrder)
{
    tHashMap<int, CString> source;
    source.Add("abc", 3);
    source.Add("ab", 2);
    source.Add("a", 1);
    cCountingMap target;
    target.AddAll(source);
    EXPECT_EQ(target.adds, 3);
    EXPECT_EQ(target.GetCount(), 3);
    // ab (bucket 12) comes before a (57) and abc (155).
    EXPECT_EQ(std::string(target.KeyAt(0)), "ab");
    EXPECT_EQ(std::string(target.KeyAt(1)), "a");
    EXPECT_EQ(std::string(target.KeyAt(2)), "abc");
}

namespace
{
// Counts destructor runs in a static, so deletions can still be checked after the objects are
// gone.
struct cValue
{
    static inline int s_Deleted = 0;
    virtual ~cValue() { ++s_Deleted; }
};
} // namespace

TEST(HashMap, PointerValuesFindAndDeleteAll)
{
    tHashMap<cValue*, CString> map;
    cValue* value = new cValue;
    map.Add("one", value);
    map.Add("none", nullptr);
    map.Add("two", new cValue);
    EXPECT_EQ(map.Find("one"), value);
    // Find returns null for an absent key. A stored null, like that of "none", looks the same, so
    // only Contains can tell them apart.
    EXPECT_EQ(map.Find("three"), nullptr);
    map.DeleteAll();
    // Three entries but two destructor runs, because deleting a null pointer does nothing.
    EXPECT_EQ(cValue::s_Deleted, 2);
    EXPECT_EQ(map.GetCount(), 0);
    EXPECT_EQ(map.GetSize(), 0);
}

TEST(HashMap, PointerKeysShareBucketZero)
{
    int a = 0, b = 0;
    tHashMap<int, int*> map;
    map.Add(&a, 1);
    map.Add(&b, 2);
    // With both keys in one bucket the order is plain insertion order and does not depend on the
    // addresses, so position 1 is known to be &b.
    EXPECT_EQ((tHashMap<int, int*>::BucketOf(&b)), 0);
    EXPECT_EQ(map.Get(&b), 2);
    EXPECT_EQ(map.KeyAt(1), &b);
}
