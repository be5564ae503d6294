// cInGameOptions: the screen "InGameOptions", the menu a player opens during
// a mission. It returns to the game (resuming it when opening the menu
// paused it, and putting the cursor back as it was), opens the options and
// the two list screens, and, after a confirmation, restarts the mission or
// quits to the main menu. Quitting fades the music out and the screen to
// black with it before the world is deleted, however long the music's fade
// takes. In a network game restart and the list screens are greyed out.
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cInGameOptions : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kInGameOptions;
    static constexpr uint32_t kEnabledCaption = 0xFFB7A646;  // R 183, G 166, B 70
    static constexpr uint32_t kDisabledCaption = 0xFF404040; // R 64, G 64, B 64
    static constexpr float kQuitFadeSpeed = 0.03f;
    // The visual timer slot of the wait for the quit (every 33 ms).
    static constexpr int kQuitSlot = 30;
    static constexpr int kYes = 0;

    cInGameOptions();
    ~cInGameOptions() override;

    void OnActivate();
    void BackToGame();
    void OpenOptions();
    void OpenConversations();
    void OpenObjectives();
    void AskQuit();
    void AskRestart();
    void QuitToMainMenu(int32_t answer);
    uint32_t WaitForQuit(int slot);
    void RestartMission(int32_t answer);

    bool IsQuitting() const { return m_Quitting; }

private:
    void SetNetworkOnlyButtons(bool enabled) const;
    // The veil rises to black at the quit's speed, with no message.
    void FadeToBlack();
    void LeaveToMainMenu();

    bool m_CursorChanged = false;
    bool m_CursorWasEnabled = false;
    bool m_CursorWasHidden = false;
    bool m_Quitting = false;
};
