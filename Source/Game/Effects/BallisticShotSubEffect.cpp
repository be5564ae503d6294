/*
 * Flies a shell along a solved arc on its own clock. Aim asks the effect host for the path and
 * rewinds the clock, Tick advances it, Move turns the time into a position for the model, and
 * CheckArrival and Draw compare it with the flight time. A missing arc shows up as a flight time
 * that is not positive, which each of them has to allow for.
 */
#include "Game/Effects/BallisticShotSubEffect.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cBallisticShotSubEffectTemplate);
IMPLEMENT_CLASS(cBallisticShotSubEffect);

void cBallisticShotSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cBallisticShotSubEffectTemplate;
    c.AddProperty("SurfaceCollision", &T::GetSurfaceCollision, &T::SetSurfaceCollision);
    c.AddProperty("SurfaceDamping", &T::GetSurfaceDamping, &T::SetSurfaceDamping);
    c.AddProperty("MarkerOnSurface", &T::GetMarkerOnSurface, &T::SetMarkerOnSurface);
}

cSubEffect* cBallisticShotSubEffectTemplate::CreateSubEffect(cEffect& effect)
{
    return new cBallisticShotSubEffect(*this, effect);
}

cBallisticShotSubEffect::cBallisticShotSubEffect(cBallisticShotSubEffectTemplate& subEffectTemplate, cEffect& effect)
    : cRocketShotSubEffect(subEffectTemplate, effect)
{
}

cBallisticShotSubEffect::~cBallisticShotSubEffect() = default;

// The -1 lets callers treat a missing path like a flight that takes no time, with one test for
// above zero.
float cBallisticShotSubEffect::GetFlightTime() const { return m_Path ? m_Path->GetFlightTime() : -1.0f; }

void cBallisticShotSubEffect::Aim()
{
    const auto& definition = GetTemplateAs<cBallisticShotSubEffectTemplate>();
    m_Path = GetEffectHost().CreateBallisticPath(definition.GetSurfaceCollision(), GetPosition(), GetTarget(),
                                                 GetWeaponType().shotInitSpeed, definition.GetSurfaceDamping());
    m_Time = 0.0f;
    m_MarkerPlaced = false;
    // Comes after the clock reset, so the model is placed at the new arc's start and not at an old
    // time.
    Move();
}

uint32_t cBallisticShotSubEffect::Tick(int slot)
{
    // A shell without an arc would sit at the origin: it ends at once.
    if (!(GetFlightTime() > 0))
    {
        Stop();
        return 0;
    }
    // The clock moves before the rocket's tick runs, so that tick works with the new time.
    m_Time += kStep;
    return cRocketShotSubEffect::Tick(slot);
}

void cBallisticShotSubEffect::Move()
{
    m_ShellPosition = GetFlightTime() > 0 ? m_Path->GetPosition(m_Time) : GetPosition();
    PlaceModel(m_ShellPosition);
}

void cBallisticShotSubEffect::CheckArrival()
{
    const int delay = GetTemplateAs<cBallisticShotSubEffectTemplate>().GetDeactivateDelay();
    // With a delay of 2 and a flight time of 3.5, the shell stops once its clock reaches 5.5.
    if (float(delay) + GetFlightTime() <= m_Time)
        Stop();
}

void cBallisticShotSubEffect::Draw(cCamera*)
{
    if (m_MarkerPlaced || !GetTemplateAs<cBallisticShotSubEffectTemplate>().GetMarkerOnSurface())
        return;
    const float flightTime = GetFlightTime();
    if (!(flightTime > 0) || m_Time < flightTime)
        return;
    GetEffectHost().AddMarker(kMarkerImage, m_Path->GetPosition(m_Time), false, false);
    m_MarkerPlaced = true;
}
