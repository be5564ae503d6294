/*
 * Moves an orbiting camera one step at a time and writes the resulting eye and target to the scene
 * camera. On an update the velocities, glides, borders and automatic rotation act on the look-at
 * point, distance, pitch and rotation first. Running transition curves then overwrite the values
 * they own, and the camera is placed from the result. Queued commands start such curves, and the
 * next one is taken once no curve or wait is left. While the covers are shown nothing is stepped,
 * so commands and timed changes then take their end values at once.
 */
#include "Game/App/Camera/CameraController.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/System/TimerServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Timer slots of the four callbacks.
constexpr int kUpdateSlot = 20;
constexpr int kPathFrameSlot = 0;
constexpr int kPathTickSlot = 15;
constexpr int kRecorderSlot = 18;

// Camera time per update (an update every 10 ms, 10 units to the second).
constexpr float kTimeStep = 0.1f;
// Share of the remaining way a target takes per update, and when it is reached.
constexpr float kGlideShare = 0.06f;
constexpr float kGlideArrived = 2.0f;
constexpr float kTargetShare = 0.05f;
constexpr float kDistanceArrived = 0.5f;
constexpr float kAngleArrived = 0.2f;
// Velocities and the zoom decay by this factor per update.
constexpr float kDecay = 0.9f;
// The steepest view, border tilt included.
constexpr float kMaxViewPitch = 85.0f;
// How much the automatic rotation speed changes per update.
constexpr float kAutoRotationStep = 0.01f;
// Timed command defaults: the transition time and the blend from a replaced curve.
constexpr float kCommandTime = 20.0f;
// A share of the new curve's length, not a time: 0.2 of a 20 unit transition blends over its first
// 4 units.
constexpr float kCommandBlend = 0.2f;
// Curve key parameters of a timed transition: tension, continuity, bias, ease to, ease from.
constexpr float kEaseFrom = 1.0f;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// The result lies between -180 and 180 for any number of turns: 190 gives -170 and 530 gives 170.
float WholeTurnsInto180(float angle) { return std::remainder(angle, 360.0f); }

// One turn at most, as the automatic rotation keeps its angles.
float OneTurnInto180(float angle)
{
    // A single turn is removed, so 190 becomes -170 but 600 becomes 240. That is enough for angles
    // that are folded back after every small step.
    if (angle > 180.0f)
        return angle - 360.0f;
    if (angle < -180.0f)
        return angle + 360.0f;
    return angle;
}

// The end moved by whole turns to within half a turn of the start.
float ShortWayEnd(float start, float end)
{
    // From 170 to -170 the difference of -340 becomes 20, so the end is 190 and the curve crosses
    // 180 instead of turning back through 0. The result may therefore lie outside -180 to 180.
    return start + std::remainder(end - start, 360.0f);
}

// Appends to the curve, so callers empty it first. From 10 to 30 in 20 units gives the keys 10 at
// 0, 20 at 10 and 30 at 20.
template <class T>
void AddTransitionKeys(tSpline<T>& curve, const T& from, const T& to, float time)
{
    const T middle = from + (to - from) * 0.5f;
    const T values[] = {from, middle, to};
    const float times[] = {0.0f, time * 0.5f, time};
    for (int i = 0; i < 3; ++i)
    {
        typename tSpline<T>::cKey key;
        key.Init(values[i], kSplineSmooth, times[i], 0.0f, 0.0f, 0.0f, 0.0f, kEaseFrom);
        curve.AddKey(key);
    }
    curve.dirty = true;
}

// The result is 0 for an empty curve as well as for one without length; callers divide by it or
// rebuild the curve only when it is not 0.
template <class T>
float LastKeyTime(const tSpline<T>& curve)
{
    return curve.keys.count > 0 ? curve.keys[curve.keys.count - 1].time : 0.0f;
}

// The curve must hold at least one key.
template <class T>
T EndValue(const tSpline<T>& curve)
{
    return curve.keys[curve.keys.count - 1].value;
}

