// The game client with a stepped clock on the in-memory network: turn
// packets as they leave, frames as they arrive, and what the client refuses
// to take from the server.
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/NetEvents.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/SystemMessages.h"

#include "SessionFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Network;
using tBytes = std::vector<uint8_t>;

namespace
{
constexpr int kClient = 1; // the first real client's endpoint
constexpr int kOther = 100;

// Takes over a message just made with new: the reference holds it while the packet is built and
// lets go on return, so callers can write the new expression in the call and must not use the
// pointer afterwards.
tBytes System(uint8_t sequence, cNetworkMessage* message)
{
    const cMessageRef owned(message);
    return BuildSystemPacket(sequence, *message);
}

// A client in a game with one raw partner that never sends a turn, so that
// the server makes no frame and the test hands the client its own.
class GameClientTest : public testing::Test
{
protected:
    // The client is settled before the raw partner is added, so it gets id 0 and the partner id 1;
    // the tests below count on both. The observer is set after the session has started, so the
    // traffic of joining never reaches the sent list.
    GameClientTest() : client(session.AddClient())
    {
        session.Settle();
        session.AddRaw(kOther);
        session.server.StartSession();
        session.Settle();
        session.network.observer = [this](const cFakeSessionNetwork::tPacket& packet) {
            if (packet.from == kClient)
                sent.push_back(packet.bytes);
        };
        Events(); // those of joining and starting
    }

    // A frame packet from the server to the client.
    void Frame(uint8_t frame, std::vector<tBytes> units, std::vector<cNetworkMessage*> batch = {})
    {
        // The raw pointers become owned here, before the packet is built; as with System, a
        // caller's pointer is spent after the call.
        std::vector<cMessageRef> owned;
        for (cNetworkMessage* message : batch)
            owned.emplace_back(message);
        // The packet goes straight into the network's queue under the server's name, so its number
        // and contents are whatever the test chose and the real server's state does not change.
        session.network.queue.push_back(
            {cFakeSessionNetwork::kServer, kClient, BuildFramePacket(frame, units, owned)});
        session.network.DeliverAll();
    }
    // A sender unit as a frame carries it.
    static tBytes Unit(uint8_t sender, std::vector<std::pair<uint8_t, cNetworkMessage*>> entries)
    {
        std::vector<tTargetedMessage> list;
        for (auto& [target, message] : entries)
            list.push_back({target, cMessageRef(message)});
        // A frame carries a sender's unit with the same bytes as that sender's turn packet, so the
        // unit is cut from a real turn: the first four bytes are the turn's header, and the empty
        // last argument leaves nothing behind the unit.
        const tBytes turn = BuildTurnPacket(0, sender, list, {});
        return tBytes(turn.begin() + 4, turn.end());
    }
    void SendTurns(int count)
    {
        for (int i = 0; i < count; ++i)
            client.SendTurnNow();
        session.network.DeliverAll();
    }
    std::vector<tBytes> SentOfKind(uint8_t kind, int type = -1) const
    {
        // The third byte of a system packet is its message type, after the kind and the sequence
        // number. A negative type matches any packet of the kind; with a type given, a packet too
        // short to hold one is passed over.
        std::vector<tBytes> packets;
        for (const tBytes& packet : sent)
            if (!packet.empty() && packet[0] == kind && (type < 0 || (packet.size() > 2 && packet[2] == type)))
                packets.push_back(packet);
        return packets;
    }
    std::vector<int> Events()
    {
        // Taking the events empties the client's queue, so a result covers what happened since the
        // previous call. Some tests call this just to discard what came before.
        std::vector<int> kinds;
        while (auto event = client.TakeEvent())
            kinds.push_back(event->Kind());
        return kinds;
    }
    // The type ids of a taken frame's messages, in order.
    static std::vector<uint8_t> Types(const cGameClient_Frame::cFrame& frame)
    {
        std::vector<uint8_t> types;
        for (const cGamePacket& packet : frame.packets)
            for (const cMessageRef& message : packet.messages)
                types.push_back(message->GetType());
        return types;
    }

