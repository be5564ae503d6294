/*
 * Fades the in-game interface and draws the two covers. Hide and show requests only set targets; a
 * timer, running while this screen is active, moves m_FadeState towards m_FadeTarget and hands
 * each new value to the in-game screen and its map. The letterbox comes in after the interface has
 * gone and leaves before it returns, when m_LetterboxAfterHide asks for it.
 */
#include "Game/Screens/ScreenCover.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/CoverFade.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/ScreenNames.h"
#include "Game/Screens/WideScreenCover.h"

namespace
{
bool WorldLoaded()
{
    const cGame* game = cGame::Existing();
    return game && game->GetWorld();
}

void SetInGameOpacity(float opacity)
{
    if (cPrismScreen* inGame = cDialog::FindGuiScreen(ScreenNames::kInGameScreen))
        inGame->SetOpacity(opacity);
}

void SetMapFade(float fade)
{
    if (auto* inGame = cDialog::Find<cInGameScreen>())
        inGame->SetMapFade(fade);
}
} // namespace

cScreenCover::cScreenCover()
    : cDialog(kName), m_Letterbox(std::make_unique<cWideScreenCover>(VisualTimerServer)),
      m_Fade(std::make_unique<cFullScreenCover>(VisualTimerServer))
{
    AddScreenEvent(MakeEvent(kGuiAfterRender, this, &cScreenCover::Render));
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cScreenCover::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cScreenCover::OnDeactivate));
}

// The timer server calls this object by its address, so the callbacks must go before the object
// does.
cScreenCover::~cScreenCover() { VisualTimerServer.RemoveCallbacks(this); }

// Moves the state only: while the target differs, the next ticks step from here back towards it.
void cScreenCover::SetFadeState(float state) { m_FadeState = ClampCoverValue(state); }

void cScreenCover::Render()
{
    m_Letterbox->Draw();
    m_Fade->Draw();
}

void cScreenCover::OnActivate()
{
    // An activation of an active screen must not step twice as fast.
    VisualTimerServer.RemoveCallbacks(this);
    VisualTimerServer.AddTimer(kCoverStepSlot, this, &cScreenCover::Tick, 1, 1.0f);
}

void cScreenCover::OnDeactivate() { VisualTimerServer.RemoveCallbacks(this); }

void cScreenCover::HideInterface(bool letterbox)
{
    m_LetterboxAfterHide = letterbox;
    m_FadeTarget = 0.0f;
}

void cScreenCover::ShowInterface()
{
    m_FadeTarget = 1.0f;
    m_Letterbox->SetTarget(0.0f);
}

void cScreenCover::ClearCovers()
{
    m_Letterbox->SetFadeState(0.0f);
    m_Letterbox->SetTarget(0.0f);
    m_Fade->SetFadeState(0.0f);
    m_Fade->SetTarget(0.0f);
}

void cScreenCover::ShowInterfaceAtOnce()
{
    // State and target are set together, so the next tick finds nothing to step.
    m_FadeState = m_FadeTarget = 1.0f;
    ActivateGuiScreen(ScreenNames::kInGameScreen);
    SetInGameOpacity(1.0f);
    SetMapFade(1.0f);
    ClearCovers();
}

uint32_t cScreenCover::Tick(int)
{
    if (m_FadeState == m_FadeTarget)
        return 0;
    // With the letterbox flag set, a fade-in stands still until the bars are fully gone;
    // ShowInterface has already sent them away.
    if (m_LetterboxAfterHide && m_FadeTarget != 0.0f && m_Letterbox->GetFadeState() != 0.0f)
        return 0;
    const float previous = m_FadeState;
    m_FadeState = StepCoverState(m_FadeState, m_FadeTarget, m_FadeSpeed);
    ApplyInterfaceFade(previous);
    return 0;
}

void cScreenCover::ApplyInterfaceFade(float previous)
{
    const bool world = WorldLoaded();
    // The value before the step shows the moment the fade leaves 0 or reaches it, so the screen is
    // switched once and not on each tick. It is activated before its opacity is set below.
    if (previous == 0.0f && m_FadeState != 0.0f && world)
        ActivateGuiScreen(ScreenNames::kInGameScreen);
    if (previous != 0.0f && m_FadeState == 0.0f)
    {
        if (world)
            DeactivateGuiScreen(ScreenNames::kInGameScreen);
        if (m_LetterboxAfterHide)
            m_Letterbox->SetTarget(1.0f);
    }
    if (world)
        SetInGameOpacity(m_FadeState);
    SetMapFade(m_FadeState);
}
