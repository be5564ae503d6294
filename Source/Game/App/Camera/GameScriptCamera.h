// cGameScriptCamera: the world's camera controller as the camera script
// calls drive it (cScriptCamera). Entities reach the controller as
// subjects that find their entity by identifier at every use, so a queued
// command or a follow that names an entity never reads one that has left
// the world: the controller lets go of a subject whose entity is gone.
#pragma once

#include "Game/ScriptFunctions/ScriptCamera.h"

#include <memory>

class cCameraController;
class cCameraSubject;

class cGameScriptCamera : public cScriptCamera
{
public:
    explicit cGameScriptCamera(cCameraController& controller) : m_Controller(controller) {}

    cCameraController& GetController() const { return m_Controller; }

    void QueueState(std::unique_ptr<cCameraStateRequest> request, bool replace) override;
    void StoreState() override;
    bool IsTargetReached() const override;
    tVec3<float> GetPosition() const override;
    tVec3<float> GetPositionTarget() const override;
    void SetPositionTarget(const tVec3<float>& point, bool immediate) override;
    float GetRotation() const override;
    void SetRotation(float degrees) override;
    float GetRotationTarget() const override;
    void SetRotationTarget(float degrees, bool immediate) override;
    void SetDistanceTarget(float distance, bool immediate) override;
    void SetMaxSpeed(float speed) override;
    void SetBorderLimit(bool limit) override;
    void SetFreeCameraMode(bool free) override;
    void Follow(const cCommandTarget* target) override;

private:
    cCameraController& m_Controller;
};

// The subject of the target's entity; null when the target names none
// that is in the world.
std::shared_ptr<const cCameraSubject> MakeEntityCameraSubject(const cCommandTarget& target);
