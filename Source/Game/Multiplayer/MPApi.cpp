// The multiplayer service: sessions, pumps, callbacks and the lock-step turns.
#include "Game/Multiplayer/MPApi.h"

#include "Common/Network/Addresses.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameBeacon.h"
#include "Common/Network/GameFinder.h"
#include "Common/Network/NetEvents.h"
#include "Common/Network/NetworkException.h"
#include "Common/Network/SessionPacket.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Multiplayer/GameClientFrame.h"
#include "Game/Multiplayer/GameServer.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/NetworkLogQueue.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>

namespace
{
// Null until the first Instance() and again after DeleteInstance(), which runs as an exit cleanup.
cMPApi* s_MPApi = nullptr;

// Registering with this id picks the next free timed id.
constexpr int kNewTimerId = kTimerAutoId;
// Timer flags of the frame timers: network category; the turn callbacks
// run once per period of game time.
constexpr uint32_t kNetworkCategory = 0x20;
// PauseForFrame and ExecuteTurn run with these flags. ResumeOnFrame takes the network category
// alone, since it has to run while the turns stand still.
constexpr uint32_t kTurnFlags = kNetworkCategory | kTimerTurn;
constexpr uint32_t kMillisecondsPerSecond = 1000;
constexpr const char* kDesyncLogName = "desync.log";
// Ids of 128 and above are the special records.
constexpr uint8_t kSpecialIdBit = 0x80;
// A finder line ends before the address part of the display text.
constexpr char kFinderLineEnd = '(';
// The code the program ends with when it has no network settings.
constexpr int kNoSettingsExitCode = 0;

// The fingerprint of the random streams alone: the world adds its entities
// once it exists.
class cRandomSyncState : public cSyncStateSource
{
public:
    int32_t GetRandomState(int stream) override { return cRandom::Instance()->GetSeed(stream); }
    // No entity is visited, so a fingerprint built on this source covers the random streams only.
    void ForEachSimulatedEntity(const tVisit&) override {}
    bool DescribeEntity(int32_t, CString&, CString&) override { return false; }
};

// Without its network settings, or with a port or the number of players
// missing or out of range in them, the game offers no network play: played,
// the program ends after the box, its loop left as a quit leaves it, so that
// the game shuts down in order; the editor form tells the designer once and
// goes on with the defaults.
void ReportUnreadSettings(const CString& error)
{
    if (cDataErrors::IsEditorForm())
        return cDataErrors::Raise(cException(error, kSimpleExceptionKind));
    MessageBox(error, "", MB_OK);
    PostQuitMessage(kNoSettingsExitCode);
}

// Fills in the timers, clock, settings and logs. The executor, chat sink and sync state are not
// set here; they can be supplied later through the Set functions of cMPApi.
cMPApi::cServices GameServices()
{
    cMPApi::cServices services;
    services.gameLogicTimers = &GameLogicTimerServer;
    services.networkTimers = &NetworkTimerServer;
    services.clock = Network::ProcessClockMs;
    CString error;
    services.settings = Network::LoadMultiplayerSettings(error);
    if (!error.IsEmpty())
        ReportUnreadSettings(error);
    services.desyncLog = cPathResolver::Instance().Resolve(CString(kLogFolder) + kDesyncLogName);
    services.progLog = [](const CString& line) { ProgLog.Print(line); };
    services.multiLog = [](const CString& line) { MultiLog.Print(line); };
    return services;
}

void DeleteInstance()
{
    delete s_MPApi;
    // Cleared so that a later Instance() builds a new service instead of returning a deleted one.
    s_MPApi = nullptr;
}
} // namespace

cMPApi* cMPApi::Instance()
{
    if (!s_MPApi)
    {
        // The queue is installed before the service exists, and the cleanup is registered only
        // once construction has succeeded.
        NetworkLogQueue::Install();
        s_MPApi = new cMPApi(GameServices());
        AddExitCleanup(&DeleteInstance);
    }
    return s_MPApi;
}

cMPApi::cMPApi(cServices services)
    : m_Services(std::move(services)),
      m_Runner([this](const CString& line) { ProgLog(line); }, m_Services.clock),
      m_FrameTimerIds{kNewTimerId, kNewTimerId, kNewTimerId}
{
    if (!m_Services.clock)
        m_Services.clock = Network::ProcessClockMs;
    // Passing the member back through the setter replaces a null source with the built-in one, so
    // that GetSyncStateSource always has something to dereference.
    SetSyncStateSource(m_Services.syncState);
    m_Runner.SetExecutor(m_Services.executor);
    m_Runner.SetChatSink(m_Services.chat);
}

