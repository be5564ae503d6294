// Building and broadcasting the game announcement.
#include "Common/Network/GameBeacon.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/NetworkLog.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace Network
{
namespace
{
constexpr uint32_t kLoopbackNet = 127;

bool IsLoopbackBroadcast(uint32_t networkOrder) { return (ntohl(networkOrder) >> 24) == kLoopbackNet; }
} // namespace

cGameBeacon::cGameBeacon() : m_InterfaceQuery(GetLocalInterfaces)
{
}

cGameBeacon::~cGameBeacon()
{
    if (m_Interface)
        m_Interface->StopThread();
}

void cGameBeacon::Start(const char* text, uint16_t port)
{
    tLocalInterfaces interfaces;
    const bool lan = m_InterfaceQuery(interfaces) == 0 && !interfaces.lan.empty();
    const bool loopback = IsLoopbackBroadcast(m_BroadcastAddress);
    // Without a LAN there is no one to announce to, unless the announcement stays on this machine.
    if (!lan && !loopback)
        return;
    const uint32_t address = loopback ? htonl(INADDR_LOOPBACK) : interfaces.lan.front();
    const size_t textLength = std::strlen(text);
    m_Announcement.resize(sizeof(address) + textLength + 1);
    std::memcpy(m_Announcement.data(), &address, sizeof(address));
    std::memcpy(m_Announcement.data() + sizeof(address), text, textLength + 1);

    auto broadcast = std::make_unique<cInterface_Broadcast>(this);
    broadcast->SetBroadcastAddress(m_BroadcastAddress);
    m_Interface = std::move(broadcast); // set before the thread's first tick
    try
    {
        m_Interface->Start(port);
    }
    catch (const cNetworkError&)
    {
        m_Interface.reset();
        throw;
    }
}

void cGameBeacon::Tick()
{
    const int length = static_cast<int>(m_Announcement.size());
    if (m_Interface->Send(m_Announcement.data(), length) == length || m_SendFailureLogged)
        return;
    // About 20 sends a second: one line says it, not a flood.
    m_SendFailureLogged = true;
    LogLine(kProgLog, "The game announcement could not be sent; the game is found by its address only");
}
} // namespace Network
