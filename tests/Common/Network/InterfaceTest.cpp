// The interfaces and their threads on loopback: framing, clients, ticks,
// commands and the cooperative stop.
#include "Common/Network/ByteCursor.h"
#include "Common/Network/ClientInterfaces.h"
#include "Common/Network/FrameSplitter.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkLog.h"
#include "Common/Network/ServerInterfaces.h"
#include "Common/System/Exception.h"

#include "TestSupport/LossySocket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

using namespace Network;
using namespace std::chrono_literals;

namespace
{
// Runs the UDP and TCP interfaces over loopback. Each started interface has its own thread, which
// reports to a cRecordingUser, and the test waits on that user's lists until the expected entry
// shows up. A frame is a two-byte length, low byte first, and then the body; a UDP peer registers
// with the empty frame {0, 0}. Frames are recorded as "id:body". A user is declared before its
// interface, so it outlives the thread that calls it.
const uint32_t kLoopback = htonl(INADDR_LOOPBACK);
// The largest body that a two-byte length can state.
constexpr int kFrameBytes = 65535;

// Records what the interface thread tells its owner; tests wait on it with a bound.
class cRecordingUser : public cSocketUser
{
public:
    // Records the time before it waits, so a test can see that a held tick has begun. The wait
    // releases the mutex, which leaves the lists readable, but the interface thread stays here
    // until HoldTicks(false).
    void Tick() override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_TickTimes.push_back(std::chrono::steady_clock::now());
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return !m_HoldTick; });
    }
    // Keeps the code without waking a waiting test, so errors are read after some other event or
    // call has finished.
    bool OnError(const cNetworkException& error, int) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Errors.push_back(error.code);
        return true;
    }
    // Copies the body into a string, since the data belongs to the caller.
    void OnData(int clientId, const uint8_t* data, int length) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Frames.push_back(std::to_string(clientId) + ":" + std::string(data, data + length));
        m_Changed.notify_all();
    }
    void OnClientAdded(int clientId, const tSocketAddress&) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Added.push_back(clientId);
        m_Changed.notify_all();
    }
    void OnClientDropped(int clientId) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Dropped.push_back(clientId);
        m_Changed.notify_all();
    }

    // Gives up after 3 seconds and returns false. The predicate runs with m_Mutex held, so it must
    // read the members directly: calling Frames() in it would lock the same mutex twice.
    template <class Predicate>
    bool WaitFor(Predicate predicate)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        return m_Changed.wait_for(lock, 3s, [&] { return predicate(*this); });
    }
    void HoldTicks(bool hold)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_HoldTick = hold;
        // Wakes a tick that is waiting on the flag; without it the interface thread would stay
        // held.
        m_Changed.notify_all();
    }

    std::mutex m_Mutex;
    // Serves both directions, new entries for the test and the hold flag for Tick, hence
    // notify_all throughout.
    std::condition_variable m_Changed;
    std::vector<std::chrono::steady_clock::time_point> m_TickTimes;
    std::vector<std::string> m_Frames;
    std::vector<int> m_Added, m_Dropped, m_Errors;
    bool m_HoldTick = false;
};

// A raw datagram socket standing in for a peer.
struct cRawPeer
{
    explicit cRawPeer(int type = kDatagramSocket)
    {
        socket.Create(type);
        socket.Bind(MakeSocketAddress(kLoopback, 0));
    }
    // Closing here lets a test make a peer vanish by ending its scope.
    ~cRawPeer() { socket.Close(); }
    // The port is in network byte order, as BoundPort returns it.
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes)
    {
        socket.SendTo(bytes.data(), static_cast<int>(bytes.size()), MakeSocketAddress(kLoopback, port));
    }
    cRealSocket socket;
};

// Returns a copy taken under the lock, because the interface thread may be adding frames.
std::vector<std::string> Frames(cRecordingUser& user)
{
    std::lock_guard<std::mutex> lock(user.m_Mutex);
    return user.m_Frames;
}