// Hands the running curve and its clock over to the previous one, so the old motion can go on
// underneath while the new one fades in. The clock has to be copied before it is reset. An empty
// curve also empties the previous one, and then nothing is blended.
template <class T>
void Interrupt(tSpline<T>& curve, tSpline<T>& previous, float& time, float& previousTime)
{
    previous.keys.SetCount(0);
    for (int i = 0; i < curve.keys.count; ++i)
        previous.AddKey(curve.keys[i]);
    previous.dirty = true;
    previousTime = time;
    curve.Clear();
    time = 0.0f;
}

// The limit must not be negative, as std::clamp needs its lower bound at or below the upper one.
float LimitStep(float step, float limit) { return std::clamp(step, -limit, limit); }
} // namespace

IMPLEMENT_CLASS(cCameraController);

void cCameraController::DeclareClass(cClass1& c)
{
    // The setters of the four targets also raise their set flags, so writing one of these
    // properties starts a glide at the next update that steps the view.
    c.AddProperty("DistanceTarget", &cCameraController::GetDistanceTarget, &cCameraController::SetDistanceTarget);
    c.AddProperty("RotateTarget", &cCameraController::GetRotateTarget, &cCameraController::SetRotateTarget);
    c.AddProperty("PitchTarget", &cCameraController::GetPitchTarget, &cCameraController::SetPitchTarget);
    c.AddProperty("PosTarget", &cCameraController::GetPosTarget, &cCameraController::SetPosTarget);
    c.AddProperty("BorderLimit", &cCameraController::GetBorderLimit, &cCameraController::SetBorderLimit);
    c.AddProperty("FreeCameraMode", &cCameraController::GetFreeCameraMode, &cCameraController::SetFreeCameraMode);
}

cCameraController::cCameraController() : cCameraController(nullptr) {}

cCameraController::cCameraController(cCamera* camera, std::shared_ptr<cCameraHost> host)
    : m_Camera(camera), m_Host(host ? std::move(host) : std::make_shared<cGameCameraHost>())
{
    // The vector points from the look-at point to the eye. The initial rotation of 150 and pitch
    // of 50 give about (-0.56, 0.32, 0.77).
    m_ViewDirection = {std::cos(m_Rotation * kDegrees) * std::cos(m_Pitch * kDegrees),
                       std::sin(m_Rotation * kDegrees) * std::cos(m_Pitch * kDegrees), std::sin(m_Pitch * kDegrees)};
    Register();
}

cCameraController::~cCameraController()
{
    // The timers were registered with this object's address, so all three servers must let go of
    // it before it is destroyed.
    VisualTimerServer.RemoveCallbacks(this);
    GameLogicTimerServer.RemoveCallbacks(this);
    NetworkTimerServer.RemoveCallbacks(this);
}

void cCameraController::Register()
{
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cCameraController::Update);
    NetworkTimerServer.AddTimer(kRecorderSlot, this, &cCameraController::RecorderTick);
    VisualTimerServer.AddTimer(kPathFrameSlot, this, &cCameraController::PlayPathFrame);
    GameLogicTimerServer.AddTimer(kPathTickSlot, this, &cCameraController::CountPathTick);
}

// The update uses the host without testing it, so the new host must not be null.
void cCameraController::SetHost(std::shared_ptr<cCameraHost> host) { m_Host = std::move(host); }

void cCameraController::Serialize(cSerializeContext* context)
{
    // The members are written directly, not through the setters, so no set flag is raised and
    // saving starts no glide. A glide already under way finds itself arrived at the next step.
    m_PosTarget = m_LookAt;
    m_DistanceTarget = m_Distance;
    m_RotateTarget = m_Rotation;
    m_PitchTarget = m_Pitch;
    cWorldCameraController::Serialize(context);
}

// The value is taken as it is; StepDistance clamps it to the allowed range unless the free camera
// mode is on.
void cCameraController::SetDistanceTarget(float value)
{
    m_DistanceTarget = value;
    m_DistanceTargetSet = true;
}

void cCameraController::SetRotateTarget(float value)
{
    m_RotateTarget = value;
    m_RotateTargetSet = true;
}

