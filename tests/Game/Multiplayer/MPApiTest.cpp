// The multiplayer service with stepped timer servers on the in-memory
// network: joining, the lock-step turns and their pauses, rate changes,
// silence, the finder's lines and a server that cannot start.
#include "Common/Network/Addresses.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/Socket.h"
#include "Common/Network/SystemMessages.h"
#include "Game/Multiplayer/GameServer.h"
#include "Game/Multiplayer/MPApi.h"

#include "FakeGame.h"
#include "TestSupport/StdString.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Network;
using tBytes = std::vector<uint8_t>;

namespace
{
// The endpoints of the in-memory network: the host's own client is the first.
constexpr int kHostClient = 1;

// The bare message is handed to a cMessageRef, so a caller can pass a plain new; the bytes are
// built before that reference goes out of scope.
tBytes ApiSystemBytes(uint8_t sequence, cNetworkMessage* message)
{
    const cMessageRef owned(message);
    return BuildSystemPacket(sequence, *message);
}

// Compares whole lines, so a logged line with further text after the rate would not match.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
} // namespace

// At 200 ms a turn the turns at 200, 400, 600 and 800 run no frame and the one at 1000 runs frame
// 0, so frame n is due at 1000 + 200 * n.
TEST(MPApi, TheFirstFourTurnsOnlySendAndTheFifthRunsFrameZero)
{
    cFakeGame game(2);
    game.Start();
    game.CountFrames();
    // Both peers need three frames before the loop below may index frames[2].
    game.RunUntil([&] { return game.frames[0].size() >= 3 && game.frames[1].size() >= 3; });
    for (const auto& frames : game.frames)
    {
        // The timer was reset at the start and the turns come every 200 ms.
        EXPECT_EQ(frames[0], (cFakeGame::tFrame{0, 1000}));
        EXPECT_EQ(frames[1], (cFakeGame::tFrame{1, 1200}));
        EXPECT_EQ(frames[2], (cFakeGame::tFrame{2, 1400}));
    }
    // The 5 is the rate in turns per second, and 1000 / 5 gives the 200 ms between the frames
    // above.
    EXPECT_TRUE(Contains(game.Host().multiLog, "SetFrameTimer StartUp: 5"));
}

TEST(MPApi, TheHostJoinsItsOwnServerWithoutAJoinCallback)
{
    cFakeGame game(2);
    std::vector<std::pair<std::string, int>> joins[2];
    // The callbacks go in before Start, because the joins happen there. The index is captured by
    // value since the loop variable is gone by the time a callback runs.
    for (int i = 0; i < 2; ++i)
        game.peers[i]->api->SetCallback(cMPApi::eJoinEnded, [&joins, i](const cMPApi::cCallbackArgument& address,
                                                                          int connected) {
            joins[i].emplace_back(address.text ? address.text : "", connected);
        });
    game.Start();
    EXPECT_TRUE(joins[0].empty());
    // The whole list is compared, so a second report for the same join would fail as well.
    EXPECT_EQ(joins[1], (std::vector<std::pair<std::string, int>>{{"127.0.0.1", 1}}));
    EXPECT_EQ(game.peers[1]->api->GetPlayerCount(), 2);
    // Client ids count from 0 with the host first, so the one joining peer gets 1.
    EXPECT_EQ(game.peers[1]->api->GetOwnClientId(), 1);
}

TEST(MPApi, AJoinThatNeverConnectsEndsAfterItsTriesWithTheFailureCallback)
{
    cFakeGame game(1);
    // A policy that answers false drops the packet. With every packet dropped the client gets no
    // answer, and each of the three tries has to run out by itself.
    game.network.policy = [](const cFakeSessionNetwork::tPacket&) { return false; };
    std::vector<int> results;
    game.Host().api->SetCallback(cMPApi::eJoinEnded,
                                 [&](const cMPApi::cCallbackArgument&, int connected) { results.push_back(connected); });
    game.Host().api->Join("10.0.0.9", 500, 3);
    // A fixed number of steps, not a wait for the first result, so that a second callback after
    // the failure would also be recorded and break the comparison below.
    for (int i = 0; i < 150; ++i)
        game.Step();
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_FALSE(game.Host().api->HasClient());
}

TEST(MPApi, AHostWhoseServerCannotStartLeavesNothingRunning)
{
    cFakeGame game(1);
    // Must be set before Host is called, since that call is what tries to start the server.
    game.network.serverStartFails = true;
    EXPECT_FALSE(game.Host().api->Host(true, 2));
    EXPECT_NE(Str(game.Host().api->GetStatusText()).find("WSAEADDRINUSE"), std::string::npos);
    EXPECT_FALSE(game.Host().api->IsHosting());
    EXPECT_FALSE(game.Host().api->HasClient());
    // The pump is registered with the network under the api's pointer; left there, it would go on
    // being called with no server to serve.
    EXPECT_FALSE(game.Host().network.HasCallback(game.Host().api.get(), &cMPApi::ServerPump));
}