// The network log's lines while it lives, as the interface threads write them.
class cNetworkLogLines
{
public:
    cNetworkLogLines()
    {
        // The sink is a plain function and finds its object through s_Current, so the pointer is
        // set before the sink. Only one such object can be in use at a time.
        s_Current = this;
        SetNetworkLogSink(&Write);
    }
    ~cNetworkLogLines()
    {
        // The reverse order of the constructor: a line written after s_Current was cleared would
        // go through a null pointer.
        SetNetworkLogSink(nullptr);
        s_Current = nullptr;
    }
    cNetworkLogLines(const cNetworkLogLines&) = delete;
    cNetworkLogLines& operator=(const cNetworkLogLines&) = delete;

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Lines;
    }

private:
    static void Write(const char*, const char* line)
    {
        std::lock_guard<std::mutex> lock(s_Current->m_Mutex);
        s_Current->m_Lines.emplace_back(line);
    }

    static inline cNetworkLogLines* s_Current = nullptr;
    std::mutex m_Mutex;
    std::vector<std::string> m_Lines;
};
} // namespace

TEST(FrameSplitter, DeliversWholeFramesWhateverTheCuts)
{
    // One stream of three frames ("hello", an empty one, "xy"), cut at every pair of places.
    const std::vector<uint8_t> stream = {5, 0, 'h', 'e', 'l', 'l', 'o', 0, 0, 2, 0, 'x', 'y'};
    // The 13 bytes have 14 places to cut, which makes 105 pairs, among them empty pieces and cuts
    // inside a length.
    for (size_t first = 0; first <= stream.size(); ++first)
        for (size_t second = first; second <= stream.size(); ++second)
        {
            cFrameSplitter splitter(64);
            std::vector<std::string> frames;
            auto deliver = [&](const uint8_t* f, size_t n) { frames.emplace_back(f, f + n); };
            for (auto [from, to] : {std::pair{size_t(0), first}, {first, second}, {second, stream.size()}})
            {
                // The bytes go straight into the splitter's own buffer; the position is asked for
                // again for each piece, because earlier pieces have moved it.
                std::copy(stream.begin() + from, stream.begin() + to, splitter.WritePosition());
                splitter.Split(to - from, deliver);
            }
            EXPECT_EQ(frames, (std::vector<std::string>{"hello", "", "xy"})) << first << "," << second;
            // The stream ends on a frame boundary, so nothing is left over.
            EXPECT_FALSE(splitter.Reset());
        }
}

TEST(UdpInterfaces, ServerAdmitsSplitsFramesAndAnswers)
{
    cRecordingUser serverUser, clientUser;
    cInterface_UDP_Server server(&serverUser);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    const uint16_t port = server.BoundPort();
    ASSERT_NE(port, 0);

    cInterface_UDP_Client client(&clientUser);
    client.Start("127.0.0.1", port);
    // Start alone registers the client; the test has sent nothing yet.
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));
    EXPECT_TRUE(Frames(serverUser).empty()) << "the registering empty frame is not delivered";
    EXPECT_STREQ(client.ServerAddressText(), ("127.0.0.1:" + std::to_string(ntohs(port))).c_str());

    cRawPeer raw;
    raw.SendTo(port, {0, 0});
    // Waiting for each admission in turn fixes the ids: the client is 0 and the raw peer 1.
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 2; }));
    // The last length says 9 but one byte follows. A datagram is not continued by the next one, so
    // that frame is lost, while the empty frame before it is delivered, as this peer is already
    // known.
    raw.SendTo(port, {2, 0, 'a', 'b', 0, 0, 9, 0, 'c'}); // two frames, then a cut one
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Frames.size() == 2; }));
    EXPECT_EQ(Frames(serverUser), (std::vector<std::string>{"1:ab", "1:"}));

    EXPECT_TRUE(server.Send(0, "to client", 9));
    // An id that belongs to no client is refused by the return value.
    EXPECT_FALSE(server.Send(77, "nobody", 6));
    ASSERT_TRUE(clientUser.WaitFor([](auto& u) { return !u.m_Frames.empty(); }));
    EXPECT_EQ(Frames(clientUser), std::vector<std::string>{"0:to client"});

    client.Send("up", 2);
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Frames.size() == 3; }));
    EXPECT_EQ(Frames(serverUser)[2], "0:up");

    // Closed: a new sender is ignored, known clients go on.
    server.SetClosed(true);
    cRawPeer late;
    late.SendTo(port, {0, 0});
    late.SendTo(port, {1, 0, 'z'});
    // Sent after both datagrams of the late peer, so its arrival shows that those have been dealt
    // with.
    raw.SendTo(port, {1, 0, 'k'});
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Frames.size() == 4; }));
    EXPECT_EQ(Frames(serverUser)[3], "1:k");
    EXPECT_EQ(server.DroppedPartialFrames(), 1) << "the cut frame of the earlier datagram";
    // Still the client and the raw peer; the late one was not admitted.
    EXPECT_EQ(serverUser.m_Added.size(), 2u);

    client.StopThread();
    server.StopThread();
}

