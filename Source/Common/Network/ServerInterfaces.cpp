// The framed UDP and TCP servers.
#include "Common/Network/ServerInterfaces.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkLog.h"

#include <algorithm>

namespace Network
{
namespace
{
// Runs the framed UDP and TCP servers over a common table of clients, guarded by the recursive
// m_Lock. A new peer, known by its first datagram or its accepted connection, passes through
// AdmitClient, which gives it an id and tells the owner. Bytes received later go through a frame
// splitter, and Deliver hands the payload to the owner. When a client is dropped, the owner is
// told first, then the record is removed, and for TCP the socket is closed last.
bool SameEndpoint(const tSocketAddress& a, const tSocketAddress& b)
{
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}
} // namespace

cInterface_TSP_Server::~cInterface_TSP_Server()
{
    StopThread();
}

void cInterface_TSP_Server::Start(uint16_t port)
{
    // Must be set before the thread starts, since OnThreadStart binds the socket to it.
    m_BindAddress = MakeSocketAddress(m_BindIPv4, port);
    StartThread();
}

uint16_t cInterface_TSP_Server::BoundPort()
{
    tSocketAddress address{};
    if (m_Socket)
        m_Socket->GetSockName(address);
    return address.sin_port;
}

bool cInterface_TSP_Server::Send(int clientId, const void* data, size_t length)
{
    // The buffer passes to the virtual Send, which either releases it for an unknown client or
    // hands it to SendFrame, so it is not released here.
    cSendBuffer* buffer = AcquireSendBuffer();
    AppendToBuffer(buffer, data, length);
    return Send(clientId, buffer);
}

bool cInterface_TSP_Server::GetClientAddress(int clientId, tSocketAddress& address)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const tClient* client = FindClient(clientId);
    if (client)
        address = client->address;
    return client != nullptr;
}

void cInterface_TSP_Server::Deliver(const uint8_t* start, size_t length, int clientId)
{
    m_Owner->OnData(clientId, start, static_cast<int>(length));
}

// Returns a pointer into m_Clients, which goes stale as soon as a record is added or removed.
// Callers hold m_Lock for as long as they use it; the two lookups below follow the same rule.
cInterface_TSP_Server::tClient* cInterface_TSP_Server::FindClient(int clientId)
{
    auto it = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const tClient& c) { return c.id == clientId; });
    return it == m_Clients.end() ? nullptr : &*it;
}

cInterface_TSP_Server::tClient* cInterface_TSP_Server::FindClientBySocket(const cSocket* socket)
{
    auto it = std::find_if(m_Clients.begin(), m_Clients.end(), [&](const tClient& c) { return c.socket == socket; });
    return it == m_Clients.end() ? nullptr : &*it;
}

cInterface_TSP_Server::tClient* cInterface_TSP_Server::FindClientByAddress(const tSocketAddress& address)
{
    auto it = std::find_if(m_Clients.begin(), m_Clients.end(),
                           [&](const tClient& c) { return SameEndpoint(c.address, address); });
    return it == m_Clients.end() ? nullptr : &*it;
}

// With ids 0, 1 and 3 in use this gives 2. With 0 to 127 all in use it gives 128, which
// AdmitClient takes as a refusal. The caller holds m_Lock, so that the id is still free when the
// record is appended.
int cInterface_TSP_Server::LowestFreeId()
{
    int id = 0;
    while (id < kClientIdLimit && FindClient(id))
        ++id;
    return id;
}

bool cInterface_TSP_Server::AdmitClient(cSocket* socket, const tSocketAddress& address)
{
    int id;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        id = LowestFreeId();
        if (id >= kClientIdLimit)
            return false;
        // A TCP read can end in the middle of a frame, so each connection needs its own place for
        // the unfinished bytes. Datagram clients come with a null socket and share the server's
        // one splitter.
        auto splitter = socket ? std::make_unique<cFrameSplitter>() : nullptr;
        m_Clients.push_back({id, socket, address, std::move(splitter)});
    }
    LogLine(kProgLog, "Add Client: %d", id);
    // The record is already in the table, so the owner can send to the new id from inside this
    // handler. The lock taken above has been released by now.
    m_Owner->OnClientAdded(id, address);
    return true;
}

void cInterface_TSP_Server::RemoveClient(int clientId)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Clients.erase(std::remove_if(m_Clients.begin(), m_Clients.end(),
                                   [&](const tClient& c) { return c.id == clientId; }),
                    m_Clients.end());
}

void cInterface_UDP_Server::OnThreadStart()
{
    m_Socket = CreateSocket(&m_BindAddress);
}

int cInterface_UDP_Server::ClientIdAt(const tSocketAddress& address)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const tClient* client = FindClientByAddress(address);
    return client ? client->id : -1;
}

void cInterface_UDP_Server::OnRead(Winsock::WSAEVENT, cSocket* socket)
{
    tSocketAddress from{};
    int received;
    try
    {
        received = socket->ReceiveFrom(m_Splitter.WritePosition(), static_cast<int>(m_Splitter.FreeRoom()), from);
    }
    catch (const cNetworkException& error)
    {
        // Any other receive error (a client's machine that became
        // unreachable reports so) ends this read alone: passed on, it would
        // end the server's thread, and the game, for everyone.
        if (error.code != Winsock::WSAECONNRESET)
            return;
        // Windows reports this error on a UDP receive after an earlier datagram met a closed port.
        // If the address matches no client, the id is -1 and nothing is dropped.
        const int dropped = ClientIdAt(from);
        if (dropped >= 0)
        {
            LogLine(kProgLog, "Drop Client: %d", dropped);
            DropClient(dropped);
        }
        return;
    }
    // An empty datagram stops here, so it neither reaches a splitter nor admits a new client.
    if (received <= 0)
        return;
    const int clientId = ClientIdAt(from);
    // Id 0 is a valid client, hence the comparison with 0 and the use of -1 for unknown senders.
    if (clientId >= 0)
        SplitDatagram(m_Splitter, static_cast<size_t>(received), clientId);
    else if (!m_Closed)
        AdmitClient(nullptr, from); // the datagram that introduced the client is not delivered
}

