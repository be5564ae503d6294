// The game server with a stepped clock on the in-memory network: admission,
// relays, turn collection and frames, rate control, and the clients it drops.
#include "Common/Network/ClientInfo.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/NetEvents.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/SystemMessages.h"

#include "SessionFixture.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <thread>

using namespace Network;
using tBytes = std::vector<uint8_t>;

namespace
{
// These are network endpoints, not client ids. The server numbers clients from 0 in the order they
// are admitted, so in a fresh session with only raw endpoints kA becomes client 0, kB client 1 and
// kC client 2.
constexpr int kA = 100, kB = 101, kC = 102;

tBytes ServerSystemBytes(uint8_t sequence, cNetworkMessage* message)
{
    // Holds the message while its bytes are built and lets go of it on return, so callers can pass
    // a bare `new` expression.
    const cMessageRef owned(message);
    return BuildSystemPacket(sequence, *message);
}

// A turn of one sender whose entries are test messages for everyone.
tBytes Turn(uint8_t turn, uint8_t sender, std::vector<int32_t> values = {}, std::vector<uint8_t> facks = {})
{
    std::vector<tTargetedMessage> entries;
    for (int32_t value : values)
        entries.push_back({kEveryone, cMessageRef(new cTestMessage(value))});
    std::vector<cMessageRef> trailing;
    for (uint8_t frame : facks)
        trailing.emplace_back(new cFACK(frame));
    // With no values and no facks this is still a valid, empty turn, which is all the server needs
    // to count a sender as ready.
    return BuildTurnPacket(turn, sender, entries, trailing);
}

// The sender unit of such a turn, as the server copies it into frames.
tBytes Unit(uint8_t sender, std::vector<int32_t> values)
{
    // The turn number does not matter here: it sits in the four leading bytes that the next line
    // cuts off, so one unit can be compared with frames of any turn.
    const tBytes turn = Turn(0, sender, std::move(values));
    return tBytes(turn.begin() + 4, turn.end());
}

// Works on a real client, whose description travels to the server over the network, so callers
// must let the session settle before they look for it elsewhere.
void Describe(cGameClient& client, const char* name)
{
    cVantrelClientInfo info;
    info.SetName(name);
    client.SetAuxiliaryClientInfo(info);
}

std::vector<int> EventKinds(cGameNetBase<cSocketUser_Server>& object)
{
    std::vector<int> kinds;
    // Taking the events empties the queue, so a second call reports only what happened since the
    // first.
    while (auto event = object.TakeEvent())
        kinds.push_back(event->Kind());
    return kinds;
}

// The system messages among an endpoint's packets, by type.
std::vector<uint8_t> SystemTypes(const std::vector<tBytes>& packets)
{
    std::vector<uint8_t> types;
    // A system packet is the kind byte, the sequence number and then the type byte, so anything
    // shorter than three bytes has no type to read.
    for (const tBytes& packet : packets)
        if (packet.size() > 2 && packet[0] == kSystemPacket)
            types.push_back(packet[2]);
    return types;
}

// Frames from the server start with the same kind byte as turns from a client. The tests only keep
// what the server sent to an endpoint, so here the byte means a frame.
std::vector<tBytes> Frames(const std::vector<tBytes>& packets)
{
    std::vector<tBytes> frames;
    for (const tBytes& packet : packets)
        if (!packet.empty() && packet[0] == kTurnPacket)
            frames.push_back(packet);
    return frames;
}

// These raw endpoints acknowledge every reliable message they are sent, as a client would.
void Acknowledging(cSessionFixture& session, std::vector<int> endpoints)
{
    // This replaces the network's observer, so it also has to record the packets in `received`,
    // which the tests read. It holds the session by reference and the endpoint list by value,
    // since the list is gone once this function returns.
    session.network.observer = [&session, endpoints](const cFakeSessionNetwork::tPacket& packet) {
        if (packet.to < cSessionFixture::kFirstRawEndpoint)
            return;
        session.received[packet.to].push_back(packet.bytes);
        const bool acknowledges = std::find(endpoints.begin(), endpoints.end(), packet.to) != endpoints.end();
        // ACK and FACK messages are left out, or acknowledgements would themselves be
        // acknowledged. The answer repeats the sequence number of the packet it answers and goes
        // into the network's queue, to be delivered like any other packet.
        if (acknowledges && packet.bytes.size() > 2 && packet.bytes[0] == kSystemPacket &&
            packet.bytes[2] != cACK::kTypeId && packet.bytes[2] != cFACK::kTypeId)
            session.network.queue.push_back(
                {packet.to, cFakeSessionNetwork::kServer, ServerSystemBytes(packet.bytes[1], new cACK)});
    };
}

// Admits raw endpoints, one per id, and starts the session.
void StartWithRaw(cSessionFixture& session, std::initializer_list<int> endpoints)
{
    for (int endpoint : endpoints)
        session.AddRaw(endpoint);
    // Starting the session closes admission, so every endpoint has to be added before this call.
    session.server.StartSession();
}
} // namespace

