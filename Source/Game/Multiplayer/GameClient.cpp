// The client's connection, records and system messages.
#include "Game/Multiplayer/GameClient.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/SystemMessages.h"

#include <mutex>

namespace Network
{
namespace
{
using tLock = std::lock_guard<std::recursive_mutex>;

// The everyone record (255) and this player's own record before the welcome (254) lie above the
// bound, so counts, indexes and player lists skip both.
bool IsOrdinary(const cClientRoot* record)
{
    return record->clientId <= kHighestClientId;
}

// Type byte and body: what a message takes in a turn entry, after its target byte.
size_t EncodedSize(const cNetworkMessage& message)
{
    // The buffer keeps its capacity from one call to the next, and each thread has its own, so
    // measuring needs no lock.
    thread_local tByteVector bytes;
    bytes.clear();
    cWriteCursor cursor(bytes);
    message.WriteType(cursor);
    message.Write(cursor);
    return bytes.size();
}

// A turn's sender unit opens with the sender id and the entry count.
constexpr size_t kUnitHeaderBytes = 3;
} // namespace

// The queue holds one reference for each message, so whatever was still unsent for a client is
// released along with its record.
cGameClient::cClient::~cClient()
{
    for (cNetworkMessage* message : queued)
        message->Release();
}

// The session's send callback looks at m_Transport at the moment of sending, so a packet sent
// while there is no transport is simply dropped. m_LastReceive reads m_Clock, which works because
// m_Clock is declared before it and so is initialised first.
cGameClient::cGameClient(tClock clock, tClientTransportFactory makeTransport)
    : m_Clock(clock ? std::move(clock) : tClock(ProcessClockMs)),
      m_Session([this](const tByteVector& packet) {
          if (m_Transport)
              m_Transport->Send(packet.data(), packet.size());
      }),
      m_OwnId(kSelfBeforeId), m_LastReceive(m_Clock()),
      m_MakeTransport(makeTransport ? std::move(makeTransport) : tClientTransportFactory(MakeUdpClientTransport))
{
}

// When a derived destructor has already disconnected, the transport is gone and this call returns
// at once.
cGameClient::~cGameClient()
{
    Disconnect();
}

void cGameClient::Disconnect()
{
    if (!m_Transport)
        return;
    {
        tLock lock(GetMutex());
        // The server drops the client at once; a lost goodbye leaves it to the silence watch.
        m_Session.SendFinal(cClientClose(), m_Clock());
    }
    // Not under the mutex: the transport's thread may be waiting for it.
    m_Transport->Stop();
    tLock lock(GetMutex());
    // The reset is back under the mutex because the session's send callback tests and uses this
    // pointer.
    m_Transport.reset();
}

// Puts the two fixed records in their places: everyone at the front, this player second.
// EveryoneRecord and LocalRecord go by position alone, so nothing may be inserted before them or
// remove them. Repeated calls add nothing, since m_OwnId and the local record's id are changed
// together.
void cGameClient::EnsureRecords()
{
    if (!FindClient(kEveryone))
        m_Clients.push_front(new cClient(kEveryone));
    if (!FindClient(static_cast<uint8_t>(m_OwnId)))
    {
        auto second = std::next(m_Clients.begin());
        m_Clients.insert(second, new cClient(static_cast<uint8_t>(m_OwnId)));
    }
}

void cGameClient::Connect(const char* addressText, uint16_t port)
{
    tSocketAddress address{};
    // An address that cannot be read is reported with the same event as a transport that cannot
    // start.
    if (Winsock::WSAStringToAddressA(addressText, &address) != 0)
    {
        PushEventFront(new Events::cFatalError(kNoNetwork));
        return;
    }
    ConnectToAddress(address.sin_addr.s_addr, port);
}

// A call while a transport exists only makes sure of the records. Start runs outside the mutex,
// because the transport's thread may deliver data meanwhile and OnData needs it. After a failed
// start the transport is discarded, so a later call can try again.
void cGameClient::ConnectToAddress(uint32_t address, uint16_t port)
{
    {
        tLock lock(GetMutex());
        EnsureRecords();
        if (m_Transport)
            return;
        m_Transport = m_MakeTransport(*this);
    }
    try
    {
        m_Transport->Start(address, port);
    }
    catch (const cNetworkException&)
    {
        tLock lock(GetMutex());
        m_Transport.reset();
        PushEventFront(new Events::cFatalError(kNoNetwork));
    }
}

void cGameClient::WaitConnected(uint32_t milliseconds) const
{
    if (!m_Connected.Wait(milliseconds))
        throw cTimeOut();
}

void cGameClient::Reconnect()
{
    tLock lock(GetMutex());
    // The id and the local record's id must change together: otherwise EnsureRecords would not
    // find the record by m_OwnId and would insert a second one. LocalRecord also needs the two
    // fixed records to exist already.
    m_OwnId = kSelfBeforeId;
    LocalRecord().clientId = kSelfBeforeId;
    m_Session.Reset();
    m_LastReceive = m_Clock();
    if (m_Transport)
        m_Transport->Send(nullptr, 0);
}

cGameClient::cClient* cGameClient::FindClient(uint8_t clientId)
{
    auto it = FindRecord(clientId);
    return it == m_Clients.end() ? nullptr : static_cast<cClient*>(*it);
}

cGameClient::cClient& cGameClient::EveryoneRecord()
{
    return *static_cast<cClient*>(m_Clients.front());
}

cGameClient::cClient& cGameClient::LocalRecord()
{
    // Valid only once EnsureRecords has run; with fewer than two records there is nothing here to
    // dereference.
    return *static_cast<cClient*>(*std::next(m_Clients.begin()));
}

int cGameClient::OrdinaryRecordCount()
{
    int count = 0;
    for (const cClientRoot* record : m_Clients)
        count += IsOrdinary(record) ? 1 : 0;
    return count;
}

size_t cGameClient::UnitBudget()
{
    // During a game the count taken at its start is used, so the budget stays the same when
    // players drop out. Before that it follows the current list.
    return SenderUnitBudget(m_InGame ? m_ClientsAtStart : OrdinaryRecordCount());
}

void cGameClient::SetAuxiliaryClientInfo(const cVantrelClientInfo& info)
{
    tLock lock(GetMutex());
    EnsureRecords();
    // One copy serves both the local record and the queued message, so the caller's object is not
    // kept. Before the welcome the message carries the provisional id 254.
    cVantrelClientInfo* copy = cVantrelClientInfo::CopyConstruct(info);
    LocalRecord().SetDescription(copy);
    m_Session.QueueReliable(new cSetAuxiliaryClientInfo(copy, static_cast<uint8_t>(m_OwnId)));
}

void cGameClient::SendSysChat(const CString& text)
{
    tLock lock(GetMutex());
    m_Session.QueueReliable(new cSysChat(static_cast<uint8_t>(m_OwnId), text.GetString(),
                                         static_cast<uint32_t>(text.GetLength())));
}

bool cGameClient::QueueMessage(uint8_t target, cNetworkMessage* message)
{
    tLock lock(GetMutex());
    cClient* record = FindClient(target);
    // The message must fit into a turn on its own: unit header, target byte, then type and body.
    // With a budget of 100 bytes an encoded size of 96 just fits (3 + 1 + 96) and 97 is refused.
    // WriteEntries stops at the first message that does not fit, so an oversized one would block
    // the queue for good.
    if (!record || kUnitHeaderBytes + 1 + EncodedSize(*message) > UnitBudget())
    {
        message->Release();
        return false;
    }
    // The caller's reference now belongs to the queue, until ReleaseSent or the record's
    // destructor releases it.
    record->queued.push_back(message);
    return true;
}

int cGameClient::RecordCount()
{
    tLock lock(GetMutex());
    return static_cast<int>(m_Clients.size());
}

bool cGameClient::GetDescription(cClient* record, cVantrelClientInfo& out)
{
    if (!record || !record->description)
        return false;
    out.CopyFrom(*record->description);
    return true;
}

bool cGameClient::GetLocalDescription(cVantrelClientInfo& out)
{
    tLock lock(GetMutex());
    // Before EnsureRecords has run there is no second record, so the size is tested before
    // LocalRecord is used.
    return m_Clients.size() > 1 && GetDescription(&LocalRecord(), out);
}

bool cGameClient::GetDescriptionById(uint8_t clientId, cVantrelClientInfo& out)
{
    tLock lock(GetMutex());
    return GetDescription(FindClient(clientId), out);
}

bool cGameClient::GetDescriptionByIndex(int index, cVantrelClientInfo& out)
{
    tLock lock(GetMutex());
    for (cClientRoot* record : m_Clients)
        if (IsOrdinary(record) && index-- == 0)
            return GetDescription(static_cast<cClient*>(record), out);
    return false;
}

std::vector<cGameClient::tPlayer> cGameClient::GetPlayers()
{
    tLock lock(GetMutex());
    std::vector<tPlayer> players;
    for (const cClientRoot* record : m_Clients)
    {
        if (!IsOrdinary(record))
            continue;
        // A player whose description has not arrived is still listed, with a null one. The copies
        // are made under the mutex, so the caller can read them without it.
        players.push_back({record->clientId, std::unique_ptr<cVantrelClientInfo>(
                                                 record->description
                                                     ? cVantrelClientInfo::CopyConstruct(*record->description)
                                                     : nullptr)});
    }
    return players;
}

void cGameClient::Tick()
{
    tLock lock(GetMutex());
    const uint32_t now = m_Clock();
    if (m_InGame)
        TickGame(now);
    // Reliable messages are ticked only after the welcome, so no acknowledgement failure is
    // reported from here while still connecting.
    if (m_Connected.IsSet() && !m_Session.TickReliable(now))
        PushBoundedEvent(new Events::cAckFailed(kEveryone));
}

bool cGameClient::OnError(const cNetworkException& error, int)
{
    PushEvent(new Events::cFatalError(error.text));
    return false;
}

void cGameClient::OnData(int, const uint8_t* data, int length)
{
    tLock lock(GetMutex());
    // The time is taken before the length test, so even an empty packet counts as a sign of life.
    // The test itself must come before data[0] is read.
    m_LastReceive = m_Clock();
    if (length <= 0)
        return;
    if (data[0] == kSystemPacket)
        ReceiveSystem(data, static_cast<size_t>(length));
    else if (data[0] == kTurnPacket && m_InGame)
        ReceiveFrame(data, static_cast<size_t>(length));
}

void cGameClient::ReceiveSystem(const uint8_t* data, size_t length)
{
    const tSystemPacket packet = ParseSystemPacket(data, length);
    // The session sees every system packet first, and only a message it returns as eRun takes
    // effect. Run gets a reference into `packet`, so whatever must outlive this call needs a
    // reference of its own.
    if (m_Session.Receive(packet, m_Clock()) == cPeerSession::eIncoming::eRun)
        Run(*packet.message.Get());
}

void cGameClient::Welcome(const cGameClientInit& init)
{
    // An id above the ordinary range could clash with 254 or 255; such a welcome is ignored and
    // the client stays unconnected.
    if (init.newClientId > kHighestClientId)
        return;
    m_OwnId = init.newClientId;
    // Renamed before the entries are read, so that FindClient recognises this player's own entry
    // below and skips it.
    LocalRecord().clientId = init.newClientId;
    // Read from last to first, so the message's last entry comes first among the other players.
    for (auto it = init.entries.rbegin(); it != init.entries.rend(); ++it)
    {
        if (it->clientId > kHighestClientId || FindClient(it->clientId))
            continue;
        auto* record = new cClient(it->clientId);
        if (it->record)
        {
            // The message drops its reference when it goes, so the record needs one of its own.
            it->record->AddRef();
            record->SetDescription(static_cast<cVantrelClientInfo*>(it->record));
        }
        m_Clients.push_back(record);
    }
    // Set last, so that whoever WaitConnected lets go finds the list already filled.
    m_Connected.Set();
}

void cGameClient::Run(cNetworkMessage& message)
{
    switch (message.GetType())
    {
    case cGameClientInit::kTypeId:
        if (!m_Connected.IsSet())
            Welcome(static_cast<const cGameClientInit&>(message));
        return;
    case cGameClientAdded::kTypeId:
    {
        const uint8_t id = static_cast<const cGameClientAdded&>(message).clientId;
        if (id > kHighestClientId || FindClient(id))
            return;
        m_Clients.push_back(new cClient(id));
        PushEvent(new Events::cClientAdded(id));
        return;
    }
    case cGameClientDropped::kTypeId:
    {
        const uint8_t id = static_cast<const cGameClientDropped&>(message).clientId;
        auto it = FindRecord(id);
        // The own record is never removed, because LocalRecord relies on the second place in the
        // list.
        if (id > kHighestClientId || it == m_Clients.end() || id == m_OwnId)
            return;
        // The event is made before the delete, while the description can still be read. A client
        // without a description leaves without an event.
        if ((*it)->description)
            PushEvent(new Events::cClientDropped(id, (*it)->description));
        delete *it;
        m_Clients.erase(it);
        return;
    }
    case cKicked::kTypeId: PushEvent(new Events::cKicked(static_cast<const cKicked&>(message).value)); return;
    case cGameSessionStarted::kTypeId:
        if (!m_Connected.IsSet() || m_InGame)
            return;
        // Counted before m_InGame is set, since UnitBudget relies on this number from then on.
        m_ClientsAtStart = OrdinaryRecordCount();
        StartGame(m_Clock());
        m_InGame = true;
        PushEvent(new Events::cGameStarted);
        return;
    case cSetAuxiliaryClientInfo::kTypeId:
    {
        const auto& wrapper = static_cast<const cSetAuxiliaryClientInfo&>(message);
        cClient* record = FindClient(wrapper.clientId);
        // FindClient would also find the everyone record, so the range test keeps a description
        // from being attached to it.
        if (!record || wrapper.clientId > kHighestClientId)
            return;
        wrapper.record->AddRef();
        record->SetDescription(static_cast<cVantrelClientInfo*>(wrapper.record));
        PushEvent(new Events::cInfoArrived(wrapper.clientId));
        return;
    }
    case cSysChat::kTypeId:
    {
        const auto& chat = static_cast<const cSysChat&>(message);
        // A sender not in the list is reported as 255, so the event never names an unknown player.
        const uint8_t sender = FindClient(chat.senderId) ? chat.senderId : kEveryone;
        PushBoundedEvent(new Events::cSysChatArrived(
            sender, CString(chat.text.data(), static_cast<int>(chat.text.size()))));
        return;
    }
    case cPause::kTypeId: PushEvent(new Events::cPause); return;
    default: return;
    }
}
} // namespace Network
