// Turn packets out, frame packets in, frames in order.
#include "Game/Multiplayer/GameClientFrame.h"

#include "Common/Network/ByteCursor.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SystemMessages.h"

#include <algorithm>
#include <mutex>

namespace Network
{
namespace
{
using tLock = std::lock_guard<std::recursive_mutex>;

// Byte offsets in a turn packet: the end of the turn part, the entry count,
// and the start of the sender unit.
constexpr size_t kTurnEndOffset = 2;
// The unit follows the packet type (1 byte), the turn number (1) and the end of the turn part (2),
// which makes 4. The sender id takes byte 4, so the entry count starts at 5 and the first entry at
// 7.
constexpr size_t kSenderUnitOffset = 4;
constexpr size_t kCountOffset = 5;
// The ready-frames average: weight of the newest count.
constexpr float kNewReadyWeight = 0.4f;

// Decides which entries of another sender reach this player. Types other than game messages are
// dropped. An entry for everyone is kept, one for this player only if it is not a command, and one
// for somebody else never.
bool KeepsEntry(const tTargetedMessage& entry, int ownId)
{
    const uint8_t type = entry.message->GetType();
    if (!IsGameMessageType(type))
        return false;
    if (entry.target == kEveryone)
        return true;
    return entry.target == ownId && !IsCommandType(type);
}
} // namespace

// Keeps the packets in descending order of sender id, whatever order they come in: 5 inserted into
// 7, 3 gives 7, 5, 3. A packet with an id already present goes behind it.
void cGameClient_Frame::cFrame::Insert(cGamePacket packet)
{
    auto at = std::find_if(packets.begin(), packets.end(),
                           [&](const cGamePacket& present) { return present.senderId < packet.senderId; });
    packets.insert(at, std::move(packet));
}

cGameClient_Frame::cGameClient_Frame(tClock clock, tClientTransportFactory makeTransport)
    : cGameClient(std::move(clock), std::move(makeTransport))
{
}

cGameClient_Frame::~cGameClient_Frame()
{
    // Must happen here and not only in the base destructor: until the transport stops, its thread
    // can call ReceiveFrame and the other overrides, which are gone once this class is destroyed.
    Disconnect();
}

uint32_t cGameClient_Frame::TurnPeriod() const
{
    return cPeerSession::TurnPeriodMs(static_cast<float>(m_Rate));
}

// Run calls this under the mutex just before it sets m_InGame, so turns and frames both count from
// 0 before any is sent or accepted.
void cGameClient_Frame::StartGame(uint32_t now)
{
    m_TurnNumber = 0;
    m_FrameNumber = 0;
    m_TurnsInFlight = 0;
    m_ReadyFramesAverage = 0;
    m_ReadyCount = 0;
    m_TurnToFrameDelay = 0;
    m_PauseMeter.Restart(now);
    m_RateChanges.clear();
}

void cGameClient_Frame::TickGame(uint32_t now)
{
    m_Session.SendDueFacks(now);
    // TickNumbered returns how many packets ran out of attempts, and each gives one event.
    for (int exhausted = m_Session.TickNumbered(now, TurnPeriod()); exhausted > 0; --exhausted)
        PushBoundedEvent(new Events::cAckFailed(kEveryone));
}

// Moves the frame out of the list and hands its ownership to the caller; the others keep their
// order. Null when no frame has the number.
std::unique_ptr<cGameClient_Frame::cFrame> cGameClient_Frame::TakeFrame(tFrames& frames, uint8_t number)
{
    auto it = std::find_if(frames.begin(), frames.end(), [&](const auto& frame) { return frame->number == number; });
    if (it == frames.end())
        return nullptr;
    std::unique_ptr<cFrame> frame = std::move(*it);
    frames.erase(it);
    return frame;
}

void cGameClient_Frame::ReceiveFrame(const uint8_t* data, size_t length)
{
    tFramePacket packet = ParseFramePacket(data, length);
    const uint32_t now = m_Clock();
    // Scheduled before the lookup, so that a repeated frame is acknowledged again.
    m_Session.ScheduleFack(packet.frame, now, TurnPeriod());
    // A frame that came before (a resend crossing our acknowledgement), or
    // one for a turn never sent, is acknowledged and otherwise ignored.
    std::unique_ptr<cFrame> frame = TakeFrame(m_OwnFrames, packet.frame);
    if (!frame)
        return;
    // Each new delay counts half and all earlier ones together the other half: 100 ms so far and
    // 200 ms now give 150. As it starts from 0, a first delay of 200 gives 100.
    m_TurnToFrameDelay = (m_TurnToFrameDelay + static_cast<int>(now - frame->created)) >> 1;
    // The frame already holds this player's own messages from KeepOwnMessages; the units add those
    // of the other senders.
    for (tSenderUnit& unit : packet.units)
        AddSenderUnit(*frame, unit);
    TakeBatch(packet.frame, packet.batch);
    // Frames may become ready out of order; TakeNextFrame picks them by number, not by place.
    m_ReadyFrames.push_back(std::move(frame));
    ++m_ReadyCount;
    // The count already includes this frame. From an average of 0, a count of 1 gives 0.4, and a
    // count of 2 after that gives 0.8 + 0.24 = 1.04.
    m_ReadyFramesAverage = kNewReadyWeight * static_cast<float>(m_ReadyCount) +
                           (1.0f - kNewReadyWeight) * m_ReadyFramesAverage;
}

void cGameClient_Frame::AddSenderUnit(cFrame& frame, tSenderUnit& unit)
{
    cGamePacket packet(unit.senderId);
    packet.messages.reserve(unit.entries.size());
    for (tTargetedMessage& entry : unit.entries)
        if (KeepsEntry(entry, m_OwnId))
            packet.messages.push_back(std::move(entry.message));
    // The packet is inserted even when no entry was kept, so every unit leaves a packet for its
    // sender in the frame.
    frame.Insert(std::move(packet));
}

void cGameClient_Frame::TakeBatch(uint8_t frame, const std::vector<cMessageRef>& batch)
{
    for (const cMessageRef& message : batch)
    {
        if (message->GetType() == cChangePar::kTypeId)
            AddRateChange(frame, static_cast<const cChangePar&>(*message.Get()));
        else if (message->GetType() == cFACK::kTypeId)
            m_Session.OnFrameAck(static_cast<const cFACK&>(*message.Get()).frame);
    }
}

void cGameClient_Frame::AddRateChange(uint8_t frame, const cChangePar& change)
{
    // Compared as unsigned values before the casts to int, so a huge number fails the upper bound
    // and cannot turn negative. Zero fails the lower one.
    const bool sane = change.rate >= 1 && change.rate <= static_cast<uint32_t>(kHighestRate) &&
                      change.reserveFrames >= 1 && change.reserveFrames <= static_cast<uint32_t>(kHighestDepth);
    // The first change for a frame stands; a later one for the same number is ignored until
    // TakeNextFrame has used it up.
    const bool present = std::any_of(m_RateChanges.begin(), m_RateChanges.end(),
                                     [&](const tRateChange& c) { return c.frame == frame; });
    if (sane && !present)
        m_RateChanges.push_back({frame, static_cast<int>(change.reserveFrames), static_cast<int>(change.rate)});
}

bool cGameClient_Frame::HasCurrentFrame()
{
    tLock lock(GetMutex());
    return std::any_of(m_ReadyFrames.begin(), m_ReadyFrames.end(),
                       [&](const auto& frame) { return frame->number == m_FrameNumber; });
}

// Hands out frames strictly by number: while the current one is absent it returns null, even if
// later ones are ready. A rate change takes effect together with the frame it was announced for.
std::unique_ptr<cGameClient_Frame::cFrame> cGameClient_Frame::TakeNextFrame()
{
    tLock lock(GetMutex());
    std::unique_ptr<cFrame> frame = TakeFrame(m_ReadyFrames, m_FrameNumber);
    if (!frame)
        return nullptr;
    --m_ReadyCount;
    auto change = std::find_if(m_RateChanges.begin(), m_RateChanges.end(),
                               [&](const tRateChange& c) { return c.frame == m_FrameNumber; });
    if (change != m_RateChanges.end())
    {
        m_Depth = change->depth;
        m_Rate = change->rate;
        PushEvent(new Events::cNewFrq(m_Rate));
        // Frame numbers are one byte in the packets and come round again; a change left here would
        // then apply twice and block a new one.
        m_RateChanges.erase(change);
    }
    ++m_FrameNumber;
    --m_TurnsInFlight;
    return frame;
}

// Returns the number after the turn just sent, because SendTurn has already advanced it: the first
// turn of a game goes out as 0 and gives 1. Outside a game nothing is sent and the result is -1.
int cGameClient_Frame::SendTurnNow()
{
    tLock lock(GetMutex());
    if (!m_InGame)
        return -1;
    ++m_TurnsInFlight;
    SendTurn();
    return m_TurnNumber;
}

// Writes the queued messages in list order, those for everyone first, and returns how many were
// taken from each record visited. Nothing leaves the queues here; ReleaseSent does that with the
// counts.
std::vector<size_t> cGameClient_Frame::WriteEntries(tByteVector& packet)
{
    const size_t budget = UnitBudget();
    cWriteCursor cursor(packet);
    std::vector<size_t> counts;
    uint16_t entries = 0;
    bool full = false;
    for (cClientRoot* root : m_Clients)
    {
        size_t taken = 0;
        for (cNetworkMessage* message : static_cast<cClient*>(root)->queued)
        {
            const size_t before = packet.size();
            cursor.WriteU8(root->clientId);
            message->WriteType(cursor);
            message->Write(cursor);
            // The entry is written first and measured afterwards; one that overruns the budget is
            // cut off again. Writing ends there, even if a smaller message waits behind it, so
            // each queue goes out in its order and the rest waits for a later turn.
            if (packet.size() - kSenderUnitOffset > budget)
            {
                packet.resize(before);
                full = true;
                break;
            }
            ++taken;
            ++entries;
        }
        counts.push_back(taken);
        if (full)
            break;
    }
    // The number of entries is known only now, so it replaces the zero SendTurn wrote as a
    // placeholder.
    cursor.PatchU16(kCountOffset, entries);
    return counts;
}

// Sets aside this turn's messages for everyone in a frame with the turn's number. ReceiveFrame
// looks it up when the server's frame of that number arrives and adds the other senders to it.
void cGameClient_Frame::KeepOwnMessages(size_t count, uint32_t now)
{
    auto frame = std::make_unique<cFrame>();
    frame->number = m_TurnNumber;
    frame->created = now;
    cGamePacket own(static_cast<uint8_t>(m_OwnId));
    const std::vector<cNetworkMessage*>& everyone = EveryoneRecord().queued;
    for (size_t i = 0; i < count; ++i)
    {
        // The frame needs its own reference, because ReleaseSent gives up the queue's right
        // afterwards.
        everyone[i]->AddRef();
        own.messages.emplace_back(everyone[i]);
    }
    frame->packets.push_back(std::move(own));
    m_OwnFrames.push_back(std::move(frame));
}

// The counts match the records from the front of the list, which holds because the mutex is kept
// since WriteEntries. When the budget ran out there are fewer counts than records, and the
// remaining queues stay untouched.
void cGameClient_Frame::ReleaseSent(const std::vector<size_t>& counts)
{
    auto record = m_Clients.begin();
    for (size_t taken : counts)
    {
        std::vector<cNetworkMessage*>& queued = static_cast<cClient*>(*record++)->queued;
        for (size_t i = 0; i < taken; ++i)
            queued[i]->Release();
        queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(taken));
    }
}

