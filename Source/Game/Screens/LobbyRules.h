// The rules of the two-player lobby, apart from its screen: the host picks
// the level, the credit limit and the sides; each player buys squads of his
// side within the limit; both declare themselves ready; the host starts and
// both machines begin the same game.
//
// Everything a player does travels through the multiplayer service: the
// player's record (name, ready flag, version, and in the host's record the
// level, credit limit and side) and text lines that reach every peer, the
// sender too, in the server's one order. Squad counts change only when a
// "1" line arrives, so every peer applies the same lines in the same order;
// the host starts only once its full "1" line has come back to it. Lines
// from peers are checked whole: a client may set only its own side's
// entries, "2" and "3" count only from the host, a level name is looked up
// in the level list and never opened as a path.
#pragma once

#include "Game/Screens/LobbySquads.h"
#include "Platform/Framework/String.h"

#include <vector>

class cMPApi;
class cVantrelClientInfo;

// What the lobby rules need of their screen.
class cLobbyView
{
public:
    virtual ~cLobbyView() = default;
    // The host's own controls (level, credit and start buttons) or the client's.
    virtual void ShowHostControls(bool host) = 0;
    virtual void SetMoneyText(const CString& text) = 0;
    virtual void SetLevelImage(const CString& imageName) = 0;
    virtual void SetOpponentName(const CString& name) = 0;
    // "OwnIP": the address the host announces; empty on a client.
    virtual void SetOwnAddress(const CString& text) = 0;
    virtual void ClearMessages() = 0;
    virtual void AddMessage(const CString& name, const CString& text) = 0;
    // The chat field takes the keyboard focus when no control holds it.
    virtual void OfferChatFocus() = 0;
    // The place in the squad grid under the pointer, as an index into the
    // player's squads; -1 outside the grid.
    virtual int GetHoveredSquad() = 0;
    // The squad grid's tool tip (empty: none).
    virtual void SetSquadToolTip(const CString& text) = 0;
    // Enables or disables every control of the lobby.
    virtual void EnableAll(bool enabled) = 0;
    // The message box; with `backOnClose` its button leaves the lobby.
    virtual void ShowMessage(const CString& text, bool backOnClose) = 0;
    // Closes the message box, running its pending action.
    virtual void CloseMessage() = 0;
    virtual void Close() = 0;
    virtual void ShowMenu() = 0;
};

// What the lobby rules need of the game.
class cLobbyGame
{
public:
    struct cLevel
    {
        CString levelName;
        CString file;
        CString description;
        CString imageName;
        CString availableSquads;
    };
    virtual ~cLobbyGame() = default;
    // The multiplayer levels, in the game's order.
    virtual std::vector<cLevel> GetLevels() = 0;
    virtual bool FindSquadType(const CString& name, cLobbySquads::cSquadType& type) = 0;
    virtual int GetMaxSquads() = 0;
    virtual bool IsDebugMode() = 0;
    virtual CString GetVersion() = 0;
    // The machine's first IPv4 address, as four dotted numbers ("0.0.0.0" without one).
    virtual CString GetOwnAddress() = 0;
    // Starts play on the level with the squads bought (prototype side 2 or 1
    // for the player); false when the level cannot be loaded.
    virtual bool StartPlay(int seed, int playerSide, const CString& levelFile,
                           const std::vector<CString>& squadNames) = 0;
};

class cLobbyRules
{
public:
    static constexpr int kCreditSteps[] = {25, 50, 75, 100, 125, 150};
    static constexpr int kStepCount = 6;
    static constexpr int kFirstCreditStep = 3;
    static constexpr int kLevelCreditLimit = 100;
    static constexpr int kMaxPlayers = 2;
    static constexpr int kMostNameBytes = 256;
    static constexpr int kMostChatBytes = 1000;
    static constexpr const char* kVersionDiffers = "#iVERSION_DIFF#";
    static constexpr const char* kConnectionLost = "#iCONN_LOST_SRV#";
    static constexpr const char* kUnknownLevel = "#iUNKNOWN_LEVEL#";
    static constexpr const char* kMoneyFormat = "#iCredit_points#: %d / %d";