cMPApi::~cMPApi()
{
    // Callbacks go first, so that no timer can call into an object that is being taken apart. The
    // pause source is cleared because a service destroyed during a pause would leave the game
    // logic timers stopped.
    m_Services.gameLogicTimers->RemoveCallbacks(this);
    m_Services.networkTimers->RemoveCallbacks(this);
    m_Services.gameLogicTimers->ClearPauseSource(kMultiplayerPauseSource);
    // The client first: its goodbye still finds the server.
    m_Client.reset();
    m_Server.reset();
    m_Beacon.reset();
    m_Finder.reset();
}

void cMPApi::ProgLog(const CString& line) const
{
    if (m_Services.progLog)
        m_Services.progLog(line);
}

void cMPApi::MultiLog(const CString& line) const
{
    if (m_Services.multiLog)
        m_Services.multiLog(line);
}

// The finder, server and client pumps each call this first, so queued lines are printed even when
// a pump has no event to handle.
void cMPApi::DrainNetworkLog()
{
    NetworkLogQueue::Drain([this](const CString& line) { ProgLog(line); });
}

// `kind` indexes the callback table unchecked, so it must be one of the callback kinds. A kind
// without a callback is skipped.
void cMPApi::Notify(int kind, const cCallbackArgument& first, int second)
{
    // A copy: the callback may replace itself.
    const tCallback callback = m_Callbacks[static_cast<size_t>(kind)];
    if (callback)
        callback(first, second);
}

void cMPApi::SetCallback(int kind, tCallback callback)
{
    // A kind outside the table is ignored. An empty callback clears the entry, which is how
    // ClearCallback works.
    if (kind >= 0 && kind < kCallbackCount)
        m_Callbacks[static_cast<size_t>(kind)] = std::move(callback);
}

void cMPApi::ClearCallback(int kind)
{
    SetCallback(kind, nullptr);
}

void cMPApi::SetCommandExecutor(cCommandExecutor* executor)
{
    m_Services.executor = executor;
    m_Runner.SetExecutor(executor);
}

void cMPApi::SetChatSink(cChatSink* chat)
{
    m_Services.chat = chat;
    m_Runner.SetChatSink(chat);
}

void cMPApi::SetSyncChecker(cSyncChecker* checker)
{
    m_Runner.SetChecker(checker);
}

void cMPApi::SetSyncStateSource(cSyncStateSource* state)
{
    // The built-in source is made once, on the first null, and then kept. Passing null later
    // switches back to the same object.
    if (!state && !m_OwnSyncState)
        m_OwnSyncState = std::make_unique<cRandomSyncState>();
    m_Services.syncState = state ? state : m_OwnSyncState.get();
}

cSyncStateSource& cMPApi::GetSyncStateSource()
{
    return *m_Services.syncState;
}

// The server stays in a local variable until its transport runs, so a failed start leaves m_Server
// as it was and only sets the status text.
bool cMPApi::Host(bool withBeacon, int maxClients)
{
    auto server = std::make_unique<Network::cGameServer>(m_Services.clock, m_Services.serverTransport);
    server->SetMaxClients(maxClients);
    server->SetDepth(kDepth);
    server->SetRate(kStartingRate);
    try
    {
        server->StartTransport(m_Services.settings.serverPort);
    }
    catch (const Network::cNetworkException& error)
    {
        m_StatusText = error.text.IsEmpty() ? CString(Network::WinsockErrorName(error.code)) : error.text;
        return false;
    }
    // The port actually bound is stored, because Join connects to settings.serverPort. With a
    // configured port of 0 the system chooses one, and the host's own client has to find it.
    m_Services.settings.serverPort = server->BoundPort();
    m_Server = std::move(server);
    m_Services.networkTimers->AddTimer(kPumpSlot, this, &cMPApi::ServerPump);
    if (withBeacon)
        StartBeacon();
    // m_Server is set by now, so Join sets no deadline for the host's own client: it is neither
    // retried nor given up by ServeJoinDeadline, and eJoinEnded is not raised for it.
    Join(kLoopback, kHostJoinIntervalMs, 1);
    m_StatusText.Empty();
    m_SilentClients.clear();
    return true;
}

