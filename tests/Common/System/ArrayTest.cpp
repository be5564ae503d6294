/*
 * Checks a growable array by calling its operations and then reading its public data, capacity and
 * count, so the growth steps and the moment storage is released are pinned exactly. Contents,
 * Letters and AsText turn arrays into standard containers and back, which lets expected results be
 * written as plain lists or letters. Inserting and removing run from tables of short words. The
 * counting types at the end make deletions visible through static totals, which the test that uses
 * them expects to start at zero.
 */
#include "Common/System/Array.h"

#include "Platform/Framework/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
template <class T>
std::vector<T> Contents(const tArray<T>& array)
{
    // Needs a count of zero or more: after Free the count is -1 and this would be a backward
    // range. An empty array with null data gives an empty vector.
    return std::vector<T>(array.data, array.data + array.count);
}

tArray<char> Letters(const char* text)
{
    tArray<char> array;
    for (const char* p = text; *p; ++p)
        array.Add(*p);
    return array;
}

// The length is passed because the array holds only the letters, without a terminating zero.
std::string AsText(const tArray<char>& array) { return std::string(array.data, array.count); }

// One insertion or removal: the letters before, where, whether the order is
// kept, and the letters after.
struct cEditCase
{
    const char* before;
    int index;
    bool keepOrder;
    const char* after;
};
} // namespace

TEST(Array, StartsEmptyWithoutStorage)
{
    tArray<int> array;
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 0);
}

TEST(Array, FirstAppendGivesThirtyTwoSlots)
{
    tArray<int> array;
    EXPECT_EQ(array.Add(7), 0);
    EXPECT_EQ(array.capacity, 32);
    EXPECT_EQ(array.count, 1);
    EXPECT_EQ(array[0], 7);
}

// A full array grows by a quarter of its capacity, rounded down, but by at least 32. So 160 goes
// to 200, 250 to 312 (62 more) and 950 to 1187 (237 more). The loop stops at 1187 items, which
// fills the last step without starting another, and the final pass shows that every value outlived
// the moves.
TEST(Array, CapacitySequenceFromEmpty)
{
    const int expected[] = {32, 64, 96, 128, 160, 200, 250, 312, 390, 487, 608, 760, 950, 1187};
    tArray<int> array;
    std::vector<int> seen;
    for (int i = 0; i < 1187; ++i)
    {
        EXPECT_EQ(array.Add(i), i);
        if (seen.empty() || seen.back() != array.capacity)
            seen.push_back(array.capacity);
    }
    EXPECT_EQ(seen, std::vector<int>(std::begin(expected), std::end(expected)));
    for (int i = 0; i < array.count; ++i)
        ASSERT_EQ(array[i], i);
}

TEST(Array, GrowthOfAFullArray)
{
    struct cCase
    {
        int capacity;
        int grown;
    };
    // The cases sit around the point where a quarter overtakes 32: 131 / 4 is 32, giving 163,
    // while 132 / 4 is 33, giving 165.
    const cCase cases[] = {{0, 32}, {5, 37}, {100, 132}, {128, 160}, {131, 163}, {132, 165}, {163, 203}, {200, 250}};
    for (const cCase& c : cases)
    {
        tArray<int> array;
        // SetCount leaves no spare slot, so the single Add below has to grow from exactly this
        // capacity.
        array.SetCount(c.capacity);
        array.Add(1);
        EXPECT_EQ(array.capacity, c.grown) << c.capacity;
        EXPECT_EQ(array.count, c.capacity + 1) << c.capacity;
    }
}

TEST(Array, SetCountGrowsToExactlyTheCountAndNeverShrinks)
{
    tArray<int> array;
    array.SetCount(5);
    EXPECT_EQ(array.capacity, 5);
    EXPECT_EQ(array.count, 5);
    // The five slots are all in use, so this append grows by the minimum step, 5 + 32 = 37.
    array.Add(1);
    EXPECT_EQ(array.capacity, 37);

    tArray<int> full;
    full.SetCapacity(64);
    full.SetCount(64);
    // Remembered to show that emptying the array keeps the same block and not merely a block of
    // equal size.
    int* storage = full.data;
    full.SetCount(0);
    EXPECT_EQ(full.capacity, 64);
    EXPECT_EQ(full.data, storage);
    full.Clear();
    EXPECT_EQ(full.capacity, 64);
}

