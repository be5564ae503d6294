// The reliability rules with an injected clock: resends, give-up, repeats,
// round-trip time, turn and frame acknowledgements; and the whole of it over
// real UDP interfaces with a link that drops and reorders datagrams.
#include "Common/Network/ClientInterfaces.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/PeerSession.h"
#include "Common/Network/ServerInterfaces.h"
#include "Common/Network/SystemMessages.h"

#include "TestSupport/LossySocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace Network;

namespace
{
// One packet handed to the send callback, stamped with the peer's fake time at that moment.
struct tSent
{
    uint32_t time;
    tByteVector packet;
};

// Records what a session sends. The callback keeps a pointer to this object, so it must not be
// copied or moved. The session does not read now: tests pass times to its methods, and only a test
// that also sets now gets meaningful time stamps.
struct cRecordedPeer
{
    cRecordedPeer() : session([this](const tByteVector& p) { sent.push_back({now, p}); }) {}
    uint32_t now = 0;
    std::vector<tSent> sent;
    cPeerSession session;
};

tSystemPacket Parse(const tByteVector& bytes)
{
    return ParseSystemPacket(bytes.data(), bytes.size());
}
} // namespace

TEST(PeerSession, AReliableMessageGoesSixTimes1000msApartThenIsGivenUp)
{
    cRecordedPeer peer;
    peer.session.QueueReliable(new cPing);
    int givenUp = 0;
    // A resend needs more than 1000 ms, so with steps of 50 ms it comes after 1050: sends at 0,
    // 1050, 2100, 3150, 4200 and 5250. Running to 7000 leaves room for the give-up after the last
    // one.
    for (peer.now = 0; peer.now <= 7000; peer.now += 50)
        if (!peer.session.TickReliable(peer.now))
            ++givenUp;
    ASSERT_EQ(peer.sent.size(), 6u);
    for (size_t i = 0; i < peer.sent.size(); ++i)
    {
        // Every resend has the same sequence number, 0, which lets the receiver recognise it as a
        // repeat.
        EXPECT_EQ(peer.sent[i].packet, (tByteVector{0, 0, 13})) << i;
        if (i == 0)
            continue;
        EXPECT_GT(peer.sent[i].time - peer.sent[i - 1].time, 1000u);
        EXPECT_LE(peer.sent[i].time - peer.sent[i - 1].time, 1050u);
    }
    EXPECT_EQ(givenUp, 1);
    EXPECT_EQ(peer.session.QueuedReliable(), 0u);
    // Giving up also moves the sequence on, so the next message is not mistaken for a repeat of
    // the abandoned one.
    EXPECT_EQ(peer.session.OutgoingSequence(), 1);
    EXPECT_EQ(peer.session.SendCount(), 0);
}

TEST(PeerSession, AcknowledgementsAdvanceTheSequenceAndAverageTheRoundTrip)
{
    cRecordedPeer peer;
    peer.session.QueueReliable(new cPing);
    peer.session.QueueReliable(new cPause(1));
    peer.session.QueueReliable(new cPing);
    // Sends only the first of the three messages. The next one has to wait until this one is
    // acknowledged or given up.
    peer.session.TickReliable(100);
    const auto ack = [](uint8_t sequence) { return Parse(BuildSystemPacket(sequence, cACK())); };
    EXPECT_EQ(peer.session.Receive(ack(0), 400), cPeerSession::eIncoming::eAck);
    // The new value is the mean of the sample and the previous value, which starts at 250: (300 +
    // 250) * 5 / 10 = 275.
    EXPECT_EQ(peer.session.Rtt(), (400 + 250 - 100) * 5 / 10);
    EXPECT_EQ(peer.session.OutgoingSequence(), 1);
    peer.session.TickReliable(450);
    EXPECT_EQ(peer.sent.back().packet, (tByteVector{0, 1, 14, 1, 0, 0, 0}));

    // A second acknowledgement of message 0 (its resend crossed the first)
    // must not be taken for message 1.
    peer.session.Receive(ack(0), 460);
    EXPECT_EQ(peer.session.QueuedReliable(), 2u);
    EXPECT_EQ(peer.session.StaleAcks(), 1);

    peer.session.Receive(ack(1), 470);
    // The sample is 20 ms, and (20 + 275) * 5 / 10 is cut to 147. That 275 is still the previous
    // value shows that the stale acknowledgement at 460 was not averaged in.
    EXPECT_EQ(peer.session.Rtt(), (470 + 275 - 450) * 5 / 10);
    EXPECT_EQ(peer.session.OutgoingSequence(), 2);
    // Nothing in flight: an acknowledgement changes nothing.
    peer.session.Receive(ack(2), 2000);
    // Sequence 2 is the current number, but its message has not been sent yet. Matching the number
    // alone would drop a message the other side never got.
    EXPECT_EQ(peer.session.OutgoingSequence(), 2);
    EXPECT_EQ(peer.session.QueuedReliable(), 1u);
    EXPECT_EQ(peer.session.Rtt(), 147);
}

