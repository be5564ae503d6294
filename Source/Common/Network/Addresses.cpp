// Winsock start, address texts and local address queries.
#include "Common/Network/Addresses.h"
#include "Common/Network/NetworkException.h"

#include <atomic>

namespace Network
{
namespace
{
// Starts Winsock, lists this machine's IPv4 addresses and formats them as text. There are two
// query paths, the interface list and the host name, and both call StartNetwork first. The
// host-name path throws on failure, while GetLocalInterfaces returns -1 if its query fails.
constexpr uint16_t kWinsockVersion = 0x0002; // 2.0: low byte major, high byte minor
constexpr const char* kVersionText =
    "The following error occured: Requested version not supported.\nYou may need an updated network driver";
constexpr int kHostNameLength = 80;

std::atomic<bool> g_StartPending{true};

std::vector<uint32_t> HostAddresses()
{
    StartNetwork();
    char name[kHostNameLength];
    std::vector<uint32_t> addresses;
    // The look-up runs only once the name is known, and a failure of either call throws.
    if (Winsock::gethostname(name, sizeof(name)) != 0 || Winsock::GetHostAddresses(name, addresses) != 0)
        ThrowNetworkError(Winsock::WSAGetLastError(), nullptr);
    return addresses;
}
} // namespace

void StartNetwork()
{
    // exchange returns the old value, so a single caller gets past this line, even with several
    // threads.
    if (!g_StartPending.exchange(false))
        return;
    uint16_t granted = 0;
    if (Winsock::WSAStartup(kWinsockVersion, &granted) != 0)
        throw cNetworkException(0, nullptr, kVersionText);
    // WSAStartup can succeed while granting another version. That start still counts, so it is
    // paired with WSACleanup before the throw.
    if (granted != kWinsockVersion)
    {
        Winsock::WSACleanup();
        throw cNetworkException(0, nullptr, kVersionText);
    }
}

CString FormatIPv4(uint32_t address)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&address);
    CString text;
    text.Format("%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
    return text;
}

CString FormatSocketAddress(const tSocketAddress& address)
{
    return FormatIPv4(address.sin_addr.s_addr);
}

void ClassifyInterfaces(const std::vector<Winsock::INTERFACE_INFO>& entries, tLocalInterfaces& out)
{
    // Entries are appended and `out` is not cleared, so a reused record keeps its earlier
    // addresses.
    for (const Winsock::INTERFACE_INFO& entry : entries)
    {
        if (entry.iiAddress == 0 || !(entry.iiFlags & Winsock::IFF_UP))
            continue;
        if (entry.iiFlags & Winsock::IFF_POINTTOPOINT)
            out.pointToPoint.push_back(entry.iiAddress);
        else if (!(entry.iiFlags & Winsock::IFF_LOOPBACK))
            out.lan.push_back(entry.iiAddress);
    }
}

int GetLocalInterfaces(tLocalInterfaces& out)
{
    StartNetwork();
    std::vector<Winsock::INTERFACE_INFO> entries;
    if (Winsock::GetInterfaceList(entries) != 0)
        return -1;
    ClassifyInterfaces(entries, out);
    return 0;
}

int LocalAddressCount()
{
    return static_cast<int>(HostAddresses().size());
}

uint32_t LocalAddress(int index)
{
    const std::vector<uint32_t> addresses = HostAddresses();
    // Each call looks the host up afresh, so an index taken from an earlier LocalAddressCount may
    // no longer fit. Out of range gives 0.
    return index >= 0 && index < static_cast<int>(addresses.size()) ? addresses[index] : 0;
}

CString LocalAddressText(int index)
{
    const std::vector<uint32_t> addresses = HostAddresses();
    if (index < 0 || index >= static_cast<int>(addresses.size()))
        return CString();
    return FormatIPv4(addresses[index]);
}
} // namespace Network
