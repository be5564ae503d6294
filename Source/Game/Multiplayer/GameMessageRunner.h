// cGameMessageRunner: runs the game messages of one peer's frames.
//
// A frame's messages come from every player, and what another peer sent is
// checked against what this peer knows before it changes anything: a player
// command must name a squad of its sender's side (as the lobby gave it,
// frozen when the game started, so that every peer judges alike) and carry
// values in range; a chat line must be plain text of bounded length that
// opens with its sender's name. A refusal is one ProgLog line and changes
// nothing, on every peer alike. This player's own messages run unchecked
// when there is no game (single player).
#pragma once

#include "Common/Network/NetworkMessage.h"
#include "Game/Multiplayer/GameClient.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class cChatSink;
class cCommandExecutor;
class cSyncChecker;

class cGameMessageRunner : public cGameMessageContext
{
public:
    using tLog = std::function<void(const CString& line)>;
    using tClock = std::function<uint32_t()>;

    // The sender id of messages this player runs at once, outside a game.
    static constexpr int kLocalSender = -1;
    // The longest chat line: "<", a name of 256, "> " and 1000 typed bytes.
    static constexpr int kMaxChatLine = 1 + 256 + 2 + 1000;
    // The owner numbers of the two sides.
    static constexpr int kInsurgentSide = 1;
    static constexpr int kAlliedSide = 2;

    cGameMessageRunner(tLog progLog, tClock clock);

    void SetExecutor(cCommandExecutor* executor) { m_Executor = executor; }
    void SetChatSink(cChatSink* chat) { m_Chat = chat; }
    void SetChecker(cSyncChecker* checker) { m_Checker = checker; }

    // Takes the players' names and sides from their descriptions as they
    // stand when the game starts. The host's record gives its side and
    // every other player has the other one; this peer's own id and whether
    // it is the server tell which record is the host's.
    void FreezePlayers(const std::vector<Network::cGameClient::tPlayer>& players, int ownClientId, bool ownIsServer);
    // The side a player commands (1 or 2), or 0 when it has none.
    int SideOf(int clientId) const;

    // Runs one message as sent by `senderId`.
    void Run(const cGameMessage& message, int senderId);

    void Run(const cTestMessage& message) override;
    void Run(const cCommandMessage& message) override;
    void Run(const cCommand& command) override;
    void Run(const cSyncCheck& message) override;
    void Run(const cInGameChatMessage& message) override;

    // The chat text as it is shown: '#', '"' and bytes below 32 become blanks.
    static CString PlainText(const CString& text);

private:
    struct tFrozenPlayer
    {
        CString name;
        int side;
    };

    void Refuse(const char* what, const char* why);
    bool IsLocal() const { return m_Sender == kLocalSender; }

    tLog m_ProgLog;
    tClock m_Clock;
    cCommandExecutor* m_Executor = nullptr;
    cChatSink* m_Chat = nullptr;
    cSyncChecker* m_Checker = nullptr;
    std::map<int, tFrozenPlayer> m_Players;
    int m_Sender = kLocalSender;
};
