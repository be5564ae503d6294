// The cost of one lock-step turn per peer: eight peers of one game in this
// process, each with its interface thread as in the game, ten commands of all
// six kinds per peer per turn, a command executor that does nothing, turns
// back to back. Against it, in the same run, the datagrams of such a turn
// (eight turn packets in, eight frames out) sent and received over plain UDP
// sockets on 127.0.0.1 in one thread. Both report process CPU time per peer
// per turn ("cpu_us_per_peer_turn"); what the session adds is the encoding,
// parsing, reference counts, ordering, execution and the thread hand-overs.
// A third run sends the same datagrams through the framed UDP interfaces and
// their threads with owners that only count them: the hand-overs alone.
#include "Common/Network/ClientInterfaces.h"
#include "Common/Network/Commands.h"
#include "Common/Network/ServerInterfaces.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/TurnCollection.h"
#include "Game/AI/AICommand.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/MPApi.h"

#include "Game/Multiplayer/TestPeer.h"

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
constexpr int kPeers = 8;
constexpr int kCommandsPerTurn = 10;
constexpr int kDepth = 4;

double ProcessCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Finds every squad (the side by its id) and does nothing with the orders.
class cNoOpExecutor : public cCommandExecutor
{
public:
    bool FindSquad(int32_t squadId, int& owner) override
    {
        owner = squadId < 200 ? 2 : 1;
        return true;
    }
    int GetFormationCount() override { return 4; }
    cNamedObject* FindEntity(int32_t) override { return nullptr; }
    void ReplaceOrders(int32_t, const cAICommand& command) override { benchmark::DoNotOptimize(command.GetType()); }
    void SetFormation(int32_t, int formation) override { benchmark::DoNotOptimize(formation); }
    void SetMovementStyle(int32_t, int style) override { benchmark::DoNotOptimize(style); }
};

// The ten commands of one turn, every kind among them.
std::vector<cCommand*> TurnCommands(int32_t squad)
{
    std::vector<cCommand*> commands;
    for (int i = 0; i < kCommandsPerTurn; ++i)
    {
        const auto type = static_cast<uint8_t>(i + 1);
        switch (i % 6)
        {
        case 0: commands.push_back(new cSimpleCommand(squad, type)); break;
        case 1: commands.push_back(new cSetFormationCommand(squad, type, i % 4)); break;
        case 2: commands.push_back(new cPosTargetCommand(squad, type, 1.5f * i, 2.0f, 3.0f)); break;
        case 3: commands.push_back(new cPosRotCommand(squad, type, 1.5f * i, 2.0f, 3.0f, 0.5f)); break;
        case 4: commands.push_back(new cMovementStyleCommand(squad, static_cast<uint8_t>(i % 4))); break;
        default: commands.push_back(new cEntityTargetCommand(squad, type, 300 + i)); break;
        }
    }
    return commands;
}

// The lobby on the network's own time, until every peer is in the game.
template <class Condition>
void WaitFor(std::vector<std::unique_ptr<cTestPeer>>& peers, Condition condition)
{
    auto last = std::chrono::steady_clock::now();
    const auto deadline = last + std::chrono::seconds(20);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the game did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        last = now;
        for (auto& peer : peers)
            peer->Step(static_cast<int32_t>(elapsed));
    }
}

