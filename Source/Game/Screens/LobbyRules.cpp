// The lobby's rules over the multiplayer service.
#include "Game/Screens/LobbyRules.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Network/NetEvents.h"
#include "Common/System/LogChannel.h"
#include "Game/Multiplayer/GameMessageRunner.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/LobbyLines.h"
#include "Game/Screens/PlayerSettings.h"

#include <algorithm>

namespace
{
// The seed that would ask each peer for its own clock: it would split the game.
constexpr uint32_t kClockSeed = 0xffffffffu;

// The cut comes first, so PlainText handles at most mostBytes bytes. Used for text being sent and
// for peers' names and chat before they are shown.
CString LobbyPlainText(const CString& text, int mostBytes)
{
    return cGameMessageRunner::PlainText(text.Left(mostBytes));
}
} // namespace

cLobbyRules::cLobbyRules(cLobbyView& view, cLobbyGame& game, cMPApi& service, const CString& settingsFile)
    : m_View(view), m_Game(game), m_Service(service), m_SettingsFile(settingsFile)
{
    // This callback lasts as long as the object, while the ones set in OnActivate go with
    // OnDeactivate. All of them capture this, so the destructor must clear them.
    m_Service.SetCallback(cMPApi::eClientInfo, [this](const cMPApi::cCallbackArgument&, int id) { OnClientInfo(id); });
}

cLobbyRules::~cLobbyRules()
{
    OnDeactivate();
    m_Service.ClearCallback(cMPApi::eClientInfo);
}

// Must come before OnActivate, which hosts or waits for the host's setup depending on this role.
void cLobbyRules::Open(bool isServer)
{
    m_IsServer = isServer;
    m_View.ShowHostControls(isServer);
}

void cLobbyRules::OnActivate()
{
    // Read first: a bound missing from the data is raised before anything is hosted.
    m_MaxSquads = m_Game.GetMaxSquads();
    m_VersionMismatch = false;
    m_StartPending = m_Started = false;
    m_Service.SetCallback(cMPApi::eLobbyChat, [this](const cMPApi::cCallbackArgument& first, int) {
        if (first.chat)
            OnText(first.chat->clientId, first.chat->text);
    });
    m_Service.SetCallback(cMPApi::eSessionStarted, [this](const cMPApi::cCallbackArgument&, int) { OnGameStart(); });
    if (!m_IsServer)
        m_Service.SetCallback(cMPApi::eServerConnection,
                              [this](const cMPApi::cCallbackArgument& first, int) { OnConnection(first.value != 0); });
    m_View.ClearMessages();
    m_Levels = m_Game.GetLevels();
    m_Level = -1;
    m_Squads.Clear();
    // Ready states as Update writes them: 0 is ready, 1 is not ready, 2 means that no record has
    // been seen.
    m_OwnReady = m_OpponentReady = 2;
    m_OwnLinesInFlight = 0;
    m_CountsOwed = false;
    m_Active = true;
    const CString name = PlayerSettings::ReadPlayerName(m_SettingsFile);
    cVantrelClientInfo record;
    record.SetName(name.Left(kMostNameBytes));
    record.SetVersion(m_Game.GetVersion());
    if (m_IsServer)
    {
        m_Side = 0;
        m_CreditStep = kFirstCreditStep;
        record.HasSetup = 1;
        // No level is selected yet, so this gives the first one of the list, or an empty name when
        // the list is empty.
        record.SetLevelName(LevelNameAt(0));
        record.LobbyValue = static_cast<uint32_t>(kCreditSteps[m_CreditStep]);
        record.Side = static_cast<uint32_t>(m_Side);
        m_View.SetOwnAddress("IP: " + m_Game.GetOwnAddress());
        m_Service.SetBeaconText(record.Name);
        if (!m_Service.Host(true, kMaxPlayers))
        {
            m_Active = false;
            m_View.Close();
            m_View.ShowMenu();
            m_View.ShowMessage(m_Service.GetStatusText(), false);
            return;
        }
        m_ClientCount = 1;
    }
    // The id is taken after hosting. Should it change later, Update publishes the record again
    // under the new one.
    record.ClientId = m_Service.GetOwnClientId();
    PublishOwnRecord(record);
    if (!m_IsServer)
        m_View.SetOwnAddress(CString());
    // The host's record may already be in the service before this screen is active, so a client
    // looks for it here and handles it as if it had just arrived.
    if (!m_IsServer)
        for (int i = 0; i < kMaxPlayers; ++i)
        {
            cVantrelClientInfo other;
            if (m_Service.GetClientInfoByIndex(i, other) && IsHostsSetup(other))
                OnClientInfo(other.ClientId);
        }
}