void cCameraController::SetPitchTarget(float value)
{
    m_PitchTarget = value;
    m_PitchTargetSet = true;
}

void cCameraController::SetPosTarget(tVec3<float> value)
{
    m_PosTarget = value;
    m_PosTargetSet = true;
}

void cCameraController::SetStoredView(const tVec3<float>& lookAt, float rotation, float distance, float pitch)
{
    // Nothing moves yet: the four values wait for a command with restoreStored, which uses them as
    // the ends of its transitions.
    m_StoredLookAt = lookAt;
    m_StoredRotation = rotation;
    m_StoredDistance = distance;
    m_StoredPitch = pitch;
}

void cCameraController::ReleaseToPlayer(float maxSpeed)
{
    m_FreeCameraMode = false;
    m_MaxSpeed = maxSpeed;
    m_FollowTarget = nullptr;
    // This sets the goal, not the speed. StepAutoRotation lowers the speed by 0.01 per update, so
    // a speed of 0.5 runs out in about 50 updates.
    m_AutoRotationTarget = 0.0f;
}

// ------------------------------------------------------------ timed transitions

template <class T>
bool cCameraController::StartTransition(int curveIndex, tSpline<T>& curve, tSpline<T>& previous, const T& from,
                                        const T& to, float time, float blend)
{
    m_Blend[curveIndex] = blend;
    // The old curve is stopped even when no new one follows; otherwise it would overwrite the end
    // value that the caller sets after a false result.
    Interrupt(curve, previous, m_Time[curveIndex], m_PreviousTime[curveIndex]);
    // False tells the caller to set the end value itself. A curve would stand still under the
    // covers, because Update returns before stepping it.
    if (time == 0.0f || m_Host->GetCoversShown())
        return false;
    AddTransitionKeys(curve, from, to, time);
    return true;
}

void cCameraController::SetPositionTimed(const tVec3<float>& point, float time, float blend)
{
    // Start and duration are kept because StepCurves rebuilds this curve while an entity is
    // followed.
    m_PositionStart = m_LookAt;
    m_PositionDuration = time;
    if (StartTransition(ePosition, m_PositionCurve, m_PreviousPositionCurve, m_LookAt, point, time, blend))
        return;
    m_PosTarget = m_LookAt = point;
    // A glide left active would pull the view away from the point just set.
    m_PosTargetSet = false;
}

void cCameraController::SetRotationTimed(float angle, float time, float blend)
{
    // The current angle is folded before the end is derived from it. With a rotation of 530 and an
    // angle of 200, the start is 170, the angle folds to -160, and the short way end is 200.
    m_Rotation = WholeTurnsInto180(m_Rotation);
    const float end = ShortWayEnd(m_Rotation, WholeTurnsInto180(angle));
    m_RotationStart = m_Rotation;
    m_RotationEnd = angle;
    m_RotationDuration = time;
    if (StartTransition(eRotation, m_RotationCurve, m_PreviousRotationCurve, m_Rotation, end, time, blend))
        return;
    m_RotateTarget = m_Rotation = end;
    m_RotateTargetSet = false;
}

void cCameraController::SetDistanceTimed(float value, float time, float blend)
{
    if (StartTransition(eDistance, m_DistanceCurve, m_PreviousDistanceCurve, m_Distance, value, time, blend))
        return;
    m_DistanceTarget = m_Distance = value;
    m_DistanceTargetSet = false;
}

void cCameraController::SetPitchTimed(float value, float time, float blend)
{
    // The pitch and its target take the end value at once, curve or not.
    StartTransition(ePitchCurve, m_PitchCurve, m_PreviousPitchCurve, m_Pitch, value, time, blend);
    // This has to come after StartTransition, which takes m_Pitch as the start of the curve. If a
    // curve was made, StepCurves replaces the value before the camera is next placed.
    m_PitchTarget = m_Pitch = value;
    m_PitchTargetSet = false;
}

