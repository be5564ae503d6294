// The socket object through which the network code reaches the network.
//
// cSocket is the abstract socket with the fixed set of operations the
// interfaces use; cRealSocket implements it over the Winsock layer. Only
// IPv4 is used; addresses are 16-byte socket addresses with the port and
// address in network byte order. Send operations report failure by
// returning 0; the others throw cNetworkException.
#pragma once

#include "Platform/Sockets/Winsock.h"

#include <netinet/in.h>

namespace Network
{
using tSocketAddress = sockaddr_in;

// Socket types of Create: stream (TCP) and datagram (UDP).
inline constexpr int kStreamSocket = 1;
inline constexpr int kDatagramSocket = 2;

class cSocket
{
public:
    virtual ~cSocket() = default;

    virtual int Send(const void* data, int length) = 0;
    virtual int SendTo(const void* data, int length, const tSocketAddress& address) = 0;
    virtual void Create(int type) = 0;
    virtual void Bind(const tSocketAddress& address) = 0;
    virtual Winsock::WSAEVENT SelectEvents() = 0;
    virtual void Listen() = 0;
    virtual int Connect(const tSocketAddress& address) = 0;
    virtual long EnumEvents() = 0;
    virtual int Receive(void* buffer, int size) = 0;
    virtual int ReceiveFrom(void* buffer, int size, tSocketAddress& address) = 0;
    virtual int Close() = 0;
    virtual cSocket* Accept(tSocketAddress& address) = 0;
    virtual int GetPeerName(tSocketAddress& address) = 0;
    virtual int GetSockName(tSocketAddress& address) = 0;
    virtual void EnableBroadcast() = 0;
    // Lets other sockets bind the same address (before Bind): several
    // listeners on one machine each hear the datagrams broadcast to it.
    virtual void ShareAddress() {}
};

class cRealSocket : public cSocket
{
public:
    cRealSocket() = default;
    explicit cRealSocket(Winsock::SOCKET handle) : m_Handle(handle) {}
    // Releases the event object; the handle is the owner's to Close.
    ~cRealSocket() override;
    cRealSocket(const cRealSocket&) = delete;
    cRealSocket& operator=(const cRealSocket&) = delete;

    int Send(const void* data, int length) override;
    int SendTo(const void* data, int length, const tSocketAddress& address) override;
    void Create(int type) override;
    void Bind(const tSocketAddress& address) override;
    Winsock::WSAEVENT SelectEvents() override;
    void Listen() override;
    int Connect(const tSocketAddress& address) override;
    long EnumEvents() override;
    int Receive(void* buffer, int size) override;
    int ReceiveFrom(void* buffer, int size, tSocketAddress& address) override;
    int Close() override;
    cSocket* Accept(tSocketAddress& address) override;
    int GetPeerName(tSocketAddress& address) override;
    int GetSockName(tSocketAddress& address) override;
    void EnableBroadcast() override;
    void ShareAddress() override;

    Winsock::SOCKET Handle() const { return m_Handle; }
    Winsock::WSAEVENT Event() const { return m_Event; }

private:
    Winsock::SOCKET m_Handle = Winsock::INVALID_SOCKET;
    Winsock::WSAEVENT m_Event = Winsock::WSA_INVALID_EVENT;
};

// {AF_INET, port, address}; port and address in network byte order.
tSocketAddress MakeSocketAddress(uint32_t address, uint16_t port);
} // namespace Network