TEST(MPApi, AMissingFrameHoldsGameTimeUntilItArrivesAndTheClockResumesUnchanged)
{
    cFakeGame game(2);
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[1].size() >= 2; });
    // With deliver off the packets stay in the queue and are not lost, unlike those a policy
    // refuses. That is why DeliverAll can hand over the missing frame later.
    game.deliver = false;
    game.RunUntil([&] { return game.peers[1]->api->IsPausedForFrame(); }, 100);
    cTestPeer& peer = *game.peers[1];
    // The clock is read once the peer is already paused, so any time passing in the 30 steps below
    // would show as a difference from this value.
    const int32_t held = peer.gameLogic.GetClock();
    for (int i = 0; i < 30; ++i)
        game.Step();
    EXPECT_EQ(peer.gameLogic.GetClock(), held) << "no game time passes while the frame is missing";
    EXPECT_TRUE(peer.gameLogic.IsPaused());

    game.network.DeliverAll();
    ASSERT_TRUE(peer.api->HasCurrentFrame());
    // This peer's time is moved by hand, by exactly 10 ms, so that the release can be pinned to a
    // single check. The bench's own sourceTime is moved by the same amount to stay in agreement
    // with the network's.
    peer.network.SetSourceTime(peer.sourceTime + 10);
    peer.sourceTime += 10;
    peer.network.Update();
    EXPECT_FALSE(peer.gameLogic.IsPaused()) << "one 10 ms check after the arrival";
    // Lifting the pause must not add the time spent waiting: the clock goes on from the held
    // value, which keeps later frames at the game times they would have had anyway.
    EXPECT_EQ(peer.gameLogic.GetClock(), held);
    game.deliver = true;
    const size_t before = game.frames[1].size();
    game.RunUntil([&] { return game.frames[1].size() > before; });
}

TEST(MPApi, ARequestedPauseHoldsOneTurnPeriodAndIsDroppedDuringAFramePause)
{
    cFakeGame game(1);
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[0].size() >= 2; });
    cTestPeer& host = game.Host();
    // Puts a pause into the queue as if the server had sent it to the host's client. DeliverAll
    // hands over what the queue holds at that moment, so packets kept back while deliver is off
    // arrive along with the request.
    const auto requestPause = [&](uint8_t sequence) {
        game.network.queue.push_back(
            {cFakeSessionNetwork::kServer, kHostClient, ApiSystemBytes(sequence, new cPause(cGameServer::kPauseValue))});
        game.network.DeliverAll();
    };

    requestPause(200);
    game.RunUntil([&] { return host.gameLogic.IsPaused(); }, 40);
    const uint32_t pausedAt = host.now;
    const int32_t held = host.gameLogic.GetClock();
    game.RunUntil([&] { return !host.gameLogic.IsPaused(); }, 40);
    // At rate 5 the pause lasts 1000 / 5 = 200 ms. The loop looks at the pause state once a step,
    // so the end can be noticed up to one kFrameMs late, which the upper bound allows for.
    EXPECT_GE(host.now - pausedAt, 200u) << "1000 / rate";
    EXPECT_LE(host.now - pausedAt, 200u + cFakeGame::kFrameMs);
    EXPECT_EQ(host.gameLogic.GetClock(), held);

    // Second half: the peer is first brought into a frame pause, and the request is sent while
    // that one still holds.
    game.deliver = false;
    game.RunUntil([&] { return host.api->IsPausedForFrame(); }, 100);
    requestPause(201);
    for (int i = 0; i < 10; ++i)
        game.Step();
    game.deliver = true;
    game.network.DeliverAll();
    game.Step();
    EXPECT_FALSE(host.gameLogic.IsPaused()) << "the request met a frame pause and was dropped";
    const size_t before = game.frames[0].size();
    game.RunUntil([&] { return game.frames[0].size() > before; }, 20);
    EXPECT_FALSE(host.api->IsPausedForFrame());
}