class cBenchGame
{
public:
    cBenchGame()
    {
        for (int i = 0; i < kPeers; ++i)
        {
            const uint16_t port = i == 0 ? 0 : peers[0]->api->GetServerPort();
            peers.push_back(std::make_unique<cTestPeer>(
                std::filesystem::temp_directory_path() / "desync.log", cTestPeer::tTransports{},
                [port](cMPApi::cServices& services) { services.settings.serverPort = port; }));
            peers.back()->api->SetCommandExecutor(&executor);
            if (i == 0)
                peers[0]->api->Host(false, kPeers);
            else
                peers.back()->api->Join("127.0.0.1", 1000, 5);
        }
        WaitFor(peers, [&] { return EveryPeer([](cMPApi& api) { return api.IsConnected(); }); });
        for (int i = 0; i < kPeers; ++i)
            peers[static_cast<size_t>(i)]->Describe("Player", i == 0);
        WaitFor(peers, [&] {
            cVantrelClientInfo info;
            for (int i = 0; i < kPeers; ++i)
                if (!peers[0]->api->GetClientInfoById(i, info))
                    return false;
            return true;
        });
        peers[0]->api->StartSession();
        WaitFor(peers, [&] { return EveryPeer([](cMPApi& api) { return api.IsInGame(); }); });
        for (int turn = 0; turn < kDepth; ++turn)
            Turn();
    }

    template <class Test>
    bool EveryPeer(Test test)
    {
        for (auto& peer : peers)
            if (!test(*peer->api))
                return false;
        return true;
    }