void cMPApi::Join(const CString& address, int retryIntervalMs, int tries)
{
    // A join that still has retries left is not disturbed by a second call. Once the last try is
    // under way the count is 0, and a new call replaces the client.
    if (m_JoinTriesLeft > 0)
        return;
    DestroyClient();
    // The connection below is the first try, so only the others are counted. With 3 tries and an
    // interval of 2000 ms, Connect runs now, Reconnect after about 2000 and 4000 ms, and the join
    // is given up after about 6000 ms.
    m_JoinTriesLeft = tries - 1;
    m_JoinRetryInterval = retryIntervalMs;
    m_ServerAddress = address;
    m_Client = std::make_unique<Network::cGameClient_Frame>(m_Services.clock, m_Services.clientTransport);
    // The rate is m_Rate, which StopClient sets back to the starting rate, so a new client does
    // not inherit the rate of a game that was left.
    m_Client->SetRate(m_Rate);
    m_JoinDeadline = m_Server ? 0 : m_Services.clock() + static_cast<uint32_t>(retryIntervalMs);
    m_Services.networkTimers->AddTimer(kPumpSlot, this, &cMPApi::ProcessClientEvents);
    m_ServerLost = false;
    m_Client->Connect(address, m_Services.settings.serverPort);
}

void cMPApi::StartFinder(bool on)
{
    if (on && !m_Finder)
    {
        m_Finder = std::make_unique<Network::cGameFinder>();
        m_Finder->SetClock(m_Services.clock);
        m_Finder->Start(m_Services.settings.finderPort);
        m_Services.networkTimers->AddTimer(kPumpSlot, this, &cMPApi::FinderPump);
    }
    m_JoinDeadline = 0;
    m_StatusText.Empty();
}

// Removes the pump before the object it serves. A null object means there is nothing to undo, so
// repeated calls do no harm. The method pointer is part of the key because the finder, server and
// client pumps share kPumpSlot.
template <class T>
void cMPApi::DeleteWithPump(std::unique_ptr<T>& object, uint32_t (cMPApi::*pump)(int))
{
    if (!object)
        return;
    m_Services.networkTimers->RemoveCallback(kPumpSlot, this, pump);
    object.reset();
}

void cMPApi::StopFinder()
{
    DeleteWithPump(m_Finder, &cMPApi::FinderPump);
}

void cMPApi::SetBeaconText(const CString& text)
{
    m_BeaconText = text;
    // A running beacon is replaced so that it announces the new text; otherwise the text waits
    // until Host starts one.
    if (m_Beacon)
        StartBeacon();
}

void cMPApi::StartBeacon()
{
    // The assignment destroys the previous beacon before the new one starts on the same port.
    m_Beacon = std::make_unique<Network::cGameBeacon>();
    m_Beacon->SetBroadcastAddress(m_Services.settings.broadcastAddress);
    try
    {
        m_Beacon->Start(m_BeaconText, m_Services.settings.finderPort);
    }
    catch (const Network::cNetworkException&)
    {
        // The game can still be joined by its address.
        m_Beacon.reset();
    }
}

// Counts through the records in the order ListFoundGames reports them, so an index from
// eFoundGames fits as long as the records have not changed since. Index 2 is counted down to 0 at
// the third record. A negative or too large index returns false and leaves `address` alone.
bool cMPApi::GetFoundGameAddress(int index, CString& address)
{
    if (!m_Finder)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_Finder->GetMutex());
    bool found = false;
    for (bool more = m_Finder->FirstRecord(); more && !found; more = m_Finder->NextRecord())
        if (index-- == 0)
        {
            address = Network::FormatIPv4(m_Finder->CurrentAddress());
            found = true;
        }
    m_Finder->Unlock();
    return found;
}

// Takes the owning pointer by reference and tests it before each event, because a handler may
// delete the object. The event is owned by the loop and outlives it. A handler that returns false
// leaves the remaining events queued.
template <class Object, class Handle>
void cMPApi::HandleEvents(std::unique_ptr<Object>& object, Handle handle)
{
    while (object)
    {
        const std::unique_ptr<Network::cNetEvent> event = object->TakeEvent();
        if (!event || !handle(*event))
            return;
    }
}

uint32_t cMPApi::FinderPump(int)
{
    DrainNetworkLog();
    HandleEvents(m_Finder, [this](const Network::cNetEvent& event) {
        if (event.Kind() == Network::eClientAddedEvent || event.Kind() == Network::eClientDroppedEvent)
            ListFoundGames();
        return true;
    });
    return 0;
}