TEST(PeerSession, RepeatsAreAcknowledgedButNotRunAgain)
{
    cRecordedPeer client, server;
    // A repeat is a packet with the same number as the one before it, not one with a lower number:
    // 255 runs after 1, and 0 runs on a new session.
    const struct
    {
        uint8_t sequence;
        cPeerSession::eIncoming expected;
    } arrivals[] = {
        {0, cPeerSession::eIncoming::eRun},
        {0, cPeerSession::eIncoming::eRepeat},
        {1, cPeerSession::eIncoming::eRun},
        {255, cPeerSession::eIncoming::eRun},
        {255, cPeerSession::eIncoming::eRepeat},
    };
    for (auto* peer : {&client, &server})
        for (const auto& arrival : arrivals)
        {
            const tByteVector bytes = BuildSystemPacket(arrival.sequence, cSysChat(1, "x", 1));
            EXPECT_EQ(peer->session.Receive(Parse(bytes), 0), arrival.expected);
        }
    // Each acknowledgement names the message it answers.
    ASSERT_EQ(client.sent.size(), 5u);
    // Repeats are answered too, so index 1 answers the second 0 and index 2 answers message 1.
    // Without that, a sender whose acknowledgement was lost would resend until it gave up.
    EXPECT_EQ(client.sent[0].packet, (tByteVector{0, 0, 8}));
    EXPECT_EQ(client.sent[2].packet, (tByteVector{0, 1, 8}));
    ASSERT_EQ(server.sent.size(), 5u);
    EXPECT_EQ(server.sent[4].packet, (tByteVector{0, 255, 8}));

    // A client's close is not acknowledged by the server.
    server.session.Receive(Parse(BuildSystemPacket(7, cClientClose())), 0, false);
    // The false passed as the last argument suppresses the answer, so the count stays at five.
    EXPECT_EQ(server.sent.size(), 5u);
}

TEST(PeerSession, TurnPacketsAreResentUntilAcknowledgedAndReportedPastFifteenResends)
{
    cRecordedPeer peer;
    const uint32_t period = cPeerSession::TurnPeriodMs(5.0f);
    EXPECT_EQ(period, 200u);
    const tByteVector turn = {1, 7, 0, 0, 3, 0, 0};
    // Sends at once and keeps the packet under number 7 until OnFrameAck names that number.
    peer.session.SendNumbered(7, turn, 0, period);
    EXPECT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.session.TickNumbered(550, period), 0); // timeout 250 + 300: not yet passed
    EXPECT_EQ(peer.sent.size(), 1u);
    uint32_t now = 551;
    // Each step is 551 ms, just past the 550 ms timeout counted from the previous send, so every
    // tick resends once. With the first send that makes 16 packets.
    for (int resend = 1; resend <= 15; ++resend, now += 551)
        EXPECT_EQ(peer.session.TickNumbered(now, period), 0);
    EXPECT_EQ(peer.sent.size(), 16u);
    EXPECT_EQ(peer.sent.back().packet, turn);
    // The return value counts resends beyond the fifteenth, so the caller learns of a stuck peer
    // while the packet stays in the list.
    EXPECT_EQ(peer.session.TickNumbered(now, period), 1) << "past 15 resends each one is reported";
    EXPECT_EQ(peer.session.TickNumbered(now + 100, period), 0) << "and waits its timeout like the others";
    EXPECT_EQ(peer.session.TickNumbered(now + 5000, period), 1);
    EXPECT_EQ(peer.sent.size(), 18u) << "but still goes: the game cannot go on without it";
    peer.session.OnFrameAck(7);
    EXPECT_EQ(peer.session.AwaitingFack(), 0u);
    EXPECT_EQ(peer.session.TickNumbered(now + 10000, period), 0);
}

TEST(PeerSession, FrameAcknowledgementsAreScheduledOnceAndSentWhenDue)
{
    cRecordedPeer peer;
    // The delay runs from the first call for a frame. Frame 6 is due after 1260, and had the
    // second call at 1100 restarted the delay, nothing would go out at 1261.
    peer.session.ScheduleFack(6, 1000, 200);
    peer.session.ScheduleFack(6, 1100, 200); // already scheduled: discarded
    peer.session.ScheduleFack(7, 1200, 200);
    peer.session.SendDueFacks(1260);
    EXPECT_TRUE(peer.sent.empty());
    peer.session.SendDueFacks(1261);
    ASSERT_EQ(peer.sent.size(), 1u);
    EXPECT_EQ(peer.sent[0].packet, (tByteVector{0, 0, 15, 6}));
    // Taking the list hands over the frames not yet sent and empties it. Frame 6 has already gone,
    // so only 7 is left.
    EXPECT_EQ(peer.session.TakeScheduledFacks(), std::vector<uint8_t>{7});
    EXPECT_TRUE(peer.session.TakeScheduledFacks().empty());
}

