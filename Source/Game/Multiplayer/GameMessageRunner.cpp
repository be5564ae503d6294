// Running and checking the game messages of a frame.
#include "Game/Multiplayer/GameMessageRunner.h"

#include "Common/Network/ByteCursor.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Network/Commands.h"
#include "Common/Network/GameMessages.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/NetCommandManager.h"
#include "Game/Multiplayer/PlayerCommands.h"
#include "Game/Multiplayer/SyncChecker.h"

namespace
{
// The lobby's two sides, as a description carries them.
constexpr uint32_t kLobbySideAllied = 0;
constexpr uint32_t kLobbySideInsurgent = 1;

// The value comes from a player's description and may be any number: 0 gives 2, 1 gives 1, and
// everything else gives 0, which means no side.
int SideOfLobbySide(uint32_t lobbySide)
{
    if (lobbySide == kLobbySideAllied)
        return cGameMessageRunner::kAlliedSide;
    return lobbySide == kLobbySideInsurgent ? cGameMessageRunner::kInsurgentSide : 0;
}
} // namespace

cGameMessageRunner::cGameMessageRunner(tLog progLog, tClock clock)
    : m_ProgLog(std::move(progLog)), m_Clock(std::move(clock))
{
}

// Two passes are needed because the host may stand anywhere in the list and every side is derived
// from its record. With a host on lobby side 0 the host gets 2 and all others 1; when no record is
// the host's, each side is 0.
void cGameMessageRunner::FreezePlayers(const std::vector<Network::cGameClient::tPlayer>& players, int ownClientId,
                                       bool ownIsServer)
{
    m_Players.clear();
    const Network::cGameClient::tPlayer* host = nullptr;
    for (const auto& player : players)
        if (!host && player.description && player.description->IsHostsSetup(player.clientId, ownClientId, ownIsServer))
            host = &player;
    for (const auto& player : players)
    {
        // A player without a description is not recorded, so SideOf gives 0 for it and its chat
        // lines are refused.
        if (!player.description)
            continue;
        int side = 0;
        if (host)
        {
            const uint32_t hostSide = host->description->Side;
            side = &player == host ? SideOfLobbySide(hostSide)
                                   : SideOfLobbySide(hostSide == kLobbySideAllied ? kLobbySideInsurgent
                                                                                  : kLobbySideAllied);
        }
        m_Players[player.clientId] = {player.description->Name, side};
    }
}

int cGameMessageRunner::SideOf(int clientId) const
{
    const auto it = m_Players.find(clientId);
    return it == m_Players.end() ? 0 : it->second.side;
}

void cGameMessageRunner::Refuse(const char* what, const char* why)
{
    CString line;
    line.Format("Refused %s from client %d: %s", what, m_Sender, why);
    m_ProgLog(line);
}

// The message's Execute gets this runner as its context. The overloads below read m_Sender to know
// whom to judge, so it is set first and put back to local afterwards.
void cGameMessageRunner::Run(const cGameMessage& message, int senderId)
{
    m_Sender = senderId;
    message.Execute(*this);
    m_Sender = kLocalSender;
}

void cGameMessageRunner::Run(const cTestMessage& message)
{
    CString line;
    line.Format("%d %d", message.value, static_cast<int>(m_Clock()));
    m_ProgLog(line);
}

void cGameMessageRunner::Run(const cCommandMessage& message)
{
    const cNetCommandManager* registry = cNetCommandManager::Instance();
    std::unique_ptr<cNetCommand> object = registry ? registry->Create(message.kind) : nullptr;
    if (!object)
    {
        Refuse("object block", "no such kind");
        return;
    }
    // The whole block is read before anything executes, so data that does not parse is refused
    // with the game untouched.
    try
    {
        Network::cReadCursor block(message.data.data(), message.data.size());
        object->Read(block);
    }
    catch (const Network::cMalformedData&)
    {
        Refuse("object block", "not an object of its kind");
        return;
    }
    if (m_Executor)
        object->Execute(*m_Executor);
}

void cGameMessageRunner::Run(const cCommand& command)
{
    if (!m_Executor)
        return;
    if (const char* why = PlayerCommands::Refusal(command, m_Executor->GetFormationCount()))
    {
        Refuse("command", why);
        return;
    }
    int owner = 0;
    // An unknown squad ends the command without a log line, unlike the refusals around it. The
    // lookup also fills in the owner that the side check needs.
    if (!m_Executor->FindSquad(command.GetSquadId(), owner))
        return;
    // A local command has no sender to look up among the frozen players, so it skips this check,
    // though not the value check above.
    if (!IsLocal() && owner != SideOf(m_Sender))
    {
        Refuse("command", "squad of another side");
        return;
    }
    PlayerCommands::Execute(command, *m_Executor);
}

void cGameMessageRunner::Run(const cSyncCheck& message)
{
    if (m_Checker)
        m_Checker->OnSyncCheck(message.snapshot);
}

CString cGameMessageRunner::PlainText(const CString& text)
{
    CString plain = text;
    for (int i = 0; i < plain.GetLength(); ++i)
    {
        // Without the cast, a byte of 128 or more would be negative where char is signed, count as
        // below a blank and be wiped out.
        const auto byte = static_cast<unsigned char>(plain[i]);
        if (byte < ' ' || byte == '#' || byte == '"')
            plain.SetAt(i, ' ');
    }
    return plain;
}

void cGameMessageRunner::Run(const cInGameChatMessage& message)
{
    if (message.text.GetLength() > kMaxChatLine)
    {
        Refuse("chat line", "longer than a chat line");
        return;
    }
    const CString line = PlainText(message.text);
    if (!IsLocal())
    {
        const auto it = m_Players.find(m_Sender);
        const CString prefix = it == m_Players.end() ? CString() : "<" + PlainText(it->second.name) + "> ";
        // Both sides of the comparison went through PlainText, so a player named A#1 must open
        // with "<A 1> ". The test for an empty prefix refuses unknown senders; an empty prefix
        // would otherwise match every line.
        if (prefix.IsEmpty() || line.Left(prefix.GetLength()) != prefix)
        {
            Refuse("chat line", "not in its sender's name");
            return;
        }
    }
    if (m_Chat)
        m_Chat->AddChatLine(line);
}
