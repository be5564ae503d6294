// cRealSocket: the socket operations over the Winsock layer.
#include "Common/Network/Socket.h"
#include "Common/Network/NetworkException.h"

#include <netinet/tcp.h>
#include <sys/socket.h>

namespace Network
{
namespace
{
// Kernel buffers of datagram sockets, both directions.
constexpr int kDatagramBufferBytes = 0x20000;
// Longest queue of connections that wait for Accept; it is handed to listen as it is.
constexpr int kListenBacklog = 5;
// Network events selected on every socket: read, write, accept, connect, close (59).
constexpr long kSelectedEvents = Winsock::FD_READ | Winsock::FD_WRITE | Winsock::FD_ACCEPT |
                                 Winsock::FD_CONNECT | Winsock::FD_CLOSE;

// Fetches the code of the last failed Winsock call, so call it directly after the failure, before
// another call can replace the code.
[[noreturn]] void ThrowLastError(cSocket* source)
{
    ThrowNetworkError(Winsock::WSAGetLastError(), source);
}

// The events whose error codes EnumEvents examines, in the order it examines them.
constexpr struct
{
    // bit tests the event mask, index picks the slot of the same event in iErrorCode; FD_CONNECT,
    // for example, is bit value 16 but slot 4.
    long bit;
    int index;
} kCheckedEvents[] = {
    {Winsock::FD_READ, Winsock::FD_READ_BIT},
    {Winsock::FD_WRITE, Winsock::FD_WRITE_BIT},
    {Winsock::FD_CONNECT, Winsock::FD_CONNECT_BIT},
    {Winsock::FD_ACCEPT, Winsock::FD_ACCEPT_BIT},
};
} // namespace

// Stores both values unconverted, so the caller must swap them first: on a little-endian machine
// port 80 (0x0050) has to arrive as 0x5000.
tSocketAddress MakeSocketAddress(uint32_t address, uint16_t port)
{
    tSocketAddress result{};
    result.sin_family = AF_INET;
    result.sin_port = port;
    result.sin_addr.s_addr = address;
    return result;
}

// Closes the event alone. An owner that skips Close before deleting the object leaves the handle
// open.
cRealSocket::~cRealSocket()
{
    if (m_Event)
        Winsock::WSACloseEvent(m_Event);
}

// May return less than length when the system takes part of the data; 0 also covers every error,
// so the caller cannot learn the reason from the result.
int cRealSocket::Send(const void* data, int length)
{
    const int sent = Winsock::send(m_Handle, data, length, 0);
    return sent < 0 ? 0 : sent;
}

int cRealSocket::SendTo(const void* data, int length, const tSocketAddress& address)
{
    const int sent = Winsock::sendto(m_Handle, data, length, 0, &address);
    return sent < 0 ? 0 : sent;
}

// Overwrites m_Handle, so it belongs on an object that holds no open handle yet. Datagram sockets
// get larger buffers, any other type gets the TCP option.
void cRealSocket::Create(int type)
{
    m_Handle = Winsock::socket(AF_INET, type, 0);
    if (m_Handle == Winsock::INVALID_SOCKET)
        throw cNetworkException();
    if (type == kDatagramSocket)
    {
        // The results of the option calls are not checked: a refused option leaves the system's
        // default and the socket stays usable.
        Winsock::setsockopt(m_Handle, SOL_SOCKET, SO_RCVBUF, &kDatagramBufferBytes, sizeof(int));
        Winsock::setsockopt(m_Handle, SOL_SOCKET, SO_SNDBUF, &kDatagramBufferBytes, sizeof(int));
        return;
    }
    const char noDelay = 1;
    // Turns off Nagle's algorithm, so small messages go out at once instead of waiting to be
    // merged.
    Winsock::setsockopt(m_Handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, 1);
}

void cRealSocket::Bind(const tSocketAddress& address)
{
    if (Winsock::bind(m_Handle, &address) != 0)
        ThrowLastError(this);
}

// WSAEventSelect also makes the socket nonblocking, which is why Connect and Receive have to
// handle WSAEWOULDBLOCK. The returned event stays owned by this object.
Winsock::WSAEVENT cRealSocket::SelectEvents()
{
    m_Event = Winsock::WSACreateEvent();
    // If the selection fails, m_Event is already stored, so the destructor still closes it.
    if (!m_Event || Winsock::WSAEventSelect(m_Handle, m_Event, kSelectedEvents) != 0)
        ThrowLastError(this);
    return m_Event;
}

void cRealSocket::Listen()
{
    if (Winsock::listen(m_Handle, kListenBacklog) != 0)
        ThrowLastError(this);
}

// Returns 0 when connected at once and WSAEWOULDBLOCK while the attempt is under way; its outcome
// then shows up as FD_CONNECT in EnumEvents. Other errors throw.
int cRealSocket::Connect(const tSocketAddress& address)
{
    if (Winsock::connect(m_Handle, &address) == 0)
        return 0;
    const int error = Winsock::WSAGetLastError();
    if (error != Winsock::WSAEWOULDBLOCK)
        ThrowNetworkError(error, this);
    return error;
}

// Needs SelectEvents first. The Winsock call also clears the recorded events and resets the event
// object, so each occurrence is reported once.
long cRealSocket::EnumEvents()
{
    Winsock::WSANETWORKEVENTS events;
    if (Winsock::WSAEnumNetworkEvents(m_Handle, m_Event, &events) != 0)
        ThrowLastError(this);
    // The first failed event in table order is thrown and the rest of the mask is lost with it.
    // FD_CLOSE is not in the table, so a close reaches the caller through the returned mask.
    for (const auto& checked : kCheckedEvents)
        if ((events.lNetworkEvents & checked.bit) && events.iErrorCode[checked.index] != 0)
            ThrowNetworkError(events.iErrorCode[checked.index], nullptr);
    return events.lNetworkEvents;
}

// A result of 0 means either that nothing is waiting or that the peer ended the stream; FD_CLOSE
// from EnumEvents tells the two apart.
int cRealSocket::Receive(void* buffer, int size)
{
    const int got = Winsock::recv(m_Handle, buffer, size, 0);
    if (got >= 0)
        return got;
    const int error = Winsock::WSAGetLastError();
    if (error == Winsock::WSAEWOULDBLOCK)
        return 0;
    ThrowNetworkError(error, this);
}

// Unlike in Receive, an empty queue throws here too, so call it after EnumEvents has reported
// FD_READ.
int cRealSocket::ReceiveFrom(void* buffer, int size, tSocketAddress& address)
{
    const int got = Winsock::recvfrom(m_Handle, buffer, size, 0, &address);
    if (got < 0)
        ThrowLastError(this);
    return got;
}

// m_Handle keeps its old value, so no socket operation may follow.
int cRealSocket::Close()
{
    return Winsock::closesocket(m_Handle);
}

// The caller owns the new object and has to Close and delete it. It starts with no event object,
// so it needs its own SelectEvents before EnumEvents.
cSocket* cRealSocket::Accept(tSocketAddress& address)
{
    const Winsock::SOCKET accepted = Winsock::accept(m_Handle, &address);
    if (accepted == Winsock::INVALID_SOCKET)
        ThrowLastError(this);
    return new cRealSocket(accepted);
}

int cRealSocket::GetPeerName(tSocketAddress& address)
{
    return Winsock::getpeername(m_Handle, &address);
}

int cRealSocket::GetSockName(tSocketAddress& address)
{
    return Winsock::getsockname(m_Handle, &address);
}

// Without this option the system refuses to send to a broadcast address.
void cRealSocket::EnableBroadcast()
{
    const int on = 1;
    Winsock::setsockopt(m_Handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
}

void cRealSocket::ShareAddress()
{
    const int on = 1;
    Winsock::setsockopt(m_Handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
}
} // namespace Network