void cCameraController::ClearCurves()
{
    // The previous curves may keep their keys: StepCurve does not look at them while the current
    // curve is empty, and the next transition replaces them.
    m_PositionCurve.Clear();
    m_RotationCurve.Clear();
    m_DistanceCurve.Clear();
    m_PitchCurve.Clear();
    std::fill(std::begin(m_Time), std::end(m_Time), 0.0f);
}

bool cCameraController::IsIdle() const
{
    // Glides, velocities and the automatic rotation do not count, so the next command can start
    // while they are still at work.
    return m_PositionCurve.keys.count == 0 && m_RotationCurve.keys.count == 0 && m_DistanceCurve.keys.count == 0 &&
           m_PitchCurve.keys.count == 0 && m_WaitTime == 0.0f;
}

// ------------------------------------------------------------ the command queue

void cCameraController::EnqueueCommand(std::unique_ptr<cCameraCommand> command)
{
    m_Commands.push_back(std::move(command));
    // Update does not reach the queue while the covers are shown, so the command is carried
    // through here.
    if (m_Host->GetCoversShown())
        FinishAll();
}

void cCameraController::ApplyNextCommand()
{
    if (m_Commands.empty())
        return;
    // Taking the command out of the queue first keeps it alive until ApplyCommand has finished
    // with its target.
    const std::unique_ptr<cCameraCommand> command = std::move(m_Commands.front());
    m_Commands.pop_front();
    ApplyCommand(*command);
}

void cCameraController::ApplyCommand(cCameraCommand& command)
{
    const cCommandTarget* target = command.target.get();
    const bool stored = command.restoreStored;
    m_WaitTime = 0.0f;
    // A command with a duration but no view change is a wait. A rotation speed does not prevent
    // this: speed 0.5 with duration 30 rotates for 30 units, which is 300 updates or 3 seconds.
    if (!target && !command.rotation && !command.distance && !command.pitch && !stored && command.duration)
        m_WaitTime = static_cast<float>(*command.duration);
    if (m_WaitTime == 0.0f)
        m_AutoRotationTarget = 0.0f;
    const float time = command.duration ? static_cast<float>(*command.duration) : kCommandTime;
    // Rotation, distance and pitch can have times of their own; one left empty takes the command's
    // duration, or 20 units if that is empty too.
    const auto ownTime = [time](std::optional<int> value) { return value ? static_cast<float>(*value) : time; };
    if (target || stored)
    {
        // The stored view wins over a target. For an entity this is its position now; StepCurves
        // corrects the end as it moves.
        SetPositionTimed(stored ? m_StoredLookAt : target->GetPosition(), time, kCommandBlend);
        if (command.followTarget && target)
        {
            m_FollowTarget = target->entity;
            // Snapping puts the look-at point on the entity at every update, but the position
            // curve still overrides it until the transition is over. After that the view stays on
            // the entity without lagging behind.
            m_SnapToFollowTarget = true;
        }
    }
    if (command.rotation || stored)
    {
        float rotation = stored ? m_StoredRotation : *command.rotation;
        // The rotation is relative to the entity when it is faced: 180 with a heading of 90 gives
        // 270, which SetRotationTimed folds.
        if (command.faceTarget && target && target->entity)
            rotation += target->entity->GetHeading();
        SetRotationTimed(rotation, ownTime(command.rotationTime), kCommandBlend);
    }
    // A command without a speed lets the automatic rotation run out.
    m_AutoRotationTarget = command.rotationSpeed.value_or(0.0f);
    if (command.distance || stored)
        SetDistanceTimed(stored ? m_StoredDistance : *command.distance, ownTime(command.distanceTime), kCommandBlend);
    if (command.pitch || stored)
        SetPitchTimed(stored ? m_StoredPitch : *command.pitch, ownTime(command.pitchTime), kCommandBlend);
    // A wait keeps the current follow going; other commands end it unless they ask to follow.
    if (!command.followTarget && m_WaitTime == 0.0f)
        m_FollowTarget = nullptr;
}

void cCameraController::DropVanishedFollowTarget()
{
    if (!m_FollowTarget || m_FollowTarget->IsPresent())
        return;
    m_FollowTarget.reset();
    // The curve leads to the entity's last position, so leaving it would keep the view moving and
    // hold up the queue.
    m_PositionCurve.Clear();
    m_PreviousPositionCurve.Clear();
    m_PosTarget = m_LookAt;
    m_PosTargetSet = false;
}