    // Must stay declared before the client reference, which the constructor initialises from this
    // session; members are initialised in the order of their declaration.
    cSessionFixture session;
    cGameClient_Frame& client;
    std::vector<tBytes> sent;
};
} // namespace

TEST(GameClientWire, TheWorkedTurnAndFrameAreWhatTheRealClientAndServerSend)
{
    cSessionFixture session;
    // Ids 0 to 2 are taken while the real client comes in, so that it is client 3.
    for (int endpoint : {100, 101, 102})
        session.AddRaw(endpoint);
    cGameClient_Frame& client = session.AddClient();
    session.AddRaw(103); // client 4
    session.Settle();
    // The three leave before the session starts, so the game holds clients 3 and 4 alone and a
    // turn from these two is enough to complete a frame.
    for (int endpoint : {100, 101, 102})
        session.Send(endpoint, System(0, new cClientClose));
    session.server.StartSession();
    session.Settle();
    ASSERT_EQ(client.GetOwnId(), 3);
    ASSERT_TRUE(client.IsInGame());

    tBytes turn7;
    // This assignment replaces the observer that was set before, so packets for endpoint 103 have
    // to be recorded here as well for the frame check at the end.
    session.network.observer = [&](const cFakeSessionNetwork::tPacket& packet) {
        if (packet.from == kClient && packet.bytes.size() > 1 && packet.bytes[0] == kTurnPacket && packet.bytes[1] == 7)
            turn7 = packet.bytes;
        if (packet.to == 103)
            session.received[103].push_back(packet.bytes);
    };
    const auto emptyTurn = [](uint8_t turn) { return BuildTurnPacket(turn, 4, {}, {}); };
    // Both clients send turns 0 to 6, which completes seven frames and makes the next turn number
    // 7, the one the expected bytes show.
    for (uint8_t turn = 0; turn < 7; ++turn)
    {
        client.SendTurnNow();
        session.network.DeliverAll();
        session.Send(103, emptyTurn(turn));
    }
    // The command's values can be found in the bytes below: 42 is 2A 00 00 00 and 5 is 05. The ten
    // bytes from 03 to that 05 are the same in the client's turn and in the server's frame.
    client.QueueMessage(kEveryone, new cSimpleCommand(42, 5));
    client.SendTurnNow();
    session.network.DeliverAll();
    EXPECT_EQ(turn7, (tBytes{0x01, 0x07, 0x0E, 0x00, 0x03, 0x01, 0x00, 0xFF, 0x13, 0x2A, 0x00, 0x00, 0x00, 0x05,
                             0x0F, 0x06}));

    // Frames 0 to 6 are discarded. Client 3's turn 7 is already at the server, so client 4's turn
    // 7 completes the frame and exactly one packet should follow.
    session.received[103].clear();
    session.Send(103, emptyTurn(7));
    ASSERT_EQ(session.received[103].size(), 1u);
    EXPECT_EQ(session.received[103][0], (tBytes{0x01, 0x07, 0x03, 0x01, 0x00, 0xFF, 0x13, 0x2A, 0x00, 0x00, 0x00,
                                                0x05, 0xFF, 0x01, 0x00, 0x0F, 0x07}));
}

TEST_F(GameClientTest, AFrameThatArrivesTwiceIsAcknowledgedTwiceAndTakenOnce)
{
    SendTurns(1);
    Frame(0, {});
    session.Run(1000); // its acknowledgement falls due and goes alone
    Frame(0, {});
    // The repeat needs its own waiting time, or its acknowledgement would still be pending when
    // the packets are counted.
    session.Run(1000);
    EXPECT_EQ(SentOfKind(kSystemPacket, cFACK::kTypeId).size(), 2u);
    EXPECT_NE(client.TakeNextFrame(), nullptr);
    EXPECT_EQ(client.TakeNextFrame(), nullptr);
}

