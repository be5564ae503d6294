// cGameClient_Frame: the lock-step half of the game client.
//
// Once the game has started it sends one turn packet per turn with the game
// messages queued since the last one, keeping its own messages for everyone
// as its own part of that turn's frame (the server never sends a client its
// own unit back). The frame packets that come back become frames, each the
// game messages of every player for one turn, held in descending order of
// sender id so that every peer runs them in the same order; the multiplayer
// service takes them in turn order.
//
// A frame keeps only game messages, and player commands only when they are
// addressed to everyone. A rate change the server sends applies when the
// frame that carried it is taken; one with a rate outside 1-20 or a depth
// outside 1-16 is ignored (on every peer alike). A turn carries at most its
// share of a frame; what does not fit waits, in order, for the next turn.
#pragma once

#include "Game/Multiplayer/GameClient.h"

#include "Common/Network/PauseRateMeter.h"
#include "Common/Network/SessionPacket.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Network
{
class cChangePar;

// One sender's game messages of a frame.
class cGamePacket
{
public:
    explicit cGamePacket(uint8_t senderId) : senderId(senderId) {}
    uint8_t senderId;
    std::vector<cMessageRef> messages;
};

class cGameClient_Frame : public cGameClient
{
public:
    static constexpr int kDefaultDepth = 4;
    static constexpr int kStartingRate = 5;
    static constexpr int kHighestRate = 20;
    static constexpr int kHighestDepth = 16;
    // A statistics report goes with every tenth turn.
    static constexpr int kTurnsPerReport = 10;
    // With no pause for this long, the reported pause rate is 0.
    static constexpr uint32_t kPauseRateExpiryMs = 5000;

    // The game messages of every player for one turn.
    struct cFrame
    {
        uint8_t number = 0;
        std::list<cGamePacket> packets; // descending sender id
        uint32_t created = 0;           // when its turn was sent, ms

        // Keeps the descending order; a packet of a sender already present goes after it.
        void Insert(cGamePacket packet);
    };

    cGameClient_Frame(tClock clock, tClientTransportFactory makeTransport);
    ~cGameClient_Frame() override;

    // Whether the frame with the current frame number has arrived.
    bool HasCurrentFrame();
    // That frame, taken out (applying a rate change it carried), or null.
    std::unique_ptr<cFrame> TakeNextFrame();
    // -1 outside a game; otherwise one more turn in flight, the turn packet
    // sent, and its number.
    int SendTurnNow();
    // A pause starts now: the pauses-per-second figure reported to the server.
    float UpdateRate();

    void SetDepth(int depth);
    void SetRate(int rate);
    int GetDepth() { return Locked([this] { return m_Depth; }); }
    int GetRate() { return Locked([this] { return m_Rate; }); }
    int GetTurnsInFlight() { return Locked([this] { return m_TurnsInFlight; }); }
    // Running average of the time from sending a turn to receiving its frame, ms.
    int GetTurnToFrameDelay() { return Locked([this] { return m_TurnToFrameDelay; }); }

protected:
    void ReceiveFrame(const uint8_t* data, size_t length) override;
    void StartGame(uint32_t now) override;
    void TickGame(uint32_t now) override;

private:
    struct tRateChange
    {
        uint8_t frame;
        int depth;
        int rate;
    };

    uint32_t TurnPeriod() const;
    void SendTurn();
    // Writes the queued messages that fit into the packet; returns how many
    // of each record's queue went, in record order.
    std::vector<size_t> WriteEntries(tByteVector& packet);
    void KeepOwnMessages(size_t count, uint32_t now);
    void ReleaseSent(const std::vector<size_t>& counts);
    void AppendAcknowledgements(tByteVector& packet);
    void ReportStatistics(uint32_t now);
    // Takes the unit's messages that this client runs.
    void AddSenderUnit(cFrame& frame, tSenderUnit& unit);
    void TakeBatch(uint8_t frame, const std::vector<cMessageRef>& batch);
    void AddRateChange(uint8_t frame, const cChangePar& change);
    using tFrames = std::list<std::unique_ptr<cFrame>>;
    // The frame of that number, taken out of the list; null when there is none.
    static std::unique_ptr<cFrame> TakeFrame(tFrames& frames, uint8_t number);

    int m_Depth = kDefaultDepth;
    int m_Rate = kStartingRate;
    int m_TurnsInFlight = 0;
    uint8_t m_TurnNumber = 0;
    uint8_t m_FrameNumber = 0;
    std::vector<tRateChange> m_RateChanges;
    float m_ReadyFramesAverage = 0;
    int m_ReadyCount = 0;
    int m_TurnToFrameDelay = 0;
    cPauseRateMeter m_PauseMeter;
    tFrames m_OwnFrames;
    tFrames m_ReadyFrames;
};
} // namespace Network