TEST(GameServer, AdmissionClosesAtTheMaximumAndAFreedPlaceIsGivenOutAgain)
{
    cSessionFixture session(2);
    EXPECT_EQ(session.AddRaw(kA), 0);
    EXPECT_FALSE(session.server.IsAdmissionClosed());
    EXPECT_EQ(session.AddRaw(kB), 1);
    EXPECT_TRUE(session.server.IsAdmissionClosed());
    EXPECT_EQ(session.AddRaw(kC), -1) << "a full lobby admits no one";

    // Sequence numbers are counted per sender, so the first system message of an endpoint carries
    // 0.
    session.Send(kA, ServerSystemBytes(0, new cClientClose));
    EXPECT_EQ(session.network.ConnectionOf(kA), -1);
    EXPECT_FALSE(session.server.IsAdmissionClosed());
    EXPECT_EQ(session.AddRaw(kC), 0) << "the lowest free id";
    // Leaving gives two events, closed and then dropped, while the refused attempt of kC gives
    // none. The last event is its second attempt, which got id 0 while id 1 was still taken.
    EXPECT_EQ(EventKinds(session.server),
              (std::vector<int>{eClientAddedEvent, eClientAddedEvent, eClientClosedEvent, eClientDroppedEvent,
                                eClientAddedEvent}));
}

TEST(GameServer, AMaximumAboveTheUnitsOfATurnRecordIsHeldToThem)
{
    cSessionFixture session(100);
    // The session asks for 100 places but the server holds itself to its own limit, so admission
    // must close after exactly that many clients.
    for (int i = 0; i < cGameServer::kMaxClientsLimit; ++i)
        EXPECT_EQ(session.AddRaw(kA + i), i);
    EXPECT_TRUE(session.server.IsAdmissionClosed());
}

TEST(GameServer, TheThirdClientsWelcomeListsTheOthersLatestFirstWithTheirDescriptions)
{
    cSessionFixture session;
    Describe(session.AddClient(), "Ann");
    session.Settle();
    Describe(session.AddClient(), "Bob");
    session.Settle();

    // The third client is a raw endpoint so that the test can read the bytes of its welcome, which
    // has to be the first packet it receives.
    ASSERT_EQ(session.AddRaw(kC), 2);
    session.Run(cSessionFixture::kTickMs);
    ASSERT_FALSE(session.received[kC].empty());
    const tBytes& welcome = session.received[kC].front();
    const tSystemPacket packet = ParseSystemPacket(welcome.data(), welcome.size());
    const auto& init = static_cast<const cGameClientInit&>(*packet.message.Get());
    EXPECT_EQ(init.newClientId, 2);
    ASSERT_EQ(init.entries.size(), 2u);
    EXPECT_EQ(init.entries[0].clientId, 1);
    EXPECT_EQ(init.entries[1].clientId, 0);
    ASSERT_TRUE(init.entries[0].record && init.entries[1].record);
    EXPECT_EQ(Str(static_cast<const cVantrelClientInfo*>(init.entries[0].record)->Name), "Bob");
    EXPECT_EQ(Str(static_cast<const cVantrelClientInfo*>(init.entries[1].record)->Name), "Ann");
}

