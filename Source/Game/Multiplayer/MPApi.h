// cMPApi: the one object through which the game uses the network.
//
// The multiplayer menus host, search for and join games and chat through it;
// the in-game screen submits player commands through it; and it drives the
// lock-step simulation. It owns at most one game server (host only), one
// game client (every player's, the host's included), one beacon and one
// finder, pumps their events on the main thread from timer callbacks and
// calls the screens back through nine callback slots.
//
// In a game every peer runs the same turns. At each turn period the
// game-logic timer runs ExecuteTurn, which executes the oldest outstanding
// frame (the game messages of every player for that turn, in the same order
// everywhere) and then sends this player's next turn. When that frame has not
// arrived, PauseForFrame holds the game-logic timer through its multiplayer
// pause source (3) first, and a 10 ms check on the network timer releases it
// as soon as the frame is there, so no game time passes while waiting. The
// frame timers are always registered at a game-logic time that is the same
// on every peer: right after the game start's timer reset, and on a rate
// change at the due time of the ExecuteTurn that took it.
//
// Everything it needs from the rest of the program comes in through
// cServices (timer servers, clock, settings, the game's narrow interfaces,
// log lines, transports), so that several peers can run in one process;
// Instance builds the game's own from the globals.
#pragma once

#include "Common/Network/MultiplayerSettings.h"
#include "Common/Network/NetworkClock.h"
#include "Common/Network/SessionTransport.h"
#include "Game/Multiplayer/GameMessageRunner.h"
#include "Platform/Framework/String.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

class cChatSink;
class cCommand;
class cCommandExecutor;
class cGameMessage;
class cSyncChecker;
class cSyncStateSource;
class cTimerServer;
class cVantrelClientInfo;

namespace Network
{
class cNetEvent;
class cGameBeacon;
class cGameClient_Frame;
class cGameFinder;
class cGameServer;
namespace Events
{
class cSysChatArrived;
}
} // namespace Network

class cMPApi
{
public:
    // The callback slots.
    enum eCallback : int
    {
        eFoundGames = 0,       // (null, -1) to clear, then (line, index) per game
        eJoinEnded = 1,        // (server address, 1) connected; (null, 0) failed
        eSessionStarted = 2,   // (0, -1)
        eLobbyChat = 3,        // (the chat event, -1)
        eTurnExecuted = 4,     // (0, frame number)
        eClientInfo = 5,       // (0, client id)
        eServerConnection = 6, // (0, 1) lost; (0, 0) back
        eClientSilence = 7,    // (client id, 1) silent; (client id, 0) back
        eClientLeft = 8,       // (0, client id)
        kCallbackCount = 9,
    };
    // The first argument of a callback: a text, a chat event or a number.
    struct cCallbackArgument
    {
        const char* text = nullptr;
        const Network::Events::cSysChatArrived* chat = nullptr;
        int value = 0;
    };
    using tCallback = std::function<void(const cCallbackArgument& first, int second)>;
    using tLog = std::function<void(const CString& line)>;

    struct cServices
    {
        cTimerServer* gameLogicTimers = nullptr;
        cTimerServer* networkTimers = nullptr;
        Network::tClock clock;
        // Ports in network byte order; port 0 lets the system choose and is read back.
        Network::tMultiplayerSettings settings = Network::tMultiplayerSettings::Defaults();
        cCommandExecutor* executor = nullptr; // none: no squad is ever found
        cSyncStateSource* syncState = nullptr;
        cChatSink* chat = nullptr; // none: chat lines are not shown
        std::filesystem::path desyncLog;
        tLog progLog;
        tLog multiLog;
        Network::tServerTransportFactory serverTransport;
        Network::tClientTransportFactory clientTransport;
    };

    static constexpr int kMultiplayerPauseSource = 3;
    static constexpr int kStartingRate = 5;
    static constexpr int kDepth = 4;
    static constexpr int kPumpSlot = 29;
    // Silence after which the server or a client is reported lost.
    static constexpr uint32_t kSilenceMs = 10000;
    // A pause longer than this is a stall.
    static constexpr uint32_t kStallMs = 5000;
    static constexpr float kFrameCheckPeriod = 0.01f;
    static constexpr const char* kLoopback = "127.0.0.1";
    static constexpr int kHostJoinIntervalMs = 1000;

    // The game's service, built from the globals on first use.
    static cMPApi* Instance();

    explicit cMPApi(cServices services);
    ~cMPApi();
    cMPApi(const cMPApi&) = delete;
    cMPApi& operator=(const cMPApi&) = delete;

    // Starts a server and joins it; false (the error in the status text,
    // nothing left running) when the server cannot start.
    bool Host(bool withBeacon, int maxClients);
    void Join(const CString& address, int retryIntervalMs, int tries);
    void StartFinder(bool on);
    void SetBeaconText(const CString& text);
    bool GetFoundGameAddress(int index, CString& address);
    void StartSession();
    void Kick(uint8_t clientId, uint32_t value);