// The new delay is the mean of the old delay and the latest wait, starting from 0: a wait of 200
// gives 100, then a wait of 300 gives 200. If the repeat counted, its wait of 1300 since turn 1
// would give 750.
TEST_F(GameClientTest, TheTurnToFrameDelayAveragesEachFramesWaitAndIgnoresARepeat)
{
    SendTurns(1);
    session.now += 200;
    Frame(0, {});
    EXPECT_EQ(client.GetTurnToFrameDelay(), (0 + 200) / 2);
    SendTurns(1);
    session.now += 300;
    Frame(1, {});
    EXPECT_EQ(client.GetTurnToFrameDelay(), (100 + 300) / 2);
    session.now += 1000;
    Frame(1, {}); // a resend of a frame already taken in
    EXPECT_EQ(client.GetTurnToFrameDelay(), 200);
}

TEST_F(GameClientTest, OnlyMessagesForEveryoneAreKeptForTheClientsOwnPartOfTheFrame)
{
    client.QueueMessage(static_cast<uint8_t>(client.GetOwnId()), new cTestMessage(1));
    client.QueueMessage(kEveryone, new cTestMessage(2));
    SendTurns(1);
    const auto turns = SentOfKind(kTurnPacket);
    ASSERT_EQ(turns.size(), 1u);
    const tTurnPacket turn = ParseTurnPacket(turns[0].data(), turns[0].size());
    EXPECT_EQ(turn.unit.entries.size(), 2u) << "both leave";

    // The frame brings no units, so the one packet in it is the client's own part, put together
    // from what it queued for this turn. The message it addressed to itself leaves in the turn but
    // is missing here.
    Frame(0, {});
    const auto frame = client.TakeNextFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->packets.size(), 1u);
    ASSERT_EQ(frame->packets.front().messages.size(), 1u);
    EXPECT_EQ(static_cast<const cTestMessage&>(*frame->packets.front().messages[0].Get()).value, 2);
}

TEST_F(GameClientTest, AFrameKeepsGameMessagesInDescendingSenderOrderAndCommandsOnlyForEveryone)
{
    const auto own = static_cast<uint8_t>(client.GetOwnId());
    SendTurns(1);
    Frame(0, {Unit(2, {{kEveryone, new cTestMessage(20)}}),
              Unit(7, {{own, new cSimpleCommand(1, 1)},
                       {own, new cTestMessage(70)},
                       {kEveryone, new cSimpleCommand(2, 2)},
                       {3, new cTestMessage(71)}}),
              Unit(5, {{kEveryone, new cSysStat}})});
    const auto frame = client.TakeNextFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<int> senders;
    for (const cGamePacket& packet : frame->packets)
        senders.push_back(packet.senderId);
    // The units arrive as 2, 7, 5 and come out sorted, with the client's own part (id 0) last.
    // Sender 5 keeps its packet although its one message, a system message, is dropped.
    EXPECT_EQ(senders, (std::vector<int>{7, 5, 2, own}));
    EXPECT_EQ(Types(*frame), (std::vector<uint8_t>{cTestMessage::kTypeId, cSimpleCommand::kTypeId,
                                                   cTestMessage::kTypeId}))
        << "a command for one client, a message for another and a system message are left out";
}