TEST(MPApi, ARateChangeMovesTheTurnTimersFromTheTurnThatTookIt)
{
    cFakeGame game(2);
    game.Start();
    game.CountFrames();
    // The game starts at rate 5, and the change to 6 comes in the course of play. Both peers must
    // have taken it before the frames are compared.
    game.RunUntil([&] { return game.peers[0]->api->GetRate() == 6 && game.peers[1]->api->GetRate() == 6; }, 1000);
    // Counted after the change, so that the wait below adds at least four frames to the list whose
    // gaps are checked.
    const size_t changed = game.frames[1].size();
    game.RunUntil([&] { return game.frames[1].size() > changed + 3; });
    for (auto& peer : game.peers)
        EXPECT_TRUE(Contains(peer->multiLog, "SetFrameTimer InGame: 6"));
    // The wait above looks at peer 1 alone, so the lists may differ in length; the host's is
    // compared with an equally long start of the other.
    EXPECT_EQ(game.frames[0], std::vector<cFakeGame::tFrame>(game.frames[1].begin(),
                                                             game.frames[1].begin() + game.frames[0].size()))
        << "the same frames at the same game times";
    // Every turn 200 ms apart, then 166: the new period counts from the turn that took the change.
    std::vector<int32_t> gaps;
    // Gaps are taken between due times: frames due at 1000 and 1200 give 200. At rate 6 the period
    // is 1000 / 6, cut to 166 whole milliseconds.
    for (size_t i = 1; i < game.frames[1].size(); ++i)
        gaps.push_back(game.frames[1][i].due - game.frames[1][i - 1].due);
    const auto first166 = std::find(gaps.begin(), gaps.end(), 166);
    // Without a 166 in the list the second range below would be empty and all_of would hold for
    // it, so the test has to stop here.
    ASSERT_NE(first166, gaps.end());
    EXPECT_TRUE(std::all_of(gaps.begin(), first166, [](int32_t gap) { return gap == 200; }));
    EXPECT_TRUE(std::all_of(first166, gaps.end(), [](int32_t gap) { return gap == 166; }));
}

TEST(MPApi, ARateChangeToTheSameRateChangesNothing)
{
    cFakeGame game(1);
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[0].size() >= 1; });
    // With one frame run the size is 1 and next becomes 5, a frame still ahead. The policy below
    // has to be in place before the server sends that one.
    const uint8_t next = static_cast<uint8_t>(game.frames[0].size() + 4);
    // The server's frame is lost; one carrying the same rate takes its place.
    game.network.policy = [next](const cFakeSessionNetwork::tPacket& packet) {
        // The size is checked before bytes[1] is read. The host client's own turn packets go to
        // the server, so the test on the receiver lets them through.
        return !(packet.to == kHostClient && packet.bytes.size() > 1 && packet.bytes[0] == kTurnPacket &&
                 packet.bytes[1] == next);
    };
    game.RunUntil([&] { return game.Host().api->IsPausedForFrame(); }, 100);
    // The replacement has the same receiver, packet kind and number as the lost frame, so the
    // policy is removed before it is queued.
    game.network.policy = nullptr;
    const size_t lines = game.Host().multiLog.size();
    std::vector<cMessageRef> batch;
    // The 5 is the rate the game already runs at, so taking this message must leave the timers as
    // they are.
    batch.emplace_back(new cChangePar(0, 4, 5));
    game.network.queue.push_back({cFakeSessionNetwork::kServer, kHostClient, BuildFramePacket(next, {}, batch)});
    // Frames count from 0, so with next at 5 a size of 6 means that frame 5, the one carrying the
    // message, has run.
    game.RunUntil([&] { return game.frames[0].size() > next; }, 100);
    EXPECT_EQ(game.Host().multiLog.size(), lines) << "no DelFrameTimers, no SetFrameTimer";
}