TEST(UdpInterfaces, ForeignDatagramsDoNotReachTheClient)
{
    cRecordingUser serverUser, clientUser;
    cInterface_UDP_Server server(&serverUser);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    cInterface_UDP_Client client(&clientUser);
    client.Start(kLoopback, server.BoundPort());
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));
    tSocketAddress clientAddress{};
    // The address the server saw is the only way to learn the port the client's socket was given.
    ASSERT_TRUE(server.GetClientAddress(0, clientAddress));

    cRawPeer stranger;
    // The frame itself is well formed, so only its sender's address can get it refused.
    stranger.SendTo(clientAddress.sin_port, {3, 0, 'b', 'a', 'd'});
    // Sent second, so once "good" arrives the stranger's datagram has been counted.
    server.Send(0, "good", 4);
    ASSERT_TRUE(clientUser.WaitFor([](auto& u) { return !u.m_Frames.empty(); }));
    EXPECT_EQ(Frames(clientUser), std::vector<std::string>{"0:good"});
    EXPECT_EQ(client.ForeignDatagrams(), 1);
}

TEST(UdpInterfaces, ConnectionResetDropsThatClientAndTheThreadGoesOn)
{
    std::vector<std::string> log;
    // The sink is a lambda without captures and reaches the list through this static pointer. It
    // takes no lock, so the list is read only after the thread has stopped.
    static std::vector<std::string>* s_Log = nullptr;
    s_Log = &log;
    SetNetworkLogSink([](const char* channel, const char* line) { s_Log->push_back(std::string(channel) + " " + line); });

    cRecordingUser user;
    cInterface_UDP_Server server(&user);
    cLossySocket* lossy = nullptr;
    // The server works with the test's socket, and the kept pointer serves to order a failure
    // later on.
    server.SetSocketFactory([&] { return lossy = new cLossySocket; });
    server.SetBindAddress(kLoopback);
    server.Start(0);
    cRawPeer peer;
    peer.SendTo(server.BoundPort(), {0, 0});
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));

    tSocketAddress peerAddress{};
    peer.socket.GetSockName(peerAddress);
    // The error carries the peer's address, from which the server can tell whose connection was
    // reset. It strikes at the next receive, so a datagram is needed to bring one about.
    lossy->FailNextReceive(Winsock::WSAECONNRESET, peerAddress);
    peer.SendTo(server.BoundPort(), {0, 0}); // wakes the thread
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Dropped.size() == 1; }));
    EXPECT_EQ(user.m_Dropped[0], 0);
    // A reset costs one client and is not passed to the owner as an error.
    EXPECT_TRUE(user.m_Errors.empty());

    // The dropped peer's waking datagram may admit it again as a new client;
    // either way the freed id 0 is the one given out.
    cRawPeer next;
    next.SendTo(server.BoundPort(), {0, 0});
    EXPECT_TRUE(user.WaitFor([](auto& u) { return u.m_Added.size() >= 2; })) << "the thread went on";
    server.StopThread();
    SetNetworkLogSink(nullptr);
    // Stops the test before the indexing below could run past the end.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "ProgLog Add Client: 0");
    EXPECT_EQ(log[1], "ProgLog Drop Client: 0");
    EXPECT_EQ(log[2], "ProgLog Add Client: 0");
}