// The lines are copied under the finder's lock and reported after it is released, so the callbacks
// run without the lock and may even stop the finder. Index -1 announces a new list, then each line
// follows with its index from 0. The text pointers are valid only during the callback.
void cMPApi::ListFoundGames()
{
    std::vector<CString> lines;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Finder->GetMutex());
        for (bool more = m_Finder->FirstRecord(); more; more = m_Finder->NextRecord())
        {
            CString line = Network::FormatIPv4(m_Finder->CurrentAddress()) + " " + m_Finder->CurrentDisplayText();
            const int end = line.Find(kFinderLineEnd);
            // The cut keeps what precedes the bracket, a blank included: a display text "Valley
            // (2)" leaves "Valley " after the address. A line without a bracket is kept whole.
            lines.push_back(end < 0 ? line : line.Left(end));
        }
        m_Finder->Unlock();
    }
    Notify(eFoundGames, {}, -1);
    for (size_t i = 0; i < lines.size(); ++i)
        Notify(eFoundGames, {lines[i].GetString()}, static_cast<int>(i));
}

void cMPApi::StartSession()
{
    // The game stops being announced before the session starts. On a peer without a server nothing
    // further happens.
    m_Beacon.reset();
    if (m_Server)
        m_Server->StartSession();
}

void cMPApi::Kick(uint8_t clientId, uint32_t value)
{
    if (m_Server)
        m_Server->Kick(clientId, value);
}

uint32_t cMPApi::ServerPump(int)
{
    DrainNetworkLog();
    if (!m_Server)
        return 0;
    // The server's events are taken and discarded, so that they do not pile up.
    HandleEvents(m_Server, [](const Network::cNetEvent&) { return true; });
    const uint32_t now = m_Services.clock();
    // The times are a copy, so a callback further down may change the server's clients, or end the
    // server, without upsetting the loop.
    const auto times = m_Server->ReceiveTimes();
    // Clients that have left are forgotten without a word.
    std::erase_if(m_SilentClients, [&](uint8_t id) {
        return std::none_of(times.begin(), times.end(), [&](const auto& entry) { return entry.first == id; });
    });
    for (const auto& [clientId, lastReceive] : times)
    {
        // Only a change is reported. A client that falls silent is listed and notified with 1,
        // later pumps find it listed and skip it, and its next packet removes it and notifies 0.
        const bool silent = Network::HasPassed(now, lastReceive + kSilenceMs);
        const auto listed = std::find(m_SilentClients.begin(), m_SilentClients.end(), clientId);
        const bool wasSilent = listed != m_SilentClients.end();
        if (silent == wasSilent)
            continue;
        if (silent)
            m_SilentClients.push_back(clientId);
        else
            m_SilentClients.erase(listed);
        cCallbackArgument client;
        client.value = clientId;
        Notify(eClientSilence, client, silent ? 1 : 0);
    }
    return 0;
}

// Runs from the network timer and also from RunNextFrame. m_Client is tested again before each
// step, since an event's callback or the join deadline may have destroyed the client.
uint32_t cMPApi::ProcessClientEvents(int)
{
    DrainNetworkLog();
    bool goOn = true;
    HandleEvents(m_Client, [&](const Network::cNetEvent& event) { return goOn = HandleClientEvent(event); });
    if (!goOn)
        return 0; // the remaining events wait for the next pump
    const uint32_t now = m_Services.clock();
    if (m_Client)
        WatchServer(now);
    if (m_Client)
        ServeJoinDeadline(now);
    return 0;
}

bool cMPApi::HandleClientEvent(const Network::cNetEvent& event)
{
    switch (event.Kind())
    {
    // With no tries left, the next expiry of the join deadline ends the join instead of
    // reconnecting.
    case Network::eFatalErrorEvent: m_JoinTriesLeft = 0; return true;
    // Returning false stops the pump here, so events queued behind the start, such as a new rate,
    // are handled only after the start has reset the rate and the pause state.
    case Network::eGameStartedEvent: OnGameStarted(); return false;
    case Network::eClientDroppedEvent:
        Notify(eClientLeft, {}, static_cast<const Network::Events::cClientDropped&>(event).clientId);
        return true;
    case Network::eInfoArrivedEvent:
        Notify(eClientInfo, {}, static_cast<const Network::Events::cInfoArrived&>(event).clientId);
        return true;
    case Network::eSysChatArrivedEvent:
    {
        cCallbackArgument chat;
        // Points into the event, which is deleted after handling; a callback must copy what it
        // wants to keep.
        chat.chat = static_cast<const Network::Events::cSysChatArrived*>(&event);
        Notify(eLobbyChat, chat, -1);
        return true;
    }
    case Network::eNewFrqEvent: OnNewRate(static_cast<const Network::Events::cNewFrq&>(event).rate); return true;
    case Network::ePauseEvent:
        // A request that arrives during a pause is dropped. ResumeOnFrame relies on this: a set
        // flag during a pause means that the pause itself was requested and ends by time.
        if (!m_PausedForFrame)
            m_PauseRequested = true;
        return true;
    default: return true;
    }
}

