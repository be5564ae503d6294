// Winsock event objects, event selection and the wait over many events,
// emulated with eventfd and poll.
//
// An event object is a manual-reset eventfd: set writes to it, reset drains
// it, so it stays readable while set. An event object with a socket selected
// on it is polled through the socket instead, with the interests that
// tSocketState allows at that moment.
#include "Platform/Sockets/Winsock.h"
#include "Platform/Sockets/SocketState.h"

#include <fcntl.h>
#include <linux/errqueue.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace Winsock
{
class cEventObject
{
public:
    int fd = -1;
    SOCKET socket = INVALID_SOCKET; // the socket selected on this event, if any
};

namespace
{
int FailWithCode(int code)
{
    WSASetLastError(code);
    return SOCKET_ERROR;
}

// What poll must watch for a selected socket now; 0 when it has nothing to say.
short SocketInterest(const tSocketState& state)
{
    if (state.closeReported)
        return 0;
    short events = 0;
    if (state.mask & (FD_READ | FD_ACCEPT | FD_CLOSE))
        events |= POLLIN;
    if ((state.writeArmed && (state.mask & FD_WRITE)) || (state.connecting && (state.mask & FD_CONNECT)))
        events |= POLLOUT;
    return events;
}

pollfd PollEntry(const cEventObject* event)
{
    pollfd entry{event->fd, POLLIN, 0};
    if (event->socket == INVALID_SOCKET)
        return entry;
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    const tSocketState* state = cSocketTable::Instance().Find(event->socket);
    entry.fd = event->socket;
    entry.events = state ? SocketInterest(*state) : 0;
    if (entry.events == 0)
        entry.fd = -1;
    return entry;
}

int SocketError(SOCKET s)
{
    int error = 0;
    socklen_t length = sizeof(error);
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length);
    return error;
}

// Takes a datagram socket's queued ICMP error (and the address it concerns)
// into the state, so that the next receive reports it and poll stops
// signalling it.
void TakeDatagramError(SOCKET s, tSocketState& state)
{
    sockaddr_in destination{};
    char control[256];
    char byte;
    iovec data{&byte, sizeof(byte)};
    msghdr message{};
    message.msg_name = &destination;
    message.msg_namelen = sizeof(destination);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    int error = 0;
    if (::recvmsg(s, &message, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0)
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_RECVERR)
                error = reinterpret_cast<const sock_extended_err*>(CMSG_DATA(header))->ee_errno;
    const int socketError = SocketError(s); // also clears it
    if (error == 0)
        error = socketError;
    if (error == 0)
        return;
    state.pendingError = error == ECONNREFUSED ? WSAECONNRESET : ErrorFromErrno(error);
    state.pendingFrom = destination;
}

void Report(WSANETWORKEVENTS& out, long bit, int bitIndex, int error)
{
    out.lNetworkEvents |= bit;
    out.iErrorCode[bitIndex] = error;
}

void EnumConnect(SOCKET s, tSocketState& state, WSANETWORKEVENTS& out)
{
    state.connecting = false;
    const int error = SocketError(s);
    if (error != 0)
    {
        // A failed connect leaves a dead socket: nothing more will come from it.
        state.closeReported = true;
        Report(out, FD_CONNECT, FD_CONNECT_BIT, ErrorFromErrno(error));
        return;
    }
    Report(out, FD_CONNECT, FD_CONNECT_BIT, 0);
    if (state.mask & FD_WRITE)
        Report(out, FD_WRITE, FD_WRITE_BIT, 0);
}

// A readable stream is either data or the peer's close: peek to tell them apart.
void EnumStreamRead(SOCKET s, tSocketState& state, WSANETWORKEVENTS& out)
{
    char byte;
    const ssize_t got = ::recv(s, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0)
        Report(out, FD_READ, FD_READ_BIT, 0);
    else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
    {
        state.closeReported = true;
        Report(out, FD_CLOSE, FD_CLOSE_BIT, got == 0 ? 0 : ErrorFromErrno(errno));
    }
}

void EnumState(SOCKET s, tSocketState& state, short revents, WSANETWORKEVENTS& out)
{
    if (state.connecting && (revents & (POLLOUT | POLLERR | POLLHUP)))
        return EnumConnect(s, state, out);
    if (state.listening)
    {
        if (revents & POLLIN)
            Report(out, FD_ACCEPT, FD_ACCEPT_BIT, 0);
        return;
    }
    if (state.type == SOCK_STREAM && (revents & (POLLIN | POLLERR | POLLHUP)))
        EnumStreamRead(s, state, out);
    else if (revents & POLLERR)
    {
        // An ICMP error on a datagram socket: the next receive reports it.
        TakeDatagramError(s, state);
        Report(out, FD_READ, FD_READ_BIT, 0);
    }
    else if (revents & POLLIN)
        Report(out, FD_READ, FD_READ_BIT, 0);
    if ((revents & POLLOUT) && state.writeArmed && !state.closeReported)
    {
        state.writeArmed = false;
        Report(out, FD_WRITE, FD_WRITE_BIT, 0);
    }
}
} // namespace

