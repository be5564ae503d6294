/*
 * Shows a timed screen that gives way to the main menu. Activation sets a deadline and starts a
 * timer check; the passed deadline, the button or the key all lead to MoveToMainMenu. Deactivation
 * and destruction both remove the timer callbacks, which are registered with a pointer to this
 * object.
 */
#include "Game/Screens/LegalScreen.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Platform/Win32/SystemClock.h"

namespace
{
uint32_t SystemTicks()
{
    const cGame* game = cGame::Existing();
    return game ? uint32_t(game->GetSystemTime()) : uint32_t(GetTickCount());
}
} // namespace

cLegalScreen::cLegalScreen() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cLegalScreen::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cLegalScreen::OnDeactivate));
    AddControlEvent("CancelButton", MakeEvent(kGuiButtonReleased, this, &cLegalScreen::Skip));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cLegalScreen::Skip));
}

cLegalScreen::~cLegalScreen() { VisualTimerServer.RemoveCallbacks(this); }

void cLegalScreen::OnActivate()
{
    if (cMouse* mouse = cMouse::Existing())
    {
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor(kCursor);
    }
    // Removed first, so that a second activation does not leave two checks running.
    VisualTimerServer.RemoveCallbacks(this);
    VisualTimerServer.AddTimer(kCheckSlot, this, &cLegalScreen::OnTimer);
    m_Deadline = SystemTicks() + uint32_t(kShowTimeMs);
}

uint32_t cLegalScreen::OnTimer(int)
{
    // With the deadline at 16 just past the wrap and the ticks at 0xFFFFFFF0, the signed
    // difference is -32, so the wait goes on.
    if (int32_t(SystemTicks() - m_Deadline) > 0)
        MoveToMainMenu();
    return 0;
}

void cLegalScreen::Skip() { MoveToMainMenu(); }

void cLegalScreen::OnDeactivate() { VisualTimerServer.RemoveCallbacks(this); }

void cLegalScreen::MoveToMainMenu()
{
    Deactivate();
    if (auto* background = Find<cBackgroundScreen>())
        background->Show(kMenuBackground);
    ActivateGuiScreen(ScreenNames::kMainMenu);
}
