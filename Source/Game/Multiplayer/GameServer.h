// cGameServer: the session authority of a network game, on the hosting
// machine only (the host's own game joins it as an ordinary client).
//
// In the lobby it admits clients up to a maximum, tells everyone who is
// present and relays descriptions and chat. Once the session has started it
// collects one turn packet per client and turn and sends each client the
// frame made of the other clients' units; it watches how well the clients
// keep up, moves the turn rate between the starting rate and 20, and asks a
// client that runs too far ahead to pause. It never runs game logic.
//
// Everything a client sends is checked before it is trusted: a packet the
// server cannot use (an unknown or malformed system message, a turn that
// names another sender, carries anything but game messages or exceeds its
// share of a frame) drops that client, since ignoring a turn would hold the
// game for everyone. Clients that never describe themselves in the lobby,
// and clients silent for 20 s in the game, are dropped too.
//
// A turn is made into a frame once: a late resend of a turn whose frame has
// gone out is only acknowledged again.
//
// The transport calls the handlers on its thread; the service calls
// StartSession, Kick and the readers on the main thread. One recursive
// mutex serialises them.
#pragma once

#include "Common/Network/GameNetBase.h"
#include "Common/Network/ManualResetEvent.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/PeerSession.h"
#include "Common/Network/SessionTransport.h"
#include "Common/Network/TurnCollection.h"

#include <bitset>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace Network
{
class cGameServer : public cGameNetBase<cSocketUser_Server>
{
public:
    static constexpr int kDefaultDepth = 4;
    static constexpr int kHighestRate = 20;
    // A turn record holds one unit per client, so no more can play.
    static constexpr int kMaxClientsLimit = cTurnCollection::kMaxUnits;
    static constexpr uint32_t kRateCheckMs = 3000;
    // Weight of the newest interval in the running frame-interval average.
    static constexpr float kNewIntervalWeight = 0.2f;
    // The rate falls when it is this far above the achieved rate...
    static constexpr float kRateSlack = 2.5f;
    // ...or when a client pauses more often than this per second.
    static constexpr float kPauseRateLimit = 0.4f;
    // A client this far ahead of the slowest (turns) is told to pause...
    static constexpr float kReadySpread = 1.75f;
    // ...with this value.
    static constexpr uint32_t kPauseValue = 100;
    // A lobby client that has not described itself after this long is dropped.
    static constexpr uint32_t kDescriptionTimeoutMs = 10000;
    // A client silent this long in the game is dropped, and the others go on.
    static constexpr uint32_t kSilenceDropMs = 20000;
    // A client that leaves this many frames unacknowledged is dropped.
    static constexpr size_t kMaxUnacknowledgedFrames = 128;
    // A turn is known to have had its frame for this many turns, half the
    // turn numbers, so that the numbers can come round again.
    static constexpr int kForgetFramedTurnsAfter = 128;

    class cClient : public cClientRoot
    {
    public:
        cClient(uint8_t clientId, const tSocketAddress& address, cPeerSession::tSend send, uint32_t now);

        cPeerSession session;
        tSocketAddress address;
        uint32_t admittedAt;
        uint32_t lastReceive;
        float readyFrames = 0; // last reported average of ready frames
        float pauseRate = 0;   // last reported pauses per second
        // Session messages for the batch unit of the next frame packet.
        std::vector<cMessageRef> batch;
    };

    // The addresses of the server's clients, in order of admission, shared
    // with whoever attached it; read it under the server's mutex (Locked).
    using tAddressList = std::list<tSocketAddress>;

    cGameServer(tClock clock, tServerTransportFactory makeTransport);
    ~cGameServer() override;

    // Set-up before the transport starts.
    void SetMaxClients(int count);
    void SetDepth(int depth);
    // The starting rate, which is also the lowest rate control may choose.
    void SetRate(int rate);
    // Throws cNetworkException when the transport cannot start.
    void StartTransport(uint16_t port);
    uint16_t BoundPort();

    // The transport's handlers.
    void Tick() override;
    bool OnError(const cNetworkException& error, int clientId) override;
    void OnData(int clientId, const uint8_t* data, int length) override;
    void OnClientAdded(int clientId, const tSocketAddress& address) override;
    void OnClientDropped(int clientId) override;

    void StartSession();
    // Tells the client why (cKicked carrying `value`), then closes its connection.
    void Kick(uint8_t clientId, uint32_t value);

    // From now on the server keeps the list holding its clients' addresses,
    // and its event set while the list is not empty.
    void AttachAddressList(std::shared_ptr<tAddressList> list);
    // Returns once the event is set; throws cTimeOut when it is not within
    // `milliseconds` (always without an attached list). Call it without the
    // server's lock: clients are admitted on the transport's thread.
    void WaitSignalled(uint32_t milliseconds) const;

    // {client id, last receive time} of every client, for the silence watch.
    std::vector<std::pair<uint8_t, uint32_t>> ReceiveTimes();

    int GetRate() { return Locked([this] { return m_Rate; }); }
    float GetFrameInterval() { return Locked([this] { return m_FrameInterval; }); }
    bool IsAdmissionClosed() { return Locked([this] { return m_AdmissionClosed; }); }

private:
    cClient* FindClient(uint8_t clientId);
    template <class Visit>
    void ForEachClient(Visit visit);
    uint32_t TurnPeriod() const;

    void ReceiveSystem(cClient& client, const uint8_t* data, size_t length);
    bool WouldOverflowAQueue() const;
    // Queues the message for every client, the sender included.
    void Relay(cNetworkMessage& message);
    void ReceiveTurn(cClient& client, const uint8_t* data, size_t length);
    void CheckTurn(const cClient& client, const tTurnPacket& turn) const;

    void AssembleFrame(uint8_t turn, uint32_t period);
    tByteVector BuildFrameFor(cClient& client, const cTurnCollection& record);

    void ResendFrames(uint32_t now, std::vector<uint8_t>& failed);
    void SendScheduledAcks(uint32_t now, std::vector<uint8_t>& failed);
    void AdjustRate(uint32_t now);
    int NextRate(bool pausesTooOften) const;
    void SendPings(uint32_t now);
    void SendReliable(uint32_t now, std::vector<uint8_t>& failed);
    void DropOverdue(uint32_t now, std::vector<uint8_t>& failed);

    void QueueForAll(cNetworkMessage* message, const cClient* except = nullptr);
    // The attached list takes the clients' addresses again; the event follows.
    void RebuildAddressList();
    void CloseAdmission();
    void RemoveClient(uint8_t clientId);
    // Closes the connection, which runs OnClientDropped.
    void DropClient(uint8_t clientId);
    void DropClients(const std::vector<uint8_t>& clientIds);

    tClock m_Clock;
    tServerTransportFactory m_MakeTransport;
    std::unique_ptr<cServerTransport> m_Transport;
    cTurnRecords m_Turns;
    std::bitset<256> m_FramedTurns; // turns whose frame has gone out
    bool m_AdmissionClosed = false;
    int m_MaxClients = kMaxClientsLimit;
    int m_ClientsAtStart = 0;
    size_t m_UnitBudget = 0;
    uint32_t m_LastRateCheck = 0;
    int m_Depth = kDefaultDepth;
    int m_Rate = 5;
    int m_MinRate = 5;
    int m_MaxRate = kHighestRate;
    float m_FrameInterval = 0;
    uint32_t m_LastFrameTime = 0;
    bool m_SessionStarted = false;
    std::shared_ptr<tAddressList> m_AddressList;
    cManualResetEvent m_AddressesPresent;
};
} // namespace Network
