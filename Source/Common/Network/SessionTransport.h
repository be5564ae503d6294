// What the game server and the game client need of their transport, and
// the transports over the framed UDP interfaces.
//
// The session objects never see sockets: they hand whole packets to a
// transport and receive whole packets through their socket-user handlers
// (OnData, Tick, OnClientAdded, OnClientDropped), on the transport's thread.
// Tests put a transport of their own here and call the handlers themselves.
#pragma once

#include "Common/Network/ClientInterfaces.h"
#include "Common/Network/ServerInterfaces.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Network
{
class cServerTransport
{
public:
    virtual ~cServerTransport() = default;
    // Port in network byte order (0: the system chooses). Throws
    // cNetworkException when the transport cannot start.
    virtual void Start(uint16_t port) = 0;
    // The port in use, in network byte order.
    virtual uint16_t BoundPort() = 0;
    // False when no client has that id (the packet is not sent).
    virtual bool Send(int clientId, const uint8_t* data, size_t length) = 0;
    // Closes a connection; the owner's OnClientDropped runs before it returns.
    virtual void Drop(int clientId) = 0;
    // While closed, unknown senders are not admitted.
    virtual void SetClosed(bool closed) = 0;
    // Ends the transport's thread; no handler runs afterwards.
    virtual void Stop() = 0;
};

class cClientTransport
{
public:
    virtual ~cClientTransport() = default;
    // Address and port in network byte order. Throws cNetworkException when
    // the transport cannot start.
    virtual void Start(uint32_t address, uint16_t port) = 0;
    virtual bool Send(const uint8_t* data, size_t length) = 0;
    // Ends the transport's thread; no handler runs afterwards.
    virtual void Stop() = 0;
};

using tServerTransportFactory = std::function<std::unique_ptr<cServerTransport>(cSocketUser& owner)>;
using tClientTransportFactory = std::function<std::unique_ptr<cClientTransport>(cSocketUser& owner)>;

// The game's transports: the framed UDP server and client interfaces.
class cUdpServerTransport : public cServerTransport
{
public:
    explicit cUdpServerTransport(cSocketUser& owner) : m_Interface(&owner) {}

    void Start(uint16_t port) override { m_Interface.Start(port); }
    uint16_t BoundPort() override { return m_Interface.BoundPort(); }
    bool Send(int clientId, const uint8_t* data, size_t length) override
    {
        return m_Interface.Send(clientId, data, length);
    }
    void Drop(int clientId) override { m_Interface.DropClient(clientId); }
    void SetClosed(bool closed) override { m_Interface.SetClosed(closed); }
    void Stop() override { m_Interface.StopThread(); }

    // For set-up before Start (socket factory, clock).
    cInterface_UDP_Server& Interface() { return m_Interface; }

private:
    cInterface_UDP_Server m_Interface;
};

class cUdpClientTransport : public cClientTransport
{
public:
    explicit cUdpClientTransport(cSocketUser& owner) : m_Interface(&owner) {}

    void Start(uint32_t address, uint16_t port) override { m_Interface.Start(address, port); }
    bool Send(const uint8_t* data, size_t length) override { return m_Interface.Send(data, length); }
    void Stop() override { m_Interface.StopThread(); }

    cInterface_UDP_Client& Interface() { return m_Interface; }

private:
    cInterface_UDP_Client m_Interface;
};

std::unique_ptr<cServerTransport> MakeUdpServerTransport(cSocketUser& owner);
std::unique_ptr<cClientTransport> MakeUdpClientTransport(cSocketUser& owner);
} // namespace Network
