/*
 * Runs two clocks, one for the movement being played and one for the movement before it, and turns
 * them into a pose, a speed and a turning rate. StartMovement hands the current clock to the
 * previous one; after that Advance moves both by the time step and reports the end, and Apply,
 * GetSpeed and GetRotation read the result. The elapsed time, scaled by the play rate, drives the
 * blend. RestoreState rebuilds the clocks from saved values and looks their sections and ends up
 * again on the model.
 */
#include "Game/Locomotion/MovementAnimator.h"

#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Locomotion/Movement.h"

#include <cmath>

IMPLEMENT_CLASS(cMovementAnimator);

namespace
{
// A section's end as the clock sees it: the end marker's time, never below 1
// (a marker that is not a number counts as none).
float MovementSectionEnd(const cModel* model, int section)
{
    const float time = model ? model->GetAnimationMarker(section).time : 0.0f;
    return std::isfinite(time) && time > 1.0f ? time : 1.0f;
}

// The clock brought back below `end` by whole spans of (end - start); a
// span that is not positive, or not a number, stops the clock at its end.
float WrapMovementClock(float time, float start, float end)
{
    const float span = end - start;
    // Written as a negated test so that a span that is not a number is caught too.
    if (!(span > 0.0f) || !std::isfinite(span) || !std::isfinite(time))
        return end;
    // With start 4, end 10 and time 17 the span is 6: 13 leaves a remainder of 1, so the clock
    // reads 5. Rounding can land the sum on the end itself, and the next line then gives the
    // start.
    const float wrapped = start + SyncFmod(time - start, span);
    return wrapped < end ? wrapped : start;
}

c3dNode* AsAnimatedNode(c3dRoot* root)
{
    return root && root->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(root) : nullptr;
}
} // namespace

void cMovementAnimator::DeclareClass(cClass1& c)
{
    using A = cMovementAnimator;
    c.AddProperty("MovementProps", &A::GetMovementPropsObject, &A::SetMovementPropsObject)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("LastMovementProps", &A::GetLastMovementPropsObject, &A::SetLastMovementPropsObject)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}

cObject* cMovementAnimator::GetMovementPropsObject() const { return m_Current.movement; }

void cMovementAnimator::SetMovementPropsObject(cObject* movement)
{
    m_Current.movement = ObjectCast<cMovementProps>(movement);
}

cObject* cMovementAnimator::GetLastMovementPropsObject() const { return m_Last.movement; }

void cMovementAnimator::SetLastMovementPropsObject(cObject* movement)
{
    m_Last.movement = ObjectCast<cMovementProps>(movement);
}

void cMovementAnimator::StartMovement(cModel* model, cMovementProps* movement, float speed)
{
    // The old clock is copied before SetClock overwrites it, and the model is stored before that
    // call because SetClock reads it to find the section and its end.
    m_Last = m_Current;
    m_Model = model;
    SetClock(m_Current, movement, 0.0f, speed);
    DeriveFromMovements();
    if (!m_SpineLookedUp)
        FindSpineNode();
    m_Elapsed = 0.0f;
    m_EndAtTransition = false;
    m_Trigger = false;
    m_TriggerRaised = false;
}

void cMovementAnimator::SetClock(cClock& clock, cMovementProps* movement, float time, float rate) const
{
    const cBaseModel* definition = m_Model ? m_Model->GetModelDefinition() : nullptr;
    clock.movement = movement;
    clock.section = definition && movement ? definition->FindAnimSection(movement->GetMovementName()) : -1;
    clock.time = time;
    clock.end = MovementSectionEnd(m_Model, clock.section);
    clock.rate = rate;
}

void cMovementAnimator::DeriveFromMovements()
{
    const cMovementProps* movement = m_Current.movement;
    m_LoopLast = m_Last.movement && (m_Last.movement->GetLooped() || m_Last.movement->GetLoopTransition());
    m_AverageSpeed = movement ? (movement->GetSpeedAt(0.0f) + movement->GetSpeedAt(1.0f)) * 0.5f : 0.0f;
    m_TwoSections = movement && !movement->GetMovementName2().IsEmpty();
}

cMovementAnimator::cSavedState cMovementAnimator::GetSavedState() const
{
    return {{m_Current.movement, m_Current.time, m_Current.rate},
            {m_Last.movement, m_Last.time, m_Last.rate},
            m_Elapsed,
            m_EndAtTransition,
            m_Trigger,
            m_TriggerRaised};
}

void cMovementAnimator::RestoreState(cModel* model, const cSavedState& state)
{
    m_Model = model;
    SetClock(m_Current, state.current.movement, state.current.time, state.current.rate);
    SetClock(m_Last, state.last.movement, state.last.time, state.last.rate);
    DeriveFromMovements();
    if (!m_SpineLookedUp)
        FindSpineNode();
    m_Elapsed = state.elapsed;
    m_EndAtTransition = state.endAtTransition;
    m_Trigger = state.trigger;
    m_TriggerRaised = state.triggerRaised;
}

void cMovementAnimator::FindSpineNode()
{
    if (!m_Model)
        return;
    // Set only once there is a model, so a start without one leaves the search to a later start or
    // restore.
    m_SpineLookedUp = true;
    m_SpineNode = m_Model->FindNode(kSpineNodeName);
    if (c3dNode* spine = AsAnimatedNode(m_SpineNode))
        m_SpineRest = spine->GetRotation();
}

