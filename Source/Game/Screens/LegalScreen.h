// cLegalScreen: the screen "LegalScreen", the first one shown when the game
// starts in play form. It shows the cursor and moves on to the main menu
// (over the menu background's start scene) 5 seconds after it was shown,
// checked every 100 ms, or at once on "CancelButton" or the hot key "Escape".
#pragma once

#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <cstdint>

class cLegalScreen : public cDialog
{
public:
    static constexpr const char* kName = ScreenNames::kLegalScreen;
    static constexpr int32_t kShowTimeMs = 5000;
    // The visual timer slot of the deadline check (every 100 ms).
    static constexpr int kCheckSlot = 17;
    static constexpr const char* kCursor = "NONE";
    static constexpr const char* kMenuBackground = "Gfx\\Interface\\BackgroundScreen\\start";

    cLegalScreen();
    ~cLegalScreen() override;

    void OnActivate();
    uint32_t OnTimer(int slot);
    void Skip();
    void OnDeactivate();

    uint32_t GetDeadline() const { return m_Deadline; }

private:
    void MoveToMainMenu();

    // System milliseconds after which the menu comes; compared by signed
    // difference, so the tick count may wrap.
    uint32_t m_Deadline = 0;
};
