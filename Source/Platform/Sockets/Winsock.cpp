// Winsock socket calls over POSIX sockets, with Winsock's error codes.
#include "Platform/Sockets/Winsock.h"
#include "Platform/Sockets/SocketState.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Winsock
{
namespace
{
// Wraps the system's socket calls so that they fail the Winsock way: a translated code goes into
// t_LastError, and the caller gets SOCKET_ERROR or INVALID_SOCKET. A success leaves the stored
// code as it was. Along the way the wrappers note in cSocketTable what the event emulation needs,
// such as a listening socket, a connect under way or a blocked send, and receives first hand out
// an error parked there. The table's lock is held for these short accesses only, not while a
// system call may block.
thread_local int t_LastError = 0;

// Highest Winsock version this layer speaks: 2.2 (low byte major).
constexpr uint16_t kHighestVersion = 0x0202;

// Returns SOCKET_ERROR so that a caller can store the code and leave in one statement. The code is
// kept per thread, as in Winsock.
int Fail(int code)
{
    t_LastError = code;
    return SOCKET_ERROR;
}

int FailErrno()
{
    return Fail(ErrorFromErrno(errno));
}

socklen_t AddressLength()
{
    return sizeof(sockaddr_in);
}

// Takes the table's lock itself, as TakePendingError and ArmWrite do, so none of them may be
// called with it held: std::mutex is not recursive. An unknown socket counts as no datagram
// socket.
bool IsDatagram(SOCKET s)
{
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    const tSocketState* state = cSocketTable::Instance().Find(s);
    return state && state->type == SOCK_DGRAM;
}

// Winsock reports an ICMP port-unreachable on a datagram socket as a reset.
int ReceiveError(SOCKET s, int error)
{
    int code = ErrorFromErrno(error);
    // A stream socket keeps WSAECONNREFUSED, since there the refusal belongs to its own connect.
    if (code == WSAECONNREFUSED && IsDatagram(s))
        code = WSAECONNRESET;
    return Fail(code);
}

// A receive first returns the error that poll took off a datagram socket.
bool TakePendingError(SOCKET s, int& code, sockaddr_in* from)
{
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    tSocketState* state = cSocketTable::Instance().Find(s);
    if (!state || state->pendingError == 0)
        return false;
    // This is a Winsock code already: the receives pass it to Fail without translating it.
    code = state->pendingError;
    if (from)
        *from = state->pendingFrom;
    // Cleared so that one error fails one receive; the next one reads data again.
    state->pendingError = 0;
    return true;
}

void ArmWrite(SOCKET s)
{
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    if (tSocketState* state = cSocketTable::Instance().Find(s))
        state->writeArmed = true;
}

// A send that could not take everything arms FD_WRITE for when it can.
int SendResult(SOCKET s, ssize_t sent, int length)
{
    // A short send is a success for the caller and still arms the event: when 600 of 1000 bytes
    // are taken, 600 is returned and writeArmed is set.
    if (sent >= 0)
    {
        if (sent < length)
            ArmWrite(s);
        return static_cast<int>(sent);
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        ArmWrite(s);
    return FailErrno();
}

// Names with :: are the system's flags and those without are this layer's, whose bits need not be
// the same, so each is translated by itself. Flags without a counterpart here are dropped.
uint32_t WinsockFlags(unsigned int linuxFlags)
{
    uint32_t flags = 0;
    if (linuxFlags & ::IFF_UP)
        flags |= IFF_UP;
    if (linuxFlags & ::IFF_BROADCAST)
        flags |= IFF_BROADCAST;
    if (linuxFlags & ::IFF_LOOPBACK)
        flags |= IFF_LOOPBACK;
    if (linuxFlags & ::IFF_POINTOPOINT)
        flags |= IFF_POINTTOPOINT;
    return flags;
}
} // namespace

// The major version is in the low byte and the minor in the high one. 0x0101 (1.1) is granted as
// asked, 0x0302 (2.3) and 0x0003 (3.0) come down to 2.2, and a major version of 0 is refused with
// grantedVersion untouched. The error is the return value itself and does not go into t_LastError.
int WSAStartup(uint16_t requestedVersion, uint16_t* grantedVersion)
{
    if ((requestedVersion & 0xFF) < 1)
        return WSAVERNOTSUPPORTED;
    const bool above = (requestedVersion & 0xFF) > 2 ||
                       ((requestedVersion & 0xFF) == 2 && (requestedVersion >> 8) > 2);
    *grantedVersion = above ? kHighestVersion : requestedVersion;
    return 0;
}

// Nothing is counted or released here: sockets still open stay open and stay in the table.
int WSACleanup()
{
    return 0;
}

int WSAGetLastError()
{
    return t_LastError;
}

void WSASetLastError(int code)
{
    t_LastError = code;
}

// An errno value without a case of its own comes out as WSAEINVAL.
int ErrorFromErrno(int error)
{
    switch (error)
    {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    // EWOULDBLOCK is the same number on Linux, so a case for it would be a duplicate and not
    // compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK; // a non-blocking connect under way
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    // A send on a connection that is gone; the caller sees it as a reset.
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTUNREACH:
    case EHOSTDOWN: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
    }
}

SOCKET socket(int family, int type, int protocol)
{
    // The close-on-exec flag is added in the call only. `type` must stay plain, as it is compared
    // with SOCK_DGRAM below and, from the table, in IsDatagram.
    const SOCKET s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (s < 0)
    {
        FailErrno();
        return INVALID_SOCKET;
    }
    // Winsock reports an ICMP port-unreachable on any datagram socket, with
    // the address it concerns; Linux does so only when asked.
    if (type == SOCK_DGRAM)
    {
        const int on = 1;
        ::setsockopt(s, IPPROTO_IP, IP_RECVERR, &on, sizeof(on));
    }
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    cSocketTable::Instance().Add(s, type);
    return s;
}

int bind(SOCKET s, const sockaddr_in* address)
{
    if (::bind(s, reinterpret_cast<const sockaddr*>(address), AddressLength()) != 0)
        return FailErrno();
    return 0;
}

int listen(SOCKET s, int backlog)
{
    if (::listen(s, backlog) != 0)
        return FailErrno();
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    if (tSocketState* state = cSocketTable::Instance().Find(s))
        state->listening = true;
    return 0;
}

int connect(SOCKET s, const sockaddr_in* address)
{
    if (::connect(s, reinterpret_cast<const sockaddr*>(address), AddressLength()) == 0)
        return 0;
    // A non-blocking connect goes on in the background: the caller gets WSAEWOULDBLOCK, and the
    // flag records that its completion is still to come.
    if (errno == EINPROGRESS)
    {
        std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
        if (tSocketState* state = cSocketTable::Instance().Find(s))
            state->connecting = true;
    }
    return FailErrno();
}

SOCKET accept(SOCKET s, sockaddr_in* address)
{
    // The peer is received into a local, so `address` may be null and is left alone when accept
    // fails.
    sockaddr_in peer{};
    socklen_t length = AddressLength();
    const SOCKET accepted = ::accept4(s, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (accepted < 0)
    {
        FailErrno();
        return INVALID_SOCKET;
    }
    if (address)
        *address = peer;
    std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
    cSocketTable::Instance().Add(accepted, SOCK_STREAM);
    return accepted;
}

int send(SOCKET s, const void* data, int length, int flags)
{
    // Without MSG_NOSIGNAL a send on a broken connection would raise SIGPIPE, which ends the
    // process by default.
    return SendResult(s, ::send(s, data, length, flags | MSG_NOSIGNAL), length);
}

int sendto(SOCKET s, const void* data, int length, int flags, const sockaddr_in* address)
{
    return SendResult(s,
                      ::sendto(s, data, length, flags | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(address),
                               AddressLength()),
                      length);
}

int recv(SOCKET s, void* buffer, int size, int flags)
{
    int pending = 0;
    if (TakePendingError(s, pending, nullptr))
        return Fail(pending);
    const ssize_t got = ::recv(s, buffer, size, flags);
    return got < 0 ? ReceiveError(s, errno) : static_cast<int>(got);
}

int recvfrom(SOCKET s, void* buffer, int size, int flags, sockaddr_in* address)
{
    int pending = 0;
    // The address the error concerns goes out with it, so the caller can tell which peer it was.
    if (TakePendingError(s, pending, address))
        return Fail(pending);
    sockaddr_in from{};
    socklen_t length = AddressLength();
    const ssize_t got = ::recvfrom(s, buffer, size, flags, reinterpret_cast<sockaddr*>(&from), &length);
    if (address)
        *address = from;
    return got < 0 ? ReceiveError(s, errno) : static_cast<int>(got);
}

int closesocket(SOCKET s)
{
    {
        // The entry goes before the descriptor is closed. The other way round, another thread
        // could get the same number from socket in between, and its new entry would be erased
        // here. The inner scope releases the lock before close.
        std::lock_guard<std::mutex> lock(cSocketTable::Instance().Mutex());
        cSocketTable::Instance().Remove(s);
    }
    return ::close(s) == 0 ? 0 : FailErrno();
}

int getpeername(SOCKET s, sockaddr_in* address)
{
    socklen_t length = AddressLength();
    return ::getpeername(s, reinterpret_cast<sockaddr*>(address), &length) == 0 ? 0 : FailErrno();
}

int getsockname(SOCKET s, sockaddr_in* address)
{
    socklen_t length = AddressLength();
    return ::getsockname(s, reinterpret_cast<sockaddr*>(address), &length) == 0 ? 0 : FailErrno();
}

int setsockopt(SOCKET s, int level, int name, const void* value, int length)
{
    // A one-byte value is widened, as many Linux options refuse anything shorter than an int: the
    // byte 1 becomes the int 1. `widened` is declared out here because `value` points to it until
    // the call below.
    int widened = 0;
    if (length == 1)
    {
        widened = *static_cast<const unsigned char*>(value);
        value = &widened;
        length = sizeof(widened);
    }
    return ::setsockopt(s, level, name, value, length) == 0 ? 0 : FailErrno();
}

// Takes four dotted numbers with an optional port after a colon; without one the port stays 0.
// Host names fail, since inet_pton looks nothing up. The result is built in a local, so `address`
// is unchanged on failure.
int WSAStringToAddressA(const char* text, sockaddr_in* address)
{
    char host[64];
    const char* colon = std::strchr(text, ':');
    const size_t hostLength = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
    // The terminating zero needs a byte too: 63 characters fit, 64 do not.
    if (hostLength >= sizeof(host))
        return Fail(WSAEINVAL);
    std::memcpy(host, text, hostLength);
    host[hostLength] = 0;
    sockaddr_in result{};
    result.sin_family = AF_INET;
    if (::inet_pton(AF_INET, host, &result.sin_addr) != 1)
        return Fail(WSAEINVAL);
    if (colon)
    {
        char* end = nullptr;
        const long port = std::strtol(colon + 1, &end, 10);
        // Nothing may follow the number: "80x" fails on *end, a colon with nothing after it on the
        // last test, and 70000 on the range.
        if (*end != 0 || port < 0 || port > 65535 || end == colon + 1)
            return Fail(WSAEINVAL);
        result.sin_port = htons(static_cast<uint16_t>(port));
    }
    *address = result;
    return 0;
}

int WSAAddressToStringA(const sockaddr_in* address, char* text, uint32_t* length)
{
    // The longest text is 15 characters of address, a colon, 5 digits and the zero, 22 bytes in
    // all.
    char buffer[32];
    // The address is stored in network order, so its bytes in memory are already in the order they
    // are printed.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&address->sin_addr);
    int written = std::snprintf(buffer, sizeof(buffer), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    if (address->sin_port != 0)
        written += std::snprintf(buffer + written, sizeof(buffer) - written, ":%d", ntohs(address->sin_port));
    // `length` is the room in `text` on entry and the size with the terminating zero on return.
    // Four one-digit numbers with port 80 need 7 + 3 + 1 = 11; with room for 10 the call fails,
    // leaves `text` alone and reports 11.
    if (static_cast<uint32_t>(written) + 1 > *length)
    {
        *length = written + 1;
        return Fail(WSAEFAULT);
    }
    std::memcpy(text, buffer, written + 1);
    *length = written + 1;
    return 0;
}

int GetInterfaceList(std::vector<INTERFACE_INFO>& entries)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return FailErrno();
    // Cleared only once the list is there, so a failure leaves the caller's entries as they were.
    entries.clear();
    for (ifaddrs* it = list; it; it = it->ifa_next)
    {
        // An entry can come without an address, and the cast below fits AF_INET only. An interface
        // with several IPv4 addresses gives several entries.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        entries.push_back({WinsockFlags(it->ifa_flags), in->sin_addr.s_addr});
    }
    ::freeifaddrs(list);
    return 0;
}

int gethostname(char* name, int length)
{
    return ::gethostname(name, length) == 0 ? 0 : FailErrno();
}

int GetHostAddresses(const char* name, std::vector<uint32_t>& addresses)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // With no socket type given, getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* result = nullptr;
    const int status = ::getaddrinfo(name, nullptr, &hints, &result);
    // getaddrinfo answers with a status of its own instead of errno, so FailErrno does not fit
    // here. Only EAI_AGAIN is passed on as worth another try.
    if (status != 0)
        return Fail(status == EAI_AGAIN ? WSATRY_AGAIN : WSAHOST_NOT_FOUND);
    addresses.clear();
    for (addrinfo* it = result; it; it = it->ai_next)
        addresses.push_back(reinterpret_cast<const sockaddr_in*>(it->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(result);
    return 0;
}
} // namespace Winsock