TEST(GameServer, RelayedDescriptionsAndChatCarryTheConnectionsIdWhateverTheSenderWrote)
{
    cSessionFixture session;
    cGameClient_Frame& client = session.AddClient();
    session.Settle();
    ASSERT_EQ(session.AddRaw(kB), 1);
    Acknowledging(session, {kB});

    // Client 1 claims to be client 0, both inside the record and in the message around it. The
    // message keeps its own reference to the record, which is why the creator's is released after
    // sending.
    auto* forged = new cVantrelClientInfo;
    forged->SetName("Mallory");
    forged->ClientId = 0;
    session.Send(kB, ServerSystemBytes(0, new cSetAuxiliaryClientInfo(forged, 0)));
    forged->Release();
    session.Send(kB, ServerSystemBytes(1, new cSysChat(0, "hi", 2)));
    session.Settle();

    cVantrelClientInfo seen;
    ASSERT_TRUE(client.GetDescriptionById(1, seen));
    EXPECT_EQ(Str(seen.Name), "Mallory");
    EXPECT_EQ(seen.ClientId, 1);
    // Client 0 has not described itself, so it would have a local record here only if the server
    // had believed the forged id.
    EXPECT_FALSE(client.GetLocalDescription(seen)) << "the victim's own record is untouched";
    int chats = 0;
    while (auto event = client.TakeEvent())
        if (event->Kind() == eSysChatArrivedEvent)
        {
            const auto& chat = static_cast<const Events::cSysChatArrived&>(*event);
            EXPECT_EQ(chat.clientId, 1);
            EXPECT_EQ(Str(chat.text), "hi");
            ++chats;
        }
    // Exactly one, so the relay neither loses the line nor delivers it twice.
    EXPECT_EQ(chats, 1);
}

TEST(GameServer, StartSessionClosesAdmissionAndReachesEveryClient)
{
    cSessionFixture session;
    session.AddClient();
    session.AddClient();
    session.Settle();
    session.server.StartSession();
    session.Settle();
    EXPECT_TRUE(session.server.IsAdmissionClosed());
    for (auto& client : session.clients)
        EXPECT_TRUE(client->IsInGame());
    // The default session has room for a third client, as other tests show, so this refusal comes
    // from the started session and not from a full lobby.
    EXPECT_EQ(session.AddRaw(kC), -1);
}

TEST(GameServer, WhatAClientSendsThatTheServerCannotUseDropsIt)
{
    const auto oversized = [] {
        std::vector<tTargetedMessage> entries;
        auto* block = new cCommandMessage;
        // The block's data alone takes up the whole budget of one sender in a two-player frame, so
        // whatever is written around it pushes the turn over.
        block->data.resize(SenderUnitBudget(2));
        entries.push_back({kEveryone, cMessageRef(block)});
        return BuildTurnPacket(0, 0, entries, {});
    };
    // The turn names sender 0, which is the id of kA, so it is the entry and not the sender that
    // the server objects to.
    const auto entry = [](uint8_t target, cNetworkMessage* message) {
        std::vector<tTargetedMessage> entries;
        entries.push_back({target, cMessageRef(message)});
        return BuildTurnPacket(0, 0, entries, {});
    };
    const struct
    {
        const char* what;
        tBytes packet;
    } cases[] = {
        {"a system message the server does not handle (Unknown ServerSystemBytes Message)", ServerSystemBytes(0, new cPing)},
        {"a type byte no message has", {kSystemPacket, 0, 40}},
        {"a malformed system message", {kSystemPacket, 0, cSysStat::kTypeId, 1}},
        {"a turn in another client's name", Turn(0, 1)},
        {"a turn entry that is no game message", entry(kEveryone, new cPing)},
        {"a turn entry for a client id of 128 or more", entry(200, new cTestMessage(1))},
        {"a turn larger than its share of a frame", oversized()},
        {"a truncated turn", {kTurnPacket, 0, 0, 0, 0, 1, 0}},
    };
    // Each case gets a session of its own, because the sender is gone afterwards. Client kB must
    // stay connected: one client's bad packet costs only that client its place.
    for (const auto& c : cases)
    {
        cSessionFixture session;
        StartWithRaw(session, {kA, kB});
        session.Send(kA, c.packet);
        EXPECT_EQ(session.network.ConnectionOf(kA), -1) << c.what;
        EXPECT_EQ(session.network.ConnectionOf(kB), 1) << c.what;
    }
}

