// The framed servers: one datagram socket shared by every client (UDP), or
// a listening socket and one stream socket per client (TCP).
//
// A client gets the lowest id below 128 that no connected client has, so ids
// freed by leaving clients are given out again. Once the
// closed flag is set, unknown senders are no longer admitted. Each stream
// client has its own frame splitter, so frames of different clients never
// mix.
#pragma once

#include "Common/Network/FrameSplitter.h"
#include "Common/Network/InterfaceSimple.h"

#include <atomic>
#include <memory>
#include <vector>

namespace Network
{
class cInterface_TSP_Server : public cInterface_Simple
{
public:
    // Client ids given out stay below this.
    static constexpr int kClientIdLimit = 128;

    using cInterface_Simple::cInterface_Simple;
    ~cInterface_TSP_Server() override;

    // Port in network byte order; 0 lets the system choose (see BoundPort).
    void Start(uint16_t port);
    void SetBindAddress(uint32_t address) { m_BindIPv4 = address; }
    // The port the socket is bound to, in network byte order.
    uint16_t BoundPort();

    virtual bool Send(int clientId, cSendBuffer* buffer) = 0;
    bool Send(int clientId, const void* data, size_t length);
    // The client's address; false for an unknown id.
    bool GetClientAddress(int clientId, tSocketAddress& address);
    virtual void DropClient(int clientId) = 0;
    void SetClosed(bool closed) { m_Closed = closed; }

    void Deliver(const uint8_t* start, size_t length, int clientId) override;

protected:
    struct tClient
    {
        int id;
        cSocket* socket; // null for datagram servers
        tSocketAddress address;
        std::unique_ptr<cFrameSplitter> splitter; // stream clients only
    };

    tClient* FindClient(int clientId);
    tClient* FindClientBySocket(const cSocket* socket);
    tClient* FindClientByAddress(const tSocketAddress& address);
    // Appends a record and tells the owner; false when no id is left.
    bool AdmitClient(cSocket* socket, const tSocketAddress& address);
    int LowestFreeId();
    void RemoveClient(int clientId);

    tSocketAddress m_BindAddress{};
    uint32_t m_BindIPv4 = 0;
    cSocket* m_Socket = nullptr;
    std::atomic<bool> m_Closed{false};
    std::vector<tClient> m_Clients;
};

class cInterface_UDP_Server : public cInterface_TSP_Server
{
public:
    using cInterface_TSP_Server::cInterface_TSP_Server;
    ~cInterface_UDP_Server() override { StopThread(); }

    int GetSocketType() const override { return kDatagramSocket; }
    void OnThreadStart() override;
    void OnRead(Winsock::WSAEVENT event, cSocket* socket) override;
    void OnWrite(Winsock::WSAEVENT, cSocket* socket) override { ResendPending(socket); }
    bool OnError(const cNetworkException& error, cSocket* socket) override;
    using cInterface_TSP_Server::Send;
    bool Send(int clientId, cSendBuffer* buffer) override;
    void DropClient(int clientId) override;

private:
    // The id of the client sending from `address`; -1 for none.
    int ClientIdAt(const tSocketAddress& address);

    cFrameSplitter m_Splitter;
};

class cInterface_TCP_Server : public cInterface_TSP_Server
{
public:
    using cInterface_TSP_Server::cInterface_TSP_Server;
    ~cInterface_TCP_Server() override { StopThread(); }

    int GetSocketType() const override { return kStreamSocket; }
    void OnThreadStart() override;
    void OnRead(Winsock::WSAEVENT event, cSocket* socket) override;
    void OnWrite(Winsock::WSAEVENT, cSocket* socket) override { ResendPending(socket); }
    void OnAccept(Winsock::WSAEVENT event, cSocket* socket) override;
    void OnClose(Winsock::WSAEVENT event, cSocket* socket) override;
    bool OnError(const cNetworkException& error, cSocket* socket) override;
    using cInterface_TSP_Server::Send;
    bool Send(int clientId, cSendBuffer* buffer) override;
    void DropClient(int clientId) override;

private:
    void DropClientNow(int clientId);
    void CloseClientSocket(cSocket* socket);
};
} // namespace Network