    cLobbyRules(cLobbyView& view, cLobbyGame& game, cMPApi& service, const CString& settingsFile);
    ~cLobbyRules();
    cLobbyRules(const cLobbyRules&) = delete;
    cLobbyRules& operator=(const cLobbyRules&) = delete;

    void Open(bool isServer);
    void OnActivate();
    void OnDeactivate();

    void ChangeLevel(int delta);
    void ChangeCreditLimit(int delta);
    void SwitchSide();
    void ToggleReady();
    // A left (+1) or right (-1) click on the player's `mine`-th squad.
    void BuyOrSell(int mine, int delta);
    void SendChat(const CString& text);
    void ChangeName(const CString& name);
    void StartGame();
    void Back();
    // Every 100 ms while shown.
    void Update();

    // From the service.
    void OnText(int senderId, const CString& bytes);
    void OnClientInfo(int clientId);
    void OnConnection(bool lost);
    void OnGameStart();

    bool IsServer() const { return m_IsServer; }
    bool IsActive() const { return m_Active; }
    bool HasLevel() const { return m_Level >= 0; }
    const cLobbyGame::cLevel& GetLevel() const { return m_Levels[static_cast<size_t>(m_Level)]; }
    int GetSide() const { return m_Side; }
    int GetCredits() const;
    int GetCreditLimit() const { return m_CreditLimit; }
    const cLobbySquads& GetSquads() const { return m_Squads; }
    // The shown name of the player's `mine`-th squad; empty for none.
    CString SquadNameAt(int mine) const;
    // 0 ready, 1 not ready, 2 nobody there.
    int GetOwnReadyState() const { return m_OwnReady; }
    int GetOpponentReadyState() const { return m_OpponentReady; }

private:
    void PublishOwnRecord(const cVantrelClientInfo& record);
    bool SelectLevel(const CString& name);
    CString LevelNameAt(int delta);
    void SetSide(int side);
    void SetCreditLimit(int limit);
    void ShowMoney();
    bool IsFromHost(int senderId);
    // Only the host's own record sets the game up; a client claiming to is ignored.
    bool IsHostsSetup(const cVantrelClientInfo& record);
    // The lobby side of the sender of a "1" line; -1 for the host, who may set any entry.
    int SenderSide(int senderId);
    void ApplySquadLine(int senderId, const CString& line);
    // Every "1" line this player sends goes through here, to be counted until it returns.
    void SendSquadLine(const CString& line);
    // The host's entries, sent for a newcomer once none of the host's own
    // lines is still on its way: the counts change only when those lines
    // return, so a line sent before then would carry the old counts and,
    // arriving after them, undo them.
    void SendOwedCounts();
    void AddChat(int senderId, const CString& text);
    int CountRecords(bool readyOnly);
    void ClearReadyWithoutSquads();
    void Leave();
    // The session ended and the multiplayer menu shown.
    void LeaveToTheMenu();

    cLobbyView& m_View;
    cLobbyGame& m_Game;
    cMPApi& m_Service;
    CString m_SettingsFile;
    std::vector<cLobbyGame::cLevel> m_Levels;
    cLobbySquads m_Squads;
    CString m_StartLine;
    bool m_IsServer = false;
    bool m_Active = false;
    bool m_StartPending = false;
    bool m_Started = false;
    bool m_VersionMismatch = false;
    int m_Level = -1;
    int m_ClientCount = 0;
    int m_OwnLinesInFlight = 0;
    bool m_CountsOwed = false;
    int m_Side = 0;
    int m_CreditStep = kFirstCreditStep;
    int m_CreditLimit = kLevelCreditLimit;
    int m_MaxSquads = 0;
    int m_OwnReady = 2;
    int m_OpponentReady = 2;
};