WSAEVENT WSACreateEvent()
{
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
    {
        WSASetLastError(ErrorFromErrno(errno));
        return WSA_INVALID_EVENT;
    }
    auto* event = new cEventObject;
    event->fd = fd;
    return event;
}

bool WSACloseEvent(WSAEVENT event)
{
    if (!event)
        return false;
    ::close(event->fd);
    delete event;
    return true;
}

bool WSASetEvent(WSAEVENT event)
{
    const uint64_t one = 1;
    return event && (::write(event->fd, &one, sizeof(one)) == sizeof(one) || errno == EAGAIN);
}

bool WSAResetEvent(WSAEVENT event)
{
    uint64_t value;
    if (!event)
        return false;
    while (::read(event->fd, &value, sizeof(value)) > 0)
    {
    }
    return true;
}

int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents)
{
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0)
        return FailWithCode(ErrorFromErrno(errno));
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    tSocketState* state = cSocketTable::Instance().Find(s);
    if (!state || !event)
        return FailWithCode(WSAENOTSOCK);
    state->event = event;
    state->mask = networkEvents;
    // Winsock signals FD_WRITE once right after the selection of a writable socket.
    state->writeArmed = true;
    event->socket = s;
    return 0;
}

int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events)
{
    *events = WSANETWORKEVENTS{};
    pollfd entry{};
    {
        std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
        const tSocketState* state = cSocketTable::Instance().Find(s);
        if (!state)
            return FailWithCode(WSAENOTSOCK);
        entry = {s, SocketInterest(*state), 0};
    }
    if (entry.events != 0 && ::poll(&entry, 1, 0) < 0)
        return FailWithCode(ErrorFromErrno(errno));
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    tSocketState* state = cSocketTable::Instance().Find(s);
    if (!state)
        return FailWithCode(WSAENOTSOCK);
    EnumState(s, *state, entry.revents, *events);
    if (event && event->socket == INVALID_SOCKET)
        WSAResetEvent(event);
    return 0;
}

uint32_t WSAWaitForMultipleEvents(uint32_t count, const WSAEVENT* events, bool waitAll,
                                  uint32_t timeoutMs, bool)
{
    if (count == 0 || count > WSA_MAXIMUM_WAIT_EVENTS || waitAll)
    {
        WSASetLastError(WSAEINVAL);
        return WSA_WAIT_FAILED;
    }
    std::vector<pollfd> entries(count);
    for (uint32_t i = 0; i < count; ++i)
        entries[i] = PollEntry(events[i]);
    const int timeout = timeoutMs == WSA_INFINITE ? -1 : static_cast<int>(timeoutMs);
    int ready;
    do
        ready = ::poll(entries.data(), count, timeout);
    while (ready < 0 && errno == EINTR);
    if (ready < 0)
    {
        WSASetLastError(ErrorFromErrno(errno));
        return WSA_WAIT_FAILED;
    }
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].revents != 0)
            return WSA_WAIT_EVENT_0 + i;
    return WSA_WAIT_TIMEOUT;
}
} // namespace Winsock