TEST_F(GameClientTest, ARateChangeAppliesWhenItsFrameIsTakenAndAnInsaneOneIsIgnored)
{
    SendTurns(3);
    Frame(0, {});
    Frame(1, {}, {new cChangePar(0, 6, 12)});
    Frame(2, {}, {new cChangePar(0, 4, 25), new cChangePar(0, 0, 10)});
    // All three frames have arrived by now, yet the rate is still 5: the change to 12 waits in
    // frame 1 until that frame is taken.
    ASSERT_NE(client.TakeNextFrame(), nullptr);
    EXPECT_EQ(client.GetRate(), 5);
    Events();
    ASSERT_NE(client.TakeNextFrame(), nullptr);
    EXPECT_EQ(client.GetRate(), 12);
    EXPECT_EQ(client.GetDepth(), 6);
    EXPECT_EQ(Events(), std::vector<int>{eNewFrqEvent});
    ASSERT_NE(client.TakeNextFrame(), nullptr);
    // A bad message is refused as a whole: the valid depth 4 beside rate 25 and the valid rate 10
    // beside depth 0 are not applied either.
    EXPECT_EQ(client.GetRate(), 12) << "rate 25 and depth 0 are ignored";
    EXPECT_EQ(client.GetDepth(), 6);
    EXPECT_TRUE(Events().empty());
}

TEST_F(GameClientTest, ABatchUnitCarriesOnlyRateChangesAndAcknowledgements)
{
    SendTurns(2);
    // Frame 0 is written out by hand as the packet kind, the frame number and a batch unit without
    // messages.
    session.network.queue.push_back({cFakeSessionNetwork::kServer, kClient, {1, 0, 0xFF, 0, 0}});
    session.network.DeliverAll();
    Frame(1, {}, {new cSysChat(0, "spoof", 5), new cFACK(0)});
    EXPECT_EQ(session.network.malformed, 0) << "an empty batch unit is legal";
    ASSERT_NE(client.TakeNextFrame(), nullptr);
    const auto frame = client.TakeNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(Types(*frame).empty());
    EXPECT_TRUE(Events().empty()) << "the chat in the batch is no chat";
}

TEST_F(GameClientTest, StatisticsGoWithEveryTenthTurnAndThePauseRateLapsesAfterFiveSeconds)
{
    // Nine turns are one short of the first report. The single turn after the two pauses is the
    // tenth and sends it; ten more reach the twentieth and the second report, by which time the
    // pauses are over five seconds old.
    SendTurns(9);
    session.Run(1000);
    EXPECT_TRUE(SentOfKind(kSystemPacket, cSysStat::kTypeId).empty());
    client.UpdateRate();
    session.now += 500;
    client.UpdateRate(); // two pauses 500 ms apart: 2 a second
    SendTurns(1);
    session.Run(200);
    auto stats = SentOfKind(kSystemPacket, cSysStat::kTypeId);
    ASSERT_EQ(stats.size(), 1u);
    auto stat = ParseSystemPacket(stats[0].data(), stats[0].size());
    EXPECT_FLOAT_EQ(static_cast<const cSysStat&>(*stat.message.Get()).pauseRate, 2.0f);

    session.Run(5000);
    sent.clear();
    SendTurns(10);
    session.Run(200);
    stats = SentOfKind(kSystemPacket, cSysStat::kTypeId);
    ASSERT_EQ(stats.size(), 1u);
    stat = ParseSystemPacket(stats[0].data(), stats[0].size());
    EXPECT_FLOAT_EQ(static_cast<const cSysStat&>(*stat.message.Get()).pauseRate, 0.0f);
}

TEST_F(GameClientTest, WhatTheServerRepeatsOrCannotMeanChangesNothing)
{
    // The client is id 0 and its partner id 1, so the messages below offer it another own id (9),
    // announce both clients again, name an id no client can have, start the game again and report
    // the client itself as dropped.
    const int records = client.RecordCount();
    const auto init = [] {
        auto* message = new cGameClientInit(9);
        message->AddEntry(0, nullptr);
        message->AddEntry(1, nullptr);
        return message;
    };
    uint8_t sequence = 100;
    for (cNetworkMessage* message : std::vector<cNetworkMessage*>{
             init(), new cGameClientAdded(1), new cGameClientAdded(static_cast<uint8_t>(client.GetOwnId())),
             new cGameClientAdded(200), new cGameSessionStarted, new cGameClientDropped(0)})
    {
        session.network.queue.push_back({cFakeSessionNetwork::kServer, kClient, System(sequence++, message)});
        session.network.DeliverAll();
    }
    EXPECT_EQ(client.GetOwnId(), 0) << "a second welcome";
    EXPECT_EQ(client.RecordCount(), records) << "ids present already, or no client id";
    EXPECT_TRUE(Events().empty()) << "and a second game start";
}

