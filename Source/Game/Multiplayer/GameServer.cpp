// The game server: admission, relays, turn collection, frames and rate control.
#include "Game/Multiplayer/GameServer.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/Network/SystemMessages.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Network
{
namespace
{
constexpr const char* kUnknownSystemMessage = "Unknown System Message";
constexpr const char* kErrorFormat = "The following error occured: %s";
// The frame-interval average and the rate control start from these.
constexpr float kMsPerSecond = 1000.0f;
constexpr float kSmallestSeed = 5000.0f;
constexpr float kLargestSeed = -5000.0f;
// RTT (ms) times depth (turns) in turns of ready frames.
constexpr float kRttToTurns = 0.001f;

using tLock = std::lock_guard<std::recursive_mutex>;

// A reported statistic that is not a finite, non-negative number counts as 0.
float Sane(float value)
{
    // NaN fails isfinite, so it cannot reach the comparisons that order the clients and steer the
    // rate, where it would compare false with everything.
    return std::isfinite(value) && value >= 0 ? value : 0.0f;
}

bool IsHandledSystemMessage(uint8_t type)
{
    switch (type)
    {
    case cACK::kTypeId:
    case cFACK::kTypeId:
    case cSetAuxiliaryClientInfo::kTypeId:
    case cClientClose::kTypeId:
    case cSysChat::kTypeId:
    case cSysStat::kTypeId: return true;
    default: return false;
    }
}

// These go on to every client, the sender included, and so need room in every reliable queue
// before they are accepted.
bool IsRelayed(uint8_t type)
{
    return type == cSetAuxiliaryClientInfo::kTypeId || type == cSysChat::kTypeId;
}
} // namespace

// The time of the last packet starts at admission, so a client that has sent nothing yet still has
// a sensible time for the silence check.
cGameServer::cClient::cClient(uint8_t clientId, const tSocketAddress& address, cPeerSession::tSend send,
                              uint32_t now)
    : cClientRoot(clientId), session(std::move(send), now), address(address), admittedAt(now), lastReceive(now)
{
}

cGameServer::cGameServer(tClock clock, tServerTransportFactory makeTransport)
    : m_Clock(clock ? std::move(clock) : tClock(ProcessClockMs)),
      m_MakeTransport(makeTransport ? std::move(makeTransport) : tServerTransportFactory(MakeUdpServerTransport))
{
}

cGameServer::~cGameServer()
{
    // Not under the mutex: the transport's thread may be waiting for it.
    if (m_Transport)
        m_Transport->Stop();
    tLock lock(GetMutex());
    m_Transport.reset();
}

void cGameServer::SetMaxClients(int count)
{
    tLock lock(GetMutex());
    m_MaxClients = std::clamp(count, 1, kMaxClientsLimit);
}

void cGameServer::SetDepth(int depth)
{
    tLock lock(GetMutex());
    m_Depth = depth;
}

// The set rate is also the floor: rate control may raise the rate later but does not bring it
// below this value.
void cGameServer::SetRate(int rate)
{
    tLock lock(GetMutex());
    m_Rate = m_MinRate = rate;
}

void cGameServer::StartTransport(uint16_t port)
{
    std::unique_ptr<cServerTransport> transport = m_MakeTransport(*this);
    {
        tLock lock(GetMutex());
        m_Transport = std::move(transport);
    }
    try
    {
        // Start runs without the mutex, so that callbacks arriving on the transport's thread are
        // not held up by it. If it fails, the transport is removed again and BoundPort goes back
        // to 0.
        m_Transport->Start(port);
    }
    catch (const cNetworkException&)
    {
        tLock lock(GetMutex());
        m_Transport.reset();
        throw;
    }
}

uint16_t cGameServer::BoundPort()
{
    tLock lock(GetMutex());
    return m_Transport ? m_Transport->BoundPort() : 0;
}

// The downcast here and in ForEachClient relies on OnClientAdded creating each record as a
// cClient.
cGameServer::cClient* cGameServer::FindClient(uint8_t clientId)
{
    auto it = FindRecord(clientId);
    return it == m_Clients.end() ? nullptr : static_cast<cClient*>(*it);
}

template <class Visit>
void cGameServer::ForEachClient(Visit visit)
{
    for (cClientRoot* record : m_Clients)
        visit(*static_cast<cClient*>(record));
}

uint32_t cGameServer::TurnPeriod() const
{
    return cPeerSession::TurnPeriodMs(static_cast<float>(m_Rate));
}

// Takes over the caller's reference and lets go of it at the end, even when there is no client.
// Each queue gets a reference of its own, so with three clients AddRef runs three times.
void cGameServer::QueueForAll(cNetworkMessage* message, const cClient* except)
{
    const cMessageRef own(message);
    ForEachClient([&](cClient& client) {
        if (&client == except)
            return;
        message->AddRef();
        client.session.QueueReliable(message);
    });
}

void cGameServer::CloseAdmission()
{
    m_AdmissionClosed = true;
    if (m_Transport)
        m_Transport->SetClosed(true);
}

// The order matters: the others are told before the new record is listed, so the newcomer gets no
// notice about itself, and its own init message names just the clients that were there before it.
void cGameServer::OnClientAdded(int clientId, const tSocketAddress& address)
{
    tLock lock(GetMutex());
    const auto id = static_cast<uint8_t>(clientId);
    if (FindClient(id))
        return;
    auto* record = new cClient(
        id, address, [this, id](const tByteVector& packet) { m_Transport->Send(id, packet.data(), packet.size()); },
        m_Clock());
    QueueForAll(new cGameClientAdded(id));
    auto* init = new cGameClientInit(id);
    // The earliest client ends up in the last slot.
    for (auto it = m_Clients.rbegin(); it != m_Clients.rend(); ++it)
    {
        // The init message holds its own reference to each description, beside the one the client
        // record keeps.
        if ((*it)->description)
            (*it)->description->AddRef();
        init->AddEntry((*it)->clientId, (*it)->description);
    }
    m_Clients.push_back(record);
    record->session.QueueReliable(init);
    PushEvent(new Events::cClientAdded(id));
    RebuildAddressList();
    if (static_cast<int>(m_Clients.size()) >= m_MaxClients)
        CloseAdmission();
}

void cGameServer::OnData(int clientId, const uint8_t* data, int length)
{
    tLock lock(GetMutex());
    cClient* client = FindClient(static_cast<uint8_t>(clientId));
    if (!client)
        return;
    // Noted before the packet is looked at, so even an empty retry counts as a sign of life and
    // puts off the silence drop.
    client->lastReceive = m_Clock();
    if (length <= 0)
        return; // a connection retry
    try
    {
        // The first byte tells the packet kinds apart. A turn packet before the session has
        // started is ignored without a penalty, while one that fails to parse or breaks a rule
        // costs the sender its connection.
        if (data[0] == kSystemPacket)
            ReceiveSystem(*client, data, static_cast<size_t>(length));
        else if (data[0] == kTurnPacket && m_SessionStarted)
            ReceiveTurn(*client, data, static_cast<size_t>(length));
    }
    catch (const cNetworkException&)
    {
        DropClient(static_cast<uint8_t>(clientId));
    }
}

bool cGameServer::WouldOverflowAQueue() const
{
    return std::any_of(m_Clients.begin(), m_Clients.end(), [](const cClientRoot* record) {
        return static_cast<const cClient*>(record)->session.IsReliableQueueFull();
    });
}

// QueueForAll gives up one reference, but this message still belongs to the parsed packet, so one
// is added for it to consume.
void cGameServer::Relay(cNetworkMessage& message)
{
    message.AddRef();
    QueueForAll(&message);
}

void cGameServer::ReceiveSystem(cClient& client, const uint8_t* data, size_t length)
{
    const tSystemPacket packet = ParseSystemPacket(data, length);
    const uint8_t type = packet.message->GetType();
    if (!IsHandledSystemMessage(type))
    {
        CString text;
        text.Format(kErrorFormat, kUnknownSystemMessage);
        throw cNetworkException(0, nullptr, text);
    }
    // A relay that one client's queue could not take is neither run nor
    // acknowledged: the sender's resend brings it again later.
    if (IsRelayed(type) && packet.sequence != client.session.LastReceivedSequence() && WouldOverflowAQueue())
        return;
    const bool close = type == cClientClose::kTypeId;
    // The session decides whether the message is new. Anything but eRun ends here, so a repeated
    // chat line or description is not relayed twice.
    if (client.session.Receive(packet, m_Clock(), !close) != cPeerSession::eIncoming::eRun)
        return;
    cNetworkMessage& message = *packet.message.Get();
    switch (type)
    {
    case cSetAuxiliaryClientInfo::kTypeId:
    {
        auto& wrapper = static_cast<cSetAuxiliaryClientInfo&>(message);
        auto* info = static_cast<cVantrelClientInfo*>(wrapper.record);
        if (!info->IsValid())
            return;
        // Whatever the sender wrote, the description is that of its connection.
        wrapper.clientId = client.clientId;
        // The id is written into both the wrapper and the record, since both go out to the other
        // clients. The added reference is for the client's own description, apart from the one the
        // wrapper holds.
        info->ClientId = client.clientId;
        info->AddRef();
        client.SetDescription(info);
        Relay(wrapper);
        return;
    }
    case cClientClose::kTypeId:
        PushEvent(new Events::cClientClosed(client.clientId));
        DropClient(client.clientId);
        return;
    case cSysChat::kTypeId:
        // The sender id is overwritten with that of the connection, so a client cannot chat under
        // another client's id.
        static_cast<cSysChat&>(message).senderId = client.clientId;
        Relay(message);
        return;
    case cSysStat::kTypeId:
    {
        const auto& stat = static_cast<const cSysStat&>(message);
        client.readyFrames = Sane(stat.readyFrames);
        client.pauseRate = Sane(stat.pauseRate);
        return;
    }
    default: return;
    }
}

// Runs before the turn changes anything. Each rule throws, which makes OnData drop the sender, so
// no other client receives any part of a bad turn.
void cGameServer::CheckTurn(const cClient& client, const tTurnPacket& turn) const
{
    if (turn.unit.senderId != client.clientId)
        throw cMalformedData("turn in another client's name");
    for (const tTargetedMessage& entry : turn.unit.entries)
    {
        if (!IsGameMessageType(entry.message->GetType()))
            throw cMalformedData("turn entry that is no game message");
        if (entry.target != kEveryone && entry.target > kHighestClientId)
            throw cMalformedData("turn entry for no client");
    }
    // The budget was fixed from the number of clients at the start of the session, so that the
    // units of all players together can fit into one frame.
    if (turn.senderUnit.size() > m_UnitBudget)
        throw cMalformedData("turn larger than its share of a frame");
}

void cGameServer::ReceiveTurn(cClient& client, const uint8_t* data, size_t length)
{
    const tTurnPacket turn = ParseTurnPacket(data, length);
    CheckTurn(client, turn);
    const uint32_t now = m_Clock();
    const uint32_t period = TurnPeriod();
    // The acknowledgement is scheduled before the test for a framed turn, because a client that
    // resends an old turn has evidently not had its acknowledgement and would go on resending.
    client.session.ScheduleFack(turn.turn, now, period);
    if (m_FramedTurns.test(turn.turn))
        return; // a late resend: acknowledged again, and nothing more
    cTurnCollection* record = m_Turns.Find(turn.turn);
    // The first unit of a turn opens its collection, sized for the clients connected at this
    // moment. Clients that leave later are taken out by OnClientDropped.
    if (!record)
        record = m_Turns.Add(turn.turn, static_cast<int>(m_Clients.size()));
    record->AddUnit(client.clientId, turn.senderUnit.data(), turn.senderUnit.size(), now);
    for (const cMessageRef& message : turn.trailing)
        if (message->GetType() == cFACK::kTypeId)
            client.session.OnFrameAck(static_cast<const cFACK*>(message.Get())->frame);
    // Tried after every unit; it does nothing until the last missing one has come in.
    AssembleFrame(turn.turn, period);
}

// The body is built per client because it depends on the receiver's id. The client's due
// acknowledgements and its waiting batch, such as a rate change, travel behind it. The batch is
// emptied once written, so each entry goes out in one frame.
tByteVector cGameServer::BuildFrameFor(cClient& client, const cTurnCollection& record)
{
    tByteVector packet{kTurnPacket};
    record.BuildFrameBody(client.clientId, packet);
    for (uint8_t frame : client.session.TakeScheduledFacks())
        client.batch.emplace_back(new cFACK(frame));
    AppendBatchUnit(packet, client.batch);
    client.batch.clear();
    // Checked after everything is appended, since the acknowledgements and the batch count towards
    // the datagram as well. The exception makes AssembleFrame drop this one client; the others
    // still get their frame.
    if (packet.size() > kMaxDatagramPacket)
        throw cFrameTooLong();
    return packet;
}

void cGameServer::AssembleFrame(uint8_t turn, uint32_t period)
{
    const cTurnCollection* record = m_Turns.Find(turn);
    if (!record || !record->IsComplete())
        return;
    const uint32_t now = m_Clock();
    // Turn 0 opens the session and has no earlier frame to measure from, so the average keeps its
    // seed. Turn numbers are one byte, so turn 0 comes round again after 255 and is left out then
    // too.
    if (turn != 0)
        m_FrameInterval = static_cast<float>(now - m_LastFrameTime) * kNewIntervalWeight +
                          m_FrameInterval * (1.0f - kNewIntervalWeight);
    m_LastFrameTime = now;

    // The clients with the fewest frames in reserve are served first.
    std::vector<std::pair<cClient*, tByteVector>> order;
    std::vector<uint8_t> failed;
    ForEachClient([&](cClient& client) {
        try
        {
            tByteVector packet = BuildFrameFor(client, *record);
            // Inserting before the first entry with at least as many frames keeps the list
            // ascending: reserves of 3, 1 and 2 are sent to as 1, 2, 3. Among equals the client
            // listed later goes first.
            auto at = std::find_if(order.begin(), order.end(),
                                   [&](const auto& entry) { return entry.first->readyFrames >= client.readyFrames; });
            order.insert(at, {&client, std::move(packet)});
        }
        catch (const cNetworkException&)
        {
            failed.push_back(client.clientId);
        }
    });
    // The packets are complete by now. The record pointer must not be used after this, as its
    // collection is gone.
    m_Turns.Remove(turn);
    m_Turns.Prune(turn);
    // A second frame for the turn would carry acknowledgements and rate
    // changes that the clients, having had the frame, would never take.
    m_FramedTurns.set(turn);
    // Turn numbers wrap at 256, so a number must be forgotten before it comes round again, or its
    // new turn would be taken for a late resend. The cast makes the sum wrap in the same way.
    m_FramedTurns.reset(static_cast<uint8_t>(turn + kForgetFramedTurnsAfter));
    for (auto& [client, packet] : order)
    {
        try
        {
            client->session.SendNumbered(turn, std::move(packet), now, period);
            // A client that leaves too many frames unacknowledged is dropped, which keeps the
            // store of frames held for resending bounded.
            if (client->session.AwaitingFack() > kMaxUnacknowledgedFrames)
                failed.push_back(client->clientId);
        }
        catch (const cNetworkException&)
        {
            failed.push_back(client->clientId);
        }
    }
    DropClients(failed);
}

void cGameServer::Tick()
{
    tLock lock(GetMutex());
    const uint32_t now = m_Clock();
    // The steps gather failing clients here and drop them at the end, so that the client list is
    // not changed while a step walks through it.
    std::vector<uint8_t> failed;
    if (m_SessionStarted)
        ResendFrames(now, failed);
    SendScheduledAcks(now, failed);
    // Rate control and pings come before SendReliable, so a pause or ping they queue can leave in
    // this same tick.
    AdjustRate(now);
    SendPings(now);
    SendReliable(now, failed);
    DropOverdue(now, failed);
    DropClients(failed);
}

void cGameServer::ResendFrames(uint32_t now, std::vector<uint8_t>& failed)
{
    const uint32_t period = TurnPeriod();
    ForEachClient([&](cClient& client) {
        try
        {
            // TickNumbered returns how many frames ran out of resends, and each of them becomes
            // one event. The events are bounded, so a dead connection cannot fill the event list.
            for (int exhausted = client.session.TickNumbered(now, period); exhausted > 0; --exhausted)
                PushBoundedEvent(new Events::cAckFailed(kEveryone));
        }
        catch (const cNetworkException&)
        {
            failed.push_back(client.clientId);
        }
    });
}

void cGameServer::SendScheduledAcks(uint32_t now, std::vector<uint8_t>& failed)
{
    ForEachClient([&](cClient& client) {
        try
        {
            client.session.SendDueFacks(now);
        }
        catch (const cNetworkException&)
        {
            failed.push_back(client.clientId);
        }
    });
}

void cGameServer::AdjustRate(uint32_t now)
{
    if (!m_SessionStarted || !HasPassed(now, m_LastRateCheck + kRateCheckMs))
        return;
    m_LastRateCheck = now;
    if (m_Clients.empty())
        return;
    float smallest = kSmallestSeed, largest = kLargestSeed, largestPauseRate = kLargestSeed;
    cClient* slowest = nullptr;
    ForEachClient([&](cClient& client) {
        // The client's reserve, in frames, with a share for its delay. An RTT of 200 ms at depth 4
        // adds 0.8, so with 2 ready frames the figure is 2.8.
        const float v = static_cast<float>(client.session.Rtt() * m_Depth) * kRttToTurns + client.readyFrames;
        if (v < smallest)
        {
            smallest = v;
            slowest = &client;
        }
        largest = std::max(largest, v);
        largestPauseRate = std::max(largestPauseRate, client.pauseRate);
    });
    const int rate = NextRate(largestPauseRate > kPauseRateLimit);
    if (rate != m_Rate)
    {
        m_Rate = rate;
        ForEachClient([&](cClient& client) {
            // The change waits in each client's batch and goes out with its next frame, so all
            // clients receive it with the same turn and switch together.
            client.batch.emplace_back(new cChangePar(0, static_cast<uint32_t>(m_Depth), static_cast<uint32_t>(rate)));
        });
    }
    // The pause goes to the client with the smallest figure, and just when the gap to the largest
    // is too wide. The pointer stays null if no figure was below the seed, hence the test.
    if (slowest && largest - smallest > kReadySpread)
        slowest->session.QueueReliable(new cPause(kPauseValue));
}

// Moves the rate by at most one step per check. At rate 10 an average interval of 105 ms achieves
// 9.5; the difference is cut to 0, so the rate becomes 11. With 80 ms it achieves 12.5, which is
// neither close nor too slow, and the rate stays 10. Frequent pauses lower it in any case.
int cGameServer::NextRate(bool pausesTooOften) const
{
    // An interval average that has fallen to nothing stands for the fastest frames there are.
    const float achieved = kMsPerSecond / std::max(m_FrameInterval, 1.0f);
    const int difference = static_cast<int>(std::fabs(achieved - static_cast<float>(m_Rate)));
    if (difference == 0 && !pausesTooOften)
        return std::min(m_Rate + 1, m_MaxRate);
    if (static_cast<float>(m_Rate) - achieved > kRateSlack || pausesTooOften)
        return std::max(m_Rate - 1, m_MinRate);
    return m_Rate;
}

void cGameServer::SendPings(uint32_t now)
{
    // One message object serves all clients. The local reference frees it when no queue took it,
    // and each queue that does take it gets a reference of its own.
    const cMessageRef ping(new cPing);
    ForEachClient([&](cClient& client) {
        if (!client.session.NeedsPing(now))
            return;
        ping->AddRef();
        client.session.QueueReliable(ping.Get());
    });
}

void cGameServer::SendReliable(uint32_t now, std::vector<uint8_t>& failed)
{
    for (cClientRoot* record : m_Clients)
    {
        auto& client = *static_cast<cClient*>(record);
        try
        {
            if (!client.session.TickReliable(now))
                PushBoundedEvent(new Events::cAckFailed(client.clientId));
        }
        catch (const cNetworkException&)
        {
            failed.push_back(client.clientId);
            return;
        }
    }
}

void cGameServer::DropOverdue(uint32_t now, std::vector<uint8_t>& failed)
{
    ForEachClient([&](cClient& client) {
        // The two limits exclude each other: before the start a client must describe itself in
        // time, however much it sends; after the start it must keep sending.
        const bool undescribed =
            !m_SessionStarted && !client.description && HasPassed(now, client.admittedAt + kDescriptionTimeoutMs);
        const bool silent = m_SessionStarted && HasPassed(now, client.lastReceive + kSilenceDropMs);
        if (undescribed || silent)
            failed.push_back(client.clientId);
    });
}

void cGameServer::DropClients(const std::vector<uint8_t>& clientIds)
{
    for (uint8_t clientId : clientIds)
        DropClient(clientId);
}

void cGameServer::DropClient(uint8_t clientId)
{
    // This just asks the transport to end the connection. The record is removed in
    // OnClientDropped, which also settles the turns still waiting for this client.
    if (m_Transport && FindClient(clientId))
        m_Transport->Drop(clientId);
}

// Returns whether the error was handled here as the loss of one client. False means it belongs to
// no listed client and is left to the caller.
bool cGameServer::OnError(const cNetworkException&, int clientId)
{
    tLock lock(GetMutex());
    if (clientId < 0 || !FindClient(static_cast<uint8_t>(clientId)))
        return false;
    OnClientDropped(clientId);
    return true;
}

void cGameServer::OnClientDropped(int clientId)
{
    tLock lock(GetMutex());
    const auto id = static_cast<uint8_t>(clientId);
    if (!FindClient(id))
        return;
    // A turn that waited only for the leaving client goes out now; the
    // leaving client is still listed and gets its frame too.
    const uint32_t period = TurnPeriod();
    // RemoveClient yields the turns to look at again. They have to be framed before the record
    // goes, and AssembleFrame still checks that each is complete.
    for (uint8_t turn : m_Turns.RemoveClient(id))
        AssembleFrame(turn, period);
    RemoveClient(id);
}

void cGameServer::RemoveClient(uint8_t clientId)
{
    auto it = FindRecord(clientId);
    if (it == m_Clients.end())
        return;
    // The pointer keeps the record alive past its removal from the list, because the event below
    // needs its description. The others are told after the erase, so nothing is queued for the one
    // who left.
    std::unique_ptr<cClient> record(static_cast<cClient*>(*it));
    m_Clients.erase(it);
    QueueForAll(new cGameClientDropped(clientId));
    PushEvent(new Events::cClientDropped(clientId, record->description));
    RebuildAddressList();
    // A full lobby takes someone else in; a started game takes no one.
    if (!m_SessionStarted && static_cast<int>(m_Clients.size()) + 1 == m_MaxClients)
    {
        m_AdmissionClosed = false;
        if (m_Transport)
            m_Transport->SetClosed(false);
    }
}

void cGameServer::AttachAddressList(std::shared_ptr<tAddressList> list)
{
    tLock lock(GetMutex());
    m_AddressList = std::move(list);
    RebuildAddressList();
}

// Called after every change of the client list or of the attached list. The signal is set exactly
// while a list is attached and holds an address, which is what WaitSignalled waits for.
void cGameServer::RebuildAddressList()
{
    if (!m_AddressList)
        return m_AddressesPresent.Reset();
    m_AddressList->clear();
    ForEachClient([this](cClient& client) { m_AddressList->push_back(client.address); });
    if (m_AddressList->empty())
        m_AddressesPresent.Reset();
    else
        m_AddressesPresent.Set();
}

void cGameServer::WaitSignalled(uint32_t milliseconds) const
{
    // Waits without the mutex; holding it would keep OnClientAdded from adding the very address
    // this call waits for.
    if (!m_AddressesPresent.Wait(milliseconds))
        throw cTimeOut();
}

void cGameServer::StartSession()
{
    tLock lock(GetMutex());
    if (m_SessionStarted)
        return;
    // Admission closes first, so the number of clients counted below, and the unit budget based on
    // it, cannot be outgrown by a late joiner.
    CloseAdmission();
    // Seeds the average with the interval the rate asks for, 100 ms at rate 10, so that rate
    // control does not start from a false figure.
    m_FrameInterval = kMsPerSecond / static_cast<float>(m_Rate);
    QueueForAll(new cGameSessionStarted);
    m_LastRateCheck = m_LastFrameTime = m_Clock();
    m_ClientsAtStart = static_cast<int>(m_Clients.size());
    m_UnitBudget = SenderUnitBudget(m_ClientsAtStart);
    m_SessionStarted = true;
}

void cGameServer::Kick(uint8_t clientId, uint32_t value)
{
    tLock lock(GetMutex());
    cClient* client = FindClient(clientId);
    if (!client)
        return;
    // Sent at once instead of queued, since the client is dropped on the next line and its queue
    // would not be served again.
    client->session.SendFinal(cKicked(value), m_Clock());
    DropClient(clientId);
}

std::vector<std::pair<uint8_t, uint32_t>> cGameServer::ReceiveTimes()
{
    tLock lock(GetMutex());
    std::vector<std::pair<uint8_t, uint32_t>> times;
    ForEachClient([&](cClient& client) { times.emplace_back(client.clientId, client.lastReceive); });
    return times;
}

} // namespace Network
