/*
 * Fades a black veil and its message in and out. A timer callback moves the fade state towards the
 * target, while ShowMessage and HideMessage only set the target, so their effect appears over
 * later steps. Draw reads the state each frame and reports to a waiting game once the veil is
 * fully black.
 */
#include "Game/Screens/FullScreenCover.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/CoverFade.h"

IMPLEMENT_CLASS(cFullScreenCover);

namespace
{
constexpr float kVeilZ = 0.5f;
constexpr float kVeilRhw = 0.5f;
constexpr uint32_t kVeilTriangles = 2;
constexpr uint32_t kMessageColour = 0xFFFFFFFF;
constexpr float kMessageWidth = 800.0f;
constexpr float kMessageHeightLimit = 10000.0f;

ScreenColorVertex VeilVertex(float x, float y, uint32_t colour) { return {x, y, kVeilZ, kVeilRhw, colour}; }

// The game holds the covers while they are shown or it waits for them.
bool GameHoldsCovers()
{
    const cGame* game = cGame::Existing();
    return game && (game->GetCoversShown() || game->GetPleaseWait());
}
} // namespace

// Scripted writes go through the setters, so FadeState is clamped, and Message can change even
// while the game holds the covers.
void cFullScreenCover::DeclareClass(cClass1& c)
{
    c.AddProperty("FadeSpeed", &cFullScreenCover::GetFadeSpeed, &cFullScreenCover::SetFadeSpeed);
    c.AddProperty("FadeState", &cFullScreenCover::GetFadeState, &cFullScreenCover::SetFadeState);
    c.AddProperty("Message", &cFullScreenCover::GetMessage, &cFullScreenCover::SetMessage);
}

cFullScreenCover::cFullScreenCover(cTimerServer& timers) : m_Timers(timers)
{
    m_Timers.AddTimer(kCoverStepSlot, this, &cFullScreenCover::Step);
}

// The timer server holds a callback to this object, which must be removed before the object is
// gone.
cFullScreenCover::~cFullScreenCover() { m_Timers.RemoveCallbacks(this); }

// The target is left alone, so the next step starts moving the state back towards it.
void cFullScreenCover::SetFadeState(float state) { m_FadeState = ClampCoverValue(state); }

void cFullScreenCover::SetTarget(float target) { m_Target = ClampCoverValue(target); }

uint32_t cFullScreenCover::Step(int)
{
    m_FadeState = StepCoverState(m_FadeState, m_Target, m_FadeSpeed);
    return 0;
}

// A refused call changes neither target nor text, so the message already on screen stays.
void cFullScreenCover::ShowMessage(const CString& text)
{
    if (GameHoldsCovers())
        return;
    m_Target = 1.0f;
    m_Message = text;
}

// The text is kept, so it fades out together with the veil.
void cFullScreenCover::HideMessage()
{
    if (!GameHoldsCovers())
        m_Target = 0.0f;
}

void cFullScreenCover::Draw()
{
    if (m_FadeState == 0.0f)
        return;
    const cGfxReferenceScale& screen = cGfxApi::GetReferenceScale();
    const float w = screen.width, h = screen.height;
    // The opacity fills the top byte and leaves the colour bytes zero, which makes the veil black.
    const uint32_t colour = CoverAlpha(m_FadeState) << 24;
    const ScreenColorVertex veil[3 * kVeilTriangles] = {
        VeilVertex(0, 0, colour), VeilVertex(w, 0, colour), VeilVertex(0, h, colour),
        VeilVertex(w, 0, colour), VeilVertex(w, h, colour), VeilVertex(0, h, colour),
    };
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::DrawScreenTriangles(veil, kVeilTriangles);
    DrawMessage();
    cGame* game = cGame::Existing();
    // Told only after the veil is drawn, so the black is already in this frame when the game
    // reacts.
    if (m_FadeState >= 1.0f && game && game->GetPleaseWait())
        game->OnCoversShown();
}

void cFullScreenCover::DrawMessage() const
{
    if (!g_Text || m_Message.IsEmpty())
        return;
    // The text object is shared, so its opacity is put back after drawing. At state 0.5 the
    // message is drawn with an opacity scale of 0.5.
    const float opacity = g_Text->opacityScale;
    g_Text->opacityScale = m_FadeState;
    g_Text->color = kMessageColour;
    g_Text->alignment = eAlignCenter;
    g_Text->wrapWidth = kMessageWidth;
    g_Text->SetFont(kFont);
    g_Text->Format(m_Message, 0.0f, kMessageY, false, false, 0, kMessageHeightLimit);
    g_Text->opacityScale = opacity;
}
