// Start of the Winsock layer, IPv4 address texts and the machine's addresses.
#pragma once

#include "Common/Network/Socket.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

namespace Network
{
// Starts Winsock 2.0 once per process; a failed start is reported once and
// never retried. Throws cNetworkException when the version is refused.
void StartNetwork();

// "a.b.c.d" over the four bytes in memory order (network order gives the
// usual dotted form).
CString FormatIPv4(uint32_t address);
CString FormatSocketAddress(const tSocketAddress& address);

// The machine's IPv4 addresses: LAN interfaces first, point-to-point links
// apart; loopback interfaces are never listed.
struct tLocalInterfaces
{
    std::vector<uint32_t> lan;
    std::vector<uint32_t> pointToPoint;
};

// Sorts an interface list into tLocalInterfaces (down and zero addresses skipped).
void ClassifyInterfaces(const std::vector<Winsock::INTERFACE_INFO>& entries, tLocalInterfaces& out);
// Fills `out` from the machine's interfaces; -1 when the query fails.
int GetLocalInterfaces(tLocalInterfaces& out);

// Host-name based queries; a failed look-up throws with no source.
int LocalAddressCount();
uint32_t LocalAddress(int index);
CString LocalAddressText(int index);
} // namespace Network
