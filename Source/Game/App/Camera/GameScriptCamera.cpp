/*
 * Turns the script's camera calls into calls on the camera controller and keeps no camera state of
 * its own. State requests become commands in the controller's queue, while the target setters give
 * it a goal and, when immediate, the current value as well. Entities are handed over as shared
 * subjects that are asked for a position and heading whenever these are needed.
 */
#include "Game/App/Camera/GameScriptCamera.h"

#include "Game/AI/AICommand.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/Entities/Entity.h"
#include "Game/ScriptFunctions/CameraCalls.h"

namespace
{
// An entity found by identifier whenever the camera asks; once it has gone
// it answers where it was last seen.
class cEntityCameraSubject : public cCameraSubject
{
public:
    // Refreshes at once, so that an entity that leaves before the first query still has a last
    // position and not the zero default.
    explicit cEntityCameraSubject(const cCommandTarget& target) : m_Target(target) { Refresh(); }

    tVec3<float> GetCameraPosition() const override
    {
        Refresh();
        return m_LastPosition;
    }
    float GetHeading() const override
    {
        Refresh();
        return m_LastHeading;
    }
    // Asks the target afresh and leaves the remembered values alone: it can be false while
    // GetCameraPosition still answers with the last place.
    bool IsPresent() const override { return m_Target.GetEntity() != nullptr; }

private:
    // When the entity is not found, the remembered values stay as they were, which is what lets
    // both getters answer after it has gone. The values are mutable because the subject is shared
    // as a pointer to const.
    void Refresh() const
    {
        if (const auto* entity = ObjectCast<cEntity>(m_Target.GetEntity()))
        {
            m_LastPosition = entity->GetPos();
            m_LastHeading = CameraHeadingOf(*entity);
        }
    }

    // Held by value, so the subject does not depend on the lifetime of the target it was made
    // from.
    cCommandTarget m_Target;
    mutable tVec3<float> m_LastPosition{};
    mutable float m_LastHeading = 0.0f;
};

// Carries the target's position as it is now beside the subject. The subject is null when the
// target has no entity in the world, and the position is then all the command has to go by.
std::unique_ptr<cCameraController::cCommandTarget> CameraCommandTarget(const cCommandTarget& target)
{
    auto result = std::make_unique<cCameraController::cCommandTarget>();
    result->position = target.GetPosition();
    result->entity = MakeEntityCameraSubject(target);
    return result;
}

// Copies the request field by field; a request without a target leaves the command's target unset.
// Several names change on the way: time becomes duration, circleSpeed becomes rotationSpeed,
// relativeRotation becomes faceTarget and link becomes followTarget.
std::unique_ptr<cCameraController::cCameraCommand> CameraCommandOf(cCameraStateRequest& request)
{
    auto command = std::make_unique<cCameraController::cCameraCommand>();
    if (request.target)
        command->target = CameraCommandTarget(*request.target);
    command->rotation = request.rotation;
    command->distance = request.distance;
    command->pitch = request.pitch;
    command->duration = request.time;
    command->rotationTime = request.rotationTime;
    command->distanceTime = request.distanceTime;
    command->pitchTime = request.pitchTime;
    command->rotationSpeed = request.circleSpeed;
    command->faceTarget = request.relativeRotation;
    command->restoreStored = request.restore;
    command->followTarget = request.link;
    return command;
}
} // namespace

std::shared_ptr<const cCameraSubject> MakeEntityCameraSubject(const cCommandTarget& target)
{
    // Checked before construction, so that a subject made here starts from a real position and
    // heading.
    if (!ObjectCast<cEntity>(target.GetEntity()))
        return nullptr;
    return std::make_shared<cEntityCameraSubject>(target);
}

// With replace, the queue is emptied first and the new command applied at once; clearing after the
// enqueue would drop the new command too. Without it, the command waits its turn behind those
// already queued. The request is dereferenced unchecked, so it must not be null.
void cGameScriptCamera::QueueState(std::unique_ptr<cCameraStateRequest> request, bool replace)
{
    if (replace)
        m_Controller.ClearCommandQueue();
    m_Controller.EnqueueCommand(CameraCommandOf(*request));
    if (replace)
        m_Controller.ApplyNextCommand();
}

// Keeps the current view in the controller, where a command with restoreStored can refer to it.
// Rotation, distance and pitch are dereferenced, so all three must have a value when this is
// called.
void cGameScriptCamera::StoreState()
{
    m_Controller.SetStoredView(m_Controller.GetLookAt(), *m_Controller.GetRotation(), *m_Controller.GetDistance(),
                               *m_Controller.GetPitch());
}

bool cGameScriptCamera::IsTargetReached() const { return m_Controller.IsIdle(); }

tVec3<float> cGameScriptCamera::GetPosition() const { return m_Controller.GetLookAt(); }

tVec3<float> cGameScriptCamera::GetPositionTarget() const { return m_Controller.GetPosTarget(); }

// The target is set in either case. When immediate, the view is moved to the point as well and the
// target's set flag is cleared last, so that the target just given does not remain pending.
void cGameScriptCamera::SetPositionTarget(const tVec3<float>& point, bool immediate)
{
    m_Controller.SetPosTarget(point);
    if (!immediate)
        return;
    m_Controller.SetLookAt(point);
    m_Controller.SetPosTargetSet(false);
}

float cGameScriptCamera::GetRotation() const { return *m_Controller.GetRotation(); }

void cGameScriptCamera::SetRotation(float degrees) { m_Controller.SetRotation(degrees); }

float cGameScriptCamera::GetRotationTarget() const { return m_Controller.GetRotateTarget(); }

// Works like SetPositionTarget: an immediate 90 is given as both target and current rotation, and
// then the set flag is cleared.
void cGameScriptCamera::SetRotationTarget(float degrees, bool immediate)
{
    m_Controller.SetRotateTarget(degrees);
    if (!immediate)
        return;
    m_Controller.SetRotation(degrees);
    m_Controller.SetRotateTargetSet(false);
}

void cGameScriptCamera::SetDistanceTarget(float distance, bool immediate)
{
    m_Controller.SetDistanceTarget(distance);
    if (!immediate)
        return;
    m_Controller.SetDistance(distance);
    m_Controller.SetDistanceTargetSet(false);
}

void cGameScriptCamera::SetMaxSpeed(float speed) { m_Controller.SetMaxSpeed(speed); }

void cGameScriptCamera::SetBorderLimit(bool limit) { m_Controller.SetBorderLimit(limit); }

void cGameScriptCamera::SetFreeCameraMode(bool free) { m_Controller.SetFreeCameraMode(free); }

// A null target, or one whose entity is not in the world, hands the controller a null subject, so
// nothing is followed. Snapping is switched off first, before the new subject is in place.
void cGameScriptCamera::Follow(const cCommandTarget* target)
{
    m_Controller.SetSnapToFollowTarget(false);
    m_Controller.SetFollowTarget(target ? MakeEntityCameraSubject(*target) : nullptr);
}
