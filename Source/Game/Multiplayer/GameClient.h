// cGameClient: every player's connection to the game server, the host's
// included; the lobby half of the client (cGameClient_Frame adds the turns
// and frames).
//
// It keeps the list of client records (everyone 255 first, then this
// player's own record, then one per other player in order of arrival), with
// the messages queued for each as target, carries reliable system messages
// both ways and reports what happens as events for the multiplayer service.
// What the server sends is checked before it changes anything: a repeated
// welcome, an announcement of a client already present or a second game
// start change nothing.
//
// The transport calls the handlers on its thread; the service calls the
// rest on the main thread, and each takes the client's mutex for its run.
// Readers hand out copies, so nothing the main thread keeps is shared with
// the transport thread.
#pragma once

#include "Common/Network/GameNetBase.h"
#include "Common/Network/ManualResetEvent.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/PeerSession.h"
#include "Common/Network/SessionTransport.h"

#include <cstdint>
#include <memory>
#include <vector>

class cVantrelClientInfo;

namespace Network
{
class cGameClient : public cGameNetBase<cSocketUser_Client>
{
public:
    static constexpr const char* kNoNetwork = "No network";

    // A record and the messages queued for its client as target.
    class cClient : public cClientRoot
    {
    public:
        using cClientRoot::cClientRoot;
        ~cClient() override;
        std::vector<cNetworkMessage*> queued; // one reference each
    };

    // One player as the records describe it.
    struct tPlayer
    {
        uint8_t clientId;
        std::unique_ptr<cVantrelClientInfo> description; // a copy, or null
    };

    cGameClient(tClock clock, tClientTransportFactory makeTransport);
    ~cGameClient() override;

    // Starts the transport towards the server (dotted address text, port in
    // network byte order); a transport that cannot start reports "No network"
    // at the front of the events.
    void Connect(const char* addressText, uint16_t port);
    void ConnectToAddress(uint32_t address, uint16_t port);
    // Starts connecting afresh: own id 254, sequence state reset, an empty packet sent.
    void Reconnect();

    // Keeps a copy as the local description and sends it to the server.
    void SetAuxiliaryClientInfo(const cVantrelClientInfo& info);
    void SendSysChat(const CString& text);
    // Takes over the caller's reference. False (and the message released) for
    // a target that is not in the list, or a message that cannot fit in a turn.
    bool QueueMessage(uint8_t target, cNetworkMessage* message);

    // Set by the server's welcome, and kept from then on.
    bool IsConnected() const { return m_Connected.IsSet(); }
    // Returns once the client is connected; throws cTimeOut when it is not
    // within `milliseconds`. Call it without the client's lock: the welcome
    // arrives on the transport's thread, which needs it.
    void WaitConnected(uint32_t milliseconds) const;
    bool IsInGame() { return Locked([this] { return m_InGame; }); }
    int GetOwnId() { return Locked([this] { return m_OwnId; }); }
    uint32_t GetLastReceive() { return Locked([this] { return m_LastReceive; }); }
    // Record count, the everyone record included.
    int RecordCount();
    // Copies into `out`; false when there is no such description.
    bool GetLocalDescription(cVantrelClientInfo& out);
    bool GetDescriptionById(uint8_t clientId, cVantrelClientInfo& out);
    // The index-th ordinary record (ids below 128, in list order).
    bool GetDescriptionByIndex(int index, cVantrelClientInfo& out);
    // Every ordinary record with a copy of its description.
    std::vector<tPlayer> GetPlayers();

    void Tick() override;
    bool OnError(const cNetworkException& error, int clientId) override;
    void OnData(int clientId, const uint8_t* data, int length) override;

protected:
    // Sends the goodbye and stops the transport; the most derived class
    // calls it first in its destructor, while all of it is still alive.
    void Disconnect();

    cClient* FindClient(uint8_t clientId);
    cClient& EveryoneRecord();
    cClient& LocalRecord();
    int OrdinaryRecordCount();
    // The most bytes of messages this client's unit may carry in one turn.
    size_t UnitBudget();

    // The turn side, under the mutex.
    virtual void ReceiveFrame(const uint8_t* data, size_t length) = 0;
    virtual void StartGame(uint32_t now) = 0;
    virtual void TickGame(uint32_t now) = 0;

    tClock m_Clock;
    cPeerSession m_Session;
    cManualResetEvent m_Connected;
    bool m_InGame = false;
    int m_OwnId;
    int m_ClientsAtStart = 0;
    uint32_t m_LastReceive;

private:
    void EnsureRecords();
    void ReceiveSystem(const uint8_t* data, size_t length);
    void Run(cNetworkMessage& message);
    void Welcome(const class cGameClientInit& init);
    bool GetDescription(cClient* record, cVantrelClientInfo& out);

    tClientTransportFactory m_MakeTransport;
    std::unique_ptr<cClientTransport> m_Transport;
};
} // namespace Network