TEST(PeerSession, IdlePeersArePingedAfter3000ms)
{
    cRecordedPeer peer;
    peer.session.SendDueFacks(0);
    EXPECT_FALSE(peer.session.NeedsPing(3000));
    EXPECT_TRUE(peer.session.NeedsPing(3001));
    peer.session.QueueReliable(new cPing);
    // A waiting reliable message will produce traffic by itself, so no ping is needed however long
    // the peer has been idle.
    EXPECT_FALSE(peer.session.NeedsPing(9000));

    cPeerSession late([](const tByteVector&) {}, 5000);
    EXPECT_FALSE(late.NeedsPing(8000)) << "idle time counts from creation";
    EXPECT_TRUE(late.NeedsPing(8001));
}

namespace
{
// An owner that runs a peer session over a framed interface, on a clock ten
// times faster than real time so that resends come every 100 ms.
class cSessionOwner : public cSocketUser
{
public:
    // The session's callback looks up m_SendPacket only when it sends, so the function can be set
    // after the interface exists. It must be set before the session has anything to send.
    cSessionOwner()
        : session([this](const tByteVector& p) { m_SendPacket(p); }),
          clock([start = std::chrono::steady_clock::now()] {
              const auto elapsed = std::chrono::steady_clock::now() - start;
              return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() * 10);
          })
    {
    }
    void Tick() override
    {
        // The mutex guards the session, the send function and the results, which the test thread
        // uses as well. m_SendPacket is called with it held, so that function must not call back
        // into this owner.
        std::lock_guard<std::mutex> lock(mutex);
        if (m_SendPacket)
            session.TickReliable(clock());
    }
    void OnData(int, const uint8_t* data, int length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (length == 0)
            return;
        const tSystemPacket packet = ParseSystemPacket(data, length);
        // Receive also sends the acknowledgement. The cast holds because acknowledgements return
        // eAck, and the only messages that reach eRun in this test are cTestMessage.
        if (session.Receive(packet, clock()) == cPeerSession::eIncoming::eRun)
            run.push_back(static_cast<const cTestMessage*>(packet.message.Get())->value);
        changed.notify_all();
    }
    void OnClientAdded(int, const tSocketAddress&) override {}

    std::function<void(const tByteVector&)> m_SendPacket;
    std::mutex mutex;
    std::condition_variable changed;
    cPeerSession session;
    std::function<uint32_t()> clock;
    std::vector<int> run;
};
} // namespace

TEST(PeerSession, MessagesArriveOnceAndInOrderOverALossyReorderingLink)
{
    // The owners are declared before the interfaces that point to them, so they are destroyed
    // after them.
    cSessionOwner serverOwner, clientOwner;
    cInterface_UDP_Server server(&serverOwner);
    server.SetBindAddress(htonl(INADDR_LOOPBACK));
    // Port 0 lets the system pick a free port, which BoundPort then gives to the client.
    server.Start(0);
    serverOwner.m_SendPacket = [&](const tByteVector& p) { server.Send(0, p.data(), p.size()); };

    // Of the client's system packets: the first two are lost, the fourth
    // overtaken by the fifth, then every third one lost.
    int systemPackets = 0;
    cInterface_UDP_Client client(&clientOwner);
    client.SetSocketFactory([&] {
        return new cLossySocket([&](const uint8_t*, int length) {
            // A session packet has at least three bytes, so shorter datagrams pass without being
            // counted and do not shift the pattern.
            if (length <= 2)
                return cLossySocket::ePass;
            const int n = ++systemPackets;
            // Drops 1, 2, 6, 9, 12 and so on. No more than two in a row are lost, well within the
            // six sends a message gets.
            if (n <= 2 || (n > 5 && n % 3 == 0))
                return cLossySocket::eDrop;
            return n == 4 ? cLossySocket::eHold : cLossySocket::ePass;
        });
    });
    client.Start(htonl(INADDR_LOOPBACK), server.BoundPort());
    {
        // The client is already running, so the queue is filled and the send function set under
        // one lock. Its Tick sees either nothing to send through or all five messages.
        std::lock_guard<std::mutex> lock(clientOwner.mutex);
        for (int value = 1; value <= 5; ++value)
            clientOwner.session.QueueReliable(new cTestMessage(value));
        clientOwner.m_SendPacket = [&](const tByteVector& p) { client.Send(p.data(), p.size()); };
    }

    std::unique_lock<std::mutex> lock(serverOwner.mutex);
    // Waiting releases the mutex so that OnData can add results, and the condition is checked
    // again after each wake-up.
    ASSERT_TRUE(serverOwner.changed.wait_for(lock, std::chrono::seconds(5), [&] { return serverOwner.run.size() >= 5; }));
    // Comparing the whole list catches repeats as well as wrong order: a resend that ran twice
    // would give 1, 1, 2.
    EXPECT_EQ(serverOwner.run, (std::vector<int>{1, 2, 3, 4, 5}));
    // Must come before the threads are stopped, since a server thread waiting for this mutex in
    // OnData or Tick could not finish.
    lock.unlock();
    client.StopThread();
    server.StopThread();
    // Read only after both threads have stopped, because the counter is a plain int changed while
    // sending. More than five packets means the losses and the overtaking really took place.
    EXPECT_GT(systemPackets, 5);
}
