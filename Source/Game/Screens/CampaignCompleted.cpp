/*
 * Leaves its screen by the button or the hot key, both through Close, which brings up the menu
 * background, starts the credits and sets the game's state.
 */
#include "Game/Screens/CampaignCompleted.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/LegalScreen.h"

namespace
{
constexpr int kCompletedMenuState = 2;
}

cCampaignCompleted::cCampaignCompleted() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cCampaignCompleted::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cCampaignCompleted::OnDeactivate));
    AddControlEvent("CancelButton", MakeEvent(kGuiButtonReleased, this, &cCampaignCompleted::Close));
    BindHotKey("CampaignCompleted", MakeEvent(kGuiKeyReleased, this, &cCampaignCompleted::Close));
}

void cCampaignCompleted::OnActivate()
{
    if (cMouse* mouse = cMouse::Existing())
    {
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor("NONE");
    }
}

void cCampaignCompleted::Close()
{
    // This screen is hidden first, so that it is gone before the background and then the credits
    // come up. Each of the three steps below checks for its own target, so a missing screen does
    // not keep the others from running.
    Deactivate();
    if (auto* background = Find<cBackgroundScreen>())
        background->Show(cLegalScreen::kMenuBackground);
    if (auto* credits = Find<cCreditsScreen>())
        credits->Start(cCreditsScreen::kCreditsFile);
    if (cGame* game = cGame::Existing())
        game->SetState(kCompletedMenuState);
}
