// Keeping the list of announced games.
#include "Common/Network/GameFinder.h"
#include "Common/Network/Addresses.h"
#include "Common/Network/NetworkException.h"

#include <cstring>

namespace Network
{
namespace
{
// Turns incoming datagrams into a list of announced games, one record per peer id. OnClientAdded
// creates a record that is not yet announced, OnData fills it and queues events for the main
// thread, and Tick removes records that have gone quiet. All three hold the finder's mutex, which
// is recursive, so PushEvent can take it again. The Current methods take no lock and rely on the
// caller holding it since FirstRecord.
constexpr size_t kAddressBytes = 4;
// The drop event of the finder concerns no one record.
constexpr uint8_t kDroppedEventId = 0;
} // namespace

cGameFinder::cGameFinder() : m_Clock(ProcessClockMs)
{
}

cGameFinder::~cGameFinder()
{
    // The thread must end before the base destructor deletes the records and events that its
    // handlers use.
    if (m_Interface)
        m_Interface->StopThread();
}

void cGameFinder::Start(uint16_t port)
{
    auto beholder = std::make_unique<cInterface_UDP_Beholder>(this);
    try
    {
        beholder->Start(port);
    }
    catch (const cNetworkException&)
    {
        return; // port in use or no network: the finder finds nothing
    }
    // Stored only after a successful start, so a non-null pointer means the finder is listening.
    m_Interface = std::move(beholder);
}

cGameFinder::cClient* cGameFinder::FindClient(int peerId)
{
    auto it = FindRecord(static_cast<uint8_t>(peerId));
    return it == m_Clients.end() ? nullptr : static_cast<cClient*>(*it);
}

void cGameFinder::OnClientAdded(int peerId, const tSocketAddress& address)
{
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    cClient* record = CreateClientRecord(static_cast<uint8_t>(peerId));
    record->address = address;
    record->lastSeen = m_Clock();
    m_Clients.push_back(record);
}

void cGameFinder::OnData(int peerId, const uint8_t* data, int length)
{
    if (length < static_cast<int>(kAddressBytes))
    {
        ++m_ShortDatagrams;
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    cClient* record = FindClient(peerId);
    if (!record)
        return;
    record->lastSeen = m_Clock();
    const char* text = reinterpret_cast<const char*>(data + kAddressBytes);
    const size_t room = static_cast<size_t>(length) - kAddressBytes;
    // strnlen stops at the terminator or at the end of the datagram, so a text without a
    // terminator is not read past its end. A 10-byte datagram leaves 6 bytes for text; one of 4
    // bytes gives an empty text.
    const CString announced(text, static_cast<int>(strnlen(text, room)));
    if (record->announced)
    {
        // A repeated text only refreshes lastSeen, which is already done above.
        if (announced == record->text)
            return;
        PushEvent(new Events::cClientDropped(kDroppedEventId));
    }
    else
    {
        // The announced address replaces the sender's, while the port stays the one the datagram
        // came from.
        std::memcpy(&record->address.sin_addr.s_addr, data, kAddressBytes);
        record->announced = true;
    }
    record->text = announced;
    PushEvent(new Events::cClientAdded(record->clientId));
}

void cGameFinder::Tick()
{
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    const uint32_t now = m_Clock();
    for (auto it = m_Clients.begin(); it != m_Clients.end();)
    {
        auto* record = static_cast<cClient*>(*it);
        if (!HasPassed(now, record->lastSeen + kExpiryMs))
        {
            ++it;
            continue;
        }
        PushEvent(new Events::cClientDropped(kDroppedEventId));
        if (m_Interface)
            m_Interface->RemovePeer(record->clientId);
        // Erasing a list node invalidates iterators to it, so a read position resting here moves
        // on first.
        if (m_ClientPosition == it)
            ++m_ClientPosition;
        delete record;
        it = m_Clients.erase(it);
    }
}

uint32_t cGameFinder::CurrentAddress() const
{
    const auto* record = static_cast<const cClient*>(CurrentRecord());
    return record ? record->address.sin_addr.s_addr : 0;
}

CString cGameFinder::CurrentDisplayText() const
{
    const auto* record = static_cast<const cClient*>(CurrentRecord());
    if (!record)
        return CString();
    CString text = record->text;
    text += "(";
    text += FormatSocketAddress(record->address);
    text += ")";
    return text;
}
} // namespace Network