void cLobbyRules::OnDeactivate()
{
    m_Active = false;
    for (int kind : {cMPApi::eLobbyChat, cMPApi::eSessionStarted, cMPApi::eServerConnection})
        m_Service.ClearCallback(kind);
    m_Squads.Clear();
}

void cLobbyRules::PublishOwnRecord(const cVantrelClientInfo& record) { m_Service.SetLocalClientInfo(record); }

// An unknown name leaves no level selected, clears the squads and empties the picture. The credit
// limit falls back to the default either way, so the caller must apply the host's limit
// afterwards.
bool cLobbyRules::SelectLevel(const CString& name)
{
    const auto found = std::find_if(m_Levels.begin(), m_Levels.end(),
                                    [&name](const cLobbyGame::cLevel& level) { return level.levelName == name; });
    m_Level = found == m_Levels.end() ? -1 : static_cast<int>(found - m_Levels.begin());
    m_CreditLimit = kLevelCreditLimit;
    m_View.SetLevelImage(HasLevel() ? GetLevel().imageName : CString());
    if (!HasLevel())
    {
        m_Squads.Clear();
        MultiLog.Printf("The host's level \"%s\" is not among the multiplayer levels", name.GetString());
    }
    ShowMoney();
    return HasLevel();
}

CString cLobbyRules::LevelNameAt(int delta)
{
    const int count = static_cast<int>(m_Levels.size());
    if (count == 0)
        return CString();
    if (!HasLevel())
        return m_Levels.front().levelName;
    // The second modulo keeps the index positive: with 3 levels, level 0 and delta -1, the steps
    // give -1, 2 and 2, which is the last level.
    return m_Levels[static_cast<size_t>(((m_Level + delta) % count + count) % count)].levelName;
}

// Expects this player's own side, not the host's: callers on a client pass 1 minus the host's
// side. The squad list depends on the side, so it is built again.
void cLobbyRules::SetSide(int side)
{
    m_Side = side;
    if (HasLevel())
        m_Squads.Build(GetLevel().availableSquads,
                       [this](const CString& name, cLobbySquads::cSquadType& type) {
                           return m_Game.FindSquadType(name, type);
                       },
                       side);
    m_CreditLimit = kLevelCreditLimit;
    ShowMoney();
}

// Can be negative for a while after the limit was lowered, until the line that gives the squads
// back has returned.
int cLobbyRules::GetCredits() const { return HasLevel() ? m_CreditLimit - m_Squads.Spent() : 0; }

void cLobbyRules::SetCreditLimit(int limit)
{
    // A value that is not one of the steps is ignored. The test for an equal limit matters because
    // Update calls this repeatedly with the host's value; without it the line that returns squads
    // could be sent again and again.
    if (limit == m_CreditLimit ||
        std::find(std::begin(kCreditSteps), std::end(kCreditSteps), limit) == std::end(kCreditSteps))
        return;
    // Squads bought beyond the new limit all go back; the counts change when the line returns.
    if (limit < m_Squads.Spent())
    {
        const CString line = m_Squads.OwnCountsLine(true);
        if (!line.IsEmpty())
            SendSquadLine(line);
    }
    m_CreditLimit = limit;
    ShowMoney();
}