TEST(TcpInterfaces, StreamFramesSurviveAnyCutAndEachClientHasItsOwnBuffer)
{
    cRecordingUser serverUser, clientUser;
    cInterface_TCP_Server server(&serverUser);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    const uint16_t port = server.BoundPort();

    cInterface_TCP_Client client(&clientUser);
    client.Start(kLoopback, port);
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));

    // A bare stream socket, since the client interface would send only whole frames.
    cRealSocket raw;
    raw.Create(kStreamSocket);
    raw.Bind(MakeSocketAddress(kLoopback, 0));
    raw.SelectEvents();
    raw.Connect(MakeSocketAddress(kLoopback, port));
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 2; }));

    // Half a length prefix from the raw peer, then a whole frame from the client, then the rest.
    const uint8_t first[] = {5};
    const uint8_t rest[] = {0, 'h', 'e', 'l', 'l', 'o', 0, 0};
    // A send may take nothing at first, so the byte is offered until it is accepted.
    while (raw.Send(first, 1) != 1)
        ;
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_TickTimes.size() >= 2; }));
    // Arrives while the raw peer's length is half read. With one buffer for all clients, the 5
    // would run into these bytes and spoil both frames.
    client.Send("mine", 4);
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Frames.size() == 1; }));
    while (raw.Send(rest, sizeof(rest)) != int(sizeof(rest)))
        ;
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Frames.size() == 3; }));
    EXPECT_EQ(Frames(serverUser), (std::vector<std::string>{"0:mine", "1:hello", "1:"}));

    server.Send(0, "back", 4);
    ASSERT_TRUE(clientUser.WaitFor([](auto& u) { return !u.m_Frames.empty(); }));
    EXPECT_EQ(Frames(clientUser), std::vector<std::string>{"0:back"});

    raw.Close();
    // A closed stream shows up on the server as a dropped client, without a further send.
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Dropped.size() == 1; }));
    EXPECT_EQ(serverUser.m_Dropped[0], 1);

    server.DropClient(0);
    // Works the other way round too: the client's owner hears of the drop made by the server.
    ASSERT_TRUE(clientUser.WaitFor([](auto& u) { return u.m_Dropped.size() == 1; }));
    client.StopThread();
    server.StopThread();
}

TEST(UdpInterfaces, MalformedDataIsDroppedAndTheThreadGoesOnItsCauseLoggedOnce)
{
    // An owner that refuses frames starting with '!' or '?' as malformed.
    class cPickyUser : public cRecordingUser
    {
    public:
        // The exception leaves the handler on the interface thread, which has to catch it there;
        // accepted frames are recorded as usual.
        void OnData(int clientId, const uint8_t* data, int length) override
        {
            if (length > 0 && data[0] == '!')
                throw cMalformedData("refused");
            if (length > 0 && data[0] == '?')
                throw cMalformedData("no such kind");
            cRecordingUser::OnData(clientId, data, length);
        }
    } user;
    cNetworkLogLines log;
    cInterface_UDP_Server server(&user);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    cRawPeer peer;
    peer.SendTo(server.BoundPort(), {0, 0});
    // The good frame behind the refused one must still arrive, so a refusal costs one frame and
    // not the datagram.
    peer.SendTo(server.BoundPort(), {1, 0, '!', 2, 0, 'o', 'k'});
    peer.SendTo(server.BoundPort(), {1, 0, '!', 1, 0, '?'});
    peer.SendTo(server.BoundPort(), {1, 0, '!', 2, 0, 'g', 'o'});
    // "go" ends the last datagram, so by then every refusal has happened.
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Frames.size() == 2; }));
    server.StopThread();
    EXPECT_EQ(Frames(user), (std::vector<std::string>{"0:ok", "0:go"}));
    // Three frames with '!' and one with '?': each is counted, though each cause is logged once.
    EXPECT_EQ(server.MalformedDropped(), 4);
    EXPECT_TRUE(user.m_Errors.empty());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Add Client: 0", "Frame dropped: malformed: refused",
                                               "Frame dropped: malformed: no such kind"}))
        << "a cause is told once, however often the peer sends it";
}