TEST(MPApi, SilenceIsReportedAfterTenSecondsAndTheHostDropsAClientAfterTwenty)
{
    cFakeGame game(3);
    game.Start();
    game.CountFrames();
    std::vector<std::pair<int, int>> silence;   // host: (client, 1/0)
    std::vector<int> connection;                // client 2: 1 lost, 0 back
    game.Host().api->SetCallback(cMPApi::eClientSilence, [&](const cMPApi::cCallbackArgument& client, int silent) {
        silence.emplace_back(client.value, silent);
    });
    game.peers[2]->api->SetCallback(cMPApi::eServerConnection,
                                    [&](const cMPApi::cCallbackArgument&, int lost) { connection.push_back(lost); });
    // Endpoints count from 1 and client ids from 0, so endpoint 3 is client id 2, the number the
    // host reports below.
    constexpr int kCut = 3; // the third client's endpoint
    bool cut = true;
    // Drops packets in both directions, so the host and the cut client each notice the silence on
    // their own side. The flag is captured by reference and can be switched while the game runs.
    game.network.policy = [&](const cFakeSessionNetwork::tPacket& packet) {
        return !cut || (packet.from != kCut && packet.to != kCut);
    };
    const uint32_t start = game.Host().now;
    game.RunUntil([&] { return !silence.empty(); }, 1000);
    EXPECT_EQ(silence, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_GE(game.Host().now - start, cMPApi::kSilenceMs);
    // The report may come up to 200 ms, one turn period at rate 5, after the limit is reached.
    EXPECT_LE(game.Host().now - start, cMPApi::kSilenceMs + 200);
    game.RunUntil([&] { return !connection.empty(); }, 100);
    EXPECT_EQ(connection, std::vector<int>{1});
    EXPECT_TRUE(game.peers[2]->api->IsServerLost());
    EXPECT_FALSE(game.peers[1]->api->IsServerLost());

    // Reopened before the host gives the client up, so each side must report the return once, with
    // 0, as its second entry.
    cut = false;
    game.RunUntil([&] { return silence.size() == 2 && connection.size() == 2; }, 200);
    EXPECT_EQ(silence.back(), (std::pair<int, int>{2, 0}));
    EXPECT_EQ(connection.back(), 0);
    EXPECT_FALSE(game.peers[2]->api->IsServerLost());

    // This time the cut stays until the host drops the client, and the other client must be told
    // of it too.
    cut = true;
    const size_t played = game.frames[0].size();
    game.RunUntil([&] { return !game.Host().leftClients.empty(); }, 2000);
    EXPECT_EQ(game.Host().leftClients, std::vector<int>{2});
    game.RunUntil([&] { return game.peers[1]->leftClients.size() == 1; }, 100);
    game.paused[2] = true;
    game.RunUntil([&] { return game.frames[0].size() > played + 10 && game.frames[1].size() > played + 10; }, 500);
    EXPECT_EQ(game.frames[0], game.frames[1]) << "the rest go on together";
}

TEST(MPApi, StopClientEndsTheGameForThatPeerAndTheOthersGoOn)
{
    cFakeGame game(3);
    game.Start();
    game.CountFrames();
    game.RunUntil([&] { return game.frames[2].size() >= 3; });
    game.peers[2]->api->RequestLeave(1);
    game.RunUntil([&] { return !game.peers[2]->api->HasClient(); });
    // A peer that has left gets no more frames, so a pause still in force here would have nothing
    // to end it.
    EXPECT_FALSE(game.peers[2]->gameLogic.IsPaused());
    // Counted after the third peer's client is gone, so the frames waited for are played by the
    // remaining two.
    const size_t played = game.frames[0].size();
    game.RunUntil([&] { return game.frames[0].size() > played + 5; });
    EXPECT_EQ(game.Host().leftClients, std::vector<int>{2});
}

TEST(MPApi, FoundGamesAreListedWithTheirLinesCutBeforeTheAddress)
{
    // A free port for the finder, found by binding one.
    cRealSocket probe;
    probe.Create(kDatagramSocket);
    probe.Bind(MakeSocketAddress(htonl(INADDR_LOOPBACK), 0));
    // Binding to port 0 lets the system choose, and GetSockName tells which port it took. The
    // probe is closed before the finder is started, which needs that port for itself.
    tSocketAddress bound{};
    probe.GetSockName(bound);
    probe.Close();

    cTempTree folder;
    // sin_port is already in network byte order and is passed on as it is, here and in SendTo
    // below, without another htons.
    cTestPeer finder(folder.Root() / "desync.log", {},
                     [&](cMPApi::cServices& services) { services.settings.finderPort = bound.sin_port; });
    std::vector<std::pair<std::string, int>> lines;
    finder.api->SetCallback(cMPApi::eFoundGames, [&](const cMPApi::cCallbackArgument& line, int index) {
        lines.emplace_back(line.text ? line.text : "", index);
    });
    finder.api->StartFinder(true);

    cRealSocket host;
    host.Create(kDatagramSocket);
    host.Bind(MakeSocketAddress(htonl(INADDR_LOOPBACK), 0));
    tBytes announcement = {1, 2, 3, 4};
    for (char c : std::string("Red's game (2/4)"))
        announcement.push_back(static_cast<uint8_t>(c));
    announcement.push_back(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // These are real sockets in real time, so the datagram is sent anew on each pass until both
    // lines are in or five seconds are over.
    while (lines.size() < 2 && std::chrono::steady_clock::now() < deadline)
    {
        host.SendTo(announcement.data(), static_cast<int>(announcement.size()),
                    MakeSocketAddress(htonl(INADDR_LOOPBACK), bound.sin_port));
        finder.Step(100);
        std::this_thread::yield();
    }
    host.Close();
    ASSERT_GE(lines.size(), 2u);
    // The first callback carries no text and the index -1; found games follow with indexes from 0.
    EXPECT_EQ(lines[0], (std::pair<std::string, int>{"", -1}));
    EXPECT_EQ(lines[1], (std::pair<std::string, int>{"1.2.3.4 Red's game ", 0}));
    CString address;
    EXPECT_TRUE(finder.api->GetFoundGameAddress(0, address));
    EXPECT_EQ(Str(address), "1.2.3.4");
    // One game was found, so index 1 is past the end and the lookup must fail.
    EXPECT_FALSE(finder.api->GetFoundGameAddress(1, address));
}
