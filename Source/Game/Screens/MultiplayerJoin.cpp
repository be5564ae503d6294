/*
 * Joins a network game, with the decisions in the rules class and the controls in the screen
 * class. Screen events are passed to the rules, which call the service and answer through the view
 * interface that the screen implements. Results come back through two service callbacks, set on
 * activation and cleared on deactivation: one fills the game list, the other ends a join attempt.
 */
#include "Game/Screens/MultiplayerJoin.h"

#include "Common/Network/ClientInfo.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/PlayerSettings.h"

// ------------------------------------------------------------------ rules

cMultiplayerJoinRules::cMultiplayerJoinRules(cJoinView& view, cMPApi& service, const CString& settingsFile)
    : m_View(view), m_Service(service), m_SettingsFile(settingsFile)
{
}

void cMultiplayerJoinRules::OnActivate()
{
    // Both callbacks capture this object, so they must be cleared before it is destroyed.
    m_Service.SetCallback(cMPApi::eFoundGames, [this](const cMPApi::cCallbackArgument& first, int second) {
        OnGameListChanged(first.text, second);
    });
    // The service's second argument is the success flag, and a null text becomes an empty address.
    m_Service.SetCallback(cMPApi::eJoinEnded, [this](const cMPApi::cCallbackArgument& first, int second) {
        OnJoinResult(second != 0, first.text ? CString(first.text) : CString());
    });
    m_View.ClearGames();
    m_View.EnableAddress(true);
    // Offers the address of the last successful join, so that it can be used again without typing.
    ShowAddress(PlayerSettings::ReadLastJoinAddress(m_SettingsFile));
}

void cMultiplayerJoinRules::OnDeactivate()
{
    m_Service.ClearCallback(cMPApi::eFoundGames);
    m_Service.ClearCallback(cMPApi::eJoinEnded);
}

// A newly shown address also resets the status, which clears away an earlier failure message.
void cMultiplayerJoinRules::ShowAddress(const CString& address)
{
    m_View.SetAddress(address);
    m_View.SetStatus(kReady);
}

void cMultiplayerJoinRules::OnGameListChanged(const char* text, int value)
{
    if (text)
        m_View.AddGame(text, value);
    else
        m_View.ClearGames();
}

// With nothing picked, the typed address stays as it is. A pick that the service no longer knows
// empties the field instead, so that the old address is not mistaken for that of the picked game.
void cMultiplayerJoinRules::PickGame()
{
    int index = 0;
    if (!m_View.GetPickedGame(index))
        return;
    CString address;
    if (!m_Service.GetFoundGameAddress(index, address))
        address.Empty();
    ShowAddress(address);
}

void cMultiplayerJoinRules::Join()
{
    const CString address = m_View.GetAddress();
    if (address.GetLength() < kShortestAddress || address.GetLength() > kLongestAddress)
        return;
    m_View.SetStatus(kJoining);
    m_Service.Join(address, kJoinRetryMs, kJoinTries);
    // Locked while the attempt runs; a failed result unlocks it, and so does the next activation.
    m_View.EnableAddress(false);
    cVantrelClientInfo info;
    info.SetName(PlayerSettings::ReadPlayerName(m_SettingsFile));
    // The player enters as not ready and without a setup.
    info.Ready = 0;
    info.HasSetup = 0;
    info.SetVersion(cGame::GetVersion());
    m_Service.SetLocalClientInfo(info);
}

// Failure leaves the screen open for another try. Success stores the address that the service
// reports, not the text in the field, before the lobby takes over.
void cMultiplayerJoinRules::OnJoinResult(bool success, const CString& address)
{
    if (!success)
    {
        m_View.SetStatus(kFailed);
        m_View.EnableAddress(true);
        return;
    }
    PlayerSettings::WriteItem(m_SettingsFile, PlayerSettings::kLastJoinItem, address);
    m_View.OpenLobby();
}

void cMultiplayerJoinRules::Back()
{
    // Ends the client first, so that no attempt goes on behind the menu.
    m_Service.StopClient();
    m_View.ShowMenu();
}

// ------------------------------------------------------------------ screen

cMultiplayerJoin::cMultiplayerJoin() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cMultiplayerJoin::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cMultiplayerJoin::OnDeactivate));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cMultiplayerJoin::Back));
    AddControlEvent("Join", MakeEvent(kGuiButtonReleased, this, &cMultiplayerJoin::Join));
    AddControlEvent("Games", MakeEvent(kGuiButtonPressed, this, &cMultiplayerJoin::PickGame));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMultiplayerJoin::Back));
}

cMultiplayerJoin::~cMultiplayerJoin()
{
    VisualTimerServer.RemoveCallbacks(this);
    // The service outlives the screens: it must not call back into rules that are gone.
    if (m_Rules)
        m_Rules->OnDeactivate();
}

// Made late, so that constructing the screen does not yet ask for the multiplayer service. The
// cast to the private base is possible only inside this class.
cMultiplayerJoinRules& cMultiplayerJoin::Rules()
{
    if (!m_Rules)
        m_Rules = std::make_unique<cMultiplayerJoinRules>(static_cast<cJoinView&>(*this), MultiplayerScreens::Service(),
                                                          PlayerSettings::kFileName);
    return *m_Rules;
}

void cMultiplayerJoin::OnActivate() { Rules().OnActivate(); }

void cMultiplayerJoin::OnDeactivate()
{
    // Timers aimed at this screen end with its activation, as they do in the destructor.
    VisualTimerServer.RemoveCallbacks(this);
    Rules().OnDeactivate();
}

void cMultiplayerJoin::PickGame() { Rules().PickGame(); }

void cMultiplayerJoin::Join() { Rules().Join(); }

void cMultiplayerJoin::Back() { Rules().Back(); }

CString cMultiplayerJoin::GetAddress()
{
    const auto* field = FindControlAs<cPrismEditField>("IPAddress");
    return field ? field->GetText() : CString();
}

void cMultiplayerJoin::SetAddress(const CString& address)
{
    if (auto* field = FindControlAs<cPrismEditField>("IPAddress"))
        field->SetText(address);
}

void cMultiplayerJoin::SetStatus(const CString& status)
{
    if (auto* text = FindControlAs<cPrismText>("Status"))
        text->SetText(status);
}

void cMultiplayerJoin::EnableAddress(bool enabled)
{
    cPrismControl* field = FindControl("IPAddress");
    if (!field)
        return;
    if (enabled)
        field->SetEnabled(true);
    else
        field->Disable();
}

void cMultiplayerJoin::ClearGames()
{
    if (auto* games = FindControlAs<cPrismListBox>("Games"))
        games->Clear();
}

void cMultiplayerJoin::AddGame(const CString& text, int value)
{
    if (auto* games = FindControlAs<cPrismListBox>("Games"))
        games->AddItem(text, value);
}

bool cMultiplayerJoin::GetPickedGame(int& value)
{
    const auto* games = FindControlAs<cPrismListBox>("Games");
    // Rejects both no selection and one beyond the list's present end.
    if (!games || games->GetSelected() < 0 || games->GetSelected() >= games->GetItemCount())
        return false;
    // This is the value the service gave with the line, not the row; PickGame hands it back to the
    // service to find the address.
    value = games->GetItemValue(games->GetSelected());
    return true;
}

void cMultiplayerJoin::OpenLobby()
{
    // This screen closes before the lobby opens, and false opens the lobby as a client.
    Deactivate();
    if (auto* lobby = Find<cMultiplayerOptions>())
        lobby->Open(false);
}

void cMultiplayerJoin::ShowMenu() { SwitchTo(ScreenNames::kMultiplayerMenu); }
