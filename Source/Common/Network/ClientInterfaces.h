// The framed clients: one socket to the server, over datagrams (UDP) or a
// stream (TCP). Frames from the server reach the owner with client id 0.
// The datagram client announces itself with an empty frame and accepts
// datagrams only from the server's address.
#pragma once

#include "Common/Network/FrameSplitter.h"
#include "Common/Network/InterfaceSimple.h"
#include "Platform/Framework/String.h"

#include <atomic>

namespace Network
{
class cInterface_TSP_Client : public cInterface_Simple
{
public:
    using cInterface_Simple::cInterface_Simple;
    ~cInterface_TSP_Client() override;

    // Address and port in network byte order.
    void Start(uint32_t address, uint16_t port);
    // Dotted text; throws cNetworkException when it is not an address.
    void Start(const char* addressText, uint16_t port);

    virtual bool Send(cSendBuffer* buffer) = 0;
    bool Send(const void* data, size_t length);
    // "a.b.c.d:port"
    CString ServerAddressText() const;

    void Deliver(const uint8_t* start, size_t length, int clientId) override;

protected:
    tSocketAddress m_ServerAddress{};
    cSocket* m_Socket = nullptr;
    cFrameSplitter m_Splitter;
};

class cInterface_UDP_Client : public cInterface_TSP_Client
{
public:
    using cInterface_TSP_Client::cInterface_TSP_Client;
    ~cInterface_UDP_Client() override { StopThread(); }

    int GetSocketType() const override { return kDatagramSocket; }
    void OnThreadStart() override;
    void OnRead(Winsock::WSAEVENT event, cSocket* socket) override;
    void OnWrite(Winsock::WSAEVENT, cSocket* socket) override { ResendPending(socket); }
    bool OnError(const cNetworkException& error, cSocket* socket) override;
    using cInterface_TSP_Client::Send;
    bool Send(cSendBuffer* buffer) override;

    // Datagrams from anyone but the server, ignored.
    int ForeignDatagrams() const { return m_ForeignDatagrams; }

private:
    std::atomic<int> m_ForeignDatagrams{0};
};

class cInterface_TCP_Client : public cInterface_TSP_Client
{
public:
    using cInterface_TSP_Client::cInterface_TSP_Client;
    ~cInterface_TCP_Client() override { StopThread(); }

    int GetSocketType() const override { return kStreamSocket; }
    void OnThreadStart() override;
    void OnRead(Winsock::WSAEVENT event, cSocket* socket) override;
    void OnWrite(Winsock::WSAEVENT, cSocket* socket) override { ResendPending(socket); }
    void OnClose(Winsock::WSAEVENT event, cSocket* socket) override;
    using cInterface_TSP_Client::Send;
    bool Send(cSendBuffer* buffer) override;
};
} // namespace Network