TEST(Array, SetCapacityTruncatesKeepsOrReleases)
{
    tArray<int> array;
    for (int i = 0; i < 10; ++i)
        array.Add(i * 10);
    // A capacity below the count cuts the count as well: of ten values the first three stay.
    // Raising the capacity afterwards keeps those three, and a capacity of zero gives the storage
    // up.
    array.SetCapacity(3);
    EXPECT_EQ(array.count, 3);
    EXPECT_EQ(array.capacity, 3);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 10, 20}));

    array.SetCapacity(8);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 10, 20}));

    array.SetCapacity(0);
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 0);
}

TEST(Array, InsertTable)
{
    // Without keepOrder the displaced element goes to the end, so x at 1 in "abc" gives "axcb";
    // with it the tail shifts up, giving "axbc". An index equal to the count appends in both
    // modes.
    const cEditCase cases[] = {
        {"abc", 1, false, "axcb"}, {"abc", 1, true, "axbc"}, {"abc", 3, false, "abcx"},
        {"abc", 3, true, "abcx"},  {"abc", 0, true, "xabc"}, {"", 0, true, "x"},
    };
    for (const cEditCase& c : cases)
    {
        tArray<char> array = Letters(c.before);
        array.InsertAt(c.index, 'x', c.keepOrder);
        EXPECT_EQ(AsText(array), c.after) << c.before << " " << c.index << " " << c.keepOrder;
    }
}

// Unlike Add, which would take a full array of 4 to 36, InsertAt makes room for just the new
// element.
TEST(Array, InsertIntoAFullArrayGrowsByOneSlot)
{
    tArray<int> array;
    array.SetCount(4);
    array.InsertAt(0, 9, true);
    EXPECT_EQ(array.capacity, 5);
    EXPECT_EQ(array.count, 5);
}

TEST(Array, RemoveTable)
{
    // Without keepOrder the last element fills the gap, so removing 0 from "abc" gives "cb"; with
    // it the tail moves down. For the last index both modes agree.
    const cEditCase cases[] = {
        {"abc", 0, false, "cb"}, {"abc", 0, true, "bc"}, {"abc", 2, false, "ab"},
        {"abc", 2, true, "ab"},  {"abcd", 1, true, "acd"}, {"a", 0, false, ""},
    };
    for (const cEditCase& c : cases)
    {
        tArray<char> array = Letters(c.before);
        const int capacity = array.capacity;
        array.RemoveAt(c.index, c.keepOrder);
        EXPECT_EQ(AsText(array), c.after) << c.before << " " << c.index << " " << c.keepOrder;
        EXPECT_EQ(array.capacity, capacity);
    }
}

namespace
{
// The destructor is virtual so that deleting a cDerivedCounted through a cCounted pointer also
// runs the derived destructor and adds to s_DerivedDeleted.
struct cCounted
{
    static inline int s_Alive = 0;
    cCounted() { ++s_Alive; }
    virtual ~cCounted() { --s_Alive; }
};

struct cDerivedCounted : cCounted
{
    static inline int s_DerivedDeleted = 0;
    ~cDerivedCounted() override { ++s_DerivedDeleted; }
};
} // namespace

TEST(Array, DeleteAllDeletesOnlyNonNullSlotsThroughTheVirtualDestructor)
{
    tArray<cCounted*> array;
    array.Add(new cCounted);
    array.Add(nullptr);
    array.Add(new cDerivedCounted);
    ASSERT_EQ(cCounted::s_Alive, 2);
    array.DeleteAll();
    EXPECT_EQ(cCounted::s_Alive, 0);
    EXPECT_EQ(cDerivedCounted::s_DerivedDeleted, 1);
    EXPECT_EQ(array.count, 0);
    EXPECT_EQ(array.capacity, 32);
    // These slots lie past the count, which is now 0, but within the 32 kept slots, so reading
    // them through data is valid. They must be null so that no deleted pointer stays behind.
    EXPECT_EQ(array.data[0], nullptr);
    EXPECT_EQ(array.data[2], nullptr);
}

