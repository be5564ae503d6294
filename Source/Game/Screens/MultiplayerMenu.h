// cMultiplayerMenu: the screen "MultiplayerMenu", the entry to network play.
// "CreateServer" opens the lobby as the host; "Join" starts the multiplayer
// service's game finder and shows the join screen; "Back" and "Escape"
// return to the main menu. Each visit reads the player's name again, so a
// name changed in the lobby shows on the next visit.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

class cMultiplayerMenu : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kMultiplayerMenu;

    cMultiplayerMenu();

    void ReadPlayerName();
    void CreateServer();
    void Join();

    const CString& GetPlayerName() const { return m_PlayerName; }

private:
    void OnDeactivate() {}
    void BackToMainMenu();

    CString m_PlayerName;
};
