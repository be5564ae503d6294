// The unframed interfaces of game discovery: a broadcast sender (the
// beacon's) and a datagram listener that tells its peers apart by IPv4
// address alone (the finder's).
#pragma once

#include "Common/Network/Interface.h"

#include <mutex>
#include <vector>

namespace Network
{
// The default broadcast destination, the limited broadcast address
// 255.255.255.255 (network order).
inline constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;

class cInterface_Broadcast : public cInterface
{
public:
    using cInterface::cInterface;
    ~cInterface_Broadcast() override;

    // Port in network byte order.
    void Start(uint16_t port);
    // Where the datagrams go (network order); a test points it at loopback.
    void SetBroadcastAddress(uint32_t address) { m_BroadcastAddress = address; }
    // Sends one unframed datagram; 0 on failure.
    int Send(const void* data, int length);

    int GetSocketType() const override { return kDatagramSocket; }
    void OnThreadStart() override;

private:
    cSocket* m_Socket = nullptr;
    uint16_t m_Port = 0;
    uint32_t m_BroadcastAddress = kLimitedBroadcast;
};

// Peer ids run from 1 to 127 and are reused once their peer is removed, so
// that a long search never hands out an id that records treat as special.
class cInterface_UDP_Beholder : public cInterface
{
public:
    static constexpr int kMaxPeerId = 127;

    explicit cInterface_UDP_Beholder(cSocketUser* owner);
    ~cInterface_UDP_Beholder() override;

    // Port in network byte order (0: the system chooses; see BoundPort).
    void Start(uint16_t port);
    uint16_t BoundPort();
    void RemovePeer(int peerId);

    int GetSocketType() const override { return kDatagramSocket; }
    void OnThreadStart() override;
    void OnRead(Winsock::WSAEVENT event, cSocket* socket) override;

private:
    struct tPeer
    {
        tSocketAddress address;
        int id;
    };

    // The next free id after the last one given out; 0 when all are taken.
    int NextPeerId() const;

    cSocket* m_Socket = nullptr;
    uint16_t m_Port = 0;
    int m_LastPeerId = 0;
    std::mutex m_PeerMutex;
    std::vector<tPeer> m_Peers;
    std::vector<uint8_t> m_Buffer;
};
} // namespace Network
