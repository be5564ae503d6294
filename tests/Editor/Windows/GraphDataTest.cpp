/*
 * Checks the lists of timed keys behind the graphs, for each kind of value they can hold. A code
 * of up to four letters finds a list, and the list's creator makes keys of that kind, whose
 * channels are read and written as floats whatever their storage. The keys are chained through
 * their next pointers, and the order is the one the caller builds with InsertAfter, while the
 * searches go by time. A key's time is therefore set after it has been linked.
 */
#include "Editor/Windows/GraphData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Builds a list with the keys in the order given. A null key asks InsertAfter for a new one, and a
// null previous puts it at the head. Nothing sorts the times, so callers pass them ascending, and
// the code must be a known one because an unknown code gives no list.
std::unique_ptr<GraphDataList> ListOf(const char* code, const std::vector<float>& times)
{
    std::unique_ptr<GraphDataList> list = GraphDataList::FindCreator(GraphKindCode(code));
    GraphData* previous = nullptr;
    for (float t : times)
    {
        previous = list->InsertAfter(nullptr, previous);
        previous->time = t;
    }
    return list;
}

// Follows the links and not the times, so a key linked in the wrong place shows up as a wrong
// order.
std::vector<float> Times(const GraphDataList& list)
{
    std::vector<float> times;
    for (const GraphData* key = list.GetFirst(); key; key = key->next)
        times.push_back(key->time);
    return times;
}
} // namespace

TEST(GraphData, EachKindStoresItsChannelsAsItsStorageAllows)
{
    struct cCase
    {
        const char* code;
        int channel;
        float written;
        float read;
    };
    // INT cuts the fraction off towards zero, so -0.9 gives 0, and stops at the lowest int for
    // -1e10. BOOL turns a value other than zero into 1, except one that is not a number, which
    // gives 0. FLOA and VEC3 keep the float as it is.
    const cCase cases[] = {
        {"RGB", 0, 300.7f, 44.0f},   // 300 keeps its low 8 bits
        {"RGB", 3, -1.0f, 255.0f},   // -1 is 0xFFFFFFFF
        {"RGB", 1, kNaN, 0.0f},      {"RGB", 2, 3.0e9f, 255.0f}, // saturated at INT_MAX, then the low byte
        {"INT", 0, -0.9f, 0.0f},     {"INT", 0, 7.9f, 7.0f},      {"INT", 0, kNaN, 0.0f},
        {"INT", 0, -1.0e10f, -2147483648.0f},
        {"BOOL", 0, 0.0001f, 1.0f},  {"BOOL", 0, 0.0f, 0.0f},     {"BOOL", 0, kNaN, 0.0f},
        {"FLOA", 0, -2.25f, -2.25f}, {"VEC3", 2, 1.5f, 1.5f},
        {"FLOA", 3, 2.5f, 2.5f},     // single-channel kinds ignore the channel
        {"VEC3", 3, 1.5f, 0.0f},     {"RGB", -1, 9.0f, 0.0f}, // no such channel: nothing stored
    };
    for (const cCase& c : cases)
    {
        const std::unique_ptr<GraphDataList> list = ListOf(c.code, {0.0f});
        GraphData* key = list->GetFirst();
        // Value and deviation follow the same storage rules, so one expected number serves both. A
        // channel that does not exist reads as 0 as well.
        key->SetValue(c.channel, c.written);
        key->SetDeviation(c.channel, c.written);
        EXPECT_EQ(key->GetValue(c.channel), c.read) << c.code << " " << c.written;
        EXPECT_EQ(key->GetDeviation(c.channel), c.read) << c.code << " " << c.written;
    }
}

TEST(GraphData, KindsDescribeTheirChannels)
{
    struct cCase
    {
        const char* code;
        std::vector<std::string> names;
        std::vector<int> colours;
        std::string format;
    };
    const cCase cases[] = {
        {"RGB", {"R", "G", "B", "A"}, {1, 2, 3, 5}, "%3.f"}, {"FLOA", {"Float"}, {0}, "%.3f"},
        {"INT", {"Int"}, {0}, "%5.f"},                      {"BOOL", {"Bool"}, {0}, "%.3f"},
        {"VEC3", {"X", "Y", "Z"}, {0, 0, 0}, "%.3f"},
    };
    for (const cCase& c : cases)
    {
        const std::unique_ptr<GraphDataList> list = GraphDataList::FindCreator(GraphKindCode(c.code));
        ASSERT_NE(list, nullptr) << c.code;
        EXPECT_EQ(list->GetCreator()->GetKindCode(), GraphKindCode(c.code));
        // This key belongs to the caller and is in no list.
        const std::unique_ptr<GraphData> key = list->GetCreator()->Create();
        // Stops the test on a wrong count, since the loop below indexes the expected names and
        // colours with it.
        ASSERT_EQ(key->GetChannelCount(), int(c.names.size())) << c.code;
        for (int i = 0; i < key->GetChannelCount(); ++i)
        {
            EXPECT_EQ(key->GetChannelName(i), c.names[i]);
            EXPECT_EQ(key->GetChannelColour(i), c.colours[i]);
            EXPECT_EQ(key->GetValue(i), 0.0f) << "a key is made zeroed";
        }
        EXPECT_EQ(key->GetFormat(), c.format);
        EXPECT_EQ(key->time, 0.0f);
        EXPECT_EQ(key->locked, 0);
    }
    // The first letter is the lowest byte: V is 0x56 at the right end, and the digit 3 is 0x33 at
    // the left.
    EXPECT_EQ(GraphKindCode("VEC3"), 0x33434556u) << "four letters read little-endian";
    EXPECT_EQ(GraphKindCode("RGB"), 0x00424752u) << "padded with a zero byte";
    EXPECT_EQ(GraphDataList::FindCreator(GraphKindCode("QUAT")), nullptr) << "an unknown code gives no list";
}

