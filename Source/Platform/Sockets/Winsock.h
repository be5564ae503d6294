// Winsock 2 as the network code uses it, over POSIX sockets and poll.
//
// The network code was designed around Winsock: error codes such as 10035
// (would block), event objects on which a socket's network events are
// selected, one wait over many event objects, and a query for the machine's
// IPv4 interfaces. This layer offers those calls under their Winsock names in
// namespace Winsock. Event objects are manual-reset eventfds; a socket event
// is emulated with poll: read, accept and close interest always, write
// interest only after a send would have blocked (and once right after the
// selection), connect interest while a non-blocking connect is under way.
// Every call sets the thread's last error (WSAGetLastError) on failure.
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <vector>

namespace Winsock
{
using SOCKET = int;
inline constexpr SOCKET INVALID_SOCKET = -1;
inline constexpr int SOCKET_ERROR = -1;

// Winsock error codes (the values are those the program prints and compares).
inline constexpr int WSAEINTR = 10004;
inline constexpr int WSAEBADF = 10009;
inline constexpr int WSAEACCES = 10013;
inline constexpr int WSAEFAULT = 10014;
inline constexpr int WSAEINVAL = 10022;
inline constexpr int WSAEMFILE = 10024;
inline constexpr int WSAEWOULDBLOCK = 10035;
inline constexpr int WSAEINPROGRESS = 10036;
inline constexpr int WSAEALREADY = 10037;
inline constexpr int WSAENOTSOCK = 10038;
inline constexpr int WSAEDESTADDRREQ = 10039;
inline constexpr int WSAEMSGSIZE = 10040;
inline constexpr int WSAEPROTOTYPE = 10041;
inline constexpr int WSAENOPROTOOPT = 10042;
inline constexpr int WSAEPROTONOSUPPORT = 10043;
inline constexpr int WSAEOPNOTSUPP = 10045;
inline constexpr int WSAEAFNOSUPPORT = 10047;
inline constexpr int WSAEADDRINUSE = 10048;
inline constexpr int WSAEADDRNOTAVAIL = 10049;
inline constexpr int WSAENETDOWN = 10050;
inline constexpr int WSAENETUNREACH = 10051;
inline constexpr int WSAENETRESET = 10052;
inline constexpr int WSAECONNABORTED = 10053;
inline constexpr int WSAECONNRESET = 10054;
inline constexpr int WSAENOBUFS = 10055;
inline constexpr int WSAEISCONN = 10056;
inline constexpr int WSAENOTCONN = 10057;
inline constexpr int WSAESHUTDOWN = 10058;
inline constexpr int WSAETIMEDOUT = 10060;
inline constexpr int WSAECONNREFUSED = 10061;
inline constexpr int WSAENAMETOOLONG = 10063;
inline constexpr int WSAEHOSTUNREACH = 10065;
inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSAHOST_NOT_FOUND = 11001;
inline constexpr int WSATRY_AGAIN = 11002;
inline constexpr int WSANO_RECOVERY = 11003;

// Network event bits of WSAEventSelect and WSAEnumNetworkEvents.
inline constexpr long FD_READ = 1;
inline constexpr long FD_WRITE = 2;
inline constexpr long FD_ACCEPT = 8;
inline constexpr long FD_CONNECT = 16;
inline constexpr long FD_CLOSE = 32;
inline constexpr int FD_READ_BIT = 0;
inline constexpr int FD_WRITE_BIT = 1;
inline constexpr int FD_ACCEPT_BIT = 3;
inline constexpr int FD_CONNECT_BIT = 4;
inline constexpr int FD_CLOSE_BIT = 5;
inline constexpr int FD_MAX_EVENTS = 10;

struct WSANETWORKEVENTS
{
    long lNetworkEvents;
    int iErrorCode[FD_MAX_EVENTS];
};

class cEventObject;
using WSAEVENT = cEventObject*;
inline constexpr WSAEVENT WSA_INVALID_EVENT = nullptr;

inline constexpr uint32_t WSA_WAIT_EVENT_0 = 0;
inline constexpr uint32_t WSA_WAIT_TIMEOUT = 258;
inline constexpr uint32_t WSA_WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr uint32_t WSA_INFINITE = 0xFFFFFFFFu;
// poll has no 64-handle limit; the network code's socket table holds 100.
inline constexpr uint32_t WSA_MAXIMUM_WAIT_EVENTS = 100;

// Interface flags of the interface list (Winsock values, not Linux ones).
inline constexpr uint32_t IFF_UP = 1;
inline constexpr uint32_t IFF_BROADCAST = 2;
inline constexpr uint32_t IFF_LOOPBACK = 4;
inline constexpr uint32_t IFF_POINTTOPOINT = 8;

struct INTERFACE_INFO
{
    uint32_t iiFlags;
    uint32_t iiAddress; // IPv4, network byte order
};

int WSAStartup(uint16_t requestedVersion, uint16_t* grantedVersion);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int code);
// Turns an errno value into the Winsock code the program expects.
int ErrorFromErrno(int error);

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr_in* address);
int listen(SOCKET s, int backlog);
int connect(SOCKET s, const sockaddr_in* address);
SOCKET accept(SOCKET s, sockaddr_in* address);
int send(SOCKET s, const void* data, int length, int flags);
int sendto(SOCKET s, const void* data, int length, int flags, const sockaddr_in* address);
int recv(SOCKET s, void* buffer, int size, int flags);
int recvfrom(SOCKET s, void* buffer, int size, int flags, sockaddr_in* address);
int closesocket(SOCKET s);
int getpeername(SOCKET s, sockaddr_in* address);
int getsockname(SOCKET s, sockaddr_in* address);
// Winsock accepts booleans of any width: a one-byte value is widened here.
int setsockopt(SOCKET s, int level, int name, const void* value, int length);

WSAEVENT WSACreateEvent();
bool WSACloseEvent(WSAEVENT event);
bool WSASetEvent(WSAEVENT event);
bool WSAResetEvent(WSAEVENT event);
int WSAEventSelect(SOCKET s, WSAEVENT event, long networkEvents);
int WSAEnumNetworkEvents(SOCKET s, WSAEVENT event, WSANETWORKEVENTS* events);
// Wait-any only: waitAll is not supported and must be false.
uint32_t WSAWaitForMultipleEvents(uint32_t count, const WSAEVENT* events, bool waitAll,
                                  uint32_t timeoutMs, bool alertable);

// Dotted IPv4 text, optionally with ":port", into a socket address.
int WSAStringToAddressA(const char* text, sockaddr_in* address);
// "a.b.c.d:port" (":port" left out when the port is 0); length in/out as Winsock.
int WSAAddressToStringA(const sockaddr_in* address, char* text, uint32_t* length);

// The machine's IPv4 interfaces, as SIO_GET_INTERFACE_LIST lists them.
int GetInterfaceList(std::vector<INTERFACE_INFO>& entries);
int gethostname(char* name, int length);
// IPv4 addresses of a host name (the gethostbyname query); SOCKET_ERROR on failure.
int GetHostAddresses(const char* name, std::vector<uint32_t>& addresses);
} // namespace Winsock