void cCameraController::FinishCurves()
{
    // Value and target are set together, so a glide whose flag is still up finds itself arrived.
    if (m_PositionCurve.keys.count > 0)
        m_PosTarget = m_LookAt = EndValue(m_PositionCurve);
    if (m_RotationCurve.keys.count > 0)
        m_RotateTarget = m_Rotation = EndValue(m_RotationCurve);
    if (m_DistanceCurve.keys.count > 0)
        m_DistanceTarget = m_Distance = EndValue(m_DistanceCurve);
    if (m_PitchCurve.keys.count > 0)
        m_PitchTarget = m_Pitch = EndValue(m_PitchCurve);
    ClearCurves();
}

void cCameraController::FinishAll()
{
    // The emptiness is noted before a command is applied, which gives one more round after the
    // last one. With A and B queued, the first round ends the running curves and applies A, the
    // second ends A and applies B, and the third ends B.
    bool wasEmpty = false;
    while (!wasEmpty)
    {
        wasEmpty = m_Commands.empty();
        FinishCurves();
        m_WaitTime = 0.0f;
        ApplyNextCommand();
    }
}

// ------------------------------------------------------------ the update

float cCameraController::Parameter(const char* name) const { return m_Host->GetParameter(name); }

bool cCameraController::BordersApply() const
{
    // The clamp of the look-at point and the tilt near the borders both ask here, so they switch
    // on and off together.
    return !m_PlayingPath && m_Host->IsLevelRunning() && m_BorderLimit && !m_FreeCameraMode;
}

uint32_t cCameraController::Update(int)
{
    if (m_Host->GetCoversShown())
        return 0;
    // This comes before the enabled test, so the offset is cleared for a disabled controller too.
    if (m_Camera)
        m_Camera->SetTargetOffset({0.0f, 0.0f, 0.0f});
    if (!m_Enabled)
        return 0;
    DropVanishedFollowTarget();
    if (m_FollowTarget)
    {
        m_PosTarget = m_FollowTarget->GetCameraPosition();
        // Without snapping the entity is an ordinary glide target, renewed at every update; with
        // it the look-at point is set directly and the glide stays off.
        m_PosTargetSet = !m_SnapToFollowTarget;
        if (m_SnapToFollowTarget)
            m_LookAt = m_PosTarget;
    }
    StepLookAt();
    StepDistance();
    StepPitch();
    StepRotation();
    if (BordersApply())
        LimitToBorders();
    StepAutoRotation();
    // The curves come after the steps so that a running curve has the last word on its value. The
    // clocks advance afterwards, so a new curve is first evaluated at time 0.
    StepCurves();
    // A pause stops the curves and the wait; velocities, glides and the automatic rotation go on.
    if (!m_Host->IsPaused())
    {
        for (int i = 0; i < eCurveCount; ++i)
        {
            m_Time[i] += kTimeStep;
            m_PreviousTime[i] += kTimeStep;
        }
        m_WaitTime = std::max(0.0f, m_WaitTime - kTimeStep);
    }
    PlaceCamera();
    // One command at most is taken per update, and its curves show from the next update on.
    if (IsIdle())
        ApplyNextCommand();
    return 0;
}

void cCameraController::StepLookAt()
{
    tVec3<float> step{};
    float length = 0.0f;
    if (m_PosTargetSet)
    {
        const tVec3<float> way = m_PosTarget - m_LookAt;
        length = Length(way);
        // From 50 units away the first step is 3 units, and the steps shrink with the rest of the
        // way. Within 2 units the glide ends where it is, as it would otherwise never quite
        // arrive.
        if (length > kGlideArrived)
            step = way * kGlideShare;
        else
            m_PosTargetSet = false;
    }
    else
    {
        float turned[2];
        // Scrolling is relative to the view, so its horizontal part is turned by the current
        // rotation before it moves the look-at point.
        RotateDegrees(turned, m_ScrollVelocity.x, m_ScrollVelocity.y, m_Rotation);
        step = {turned[0], turned[1], m_ScrollVelocity.z};
        length = Length(step);
        m_ScrollVelocity = m_ScrollVelocity * kDecay;
    }
    // The speed limit is a length per update. The step is shortened as a whole and keeps its
    // direction.
    if (length > m_MaxSpeed)
        step = step * (m_MaxSpeed / length);
    m_LookAt += step;
}

