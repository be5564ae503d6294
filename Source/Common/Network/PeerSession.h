// The reliability rules of a session, kept once per peer (a client has one
// peer, the server one per client).
//
// System messages wait in a reliable queue; only the head is in flight, sent
// with the outgoing sequence number until the peer's cACK arrives, at most
// 6 times 1000 ms apart, then given up. A received message is run unless
// its sequence byte repeats the last one, and is acknowledged either way.
// Turn and frame packets wait for their cFACK and are sent again whenever it
// is late; received ones are acknowledged by scheduled cFACKs that travel with
// the next packet or, once due, alone.
//
// A cACK carries in its sequence byte the number of the message it
// acknowledges, and only the acknowledgement of the message in flight is
// taken. Without that, the second acknowledgement of a resent message (the
// resend crossed the first one) would be taken for the next message, which
// would be dropped unsent.
//
// The reliable queue holds at most kMaxReliableQueue messages: a peer that
// stops acknowledging cannot make its sender grow without end.
//
// Times are milliseconds of the owner's clock, passed in. The owner guards
// the session with its own mutex.
#pragma once

#include "Common/Network/NetworkMessage.h"
#include "Common/Network/SessionPacket.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace Network
{
class cPeerSession
{
public:
    using tSend = std::function<void(const tByteVector& packet)>;

    static constexpr uint32_t kResendMs = 1000;     // between two sends of a reliable message
    static constexpr int kMaxReliableSends = 6;     // sends before the head is given up
    static constexpr int kInitialRtt = 250;         // round-trip estimate at start, ms
    static constexpr int kMaxPacketResends = 15;    // resends of a turn or frame before each is reported
    static constexpr uint32_t kIdlePingMs = 3000;   // silence after which the server pings
    static constexpr uint8_t kInitialLastReceived = 255;
    static constexpr size_t kMaxReliableQueue = 256;

    enum class eIncoming
    {
        eAck,    // a cACK (of the head, or a stale one that is ignored)
        eFack,   // a cFACK: a turn or frame packet was acknowledged
        eRun,    // a new message: the caller runs it
        eRepeat, // the last message again: acknowledged, not run
    };

    // A session counts its idle time from its creation, as if it had just sent.
    explicit cPeerSession(tSend send, uint32_t createdAt = 0);
    ~cPeerSession();
    cPeerSession(const cPeerSession&) = delete;
    cPeerSession& operator=(const cPeerSession&) = delete;

    // Outgoing 0, last received 255, send count 0, RTT 250; queues emptied.
    void Reset();

    // Takes over the caller's reference; false (and the message released)
    // when the queue is full.
    bool QueueReliable(cNetworkMessage* message);
    bool IsReliableQueueFull() const { return m_Reliable.size() >= kMaxReliableQueue; }
    // Sends a last message at once, outside the queue, with a sequence byte
    // that the peer cannot take for a repeat (one past the outgoing number:
    // the peer's last received is that number or the one before).
    void SendFinal(const cNetworkMessage& message, uint32_t now);
    // One tick of the reliable sender; false when the head was given up
    // (the owner reports cAckFailed).
    bool TickReliable(uint32_t now);
    // The head is acknowledged: RTT is averaged with this round trip, the head released.
    void OnAck(uint32_t now);

    // Handles a received system packet; `acknowledge` false for the one
    // message that is never acknowledged (a client's close, at the server).
    eIncoming Receive(const tSystemPacket& packet, uint32_t now, bool acknowledge = true);

    // Sends a turn or frame packet and keeps it until its cFACK.
    void SendNumbered(uint8_t number, tByteVector packet, uint32_t now, uint32_t periodMs);
    // Resends late packets; returns how many of them had been resent 15 times
    // already (the owner reports each as cAckFailed). They still go: a turn
    // or frame that never arrives would hold the game for ever, so only
    // acknowledgement, or the peer being dropped, ends the resending.
    int TickNumbered(uint32_t now, uint32_t periodMs);
    void OnFrameAck(uint8_t number);

    // A turn or frame numbered `number` arrived: acknowledge it by now + 1.3 P.
    void ScheduleFack(uint8_t number, uint32_t now, uint32_t periodMs);
    // Every scheduled acknowledgement, due or not, to travel with the next packet.
    std::vector<uint8_t> TakeScheduledFacks();
    // Sends those that are due alone, as system packets with sequence byte 0.
    void SendDueFacks(uint32_t now);

    // The server pings a peer that has nothing queued and heard nothing for 3000 ms.
    bool NeedsPing(uint32_t now) const;

    int Rtt() const { return m_Rtt; }
    uint8_t OutgoingSequence() const { return m_Outgoing; }
    uint8_t LastReceivedSequence() const { return m_LastReceived; }
    int SendCount() const { return m_SendCount; }
    size_t QueuedReliable() const { return m_Reliable.size(); }
    size_t AwaitingFack() const { return m_Numbered.size(); }
    int StaleAcks() const { return m_StaleAcks; }

    // Turn period P in ms for a rate in turns per second: int((1 / rate) x 1000).
    static uint32_t TurnPeriodMs(float rate);

private:
    struct tNumbered
    {
        uint8_t number;
        tByteVector packet;
        int resends;
        uint32_t timeout;
        uint32_t due;
    };
    struct tScheduledFack
    {
        uint8_t number;
        uint32_t due;
    };

    void Send(const tByteVector& packet, uint32_t now);
    uint32_t PacketTimeout(uint32_t periodMs) const;
    void ReleaseQueue();

    tSend m_Send;
    int m_StaleAcks = 0;
    uint8_t m_Outgoing = 0;
    uint8_t m_LastReceived = kInitialLastReceived;
    int m_SendCount = 0;
    uint32_t m_NextResend = 0;
    uint32_t m_LastReliableSend = 0;
    uint32_t m_LastSend = 0;
    int m_Rtt = kInitialRtt;
    std::deque<cNetworkMessage*> m_Reliable;
    std::vector<tNumbered> m_Numbered;
    std::vector<tScheduledFack> m_Facks;
};
} // namespace Network