TEST(GraphData, CopyFromTakesTimeValuesAndDeviationsButNeitherLockNorLink)
{
    // The second key gives the source a link, without which the check for a null link in the copy
    // would prove nothing.
    const std::unique_ptr<GraphDataList> list = ListOf("RGB", {1.0f, 2.0f});
    GraphData* source = list->GetFirst();
    source->time = 4.5f;
    source->locked = 1;
    for (int c = 0; c < 4; ++c)
    {
        // Each channel gets its own number, 10 to 13 for values and 20 to 23 for deviations, so a
        // mixed-up channel or field shows. All of them fit in the 8 bits an RGB channel keeps.
        source->SetValue(c, float(10 + c));
        source->SetDeviation(c, float(20 + c));
    }
    const std::unique_ptr<GraphData> copy = list->GetCreator()->Create();
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->time, 4.5f);
    EXPECT_EQ(copy->locked, 0);
    EXPECT_EQ(copy->next, nullptr);
    for (int c = 0; c < 4; ++c)
    {
        EXPECT_EQ(copy->GetValue(c), float(10 + c));
        EXPECT_EQ(copy->GetDeviation(c), float(20 + c));
    }
}

TEST(GraphDataList, SearchesByTime)
{
    const std::unique_ptr<GraphDataList> keys = ListOf("FLOA", {2.0f, 5.0f, 8.0f});
    const std::unique_ptr<GraphDataList> gap = ListOf("FLOA", {2.0f, 8.0f});
    const std::unique_ptr<GraphDataList> empty = ListOf("FLOA", {});
    // Turns a missing key into -1, a time none of these keys has, so a failed search is reported
    // instead of reading through null.
    auto timeOf = [](const GraphData* key) { return key ? key->time : -1.0f; };

    EXPECT_EQ(timeOf(gap->FindNearest(5.0f)), 2.0f) << "a tie goes to the earlier key";
    // The temporary list lives until the end of the full expression, so its key can still be read
    // here.
    EXPECT_EQ(timeOf(ListOf("FLOA", {2.0f, 5.0f})->FindNearest(5.0f)), 5.0f);
    // The key at 8 is 2.9 away and the one at 2 is 3.1 away.
    EXPECT_EQ(timeOf(gap->FindNearest(5.1f)), 8.0f);
    EXPECT_EQ(empty->FindNearest(5.0f), nullptr);
    // Both searches are strict: the key at 5 itself is passed over, and past either end the answer
    // is null.
    EXPECT_EQ(timeOf(keys->FindBefore(5.0f)), 2.0f);
    EXPECT_EQ(timeOf(keys->FindAfter(5.0f)), 8.0f);
    EXPECT_EQ(keys->FindBefore(2.0f), nullptr);
    EXPECT_EQ(keys->FindAfter(8.0f), nullptr);
    EXPECT_EQ(keys->Count(), 3);
    EXPECT_EQ(empty->Count(), 0);
    // Positions count from 0, so 2 is the last of three keys; a position outside the list gives
    // null.
    EXPECT_EQ(timeOf(keys->GetAt(2)), 8.0f);
    EXPECT_EQ(keys->GetAt(3), nullptr);
    EXPECT_EQ(keys->GetAt(-1), nullptr);
}

TEST(GraphDataList, InsertsAndUnlinks)
{
    const std::unique_ptr<GraphDataList> keys = ListOf("INT", {2.0f, 8.0f});
    // With no previous key the new one becomes the head, in front of the key at 2.
    GraphData* head = keys->InsertAfter(nullptr, nullptr);
    head->time = 1.0f;
    // The key before 5 is the one at 2, so the new key lands between 2 and 8 and the order stays
    // ascending.
    GraphData* middle = keys->InsertAfter(nullptr, keys->FindBefore(5.0f));
    middle->time = 5.0f;
    EXPECT_EQ(Times(*keys), (std::vector<float>{1.0f, 2.0f, 5.0f, 8.0f}));

    keys->Unlink(middle);
    EXPECT_EQ(Times(*keys), (std::vector<float>{1.0f, 2.0f, 8.0f}));
    // The link is cleared, so the removed key no longer leads into the list.
    EXPECT_EQ(middle->next, nullptr);
    // A key of another list is not in this one: nothing changes.
    const std::unique_ptr<GraphDataList> other = ListOf("INT", {3.0f});
    keys->Unlink(other->GetFirst());
    EXPECT_EQ(Times(*keys), (std::vector<float>{1.0f, 2.0f, 8.0f}));
    EXPECT_EQ(Times(*other), (std::vector<float>{3.0f}));
    // Null is accepted, and the order checked at the end shows that nothing was lost.
    keys->Unlink(nullptr);

    // An unlinked key goes back where it belongs.
    keys->InsertAfter(middle, keys->FindBefore(middle->time));
    // Given an existing key, InsertAfter links that same key again, with the time it had kept, and
    // makes no new one.
    EXPECT_EQ(Times(*keys), (std::vector<float>{1.0f, 2.0f, 5.0f, 8.0f}));
}