void cCameraController::StepDistance()
{
    const bool editing = m_Host->IsEditing();
    const float low = Parameter(editing ? "EDITOR_CAMERA_DISTANCE_MIN" : "GAME_CAMERA_DISTANCE_MIN");
    const float high = Parameter(editing ? "EDITOR_CAMERA_DISTANCE_MAX" : "GAME_CAMERA_DISTANCE_MAX");
    float step = 0.0f;
    if (m_DistanceTargetSet)
    {
        // The target itself is clamped, so the glide cannot wait for a distance that is not
        // allowed.
        if (!m_FreeCameraMode)
            ClampFloat(m_DistanceTarget, low, high);
        const float difference = m_DistanceTarget - m_Distance;
        if (std::fabs(difference) > kDistanceArrived)
            step = difference * kTargetShare;
        else
            m_DistanceTargetSet = false;
    }
    else
    {
        // A factor of 1 means rest. At distance 60 a factor of 1.1 adds 6, and the factor then
        // falls to 1.09.
        step = m_ZoomFactor * m_Distance - m_Distance;
        if (!m_FreeCameraMode)
            ClampFloat(m_Distance, low, high);
        m_ZoomFactor = (m_ZoomFactor - 1.0f) * kDecay + 1.0f;
    }
    m_Distance += LimitStep(step, m_MaxSpeed);
}

void cCameraController::StepPitch()
{
    const bool editing = m_Host->IsEditing();
    const float low = Parameter(editing ? "EDITOR_CAMERA_PITCH_MIN" : "GAME_CAMERA_PITCH_MIN");
    const float high = Parameter(editing ? "EDITOR_CAMERA_PITCH_MAX" : "GAME_CAMERA_PITCH_MAX");
    if (m_PitchTargetSet)
    {
        if (!m_FreeCameraMode)
            ClampFloat(m_PitchTarget, low, high);
        if (std::fabs(m_PitchTarget - m_Pitch) < kAngleArrived)
            m_PitchTargetSet = false;
        else
            m_Pitch += (m_PitchTarget - m_Pitch) * kTargetShare;
        return;
    }
    m_Pitch += m_PitchVelocity;
    if (!m_FreeCameraMode)
        ClampFloat(m_Pitch, low, high);
    m_PitchVelocity *= kDecay;
}

void cCameraController::StepRotation()
{
    float step = 0.0f;
    if (m_RotateTargetSet)
    {
        // The plain difference is used, without the short way: from 170 to -170 the view turns
        // back through 0, beginning with a step of -17.
        if (std::fabs(m_RotateTarget - m_Rotation) < kAngleArrived)
            m_RotateTargetSet = false;
        else
            step = (m_RotateTarget - m_Rotation) * kTargetShare;
    }
    else
    {
        step = m_RotationVelocity;
        m_RotationVelocity *= kDecay;
    }
    const float arc = std::fabs(2.0f * std::numbers::pi_v<float> * m_Distance * step / 180.0f);
    // The limit applies to the way along the circle, so a distant eye may turn by a smaller angle
    // per update than a near one.
    if (arc > m_MaxSpeed)
        step *= m_MaxSpeed / arc;
    m_Rotation += step;
}

void cCameraController::LimitToBorders()
{
    const float margin = Parameter("SCROLL_CONSTRAINT");
    const float limits[2] = {m_Host->GetWorldWidth() - margin, m_Host->GetWorldHeight() - margin};
    for (int axis = 0; axis < 2; ++axis)
    {
        float& value = Component(m_LookAt, axis);
        // With a width of 500 and a margin of 40, x stays between 40 and 460. In a world narrower
        // than two margins the upper limit wins, a case std::clamp does not allow.
        const float limited = std::min(std::max(value, margin), limits[axis]);
        if (limited != value)
        {
            value = limited;
            // The target lies beyond the border, and the glide would push against it at every
            // update.
            m_PosTargetSet = false;
        }
    }
}