void cMPApi::OnNewRate(int rate)
{
    // An unchanged rate must not reach SetFrameTimer, which would remove and register the running
    // turn timers for nothing.
    if (rate == m_Rate)
        return;
    m_Rate = rate;
    CString line;
    line.Format("SetFrameTimer InGame: %d", rate);
    MultiLog(line);
    SetFrameTimer();
}

void cMPApi::OnGameStarted()
{
    // The players are frozen before the callback, so that the runner already knows them when the
    // game reacts to the start. The callback may also end the session, hence the second test of
    // m_Client below.
    if (m_Client)
        m_Runner.FreezePlayers(m_Client->GetPlayers(), m_Client->GetOwnId(), IsHosting());
    Notify(eSessionStarted, {}, -1);
    m_PausedForFrame = m_PauseRequested = false;
    m_PausedSince = 0;
    if (!m_Client)
        return;
    m_Client->SetDepth(kDepth);
    m_Client->SetRate(kStartingRate);
    m_Rate = kStartingRate;
    CString line;
    line.Format("SetFrameTimer StartUp: %d", kStartingRate);
    MultiLog(line);
    SetFrameTimer();
    m_LeaveRequested = 0;
}

// Needs a client; the caller checks. It reports changes only, 1 when the server has been silent
// for kSilenceMs and 0 when it is heard again. Join resets the state for each new client.
void cMPApi::WatchServer(uint32_t now)
{
    if (!m_Client->IsConnected())
        return;
    const bool silent = Network::HasPassed(now, m_Client->GetLastReceive() + kSilenceMs);
    if (silent == m_ServerLost)
        return;
    m_ServerLost = silent;
    Notify(eServerConnection, {}, silent ? 1 : 0);
}

// A deadline of 0 means that none is running. Otherwise the join ends in success once connected,
// is tried again when the deadline passes with tries left, or ends in failure.
void cMPApi::ServeJoinDeadline(uint32_t now)
{
    if (m_JoinDeadline == 0)
        return;
    if (m_Client->IsConnected())
    {
        StopFinder();
        m_JoinDeadline = 0;
        cCallbackArgument address;
        address.text = m_ServerAddress.GetString();
        Notify(eJoinEnded, address, 1);
        m_JoinTriesLeft = 0;
        return;
    }
    if (!Network::HasPassed(now, m_JoinDeadline))
        return;
    if (m_JoinTriesLeft > 0)
    {
        --m_JoinTriesLeft;
        m_Client->Reconnect();
        // The description kept by SetLocalClientInfo is handed over again for the new attempt.
        if (m_LocalInfo.Get())
            m_Client->SetAuxiliaryClientInfo(static_cast<const cVantrelClientInfo&>(*m_LocalInfo.Get()));
        m_JoinDeadline = m_Server ? 0 : now + static_cast<uint32_t>(m_JoinRetryInterval);
        return;
    }
    // The client and the deadline are cleared before the callback, so that the callback may call
    // Join at once; clearing the deadline afterwards would wipe out the new one.
    DestroyClient();
    m_JoinDeadline = 0;
    Notify(eJoinEnded, {}, 0);
}

void cMPApi::DestroyClient()
{
    DeleteWithPump(m_Client, &cMPApi::ProcessClientEvents);
}

void cMPApi::SetLocalClientInfo(const cVantrelClientInfo& info)
{
    if (!m_Client)
        return;
    // The copy is kept for reconnects. Without a client the description is neither sent nor
    // remembered.
    m_LocalInfo = Network::cMessageRef(cVantrelClientInfo::CopyConstruct(info));
    m_Client->SetAuxiliaryClientInfo(info);
}

