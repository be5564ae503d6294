// The broadcast sender and the datagram listener of game discovery.
#include "Common/Network/RawInterfaces.h"
#include "Common/Network/FrameSplitter.h"
#include "Common/Network/NetworkException.h"

#include <algorithm>

namespace Network
{
// Sends unframed datagrams to a broadcast address, and listens for datagrams while giving each
// sending host a small peer id. In both classes Start stores the port before the thread begins,
// because OnThreadStart reads it there to open the socket. A datagram read by the listener is
// matched to a peer under m_PeerMutex; the owner then hears OnClientAdded if the host is new, and
// OnData with the bytes.
cInterface_Broadcast::~cInterface_Broadcast()
{
    StopThread();
}

void cInterface_Broadcast::Start(uint16_t port)
{
    m_Port = port;
    StartThread();
}

int cInterface_Broadcast::Send(const void* data, int length)
{
    // The pointer stays null until OnThreadStart has run, so a send before that returns 0.
    return m_Socket ? m_Socket->Send(data, length) : 0;
}

void cInterface_Broadcast::OnThreadStart()
{
    m_Socket = CreateSocket(nullptr);
    // A socket may not address a broadcast destination without this option, so it is set before
    // Connect. Connect then fixes the destination, which is why Send passes no address.
    m_Socket->EnableBroadcast();
    m_Socket->Connect(MakeSocketAddress(m_BroadcastAddress, m_Port));
}

cInterface_UDP_Beholder::cInterface_UDP_Beholder(cSocketUser* owner)
    : cInterface(owner), m_Buffer(kReceiveBufferBytes)
{
}

cInterface_UDP_Beholder::~cInterface_UDP_Beholder()
{
    StopThread();
}

void cInterface_UDP_Beholder::Start(uint16_t port)
{
    m_Port = port;
    m_LastPeerId = 0;
    StartThread();
}

uint16_t cInterface_UDP_Beholder::BoundPort()
{
    tSocketAddress address{};
    if (m_Socket)
        m_Socket->GetSockName(address);
    // Without a socket the zeroed address gives port 0.
    return address.sin_port;
}

void cInterface_UDP_Beholder::RemovePeer(int peerId)
{
    std::lock_guard<std::mutex> lock(m_PeerMutex);
    m_Peers.erase(std::remove_if(m_Peers.begin(), m_Peers.end(), [&](const tPeer& p) { return p.id == peerId; }),
                  m_Peers.end());
}

// Tries each id once, starting after the last one given out and wrapping at the top: after 5 comes
// 5 % 127 + 1 = 6, after 127 comes 127 % 127 + 1 = 1. The caller must hold m_PeerMutex, since the
// list is read without locking here.
int cInterface_UDP_Beholder::NextPeerId() const
{
    for (int step = 1; step <= kMaxPeerId; ++step)
    {
        const int candidate = (m_LastPeerId + step - 1) % kMaxPeerId + 1;
        if (std::none_of(m_Peers.begin(), m_Peers.end(), [&](const tPeer& p) { return p.id == candidate; }))
            return candidate;
    }
    return 0;
}

void cInterface_UDP_Beholder::OnThreadStart()
{
    const tSocketAddress address = MakeSocketAddress(0, m_Port);
    // Shared, so that two copies of the program on one machine both hear the beacons.
    m_Socket = CreateSocket(&address, true);
}

void cInterface_UDP_Beholder::OnRead(Winsock::WSAEVENT, cSocket* socket)
{
    tSocketAddress from{};
    const int received = socket->ReceiveFrom(m_Buffer.data(), static_cast<int>(m_Buffer.size()), from);
    int id = 0;
    bool added = false;
    {
        std::lock_guard<std::mutex> lock(m_PeerMutex);
        // The port is not compared, so a host sending from a second port keeps its id, and its
        // record keeps the address first seen.
        auto it = std::find_if(m_Peers.begin(), m_Peers.end(),
                               [&](const tPeer& p) { return p.address.sin_addr.s_addr == from.sin_addr.s_addr; });
        if (it != m_Peers.end())
            id = it->id;
        else
        {
            id = NextPeerId();
            if (id == 0)
                return; // 127 hosts at once: the newest is not listed
            m_LastPeerId = id;
            m_Peers.push_back({from, id});
            added = true;
        }
    }
    // The handlers run after the lock is released: the mutex is not recursive, so a handler that
    // calls RemovePeer under it would deadlock.
    if (added)
        m_Owner->OnClientAdded(id, from);
    m_Owner->OnData(id, m_Buffer.data(), received);
}
} // namespace Network