TEST(UdpInterfaces, AProgramErrorOfTheOwnerEndsOnlyTheStepThatRaisedIt)
{
    // An owner that fails on frames starting with '#' and on its first tick.
    class cFailingUser : public cRecordingUser
    {
    public:
        void Tick() override
        {
            // exchange returns the old value, so only the first tick throws. That tick is not
            // recorded, and two recorded ticks therefore prove that the thread outlived it.
            if (!m_TickedOnce.exchange(true))
                throw cException("tick failed", kSimpleExceptionKind);
            cRecordingUser::Tick();
        }
        void OnData(int clientId, const uint8_t* data, int length) override
        {
            if (length > 0 && data[0] == '#')
                throw cItemNotFoundException::WithMessage("no such player");
            cRecordingUser::OnData(clientId, data, length);
        }

    private:
        std::atomic<bool> m_TickedOnce{false};
    } user;
    cNetworkLogLines log;
    cInterface_UDP_Server server(&user);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    cRawPeer peer;
    peer.SendTo(server.BoundPort(), {0, 0});
    peer.SendTo(server.BoundPort(), {1, 0, '#', 2, 0, 'o', 'k'});
    peer.SendTo(server.BoundPort(), {2, 0, 'g', 'o'});
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Frames.size() == 2 && u.m_TickTimes.size() >= 2; }))
        << "frames and ticks go on";
    server.StopThread();
    EXPECT_EQ(Frames(user), (std::vector<std::string>{"0:ok", "0:go"}));
    // An exception other than cMalformedData drops its frame in the same way and shares the
    // counter.
    EXPECT_EQ(server.MalformedDropped(), 1);
    const std::vector<std::string> lines = log.Lines();
    // Searched for rather than compared by position, because the first tick and the first datagram
    // can come in either order.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Network thread: tick failed"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Frame dropped: no such player"), lines.end());
}

TEST(TcpInterfaces, OversizedFramesAreRefused)
{
    cRecordingUser user;
    cInterface_TCP_Client client(&user);
    cSendBuffer* buffer = client.AcquireSendBuffer();
    // One byte over the limit; the client is not started, as the refusal needs no connection.
    const std::vector<uint8_t> big(kMaxFrameBody + 1);
    client.AppendToBuffer(buffer, big.data(), big.size());
    // Appending takes the bytes, and it is Send that checks the size.
    EXPECT_FALSE(client.Send(buffer));
    EXPECT_EQ(client.RefusedFrames(), 1);
}

