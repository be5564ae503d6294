// A whole network game on loopback: a host and two clients over real UDP
// sockets and their interface threads, through a link that drops, delays and
// reorders a few percent of the datagrams, play 3,000 turns of commands from
// every peer. Each peer steps its own clocks (16 ms, 33 ms, and 16 ms with
// one 2.5 s hitch). Nothing sleeps: the clocks run fifty times faster than
// real time, and a peer that is ahead waits while the loop spins and the
// network works.
//
// Then one client falls silent and is dropped while the others go on, and
// the other client leaves.
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Common/Network/SessionTransport.h"
#include "Game/Multiplayer/SyncChecker.h"

#include "TestPeer.h"
#include "TestSupport/LossySocket.h"
#include "TestSupport/TempTree.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

using namespace Network;
using tRealClock = std::chrono::steady_clock;

namespace
{
constexpr int kTurns = 3000;
constexpr int kLastCommandFrame = kTurns - 100;
constexpr int kChatFrame = 1000;
constexpr int32_t kHitch = 2500;
constexpr int kHitchStep = 20000;
// Game and network time against real time, once the game runs.
constexpr int64_t kSpeedup = 50;
// ... and while every peer waits for the network, at most this long (past
// every resend, short of the silences that drop a peer) unless the test
// waits for a silence.
constexpr int64_t kWaitSpeedup = 10;
constexpr int64_t kLongestWaitMs = 8000;

// What the link does to a peer's datagrams: a few percent lost, delayed or
// swapped with the next; everything lost once the peer falls silent.
class cLink
{
public:
    cSocket* MakeSocket()
    {
        const uint32_t seed = m_Seeds++;
        auto* socket = new cLossySocket([this, random = std::mt19937(seed)](const uint8_t*, int) mutable {
            if (silent)
                return cLossySocket::eDrop;
            if (!lossy)
                return cLossySocket::ePass;
            const uint32_t roll = random() % 1000;
            if (roll < 10)
                return cLossySocket::eDrop;
            if (roll < 30)
                return cLossySocket::eDelay;
            return roll < 40 ? cLossySocket::eHold : cLossySocket::ePass;
        });
        socket->SetOnDestroy([this](cLossySocket* gone) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Sockets.erase(std::find(m_Sockets.begin(), m_Sockets.end(), gone));
        });
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Sockets.push_back(socket);
        return socket;
    }

    // The delayed datagrams whose time has come go out.
    void ReleaseDue()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (cLossySocket* socket : m_Sockets)
            socket->ReleaseDue();
    }

    cTestPeer::tTransports Transports()
    {
        return {[this](cSocketUser& owner) -> std::unique_ptr<cServerTransport> {
                    auto transport = std::make_unique<cUdpServerTransport>(owner);
                    transport->Interface().SetBindAddress(htonl(INADDR_LOOPBACK));
                    transport->Interface().SetSocketFactory([this] { return MakeSocket(); });
                    return transport;
                },
                [this](cSocketUser& owner) -> std::unique_ptr<cClientTransport> {
                    auto transport = std::make_unique<cUdpClientTransport>(owner);
                    transport->Interface().SetSocketFactory([this] { return MakeSocket(); });
                    return transport;
                }};
    }

    std::atomic<bool> lossy{false};
    std::atomic<bool> silent{false};

private:
    std::atomic<uint32_t> m_Seeds{1};
    std::mutex m_Mutex;
    std::vector<cLossySocket*> m_Sockets;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One player: a peer, its link, its checker and what the test records of it.
struct cPlayer
{
    cPlayer(int index, const std::filesystem::path& folder, uint16_t serverPort)
        : peer(folder / ("desync" + std::to_string(index) + ".log"), link.Transports(),
               [serverPort](cMPApi::cServices& services) { services.settings.serverPort = serverPort; }),
          checker(*peer.api, peer.api->GetDesyncLogPath()), random(100 + index)
    {
        peer.api->SetCallback(cMPApi::eTurnExecuted, [this](const cMPApi::cCallbackArgument&, int frame) {
            checker.OnTurn(frame);
            peer.world.trace.push_back("frame " + std::to_string(frame) + " at " +
                                       std::to_string(peer.gameLogic.GetCurrentDue()));
            if (++executed == kTurns)
            {
                traceAtEnd = peer.world.trace.size();
                hashAtEnd = peer.world.StateHash();
            }
            rates.push_back(peer.api->GetRate());
        });
    }

