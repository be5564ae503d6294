/*
 * Connects the entry screen's buttons and Escape to the handlers that leave it for the lobby, the
 * join screen or the main menu. Activation runs ReadPlayerName, which refills the one cached value
 * that GetPlayerName hands out.
 */
#include "Game/Screens/MultiplayerMenu.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/PlayerSettings.h"

cMultiplayerMenu::cMultiplayerMenu() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cMultiplayerMenu::ReadPlayerName));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cMultiplayerMenu::OnDeactivate));
    AddControlEvent("CreateServer", MakeEvent(kGuiButtonReleased, this, &cMultiplayerMenu::CreateServer));
    AddControlEvent("Join", MakeEvent(kGuiButtonReleased, this, &cMultiplayerMenu::Join));
    AddControlEvent("Back", MakeEvent(kGuiButtonReleased, this, &cMultiplayerMenu::BackToMainMenu));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMultiplayerMenu::BackToMainMenu));
}

void cMultiplayerMenu::ReadPlayerName() { m_PlayerName = PlayerSettings::ReadPlayerName(); }

void cMultiplayerMenu::CreateServer()
{
    // This screen goes down before the lobby is looked up, so it closes even when no lobby screen
    // is found.
    Deactivate();
    if (auto* lobby = Find<cMultiplayerOptions>())
        lobby->Open(true);
}

void cMultiplayerMenu::Join()
{
    // The finder is started first, so the join screen comes up with the search already asked for.
    MultiplayerScreens::Service().StartFinder(true);
    SwitchTo(ScreenNames::kMultiplayerJoin);
}

void cMultiplayerMenu::BackToMainMenu() { SwitchTo(ScreenNames::kMainMenu); }