TEST(InterfaceThread, TicksEvery50msRunsCommandsAndStopsCooperatively)
{
    cRecordingUser user;
    cInterface_UDP_Server server(&user);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    EXPECT_EQ(server.State(), cInterface::eRunning);
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_TickTimes.size() >= 4; }));
    {
        std::lock_guard<std::mutex> lock(user.m_Mutex);
        // Only a lower bound is tested, with 5 ms of slack for the timer, as a busy machine may
        // delay any tick.
        for (size_t i = 1; i < user.m_TickTimes.size(); ++i)
            EXPECT_GE(user.m_TickTimes[i] - user.m_TickTimes[i - 1], 45ms);
    }

    // Static because the command is a plain function without captures.
    static std::thread::id s_RanOn;
    // PostCommand returns the command's own result, 21 * 2, so it has waited for the run and
    // s_RanOn is set by the time it is read.
    const uint32_t result = server.PostCommand(
        [](void*, uint32_t argument) -> uint32_t {
            s_RanOn = std::this_thread::get_id();
            return argument * 2;
        },
        nullptr, 21);
    EXPECT_EQ(result, 42u);
    EXPECT_NE(s_RanOn, std::this_thread::get_id());

    // A stop while the owner is busy in a tick waits for that tick to end.
    user.HoldTicks(true);
    const size_t ticks = user.m_TickTimes.size();
    // One more recorded tick means that the interface thread now sits in the held Tick.
    ASSERT_TRUE(user.WaitFor([&](auto& u) { return u.m_TickTimes.size() > ticks; }));
    // StopThread blocks until the tick ends, so it runs on another thread and leaves this one free
    // to let the tick go.
    auto stopping = std::async(std::launch::async, [&] { server.StopThread(); });
    EXPECT_EQ(stopping.wait_for(100ms), std::future_status::timeout);
    user.HoldTicks(false);
    EXPECT_EQ(stopping.wait_for(1000ms), std::future_status::ready);
    EXPECT_EQ(server.State(), cInterface::eStopped);
    // With no thread left, the command is not run: the answer is 0 instead of its 1, and the call
    // does not hang.
    EXPECT_EQ(server.PostCommand([](void*, uint32_t) -> uint32_t { return 1; }, nullptr, 0), 0u);
}

TEST(InterfaceThread, AFailedStartThrowsNetworkError)
{
    cRecordingUser user;
    cInterface_UDP_Server first(&user);
    first.SetBindAddress(kLoopback);
    first.Start(0);
    cInterface_UDP_Server second(&user);
    second.SetBindAddress(kLoopback);
    // The port is still held by the first server. The failure reaches both sides, the caller as an
    // exception and the owner through OnError.
    EXPECT_THROW(second.Start(first.BoundPort()), cNetworkError);
    EXPECT_EQ(user.m_Errors, std::vector<int>{Winsock::WSAEADDRINUSE});
    // Stopping is allowed after a start that failed.
    second.StopThread();
    first.StopThread();
}

TEST(InterfaceThread, AProgramErrorWhileTheThreadStartsFailsTheStart)
{
    class cFailingStart : public cInterface_UDP_Server
    {
    public:
        using cInterface_UDP_Server::cInterface_UDP_Server;
        // Throws on the new thread, yet the caller of Start has to learn of it, there as a
        // cNetworkError.
        void OnThreadStart() override { throw cException("no sockets today", kSimpleExceptionKind); }
    };
    std::vector<std::string> log;
    static std::vector<std::string>* s_Log = nullptr;
    s_Log = &log;
    SetNetworkLogSink([](const char* channel, const char* line) { s_Log->push_back(std::string(channel) + " " + line); });
    cRecordingUser user;
    cFailingStart server(&user);
    server.SetBindAddress(kLoopback);
    EXPECT_THROW(server.Start(0), cNetworkError);
    server.StopThread();
    // Taken out before the local list it writes to goes away.
    SetNetworkLogSink(nullptr);
    EXPECT_TRUE(user.m_Errors.empty()) << "not a network error of the owner's";
    EXPECT_EQ(log, std::vector<std::string>{"ProgLog Network thread not started: no sockets today"});
}

TEST(InterfaceThread, AnOwnerMayStopItsInterfaceFromAHandler)
{
    class cStoppingUser : public cRecordingUser
    {
    public:
        void Tick() override
        {
            // Runs on the interface's own thread, which cannot wait for its own end, so this call
            // only asks for the stop.
            interface->StopThread();
            cRecordingUser::Tick();
        }
        cInterface* interface = nullptr;
    } user;
    cInterface_UDP_Server server(&user);
    // Set before Start, because the first tick already uses the pointer.
    user.interface = &server;
    server.SetBindAddress(kLoopback);
    server.Start(0);
    ASSERT_TRUE(user.WaitFor([](auto& u) { return !u.m_TickTimes.empty(); }));
    EXPECT_EQ(server.State(), cInterface::eStopping);
    // Called from outside, it waits for the thread and completes the stop: eStopping turns into
    // eStopped.
    server.StopThread();
    EXPECT_EQ(server.State(), cInterface::eStopped);
    // After the request no second tick is begun.
    EXPECT_EQ(user.m_TickTimes.size(), 1u);
}