TEST(GameServer, BeforeTheSessionStartsTurnsAreIgnored)
{
    cSessionFixture session;
    session.AddRaw(kA);
    // The turn names client 1 although kA is client 0. In a running session that alone would drop
    // the sender, so staying connected shows that the turn was not looked at.
    session.Send(kA, Turn(0, 1));
    EXPECT_EQ(session.network.ConnectionOf(kA), 0) << "not even checked";
    EXPECT_TRUE(Frames(session.received[kA]).empty());
}

TEST(GameServer, ALoneClientsFrameIsTheFrameNumberAndTheBatchUnit)
{
    cSessionFixture session;
    StartWithRaw(session, {kA});
    // With one player the turn is complete as soon as it arrives, so the frame goes out within
    // this call. The value 5 does not come back, since a client is not sent its own unit.
    session.Send(kA, Turn(0, 0, {5}));
    const auto frames = Frames(session.received[kA]);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (tBytes{1, 0, 0xFF, 1, 0, cFACK::kTypeId, 0}))
        << "no unit of its own; the acknowledgement of its turn rides along";
}

TEST(GameServer, AFrameCarriesTheOtherUnitsInArrivalOrder)
{
    cSessionFixture session;
    StartWithRaw(session, {kA, kB, kC});
    session.Send(kC, Turn(5, 2, {3}));
    session.Send(kA, Turn(5, 0, {1}));
    EXPECT_TRUE(Frames(session.received[kA]).empty()) << "the turn waits for everyone";
    session.Send(kB, Turn(5, 1, {2}));

    // The units arrive in the order 2, 0, 1, and each endpoint gets that order without its own: kA
    // gets 2 then 1, kB gets 2 then 0, and kC gets 0 then 1. The batch unit with the
    // acknowledgement of turn 5 closes the frame.
    const auto framesOf = [&](int endpoint, uint8_t excluded) {
        tBytes expected{1, 5};
        for (const auto& [sender, value] : std::vector<std::pair<uint8_t, int32_t>>{{2, 3}, {0, 1}, {1, 2}})
            if (sender != excluded)
            {
                const tBytes unit = Unit(sender, {value});
                expected.insert(expected.end(), unit.begin(), unit.end());
            }
        for (uint8_t byte : tBytes{0xFF, 1, 0, cFACK::kTypeId, 5})
            expected.push_back(byte);
        ASSERT_EQ(Frames(session.received[endpoint]).size(), 1u);
        EXPECT_EQ(Frames(session.received[endpoint])[0], expected) << "endpoint " << endpoint;
    };
    framesOf(kA, 0);
    framesOf(kB, 1);
    framesOf(kC, 2);
}

TEST(GameServer, AStaleTurnRecordLivesUntilSixteenTurnsLater)
{
    for (const int later : {15, 16})
    {
        cSessionFixture session;
        StartWithRaw(session, {kA, kB});
        session.Send(kA, Turn(3, 0)); // turn 3 of client 1 never comes
        // For 15 the loop plays turns 4 to 18, and a late turn 3 still completes its frame. For 16
        // it goes on to turn 19, and by then the half-filled record of turn 3 is gone. The later
        // turns are released although turn 3 is still open.
        for (int turn = 4; turn <= 3 + later; ++turn)
        {
            session.Send(kA, Turn(static_cast<uint8_t>(turn), 0));
            session.Send(kB, Turn(static_cast<uint8_t>(turn), 1));
        }
        const size_t before = Frames(session.received[kA]).size();
        session.Send(kB, Turn(3, 1));
        const bool released = Frames(session.received[kA]).size() > before;
        EXPECT_EQ(released, later == 15) << later << " turns later";
    }
}

