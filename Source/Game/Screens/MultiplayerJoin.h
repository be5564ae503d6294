// cMultiplayerJoin: the screen "MultiplayerJoin". It lists the games the
// multiplayer service's finder hears on the local network ("Games"), lets
// the player pick one or type an IPv4 address ("IPAddress") and tries to
// join it. A join that succeeds remembers the address in the player's
// settings and opens the lobby as a client; one that fails says so in
// "Status" and the player may try again. "Back" and "Escape" stop the
// finder and return to the multiplayer menu.
//
// The rules live in cMultiplayerJoinRules, which works on the service and
// on what it needs of the screen (cJoinView), so that a test drives them
// over a network of test peers.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <memory>

class cMPApi;

// What the join rules need of their screen.
class cJoinView
{
public:
    virtual ~cJoinView() = default;
    virtual CString GetAddress() = 0;
    virtual void SetAddress(const CString& address) = 0;
    virtual void SetStatus(const CString& status) = 0;
    virtual void EnableAddress(bool enabled) = 0;
    virtual void ClearGames() = 0;
    virtual void AddGame(const CString& text, int value) = 0;
    // The value of the picked game; false when none is picked.
    virtual bool GetPickedGame(int& value) = 0;
    // The join succeeded: the lobby opens as a client.
    virtual void OpenLobby() = 0;
    virtual void ShowMenu() = 0;
};

class cMultiplayerJoinRules
{
public:
    static constexpr const char* kReady = "#iREADY#";
    static constexpr const char* kJoining = "#iJOINING#";
    static constexpr const char* kFailed = "#iattempt_has_failed#";
    static constexpr int kJoinRetryMs = 5000;
    static constexpr int kJoinTries = 3;
    static constexpr int kShortestAddress = 7;
    static constexpr int kLongestAddress = 15;

    cMultiplayerJoinRules(cJoinView& view, cMPApi& service, const CString& settingsFile);

    void OnActivate();
    void OnDeactivate();
    void ShowAddress(const CString& address);
    // Called by the service: a game's line, or null to empty the list.
    void OnGameListChanged(const char* text, int value);
    void PickGame();
    void Join();
    // Called by the service when the attempt ends; `address` is the server's on success.
    void OnJoinResult(bool success, const CString& address);
    void Back();

private:
    cJoinView& m_View;
    cMPApi& m_Service;
    CString m_SettingsFile;
};

class cMultiplayerJoin : public cDialog, private cJoinView
{
public:
    static constexpr const char* kName = ScreenNames::kMultiplayerJoin;

    cMultiplayerJoin();
    ~cMultiplayerJoin() override;

    void OnActivate();
    void OnDeactivate();
    void PickGame();
    void Join();
    void Back();

private:
    // The rules over the game's multiplayer service, made on first use.
    cMultiplayerJoinRules& Rules();

    CString GetAddress() override;
    void SetAddress(const CString& address) override;
    void SetStatus(const CString& status) override;
    void EnableAddress(bool enabled) override;
    void ClearGames() override;
    void AddGame(const CString& text, int value) override;
    bool GetPickedGame(int& value) override;
    void OpenLobby() override;
    void ShowMenu() override;

    std::unique_ptr<cMultiplayerJoinRules> m_Rules;
};