TEST(Array, DeleteStringsDeletesEveryOwnedText)
{
    tArray<CString*> array;
    array.Add(new CString("one"));
    array.Add(nullptr);
    array.Add(new CString("three"));
    array.DeleteStrings();
    EXPECT_EQ(array.count, 0);
}

// Free leaves -1 in capacity and count, a state distinct from empty. Clear and DeleteAll must
// accept it and bring back the empty state, and FreeToEmpty gets there in one call.
TEST(Array, FreeDestroysAndClearOrDeleteAllReturnToEmpty)
{
    tArray<int> array;
    array.Add(1);
    array.Free();
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.capacity, -1);
    EXPECT_EQ(array.count, -1);
    array.Clear();
    EXPECT_EQ(array.data, nullptr);
    EXPECT_EQ(array.capacity, 0);
    EXPECT_EQ(array.count, 0);

    tArray<cCounted*> pointers;
    pointers.Free();
    pointers.DeleteAll();
    EXPECT_EQ(pointers.data, nullptr);
    EXPECT_EQ(pointers.capacity, 0);
    EXPECT_EQ(pointers.count, 0);

    tArray<int> other;
    other.Add(3);
    other.FreeToEmpty();
    EXPECT_EQ(other.data, nullptr);
    EXPECT_EQ(other.capacity, 0);
    EXPECT_EQ(other.count, 0);
}

TEST(Array, CopyKeepsCapacityAndCount)
{
    tArray<int> source;
    source.SetCapacity(50);
    for (int i = 0; i < 10; ++i)
        source.Add(i);
    tArray<int> copy(source);
    EXPECT_EQ(copy.capacity, 50);
    EXPECT_EQ(copy.count, 10);
    EXPECT_NE(copy.data, source.data);
    EXPECT_EQ(Contents(copy), Contents(source));

    tArray<int> empty;
    tArray<int> emptyCopy(empty);
    EXPECT_EQ(emptyCopy.data, nullptr);

    tArray<int> target;
    target.Add(99);
    // The target already holds one item in 32 slots; both its contents and its capacity are
    // replaced by those of the source.
    source.CopyInto(target);
    EXPECT_EQ(target.capacity, 50);
    EXPECT_EQ(Contents(target), Contents(source));
}

TEST(Array, TextElementsAreConstructedAndCopiedByAssignment)
{
    tArray<CString> texts;
    texts.SetCount(3);
    EXPECT_TRUE(texts[2].IsEmpty()); // new text slots hold the empty text
    texts[0] = "alpha";
    texts[1] = "beta";
    texts[2] = "gamma";
    // The array is full at 3, so this grows it to 4, and "beta" moves from index 1 to the new last
    // slot, 3.
    texts.InsertAt(1, "x", false);
    EXPECT_EQ(std::string(texts[1]), "x");
    EXPECT_EQ(std::string(texts[3]), "beta");
    texts.SetCapacity(2);
    EXPECT_EQ(texts.count, 2);
    EXPECT_EQ(std::string(texts[0]), "alpha");

    // Lowering the count keeps the slot's text; raising it again shows it.
    texts.SetCount(1);
    texts.SetCount(2);
    EXPECT_EQ(std::string(texts[1]), "x");
}

TEST(Array, AppendingAnElementOfTheArrayItselfSurvivesGrowth)
{
    tArray<CString> texts;
    for (int i = 0; i < 32; ++i)
        texts.Add("t");
    texts[0] = "first";
    // All 32 slots are taken, so this append replaces the storage while its argument still names
    // an element inside it. The text has to be secured before the old elements go.
    texts.Add(texts[0]);
    EXPECT_EQ(std::string(texts[32]), "first");
}

TEST(Array, AddSlotAppendsForTheCallerToFill)
{
    struct cRect
    {
        int left, top, right, bottom;
    };
    tArray<cRect> rects;
    // The pointer leads into the array's own storage, so what is written through it is what
    // rects[0] reads back.
    cRect* slot = rects.AddSlot();
    *slot = {1, 2, 3, 4};
    EXPECT_EQ(rects.count, 1);
    EXPECT_EQ(rects.capacity, 32);
    EXPECT_EQ(rects[0].bottom, 4);
}
