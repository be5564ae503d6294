// Names of the Winsock error codes and the exception built from them.
#include "Common/Network/NetworkException.h"

#include <algorithm>
#include <iterator>

namespace Network
{
namespace
{
// Pairs one Winsock code with its constant's name. The names are string literals, so a pointer to
// one stays valid for the whole run and is never freed.
struct tErrorName
{
    int code;
    const char* name;
};

// Sorted by code: looked up by binary search.
constexpr tErrorName kErrorNames[] = {
    {6, "WSA_INVALID_HANDLE"}, {8, "WSA_NOT_ENOUGH_MEMORY"}, {87, "WSA_INVALID_PARAMETER"},
    {10004, "WSAEINTR"}, {10009, "WSAEBADF"}, {10013, "WSAEACCES"}, {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"}, {10024, "WSAEMFILE"}, {10035, "WSAEWOULDBLOCK"},
    {10036, "WSAEINPROGRESS"}, {10037, "WSAEALREADY"}, {10038, "WSAENOTSOCK"},
    {10039, "WSAEDESTADDRREQ"}, {10040, "WSAEMSGSIZE"}, {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"}, {10043, "WSAEPROTONOSUPPORT"}, {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"}, {10046, "WSAEPFNOSUPPORT"}, {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"}, {10049, "WSAEADDRNOTAVAIL"}, {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"}, {10052, "WSAENETRESET"}, {10053, "WSAECONNABORTED"},
    {10054, "WSAECONNRESET"}, {10055, "WSAENOBUFS"}, {10056, "WSAEISCONN"},
    {10057, "WSAENOTCONN"}, {10058, "WSAESHUTDOWN"}, {10059, "WSAETOOMANYREFS"},
    {10060, "WSAETIMEDOUT"}, {10061, "WSAECONNREFUSED"}, {10062, "WSAELOOP"},
    {10063, "WSAENAMETOOLONG"}, {10064, "WSAEHOSTDOWN"}, {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"}, {10067, "WSAEPROCLIM"}, {10068, "WSAEUSERS"}, {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"}, {10071, "WSAEREMOTE"}, {10091, "WSASYSNOTREADY"},
    {10092, "WSAVERNOTSUPPORTED"}, {10093, "WSANOTINITIALISED"}, {10101, "WSAEDISCON"},
    {10102, "WSAENOMORE"}, {10103, "WSAECANCELLED"}, {10104, "WSAEINVALIDPROCTABLE"},
    {10105, "WSAEINVALIDPROVIDER"}, {10106, "WSAEPROVIDERFAILEDINIT"},
    {10107, "WSASYSCALLFAILURE"}, {10108, "WSASERVICE_NOT_FOUND"}, {10109, "WSATYPE_NOT_FOUND"},
    {10110, "WSA_E_NO_MORE"}, {10111, "WSA_E_CANCELLED"}, {10112, "WSAEREFUSED"},
    {11001, "WSAHOST_NOT_FOUND"}, {11002, "WSATRY_AGAIN"}, {11003, "WSANO_RECOVERY"},
};

// The result for a code outside the table, 0 included, so WinsockErrorName never returns null and
// can go straight into a %s.
constexpr const char* kUnknownError = "Unknown error!!!";
constexpr const char* kErrorFormat = "The following error occured: %s";
} // namespace

// Binary search, so a new table entry must go in at its place by code; one out of order could make
// its own or other codes come back as unknown.
const char* WinsockErrorName(int code)
{
    // Finds the first entry whose code is not below the wanted one, which need not be a match:
    // 10060 stops at WSAETIMEDOUT, while 10000 stops at 10004, WSAEINTR.
    const auto it = std::lower_bound(std::begin(kErrorNames), std::end(kErrorNames), code,
                                     [](const tErrorName& entry, int c) { return entry.code < c; });
    // The end test comes first because a code above 11003 leaves nothing to read; the equality
    // test then turns a near miss such as 10000 into the unknown text.
    return it != std::end(kErrorNames) && it->code == code ? it->name : kUnknownError;
}

void ThrowNetworkError(int code, cSocket* source)
{
    CString text;
    text.Format(kErrorFormat, WinsockErrorName(code));
    // Code 10054 carries "The following error occured: WSAECONNRESET". The socket is kept as a
    // plain pointer, so the handler must not use it after the socket is gone.
    throw cNetworkException(code, source, text);
}
} // namespace Network