TEST(GameServer, ATurnResentAfterItsFrameWentOutMakesNoSecondFrame)
{
    cSessionFixture session;
    StartWithRaw(session, {kA, kB});
    session.Send(kA, Turn(0, 0, {1}));
    session.Send(kB, Turn(0, 1, {2}));
    ASSERT_EQ(Frames(session.received[kA]).size(), 1u);
    // Both acknowledgements were lost: both clients send turn 0 again.
    session.Send(kA, Turn(0, 0, {1}));
    session.Send(kB, Turn(0, 1, {2}));
    EXPECT_EQ(Frames(session.received[kA]).size(), 1u);
    EXPECT_EQ(Frames(session.received[kB]).size(), 1u);
    // No new frame goes out that could carry the acknowledgement of the resend, so the server
    // needs time to send it in a packet of its own.
    session.Run(1000);
    int acknowledgements = 0;
    // An acknowledgement sent alone is four bytes long, ending in the type and the frame number.
    // The first one travelled inside the frame and is not counted here, so the sum shows only the
    // answer to the resend.
    for (const tBytes& packet : session.received[kA])
        acknowledgements += packet.size() == 4 && packet[2] == cFACK::kTypeId && packet[3] == 0 ? 1 : 0;
    EXPECT_EQ(acknowledgements, 1) << "the resend is acknowledged again";

    // Twenty turns go past the sixteen for which a turn record lives, so the old record of turn 0
    // cannot be what stops the second frame. Each turn acknowledges the frame before it, as
    // playing clients do.
    for (uint8_t turn = 1; turn <= 20; ++turn)
    {
        session.Send(kA, Turn(turn, 0, {}, {static_cast<uint8_t>(turn - 1)}));
        session.Send(kB, Turn(turn, 1, {}, {static_cast<uint8_t>(turn - 1)}));
    }
    const size_t frames = Frames(session.received[kA]).size();
    session.Send(kA, Turn(0, 0, {1}));
    session.Send(kB, Turn(0, 1, {2}));
    EXPECT_EQ(Frames(session.received[kA]).size(), frames) << "nor long after";
}

TEST(GameServer, TheFirstFrameStaysOutOfTheIntervalAverage)
{
    cSessionFixture session;
    StartWithRaw(session, {kA});
    EXPECT_FLOAT_EQ(session.server.GetFrameInterval(), 200.0f) << "1000 / rate";
    // The first frame comes 700 ms after the start. If it counted, the average would be 700 * 0.2
    // + 200 * 0.8 = 300 instead of 200. The next one, 100 ms later, does count and gives 180.
    session.now += 700;
    session.Send(kA, Turn(0, 0));
    EXPECT_FLOAT_EQ(session.server.GetFrameInterval(), 200.0f);
    session.now += 100;
    session.Send(kA, Turn(1, 0));
    EXPECT_FLOAT_EQ(session.server.GetFrameInterval(), 100.0f * 0.2f + 200.0f * 0.8f);
}

namespace
{
// Two raw clients play turns `interval` ms apart for one rate period, then
// the server checks the rate. Returns the new rate.
struct cRateBench
{
    cRateBench()
    {
        StartWithRaw(session, {kA, kB});
        Acknowledging(session, {kA, kB});
    }
    // Sequence numbers run on separately for each endpoint, because a repeated number would look
    // like a resend.
    void Report(int endpoint, float readyFrames, float pauseRate)
    {
        session.Send(endpoint, ServerSystemBytes(sequence[endpoint]++, new cSysStat(readyFrames, pauseRate)));
    }
    int PlayPeriod(uint32_t interval)
    {
        const uint32_t start = session.now;
        // The loop ends only once more than a full check period has passed, so the Tick after it
        // finds the rate check due.
        while (session.now - start <= cGameServer::kRateCheckMs)
        {
            session.now += interval;
            PlayTurn();
        }
        session.server.Tick();
        session.network.DeliverAll();
        return session.server.GetRate();
    }
    // Both clients send the next turn, acknowledging the last frame.
    void PlayTurn()
    {
        // For turn 0 this wraps to 255. At the start there is no such frame yet, but once the turn
        // number itself has wrapped, 255 is indeed the frame before.
        const uint8_t previous = static_cast<uint8_t>(turn - 1);
        session.Send(kA, Turn(turn, 0, {}, {previous}));
        session.Send(kB, Turn(turn, 1, {}, {previous}));
        ++turn;
    }
    // The rate changes carried by the next frame sent to A.
    std::vector<uint32_t> ChangesInNextFrame()
    {
        // Rate changes travel in the batch unit of a frame, so a whole turn has to be played to
        // see them. That frame also enters the interval average, with a gap of at least 1 ms.
        session.now += 1;
        PlayTurn();
        const tBytes frame = Frames(session.received[kA]).back();
        const tFramePacket parsed = ParseFramePacket(frame.data(), frame.size());
        std::vector<uint32_t> rates;
        for (const cMessageRef& message : parsed.batch)
            if (message->GetType() == cChangePar::kTypeId)
            {
                const auto& change = static_cast<const cChangePar&>(*message.Get());
                EXPECT_EQ(change.fromFrame, 0u);
                EXPECT_EQ(change.reserveFrames, 4u);
                rates.push_back(change.rate);
            }
        return rates;
    }