void cLobbyRules::ShowMoney()
{
    if (!HasLevel())
        return;
    CString text;
    text.Format(kMoneyFormat, GetCredits(), m_CreditLimit);
    m_View.SetMoneyText(text);
}

// Only publishes the new name; the host's own level changes in OnClientInfo, by the same path as
// the client's. Reading the local record first keeps its other fields, such as name and side.
void cLobbyRules::ChangeLevel(int delta)
{
    if (!m_IsServer)
        return;
    cVantrelClientInfo record;
    m_Service.GetLocalClientInfo(record);
    record.SetLevelName(LevelNameAt(delta));
    m_CreditStep = kFirstCreditStep;
    record.LobbyValue = static_cast<uint32_t>(kLevelCreditLimit);
    PublishOwnRecord(record);
}

void cLobbyRules::ChangeCreditLimit(int delta)
{
    // Once both players are ready the limit is fixed.
    if (!m_IsServer || CountRecords(true) == kMaxPlayers)
        return;
    // Wraps at both ends, as LevelNameAt does: one step back from step 0 gives the last step.
    m_CreditStep = ((m_CreditStep + delta) % kStepCount + kStepCount) % kStepCount;
    cVantrelClientInfo record;
    m_Service.GetLocalClientInfo(record);
    record.LobbyValue = static_cast<uint32_t>(kCreditSteps[m_CreditStep]);
    PublishOwnRecord(record);
}

// m_Side stays as it is until the text line comes back, so that both peers change sides at the
// same place in the server's order of lines. The record carries the side as well, for a client
// that takes the level from it in OnClientInfo.
void cLobbyRules::SwitchSide()
{
    if (!m_IsServer)
        return;
    const int side = m_Side == 0 ? 1 : 0;
    m_Service.SendText(LobbyLines::HostSideLine(side));
    cVantrelClientInfo record;
    m_Service.GetLocalClientInfo(record);
    record.Side = static_cast<uint32_t>(side);
    PublishOwnRecord(record);
}

void cLobbyRules::ToggleReady()
{
    cVantrelClientInfo record;
    m_Service.GetLocalClientInfo(record);
    record.Ready = record.Ready ? 0 : 1;
    PublishOwnRecord(record);
}

// Changes no count itself: the counts move when the line returns to ApplySquadLine. Refused while
// a start is pending, because the start line already holds the final counts.
void cLobbyRules::BuyOrSell(int mine, int delta)
{
    if (!HasLevel() || m_StartPending)
        return;
    const CString line = m_Squads.BuyOrSellLine(mine, delta, GetCredits(), m_MaxSquads);
    if (!line.IsEmpty())
        SendSquadLine(line);
}

void cLobbyRules::SendChat(const CString& text)
{
    // Blanked before sending too: a control byte first would read as a lobby command.
    if (!text.IsEmpty())
        m_Service.SendText(LobbyPlainText(text, kMostChatBytes));
}

void cLobbyRules::ChangeName(const CString& name)
{
    if (name.IsEmpty())
        return;
    cVantrelClientInfo record;
    m_Service.GetLocalClientInfo(record);
    record.SetName(name);
    PublishOwnRecord(record);
    // Written from the record after SetName, so the settings file holds the same name as the one
    // published.
    PlayerSettings::WriteItem(m_SettingsFile, PlayerSettings::kPlayerNameItem, record.Name);
}

// Walks the indices until the service has no further record. The condition groups as (!readyOnly
// || record.Ready), so without readyOnly each record counts.
int cLobbyRules::CountRecords(bool readyOnly)
{
    int count = 0;
    cVantrelClientInfo record;
    for (int i = 0; m_Service.GetClientInfoByIndex(i, record); ++i)
        count += !readyOnly || record.Ready ? 1 : 0;
    return count;
}

