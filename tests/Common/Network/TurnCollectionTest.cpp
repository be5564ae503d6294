// Turn collection records and the network object base's queues and records.
#include "Common/Network/ClientInfo.h"
#include "Common/Network/GameNetBase.h"
#include "Common/Network/TurnCollection.h"

#include <gtest/gtest.h>

#include <string>

using namespace Network;

namespace
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void Add(cTurnCollection& record, uint8_t client, const std::string& unit)
{
    record.AddUnit(client, reinterpret_cast<const uint8_t*>(unit.data()), unit.size(), 0);
}

// Builds the body as one client would get it: the turn byte, then the units of all clients except
// the excluded one. Excluding an id that has no unit, such as 99, shows the whole record.
std::string Body(const cTurnCollection& record, uint8_t excluded)
{
    std::vector<uint8_t> out;
    const size_t length = record.BuildFrameBody(excluded, out);
    EXPECT_EQ(length, out.size());
    return std::string(out.begin(), out.end());
}
} // namespace

TEST(TurnCollection, KeepsOneUnitPerClientAndAtMost24)
{
    cTurnCollection record;
    // Expects 30 units, more than the limit, so the refusal of client 25 comes from the 24 places
    // and not from the expected number.
    record.SetupTurn('T', 30);
    Add(record, 1, "first");
    // A second unit from the same client returns 0 and is dropped, and the body below still starts
    // with "first". A full record returns -1 instead.
    EXPECT_EQ(record.AddUnit(1, Bytes("second").data(), 6, 0), 0);
    for (uint8_t client = 2; client <= 24; ++client)
        Add(record, client, "u");
    EXPECT_EQ(record.UnitCount(), 24);
    EXPECT_EQ(record.AddUnit(25, Bytes("x").data(), 1, 0), -1);
    EXPECT_FALSE(record.FindUnit(25));
    EXPECT_EQ(Body(record, 99).substr(0, 6), "Tfirst");
}

TEST(TurnCollection, RemovingAUnitKeepsTheOthersIntact)
{
    cTurnCollection record;
    record.SetupTurn('T', 3);
    Add(record, 1, "aaa");
    Add(record, 2, "bb");
    Add(record, 3, "c");
    EXPECT_TRUE(record.IsComplete());
    // Removing a client lowers the expected number together with its unit, from 3 to 2, so a
    // record that was complete stays complete.
    record.RemoveUnit(1);
    EXPECT_EQ(record.Expected(), 2);
    EXPECT_TRUE(record.IsComplete());
    EXPECT_EQ(Body(record, 99), "Tbbc");
    EXPECT_EQ(Body(record, 2), "Tc");
    record.RemoveUnit(9); // absent: only the expectation drops
    EXPECT_EQ(record.Expected(), 1);
    // Two units are held and one is expected: complete means exactly as many as expected, not at
    // least as many.
    EXPECT_FALSE(record.IsComplete());

    cTurnCollection alone;
    alone.SetupTurn('U', 1);
    Add(alone, 4, "mine");
    EXPECT_EQ(Body(alone, 4), "U");
}

TEST(TurnRecords, PruneKeepsTurnsWithin15EitherWayRoundTheByte)
{
    cTurnRecords records;
    // Distances from turn 3 are taken in a byte: 18 is 15 ahead and 244 is 15 behind, so both
    // stay, while 20 at 17 ahead and 243 at 16 behind go.
    for (uint8_t turn : {250, 20, 18, 3, 0, 244, 243})
        records.Add(turn, 2);
    records.Prune(3);
    EXPECT_NE(records.Find(250), nullptr) << "difference 247 wraps to 9";
    EXPECT_NE(records.Find(18), nullptr);
    EXPECT_NE(records.Find(0), nullptr);
    EXPECT_EQ(records.Find(243), nullptr) << "difference 240";
    EXPECT_EQ(records.Find(20), nullptr) << "difference 17";
    EXPECT_NE(records.Find(244), nullptr) << "difference 241";
    records.Remove(250);
    EXPECT_EQ(records.Find(250), nullptr);
}

namespace
{
class cTestObject : public cGameNetBase<cSocketUser_Server>
{
public:
    // Puts a record into the inherited list under any id, so the test can include ids that the
    // walk has to skip.
    void AddRecord(uint8_t id) { m_Clients.push_back(new cClientRoot(id)); }
};
} // namespace

TEST(GameNetBase, RecordsSkipSpecialIdsAndEventsComeOutInOrder)
{
    cTestObject object;
    for (uint8_t id : {255, 3, 254, 7, 200})
        object.AddRecord(id);
    // Only record 3 gets a description. Record 7 has none and is still visited.
    auto* info = new cVantrelClientInfo;
    (*object.FindRecord(3))->SetDescription(info);
    std::vector<int> seen;
    for (bool more = object.FirstRecord(); more; more = object.NextRecord())
        seen.push_back(object.CurrentRecord()->clientId);
    // Needed after the walk has run to its end too, as after the event loop below.
    object.Unlock();
    EXPECT_EQ(seen, (std::vector<int>{3, 7}));
    // The count takes in all five records, including the three the walk passes over.
    EXPECT_EQ(object.ClientCount(), 5);

    object.PushEvent(new Events::cClientAdded(1));
    object.PushEvent(new Events::cAckFailed(255));
    object.PushEventFront(new Events::cFatalError("No network"));
    std::vector<int> kinds;
    // The fatal error, kind 1, was pushed last but to the front, so it comes out before kinds 0
    // and 5, which keep the order in which they were pushed.
    for (auto event = object.PopEvent(); event; event = object.NextEvent())
        kinds.push_back(event->Kind());
    object.Unlock();
    EXPECT_EQ(kinds, (std::vector<int>{1, 0, 5}));
}