    void SetLocalClientInfo(const cVantrelClientInfo& info);
    bool GetLocalClientInfo(cVantrelClientInfo& info);
    bool GetClientInfoById(int clientId, cVantrelClientInfo& info);
    bool GetClientInfoByIndex(int index, cVantrelClientInfo& info);
    int GetOwnClientId();
    // This player and every other one; -1 without a client.
    int GetPlayerCount();

    void SendText(const CString& text);
    // With a client the message runs on every peer at the turn that carries
    // it; without one it runs here at once. Takes over the caller's
    // reference; false when the client refuses it (too large for a turn).
    bool SendGameMessage(cGameMessage* message, uint8_t target);
    // Issues a player command: for everyone in a game, at once otherwise.
    void SubmitCommand(cCommand* command);

    bool IsStalled();
    // 1: the session ends after the current turn.
    void RequestLeave(int value) { m_LeaveRequested = value; }
    void StopClient();
    void Shutdown();

    void SetCallback(int kind, tCallback callback);
    void ClearCallback(int kind);

    // The parts of the game that come in later.
    void SetCommandExecutor(cCommandExecutor* executor);
    void SetChatSink(cChatSink* chat);
    // Null puts back the fingerprint of the random streams alone.
    void SetSyncStateSource(cSyncStateSource* state);
    void SetSyncChecker(cSyncChecker* checker);
    cSyncStateSource& GetSyncStateSource();
    const std::filesystem::path& GetDesyncLogPath() const { return m_Services.desyncLog; }
    void ProgLog(const CString& line) const;

    // Timer callbacks.
    uint32_t ProcessClientEvents(int id);
    uint32_t ServerPump(int id);
    uint32_t FinderPump(int id);
    uint32_t ExecuteTurn(int id);
    uint32_t PauseForFrame(int id);
    uint32_t ResumeOnFrame(int id);
    void SetFrameTimer();
    void DelFrameTimers();

    bool IsHosting() const { return m_Server != nullptr; }
    bool HasClient() const { return m_Client != nullptr; }
    bool IsInGame();
    bool IsConnected();
    // The game-logic timer is held, for a missing frame or at the server's request.
    bool IsPausedForFrame() const { return m_PausedForFrame; }
    // The server has been silent for kSilenceMs: the game connection is lost.
    bool IsServerLost() const { return m_ServerLost; }
    bool IsPauseRequested() const { return m_PauseRequested; }
    bool HasCurrentFrame();
    int GetRate() const { return m_Rate; }
    uint16_t GetServerPort() const { return m_Services.settings.serverPort; }
    const CString& GetStatusText() const { return m_StatusText; }

private:
    void Notify(int kind, const cCallbackArgument& first, int second);
    void MultiLog(const CString& line) const;
    // Hands a network object's events, oldest first and each outside its
    // lock, to `handle` until none is left, the object is gone or `handle`
    // answers false.
    template <class Object, class Handle>
    void HandleEvents(std::unique_ptr<Object>& object, Handle handle);
    // False once the game has started: the events after it wait.
    bool HandleClientEvent(const Network::cNetEvent& event);
    void ListFoundGames();
    void OnNewRate(int rate);
    void OnGameStarted();
    void WatchServer(uint32_t now);
    void ServeJoinDeadline(uint32_t now);
    void RunNextFrame();
    void StartPause(uint32_t now);
    void EndPause();
    void StartBeacon();
    void StopFinder();
    void DestroyClient();
    // Deletes a network object and removes its pump.
    template <class T>
    void DeleteWithPump(std::unique_ptr<T>& object, uint32_t (cMPApi::*pump)(int));
    void DrainNetworkLog();

    cServices m_Services;
    std::unique_ptr<cSyncStateSource> m_OwnSyncState; // when the services bring none
    cGameMessageRunner m_Runner;
    std::array<tCallback, kCallbackCount> m_Callbacks;

    std::unique_ptr<Network::cGameServer> m_Server;
    std::unique_ptr<Network::cGameClient_Frame> m_Client;
    std::unique_ptr<Network::cGameBeacon> m_Beacon;
    std::unique_ptr<Network::cGameFinder> m_Finder;

    CString m_BeaconText;
    CString m_StatusText;
    CString m_ServerAddress;
    Network::cMessageRef m_LocalInfo; // this player's description, our own copy
    uint32_t m_JoinDeadline = 0;
    int m_JoinTriesLeft = 0;
    int m_JoinRetryInterval = 0;
    int m_Rate = kStartingRate;
    std::array<int, 3> m_FrameTimerIds;
    bool m_PausedForFrame = false;
    bool m_PauseRequested = false;
    uint32_t m_PauseEnd = 0;
    uint32_t m_PausedSince = 0;
    int m_LeaveRequested = 0;
    bool m_ServerLost = false;
    std::vector<uint8_t> m_SilentClients;
};
