/*
 * Takes a modifier through its delay and its life, and tells whether it may work. Tick runs the
 * delay down first, then raises the age and derives the progress from it; IsActive judges by the
 * same two counters and changes nothing.
 */
#include "Game/Effects/Modifier.h"

#include "Common/Math/Geometry.h"
#include "Common/Reflection/Class.h"
#include "Common/Win32/GfxApi.h"

namespace
{
// An endless modifier's progress is its age over this tiny life.
constexpr float kEndlessModifierLife = 1e-8f;
constexpr float kModifierPercent = 100.0f;
} // namespace

void DrawModifierBox(const Matrix4& placement, float half, uint32_t colour)
{
    tVec3<float> corners[8];
    GetBoxCorners(Box3{{-half, -half, -half}, {half, half, half}}, corners);
    for (tVec3<float>& corner : corners)
        corner = TransformPoint(corner, placement);
    cGfxApi::DrawWorldBoxOutline(corners, colour);
}

IMPLEMENT_CLASS(cModifierTemplate);

void cModifierTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierTemplate;
    c.AddProperty("LifeTime", &T::GetLifeTime, &T::SetLifeTime);
    c.AddProperty("Delay", &T::GetDelay, &T::SetDelay);
    c.AddProperty("Group", &T::GetGroup, &T::SetGroup);
    c.AddProperty("Enable", &T::GetEnable, &T::SetEnable);
}

cModifier* cModifierTemplate::CreateModifier() { return new cModifier(*this); }

cModifier::cModifier(cModifierTemplate& definition)
    : m_DelayCounter(definition.GetDelay()), m_Template(definition)
{
}

void cModifier::Apply(cParticleSystem& system) { Tick(system); }

void cModifier::Draw(cCamera&, const Matrix4&, cParticleSystem&) {}

void cModifier::Tick(cParticleSystem&)
{
    // A delay that is not whole (or negative) never reaches 0: the modifier waits for ever.
    if (m_DelayCounter != 0.0f)
    {
        m_DelayCounter -= 1.0f;
        // The tick that brings the delay to 0 does not age the modifier: with a Delay of 2 the age
        // first grows on the third tick.
        return;
    }
    const float life = m_Template.GetLifeTime();
    if (life == 0.0f)
    {
        // The age does not grow here, so an endless modifier left at age 0 keeps a progress of 0.
        m_Progress = m_Age / kEndlessModifierLife * kModifierPercent;
        return;
    }
    if (m_Age == life)
        return;
    m_Age += 1.0f;
    // A LifeTime of 4 gives 25, 50, 75 and 100; the progress then stays at 100.
    m_Progress = m_Age / life * kModifierPercent;
}

bool cModifier::IsActive() const
{
    if (m_DelayCounter != 0.0f)
        return false;
    const float life = m_Template.GetLifeTime();
    if (life != 0.0f && m_Age == life)
        return false;
    return m_Template.GetEnable();
}