void cCameraController::StepAutoRotation()
{
    m_Rotation += m_AutoRotationSpeed;
    // StepCurves rebuilds a running rotation curve from these two angles. The end is carried along
    // while a rotation is wanted, the start while it runs out.
    float& moved = m_AutoRotationTarget == 0.0f ? m_RotationStart : m_RotationEnd;
    moved += m_AutoRotationSpeed;
    m_RotationStart = OneTurnInto180(m_RotationStart);
    m_RotationEnd = OneTurnInto180(m_RotationEnd);
    // A difference below 0.01 is taken whole, so the speed reaches its goal exactly. StepCurves
    // relies on this when it compares the speed with 0.
    m_AutoRotationSpeed += std::clamp(m_AutoRotationTarget - m_AutoRotationSpeed, -kAutoRotationStep,
                                      kAutoRotationStep);
}

// Writes the value and returns true if a curve is running; otherwise the value is left alone.
template <class T>
bool cCameraController::StepCurve(tSpline<T>& curve, tSpline<T>& previous, float time, float previousTime, float blend,
                                  T& value)
{
    if (curve.keys.count == 0)
        return false;
    const float last = LastKeyTime(curve);
    // A curve without length is dropped before the division by its last key time.
    if (last == 0.0f)
    {
        curve.Clear();
        previous.Clear();
        return false;
    }
    value = curve.Evaluate(time);
    if (blend != 0.0f && previous.keys.count > 0)
    {
        // With a length of 20 and a blend of 0.2, time 1 gives a share of 0.25: a quarter new
        // curve, three quarters old. From time 4 on the new curve counts alone.
        const float share = (time / last) / blend;
        if (share < 1.0f)
        {
            // The old curve is read at its own clock, which went on running, so it moves on
            // without a jump.
            const T old = previous.Evaluate(previousTime);
            value = old + (value - old) * share;
        }
    }
    // The value has already been written, so the update that removes the curve still delivers its
    // end.
    if (time >= last)
    {
        curve.Clear();
        previous.Clear();
    }
    return true;
}

void cCameraController::StepCurves()
{
    if (m_FollowTarget && m_PositionCurve.keys.count > 0 && LastKeyTime(m_PositionCurve) != 0.0f)
    {
        // The end follows the moving entity while start and clock stay, so the progress of the
        // transition is kept.
        m_PositionCurve.Clear();
        AddTransitionKeys(m_PositionCurve, m_PositionStart, m_FollowTarget->GetCameraPosition(), m_PositionDuration);
    }
    tVec3<float> position{};
    if (StepCurve(m_PositionCurve, m_PreviousPositionCurve, m_Time[ePosition], m_PreviousTime[ePosition],
                  m_Blend[ePosition], position))
    {
        // The target goes along with its flag down, so no older glide takes over when the curve
        // ends.
        m_PosTarget = m_LookAt = position;
        m_PosTargetSet = false;
    }
    if (m_RotationCurve.keys.count > 0 && LastKeyTime(m_RotationCurve) != 0.0f)
    {
        m_Rotation = WholeTurnsInto180(m_Rotation);
        if (m_AutoRotationSpeed != 0.0f)
        {
            m_RotationCurve.Clear();
            // The short way is worked out again because the automatic rotation has moved and
            // folded one of the ends.
            AddTransitionKeys(m_RotationCurve, m_RotationStart, ShortWayEnd(m_RotationStart, m_RotationEnd),
                              m_RotationDuration);
        }
    }
    float value = 0.0f;
    if (StepCurve(m_RotationCurve, m_PreviousRotationCurve, m_Time[eRotation], m_PreviousTime[eRotation],
                  m_Blend[eRotation], value))
    {
        m_RotateTarget = m_Rotation = value;
        m_RotateTargetSet = false;
    }
    if (StepCurve(m_DistanceCurve, m_PreviousDistanceCurve, m_Time[eDistance], m_PreviousTime[eDistance],
                  m_Blend[eDistance], value))
    {
        m_DistanceTarget = m_Distance = value;
        m_DistanceTargetSet = false;
    }
    if (StepCurve(m_PitchCurve, m_PreviousPitchCurve, m_Time[ePitchCurve], m_PreviousTime[ePitchCurve],
                  m_Blend[ePitchCurve], value))
    {
        m_Pitch = m_PitchTarget = value;
        m_PitchTargetSet = false;
    }
}