    cSessionFixture session;
    uint8_t turn = 0;
    std::map<int, uint8_t> sequence;
};
} // namespace

TEST(GameServer, TheRateRisesByOneWhileFramesComeAtTheRate)
{
    cRateBench bench;
    EXPECT_EQ(bench.PlayPeriod(200), 6);
    EXPECT_EQ(bench.ChangesInNextFrame(), std::vector<uint32_t>{6});
    // Frames 166 ms apart come at about 6 a second, which is the rate reached by the first period.
    EXPECT_EQ(bench.PlayPeriod(166), 7) << "one step per period";
    // Checks while no frame goes out step on from the last average; the
    // next frame carries every step, in order.
    bench.session.now += 2 * cGameServer::kRateCheckMs;
    bench.session.server.Tick();
    EXPECT_EQ(bench.session.server.GetRate(), 8);
    bench.session.now += 2 * cGameServer::kRateCheckMs;
    bench.session.server.Tick();
    // The average still stands at about 6 frames a second. That was close enough to raise 7 to 8,
    // but it is too far behind 8 for another rise.
    EXPECT_EQ(bench.session.server.GetRate(), 8) << "the average is now a step below the rate";
    EXPECT_EQ(bench.ChangesInNextFrame(), (std::vector<uint32_t>{7, 8}));
    // From 8 it takes at least twelve rises to reach 20, and the periods left over show that the
    // rate stops there. The division rounds down, so frames come no slower than the rate asks.
    for (int i = 0; i < 20; ++i)
        bench.PlayPeriod(1000 / bench.session.server.GetRate());
    EXPECT_EQ(bench.session.server.GetRate(), 20) << "never above 20";
}

TEST(GameServer, TheRateFallsWhenFramesLagOrAClientPausesTooOftenButNotBelowTheStart)
{
    cRateBench bench;
    bench.PlayPeriod(200);
    bench.PlayPeriod(166);
    ASSERT_EQ(bench.session.server.GetRate(), 7);
    // Frames 400 ms apart make 2.5 a second, which is below 7 - 2.5 = 4.5, so the rate goes down
    // by one.
    EXPECT_EQ(bench.PlayPeriod(400), 6) << "7 - 2.5 is above what frames achieve";
    // Frames at 166 ms keep up with the rate of 6, so the fall in the next period is due to the
    // pauses alone.
    bench.Report(kB, 0, 0.5f);
    EXPECT_EQ(bench.PlayPeriod(166), 5) << "a client pauses more than 0.4 times a second";
    EXPECT_EQ(bench.PlayPeriod(1000), 5) << "never below the starting rate";
    // This report replaces the 0.5 from before. The rate can only rise again if the new value does
    // not count as pausing.
    bench.Report(kB, 0, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bench.PlayPeriod(200), 6) << "a pause rate that is no number counts as 0";
}

TEST(GameServer, AClientFarAheadOfTheSlowestIsToldToPause)
{
    cRateBench bench;
    // A client with few frames in reserve plays them almost as they arrive and so is ahead of the
    // others. Here that is kB with 0.1, while kA with 2.0 is the slowest.
    bench.Report(kA, 2.0f, 0);
    bench.Report(kB, 0.1f, 0);
    bench.PlayPeriod(200);
    // No turns are played in this time. The pause arrives as a system message and not in a frame,
    // so the type list finds it.
    bench.session.Run(2000);
    const auto types = SystemTypes(bench.session.received[kB]);
    EXPECT_NE(std::find(types.begin(), types.end(), cPause::kTypeId), types.end());
    const auto aTypes = SystemTypes(bench.session.received[kA]);
    EXPECT_EQ(std::find(aTypes.begin(), aTypes.end(), cPause::kTypeId), aTypes.end())
        << "the client with more in reserve goes on";
}

