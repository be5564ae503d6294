// The hosting side of game discovery: announces a game on the local network.
//
// The announcement is one raw datagram: the host's first LAN address (4 bytes,
// network order), then the text with its terminator. It goes to the
// broadcast address on the finder port on every tick of the broadcast
// interface, about 20 times a second. A host with no LAN address announces
// nothing; one announcing to a loopback broadcast address (two copies on one
// machine) announces 127.0.0.1.
#pragma once

#include "Common/Network/Addresses.h"
#include "Common/Network/GameNetBase.h"
#include "Common/Network/RawInterfaces.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace Network
{
class cGameBeacon : public cGameNetBase<cSocketUser>
{
public:
    using tInterfaceQuery = std::function<int(tLocalInterfaces&)>;

    cGameBeacon();
    ~cGameBeacon() override;

    // Port in network byte order. Throws cNetworkError when the thread cannot start.
    void Start(const char* text, uint16_t port);
    bool IsAnnouncing() const { return m_Interface != nullptr; }
    const std::vector<uint8_t>& Announcement() const { return m_Announcement; }

    // Seams: the local address list and the broadcast destination.
    void SetInterfaceQuery(tInterfaceQuery query) { m_InterfaceQuery = std::move(query); }
    void SetBroadcastAddress(uint32_t address) { m_BroadcastAddress = address; }

    void Tick() override;
    bool OnError(const cNetworkException&, int) override { return false; }

private:
    tInterfaceQuery m_InterfaceQuery;
    uint32_t m_BroadcastAddress = kLimitedBroadcast;
    std::vector<uint8_t> m_Announcement;
    std::unique_ptr<cInterface_Broadcast> m_Interface;
    std::atomic<bool> m_SendFailureLogged{false};
};
} // namespace Network
