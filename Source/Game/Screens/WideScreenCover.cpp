/*
 * Fades the two letterbox bars in and out and draws them. The timer server calls Step, which moves
 * the state towards the target at the fade speed, and Draw turns the current state into bar
 * heights. Setting the state jumps at once, while setting the target lets later steps lead there.
 */
#include "Game/Screens/WideScreenCover.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/Screens/CoverFade.h"

IMPLEMENT_CLASS(cWideScreenCover);

namespace
{
constexpr uint32_t kBarColour = 0xFF000000;
constexpr float kBarZ = 0.5f;
constexpr float kBarRhw = 0.5f;
constexpr uint32_t kBarTriangles = 4;

ScreenColorVertex BarVertex(float x, float y) { return {x, y, kBarZ, kBarRhw, kBarColour}; }
} // namespace

void cWideScreenCover::DeclareClass(cClass1& c)
{
    c.AddProperty("CoverRate", &cWideScreenCover::GetCoverRate, &cWideScreenCover::SetCoverRate);
    c.AddProperty("FadeSpeed", &cWideScreenCover::GetFadeSpeed, &cWideScreenCover::SetFadeSpeed);
    c.AddProperty("FadeState", &cWideScreenCover::GetFadeState, &cWideScreenCover::SetFadeState);
}

cWideScreenCover::cWideScreenCover(cTimerServer& timers) : m_Timers(timers)
{
    m_Timers.AddTimer(kCoverStepSlot, this, &cWideScreenCover::Step);
}

// The timer server was given a pointer to this object, so its callback must go before the object
// does.
cWideScreenCover::~cWideScreenCover() { m_Timers.RemoveCallbacks(this); }

void cWideScreenCover::SetFadeState(float state) { m_FadeState = ClampCoverValue(state); }

void cWideScreenCover::SetTarget(float target) { m_Target = ClampCoverValue(target); }

uint32_t cWideScreenCover::Step(int)
{
    m_FadeState = StepCoverState(m_FadeState, m_Target, m_FadeSpeed);
    return 0;
}

void cWideScreenCover::Draw() const
{
    if (m_FadeState == 0.0f)
        return;
    const cGfxReferenceScale& screen = cGfxApi::GetReferenceScale();
    const float w = screen.width, h = screen.height;
    // SetCoverRate stores the rate as given, so it is clamped here. With state 1, rate 0.2 and
    // height 600 each bar is 60 high, and the two together take 120, a fifth of the screen.
    const float bar = m_FadeState * h * ClampCoverValue(m_CoverRate) * 0.5f;
    // Two triangles a bar, the top bar first. The top pair winds clockwise on screen and the
    // bottom pair the other way, so the pass must not cull by winding.
    const ScreenColorVertex bars[3 * kBarTriangles] = {
        BarVertex(0, 0),     BarVertex(w, 0),     BarVertex(0, bar),     BarVertex(w, 0),
        BarVertex(w, bar),   BarVertex(0, bar),   BarVertex(0, h),       BarVertex(w, h),
        BarVertex(0, h - bar), BarVertex(w, h),   BarVertex(w, h - bar), BarVertex(0, h - bar),
    };
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::DrawScreenTriangles(bars, kBarTriangles);
}