TEST(GameServer, ALeavingClientReleasesTheTurnItHeldUp)
{
    cSessionFixture session;
    StartWithRaw(session, {kA, kB});
    session.Send(kA, Turn(0, 0, {9}));
    ASSERT_TRUE(Frames(session.received[kA]).empty());
    // kA's turn 0 waits only for kB, so the departure itself completes it. The frame has no unit
    // for kB, just the acknowledgement for kA.
    session.Send(kB, ServerSystemBytes(0, new cClientClose));
    ASSERT_EQ(Frames(session.received[kA]).size(), 1u);
    EXPECT_EQ(Frames(session.received[kA])[0], (tBytes{1, 0, 0xFF, 1, 0, cFACK::kTypeId, 0}));
    EXPECT_EQ(Frames(session.received[kB]).size(), 1u) << "the leaving client is sent its frame too";
    session.Send(kA, Turn(1, 0));
    EXPECT_EQ(Frames(session.received[kA]).size(), 2u) << "the next turns expect one client less";
}

TEST(GameServer, ClientsThatNeverDescribeThemselvesOrFallSilentInTheGameAreDropped)
{
    cSessionFixture lobby;
    Describe(lobby.AddClient(), "Ann");
    lobby.AddRaw(kB);
    // Stops 100 ms short of the limit, and the next run goes 100 ms past it, so the drop is pinned
    // to the limit from both sides.
    lobby.Run(cGameServer::kDescriptionTimeoutMs - 100);
    EXPECT_EQ(lobby.network.ConnectionOf(kB), 1);
    lobby.Run(200);
    EXPECT_EQ(lobby.network.ConnectionOf(kB), -1) << "undescribed after 10 s";
    // Endpoint 1 is the fixture's own first client, which holds id 0.
    EXPECT_EQ(lobby.network.ConnectionOf(1), 0) << "the described client stays";

    cSessionFixture game;
    StartWithRaw(game, {kA, kB});
    for (uint32_t elapsed = 0; elapsed <= cGameServer::kSilenceDropMs; elapsed += 1000)
    {
        // An empty packet is enough to count as a sign of life. Neither client has described
        // itself, yet kA stays far beyond 10 s, so the description limit does not apply in a
        // running game.
        game.Send(kA, {}); // A keeps talking
        game.Run(1000);
    }
    EXPECT_EQ(game.network.ConnectionOf(kA), 0);
    EXPECT_EQ(game.network.ConnectionOf(kB), -1) << "silent for 20 s";
}

TEST(GameServer, AClientLeavingMoreThan128FramesUnacknowledgedIsDropped)
{
    cSessionFixture session;
    StartWithRaw(session, {kA});
    // Every turn of a lone client brings a frame at once, and none of these turns carries an
    // acknowledgement. Turns 0 to 127 leave 128 frames open, which is still allowed, and turn 128
    // makes one too many.
    for (int turn = 0; turn < 128; ++turn)
        session.Send(kA, Turn(static_cast<uint8_t>(turn), 0));
    EXPECT_EQ(session.network.ConnectionOf(kA), 0);
    session.Send(kA, Turn(128, 0));
    EXPECT_EQ(session.network.ConnectionOf(kA), -1);
}