float cCameraController::BorderTilt() const
{
    const float start = Parameter("CAMERA_PITCH_START");
    const float full = Parameter("CAMERA_PITCH_MIN");
    const float adder = Parameter("CAMERA_MAX_PITCH_ADDER");
    tVec3<float> view = m_Camera ? m_Camera->GetTarget() - m_Camera->GetEye() : -m_ViewDirection;
    view.z = 0.0f;
    const float horizontal = Length(view);
    // A view straight down faces no border, and its zero length could not be divided by.
    if (horizontal == 0.0f)
        return 0.0f;
    view = view * (1.0f / horizontal);
    const float distances[4] = {m_LookAt.x, m_LookAt.y, m_Host->GetWorldWidth() - m_LookAt.x,
                                m_Host->GetWorldHeight() - m_LookAt.y};
    // The normals point into the world and must keep the order of the distances above.
    const float normals[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    float tilt = 0.0f;
    for (int border = 0; border < 4; ++border)
    {
        const float b = distances[border];
        if (b >= start)
            continue;
        // The share grows from 0 at the start distance to 1 at the full one: with 100 and 20, a
        // distance of 60 gives 0.5.
        const float share = full == start ? 1.0f : std::min(1.0f, (b - start) / (full - start));
        // Rounding can push the product slightly past 1, where std::acos has no result.
        const float facing = std::clamp(normals[border][0] * view.x + normals[border][1] * view.y, -1.0f, 1.0f);
        const float k = std::min(1.0f, std::acos(facing) / (std::numbers::pi_v<float> / 2.0f));
        // k is 0 when looking straight away from the border and 1 when looking along or towards
        // it. The fourth power keeps the tilt small in between: 45 degrees give 0.0625. In a
        // corner the stronger border counts, not the sum.
        tilt = std::max(tilt, k * k * k * k * share * adder);
    }
    return tilt;
}

void cCameraController::PlaceCamera()
{
    float pitch = m_Pitch;
    // The tilt goes into a local copy; added to m_Pitch it would pile up from update to update.
    if (BordersApply())
        pitch += BorderTilt();
    pitch = std::min(pitch, kMaxViewPitch) * kDegrees;
    const float rotation = m_Rotation * kDegrees;
    m_ViewDirection = {std::cos(rotation) * std::cos(pitch), std::sin(rotation) * std::cos(pitch), std::sin(pitch)};
    // The view direction above is kept current even without a camera, but during path playback eye
    // and target are left alone.
    if (m_PlayingPath || !m_Camera)
        return;
    const float ground = m_Host->GetGroundHeight(m_LookAt.x, m_LookAt.y);
    tVec3<float> target = {m_LookAt.x, m_LookAt.y, ground};
    tVec3<float> eye = target + m_ViewDirection * m_Distance;
    const float below = m_Host->GetGroundHeight(eye.x, eye.y);
    // The eye must clear the ground below it by half its height over the target. With the target
    // at 10, the eye at 50 and ground of 40 below the eye, the lowest height is 60. Both points
    // rise by 10, which keeps the angle and distance of the view.
    const float lowest = below + (eye.z - ground) / 2.0f;
    if (lowest > eye.z)
    {
        const float raise = lowest - eye.z;
        eye.z += raise;
        target.z += raise;
    }
    m_Camera->SetEye(eye);
    m_Camera->Invalidate();
    m_Camera->SetTarget(target);
    m_Camera->Invalidate();
}