    // Now and then a command of any kind for one of the player's own squads.
    void MaybeCommand(int32_t firstSquad)
    {
        if (executed >= kLastCommandFrame || random() % 8 != 0)
            return;
        const int32_t squad = firstSquad + static_cast<int32_t>(random() % 4);
        const auto type = static_cast<uint8_t>(random() % 33);
        const auto coordinate = [&] { return static_cast<float>(random() % 20000) / 7.0f; };
        cCommand* command = nullptr;
        switch (random() % 6)
        {
        case 0: command = new cSimpleCommand(squad, type); break;
        case 1: command = new cSetFormationCommand(squad, type, static_cast<int32_t>(random() % 5)); break;
        case 2: command = new cPosTargetCommand(squad, type, coordinate(), coordinate(), coordinate()); break;
        case 3: command = new cPosRotCommand(squad, type, coordinate(), coordinate(), 0, coordinate()); break;
        case 4: command = new cMovementStyleCommand(squad, static_cast<uint8_t>(random() % 4)); break;
        default: command = new cEntityTargetCommand(squad, type, static_cast<int32_t>(100 + random() % 210)); break;
        }
        peer.api->SubmitCommand(command);
        ++submitted;
    }

    cLink link;
    cTestPeer peer;
    cSyncChecker checker;
    std::mt19937 random;
    int executed = 0;
    int submitted = 0;
    size_t traceAtEnd = 0;
    uint64_t hashAtEnd = 0;
    std::vector<int> rates;
    int32_t step = 16;
    int64_t elapsed = 0; // game-time milliseconds stepped
    int64_t progressAt = 0; // `elapsed` when the game last moved
    int steps = 0;
    // The game-logic clock when a pause was last seen.
    int32_t heldClock = -1;
};

class LoopbackGame : public testing::Test
{
protected:
    void SetUp() override
    {
        players.push_back(std::make_unique<cPlayer>(0, folder.Root(), 0));
        ASSERT_TRUE(Host().api->Host(false, 3));
        for (int i = 1; i < 3; ++i)
            players.push_back(std::make_unique<cPlayer>(i, folder.Root(), Host().api->GetServerPort()));
        players[1]->step = 33;
        Host().Describe("Host", true);
        for (int i = 1; i < 3; ++i)
        {
            Peer(i).api->Join("127.0.0.1", 1000, 5);
            ASSERT_TRUE(RunInRealTime([&] { return Peer(i).api->IsConnected(); }));
            Peer(i).Describe(("Player" + std::to_string(i)).c_str(), false);
        }
        ASSERT_TRUE(RunInRealTime([&] {
            cVantrelClientInfo info;
            return Host().api->GetClientInfoById(0, info) && Host().api->GetClientInfoById(1, info) &&
                   Host().api->GetClientInfoById(2, info);
        }));
        Host().api->StartSession();
        ASSERT_TRUE(RunInRealTime([&] {
            return Peer(0).api->IsInGame() && Peer(1).api->IsInGame() && Peer(2).api->IsInGame();
        }));
        for (auto& player : players)
            player->link.lossy = true;
    }
    void TearDown() override
    {
        for (int i = 2; i >= 0; --i)
            if (i < static_cast<int>(players.size()))
                players[static_cast<size_t>(i)].reset();
    }

    cTestPeer& Peer(int i) { return players[static_cast<size_t>(i)]->peer; }
    cTestPeer& Host() { return Peer(0); }

    // The lobby runs on the network's own time: joins and descriptions wait
    // for the interface threads' ticks.
    template <class Condition>
    bool RunInRealTime(Condition condition)
    {
        const auto start = tRealClock::now();
        auto last = start;
        while (!condition())
        {
            const auto now = tRealClock::now();
            if (now - start > std::chrono::seconds(20))
                return false;
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
            if (elapsed == 0)
            {
                std::this_thread::yield();
                continue;
            }
            last = now;
            for (auto& player : players)
                player->peer.Step(static_cast<int32_t>(elapsed));
        }
        return true;
    }