TEST(GameServer, ARelayThatAFullQueueCannotTakeIsNeitherRunNorAcknowledgedUntilThereIsRoom)
{
    cSessionFixture session;
    session.AddRaw(kA);
    session.AddRaw(kB); // never acknowledges: its queue fills
    auto* description = new cVantrelClientInfo;
    session.Send(kB, ServerSystemBytes(0, new cSetAuxiliaryClientInfo(description, 1)));
    description->Release();
    Acknowledging(session, {kA});
    const auto acks = [&] {
        // A bare ACK is exactly three bytes: kind, sequence number and type.
        return std::count_if(session.received[kA].begin(), session.received[kA].end(),
                             [](const tBytes& packet) { return packet.size() == 3 && packet[2] == cACK::kTypeId; });
    };
    int refused = -1;
    for (int i = 0; i < 400 && refused < 0; ++i)
    {
        const auto before = acks();
        session.Send(kA, ServerSystemBytes(static_cast<uint8_t>(i), new cSysChat(0, "x", 1)));
        // The acknowledgement comes within the Send call when the server takes the message, so an
        // unchanged count right after it means a refusal. The sequence number wraps after 255, and
        // the bound of 400 ends the loop if nothing is refused.
        if (acks() == before)
            refused = i;
        session.Run(cSessionFixture::kTickMs);
    }
    ASSERT_GT(refused, 200) << "only once a queue is full";

    // The relays were piling up in the queue for kB, so its departure makes room again.
    session.Send(kB, ServerSystemBytes(0, new cClientClose));
    const auto before = acks();
    // Sent under the same sequence number as the refused message. The server must not have noted
    // that number as received, or it would take this for a repeat.
    session.Send(kA, ServerSystemBytes(static_cast<uint8_t>(refused), new cSysChat(0, "x", 1))); // the sender's resend
    EXPECT_EQ(acks(), before + 1);
}

TEST(GameServer, KickTellsTheClientBeforeItsConnectionCloses)
{
    cSessionFixture session;
    cGameClient_Frame& client = session.AddClient();
    session.Settle();
    session.server.Kick(0, 7);
    // The connection is closed as soon as Kick returns, while the client learns of it only when
    // the network delivers what was sent before.
    EXPECT_EQ(session.network.ConnectionOf(1), -1);
    session.network.DeliverAll();
    bool kicked = false;
    while (auto event = client.TakeEvent())
        if (event->Kind() == eKickedEvent)
            kicked = static_cast<const Events::cKicked&>(*event).value == 7;
    EXPECT_TRUE(kicked);
}

namespace
{
// The endpoints whose addresses the list holds, in order (the in-memory
// network gives endpoint e the port 40000 + e).
std::vector<int> Endpoints(const cGameServer::tAddressList& list)
{
    constexpr int kFirstPort = 40000;
    std::vector<int> endpoints;
    for (const tSocketAddress& address : list)
        endpoints.push_back(ntohs(address.sin_port) - kFirstPort);
    return endpoints;
}
} // namespace

// An attached address list holds the addresses of the server's clients in
// order of admission, and the server's event is set while it holds any: a
// wait returns at once then, and times out while no client is present.
TEST(GameServer, AnAttachedAddressListFollowsTheClientsAndTheWaitFollowsTheList)
{
    cSessionFixture session;
    session.AddRaw(kA);
    EXPECT_THROW(session.server.WaitSignalled(0), cTimeOut) << "no list attached";
    auto list = std::make_shared<cGameServer::tAddressList>();
    session.server.AttachAddressList(list);
    EXPECT_EQ(Endpoints(*list), std::vector<int>{kA}) << "the clients present when it is attached";
    EXPECT_NO_THROW(session.server.WaitSignalled(0));
    session.AddRaw(kB);
    EXPECT_EQ(Endpoints(*list), (std::vector<int>{kA, kB}));
    session.Send(kA, ServerSystemBytes(0, new cClientClose));
    EXPECT_EQ(Endpoints(*list), std::vector<int>{kB});
    EXPECT_NO_THROW(session.server.WaitSignalled(0));
    session.Send(kB, ServerSystemBytes(0, new cClientClose));
    EXPECT_TRUE(list->empty());
    // The list still exists but is empty, and that clears the event again.
    EXPECT_THROW(session.server.WaitSignalled(20), cTimeOut) << "the last client left";

    // A wait on another thread ends when a client comes.
    bool signalled = false;
    // It does not matter whether the thread starts waiting before or after the client arrives,
    // since the event stays set while the list holds an address. The timeout is caught because an
    // exception leaving a thread would end the whole program.
    std::thread waiter([&] {
        try
        {
            session.server.WaitSignalled(60000);
            signalled = true;
        }
        catch (const cTimeOut&)
        {
        }
    });
    session.AddRaw(kC);
    // The plain bool is read only after the join, which makes the other thread's write visible
    // here.
    waiter.join();
    EXPECT_TRUE(signalled);
    EXPECT_EQ(Endpoints(*list), std::vector<int>{kC});
}