    // One turn of every peer: its commands, then the turn (which runs the oldest frame).
    void Turn()
    {
        for (size_t i = 0; i < peers.size(); ++i)
        {
            for (cCommand* command : TurnCommands(i == 0 ? 100 : 200))
                peers[i]->api->SubmitCommand(command);
            peers[i]->api->ExecuteTurn(0);
        }
        while (!EveryPeer([](cMPApi& api) { return api.HasCurrentFrame(); }))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    cNoOpExecutor executor;
    std::vector<std::unique_ptr<cTestPeer>> peers;
};

void BM_LockstepTurnOfEightPeers(benchmark::State& state)
{
    cBenchGame game;
    const double start = ProcessCpuMicroseconds();
    for (auto _ : state)
        game.Turn();
    const double cpu = ProcessCpuMicroseconds() - start;
    state.counters["cpu_us_per_peer_turn"] = cpu / static_cast<double>(state.iterations() * kPeers);
}

// A blocking UDP socket bound to 127.0.0.1 on a port the system chooses.
class cPlainSocket
{
public:
    cPlainSocket() : m_Handle(socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(m_Handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("bind");
        socklen_t length = sizeof m_Address;
        getsockname(m_Handle, reinterpret_cast<sockaddr*>(&m_Address), &length);
    }
    ~cPlainSocket() { close(m_Handle); }
    void SendTo(const cPlainSocket& to, const std::vector<uint8_t>& bytes)
    {
        sendto(m_Handle, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to.m_Address),
               sizeof to.m_Address);
    }
    size_t Receive(std::vector<uint8_t>& buffer) { return static_cast<size_t>(recv(m_Handle, buffer.data(), buffer.size(), 0)); }

private:
    int m_Handle;
    sockaddr_in m_Address{};
};

// The datagrams of one turn: every peer's turn packet (a length prefix and
// ten commands) and every peer's frame (the other seven units).
void MakeTurnDatagrams(std::vector<std::vector<uint8_t>>& turns, std::vector<std::vector<uint8_t>>& frames)
{
    Network::cTurnCollection record;
    record.SetupTurn(7, kPeers);
    for (int peer = 0; peer < kPeers; ++peer)
    {
        std::vector<Network::tTargetedMessage> entries;
        for (cCommand* command : TurnCommands(peer == 0 ? 100 : 200))
            entries.push_back({Network::kEveryone, Network::cMessageRef(command)});
        std::vector<uint8_t> turn = Network::BuildTurnPacket(7, static_cast<uint8_t>(peer), entries, {});
        record.AddUnit(static_cast<uint8_t>(peer), turn.data() + 4, turn.size() - 4, 0);
        turn.insert(turn.begin(), {static_cast<uint8_t>(turn.size()), static_cast<uint8_t>(turn.size() >> 8)});
        turns.push_back(std::move(turn));
    }
    for (int peer = 0; peer < kPeers; ++peer)
    {
        std::vector<uint8_t> frame{Network::kTurnPacket};
        record.BuildFrameBody(static_cast<uint8_t>(peer), frame);
        frame.insert(frame.begin(), {static_cast<uint8_t>(frame.size()), static_cast<uint8_t>(frame.size() >> 8)});
        frames.push_back(std::move(frame));
    }
}

void BM_SameDatagramsOverPlainUdp(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> turns, frames;
    MakeTurnDatagrams(turns, frames);
    cPlainSocket server;
    std::vector<std::unique_ptr<cPlainSocket>> clients;
    for (int i = 0; i < kPeers; ++i)
        clients.push_back(std::make_unique<cPlainSocket>());
    std::vector<uint8_t> buffer(65536);
    const double start = ProcessCpuMicroseconds();
    for (auto _ : state)
    {
        for (int i = 0; i < kPeers; ++i)
        {
            clients[static_cast<size_t>(i)]->SendTo(server, turns[static_cast<size_t>(i)]);
            benchmark::DoNotOptimize(server.Receive(buffer));
        }
        for (int i = 0; i < kPeers; ++i)
        {
            server.SendTo(*clients[static_cast<size_t>(i)], frames[static_cast<size_t>(i)]);
            benchmark::DoNotOptimize(clients[static_cast<size_t>(i)]->Receive(buffer));
        }
    }
    const double cpu = ProcessCpuMicroseconds() - start;
    state.counters["cpu_us_per_peer_turn"] = cpu / static_cast<double>(state.iterations() * kPeers);
}
// An interface owner that only counts what arrives.
class cCountingUser : public Network::cSocketUser
{
public:
    void OnData(int, const uint8_t*, int) override { ++frames; }
    void OnClientAdded(int, const Network::tSocketAddress&) override { ++added; }
    std::atomic<int> frames{0};
    std::atomic<int> added{0};
};

void BM_SameDatagramsThroughTheInterfaceThreads(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> turns, frames;
    MakeTurnDatagrams(turns, frames);
    cCountingUser serverUser;
    Network::cInterface_UDP_Server server(&serverUser);
    server.SetBindAddress(htonl(INADDR_LOOPBACK));
    server.Start(0);
    std::vector<std::unique_ptr<cCountingUser>> users;
    std::vector<std::unique_ptr<Network::cInterface_UDP_Client>> clients;
    for (int i = 0; i < kPeers; ++i)
    {
        users.push_back(std::make_unique<cCountingUser>());
        clients.push_back(std::make_unique<Network::cInterface_UDP_Client>(users.back().get()));
        clients.back()->Start(htonl(INADDR_LOOPBACK), server.BoundPort());
        while (serverUser.added < i + 1)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const auto waitFor = [](const std::function<bool()>& done) {
        while (!done())
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    const double start = ProcessCpuMicroseconds();
    int turn = 0;
    for (auto _ : state)
    {
        ++turn;
        for (int i = 0; i < kPeers; ++i)
            clients[static_cast<size_t>(i)]->Send(turns[static_cast<size_t>(i)].data() + 2, turns[static_cast<size_t>(i)].size() - 2);
        waitFor([&] { return serverUser.frames >= turn * kPeers; });
        for (int i = 0; i < kPeers; ++i)
            server.Send(i, frames[static_cast<size_t>(i)].data() + 2, frames[static_cast<size_t>(i)].size() - 2);
        waitFor([&] {
            for (const auto& user : users)
                if (user->frames < turn)
                    return false;
            return true;
        });
    }
    const double cpu = ProcessCpuMicroseconds() - start;
    state.counters["cpu_us_per_peer_turn"] = cpu / static_cast<double>(state.iterations() * kPeers);
    for (auto& client : clients)
        client->StopThread();
    server.StopThread();
}
} // namespace

BENCHMARK(BM_LockstepTurnOfEightPeers)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameDatagramsOverPlainUdp)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameDatagramsThroughTheInterfaceThreads)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
