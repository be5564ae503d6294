/*
 * Drives a fixed gun on two clocks. Update advances the animation frame and the shot counter,
 * while UpdateDisplay, a visual timer callback registered between OnActivate and OnDeactivate,
 * only hands the playing section and frame to the model. StartFire arms one pending shot and
 * switches to the firing section; later Updates trigger the unit and go back to idle. Init has to
 * come first, since it looks up the section indices that the rest relies on.
 */
#include "Game/Locomotion/CannonMover.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include <cmath>
#include <limits>
#include <numbers>

IMPLEMENT_CLASS(cCannonMover);

namespace
{
constexpr float kCannonPi = std::numbers::pi_v<float>;
constexpr int kCannonDisplaySlot = 0;
} // namespace

cCannonMover::cCannonMover(cUnit* owner) : cEntityMover(owner) {}

void cCannonMover::DeclareClass(cClass1& c)
{
    using M = cCannonMover;
    c.AddProperty("AnimFrame", &M::GetAnimFrame, &M::SetAnimFrame);
    c.AddProperty("AnimLength", &M::GetAnimLength, &M::SetAnimLength);
    c.AddProperty("FireState", &M::GetFireState, &M::SetFireState);
    c.AddProperty("DelayCounter", &M::GetDelayCounter, &M::SetDelayCounter);
}

const cCannonMoverProps& cCannonMover::GetCannonProps() const { return GetKindProps<cCannonMoverProps>(); }

float cCannonMover::GetTargetAngleRange() const { return GetCannonProps().GetTargetAngleRange(); }

float cCannonMover::MarkerTime(int index) const
{
    const cModel* model = GetUnit()->GetModel();
    return model ? model->GetAnimationMarker(index).time : 0.0f;
}

void cCannonMover::Init()
{
    AlignToGround();
    const cModel* model = GetUnit()->GetModel();
    const cBaseModel* definition = model ? model->GetModelDefinition() : nullptr;
    // On a first Init without markers both indices stay -1, which the display and StartFire take
    // as nothing to play.
    if (definition && definition->GetMarkers().count > 0)
    {
        const cCannonMoverProps& props = GetCannonProps();
        m_IdleIndex = definition->FindAnimSection(props.GetIdleAnim());
        m_FireIndex = definition->FindAnimSection(props.GetFireAnim());
    }
    m_PlayingIndex = m_IdleIndex;
    if (m_PlayingIndex >= 0)
        m_AnimLength = MarkerTime(m_PlayingIndex);
}

void cCannonMover::OnActivate() { VisualTimerServer.AddTimer(kCannonDisplaySlot, this, &cCannonMover::UpdateDisplay); }

void cCannonMover::OnDeactivate()
{
    // Must name the same slot, object and method as OnActivate, or the timer would keep calling
    // this mover.
    VisualTimerServer.RemoveCallback(kCannonDisplaySlot, this, &cCannonMover::UpdateDisplay);
}

uint32_t cCannonMover::UpdateDisplay(int)
{
    cUnit& unit = *GetUnit();
    if (unit.IsEnabled() && unit.GetModel() && m_PlayingIndex >= 0)
        unit.GetModel()->SetAnimation(m_PlayingIndex, m_AnimFrame, 1.0f);
    return 0;
}

void cCannonMover::StartFire()
{
    m_DelayCounter = 0;
    m_ShotPending = true;
    // The shot is already armed here, so a gun without a firing section or model still shoots,
    // just without the animation.
    if (m_FireIndex < 0 || !GetUnit()->GetModel())
        return;
    m_AnimFrame = 0;
    m_PlayingIndex = m_FireIndex;
    m_AnimLength = MarkerTime(m_FireIndex);
}

void cCannonMover::Update()
{
    m_AnimFrame += GetCannonProps().GetAnimSpeed();
    if (m_AnimFrame > m_AnimLength)
    {
        // Firing plays once and restarts idle at frame 0. Idle instead subtracts its length,
        // keeping the overshoot so the loop runs evenly.
        if (m_PlayingIndex == m_FireIndex)
        {
            m_PlayingIndex = m_IdleIndex;
            if (m_IdleIndex >= 0)
                m_AnimLength = MarkerTime(m_IdleIndex);
            m_AnimFrame = 0;
        }
        else
            m_AnimFrame -= m_AnimLength;
    }
    // One shot per StartFire: nobody ordered one before the first. The
    // count goes on every tick, shot or not; scripts read it.
    if (m_ShotPending && m_DelayCounter >= GetCannonProps().GetFireDelay())
    {
        // Cleared before Trigger, so a StartFire made during that call keeps its own pending shot.
        m_ShotPending = false;
        GetUnit()->Trigger();
    }
    // Counted after the test: with a FireDelay of 2, the Updates after StartFire see 0, 1 and 2,
    // and the third one shoots. Stopping at the largest int avoids signed overflow.
    if (m_DelayCounter < std::numeric_limits<int>::max())
        ++m_DelayCounter;
}

bool cCannonMover::IsInTargetAngleRange(float heading) const
{
    // Unwrapped, headings of 3.1 and -3.1 would differ by 6.2 although they lie about 0.08 apart.
    const float difference = WrapHeadingDifference(heading - GetUnit()->GetDirection());
    return std::fabs(difference) < GetCannonProps().GetTargetAngleRange();
}

void cCannonMover::AlignToGround()
{
    Quaternion orientation;
    // The quarter turn has the opposite sign to the base class, here and in HeadingOfBodyAngle;
    // change both together.
    QuaternionFromDirection(orientation, {0, 0, -1}, {0, 0, 1}, GetUnit()->GetDirection() - kCannonPi / 2);
    GetUnit()->SetRot(orientation);
}

float cCannonMover::HeadingOfBodyAngle(float angle) const
{
    // One wrap is enough for an angle within -pi..pi: -3/4 pi becomes -5/4 pi, then 3/4 pi.
    angle -= kCannonPi / 2;
    if (angle < -kCannonPi)
        angle += 2 * kCannonPi;
    return angle;
}