TEST_F(GameClientTest, MessagesThatDoNotFitATurnWaitInOrderAndOneThatNeverCanIsRefused)
{
    const size_t budget = SenderUnitBudget(2);
    auto* huge = new cCommandMessage;
    // The data alone fills the whole budget, so with its kind and target the message could not fit
    // even an empty turn.
    huge->data.resize(budget);
    EXPECT_FALSE(client.QueueMessage(kEveryone, huge));
    EXPECT_FALSE(client.QueueMessage(77, new cTestMessage(1))) << "no such client";

    const auto block = [&](int32_t kind) {
        auto* message = new cCommandMessage;
        message->kind = kind;
        // Three thirds plus the bytes that go with each message exceed the budget, so a turn holds
        // two blocks and the four queued need exactly two turns.
        message->data.resize(budget / 3);
        return message;
    };
    for (int32_t kind = 0; kind < 4; ++kind)
        ASSERT_TRUE(client.QueueMessage(kEveryone, block(kind)));
    SendTurns(2);
    const auto turns = SentOfKind(kTurnPacket);
    ASSERT_EQ(turns.size(), 2u);
    std::vector<int32_t> kinds;
    for (const tBytes& bytes : turns)
    {
        // The four header bytes are not part of the sender unit, which is what the budget limits.
        EXPECT_LE(bytes.size() - 4, budget);
        for (const tTargetedMessage& entry : ParseTurnPacket(bytes.data(), bytes.size()).unit.entries)
            kinds.push_back(static_cast<const cCommandMessage&>(*entry.message.Get()).kind);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(GameClientTest, LobbyChatPastTheEventBoundIsCountedAndDropped)
{
    const int lines = cGameClient::kMaxQueuedEvents + 76;
    for (int i = 0; i < lines; ++i)
        session.network.queue.push_back(
            {cFakeSessionNetwork::kServer, kClient, System(static_cast<uint8_t>(i), new cSysChat(1, "spam", 4))});
    session.network.DeliverAll();
    // The queue stops at its bound and the rest are counted: 76 more lines than it holds leave 76
    // dropped.
    EXPECT_EQ(Events().size(), cGameClient::kMaxQueuedEvents);
    EXPECT_EQ(client.DroppedEvents(), 76);
}

// The wait for the connection ends with the server's welcome, which the
// transport's thread delivers while the waiter holds no lock of the
// client's; a client never welcomed times out.
TEST(GameClientWait, WaitConnectedEndsWithTheWelcomeAndTimesOutWithout)
{
    cSessionFixture session;
    cGameClient_Frame& client = session.AddClient();
    ASSERT_FALSE(client.IsConnected()) << "the welcome is still queued at the server";
    EXPECT_THROW(client.WaitConnected(0), cTimeOut);

    bool connected = false;
    // The wait blocks its thread, so it runs beside the main one, which delivers the welcome in
    // Settle. The timeout is caught inside because an exception leaving a thread ends the whole
    // program; the flag is read after join, so it needs no lock.
    std::thread waiter([&] {
        try
        {
            client.WaitConnected(60000);
            connected = true;
        }
        catch (const cTimeOut&)
        {
        }
    });
    session.Settle();
    waiter.join();
    EXPECT_TRUE(connected);
    EXPECT_NO_THROW(client.WaitConnected(0)) << "the connection stays set";

    // The session has room for one player and the raw client takes that place, so the real
    // client's wait must run out.
    cSessionFixture full(1);
    full.AddRaw(kOther);
    cGameClient_Frame& refused = full.AddClient();
    full.Settle();
    EXPECT_THROW(refused.WaitConnected(20), cTimeOut) << "a full lobby never welcomes it";
}