// Needs two records, both ready, unless debug mode is on. The session then starts in two steps:
// the counts go out as a line, and ApplySquadLine starts the session when that line returns to the
// host. With nothing to send it starts at once.
void cLobbyRules::StartGame()
{
    if (!m_IsServer || m_StartPending || !HasLevel())
        return;
    const bool allReady = CountRecords(false) == kMaxPlayers && CountRecords(true) == kMaxPlayers;
    if (!allReady && !m_Game.IsDebugMode())
        return;
    // Every peer takes these counts, in the server's order, before the start arrives.
    m_StartLine = m_Squads.AllCountsLine();
    m_StartPending = true;
    if (m_StartLine.IsEmpty())
        m_Service.StartSession();
    else
        SendSquadLine(m_StartLine);
}

void cLobbyRules::Back()
{
    m_View.Close();
    LeaveToTheMenu();
}

// The host shuts the service down, while a client only stops its own connection.
void cLobbyRules::Leave()
{
    if (m_IsServer)
        m_Service.Shutdown();
    else
        m_Service.StopClient();
}

void cLobbyRules::Update()
{
    if (!m_Active)
        return;
    const int ownId = m_Service.GetOwnClientId();
    // Emptied on each pass and filled again from the records, so an opponent who has left
    // disappears from the view.
    m_View.SetOpponentName(CString());
    m_OpponentReady = 2;
    cVantrelClientInfo record;
    for (int i = 0; m_Service.GetClientInfoByIndex(i, record); ++i)
    {
        if (record.ClientId != ownId)
        {
            m_View.SetOpponentName(LobbyPlainText(record.Name, kMostNameBytes));
            m_OpponentReady = record.Ready ? 0 : 1;
            if (IsHostsSetup(record))
                SetCreditLimit(static_cast<int>(record.LobbyValue));
        }
        else
            m_OwnReady = record.Ready ? 0 : 1;
    }
    cVantrelClientInfo own;
    m_Service.GetLocalClientInfo(own);
    // The record was published under an id that is no longer the current one. A negative id means
    // that there is none to publish under yet.
    if (own.ClientId != ownId && ownId >= 0)
    {
        own.ClientId = ownId;
        PublishOwnRecord(own);
    }
    ClearReadyWithoutSquads();
    m_View.OfferChatFocus();
    if (m_IsServer)
    {
        const int count = CountRecords(false);
        // The count went from 1 to 2, so an opponent has just joined who did not receive the
        // host's earlier squad lines. The host owes him its current counts.
        if (m_ClientCount == 1 && count == kMaxPlayers)
            m_CountsOwed = true;
        m_ClientCount = count;
        SendOwedCounts();
    }
    m_View.SetSquadToolTip(SquadNameAt(m_View.GetHoveredSquad()));
    // OnText only sets the flag; the client is stopped and the screen closed here, outside the
    // service's text callback.
    if (m_VersionMismatch)
    {
        m_VersionMismatch = false;
        m_Active = false;
        m_View.Close();
        m_Service.StopClient();
        m_View.ShowMenu();
        m_View.ShowMessage(kVersionDiffers, false);
    }
}

// The argument is a position in this player's own list, whose value is the index of the squad
// entry. A position outside the list gives an empty name, which also empties the tool tip.
CString cLobbyRules::SquadNameAt(int mine) const
{
    const std::vector<int>& squads = m_Squads.GetMine();
    if (!HasLevel() || mine < 0 || mine >= static_cast<int>(squads.size()))
        return CString();
    return m_Squads.GetEntry(squads[static_cast<size_t>(mine)]).type.displayName;
}

// A player without squads cannot stay ready. It publishes only when the flag was set, so Update
// does not send a record on each pass.
void cLobbyRules::ClearReadyWithoutSquads()
{
    if (m_Squads.GetMineCount() > 0)
        return;
    cVantrelClientInfo own;
    m_Service.GetLocalClientInfo(own);
    if (own.Ready)
    {
        own.Ready = 0;
        PublishOwnRecord(own);
    }
}