void cGameClient_Frame::AppendAcknowledgements(tByteVector& packet)
{
    const std::vector<uint8_t> frames = m_Session.TakeScheduledFacks();
    if (frames.empty())
        return;
    cWriteCursor cursor(packet);
    // The size before the first acknowledgement marks where the turn part ends: a turn without
    // entries is 7 bytes long, so 7 is stored. Without acknowledgements the field keeps its 0.
    cursor.PatchU16(kTurnEndOffset, static_cast<uint16_t>(packet.size()));
    for (uint8_t number : frames)
    {
        const cFACK fack(number);
        fack.WriteType(cursor);
        fack.Write(cursor);
    }
}

void cGameClient_Frame::SendTurn()
{
    tByteVector packet;
    cWriteCursor header(packet);
    header.WriteU8(kTurnPacket);
    header.WriteU8(m_TurnNumber);
    header.WriteU16(0);
    header.WriteU8(static_cast<uint8_t>(m_OwnId));
    header.WriteU16(0);
    const uint32_t now = m_Clock();
    const std::vector<size_t> counts = WriteEntries(packet);
    // The first count belongs to the everyone record. This must come before ReleaseSent, which
    // releases those messages and removes them from the queue.
    KeepOwnMessages(counts.empty() ? 0 : counts.front(), now);
    ReleaseSent(counts);
    AppendAcknowledgements(packet);
    m_Session.SendNumbered(m_TurnNumber, std::move(packet), now, TurnPeriod());
    ++m_TurnNumber;
    if (m_TurnNumber % kTurnsPerReport == 0)
        ReportStatistics(now);
}

void cGameClient_Frame::ReportStatistics(uint32_t now)
{
    m_PauseMeter.Expire(now, kPauseRateExpiryMs);
    m_Session.QueueReliable(new cSysStat(m_ReadyFramesAverage, m_PauseMeter.Rate()));
}

float cGameClient_Frame::UpdateRate()
{
    tLock lock(GetMutex());
    return m_PauseMeter.UpdateRate(m_Clock());
}

void cGameClient_Frame::SetDepth(int depth)
{
    // Holds until TakeNextFrame reaches a frame with a rate change, which replaces both depth and
    // rate.
    tLock lock(GetMutex());
    m_Depth = depth;
}

void cGameClient_Frame::SetRate(int rate)
{
    tLock lock(GetMutex());
    m_Rate = rate;
}

} // namespace Network