bool cMPApi::GetLocalClientInfo(cVantrelClientInfo& info)
{
    return m_Client && m_Client->GetLocalDescription(info);
}

bool cMPApi::GetClientInfoById(int clientId, cVantrelClientInfo& info)
{
    // The range is tested before the cast, which would otherwise turn 257 into client 1. Ids from
    // 128 up are refused because they name special records.
    return m_Client && clientId >= 0 && clientId < kSpecialIdBit &&
           m_Client->GetDescriptionById(static_cast<uint8_t>(clientId), info);
}

bool cMPApi::GetClientInfoByIndex(int index, cVantrelClientInfo& info)
{
    return m_Client && m_Client->GetDescriptionByIndex(index, info);
}

int cMPApi::GetOwnClientId()
{
    return m_Client ? m_Client->GetOwnId() : -1;
}

int cMPApi::GetPlayerCount()
{
    // One less than the client's record count, so 5 records give 4. Without a client the result is
    // -1.
    return m_Client ? m_Client->RecordCount() - 1 : -1;
}

void cMPApi::SendText(const CString& text)
{
    if (m_Client)
        m_Client->SendSysChat(text);
}

// With a client the message is queued for `target`, in the lobby as well as in the game. Without
// one it runs at once as the local sender's, the target plays no part, and `own` releases it
// afterwards.
bool cMPApi::SendGameMessage(cGameMessage* message, uint8_t target)
{
    if (m_Client)
        return m_Client->QueueMessage(target, message);
    const Network::cMessageRef own(message);
    m_Runner.Run(*message, cGameMessageRunner::kLocalSender);
    return true;
}

// During a network game the command is only queued, for everyone; running it here at once would
// put this peer ahead of the others. Outside a running game, the lobby included, it runs
// immediately.
void cMPApi::SubmitCommand(cCommand* command)
{
    if (m_Client && m_Client->IsInGame())
    {
        m_Client->QueueMessage(Network::kEveryone, command);
        return;
    }
    const Network::cMessageRef own(command);
    m_Runner.Run(*command, cGameMessageRunner::kLocalSender);
}

bool cMPApi::IsInGame()
{
    return m_Client && m_Client->IsInGame();
}

bool cMPApi::IsConnected()
{
    return m_Client && m_Client->IsConnected();
}

bool cMPApi::HasCurrentFrame()
{
    return m_Client && m_Client->HasCurrentFrame();
}

bool cMPApi::IsStalled()
{
    // m_PausedSince means something only during a pause, so the flag is tested first.
    return IsInGame() && m_PausedForFrame && Network::HasPassed(m_Services.clock(), m_PausedSince + kStallMs);
}

// The old timers are removed and registered again with the new period: rate 5 gives 0.2 s, rate 20
// gives 0.05 s. The resume check sits on the network timers because a pause stops the game logic
// timers, and a check placed there could never end it.
void cMPApi::SetFrameTimer()
{
    DelFrameTimers();
    const float period = 1.0f / static_cast<float>(m_Rate);
    m_FrameTimerIds[0] = m_Services.networkTimers->AddTimer(m_FrameTimerIds[0], this, &cMPApi::ResumeOnFrame,
                                                            kNetworkCategory, kFrameCheckPeriod);
    m_FrameTimerIds[1] =
        m_Services.gameLogicTimers->AddTimer(m_FrameTimerIds[1], this, &cMPApi::PauseForFrame, kTurnFlags, period);
    m_FrameTimerIds[2] =
        m_Services.gameLogicTimers->AddTimer(m_FrameTimerIds[2], this, &cMPApi::ExecuteTurn, kTurnFlags, period);
}

// The ids are kept, so SetFrameTimer registers again under the ones it was first given.
void cMPApi::DelFrameTimers()
{
    MultiLog("DelFrameTimers");
    m_Services.networkTimers->RemoveCallback(m_FrameTimerIds[0], this, &cMPApi::ResumeOnFrame);
    m_Services.gameLogicTimers->RemoveCallback(m_FrameTimerIds[1], this, &cMPApi::PauseForFrame);
    m_Services.gameLogicTimers->RemoveCallback(m_FrameTimerIds[2], this, &cMPApi::ExecuteTurn);
}