    // Steps the playing peers, fifty times faster than real time, until the
    // condition holds; false after 60 s of real time.
    template <class Condition>
    bool Run(Condition condition, std::vector<int> playing = {0, 1, 2})
    {
        const auto deadline = tRealClock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            if (tRealClock::now() > deadline)
                return false;
            Iterate(playing);
        }
        return true;
    }

    void Iterate(const std::vector<int>& playing)
    {
        if (m_GameStart == tRealClock::time_point{})
            m_GameStart = tRealClock::now();
        const int64_t budget =
            kSpeedup * std::chrono::duration_cast<std::chrono::milliseconds>(tRealClock::now() - m_GameStart).count();
        bool stepped = false;
        NoteProgress(playing);
        for (int i : playing)
        {
            cPlayer& player = *players[static_cast<size_t>(i)];
            const int32_t step = i == 2 && player.steps + 1 == kHitchStep ? kHitch : player.step;
            if (player.elapsed + step > budget || WaitedEnough(player))
                continue;
            Step(player, step);
            stepped = true;
            player.MaybeCommand(i == 0 ? 100 : 200);
        }
        if (stepped)
            return;
        for (auto& player : players)
            player->link.ReleaseDue();
        std::this_thread::yield();
    }

    // Time runs fifty times faster than the interface threads' ticks. While
    // every peer waits for the network it runs only ten times faster than
    // real time, and not for long, or a thread the machine starved for a
    // moment would look silent for 20 s; resends and timeouts still come in
    // good time.
    void NoteProgress(const std::vector<int>& playing)
    {
        int executed = 0;
        bool waiting = true;
        for (int i : playing)
        {
            cMPApi& api = *players[static_cast<size_t>(i)]->peer.api;
            executed += players[static_cast<size_t>(i)]->executed;
            waiting = waiting && api.IsPausedForFrame() && !api.IsPauseRequested() && !api.HasCurrentFrame();
        }
        if (executed == m_ExecutedAtProgress && waiting)
            return;
        m_ExecutedAtProgress = executed;
        m_WaitStart = tRealClock::now();
        for (int i : playing)
            players[static_cast<size_t>(i)]->progressAt = players[static_cast<size_t>(i)]->elapsed;
    }
    bool WaitedEnough(const cPlayer& player) const
    {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(tRealClock::now() - m_WaitStart);
        const int64_t waiting = player.elapsed - player.progressAt;
        return waiting > kWaitSpeedup * waited.count() || (!longWaits && waiting > kLongestWaitMs);
    }

    // One step, watching that a paused game-logic clock stands still and
    // that a frame that has arrived ends its pause at the next 10 ms check.
    void Step(cPlayer& player, int32_t step)
    {
        cMPApi& api = *player.peer.api;
        const bool frameWasThere = api.IsPausedForFrame() && !api.IsPauseRequested() && api.HasCurrentFrame();
        if (api.IsPausedForFrame() && player.heldClock >= 0 && player.peer.gameLogic.GetClock() != player.heldClock)
            ++clockMovedWhilePaused;
        player.peer.Step(step);
        player.elapsed += step;
        ++player.steps;
        if (frameWasThere && api.IsPausedForFrame())
            ++lateResumes;
        player.heldClock = api.IsPausedForFrame() ? player.peer.gameLogic.GetClock() : -1;
    }

    std::vector<std::string> TraceUpToTheEnd(int i)
    {
        const auto& trace = Peer(i).world.trace;
        return std::vector<std::string>(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(
                                                                           players[static_cast<size_t>(i)]->traceAtEnd));
    }

    cTempTree folder;
    std::vector<std::unique_ptr<cPlayer>> players;
    int lateResumes = 0;
    int clockMovedWhilePaused = 0;
    bool longWaits = false;

private:
    tRealClock::time_point m_GameStart{};
    int m_ExecutedAtProgress = -1;
    tRealClock::time_point m_WaitStart{};
};
} // namespace

