// A game server and real game clients on the in-memory network, all on the
// test's thread with one stepped clock; raw endpoints stand in for clients
// that send what the test writes.
#pragma once

#include "Game/Multiplayer/GameClientFrame.h"
#include "Game/Multiplayer/GameServer.h"

#include "TestSupport/FakeSessionNetwork.h"

#include <memory>
#include <vector>

class cSessionFixture
{
public:
    using tBytes = std::vector<uint8_t>;
    // Raw endpoints are numbered from here, far from the real clients'.
    static constexpr int kFirstRawEndpoint = 100;
    static constexpr uint32_t kTickMs = 50;

    explicit cSessionFixture(int maxClients = Network::cGameServer::kMaxClientsLimit)
        : server([this] { return now; }, network.ServerFactory())
    {
        server.SetMaxClients(maxClients);
        server.SetRate(5);
        server.StartTransport(0);
        network.observer = [this](const cFakeSessionNetwork::tPacket& packet) {
            if (packet.to >= kFirstRawEndpoint)
                received[packet.to].push_back(packet.bytes);
        };
    }

    Network::cGameClient_Frame& AddClient()
    {
        clients.push_back(
            std::make_unique<Network::cGameClient_Frame>([this] { return now; }, network.ClientFactory()));
        clients.back()->Connect("127.0.0.1", cFakeSessionNetwork::kPort);
        network.DeliverAll();
        return *clients.back();
    }

    // A raw endpoint introduces itself; returns its connection id (-1 when not admitted).
    int AddRaw(int endpoint)
    {
        Send(endpoint, {});
        return network.ConnectionOf(endpoint);
    }
    void Send(int endpoint, const tBytes& bytes)
    {
        network.queue.push_back({endpoint, cFakeSessionNetwork::kServer, bytes});
        network.DeliverAll();
    }

    // Ticks everyone every 50 ms for `ms`, delivering every packet.
    void Run(uint32_t ms)
    {
        for (uint32_t elapsed = 0; elapsed < ms; elapsed += kTickMs)
        {
            now += kTickMs;
            server.Tick();
            for (auto& client : clients)
                client->Tick();
            network.DeliverAll();
        }
    }

    // Runs until the server and clients have exchanged what they had queued.
    void Settle() { Run(2000); }

    uint32_t now = 1000;
    cFakeSessionNetwork network;
    Network::cGameServer server;
    std::vector<std::unique_ptr<Network::cGameClient_Frame>> clients;
    std::map<int, std::vector<tBytes>> received; // what raw endpoints were sent
};
