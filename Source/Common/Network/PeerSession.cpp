// Sequence numbers, acknowledgements, resends and round-trip time of one peer.
#include "Common/Network/PeerSession.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/SystemMessages.h"

#include <algorithm>

namespace Network
{
namespace
{
// Packet timeout: RTT + P x 15 / 10; acknowledgement delay: P x 13 / 10.
constexpr uint32_t kTimeoutPeriodTenths = 15;
// Tenths keep the arithmetic in integers. With P = 100 an acknowledgement waits 130 ms, inside the
// 150 ms that the sender allows on top of the round trip.
constexpr uint32_t kFackDelayTenths = 13;
} // namespace

cPeerSession::cPeerSession(tSend send, uint32_t createdAt) : m_Send(std::move(send)), m_LastSend(createdAt)
{
}

cPeerSession::~cPeerSession()
{
    ReleaseQueue();
}

void cPeerSession::ReleaseQueue()
{
    for (cNetworkMessage* message : m_Reliable)
        message->Release();
    m_Reliable.clear();
}

// Messages still queued are released, not sent. m_NextResend may stay as it is, because a send
// count of 0 makes TickReliable ignore it.
void cPeerSession::Reset()
{
    ReleaseQueue();
    m_Numbered.clear();
    m_Facks.clear();
    m_Outgoing = 0;
    m_LastReceived = kInitialLastReceived;
    m_SendCount = 0;
    m_Rtt = kInitialRtt;
}

// The fraction is dropped: a rate of 8 gives 125, a rate of 3 gives 333. The rate must be above
// zero.
uint32_t cPeerSession::TurnPeriodMs(float rate)
{
    return static_cast<uint32_t>((1.0f / rate) * 1000.0f);
}

void cPeerSession::Send(const tByteVector& packet, uint32_t now)
{
    // Every packet of the session passes here, so acknowledgements and resends also put off the
    // next ping.
    m_LastSend = now;
    m_Send(packet);
}

bool cPeerSession::QueueReliable(cNetworkMessage* message)
{
    if (IsReliableQueueFull())
    {
        message->Release();
        return false;
    }
    m_Reliable.push_back(message);
    return true;
}

void cPeerSession::SendFinal(const cNetworkMessage& message, uint32_t now)
{
    Send(BuildSystemPacket(static_cast<uint8_t>(m_Outgoing + 1), message), now);
}

bool cPeerSession::TickReliable(uint32_t now)
{
    // A count of 0 means the head has not been sent yet, so it goes without waiting. A count above
    // 0 implies a queued head, which is why front() below needs no empty test.
    if (m_SendCount != 0 && !HasPassed(now, m_NextResend))
        return true;
    if (m_SendCount != 0 && m_SendCount >= kMaxReliableSends)
    {
        m_Reliable.front()->Release();
        m_Reliable.pop_front();
        m_SendCount = 0;
        // The number given up is not used for the next message, so a late cACK for it counts as
        // stale.
        ++m_Outgoing;
        return false;
    }
    if (m_Reliable.empty())
        return true;
    // A resend keeps its number, which lets the peer recognise the repeat.
    Send(BuildSystemPacket(m_Outgoing, *m_Reliable.front()), now);
    m_LastReliableSend = now;
    ++m_SendCount;
    m_NextResend = now + kResendMs;
    return true;
}

// The trip is measured from the latest send. With an estimate of 250, a send at 1000 and the cACK
// at 1100, the new one is (1100 + 250 - 1000) * 5 / 10 = 175.
void cPeerSession::OnAck(uint32_t now)
{
    m_SendCount = 0;
    if (!m_Reliable.empty())
    {
        // The mean of the old estimate and this round trip, in integer arithmetic.
        m_Rtt = static_cast<int>((now + m_Rtt - m_LastReliableSend) * 5 / 10);
        m_Reliable.front()->Release();
        m_Reliable.pop_front();
    }
    ++m_Outgoing;
}

cPeerSession::eIncoming cPeerSession::Receive(const tSystemPacket& packet, uint32_t now, bool acknowledge)
{
    const uint8_t type = packet.message->GetType();
    if (type == cACK::kTypeId)
    {
        if (m_SendCount != 0 && packet.sequence == m_Outgoing)
            OnAck(now);
        else
            ++m_StaleAcks;
        return eIncoming::eAck;
    }
    if (type == cFACK::kTypeId)
    {
        OnFrameAck(static_cast<const cFACK*>(packet.message.Get())->frame);
        return eIncoming::eFack;
    }
    // Comparing with one number is enough because the sender has a single message in flight. The
    // initial 255 lets a first message numbered 0 run.
    const bool repeat = packet.sequence == m_LastReceived;
    m_LastReceived = packet.sequence;
    // A repeat is acknowledged again since the first cACK may have been lost.
    if (acknowledge)
        Send(BuildSystemPacket(packet.sequence, cACK()), now);
    return repeat ? eIncoming::eRepeat : eIncoming::eRun;
}

uint32_t cPeerSession::PacketTimeout(uint32_t periodMs) const
{
    return m_Rtt + periodMs * kTimeoutPeriodTenths / 10;
}

void cPeerSession::SendNumbered(uint8_t number, tByteVector packet, uint32_t now, uint32_t periodMs)
{
    const uint32_t timeout = PacketTimeout(periodMs);
    m_Numbered.push_back({number, std::move(packet), 0, timeout, now + timeout});
    // Sends the stored copy, as the parameter has been moved from.
    Send(m_Numbered.back().packet, now);
}

int cPeerSession::TickNumbered(uint32_t now, uint32_t periodMs)
{
    // The send callback must not add or remove entries of m_Numbered while this loop walks it.
    int failed = 0;
    for (tNumbered& entry : m_Numbered)
    {
        if (!HasPassed(now, entry.due))
            continue;
        // Tested before the increment, so the 16th resend is the first one counted, and each later
        // one counts again.
        if (entry.resends >= kMaxPacketResends)
            ++failed;
        Send(entry.packet, now);
        ++entry.resends;
        entry.timeout = PacketTimeout(periodMs);
        entry.due = now + entry.timeout;
    }
    return failed;
}

void cPeerSession::OnFrameAck(uint8_t number)
{
    m_Numbered.erase(std::remove_if(m_Numbered.begin(), m_Numbered.end(),
                                    [&](const tNumbered& entry) { return entry.number == number; }),
                     m_Numbered.end());
}

void cPeerSession::ScheduleFack(uint8_t number, uint32_t now, uint32_t periodMs)
{
    // A packet that arrives again keeps the due time of its first arrival.
    if (std::any_of(m_Facks.begin(), m_Facks.end(), [&](const tScheduledFack& f) { return f.number == number; }))
        return;
    m_Facks.push_back({number, now + periodMs * kFackDelayTenths / 10});
}

std::vector<uint8_t> cPeerSession::TakeScheduledFacks()
{
    std::vector<uint8_t> numbers;
    for (const tScheduledFack& fack : m_Facks)
        numbers.push_back(fack.number);
    // Cleared so that SendDueFacks does not send them too; the caller now has to deliver them.
    m_Facks.clear();
    return numbers;
}

void cPeerSession::SendDueFacks(uint32_t now)
{
    for (auto it = m_Facks.begin(); it != m_Facks.end();)
    {
        if (!HasPassed(now, it->due))
        {
            ++it;
            continue;
        }
        // The sequence byte 0 does no harm, as Receive handles a cFACK before it looks at the
        // sequence.
        Send(BuildSystemPacket(0, cFACK(it->number)), now);
        it = m_Facks.erase(it);
    }
}

bool cPeerSession::NeedsPing(uint32_t now) const
{
    // Queued messages make a ping needless, since they cause traffic themselves.
    return m_Reliable.empty() && HasPassed(now, m_LastSend + kIdlePingMs);
}
} // namespace Network