TEST(UdpInterfaces, AClientWhoseSocketIsGoneIsDroppedOnTheReset)
{
    cRecordingUser user;
    cInterface_UDP_Server server(&user);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    {
        // The scope closes this socket while the server still lists it as client 0.
        cRawPeer departing;
        departing.SendTo(server.BoundPort(), {0, 0});
        ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));
    }
    cRawPeer staying;
    staying.SendTo(server.BoundPort(), {0, 0});
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Added.size() == 2; }));

    server.Send(0, "anyone there?", 13); // answered by a port-unreachable
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Dropped.size() == 1; }));
    EXPECT_EQ(user.m_Dropped[0], 0);
    EXPECT_TRUE(user.m_Errors.empty());

    // Client 1 is still served under its old id after the drop of client 0.
    staying.SendTo(server.BoundPort(), {2, 0, 'h', 'i'});
    ASSERT_TRUE(user.WaitFor([](auto& u) { return u.m_Frames.size() == 1; }));
    EXPECT_EQ(Frames(user), std::vector<std::string>{"1:hi"});
    server.StopThread();
}

TEST(TcpInterfaces, FramesThatDoNotFitTheSocketWaitAndLeaveInOrder)
{
    // Counts frames and checks each one's marker and length, without keeping them.
    class cCountingUser : public cRecordingUser
    {
    public:
        void OnData(int, const uint8_t* data, int length) override
        {
            // The same mutex as in the base class, so a WaitFor predicate can read the counters.
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The first byte must match the running count, which reveals a lost or swapped frame;
            // the last byte reveals a cut or shifted one.
            if (length != kFrameBytes || data[0] != static_cast<uint8_t>(received) || data[length - 1] != 0xAB)
                ++wrong;
            ++received;
            m_Changed.notify_all();
        }
        int received = 0;
        int wrong = 0;
    } clientUser;
    cRecordingUser serverUser;
    cInterface_TCP_Server server(&serverUser);
    server.SetBindAddress(kLoopback);
    server.Start(0);
    cInterface_TCP_Client client(&clientUser);
    client.Start(kLoopback, server.BoundPort());
    ASSERT_TRUE(serverUser.WaitFor([](auto& u) { return u.m_Added.size() == 1; }));

    // The client's thread is held in a tick, so nothing is read until it is let go.
    clientUser.HoldTicks(true);
    const size_t ticks = clientUser.m_TickTimes.size();
    ASSERT_TRUE(clientUser.WaitFor([&](auto& u) { return u.m_TickTimes.size() > ticks; }));
    constexpr int kFrames = 160; // about 10 MB: more than the socket buffers hold
    std::vector<uint8_t> frame(kFrameBytes, 0xAB);
    for (int i = 0; i < kFrames; ++i)
    {
        frame[0] = static_cast<uint8_t>(i);
        // Send succeeds even when the socket takes no more, as the frame is then queued.
        ASSERT_TRUE(server.Send(0, frame.data(), frame.size()));
    }
    // Read while the client is still held, when the queue has no chance to empty.
    EXPECT_GT(server.PendingFrames(), 0u);
    clientUser.HoldTicks(false);
    // WaitFor hands over the base type; the object is the cCountingUser above, so the cast is
    // valid.
    EXPECT_TRUE(clientUser.WaitFor([](auto& u) { return static_cast<cCountingUser&>(u).received == kFrames; }));
    EXPECT_EQ(clientUser.wrong, 0);
    EXPECT_EQ(server.PendingFrames(), 0u);
    client.StopThread();
    server.StopThread();
}
