#include "Game/Screens/ScreenDialogs.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Game.h"
#include "Game/Screens/InGameMap.h"
#include "Game/Screens/UserInterface.h"

namespace
{
cMainViewport* FindViewport(const cUserInterface& manager)
{
    return static_cast<cMainViewport*>(manager.FindDialog(cMainViewport::kName));
}
} // namespace

cInGameScreen::cInGameScreen(const cUserInterface& manager) : cDialog(kName), m_Viewport(FindViewport(manager))
{
    BindHotKey("InGameOptions", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::OpenMenu));
}

cInGameScreen::~cInGameScreen() = default;

void cInGameScreen::SetMapFade(float fade)
{
    m_MapFade = fade;
    if (m_Map)
        m_Map->SetOpacity(fade);
}

void cInGameScreen::CreateMap(std::unique_ptr<iInGameMapHost> host)
{
    const auto* picture = FindControlAs<cPrismImage>(kMapImage);
    m_Map = std::make_unique<cInGameMap>(std::move(host), picture ? picture->GetX() : 0.0f,
                                         picture ? picture->GetY() : 0.0f);
    m_Map->SetOpacity(m_MapFade);
    AddControlEvent(kMapImage, MakeEvent(kGuiBeforeRender, m_Map.get(), &cInGameMap::OnBeforeRender));
    AddControlEvent(kMapImage, MakeEvent(kGuiAfterRender, m_Map.get(), &cInGameMap::OnAfterRender));
    AddControlEvent(kMapButton, MakeEvent(kGuiLeftReleased, m_Map.get(), &cInGameMap::OnLeftClick));
    AddControlEvent(kMapButton, MakeEvent(kGuiRightReleased, m_Map.get(), &cInGameMap::OnRightClick));
    if (cPrismScreen* view = FindGuiScreen(ScreenNames::kGameViewport))
    {
        view->GetEvents().AddEvent(MakeEvent(kGuiBeforeRender, m_Map.get(), &cInGameMap::Scroll));
        view->GetEvents().Purge();
    }
}

void cInGameScreen::OpenMenu()
{
    for (const char* name : {ScreenNames::kGameViewport, ScreenNames::kInGameScreen})
    {
        if (cPrismScreen* screen = FindGuiScreen(name))
            screen->GetHotKeys().SetDisabled(true);
    }
    cGame* game = cGame::Existing();
    m_PausedByMenu = game && !game->GetMultiplayer() && !game->IsPaused();
    if (m_PausedByMenu)
        game->Pause();
    ActivateGuiScreen(ScreenNames::kInGameOptions);
}

cEditor::cEditor(const cUserInterface& manager) : cDialog(kName), m_Viewport(FindViewport(manager))
{
    if (cPrismScreen* screen = GetScreen())
    {
        screen->GetEvents().SetEvent(MakeEvent(kGuiActivated, this, &cEditor::OnActivated), -1);
        screen->GetEvents().SetEvent(MakeEvent(kGuiDeactivated, this, &cEditor::OnDeactivated), -1);
    }
}

void cEditor::OnActivated()
{
    if (onShown)
        onShown(true);
}

void cEditor::OnDeactivated()
{
    if (onShown)
        onShown(false);
}