bool cMovementAnimator::Advance(float dt)
{
    const cMovementProps* movement = m_Current.movement;
    if (!movement)
        return false;
    m_Last.time += dt * m_Last.rate;
    if (!movement->GetFixed())
        m_Current.time += dt * m_Current.rate;
    // Elapsed time runs on for a Fixed movement, whose pose time stands still, so its blend still
    // completes. At rate 2 a TransitionTime of 10 is reached after 5 units of dt.
    m_Elapsed += dt * m_Current.rate;

    const float trigger = movement->GetTriggerFrame();
    // Tested before the clock is wrapped below, since wrapping could carry the time back under the
    // trigger frame unseen. With two sections the elapsed time is compared, as it is not wrapped.
    // A trigger frame of 0 means no trigger.
    if (trigger != 0.0f && !m_TriggerRaised && trigger < (m_TwoSections ? m_Elapsed : m_Current.time))
        m_Trigger = m_TriggerRaised = true;

    SettleLastClock();
    const bool loops = movement->GetLooped() || movement->GetLoopTransition();
    const float transition = movement->GetTransitionTime();
    if (m_TwoSections)
    {
        if (m_Current.time >= m_Current.end)
            m_Current.time = loops ? WrapMovementClock(m_Current.time, 0.0f, m_Current.end) : m_Current.end;
        // Reaching the section's end does not finish a two-section movement; the elapsed time
        // alone decides.
        return m_Elapsed >= transition;
    }
    if (m_Current.time >= m_Current.end)
    {
        if (!loops)
        {
            m_Current.time = m_Current.end;
            return true;
        }
        WrapCurrentClock();
    }
    // Before its end, or when it loops, a movement of one section ends only if SetEndAtTransition
    // asked for it.
    return m_EndAtTransition && m_Elapsed >= transition;
}

void cMovementAnimator::SettleLastClock()
{
    if (m_Last.time < m_Last.end)
        return;
    m_Last.time = m_LoopLast ? WrapMovementClock(m_Last.time, 0.0f, m_Last.end) : m_Last.end;
}

void cMovementAnimator::WrapCurrentClock()
{
    m_Current.time = WrapMovementClock(m_Current.time, m_Current.movement->GetStartFrame(), m_Current.end);
}

float cMovementAnimator::GetBlendWeight() const
{
    const float transition = m_Current.movement ? m_Current.movement->GetTransitionTime() : 0.0f;
    // Without a positive transition time there is no blend and no division by zero. With a
    // transition of 12, an elapsed time of 3 gives 0.25.
    if (!(transition > 0.0f))
        return 1.0f;
    const float weight = m_Elapsed / transition;
    return weight < 1.0f ? weight : 1.0f;
}

void cMovementAnimator::Apply()
{
    if (!m_Current.movement || !m_Model || m_Current.section < 0)
        return;
    c3dNode* spine = AsAnimatedNode(m_SpineNode);
    // The last bend is taken off before posing. If the pose left this node untouched, the bent
    // rotation would otherwise be read back as the rest below, and the bend would add up from call
    // to call.
    if (spine)
        spine->SetRotation(m_SpineRest);
    const float weight = GetBlendWeight();
    if (weight >= 1.0f || m_Last.section < 0)
        m_Model->SetAnimation(m_Current.section, m_Current.time, 1.0f);
    else
        m_Model->BlendAnimSections(m_Last.section, m_Last.time, m_Current.section, m_Current.time, weight);
    if (!spine)
        return;
    m_SpineRest = spine->GetRotation();
    if (m_SpineAngle == 0.0f)
        return;
    // Half the angle goes into the sine and cosine because a unit quaternion turns by twice the
    // angle it holds.
    const Quaternion bend = {SyncSin(m_SpineAngle * 0.5f), 0.0f, 0.0f, SyncCos(m_SpineAngle * 0.5f)};
    Quaternion turned;
    spine->SetRotation(QuaternionMultiply(turned, bend, m_SpineRest));
}

float cMovementAnimator::ClockSpeed(const cClock& clock)
{
    // Callers first check for a movement and an end other than 0. Time 5 of end 20 samples the
    // diagram at 0.25.
    return clock.movement->GetSpeedAt(clock.time / clock.end) * clock.rate;
}

float cMovementAnimator::GetSpeed() const
{
    if (!m_Current.movement || m_Current.end == 0.0f)
        return 0.0f;
    const float speed = ClockSpeed(m_Current);
    const float weight = GetBlendWeight();
    if (weight >= 1.0f || !m_Last.movement || m_Last.end == 0.0f)
        return speed;
    const float previous = ClockSpeed(m_Last);
    // Previous 2, current 6 and weight 0.25 give 3.
    return previous + weight * (speed - previous);
}

float cMovementAnimator::GetRotation() const
{
    if (!m_Current.movement || m_Current.end == 0.0f)
        return 0.0f;
    return m_Current.movement->GetRotationAt(m_Current.time / m_Current.end);
}

bool cMovementAnimator::TakeTrigger()
{
    const bool trigger = m_Trigger;
    // m_TriggerRaised stays set, so the trigger is not raised a second time until a movement is
    // started anew.
    m_Trigger = false;
    return trigger;
}
