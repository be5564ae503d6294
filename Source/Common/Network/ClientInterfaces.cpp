// The framed UDP and TCP clients.
#include "Common/Network/ClientInterfaces.h"
#include "Common/Network/NetworkException.h"

namespace Network
{
// Runs one socket to a single server: Start fixes the server's address and then starts the thread,
// and OnThreadStart creates the socket. Received bytes go straight into the splitter's buffer, and
// whole frames come back through Deliver to the owner. Raw data to send is first appended to a
// send buffer and then takes the transport's own Send.
cInterface_TSP_Client::~cInterface_TSP_Client()
{
    StopThread();
}

void cInterface_TSP_Client::Start(uint32_t address, uint16_t port)
{
    // The address is stored before the thread starts, because OnThreadStart uses it at once to
    // connect or to send the first frame.
    m_ServerAddress = MakeSocketAddress(address, port);
    StartThread();
}

void cInterface_TSP_Client::Start(const char* addressText, uint16_t port)
{
    tSocketAddress address{};
    if (Winsock::WSAStringToAddressA(addressText, &address) != 0)
        ThrowNetworkError(Winsock::WSAGetLastError(), nullptr);
    Start(address.sin_addr.s_addr, port);
}

bool cInterface_TSP_Client::Send(const void* data, size_t length)
{
    cSendBuffer* buffer = AcquireSendBuffer();
    AppendToBuffer(buffer, data, length);
    return Send(buffer);
}

CString cInterface_TSP_Client::ServerAddressText() const
{
    char text[32];
    uint32_t length = sizeof(text);
    if (Winsock::WSAAddressToStringA(&m_ServerAddress, text, &length) != 0)
        return CString();
    return CString(text);
}

void cInterface_TSP_Client::Deliver(const uint8_t* start, size_t length, int)
{
    m_Owner->OnData(0, start, static_cast<int>(length));
}

void cInterface_UDP_Client::OnThreadStart()
{
    m_Socket = CreateSocket(nullptr);
    Send(nullptr, 0); // an empty frame registers this client with the server
}

void cInterface_UDP_Client::OnRead(Winsock::WSAEVENT, cSocket* socket)
{
    tSocketAddress from{};
    int received;
    try
    {
        received = socket->ReceiveFrom(m_Splitter.WritePosition(), static_cast<int>(m_Splitter.FreeRoom()), from);
    }
    catch (const cNetworkException& error)
    {
        // Would-block only means that no datagram is waiting, so the read ends quietly; other
        // errors go on to the caller.
        if (error.code == Winsock::WSAEWOULDBLOCK)
            return;
        throw;
    }
    // Address and port must both match. The splitter is not told about a foreign datagram's bytes,
    // so the next receive overwrites them.
    if (from.sin_addr.s_addr != m_ServerAddress.sin_addr.s_addr || from.sin_port != m_ServerAddress.sin_port)
    {
        ++m_ForeignDatagrams;
        return;
    }
    SplitDatagram(m_Splitter, static_cast<size_t>(received), 0);
}

bool cInterface_UDP_Client::OnError(const cNetworkException& error, cSocket*)
{
    // On a datagram socket a reset reports that an earlier send found no listener, so it is
    // answered with true without asking the owner.
    return error.code == Winsock::WSAECONNRESET || m_Owner->OnError(error, -1);
}

bool cInterface_UDP_Client::Send(cSendBuffer* buffer)
{
    return SendFrame(buffer, m_Socket, &m_ServerAddress);
}

void cInterface_TCP_Client::OnThreadStart()
{
    m_Socket = CreateSocket(nullptr);
    m_Socket->Connect(m_ServerAddress); // would-block is the normal answer
}

void cInterface_TCP_Client::OnRead(Winsock::WSAEVENT, cSocket* socket)
{
    const int received = socket->Receive(m_Splitter.WritePosition(), static_cast<int>(m_Splitter.FreeRoom()));
    // The check also keeps a negative result from turning into a huge size_t.
    if (received > 0)
        SplitStream(m_Splitter, static_cast<size_t>(received), 0);
}

void cInterface_TCP_Client::OnClose(Winsock::WSAEVENT, cSocket*)
{
    m_Owner->OnClientDropped(-1);
}

bool cInterface_TCP_Client::Send(cSendBuffer* buffer)
{
    return SendFrame(buffer, m_Socket, nullptr);
}
} // namespace Network