TEST_F(LoopbackGame, ThreeThousandTurnsPlayAlikeOnEveryPeerThroughALossyLink)
{
    const auto started = tRealClock::now();
    bool chatSent = false;
    ASSERT_TRUE(Run([&] {
        if (!chatSent && players[1]->executed >= kChatFrame)
        {
            Peer(1).api->SendGameMessage(new cInGameChatMessage("<Player1> hello all"), kEveryone);
            chatSent = true;
        }
        return players[0]->executed >= kTurns && players[1]->executed >= kTurns && players[2]->executed >= kTurns;
    })) << "frames " << players[0]->executed << " " << players[1]->executed << " " << players[2]->executed
        << "; clients the host dropped: " << testing::PrintToString(Host().leftClients);
    const double seconds = std::chrono::duration<double>(tRealClock::now() - started).count();
    RecordProperty("LoopbackSeconds", std::to_string(seconds));

    const auto reference = TraceUpToTheEnd(0);
    int submitted = 0, refused = 0;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        submitted += players[static_cast<size_t>(i)]->submitted;
        EXPECT_EQ(TraceUpToTheEnd(i), reference) << "the same orders at the same game times";
        EXPECT_EQ(players[static_cast<size_t>(i)]->hashAtEnd, players[0]->hashAtEnd);
        EXPECT_EQ(Peer(i).world.chat, std::vector<std::string>{"<Player1> hello all"});
        const std::string log = ReadFile(Peer(i).api->GetDesyncLogPath());
        const std::string line = std::string(cSyncChecker::kAsteriskCount, '*') + "\n";
        EXPECT_GE(log.size(), line.size() * 3 * (kTurns / 6 - 2));
        EXPECT_EQ(log.size() % line.size(), 0u);
        EXPECT_EQ(log.find_first_not_of(line), std::string::npos) << "every comparison equal";
        for (int rate : players[static_cast<size_t>(i)]->rates)
        {
            EXPECT_GE(rate, 5);
            EXPECT_LE(rate, 20);
        }
    }
    for (const std::string& line : Peer(0).progLog)
        refused += line.rfind("Refused command", 0) == 0 ? 1 : 0;
    int orders = 0;
    for (const std::string& line : reference)
        orders += line.rfind("frame", 0) == 0 ? 0 : 1;
    EXPECT_EQ(orders + refused, submitted) << "every command ran, or was refused, once";
    EXPECT_GT(refused, 0) << "formation 4 and the other side's orders";

    const std::vector<int>& rates = players[0]->rates;
    int changes = 0;
    for (size_t i = 1; i < rates.size(); ++i)
    {
        EXPECT_LE(std::abs(rates[i] - rates[i - 1]), 1) << "frame " << i;
        changes += rates[i] != rates[i - 1] ? 1 : 0;
    }
    EXPECT_LE(changes, static_cast<int>(Host().now / 3000) + 1) << "one step per 3000 ms at most";
    EXPECT_EQ(lateResumes, 0) << "a frame that arrived is taken within one 10 ms check";
    EXPECT_EQ(clockMovedWhilePaused, 0);

    // The third player falls silent; the host drops it after 20 s and the others go on.
    players[2]->link.silent = true;
    longWaits = true;
    const int played = players[0]->executed;
    ASSERT_TRUE(Run([&] { return !Host().leftClients.empty() && !Peer(1).leftClients.empty(); }));
    EXPECT_EQ(Host().leftClients, std::vector<int>{2});
    ASSERT_TRUE(Run([&] { return players[0]->executed > played + 50 && players[1]->executed > played + 50; },
                    {0, 1}));
    const auto& host = Host().world.trace;
    const auto& other = Peer(1).world.trace;
    const size_t common = std::min(host.size(), other.size());
    EXPECT_TRUE(std::equal(host.begin(), host.begin() + static_cast<std::ptrdiff_t>(common), other.begin()));

    // The other client leaves in the middle of a turn; the host plays on alone.
    Peer(1).api->StopClient();
    const int alone = players[0]->executed;
    EXPECT_TRUE(Run([&] { return players[0]->executed > alone + 20; }, {0}));
}