bool cInterface_UDP_Server::OnError(const cNetworkException& error, cSocket*)
{
    // A connection reset returns true without asking the owner. Other errors go to the owner with
    // id -1, because the socket is shared and the error belongs to no single client.
    return error.code == Winsock::WSAECONNRESET || m_Owner->OnError(error, -1);
}

bool cInterface_UDP_Server::Send(int clientId, cSendBuffer* buffer)
{
    tSocketAddress address{};
    if (!GetClientAddress(clientId, address))
    {
        // This method owns the buffer until SendFrame takes it, so the early return has to give it
        // back.
        ReleaseSendBuffer(buffer);
        return false;
    }
    return SendFrame(buffer, m_Socket, &address);
}

void cInterface_UDP_Server::DropClient(int clientId)
{
    // The owner is told while the record still exists, so its handler can still look up the
    // client's address. All of this runs on the calling thread, since the shared socket stays
    // open.
    m_Owner->OnClientDropped(clientId);
    RemoveClient(clientId);
}

void cInterface_TCP_Server::OnThreadStart()
{
    m_Socket = CreateSocket(&m_BindAddress);
    m_Socket->Listen();
}

void cInterface_TCP_Server::OnAccept(Winsock::WSAEVENT, cSocket* socket)
{
    tSocketAddress address{};
    cSocket* accepted = socket->Accept(address);
    // The connection is accepted even while the server is closed, because it has to be taken from
    // the listen queue before it can be closed.
    if (m_Closed)
    {
        accepted->Close();
        delete accepted;
        return;
    }
    try
    {
        AddSocket(accepted->SelectEvents(), this, accepted);
    }
    catch (const cNetworkException&)
    {
        // No room left in the socket table: this connection is refused, the others go on.
        accepted->Close();
        delete accepted;
        return;
    }
    accepted->GetPeerName(address);
    // Admission fails when all 128 ids are in use. The socket is in the table by now, so it must
    // leave through CloseClientSocket, unlike the two refusals above.
    if (!AdmitClient(accepted, address))
        CloseClientSocket(accepted);
}

void cInterface_TCP_Server::OnRead(Winsock::WSAEVENT, cSocket* socket)
{
    // Records change only on this thread, so the splitter stays valid unlocked;
    // the owner is called without the interface's lock held.
    cFrameSplitter* splitter = nullptr;
    int id = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (tClient* client = FindClientBySocket(socket))
        {
            splitter = client->splitter.get();
            id = client->id;
        }
    }
    if (!splitter)
        return;
    // New bytes are placed behind what earlier reads left over, so a frame cut between two reads
    // is completed here.
    const int received = socket->Receive(splitter->WritePosition(), static_cast<int>(splitter->FreeRoom()));
    if (received > 0)
        SplitStream(*splitter, static_cast<size_t>(received), id);
}

void cInterface_TCP_Server::OnClose(Winsock::WSAEVENT, cSocket* socket)
{
    int id = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (const tClient* client = FindClientBySocket(socket))
            id = client->id;
    }
    // A socket without a client record has nobody to announce, and is left as it is.
    if (id < 0)
        return;
    m_Owner->OnClientDropped(id);
    // The record goes before the socket is deleted, since Send takes the socket pointer from the
    // record.
    RemoveClient(id);
    CloseClientSocket(socket);
}

bool cInterface_TCP_Server::OnError(const cNetworkException& error, cSocket* socket)
{
    // Stays -1 for a socket that has no client record, such as the listening one.
    int id = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (const tClient* client = FindClientBySocket(socket))
            id = client->id;
    }
    return m_Owner->OnError(error, id);
}

bool cInterface_TCP_Server::Send(int clientId, cSendBuffer* buffer)
{
    // The lock is held until SendFrame returns. RemoveClient needs the same lock, so the interface
    // thread cannot remove the record and delete the socket in the middle of a send.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    const tClient* client = FindClient(clientId);
    if (!client)
    {
        ReleaseSendBuffer(buffer);
        return false;
    }
    return SendFrame(buffer, client->socket, nullptr);
}

void cInterface_TCP_Server::DropClient(int clientId)
{
    // Sockets leave the table only on the interface thread, which may be waiting on them.
    PostCommand(
        [](void* self, uint32_t id) -> uint32_t {
            static_cast<cInterface_TCP_Server*>(self)->DropClientNow(static_cast<int>(id));
            return 0;
        },
        this, static_cast<uint32_t>(clientId));
}

// Runs as the posted command and repeats the order of OnClose. If the client has left in the
// meantime, or was dropped twice, no record is found and nothing happens.
void cInterface_TCP_Server::DropClientNow(int clientId)
{
    cSocket* socket = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        if (const tClient* client = FindClient(clientId))
            socket = client->socket;
    }
    if (!socket)
        return;
    m_Owner->OnClientDropped(clientId);
    RemoveClient(clientId);
    CloseClientSocket(socket);
}

void cInterface_TCP_Server::CloseClientSocket(cSocket* socket)
{
    // Pending sends are dropped and the socket leaves the table before it is deleted, so that
    // neither is left referring to a destroyed object.
    DropPending(socket);
    RemoveSocket(socket, this);
    socket->Close();
    delete socket;
}
} // namespace Network