// On the host only its own id counts. On a client the sender must be someone else whose stored
// record has a setup; a sender without a record is not the host.
bool cLobbyRules::IsFromHost(int senderId)
{
    const int ownId = m_Service.GetOwnClientId();
    if (m_IsServer)
        return senderId == ownId;
    cVantrelClientInfo sender;
    return senderId != ownId && m_Service.GetClientInfoById(senderId, sender) && sender.HasSetup;
}

bool cLobbyRules::IsHostsSetup(const cVantrelClientInfo& record)
{
    return record.IsHostsSetup(record.ClientId, m_Service.GetOwnClientId(), m_IsServer);
}

// Gives -1 for the host, whose start line carries the counts of all squads and not only one
// side's. With two players another sender has the opposite side: if m_Side is 0, his is 1.
int cLobbyRules::SenderSide(int senderId)
{
    if (IsFromHost(senderId))
        return -1;
    return senderId == m_Service.GetOwnClientId() ? m_Side : 1 - m_Side;
}

void cLobbyRules::OnText(int senderId, const CString& bytes)
{
    // After the start further lines are ignored, so the squads stay as they were when play began.
    if (m_Started || bytes.IsEmpty())
        return;
    switch (bytes[0])
    {
    case LobbyLines::kSquadCounts:
        ApplySquadLine(senderId, bytes);
        break;
    case LobbyLines::kVersionDiffers:
        if (!m_IsServer && IsFromHost(senderId))
            m_VersionMismatch = true;
        break;
    case LobbyLines::kHostSide:
    {
        int side = 0;
        // The line names the host's side, so a client takes the other one: host side 1 makes the
        // client 0.
        if (IsFromHost(senderId) && LobbyLines::ParseHostSide(bytes, side))
            SetSide(m_IsServer ? side : 1 - side);
        else
            MultiLog.Printf("A side line from client %d is refused", senderId);
        break;
    }
    default:
        // Compared as unsigned, since a char may be signed and a first byte of 0x80 or more would
        // then be negative and the chat line lost. A first byte of 0 is dropped.
        if (static_cast<unsigned char>(bytes[0]) > LobbyLines::kHostSide)
            AddChat(senderId, bytes);
        break;
    }
}

// Each squad line of this player must go through here: ApplySquadLine takes one off the count for
// every own line that returns, and SendOwedCounts waits for zero.
void cLobbyRules::SendSquadLine(const CString& line)
{
    ++m_OwnLinesInFlight;
    m_Service.SendText(line);
}

void cLobbyRules::SendOwedCounts()
{
    // While an own line is under way the counts here are out of date, and sending them would undo
    // that line's change. The debt stays and Update tries again.
    if (!m_CountsOwed || m_OwnLinesInFlight > 0)
        return;
    m_CountsOwed = false;
    const CString line = m_Squads.OwnCountsLine(false);
    if (!line.IsEmpty())
        SendSquadLine(line);
}

void cLobbyRules::ApplySquadLine(int senderId, const CString& line)
{
    // Counted as returned before the line is checked; otherwise a refused own line would hold the
    // owed counts back for good.
    if (senderId == m_Service.GetOwnClientId() && m_OwnLinesInFlight > 0)
        --m_OwnLinesInFlight;
    CString why;
    if (!m_Squads.ApplyLine(line, SenderSide(senderId), m_MaxSquads, why))
    {
        MultiLog.Printf("A squad line from client %d is refused: %s", senderId, why.GetString());
        return;
    }
    ShowMoney();
    // The host waits for its own start line, not just any squad line. Lines the server ordered
    // before it have then been applied, and the start follows the final counts.
    if (m_StartPending && senderId == m_Service.GetOwnClientId() && line == m_StartLine)
        m_Service.StartSession();
}

