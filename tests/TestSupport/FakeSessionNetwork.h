// An in-memory network between one game server and its clients, for the
// session objects' transports.
//
// Packets wait in order until the test delivers them, so a whole game runs on
// the test's thread with the test's clock, and the test can look at, drop or
// reorder any packet on the way. It admits clients as the UDP server does:
// the first packet of an unknown client introduces it (and is not
// delivered), ids are the lowest free ones, and nobody new is admitted while
// the server's transport is closed. Malformed packets are counted and
// dropped, as an interface thread does.
#pragma once

#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionTransport.h"

#include <arpa/inet.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class cFakeSessionNetwork
{
public:
    // Endpoint 0 is the server; clients get 1, 2, ... in the order they start.
    static constexpr int kServer = 0;
    static constexpr uint16_t kPort = 0x611E; // 7777 in network byte order

    struct tPacket
    {
        int from;
        int to;
        std::vector<uint8_t> bytes;
    };
    // False: the packet is lost.
    using tPolicy = std::function<bool(const tPacket& packet)>;

    Network::tServerTransportFactory ServerFactory()
    {
        return [this](Network::cSocketUser& owner) { return std::make_unique<cServerSide>(*this, owner); };
    }
    Network::tClientTransportFactory ClientFactory()
    {
        return [this](Network::cSocketUser& owner) { return std::make_unique<cClientSide>(*this, owner); };
    }

    // Delivers the waiting packets, and those they cause, in order; returns how many.
    int DeliverAll()
    {
        int delivered = 0;
        while (DeliverOne())
            ++delivered;
        return delivered;
    }

    bool DeliverOne()
    {
        if (queue.empty())
            return false;
        const tPacket packet = std::move(queue.front());
        queue.pop_front();
        if (policy && !policy(packet))
            return true;
        if (observer)
            observer(packet);
        Deliver(packet);
        return true;
    }

    // One tick of every attached server and client, as their transport threads give them.
    void TickAll()
    {
        if (m_Server)
            m_Server->Tick();
        for (const auto& [endpoint, client] : std::map<int, Network::cSocketUser*>(m_Clients))
            client->Tick();
    }

    // The connection id the server knows a client endpoint by, or -1.
    int ConnectionOf(int endpoint) const
    {
        const auto it = m_Connections.find(endpoint);
        return it == m_Connections.end() ? -1 : it->second;
    }

    std::deque<tPacket> queue;
    tPolicy policy;
    // Sees every packet that is delivered, before its receiver does.
    std::function<void(const tPacket& packet)> observer;
    bool serverStartFails = false;
    int malformed = 0;

private:
    class cServerSide : public Network::cServerTransport
    {
    public:
        cServerSide(cFakeSessionNetwork& network, Network::cSocketUser& owner) : m_Network(network), m_Owner(owner) {}
        ~cServerSide() override { Stop(); }
        void Start(uint16_t) override
        {
            if (m_Network.serverStartFails)
                throw Network::cNetworkException(98, nullptr, "The following error occured: WSAEADDRINUSE");
            m_Network.m_Server = &m_Owner;
        }
        uint16_t BoundPort() override { return kPort; }
        bool Send(int clientId, const uint8_t* data, size_t length) override
        {
            const int endpoint = m_Network.EndpointOf(clientId);
            if (endpoint < 0)
                return false;
            m_Network.queue.push_back({kServer, endpoint, {data, data + length}});
            return true;
        }
        void Drop(int clientId) override
        {
            if (m_Network.EndpointOf(clientId) < 0)
                return;
            m_Owner.OnClientDropped(clientId);
            m_Network.m_Connections.erase(m_Network.EndpointOf(clientId));
        }
        void SetClosed(bool closed) override { m_Network.m_Closed = closed; }
        void Stop() override
        {
            if (m_Network.m_Server == &m_Owner)
                m_Network.m_Server = nullptr;
        }

    private:
        cFakeSessionNetwork& m_Network;
        Network::cSocketUser& m_Owner;
    };

    class cClientSide : public Network::cClientTransport
    {
    public:
        cClientSide(cFakeSessionNetwork& network, Network::cSocketUser& owner)
            : m_Network(network), m_Owner(owner), m_Endpoint(++network.m_LastEndpoint)
        {
        }
        ~cClientSide() override { Stop(); }
        void Start(uint32_t, uint16_t) override
        {
            m_Network.m_Clients[m_Endpoint] = &m_Owner;
            Send(nullptr, 0); // introduces the client, as the UDP client does
        }
        bool Send(const uint8_t* data, size_t length) override
        {
            m_Network.queue.push_back({m_Endpoint, kServer, {data, data + length}});
            return true;
        }
        void Stop() override { m_Network.m_Clients.erase(m_Endpoint); }

    private:
        cFakeSessionNetwork& m_Network;
        Network::cSocketUser& m_Owner;
        int m_Endpoint;
    };

    int EndpointOf(int clientId) const
    {
        for (const auto& [endpoint, id] : m_Connections)
            if (id == clientId)
                return endpoint;
        return -1;
    }

    int LowestFreeId() const
    {
        int id = 0;
        while (EndpointOf(id) >= 0)
            ++id;
        return id;
    }

    static Network::tSocketAddress AddressOf(int endpoint)
    {
        return Network::MakeSocketAddress(htonl(0x7F000001), htons(static_cast<uint16_t>(40000 + endpoint)));
    }

    void Deliver(const tPacket& packet)
    {
        try
        {
            if (packet.to == kServer)
                DeliverToServer(packet);
            else if (const auto it = m_Clients.find(packet.to); it != m_Clients.end())
                it->second->OnData(0, packet.bytes.data(), static_cast<int>(packet.bytes.size()));
        }
        catch (const Network::cMalformedData&)
        {
            ++malformed;
        }
    }

    void DeliverToServer(const tPacket& packet)
    {
        if (!m_Server)
            return;
        const int id = ConnectionOf(packet.from);
        if (id >= 0)
        {
            m_Server->OnData(id, packet.bytes.data(), static_cast<int>(packet.bytes.size()));
            return;
        }
        if (m_Closed)
            return;
        const int newId = LowestFreeId();
        m_Connections[packet.from] = newId;
        m_Server->OnClientAdded(newId, AddressOf(packet.from));
    }

    Network::cSocketUser* m_Server = nullptr;
    std::map<int, Network::cSocketUser*> m_Clients;
    std::map<int, int> m_Connections; // client endpoint -> connection id
    bool m_Closed = false;
    int m_LastEndpoint = kServer;
};
