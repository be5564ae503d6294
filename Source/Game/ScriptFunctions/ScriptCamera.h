// The running world's camera as the camera script calls drive it: a queue
// of camera state requests played one after the other, a stored view, and
// direct targets the camera approaches step by step. The game gives the
// world's camera controller this face; without one the calls change nothing.
#pragma once

#include "Common/Math/Vector.h"

#include <memory>
#include <optional>

class cCommandTarget;

// A camera state a script asks for; a value left empty is not changed.
// Times are in tenths of a second.
struct cCameraStateRequest
{
    cCameraStateRequest();
    ~cCameraStateRequest();
    cCameraStateRequest(const cCameraStateRequest&) = delete;
    cCameraStateRequest& operator=(const cCameraStateRequest&) = delete;

    // Where to look: a place, or an entity (held by identifier).
    std::unique_ptr<cCommandTarget> target;
    std::optional<float> rotation;
    std::optional<float> distance;
    std::optional<float> pitch;
    std::optional<int> time;
    std::optional<int> rotationTime;
    std::optional<int> distanceTime;
    std::optional<int> pitchTime;
    std::optional<float> circleSpeed;
    // Rotation counts from the target entity's heading.
    bool relativeRotation = true;
    // The stored view instead of the given values.
    bool restore = false;
    // Keep the camera on the target entity afterwards.
    bool link = false;
};

class cScriptCamera
{
public:
    virtual ~cScriptCamera() = default;

    // Appends the request; `replace` drops the pending ones first and starts
    // this one at once, interrupting the present move.
    virtual void QueueState(std::unique_ptr<cCameraStateRequest> request, bool replace) = 0;
    // The present position, rotation, distance and pitch become the stored view.
    virtual void StoreState() = 0;
    // No move and no wait runs.
    virtual bool IsTargetReached() const = 0;

    // The point the camera looks at, and the one it is heading for.
    virtual tVec3<float> GetPosition() const = 0;
    virtual tVec3<float> GetPositionTarget() const = 0;
    // `immediate` puts the camera there at once and drops the target.
    virtual void SetPositionTarget(const tVec3<float>& point, bool immediate) = 0;
    // Degrees about the vertical axis.
    virtual float GetRotation() const = 0;
    virtual void SetRotation(float degrees) = 0;
    virtual float GetRotationTarget() const = 0;
    virtual void SetRotationTarget(float degrees, bool immediate) = 0;
    virtual void SetDistanceTarget(float distance, bool immediate) = 0;
    virtual void SetMaxSpeed(float speed) = 0;
    virtual void SetBorderLimit(bool limit) = 0;
    virtual void SetFreeCameraMode(bool free) = 0;
    // Follows the target's entity, gliding; null or a target without an
    // entity follows nothing.
    virtual void Follow(const cCommandTarget* target) = 0;
};