// Text from a sender without a record is dropped, as there is no name to show. Name and text are
// made plain again here because a peer may have sent them raw.
void cLobbyRules::AddChat(int senderId, const CString& text)
{
    cVantrelClientInfo sender;
    if (!m_Service.GetClientInfoById(senderId, sender))
        return;
    m_View.AddMessage(LobbyPlainText(sender.Name, kMostNameBytes), LobbyPlainText(text, kMostChatBytes));
}

// The host's setup selects the level and side on both peers. Any other record matters only to the
// host, which compares its version.
void cLobbyRules::OnClientInfo(int clientId)
{
    cVantrelClientInfo record;
    if (m_Started || !m_Service.GetClientInfoById(clientId, record))
        return;
    if (IsHostsSetup(record))
    {
        if (!HasLevel() || GetLevel().levelName != record.LevelName)
        {
            // Any value but 1 counts as side 0.
            const int hostSide = record.Side == 1 ? 1 : 0;
            if (SelectLevel(record.LevelName))
                SetSide(m_IsServer ? hostSide : 1 - hostSide);
        }
        // Comes after SelectLevel and SetSide, because both put the limit back to the default.
        SetCreditLimit(static_cast<int>(record.LobbyValue));
        return;
    }
    // An empty version is not judged. The answer reaches every peer, the host too, but OnText acts
    // on it only on a client.
    if (m_IsServer && !record.Version.IsEmpty() && record.Version != m_Game.GetVersion())
        m_Service.SendText(CString(LobbyLines::kVersionDiffers));
}

// A lost connection disables the view and, through m_Active, stops Update. The same callback with
// 0 reverses both and closes the message.
void cLobbyRules::OnConnection(bool lost)
{
    if (m_IsServer)
        return;
    m_Active = !lost;
    m_View.EnableAll(!lost);
    if (lost)
        m_View.ShowMessage(kConnectionLost, true);
    else
        m_View.CloseMessage();
}

void cLobbyRules::OnGameStart()
{
    if (m_Started)
        return;
    // Set before anything else, so that later lines and records no longer change the level, side
    // or squads, and a second start does nothing.
    m_Started = true;
    uint32_t seed = 0;
    cVantrelClientInfo record;
    for (int i = 0; m_Service.GetClientInfoByIndex(i, record); ++i)
        if (IsHostsSetup(record))
        {
            // Each peer reads the seed from the host's record, so all of them begin alike. The
            // clock seed is replaced by 0 on each peer; without a host's record the seed is 0 too.
            seed = record.SetupValue == kClockSeed ? 0 : record.SetupValue;
            break;
        }
    MultiLog.Printf("Seed: %d", static_cast<int>(seed));
    // Copied before the view closes, because OnDeactivate clears the squads.
    const std::vector<CString> names = m_Squads.BoughtSquadNames();
    for (const CString& name : names)
        MultiLog.Printf("Squad: %s", name.GetString());
    const int playerSide = m_Side == 0 ? cLobbySquads::kAlliedPrototypeSide : cLobbySquads::kInsurgentPrototypeSide;
    const CString file = HasLevel() ? GetLevel().file : CString();
    m_View.Close();
    // The player leaves a game whose level is not known here, or cannot be
    // loaded: that fault of the data goes on once the player is back in the menu.
    const bool known = HasLevel();
    bool started = false;
    try
    {
        // An unknown level is not tried at all. A false result leads back to the menu below, just
        // as an unknown level does.
        started = known && m_Game.StartPlay(static_cast<int>(seed), playerSide, file, names);
    }
    catch (...)
    {
        LeaveToTheMenu();
        throw;
    }
    if (started)
        return;
    // The menu comes first, so that the message appears over it.
    LeaveToTheMenu();
    if (!known)
        m_View.ShowMessage(kUnknownLevel, false);
}

void cLobbyRules::LeaveToTheMenu()
{
    Leave();
    m_View.ShowMenu();
}