// With a depth of 4, a call that finds 0 to 3 turns in flight only sends a turn, and one that
// finds 4 runs a frame first. IsInGame is asked again because a message or callback in that frame
// may have ended the game.
uint32_t cMPApi::ExecuteTurn(int)
{
    if (IsInGame())
    {
        if (m_Client->GetTurnsInFlight() >= m_Client->GetDepth())
            RunNextFrame();
        if (IsInGame())
            m_Client->SendTurnNow();
    }
    // Leaving waits until the frame has been dealt with, so the client is not destroyed while its
    // messages are running. A host takes the server down too.
    if (m_LeaveRequested == 1)
    {
        if (m_Server)
            Shutdown();
        else
            StopClient();
    }
    return 0;
}

void cMPApi::RunNextFrame()
{
    // The frame is owned here, so it stays valid even if the events handled next destroy the
    // client.
    const std::unique_ptr<Network::cGameClient_Frame::cFrame> frame = m_Client->TakeNextFrame();
    // A rate change carried by this frame takes effect now.
    ProcessClientEvents(kPumpSlot);
    if (!frame)
        return;
    // Packets and messages run in the order the frame holds them; lock-step depends on peers
    // running them in the same order. The leave flag is read before each message, so one that asks
    // to leave stops the rest and the turn notification.
    for (const Network::cGamePacket& packet : frame->packets)
        for (const Network::cMessageRef& message : packet.messages)
            if (!m_LeaveRequested)
                m_Runner.Run(static_cast<const cGameMessage&>(*message.Get()), packet.senderId);
    if (!m_LeaveRequested)
        Notify(eTurnExecuted, {}, frame->number);
}

void cMPApi::StartPause(uint32_t now)
{
    m_PausedForFrame = true;
    m_Client->UpdateRate();
    // This also halts PauseForFrame and ExecuteTurn, so from here only ResumeOnFrame or stopping
    // the client ends the pause.
    m_Services.gameLogicTimers->SetPauseSource(kMultiplayerPauseSource);
    m_PausedSince = now;
}

void cMPApi::EndPause()
{
    m_PausedForFrame = false;
    m_Services.gameLogicTimers->ClearPauseSource(kMultiplayerPauseSource);
    m_PausedSince = 0;
}

uint32_t cMPApi::PauseForFrame(int)
{
    if (!IsInGame())
        return 0;
    const uint32_t now = m_Services.clock();
    // A missing frame matters only when ExecuteTurn would need one, so the test on turns in flight
    // is the same as there. With fewer in flight the game goes on without a frame.
    if (!m_PausedForFrame && !m_Client->HasCurrentFrame() && m_Client->GetTurnsInFlight() >= m_Client->GetDepth())
        StartPause(now);
    if (!m_PauseRequested)
        return 0;
    if (m_PausedForFrame)
    {
        m_PauseRequested = false; // a frame pause is in progress already
        return 0;
    }
    StartPause(now);
    // A requested pause lasts one turn: 200 ms at rate 5, 50 ms at rate 20. m_PauseRequested stays
    // set to tell ResumeOnFrame to wait for this time and not for a frame.
    m_PauseEnd = now + kMillisecondsPerSecond / static_cast<uint32_t>(m_Rate);
    return 0;
}

uint32_t cMPApi::ResumeOnFrame(int)
{
    if (!IsInGame() || !m_PausedForFrame)
        return 0;
    if (m_PauseRequested)
    {
        // A requested pause starts only at a turn whose frame is there or not yet needed.
        if (!Network::HasPassed(m_Services.clock(), m_PauseEnd))
            return 0;
        m_PauseRequested = false;
    }
    else if (!m_Client->HasCurrentFrame())
        return 0;
    EndPause();
    return 0;
}

// The finder is stopped even without a client. The rest returns the service to its state before a
// join, so that a new Join is accepted.
void cMPApi::StopClient()
{
    StopFinder();
    if (!m_Client)
        return;
    DestroyClient();
    // Needed when the client is stopped during a pause: the resume timer is removed below, and
    // nothing else would let the game logic run again.
    m_Services.gameLogicTimers->ClearPauseSource(kMultiplayerPauseSource);
    m_PausedForFrame = m_PauseRequested = false;
    m_PausedSince = 0;
    m_JoinTriesLeft = 0;
    m_Rate = kStartingRate;
    DelFrameTimers();
}

// Ends hosting and playing alike. Each step does nothing when its object does not exist, so it may
// also be called on a peer that only joined.
void cMPApi::Shutdown()
{
    m_Beacon.reset();
    DeleteWithPump(m_Server, &cMPApi::ServerPump);
    StopClient();
}
